// SPDX-License-Identifier: MIT
// Windows that hold child controls: tracking child ids, deleting children last first along with
// their X windows, searching the tree for a subcontrol, passing enabling and modifier keys down,
// owning a menu, and the maximise state bit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/toolkit/support/Recorder.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SWindow.h"

namespace vexa {
namespace gui {
namespace {

using testsupport::HostWindow;

std::vector<unsigned> deleted;

// A child that notes when it is deleted.
class Child : public SControl {
public:
    explicit Child(unsigned identifier) { id = identifier; }
    Child(SControl* parentControl, unsigned identifier, int hostWindow)
        : SControl(nullptr, parentControl, identifier, "child", 0, 0, 0, 10, 10, hostWindow, false) {}
    ~Child() override { deleted.push_back(id); }
};

TEST(SWindow, AddTracksIdsAndTheChildrenBit) {
    SWindow w;
    EXPECT_EQ(w.minId, -1);
    EXPECT_EQ(w.maxId, -1);
    auto* a = new Child(5);
    auto* b = new Child(2);
    auto* c = new Child(9);
    EXPECT_EQ(w.Add(a), 5);
    EXPECT_EQ(w.Add(b), 5);
    EXPECT_EQ(w.Add(c), 9);
    w.Add(nullptr);
    EXPECT_EQ(w.children.size(), 3u);
    EXPECT_EQ(w.minId, 2);
    EXPECT_EQ(w.maxId, 9);
    EXPECT_TRUE(w.style & kStyleHasChildren);

    Child stranger(77);
    w.Remove(&stranger, false);  // not a child: nothing changes
    EXPECT_EQ(w.children.size(), 3u);

    deleted.clear();
    w.Remove(b, true);
    EXPECT_EQ(deleted, std::vector<unsigned>{2});
    ASSERT_EQ(w.children.size(), 2u);
    EXPECT_EQ(w.children[0].control, a);  // order kept
    EXPECT_EQ(w.children[1].control, c);
    w.Remove(a, true);
    EXPECT_TRUE(w.style & kStyleHasChildren);
    w.Remove(c, true);
    EXPECT_FALSE(w.style & kStyleHasChildren);
}

TEST(SWindow, DeletesChildrenLastFirstWithTheirWindows) {
    HostWindow host;
    deleted.clear();
    std::vector<Window> windows;
    {
        SWindow w(nullptr, nullptr, 1, "owner", 0, 0, 0, 200, 100, host.Id(), false);
        for (unsigned id : {10u, 11u, 12u}) {
            auto* child = new Child(&w, id, host.Id());
            windows.push_back(child->window);
            w.Add(child);
        }
        windows.push_back(w.window);
    }
    EXPECT_EQ(deleted, (std::vector<unsigned>{12, 11, 10}));
    XSync(dps, False);
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (Window gone : windows) {
        XWindowAttributes a;
        EXPECT_FALSE(XGetWindowAttributes(dps, gone, &a));
    }
    XSetErrorHandler(previous);
}

TEST(SWindow, SubcontrolSearchCoversTheTree) {
    HostWindow host;
    SWindow top(nullptr, nullptr, 1, "top", 0, 0, 0, 100, 100, host.Id(), false);
    auto* middle = new SWindow;
    middle->id = 2;
    auto* leaf = new Child(3);
    middle->Add(leaf);
    top.Add(middle);
    EXPECT_TRUE(top.IsSubcontrol(1u));
    EXPECT_TRUE(top.IsSubcontrol(3u));
    EXPECT_FALSE(top.IsSubcontrol(4u));
    EXPECT_TRUE(top.IsSubcontrol(static_cast<int>(top.window)));
    EXPECT_TRUE(top.IsSubcontrol(3));  // asked of the children as an id
}

TEST(SWindow, EnableAndModifiersReachTheChildren) {
    HostWindow host;
    SWindow w(nullptr, nullptr, 1, "mods", 0, 0, 0, 100, 100, host.Id(), false);
    auto* child = new Child(&w, 2, host.Id());
    w.Add(child);
    w.EnableChildren(false);
    EXPECT_FALSE(child->state.load() & kStateEnabled);
    w.KeyStateSet(1 | 8);
    w.UpdateModifiers(0, false);
    EXPECT_EQ(child->KeyStateGet(), 9);
    EXPECT_TRUE(child->input->state[context::kShift]);
    EXPECT_TRUE(child->input->state[context::kAlt]);
    EXPECT_FALSE(child->input->state[context::kControl]);
}

TEST(SWindow, MenuIsOwnedAsAChild) {
    HostWindow host;
    SWindow w(nullptr, nullptr, 1, "menus", 0, 0, 0, 100, 100, host.Id(), false);
    // The delivery thread serves w's events meanwhile.
    delivery::Hold hold;
    w.tag = 17;
    w.Show();  // a menu can take the focus only when it can be seen
    auto* menu = new SMenu;
    menu->Create(nullptr, &w, 40, "menu", 0, 0, 0, 30, 30, host.Id(), false);
    w.SetMenu(menu);
    EXPECT_EQ(menu->owner, &w);
    EXPECT_EQ(menu->tag, 17);
    ASSERT_EQ(w.children.size(), 1u);
    w.ShowMenu(Point(5, 6));
    EXPECT_TRUE(w.menuOpen);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->rect.left, 5);
    w.CloseMenu();
    EXPECT_FALSE(w.menuOpen);
    EXPECT_FALSE(menu->IsVisible());
    w.SetMenu(nullptr);  // the old menu goes with destruction
    EXPECT_TRUE(w.children.empty());
}

TEST(SWindow, MaximiseOnlyRecordsTheStateBit) {
    SWindow w;
    w.WindowMaximize(false);
    EXPECT_TRUE(w.state.load() & kStateRestored);
    w.WindowMaximize(true);
    EXPECT_FALSE(w.state.load() & kStateRestored);
}

}  // namespace
}  // namespace gui
}  // namespace vexa
