// SPDX-License-Identifier: MIT
// Keeping a block's events from the thread that runs it, and writing them in
// JACK's order, each event that breaks the order moved rather than lost.
#include "tools/vsthost/OutgoingEvents.h"

#include <algorithm>
#include <cstring>

#include "tools/vsthost/MidiFile.h"

namespace vsthost {

namespace {

// The OutgoingEvents whose block this thread is running, if any.
thread_local const OutgoingEvents* tBlockOwner = nullptr;

}  // namespace

// A note on takes three bytes and a program change two; the default covers tune request and 0xF8
// to 0xFF, which are one byte each.
std::size_t wireLength(std::uint8_t status) {
    if (status < 0x80) return 0;
    if (status < 0xF0) return 1 + static_cast<std::size_t>(channelDataLength(status));
    switch (status) {
        case 0xF1:  // time code quarter frame
        case 0xF3:  // song select
            return 2;
        case 0xF2:  // song position
            return 3;
        case 0xF0:  // system exclusive, and its end
        case 0xF7:
        case 0xF4:  // undefined
        case 0xF5:
            return 0;
        default:  // tune request and the real-time messages
            return 1;
    }
}

// kept_ is sized once, so receive never grows it; count_ says how many entries are live.
OutgoingEvents::OutgoingEvents() : kept_(kCapacity) {}

// Marks this object on the calling thread only; a list arriving on any other thread finds a
// different tBlockOwner and is counted as outside.
void OutgoingEvents::beginBlock() {
    count_ = 0;
    overflow_ = 0;
    tBlockOwner = this;
}

void OutgoingEvents::receive(const VstEvents& list) {
    if (tBlockOwner != this) {
        // Atomic because other threads may arrive here; a negative numEvents counts as 0.
        outside_.fetch_add(static_cast<std::uint64_t>(std::max<VstInt32>(list.numEvents, 0)),
                           std::memory_order_relaxed);
        return;
    }
    VstEvent* const* entries = VstEventEntries(&list);
    for (VstInt32 i = 0; i < list.numEvents; ++i) {
        if (entries[i] == nullptr) continue;
        // Once 1024 events are kept, the rest of the block is only counted, for the TooManyOut
        // note in endBlock.
        if (count_ == kept_.size()) {
            ++overflow_;
            continue;
        }
        static_assert(sizeof(VstMidiEvent) == sizeof(VstEvent), "both are 32 bytes");
        std::memcpy(&kept_[count_++], entries[i], sizeof(VstMidiEvent));
    }
}

void OutgoingEvents::endBlock(std::uint64_t block, std::uint32_t frames, MidiOutput& out,
                              LiveNoteRing& notes) {
    // Cleared first, so that a list sent from now on counts as outside. A block of 0 frames writes
    // and notes nothing.
    tBlockOwner = nullptr;
    if (frames == 0) return;
    const VstInt32 lastFrame = static_cast<VstInt32>(frames - 1);
    // The first event written may be at any frame from 0.
    VstInt32 last = 0;
    std::uint32_t lost = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const VstMidiEvent& event = kept_[i];
        LiveNote note;
        note.block = block;
        const std::uint8_t status = static_cast<std::uint8_t>(event.midiData[0]);
        // Events that are not MIDI, and statuses with no wire length such as sysex, are not
        // written; each is noted as NotCarried.
        const std::size_t size = event.type == kVstMidiType ? wireLength(status) : 0;
        if (size == 0) {
            note.kind = LiveNote::Kind::NotCarried;
            note.type = event.type;
            note.status = status;
            notes.push(note);
            continue;
        }
        VstInt32 at = event.deltaFrames;
        if (const std::optional<EventFault> fault = jackRefusal(at, last, frames)) {
            // With 256 frames and the last event written at 100, a delta of 40 goes out at 100,
            // one of 300 at 255, and with nothing written yet a delta of -5 goes out at 0.
            at = std::clamp(at, last, lastFrame);
            note.kind = LiveNote::Kind::Refused;
            note.refused = {block, frames, event.deltaFrames,
                            *fault == EventFault::OutOfOrder ? last : 0, *fault};
            note.sentAt = at;
            notes.push(note);
        }
        std::uint8_t bytes[3];
        std::memcpy(bytes, event.midiData, sizeof bytes);
        // last moves only when the write succeeds, so a lost event does not hold back the ones
        // after it.
        if (out.write(static_cast<std::uint32_t>(at), bytes, size)) {
            last = at;
        } else {
            ++lost;
        }
    }
    // At most one summary note for lost writes and one for overflow, each only when its count is
    // not 0, with the capacity as the limit.
    for (const auto& [kind, count] :
         {std::pair{LiveNote::Kind::Lost, lost}, std::pair{LiveNote::Kind::TooManyOut, overflow_}}) {
        if (count == 0) continue;
        LiveNote note;
        note.kind = kind;
        note.block = block;
        note.count = count;
        note.limit = static_cast<std::uint32_t>(kept_.size());
        notes.push(note);
    }
    // Cleared so that a second endBlock without a beginBlock writes nothing twice.
    count_ = 0;
    overflow_ = 0;
}

}  // namespace vsthost
