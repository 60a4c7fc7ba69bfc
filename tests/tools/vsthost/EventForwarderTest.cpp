// SPDX-License-Identifier: MIT
// Finding and calling a window's "_XEventProc" function, and refusing what
// cannot be an address of this build.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/tools/vsthost/EditorTestSupport.h"
#include "tools/vsthost/EventForwarder.h"

namespace {

using testing_support::TestDisplay;

// Set by recordEvent and reset in SetUp, so each test sees only the calls it caused.
XEvent* received = nullptr;
int calls = 0;

void recordEvent(XEvent* event) {
    received = event;
    ++calls;
}

class EventForwarderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(screen.display, nullptr);
        // A small unmapped window on the test's own connection, used only to carry the property.
        window = XCreateSimpleWindow(screen.display, DefaultRootWindow(screen.display), 0, 0, 10,
                                     10, 0, 0, 0);
        // The same atom serves as the property's name and as its type.
        atom = XInternAtom(screen.display, "_XEventProc", False);
        received = nullptr;
        calls = 0;
    }
    void TearDown() override {
        if (window != 0) XDestroyWindow(screen.display, window);
        XSync(screen.display, False);
    }

    // For format 32 Xlib reads the items as an array of long, hence vector<long>; the count is in
    // items, and for format 8 only the first items.size() bytes of that buffer are sent.
    void setItems(const std::vector<long>& items, int format = 32) {
        XChangeProperty(screen.display, window, atom, atom, format, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(items.data()),
                        static_cast<int>(items.size()));
        // Sync so the property is in place on the server before the code under test reads it.
        XSync(screen.display, False);
    }

    // The address of recordEvent as this build publishes it.
    static std::vector<long> addressItems() {
        // A 32-bit build publishes one item; a 64-bit build splits the address into two 32-bit
        // items, low half first, e.g. 0x00007f1234567890 becomes {0x34567890, 0x7f12}.
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(&recordEvent);
        if (sizeof(void*) == 4) return {static_cast<long>(address)};
        const std::uint64_t wide = address;
        return {static_cast<long>(wide & 0xFFFFFFFFu), static_cast<long>(wide >> 32)};
    }

    TestDisplay screen;
    Window window = 0;
    Atom atom = None;
};

TEST_F(EventForwarderTest, CallsTheFunctionTheWindowNamesWithTheEvent) {
    setItems(addressItems());
    // Reading the property back must give the very function written into it.
    EXPECT_EQ(vsthost::findEventProc(screen.display, window), &recordEvent);
    XEvent event{};
    event.xany.type = Expose;
    event.xany.window = window;
    // The function is found from event.xany.window and called with the address of the caller's
    // event itself, not of a copy.
    EXPECT_TRUE(vsthost::forwardEvent(screen.display, event));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, &event);
}

TEST_F(EventForwarderTest, IgnoresWindowsWithoutAUsableAddress) {
    XEvent event{};
    event.xany.type = Expose;
    event.xany.window = window;
    // No property at all.
    EXPECT_EQ(vsthost::findEventProc(screen.display, window), nullptr);
    EXPECT_FALSE(vsthost::forwardEvent(screen.display, event));
    // Zero, and the wrong format.
    setItems(std::vector<long>(addressItems().size(), 0));
    EXPECT_EQ(vsthost::findEventProc(screen.display, window), nullptr);
    // Four items of format 8, which cannot hold an address.
    setItems({1, 2, 3, 4}, 8);
    EXPECT_EQ(vsthost::findEventProc(screen.display, window), nullptr);
    if (sizeof(void*) == 8) {
        // One 32-bit item would be a cut 64-bit address.
        setItems({static_cast<long>(reinterpret_cast<std::uintptr_t>(&recordEvent) & 0xFFFFFFFFu)});
        EXPECT_EQ(vsthost::findEventProc(screen.display, window), nullptr);
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(EventForwarderTest, AWindowThatIsGoneIsNoError) {
    setItems(addressItems());
    // The window is destroyed before the lookup; window is set to 0 so TearDown does not destroy
    // it again.
    XDestroyWindow(screen.display, window);
    XSync(screen.display, False);
    const Window gone = window;
    window = 0;
    EXPECT_EQ(vsthost::findEventProc(screen.display, gone), nullptr);
    // Window 0 must also give no function.
    EXPECT_EQ(vsthost::findEventProc(screen.display, 0), nullptr);
}

}  // namespace
