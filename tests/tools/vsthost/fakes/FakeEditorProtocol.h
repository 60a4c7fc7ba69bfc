// SPDX-License-Identifier: MIT
// What the fake plug-in with an editor shows and reports, shared by the fake
// and the tests.
//
// Its editor asks for kRequestedWidth x kRequestedHeight through
// audioMasterSizeWindow while it opens (effEditGetRect says kRectWidth x
// kRectHeight), and puts one child window at kChildX, kChildY in the host's
// window, with the background kChildColour; on each Expose it paints the
// inner kMark rectangle in kMarkColour. A left press on the child toggles
// parameter 0 and reports it with audioMasterAutomate.
//
// MIDI goes back to the host as FakeEcho.h says; a kTellByteSize
// instruction is also reported as a change of parameter kByteSizeReport,
// which it does not have, to the byteSize the instruction came with: the
// editor mode prints parameter changes, not MIDI.
//
// With a display handed over at effEditOpen it creates the child there and
// names its event function in "_XEventProc" (one 32-bit item, or two with
// the low half first in a 64-bit build); otherwise it opens a connection of
// its own and reads its events only from effEditIdle.
#pragma once

#include <cstdint>

#include "host/vst/aeffect.h"

namespace fake_editor {

constexpr const char* kEffectName = "Fake Editor";
constexpr int kRectWidth = 200;
constexpr int kRectHeight = 120;
constexpr int kRequestedWidth = 240;
constexpr int kRequestedHeight = 150;
constexpr int kChildX = 20;
constexpr int kChildY = 30;
constexpr int kChildWidth = 160;
constexpr int kChildHeight = 80;
constexpr unsigned long kChildColour = 0x3366CC;
// Inside the child, in its coordinates.
constexpr int kMarkX = 40;
constexpr int kMarkY = 20;
constexpr int kMarkWidth = 80;
constexpr int kMarkHeight = 40;
constexpr unsigned long kMarkColour = 0xE0A020;

constexpr VstInt32 kNumParameters = 1;
constexpr const char* kParameterName = "Toggle";
constexpr VstInt32 kByteSizeReport = kNumParameters;

// effVendorSpecific with this index fills the EditorStats that ptr points at.
constexpr VstInt32 kQueryStats = 0x45445354;  // 'EDST'

constexpr int kMaxIdleTimes = 1024;

struct EditorStats {
    std::int64_t opens = 0;
    std::int64_t closes = 0;
    bool hostDisplay = false;  // the last open used the display it was given
    std::int64_t idleCalls = 0;
    // Steady-clock microseconds of the first kMaxIdleTimes effEditIdle calls.
    std::int64_t idleTimes[kMaxIdleTimes] = {};
    std::int64_t forwardedEvents = 0;  // through the "_XEventProc" function
    std::int64_t ownEvents = 0;        // read from its own connection in effEditIdle
    std::int64_t exposes = 0;
    std::int64_t presses = 0;
    // Presses handled on the thread that called effEditOpen.
    std::int64_t pressesOnOpenThread = 0;
};

}  // namespace fake_editor
