// SPDX-License-Identifier: MIT
// The 29 interface colours loaded into the shared GUI data, and the brush lookup by colour.
#include "toolkit/gui/SStaticData.h"

#include "toolkit/gui/SColourTable.h"
#include "toolkit/gui/context/SColour.h"

void SStaticData::AddColours() {
    // In the order of the names in SColourTable.h.
    static const unsigned char table[vexa::gui::colour::kCount][3] = {
        {255, 255, 255}, {255, 255, 0}, {255, 128, 0},   {128, 64, 0},    {255, 0, 0},
        {100, 0, 0},     {64, 0, 0},    {255, 0, 255},   {128, 0, 255},   {172, 128, 255},
        {0, 0, 255},     {0, 128, 255}, {0, 255, 255},   {0, 255, 0},     {0, 128, 0},
        {0, 64, 0},      {128, 255, 0}, {192, 255, 0},   {255, 236, 200}, {128, 128, 128},
        {0, 0, 0},       {247, 231, 168}, {236, 213, 123}, {138, 145, 150}, {77, 81, 84},
        {22, 22, 22},    {44, 44, 44},  {66, 66, 66},    {90, 90, 90},
    };
    for (const auto& c : table) colours.Append(vexa::gui::SCOL(c[0], c[1], c[2]));
    initialised = true;
}

vexa::gui::context::SDrawBrush* SStaticData::FindBrush(int colour) {
    return brushes.FindColour(colour);
}
