// SPDX-License-Identifier: MIT
// Checks the event lists a plug-in hands back as JACK checks the events a
// client writes into one period: JACK refuses an event earlier than the last
// one it took in that period, and an event outside the period, and the hosts
// built on it (Carla, Ardour) then lose that event and the rest of the
// block. Our host passes every event on regardless, so that what a plug-in
// sends is still seen whole, and notes each one JACK would have refused.
//
// The lists of one block are checked as one stream, in the order they
// arrive. The check runs inside the plug-in's callback, on whatever thread
// the plug-in calls from, and allocates nothing there; the notes are read
// back from another thread with take().
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/vst/aeffect.h"

namespace vsthost {

enum class EventFault {
    OutOfOrder,  // earlier than the last event taken in its block
    OutOfBlock,  // a negative offset, or not below the block's frame count
};

struct RefusedEvent {
    std::uint64_t block = 0;  // counted from 0
    std::uint32_t frames = 0;  // the block's length
    VstInt32 offset = 0;       // the event's deltaFrames
    VstInt32 previous = 0;     // OutOfOrder: the offset of the last event taken
    EventFault fault = EventFault::OutOfOrder;
};

bool operator==(const RefusedEvent& a, const RefusedEvent& b);

// JACK's rule for one event at `offset` in a period of `frames` frames whose
// last event taken was at `last`: OutOfBlock, OutOfOrder, or nothing when
// JACK takes it (and it becomes the last one taken).
std::optional<EventFault> jackRefusal(VstInt32 offset, VstInt32 last, std::uint32_t frames);

// "block 12: event at offset 0 after one at 40 (out of order)",
// "block 3: event at offset 512 outside the block's 512 frames (out of block)".
std::string describe(const RefusedEvent& event);

// What take() hands back: the refused events noted since the last call, in
// the order they arrived, and how many more arrived than could be kept.
struct RefusedEvents {
    std::vector<RefusedEvent> listed;
    std::uint64_t unlisted = 0;

    bool empty() const { return listed.empty() && unlisted == 0; }
};

// One line on `out` for each listed event, "morvane-host: " and its
// description, and one for the unlisted ones if any.
void report(std::ostream& out, const RefusedEvents& events);

class EventCheck {
public:
    // Refused events kept between two take() calls; past that they are only
    // counted, so that a broken plug-in cannot make the audio thread allocate.
    static constexpr std::size_t kKept = 256;

    EventCheck();

    // Lists sent from now on belong to `block`, `frames` frames long. Lists
    // sent before the first block are not checked: they belong to no period.
    void beginBlock(std::uint64_t block, std::uint32_t frames);
    // Checks every event of `list` (a null entry is skipped).
    void check(const VstEvents& list);

    // Moves the notes out into `into`, replacing what it held.
    void take(RefusedEvents& into);

    // Since the object was made.
    std::uint64_t outOfOrder() const;
    std::uint64_t outOfBlock() const;

private:
    void note(const RefusedEvent& event);

    mutable std::mutex mutex_;
    bool inBlock_ = false;
    std::uint64_t block_ = 0;
    std::uint32_t frames_ = 0;
    VstInt32 last_ = 0;  // the offset of the last event taken in the block
    std::vector<RefusedEvent> kept_;
    std::uint64_t unlisted_ = 0;
    std::uint64_t outOfOrder_ = 0;
    std::uint64_t outOfBlock_ = 0;
};

}  // namespace vsthost
