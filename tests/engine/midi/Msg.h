// SPDX-License-Identifier: MIT
// One MIDI message at its offset in the block, as the engine's tests write
// what goes in and compare what comes out, with or without a host around the
// engine; lists of them, and the messages a panic sends after its Note Offs.
#pragma once

#include <cstdio>
#include <ostream>
#include <vector>

struct Msg {
    int status;
    int data1;
    int data2;
    int delta = 0;

    bool operator==(const Msg& other) const {
        return status == other.status && data1 == other.data1 && data2 == other.data2 &&
               delta == other.delta;
    }
};
using Msgs = std::vector<Msg>;

inline std::ostream& operator<<(std::ostream& out, const Msg& m) {
    char text[48];
    std::snprintf(text, sizeof text, "{%02X %d %d @%d}", m.status, m.data1, m.data2, m.delta);
    return out << text;
}

inline Msgs Join(Msgs a, const Msgs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// All Sound Off and a centred pitch bend, channel by channel, at offset 0.
inline Msgs PanicMessages() {
    Msgs out;
    for (int channel = 0; channel < 16; ++channel) {
        out.push_back({0xB0 | channel, 120, 0, 0});
        out.push_back({0xE0 | channel, 0, 64, 0});
    }
    return out;
}
