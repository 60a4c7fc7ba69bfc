// SPDX-License-Identifier: MIT
// The value interface of a control the user moves: a range holder whose
// scale follows the range, one unit of the range per 1 / (max - min).
#pragma once

#include "toolkit/gui/widgets/SIValueRangeHolder.h"

namespace vexa {
namespace gui {

template <class T>
class SIControllable : public SIValueRangeHolder<T> {
public:
    void SetValueRange(T min, T max, T def) override {
        SIValueRangeHolder<T>::SetValueRange(min, max, def);
        this->scale = min == max ? 1.0f : 1.0f / static_cast<float>(max - min);
    }
};

}  // namespace gui
}  // namespace vexa
