// SPDX-License-Identifier: MIT
// The sustain processor's per-block MIDI rules and the state they work on:
// the active and held note tables with their counters and the age counter,
// the input and output queues of a block (each a list filled and emptied
// once a block), and the pending release.
//
// It knows no host, editor or lock. Its caller fills a SustainSettings from
// its current program before each call that takes one, feeds the host's
// events in, makes every call from its audio thread (the pending release's
// flag may be read from any thread), hands what Flush gives to the host, and
// turns the SustainChanges it gets back into whatever its editor needs.
// Everything runs on fixed storage: no call allocates, none waits.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/midi/midievent.h"
#include "engine/midi/eventlist.h"
#include "engine/midi/notebits.h"
#include "engine/midi/noteinfo.h"
#include "engine/midi/notetable.h"

namespace vexa {
namespace midi {

// What the rules read. The caller fills it from its current program and its
// sustain and learn state; the calls that take it by reference write back
// what they change (sustainOn, and controller and learnArmed on a learn), and
// the caller keeps those values.
struct SustainSettings {
    bool sustainOn = false;        // Note Offs of sounding notes are held
    int controller = 64;           // the sustaining controller, 0 to 127
    bool learnArmed = false;       // the next controller message teaches its number
    bool disable = false;          // the sustaining controller is not a pedal
    bool invertPedal = false;      // down below 64 rather than from 64 up
    bool killOnLimit = false;      // a new note at the voice limit steals the oldest
    bool thru = false;             // messages the rules do not consume are passed on
    bool presets = false;          // a Program Change selects a program instead
    bool sustainOffOnProgramChange = false;
    int voiceLimit = 128;          // notes sounding at once, 0 to 128

    // The pedal options. Each is off unless the program turns it on, and
    // with all of them off every rule sends exactly what it sent before
    // they existed.
    //
    // A note whose key is down when the sustain ends keeps sounding until
    // its key comes up; a sounding note struck again is ended just before
    // it sounds again.
    bool keysSurviveUp = false;
    // CC 66 is the middle pedal: going down, it holds the notes whose keys
    // are down then, until it comes up.
    bool sostenuto = false;
    // Each channel's pedals hold that channel's notes only; sustainOn is
    // then on while any channel's pedal is down.
    bool pedalPerChannel = false;
    // A Note Off that answers a received one carries that one's release
    // velocity (in data 2 and noteOffVelocity), held or not; our own stay 0.
    bool keepReleaseVelocity = false;
    // All Sound Off and All Notes Off end the channel's held notes and
    // forget its notes, Reset All Controllers lifts its pedals; each then
    // passes on whatever thru says.
    bool allNotesOffFlush = false;
};

// What changed that a panel must show, each kind once, in the order it first
// changed; `program` says that a program was selected, so everything may
// have changed.
class SustainChanges {
public:
    enum Kind : uint8_t {
        kSustain,     // settings.sustainOn
        kController,  // a learned controller, in settings.controller
        kCounters,    // the note counters
    };
    static constexpr int kKinds = 3;

    // Added for nearly every event, so one test of a bit.
    void Add(Kind kind) {
        const uint8_t bit = static_cast<uint8_t>(1u << kind);
        if (seen & bit) return;
        seen = static_cast<uint8_t>(seen | bit);
        kinds[count++] = kind;
    }
    int Count() const { return count; }
    Kind operator[](int i) const { return kinds[i]; }
    bool Has(Kind kind) const { return (seen >> kind) & 1u; }

    bool program = false;

private:
    Kind kinds[kKinds] = {};
    uint8_t seen = 0;  // one bit per kind in kinds
    int count = 0;
};

class SustainCore {
public:
    static constexpr int kNoteSlots = 128;
    static constexpr int kQueueSize = 256;

    // A Program Change that selects a program, where HandleEvents stopped.
    struct ProgramRequest {
        int program = 0;     // 0 to 127
        int32_t offset = 0;  // its offset in the block
    };

    // ---- Events in: the audio thread only, no lock needed.

    // Queues one of the block's events; false when the queue is full and it
    // was dropped (so is every later one, while it stays full).
    bool Receive(const midievent& event) { return input.Push(event); }
    // For a whole list of the host's events: the slots the next events go
    // into, `room` of them (none when the queue is full). The caller writes
    // every byte of the first n, in order, and then calls Received(n).
    midievent* ReceiveRoom(int& room) { return input.Room(room); }
    void Received(int n) { input.Added(n); }
    // Whether the next block has anything to do: events waiting or a
    // release pending. A block without either may skip the whole sequence.
    bool HasBlockWork() const { return !input.IsEmpty() || IsReleasePending(); }

    // ---- The block: BeginBlock, HandleEvents until it returns false,
    // EndBlock, then Flush.
    //
    // Hosts write what we hand back into a stream that refuses an event
    // earlier than the one before it (JACK), and then lose the rest of the
    // block. So every flush is in time order, inside the block:
    // - the block's events are handled in the order they came, each at its
    //   own offset, clamped into the block and never before the one handled
    //   before it (a careless host's order is kept, so no note's Off
    //   overtakes its On);
    // - whatever answers an event of the block (a pedal-up's releases, a
    //   steal, a program switch's cut, a restrike's Note Off, the Note Offs
    //   that go before an All Notes Off) takes that event's offset;
    // - whatever happened outside the block (a pending release, a program
    //   switch, a panic, a voice cut, the sostenuto option switched off)
    //   sits at offset 0, ahead of the block's own events: it is either
    //   handled first by BeginBlock, or already waiting in the output queue
    //   when the block's events are handled. What is pushed after EndBlock
    //   waits for the next flush.

    // Starts a block of `frames` frames: runs a pending release at offset 0.
    void BeginBlock(int32_t frames, SustainSettings& settings, SustainChanges& changes);
    // Handles the waiting events in order. Returns false once none is left;
    // true when it stopped at a Program Change that selects a program: the
    // caller switches (SwitchProgram), runs the pending release at the
    // request's offset, refills the settings from the new program and calls
    // again for the rest of the block.
    bool HandleEvents(SustainSettings& settings, SustainChanges& changes, ProgramRequest& request);
    // Ends the block's handling: the flush takes only what waits now.
    void EndBlock() { outputEnd = output.Count(); }

    // Hands the events the block may send, oldest first, to emit(const
    // midievent&) and returns how many. After EndBlock only those that waited
    // then: anything pushed since (at offset 0) would land behind later
    // offsets, so it opens the next flush instead. Without EndBlock, all.
    // The events handed over stay where they lie until the core next sends
    // something, so their addresses may be passed on until then.
    template <class Emit>
    int Flush(Emit&& emit) {
        const int ready = outputEnd >= 0 && outputEnd < kQueueSize ? outputEnd : kQueueSize;
        outputEnd = -1;
        // Each event is handed over where it lies in the queue, and the queue
        // moves on once at the end.
        const int taken = ready < output.Count() ? ready : output.Count();
        const midievent* const events = output.Waiting();
        for (int i = 0; i < taken; ++i) emit(events[i]);
        output.DropFront(taken);
        return taken;
    }

    // ---- The rules one at a time, for HandleEvents and for what happens
    // outside the block.

    // One event, at its (already clamped) offset. Returns true for a Program
    // Change that selects a program, which it leaves to the caller as
    // HandleEvents does; `event` may be rewritten by what it sends.
    bool HandleEvent(midievent& event, SustainSettings& settings, SustainChanges& changes);
    // Sends the event on if thru is on.
    void PassOn(const midievent& event, const SustainSettings& settings);
    // Ends every held note at `offset`, and the active notes it stands for.
    void ReleaseHeldNotes(int32_t offset);
    // Cuts the oldest notes at `offset` until at most `limit` sound.
    void ReduceVoices(int limit, int32_t offset);
    // The voice limit went from `previous` to `limit` outside a Program
    // Change: a lower one cuts what is over it at `offset`.
    void ChangeVoiceLimit(int previous, int limit, int32_t offset, SustainChanges& changes);
    // Releases the held notes at `offset`, drops a pending release and turns
    // the sustain off: what a pedal-up, a pending release and the panic share.
    void EndSustain(int32_t offset, SustainSettings& settings, SustainChanges& changes);
    // EndSustain at `offset` if a release is pending.
    void RunPendingRelease(int32_t offset, SustainSettings& settings, SustainChanges& changes);
    // Releases the held notes, then All Sound Off and a centred pitch bend on
    // each of the sixteen channels, at offset 0. Nothing survives it: the
    // sostenuto lets go too.
    void Panic(SustainSettings& settings, SustainChanges& changes);
    // Parameter 1 and the panel's sustain button: with a pedal per channel
    // they press (or lift, releasing nothing) every channel's pedal at once.
    void SetAllPedals(bool down) { pedalChannels = down ? kAllChannels : 0; }
    // A program or parameter change left the sostenuto option off: if the
    // middle pedal was down, the notes only it held end at `offset`, as if
    // it had come up.
    void DropSostenuto(const SustainSettings& settings, int32_t offset, SustainChanges& changes);
    // The program changed to the one `next` was filled from; its limit was
    // `previousLimit`. Cuts to a lower limit at `offset`, arms the release
    // when the new program ends the sustain on a switch, and disarms learn.
    void SwitchProgram(int previousLimit, SustainSettings& next, int32_t offset,
                       SustainChanges& changes);

    // ---- The pending release. An atomic flag, so that another thread may
    // ask whether a release is still to come while a block runs.
    void RequestRelease() { releasePending.store(true); }
    bool IsReleasePending() const { return releasePending.load(); }

    // ---- Inspection.
    int ActiveCount() const { return activeCount; }
    int HeldCount() const { return heldCount; }
    float AgeCounter() const { return ageCounter; }
    // The slot as it is, or a free slot for an index outside the table.
    noteinfo ActiveSlot(int slot) const {
        return slot >= 0 && slot < kNoteSlots ? activeNotes[slot] : noteinfo{};
    }
    noteinfo HeldSlot(int slot) const {
        return slot >= 0 && slot < kNoteSlots ? heldNotes[slot] : noteinfo{};
    }
    // True when both counters equal the occupied slots of their tables and
    // each table's index of occupied slots agrees with its slots.
    bool CountersMatchTables() const;
    // Whether the key of this note is down: its Note On came, its Note Off
    // not yet.
    bool IsKeyDown(int channel, int note) const { return keysDown.Test(channel, note); }
    // The channels whose middle pedal is down (all sixteen while it is down
    // without a pedal per channel).
    uint16_t SostenutoChannels() const { return sostenutoChannels; }

private:
    static constexpr uint16_t kAllChannels = 0xFFFF;

    // How a release treats the held notes it meets.
    struct ReleaseRule {
        int channel = -1;              // only this channel's notes; -1 for all
        bool keepKeysDown = false;     // a note whose key is down keeps sounding
        bool keepSostenuto = false;    // a note the middle pedal holds stays held
        bool releaseVelocity = false;  // the Note Off carries the held release velocity
    };
    // The rule of a sustain pedal coming up under these settings.
    static ReleaseRule SustainRelease(const SustainSettings& settings, int channel = -1);

    using ActiveTable = NoteTable<kNoteSlots>;
    using HeldTable = NoteTable<kNoteSlots, false>;

    // Whether both tables hold every key in one slot at most, inside MIDI's
    // range: the rules keep them so, and the paths below then look each key
    // up once. Anything else takes the general paths, which give the same
    // results.
    bool KeysUnique() const { return activeNotes.KeysUnique() && heldNotes.KeysUnique(); }

    void SetSustain(bool on, SustainSettings& settings, SustainChanges& changes);
    // HandleEvent's work, inlined into the block's loop, and the rules of
    // each kind of message it hands on.
    // keysUnique is KeysUnique() as the caller last saw it: true only if it
    // still holds.
    bool Dispatch(midievent& event, SustainSettings& settings, SustainChanges& changes,
                  bool keysUnique);
    void HandleNoteOn(midievent& event, uint8_t channel, uint8_t note,
                      const SustainSettings& settings, SustainChanges& changes, bool keysUnique);
    void AdmitNoteOn(midievent& event, int limit, const SustainSettings& settings);
    void AdmitUniqueNoteOn(midievent& event, uint8_t channel, uint8_t note, int limit,
                           const SustainSettings& settings);
    // A Note Off, or a Note On of velocity 0 (which carries no release
    // velocity).
    void HandleNoteOff(midievent& event, uint8_t channel, uint8_t note, uint8_t velocity,
                       SustainSettings& settings, SustainChanges& changes, bool keysUnique);
    void HandleControlChange(const midievent& event, uint8_t channel, uint8_t controller,
                             uint8_t value, SustainSettings& settings, SustainChanges& changes);
    // Holds the Note Off of a sounding note: its held slot keeps the
    // release velocity of the latest one.
    void HoldNoteOff(uint8_t channel, uint8_t note, uint8_t velocity, bool keysUnique);
    // The controllers the pedal options give a meaning: true when the event
    // was taken care of.
    bool HandleOptionController(const midievent& event, uint8_t channel, uint8_t controller,
                                uint8_t value, SustainSettings& settings, SustainChanges& changes);
    void Release(int32_t offset, const ReleaseRule& rule);
    void ReleaseEveryNote(int32_t offset, bool releaseVelocity);
    // Sends the held note's Note Off and ends it: its held slot, every active
    // slot of the note, and any hold of the middle pedal on it.
    void EndHeldNote(int slot, int32_t offset, bool releaseVelocity, bool keysUnique);
    // The sustaining controller on `channel` with a pedal per channel.
    void ChannelPedal(uint8_t channel, bool down, int32_t offset, SustainSettings& settings,
                      SustainChanges& changes);
    void CaptureSostenuto(uint16_t channels);
    void LiftSostenuto(uint16_t channels, int32_t offset, const SustainSettings& settings,
                       SustainChanges& changes);
    // All Sound Off or All Notes Off on `channel`.
    void FlushChannel(uint8_t channel, int32_t offset, const SustainSettings& settings,
                      SustainChanges& changes);
    // Whether a Note Off of this note is held now, and whether the sustain
    // pedal alone holds the channel.
    bool HoldsNoteOff(int channel, int note, const SustainSettings& settings);
    bool SustainHolds(int channel, const SustainSettings& settings);
    bool SostenutoHolds(int channel, int note) const {
        return ((sostenutoChannels >> channel) & 1u) != 0 && sostenutoHeld.Test(channel, note);
    }
    // The channels whose sustain pedal is down with a pedal per channel. The
    // owner changes the sustain without us (suspend, parameter 1): when it
    // is off no pedal is down, and when it came on with none down, all are.
    uint16_t PedalChannels(const SustainSettings& settings);

    // Each filled and emptied once a block (eventlist.h).
    EventList<kQueueSize> input;
    EventList<kQueueSize> output;
    // Constructed with every slot free (age -1.0). Only the active notes'
    // oldest is ever asked for (to steal or cut): the held table keeps no age
    // order.
    ActiveTable activeNotes;
    HeldTable heldNotes;
    int activeCount = 0;
    int heldCount = 0;
    float ageCounter = 0.0f;
    std::atomic<bool> releasePending{false};

    // The keys down, kept whatever the options say, so that an option
    // switched on in the middle of playing finds them right.
    NoteBits keysDown;
    // The notes the middle pedal captured, for the channels in
    // sostenutoChannels.
    NoteBits sostenutoHeld;
    uint16_t sostenutoChannels = 0;
    // With a pedal per channel, the channels whose sustain pedal is down.
    uint16_t pedalChannels = 0;

    // The block being handled: its last frame, and the offset of the event
    // handled last, which the next one may not go before.
    int32_t lastFrame = 0;
    int32_t earliest = 0;
    // How many waiting output events the flush may take (those pushed before
    // the block's events were handled); -1 for all of them.
    int outputEnd = -1;
};

}  // namespace midi
}  // namespace vexa
