// SPDX-License-Identifier: MIT
// A fixed array of MIDI events filled from the front and consumed in order:
// the sustain core's input and output of a block.
//
// A ring (midiqueue.h) wraps its indices at every event and keeps three
// counters in step. A block fills its lists and then empties them, so here
// the events lie in one run, [first, end) of the array: appending is one
// store and one increment, and once everything is consumed both indices go
// back to 0. Only when events are still waiting as the array's end is reached
// are they moved down to its start: then at most N wait, as in a ring, and a
// full list drops the newest event.
//
// Consumed events stay where they are until the list is appended to again,
// so a caller may hand them out (to a host, which reads them before the next
// block) after consuming them. Fixed storage, no allocation, no lock: the
// caller keeps the list to one thread at a time.
#pragma once

#include <cstring>

#include "engine/midi/midievent.h"

namespace vexa {
namespace midi {

template <int N>
class EventList {
    static_assert(N > 0, "a list needs at least one slot");

public:
    // Every slot starts as an empty event, so storage never holds
    // indeterminate bytes.
    EventList() : events() {}

    // Copies the event in at the end; false, dropping it, when N wait.
    [[gnu::always_inline]] bool Push(const midievent& event) {
        midievent* slot = Emplace();
        if (slot == nullptr) return false;
        *slot = event;
        return true;
    }

    // The slot the next Push would fill, now taken: the caller writes every
    // field of it. nullptr, taking nothing, when N wait.
    [[gnu::always_inline]] midievent* Emplace() {
        if (end == N && (first == 0 || !MakeRoom())) return nullptr;
        return &events[end++];
    }

    // For a caller that copies several events in: the free slots at the end,
    // `room` of them, all that may still wait (N less those waiting). It
    // fills the first n in order and then calls Added(n).
    midievent* Room(int& room) {
        if (first != 0) MakeRoom();
        room = N - end;
        return events + end;
    }
    void Added(int n) { end += n; }

    // The i-th oldest waiting event, in place; i below Count().
    midievent& Peek(int i) { return events[first + i]; }
    const midievent& Peek(int i) const { return events[first + i]; }
    // The waiting events, oldest first, Count() of them in a row.
    midievent* Waiting() { return events + first; }

    // Consumes the n oldest waiting events, n from 0 to Count(); once none
    // waits the list starts again at the front.
    void DropFront(int n) {
        first += n;
        if (first == end) first = end = 0;
    }

    int Count() const { return end - first; }
    bool IsEmpty() const { return end == first; }
    bool IsFull() const { return first == 0 && end == N; }
    static constexpr int Capacity() { return N; }

private:
    // The end of the array is reached: moves the waiting events to the front
    // if any were consumed. False when N wait.
    [[gnu::noinline]] bool MakeRoom() {
        if (first == 0) return false;
        const int waiting = end - first;
        std::memmove(static_cast<void*>(events), events + first, sizeof(midievent) * waiting);
        first = 0;
        end = waiting;
        return true;
    }

    midievent events[N];
    // The waiting events are events[first] to events[end - 1].
    int first = 0;
    int end = 0;
};

}  // namespace midi
}  // namespace vexa
