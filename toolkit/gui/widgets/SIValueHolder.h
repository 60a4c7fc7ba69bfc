// SPDX-License-Identifier: MIT
// Mix-in for widgets that hold one value and a default to return to.
// The base SetValue only stores; widgets that must redraw or tell their
// listeners override it, and ResetValue goes through the virtual slot so
// that they do so on a reset as well.
#pragma once

namespace vexa {
namespace gui {

template <class T>
class SIValueHolder {
public:
    SIValueHolder() = default;
    virtual ~SIValueHolder() = default;

    // Whether the value changed; `notify` is for overrides that send events.
    virtual bool SetValue(T v, bool /*notify*/) {
        if (v == value) return false;
        value = v;
        return true;
    }
    virtual T GetValue() { return value; }
    virtual T GetValueDef() { return valueDef; }
    virtual bool ResetValue() { return SetValue(valueDef, true); }
    virtual void SetValueDef(T v) { valueDef = v; }

    T value{};
    T valueDef{};
};

}  // namespace gui
}  // namespace vexa
