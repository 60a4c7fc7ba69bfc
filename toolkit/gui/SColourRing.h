// SPDX-License-Identifier: MIT
// A fixed number of X pixels kept in a ring: appends past the capacity are
// ignored, and the write position wraps after the last slot.
#pragma once

namespace vexa {
namespace gui {

template <int Capacity>
class SColourRing {
public:
    void Append(int pixel) {
        if (count >= Capacity) return;
        pixels[position] = pixel;
        position = (position + 1) % Capacity;
        ++count;
    }
    int Count() const { return count; }
    int Position() const { return position; }
    constexpr int Size() const { return Capacity; }
    // Slot `index`; 0 outside the ring.
    int operator[](int index) const { return index >= 0 && index < Capacity ? pixels[index] : 0; }

private:
    int pixels[Capacity] = {};
    int count = 0;
    int position = 0;
};

}  // namespace gui
}  // namespace vexa
