// SPDX-License-Identifier: MIT
// A fixed ring of MIDI events between the host's calls and the block
// processing. Fixed storage and constant-time operations, because it is used
// on the audio thread; no lock of its own, the caller serialises access.
//
// Push and Pop copy whole events in and out. Front, DropFront and Emplace
// work on the ring's own slots instead, for a caller that reads, rewrites or
// builds an event where it lies and so saves a copy per event.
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

    // The oldest waiting event, in place; only while not empty. It may be
    // rewritten before DropFront discards it.
    midievent& Front() { return events[readPos]; }
    const midievent& Front() const { return events[readPos]; }
    // Discards the oldest waiting event; only while not empty.
    void DropFront() {
        --count;
        if (++readPos == N) readPos = 0;
    }
    // The i-th oldest waiting event (0 is Front), in place; i below Count().
    midievent& Peek(int i) {
        const int at = readPos + i;
        return events[at < N ? at : at - N];
    }
    // Discards the n oldest waiting events; n from 0 to Count().
    void DropFront(int n) {
        count -= n;
        readPos += n;
        if (readPos >= N) readPos -= N;
    }

    // The slot the next Push would fill, now taken: the caller writes every
    // field of it. nullptr, taking nothing, when full (as Push drops).
    midievent* Emplace() {
        if (count >= N) return nullptr;
        ++count;
        midievent* slot = &events[writePos];
        if (++writePos == N) writePos = 0;
        return slot;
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
