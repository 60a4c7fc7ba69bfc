// SPDX-License-Identifier: MIT
// Turning an instance away: the refusal text for each load error and, through the entry point's own
// logic, the message window a user sees for an unsupported machine or host or a failed
// construction, and nothing shown for a silent refusal or a host that gives no version.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "editor/SPluginEditor.h"
#include "engine/VSTPlugin.h"
#include "host/identity.h"
#include "plugin/instantiate.h"
#include "tests/toolkit/support/Input.h"
#include "tests/toolkit/support/ServerView.h"
#include "tests/toolkit/support/Wait.h"
#include "tests/toolkit/system/ProcTree.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/widgets/SButton.h"
#include "toolkit/gui/widgets/SInfo.h"
#include "toolkit/gui/widgets/SLabel.h"
#include "toolkit/gui/widgets/SMessageDialog.h"
#include "toolkit/system/SSystemData.h"

TEST(Refusal, TextsForEachCode) {
    EXPECT_STREQ(ComposeRefusal(kLoadSystemNotSupported, "").Data(),
                 "Failed to load plugin\n(Reason: System not supported\nPlease check the requirements)");
    EXPECT_STREQ(ComposeRefusal(kLoadHostNotSupported, "Usine").Data(),
                 "Failed to load plugin\n(Reason: Host not supported (Usine))");
    const std::string internal = std::string("Failed to load plugin\n(Reason: Internal Error\n") +
                                 "Please report to \n" + identity::kContactAddress + ")";
    EXPECT_EQ(ComposeRefusal(1, "").Data(), internal);
    EXPECT_EQ(ComposeRefusal(-1, nullptr).Data(), internal);
}

// The refusal as the user meets it, through the entry point's own logic: a
// machine the requirement check turns down, a host that answers the version
// query, and the real message window on the screen.
namespace {

using testsupport::Input;
using testsupport::ScreenCentre;
using testsupport::Viewable;
using testsupport::WaitFor;
using testsupport::WindowTitle;
using vexa::gui::SInfoDialog;
using vexa::gui::SMessageDialog;

VstIntPtr VersionTwoFourHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Usine, which the editor turns away.
VstIntPtr UsineHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetProductString && ptr) {
        std::strcpy(static_cast<char*>(ptr), "Usine");
        return 1;
    }
    return 0;
}

VstIntPtr SilentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    return 0;
}

// Plug-in factories that make nothing and count how often they are asked.
int factoryCalls = 0;
SPlugin* NoMemory(audioMasterCallback, int&) {
    ++factoryCalls;
    return nullptr;
}
SPlugin* RefusesSilently(audioMasterCallback, int& loadError) {
    ++factoryCalls;
    loadError = kLoadRefuseSilently;
    return nullptr;
}

SPlugin* RealPlugin(audioMasterCallback audioMaster, int& loadError) {
    ++factoryCalls;
    return new VSTPlugin(audioMaster, loadError, CreatePluginEditor);
}

struct Machine {
    const char* name;
    const char* release;
    const char* flags;
};

void PrintTo(const Machine& m, std::ostream* out) {
    *out << m.name;
}

class RefusalOnScreen : public ::testing::TestWithParam<Machine> {
protected:
    void SetUp() override {
        ASSERT_NE(dps, nullptr) << "needs an X server";
        ASSERT_NE(input.display, nullptr);
        factoryCalls = 0;
        if (SMessageDialog* shared = SInfoDialog()) {
            vexa::gui::delivery::Hold hold;
            shared->CloseDialog();
        }
    }

    // A system record read from a proc tree of the test's own.
    void Fill(vexa::system::SSystemData& system, const systemtest::ProcTree& tree,
              const Machine& m) {
        tree.Kernel("Linux\n", m.release, "#1 SMP\n");
        tree.Write("cpuinfo", std::string("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                          "model name\t: Test CPU\ncpu MHz\t\t: 1000.000\n"
                                          "flags\t\t: ") +
                                  m.flags + "\n\n");
        system.getOSInfos();
        system.getCPUInfos();
    }

    // The shared message window is on the screen with exactly `expected`,
    // titled with the product name; its X window.
    Window ExpectShown(const std::string& expected) {
        SMessageDialog* d = SInfoDialog();
        EXPECT_NE(d, nullptr);
        if (!d) return 0;
        const Window window = d->window;
        EXPECT_TRUE(WaitFor([&] { return Viewable(input.display, window); }));
        {
            vexa::gui::delivery::Hold hold;
            EXPECT_TRUE(d->IsShown());
            EXPECT_EQ(d->message.Data(), expected);
            EXPECT_EQ(d->messageLabel->GetLabel().Data(), expected);
            EXPECT_STREQ(d->titleLabel->GetLabel().Data(), "Morvane");
        }
        XSync(dps, False);
        EXPECT_EQ(WindowTitle(input.display, window), "Morvane");
        return window;
    }

    bool NothingShown() {
        SMessageDialog* d = SInfoDialog();
        if (!d) return true;
        vexa::gui::delivery::Hold hold;
        return !d->IsShown();
    }

    Input input;
};

TEST_P(RefusalOnScreen, UnsupportedMachineShowsTheMessageAndCreatesNothing) {
    systemtest::ProcTree tree;
    ASSERT_TRUE(tree.Ready());
    vexa::system::SSystemData system(tree.Root());
    Fill(system, tree, GetParam());
    ASSERT_FALSE(system.Qualifies(false, false));

    EXPECT_EQ(InstantiateOrRefuse(VersionTwoFourHost, system, NoMemory), nullptr);
    EXPECT_EQ(factoryCalls, 0);  // no plug-in object is ever made

    const Window window = ExpectShown(
        "Failed to load plugin\n(Reason: System not supported\nPlease check the requirements)");
    ASSERT_NE(window, 0u);

    // The user reads it and presses OK.
    int x = 0, y = 0;
    ScreenCentre(input.display, SInfoDialog()->button->window, x, y);
    input.MoveTo(x, y);
    input.Click(1);
    EXPECT_TRUE(WaitFor([&] { return !Viewable(input.display, window); }));
}

INSTANTIATE_TEST_SUITE_P(
    Machines, RefusalOnScreen,
    ::testing::Values(Machine{"OldKernel", "2.2.20\n", "fpu tsc mmx sse sse2"},
                      Machine{"NoMMX", "6.1.0\n", "fpu tsc"},
                      Machine{"KernelExactlyAtTheThreshold", "2.4\n", "fpu mmx"}),
    [](const ::testing::TestParamInfo<Machine>& row) { return std::string(row.param.name); });

class RefusalOnAGoodMachine : public RefusalOnScreen {
protected:
    void SetUp() override {
        RefusalOnScreen::SetUp();
        ASSERT_TRUE(tree.Ready());
        Fill(system, tree, Machine{"Good", "6.1.0\n", "fpu tsc mmx sse sse2"});
        ASSERT_TRUE(system.Qualifies(false, false));
    }
    systemtest::ProcTree tree;
    vexa::system::SSystemData system{tree.Root()};
};

TEST_F(RefusalOnAGoodMachine, NoObjectIsAnInternalError) {
    EXPECT_EQ(InstantiateOrRefuse(VersionTwoFourHost, system, NoMemory), nullptr);
    EXPECT_EQ(factoryCalls, 1);
    ExpectShown(std::string("Failed to load plugin\n(Reason: Internal Error\nPlease report to \n") +
                identity::kContactAddress + ")");
}

TEST_F(RefusalOnAGoodMachine, UnsupportedHostIsNamedInTheMessage) {
    EXPECT_EQ(InstantiateOrRefuse(UsineHost, system, RealPlugin), nullptr);
    EXPECT_EQ(factoryCalls, 1);
    ExpectShown("Failed to load plugin\n(Reason: Host not supported (Usine))");
}

TEST_F(RefusalOnAGoodMachine, SilentRefusalShowsNothing) {
    EXPECT_EQ(InstantiateOrRefuse(VersionTwoFourHost, system, RefusesSilently), nullptr);
    EXPECT_EQ(factoryCalls, 1);
    XSync(dps, False);
    EXPECT_TRUE(NothingShown());
}

TEST_F(RefusalOnAGoodMachine, HostWithoutAVersionGetsNothingAtAll) {
    EXPECT_EQ(InstantiateOrRefuse(SilentHost, system, NoMemory), nullptr);
    EXPECT_EQ(InstantiateOrRefuse(nullptr, system, NoMemory), nullptr);
    EXPECT_EQ(factoryCalls, 0);
    XSync(dps, False);
    EXPECT_TRUE(NothingShown());
}

}  // namespace
