// SPDX-License-Identifier: MIT
// Mix-in for widgets whose value has a range: minimum, maximum, the middle
// between them, a step and a scale from a normalised 0..1 value. The
// default always lies in the range; the value itself is stored as given
// (SetValueClipped clamps), so a value set from outside may lie beyond it.
#pragma once

#include <cmath>

#include "toolkit/gui/widgets/SIValueHolder.h"

namespace vexa {
namespace gui {

template <class T>
class SIValueRangeHolder : public SIValueHolder<T> {
public:
    using SIValueHolder<T>::value;
    using SIValueHolder<T>::valueDef;

    // The default, clamped into [minimum, maximum].
    void SetValueDef(T d) override { valueDef = Clamped(d); }
    virtual void SetValueRange(T min, T max, T def) {
        valueMin = min;
        valueMax = max;
        SetValueDef(def);
        CalcValueMed();
    }
    virtual bool SetValueClipped(T v) { return this->SetValue(Clamped(v), true); }
    virtual void SetValueMin(T m) {
        valueMin = m;
        if (valueDef < m) valueDef = m;
        CalcValueMed();
    }
    virtual void SetValueMax(T m) {
        valueMax = m;
        if (valueDef > m) valueDef = m;
        CalcValueMed();
    }
    // The value becomes the middle; whether it changed.
    virtual bool SetValueMed() { return this->SetValue(valueMed, false); }
    virtual void SetValueStep(T s) { valueStep = s; }
    virtual T GetValueStep() { return valueStep; }
    virtual T GetValueRange() { return valueMax - valueMin; }
    virtual T GetValueMin() { return valueMin; }
    virtual T GetValueMax() { return valueMax; }
    virtual T GetValueMed() { return valueMed; }
    // Halving by an arithmetic shift rounds toward minus infinity.
    virtual void CalcValueMed() { valueMed = valueMin + ((valueMax - valueMin) >> 1); }
    // The value of a normalised x in 0..1, counted down from the maximum
    // when inverted; halves round up. Not inverted it is x times the
    // maximum, as hosts map a parameter onto these ranges (the voice buffer
    // of 1..128 shows 0 for a host's 0), so x = 0 may lie below the minimum.
    virtual T ScaleValue(float x, bool inverted) {
        const double range = static_cast<double>(GetValueRange());
        const double v = inverted ? static_cast<double>(valueMax) - x * range
                                  : x * (static_cast<double>(valueMin) + range);
        return Rounded(v);
    }
    virtual void Reset() { this->ResetValue(); }

    // Nearest integer with a tiny upward bias, so that exact halves go up.
    static T Rounded(double v) { return static_cast<T>(std::floor(v + 0.5 + 1e-16)); }

    T valueMin{};
    T valueMax{};
    T valueMed{};
    T valueStep = 1;
    float scale = 1.0f;

protected:
    T Clamped(T v) const {
        if (v < valueMin) return valueMin;
        if (v > valueMax) return valueMax;
        return v;
    }
};

}  // namespace gui
}  // namespace vexa
