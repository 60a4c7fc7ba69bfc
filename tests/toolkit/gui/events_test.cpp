// SPDX-License-Identifier: MIT
// Toolkit events without a server: the handler and listener tables, delivery of sent events in
// order (under the caller's mutex, to listeners added mid-delivery, to nobody for out-of-range
// types), the key table's codes and classes, and where a tooltip goes and when it flips side.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <vector>

#include "tests/toolkit/support/Print.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SKeyTable.h"
#include "toolkit/gui/SToolTipPlacement.h"
#include "toolkit/threading/SMutex.h"

namespace vexa {
namespace gui {
namespace {

// Records the events it hears and, optionally, whether a mutex was held.
class Listener : public SControl {
public:
    // Copies each event, records whether the watched mutex is held if one is set, and on its first
    // call adds addDuringCall to sender for the same type, then clears it so this happens once.
    void ParseEvent(SEvent* e) override {
        heard.push_back(*e);
        if (watched) lockedDuringCall.push_back(watched->IsLocked());
        if (addDuringCall) {
            sender->AddEventListener(addDuringCall, e->type);
            addDuringCall = nullptr;
        }
    }
    std::vector<SEvent> heard;
    threading::SMutexID* watched = nullptr;
    std::vector<bool> lockedDuringCall;
    SControl* sender = nullptr;
    Listener* addDuringCall = nullptr;
};

// The manager has handlers for types 0 to 12, each disabled at first; type 13 has no handler, and
// enabling it does nothing.
TEST(SEventManager, HandlersAndListenersByIndex) {
    SEventManager m;
    for (unsigned i = 0; i < 13; ++i) {
        EXPECT_EQ(m.GetEventHandler(i)->type, static_cast<int>(i));
        EXPECT_FALSE(m.EventHandled(i));
    }
    EXPECT_EQ(m.GetEventHandler(13), nullptr);
    m.EnableHandler(13);  // ignored
    EXPECT_FALSE(m.EventHandled(13));
    m.EnableHandler(4);
    EXPECT_TRUE(m.EventHandled(4));
    m.DisableHandler(4);
    EXPECT_FALSE(m.EventHandled(4));

    // Listeners keep the order they were added in, duplicates and null are refused, and removing
    // one keeps the rest in order; type 99 is ignored.
    SControl a, b;
    m.EnableListener(&a, 3);
    m.EnableListener(&b, 3);
    m.EnableListener(&a, 3);  // once only
    m.EnableListener(nullptr, 3);
    EXPECT_EQ(m.GetEventHandler(3)->controls, (std::vector<SControl*>{&a, &b}));
    m.DisableListener(&a, 3);
    EXPECT_EQ(m.GetEventHandler(3)->controls, (std::vector<SControl*>{&b}));
    m.EnableListener(&a, 99);  // ignored
}

// SendEvent returns how many listeners it reached, 2 here, even though EventHandled(5) is false.
TEST(SendEvent, DeliversInOrderWhetherOrNotTheHandlerIsEnabled) {
    SControl sender;
    Listener first, second;
    sender.AddEventListener(&first, 5);
    sender.AddEventListener(&second, 5);
    EXPECT_FALSE(sender.EventHandled(5));
    int data = 0;
    // The arguments become type, value1, value2, value, data, source and mutex of the event each
    // listener receives.
    EXPECT_EQ(sender.SendEvent(5, 1, 42, 0.5f, &data, &sender, nullptr), 2);
    ASSERT_EQ(first.heard.size(), 1u);
    ASSERT_EQ(second.heard.size(), 1u);
    const SEvent& e = first.heard[0];
    EXPECT_EQ(e.type, 5);
    EXPECT_EQ(e.value1, 1);
    EXPECT_EQ(e.value2, 42);
    EXPECT_EQ(e.value, 0.5f);
    EXPECT_EQ(e.data, &data);
    EXPECT_EQ(e.source, &sender);
    EXPECT_EQ(e.mutex, nullptr);
}

// Types 13 and -1 lie outside 0 to 12 and reach nobody; a null event pointer returns 0, and so
// does an in-range type with no listeners.
TEST(SendEvent, OutOfRangeTypesReachNobody) {
    SControl sender;
    Listener listener;
    sender.AddEventListener(&listener, 12);
    EXPECT_EQ(sender.SendEvent(13, 1, 1, 0, nullptr, &sender, nullptr), 0);
    EXPECT_EQ(sender.SendEvent(-1, 1, 1, 0, nullptr, &sender, nullptr), 0);
    EXPECT_EQ(sender.SendEvent(static_cast<SEvent*>(nullptr)), 0);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(sender.SendEvent(3, 1, 1, 0, nullptr, &sender, nullptr), 0);  // nobody listens
}

// When a mutex is passed, each listener runs while it is locked, and its count is back to 0
// afterwards, so every lock was released.
TEST(SendEvent, MutexIsHeldAroundEachCall) {
    SControl sender;
    threading::SMutexID mutex;
    Listener a, b;
    a.watched = b.watched = &mutex;
    sender.AddEventListener(&a, 9);
    sender.AddEventListener(&b, 9);
    EXPECT_EQ(sender.SendEvent(9, 1, 0, 0, nullptr, &sender, &mutex), 2);
    EXPECT_EQ(a.lockedDuringCall, std::vector<bool>{true});
    EXPECT_EQ(b.lockedDuringCall, std::vector<bool>{true});
    EXPECT_EQ(mutex.Count(), 0);

    SEvent prepared;
    // PrepareEvent fills the same fields with time 0, and sending the prepared event reaches both
    // listeners under the lock, as a direct send does.
    sender.PrepareEvent(prepared, 9, 1, 5, 0, nullptr, &sender, &mutex);
    EXPECT_EQ(prepared.time, 0);
    EXPECT_EQ(sender.SendEvent(&prepared), 2);
    EXPECT_EQ(a.lockedDuringCall, (std::vector<bool>{true, true}));
    EXPECT_EQ(a.heard.back().value2, 5);
}

// A listener added while the first one runs is reached in the same pass, so SendEvent counts 2.
TEST(SendEvent, ListenerAddedDuringDeliveryIsReachedInTheSamePass) {
    SControl sender;
    Listener first, late;
    first.sender = &sender;
    first.addDuringCall = &late;
    sender.AddEventListener(&first, 3);
    EXPECT_EQ(sender.SendEvent(3, 1, 1, 0, nullptr, &sender, nullptr), 2);
    EXPECT_EQ(late.heard.size(), 1u);
}

// Type 16 is named as CreateNotify, while type 2 gives the unknown text.
TEST(SWindowEventType, NamesOnlyCreateNotify) {
    EXPECT_STREQ(SWindowEventType(16), "Eventtype: CreateNotify");
    EXPECT_STREQ(SWindowEventType(2), "Eventtype: (unknown)");
}

// KeyCodeFor returns the code and writes the class: keypad keys share codes with their main keys
// (KP_7 and '7' both 55, class 0), editing and cursor keys map to 0 to 16 in class 4, Shift,
// Control and Alt to 17 to 19 in class 3, function keys keep their keysym in class 5, and other
// keysyms pass through in class 0.
TEST(KeyTable, CodesAndClasses) {
    struct Row {
        KeySym keysym;
        int code, keyClass;
    } rows[] = {
        {XK_space, 32, 0},        {XK_KP_Space, 32, 0},     {XK_KP_Multiply, 42, 0},
        {XK_plus, 43, 0},         {XK_KP_Separator, 44, 0}, {XK_minus, 45, 0},
        {XK_KP_Decimal, 46, 0},   {XK_slash, 47, 0},        {XK_0, 48, 0},
        {XK_9, 57, 0},            {XK_KP_7, 55, 0},         {XK_equal, 61, 0},
        {XK_Return, 0, 4},        {XK_KP_Enter, 0, 4},      {XK_Escape, 1, 4},
        {XK_KP_Tab, 2, 4},        {XK_BackSpace, 3, 4},     {XK_KP_Delete, 4, 4},
        {XK_Insert, 5, 4},        {XK_KP_Up, 6, 4},         {XK_Down, 7, 4},
        {XK_Left, 8, 4},          {XK_KP_Right, 9, 4},      {XK_Prior, 10, 4},
        {XK_KP_Next, 11, 4},      {XK_Home, 12, 4},         {XK_KP_End, 13, 4},
        {XK_Caps_Lock, 14, 4},    {XK_Print, 15, 4},        {XK_Break, 16, 4},
        {XK_Shift_R, 17, 3},      {XK_Control_L, 18, 3},    {XK_Alt_R, 19, 3},
        {XK_F5, XK_F5, 5},        {XK_F24, XK_F24, 5},      {XK_KP_F4, XK_KP_F4, 5},
        {XK_a, XK_a, 0},          {XK_Super_L, XK_Super_L, 0},
    };
    for (const Row& r : rows) {
        // Starting at -1 shows that KeyCodeFor writes the class for every row.
        int keyClass = -1;
        EXPECT_EQ(KeyCodeFor(r.keysym, keyClass), r.code) << XKeysymToString(r.keysym);
        EXPECT_EQ(keyClass, r.keyClass) << XKeysymToString(r.keysym);
    }
}

// Mode 0 places the tip above, 1 right, 2 below and 3 left, 3 pixels from the control; where that
// leaves the screen it goes to the opposite side and reports the flip.
TEST(TooltipPlacement, SidesAndFlips) {
    const Rectangle screen(0, 0, 1280, 1024);
    const Point none;
    // A 100 x 40 control at (500, 500) with a 52 x 14 text box: the tip is
    // 100 x 30.
    struct Row {
        int mode;
        Point origin;
        Point expected;
        bool flipped;
    } rows[] = {
        {0, {500, 500}, {500, 467}, false},   // above: y = -30 - 3
        {0, {500, 10}, {500, 53}, true},      // no room above: below, y = 40 + 3
        {1, {500, 500}, {603, 505}, false},   // right: x = 100 + 3, y = (40 - 30) / 2
        {1, {1200, 500}, {1097, 505}, true},  // past the right edge: left
        {2, {500, 500}, {500, 543}, false},   // below
        {2, {500, 1000}, {500, 967}, true},   // past the bottom: above
        {3, {500, 500}, {397, 505}, false},   // left: x = -100 - 3
        {3, {50, 500}, {153, 505}, true},     // past the left edge: right
    };
    for (const Row& r : rows) {
        // flipped starts as the opposite of the expected value, so each row proves that
        // PlaceTooltip writes it.
        bool flipped = !r.flipped;
        EXPECT_EQ(PlaceTooltip(r.mode, 100, 40, 52, 14, r.origin, screen, none, none, flipped),
                  r.expected)
            << "mode " << r.mode;
        EXPECT_EQ(flipped, r.flipped) << "mode " << r.mode;
    }
    // Halving rounds toward minus infinity ((11 - 48) / 2 = -19); the offset
    // in use follows the flip.
    bool flipped = false;
    // An 11-wide control with a 48 x 16 tip: x = (11 - 48) / 2 = -19 and above means y = 100 - 16
    // - 3 = 100 - 19; the first offset (1, 2) is added while not flipped.
    EXPECT_EQ(PlaceTooltip(0, 11, 40, 0, 0, {0, 100}, screen, {1, 2}, {7, 7}, flipped),
              Point(-19 + 1, 100 - 19 + 2));
    EXPECT_FALSE(flipped);
    // At y = 0 there is no room above, so the tip goes below at 40 + 3 = 43 and the second offset
    // (7, 7) is added instead.
    EXPECT_EQ(PlaceTooltip(0, 11, 40, 0, 0, {0, 0}, screen, {1, 2}, {7, 7}, flipped),
              Point(-19 + 7, 43 + 7));
    EXPECT_TRUE(flipped);
}

}  // namespace
}  // namespace gui
}  // namespace vexa
