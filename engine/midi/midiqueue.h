// SPDX-License-Identifier: MIT
// A fixed ring of MIDI events between the host's calls and the block
// processing. Fixed storage and constant-time operations, because it is used
// on the audio thread; no lock of its own, the caller serialises access.
#pragma once

#include "engine/midi/midievent.h"

namespace vexa {
namespace midi {

template <int N>
class midiqueue {
    static_assert(N > 0, "a queue needs at least one slot");

public:
    // Every slot starts as an empty event (midievent's defaults), so storage
    // never holds indeterminate bytes even before the first Push.
    midiqueue() : writePos(0), readPos(0), capacity(N), count(0), events() {}

    // Copies the event in. A full queue drops the newest event: what is
    // already waiting is older and keeps its place. Returns false if dropped.
    bool Push(const midievent& event) {
        if (count >= N) return false;
        ++count;
        events[writePos] = event;
        if (++writePos == N) writePos = 0;
        return true;
    }

    // Copies the oldest event out. Returns false, leaving `event` untouched,
    // when nothing is waiting.
    bool Pop(midievent& event) {
        if (count <= 0) return false;
        --count;
        event = events[readPos];
        if (++readPos == N) readPos = 0;
        return true;
    }

    int Count() const { return count; }
    int Capacity() const { return capacity; }
    bool IsEmpty() const { return count == 0; }
    bool IsFull() const { return count >= N; }

private:
    int writePos;
    int readPos;
    int capacity;
    int count;
    midievent events[N];
};

}  // namespace midi
}  // namespace vexa
