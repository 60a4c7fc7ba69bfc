// SPDX-License-Identifier: MIT
// Process-wide GUI data shared by every instance: the interface colour table
// and the pens, brushes and fonts that drawing code creates on demand and
// keeps until the plug-in is unloaded. The one instance is `statdata`.
#pragma once

#include "toolkit/gui/SColourRing.h"
#include "toolkit/gui/SColourTable.h"
#include "toolkit/gui/context/SDrawLists.h"

class SStaticData {
public:
    SStaticData() = default;
    SStaticData(const SStaticData&) = delete;
    SStaticData& operator=(const SStaticData&) = delete;

    // Appends the 29 interface colours in index order.
    void AddColours();
    // The first brush painting `colour`, made and kept when there is none.
    vexa::gui::context::SDrawBrush* FindBrush(int colour);

    bool initialised = false;
    // Declared in this order so that they go fonts first, then brushes,
    // then pens.
    vexa::gui::context::SPenListOwned pens;
    vexa::gui::context::SBrushListOwned brushes;
    vexa::gui::context::SFontListOwned fonts;
    // Indexed by the names in SColourTable.h.
    vexa::gui::SColourRing<vexa::gui::colour::kCount> colours;
};
