// SPDX-License-Identifier: MIT
// Checking each event's offset against the block and the last event taken, as JACK does,
// noting refusals without allocating, and the texts that report them.
#include "tools/vsthost/EventCheck.h"

#include <ostream>
#include <utility>

namespace vsthost {

bool operator==(const RefusedEvent& a, const RefusedEvent& b) {
    return a.block == b.block && a.frames == b.frames && a.offset == b.offset &&
           a.previous == b.previous && a.fault == b.fault;
}

std::optional<EventFault> jackRefusal(VstInt32 offset, VstInt32 last, std::uint32_t frames) {
    // JACK takes the offset as an unsigned frame number: a negative one lies
    // past the end of the period.
    if (offset < 0 || static_cast<std::uint32_t>(offset) >= frames) return EventFault::OutOfBlock;
    if (offset < last) return EventFault::OutOfOrder;
    return std::nullopt;
}

std::string describe(const RefusedEvent& event) {
    std::string text = "block " + std::to_string(event.block) + ": event at offset " +
                       std::to_string(event.offset);
    if (event.fault == EventFault::OutOfOrder) {
        return text + " after one at " + std::to_string(event.previous) + " (out of order)";
    }
    return text + " outside the block's " + std::to_string(event.frames) +
           " frames (out of block)";
}

void report(std::ostream& out, const RefusedEvents& events) {
    for (const RefusedEvent& event : events.listed) {
        out << "morvane-host: " << describe(event) << "\n";
    }
    if (events.unlisted != 0) {
        out << "morvane-host: " << events.unlisted
            << " more events out of order or out of block, not listed\n";
    }
    out.flush();
}

EventCheck::EventCheck() { kept_.reserve(kKept); }

void EventCheck::beginBlock(std::uint64_t block, std::uint32_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    inBlock_ = true;
    block_ = block;
    frames_ = frames;
    last_ = 0;
}

void EventCheck::check(const VstEvents& list) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inBlock_) return;
    VstEvent* const* entries = VstEventEntries(&list);
    for (VstInt32 i = 0; i < list.numEvents; ++i) {
        if (entries[i] == nullptr) continue;
        const VstInt32 offset = entries[i]->deltaFrames;
        const std::optional<EventFault> fault = jackRefusal(offset, last_, frames_);
        if (!fault) {
            // Only an event JACK takes moves the mark: it compares with the
            // last event written, not with the last one offered.
            last_ = offset;
        } else if (*fault == EventFault::OutOfBlock) {
            ++outOfBlock_;
            note({block_, frames_, offset, 0, EventFault::OutOfBlock});
        } else {
            ++outOfOrder_;
            note({block_, frames_, offset, last_, EventFault::OutOfOrder});
        }
    }
}

void EventCheck::note(const RefusedEvent& event) {
    // Within the capacity reserved, so push_back does not allocate.
    if (kept_.size() < kKept) {
        kept_.push_back(event);
    } else {
        ++unlisted_;
    }
}

void EventCheck::take(RefusedEvents& into) {
    // The caller's vector, emptied and given the room, becomes the next
    // store: the allocation happens here, not in check().
    into.listed.clear();
    into.listed.reserve(kKept);
    std::lock_guard<std::mutex> lock(mutex_);
    std::swap(into.listed, kept_);
    into.unlisted = std::exchange(unlisted_, 0);
}

std::uint64_t EventCheck::outOfOrder() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return outOfOrder_;
}

std::uint64_t EventCheck::outOfBlock() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return outOfBlock_;
}

}  // namespace vsthost
