// SPDX-License-Identifier: MIT
// The editor object: its life across opens and closes, the refresh marks the
// audio side posts and the idle passes that consume them, and the size it
// negotiates with the host.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <initializer_list>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <thread>

// Before any X header: Xlib defines Status, which the MIDI event names.
#include "engine/VSTPlugin.h"

#include "editor/SPluginEditor.h"
#include "editor/SPluginPanel.h"
#include "tests/host/recording_host.h"
#include "tests/toolkit/support/Recorder.h"
#include "tests/toolkit/support/ServerView.h"
#include "tests/toolkit/support/Wait.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/widgets/SButton.h"
#include "toolkit/gui/widgets/SDial.h"
#include "toolkit/gui/widgets/SMessageDialog.h"
#include "toolkit/threading/STimer.h"
#include "toolkit/threading/STimerIdle.h"

namespace {

using testsupport::HostWindow;
using testsupport::WaitFor;

// An editor whose idle passes run only when the test asks, so that what one
// pass does can be told from what the next does.
class ManualEditor : public SPluginEditor {
public:
    using SPluginEditor::SPluginEditor;
    // With idle overridden to do nothing, a virtual call to idle refreshes nothing, so every
    // refresh in these tests comes from an explicit Pass.
    void idle() override {}
    // Qualified with the base class, this call skips the empty override and runs one real pass.
    void Pass() { SPluginEditor::idle(); }
};

// Returns 0 when the query fails. The children list comes back allocated even though only the
// parent is wanted, so it is freed here.
Window ParentOf(Display* display, Window window) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
}

// Syncs first so the requests already queued on this connection have reached the server before its
// children are listed.
bool HasChildren(Display* display, Window window) {
    XSync(display, False);
    return !testsupport::ChildWindows(display, window).empty();
}

void SizeOf(Display* display, Window window, int& width, int& height) {
    XSync(dps, False);  // what the editor asked for has been done
    XWindowAttributes a{};
    XGetWindowAttributes(display, window, &a);
    width = a.width;
    height = a.height;
}

// X window ids are integers; going through uintptr_t carries one in the pointer-sized argument
// that open and effEditOpen take.
void* PtrOf(Window window) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
}

// A plug-in with a second editor of the test's own, on a globals record of
// its own, as the shell would make it.
template <class Editor>
struct Rig {
    // Members initialize in declaration order, so error and editorError are already zero when the
    // constructors get references to them. The plug-in exists before the body makes the editor.
    explicit Rig(audioMasterCallback callback = RecordingHost::callback)
        : plugin(new VSTPlugin(callback, error, CreatePluginEditor)) {
        // The editor is given the rig's own globals rather than the shared ones, and it is built
        // in the body so that plugin and globals already exist.
        editor.reset(new Editor(plugin.get(), &globals, editorError));
    }
    ~Rig() {
        // As hosts do: closed before it goes. (An open editor of a class
        // derived from SPluginEditor would change type under the idle
        // thread's virtual call while it is destroyed.)
        if (editor) editor->close();
        editor.reset();
        XSync(dps, False);
    }
    // Declared before plugin and editor; moving them after would let the default initializer
    // overwrite what the constructors reported.
    int error = 0;
    int editorError = 0;
    std::unique_ptr<VSTPlugin> plugin;
    // Declared before editor, so in reverse destruction it outlives the editor that points at it.
    SGlobals globals;
    std::unique_ptr<Editor> editor;
};

// -1 and 256 sit just outside 0..255 on either side, and -256 and 1000 lie further out. The check
// loop runs from -2 to 257 so that both borders are probed.
TEST(EditorMarks, IndicesOutside0To255AreIgnored) {
    RecordingHost host;
    Rig<ManualEditor> rig;
    SPluginEditor& editor = *rig.editor;
    for (long index : {-1L, 256L, 1000L, -256L}) editor.postUpdateIndexed(index);
    EXPECT_FALSE(editor.IndexedPending());
    for (long index = -2; index < 258; ++index) EXPECT_FALSE(editor.IsMarked(index)) << index;

    // 0 and 255 are the two ends of the accepted range. Indexed marks raise IndexedPending but not
    // UpdatePending, because the two flags are kept apart.
    for (long index : {0L, 11L, 255L}) editor.postUpdateIndexed(index);
    EXPECT_TRUE(editor.IndexedPending());
    EXPECT_FALSE(editor.UpdatePending());
    for (long index = 0; index < 256; ++index)
        EXPECT_EQ(editor.IsMarked(index), index == 0 || index == 11 || index == 255) << index;
    editor.postUpdate();
    EXPECT_TRUE(editor.UpdatePending());
}

// Members are built in order as recording host, host window, rig, and torn down in reverse. The
// editor is therefore closed and gone before the window it was opened into is destroyed.
class EditorPasses : public ::testing::Test {
protected:
    // open answers 1 when it succeeds. Running one pass here uses up the full refresh the open
    // asked for, so every test starts with nothing pending.
    void SetUp() override {
        ASSERT_NE(window.display, nullptr);
        ASSERT_EQ(editor().open(PtrOf(window.window)), 1);
        // The first pass is the full refresh that every open asks for.
        EXPECT_TRUE(editor().UpdatePending());
        editor().Pass();
        EXPECT_FALSE(editor().UpdatePending());
    }
    ManualEditor& editor() { return *rig.editor; }
    // Reads the panel's button as 0 or 1; it changes only when a refresh reaches it.
    int Disable() { return editor().Panel()->disableButton->GetValue(); }

    RecordingHost host;
    HostWindow window;
    Rig<ManualEditor> rig;
};

// Setting the parameter leaves the button at 0 until a pass consumes the mark, and three marks of
// one index come out as a single refresh.
TEST_F(EditorPasses, RepeatedMarksOfOneIndexRefreshItOnce) {
    rig.plugin->setParameter(VSTPlugin::kDisable, 1.0f);
    for (int i = 0; i < 3; ++i) editor().postUpdateIndexed(VSTPlugin::kDisable);
    EXPECT_EQ(Disable(), 0);
    editor().Pass();
    EXPECT_EQ(Disable(), 1);
    EXPECT_FALSE(editor().IsMarked(VSTPlugin::kDisable));
    EXPECT_FALSE(editor().IndexedPending());

    // Nothing is left to refresh: the next pass does not look again.
    rig.plugin->setParameter(VSTPlugin::kDisable, 0.0f);
    editor().Pass();
    EXPECT_EQ(Disable(), 1);
}

// With both kinds posted, the pass runs the full refresh and clears the marks, but it leaves
// IndexedPending set. The following pass finds that flag with no marks, clears it and redraws
// nothing, which is why the button stays at 1 while the parameter is 0.
TEST_F(EditorPasses, AFullRefreshGoesFirstAndClearsTheMarks) {
    rig.plugin->setParameter(VSTPlugin::kDisable, 1.0f);
    editor().postUpdateIndexed(VSTPlugin::kDisable);
    editor().postUpdate();
    editor().Pass();
    EXPECT_EQ(Disable(), 1);  // by the full refresh
    EXPECT_FALSE(editor().IsMarked(VSTPlugin::kDisable));
    EXPECT_FALSE(editor().UpdatePending());
    EXPECT_TRUE(editor().IndexedPending());

    rig.plugin->setParameter(VSTPlugin::kDisable, 0.0f);
    editor().Pass();  // finds the flag but no marks
    EXPECT_EQ(Disable(), 1);
    EXPECT_FALSE(editor().IndexedPending());
}

// updateAtIndex refreshes at once without waiting for a pass and drops the mark. The calls with -1
// and 256 lie outside the range and only have to do nothing.
TEST_F(EditorPasses, UpdateAtIndexRefreshesAtOnce) {
    rig.plugin->setParameter(VSTPlugin::kDisable, 1.0f);
    editor().postUpdateIndexed(VSTPlugin::kDisable);
    editor().updateAtIndex(VSTPlugin::kDisable);
    EXPECT_EQ(Disable(), 1);
    EXPECT_FALSE(editor().IsMarked(VSTPlugin::kDisable));
    editor().updateAtIndex(-1);  // outside: nothing
    editor().updateAtIndex(256);
}

// While the editor is closed, neither a pass nor the direct update calls touch the panel, so the
// button keeps its initial 0.
TEST_F(EditorPasses, NothingIsRefreshedWhileClosed) {
    editor().close();
    rig.plugin->setParameter(VSTPlugin::kDisable, 1.0f);
    editor().postUpdateIndexed(VSTPlugin::kDisable);
    editor().postUpdate();
    editor().Pass();
    editor().update();
    editor().updateIndexed();
    EXPECT_EQ(Disable(), 0);
}

// The first open builds the panel, container and dialog, and every later open reuses them. Close
// parks the panel inside the container, clears the globals' parent window and cursor, and removes
// the idle function that open added. The second open then moves the same panel into another
// window.
TEST(EditorLifecycle, OpenCloseOpenReusesThePanel) {
    RecordingHost host;
    HostWindow first;
    HostWindow second(500, 400);
    Rig<ManualEditor> rig;
    ManualEditor& editor = *rig.editor;
    EXPECT_EQ(editor.Panel(), nullptr);
    // The count is compared relatively, because other code may already have idle functions
    // registered.
    const std::size_t idleBefore = vexa::threading::IdleFunctionCount();

    ASSERT_EQ(editor.open(PtrOf(first.window)), 1);
    SPluginPanel* panel = editor.Panel();
    vexa::gui::SControl* container = editor.Container();
    vexa::gui::SMessageDialog* dialog = editor.MessageDialog();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(container, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_FALSE(rig.plugin->IsEditorClosed());
    EXPECT_EQ(ParentOf(dps, panel->window), first.window);
    EXPECT_EQ(rig.globals.parentWindow, first.window);
    EXPECT_NE(rig.globals.cursor, nullptr);
    EXPECT_EQ(vexa::threading::IdleFunctionCount(), idleBefore + 1);
    // rfind starting at position 0 can match only at offset 0, so comparing its result to 0 is a
    // prefix test.
    EXPECT_NE(std::string(panel->name.Data()), std::string(container->name.Data()));
    EXPECT_EQ(std::string(panel->name.Data()).rfind("Morvane (", 0), 0u);
    const uint32_t firstSerial = editor.OpenSerial();

    editor.close();
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_TRUE(rig.plugin->IsEditorClosed());
    EXPECT_EQ(ParentOf(dps, panel->window), container->window);
    EXPECT_EQ(rig.globals.parentWindow, 0u);
    EXPECT_EQ(rig.globals.cursor, nullptr);
    EXPECT_EQ(editor.HostWindow(), 0u);
    EXPECT_EQ(vexa::threading::IdleFunctionCount(), idleBefore);
    // No pass ran after the first open, so its full refresh is still pending. A closed pass leaves
    // it in place, and the reopen asks for one again.
    editor.Pass();  // closed: the pending refresh waits
    EXPECT_TRUE(editor.UpdatePending());

    ASSERT_EQ(editor.open(PtrOf(second.window)), 1);
    EXPECT_EQ(editor.Panel(), panel);
    EXPECT_EQ(editor.Container(), container);
    EXPECT_EQ(editor.MessageDialog(), dialog);
    EXPECT_EQ(ParentOf(dps, panel->window), second.window);
    // Mapped; the flag follows once the server's notifications of the move
    // have been dispatched.
    EXPECT_TRUE(testsupport::Viewable(second.display, panel->window));
    EXPECT_TRUE(WaitFor([&] { return panel->IsVisible(); }));
    int width = 0, height = 0;
    SizeOf(dps, panel->window, width, height);
    // 290 x 170 is the panel size the editor opens at; the size tests and the PanelRefresh fixture
    // use the same numbers.
    EXPECT_EQ(width, 290);
    EXPECT_EQ(height, 170);
    EXPECT_NE(editor.OpenSerial(), firstSerial);
    EXPECT_TRUE(editor.UpdatePending());  // a full refresh at the first pass
    EXPECT_EQ(vexa::threading::IdleFunctionCount(), idleBefore + 1);
}

// Here the host window goes first and takes the panel's window down with it. Close then drops the
// panel but keeps the container, and the next open builds a fresh panel in that same container.
TEST(EditorLifecycle, AHostThatDestroysItsWindowFirstGetsANewPanelNextTime) {
    RecordingHost host;
    Rig<ManualEditor> rig;
    ManualEditor& editor = *rig.editor;
    auto first = std::make_unique<HostWindow>();
    ASSERT_EQ(editor.open(PtrOf(first->window)), 1);
    vexa::gui::SControl* container = editor.Container();
    first.reset();  // and our panel's window with it
    editor.close();
    EXPECT_EQ(editor.Panel(), nullptr);
    EXPECT_TRUE(rig.plugin->IsEditorClosed());

    HostWindow second;
    ASSERT_EQ(editor.open(PtrOf(second.window)), 1);
    ASSERT_NE(editor.Panel(), nullptr);
    EXPECT_EQ(editor.Container(), container);
    EXPECT_EQ(ParentOf(dps, editor.Panel()->window), second.window);
    EXPECT_TRUE(testsupport::Viewable(second.display, editor.Panel()->window));
    editor.close();
}

// Closing an editor that never opened is harmless. open with a null window answers 0 and creates
// no panel.
TEST(EditorLifecycle, ClosingWithoutOpeningAndOpeningWithoutAWindow) {
    RecordingHost host;
    Rig<ManualEditor> rig;
    rig.editor->close();
    EXPECT_EQ(rig.editor->open(nullptr), 0);
    EXPECT_EQ(rig.editor->Panel(), nullptr);
    EXPECT_TRUE(rig.plugin->IsEditorClosed());
}

// This uses the real SPluginEditor, whose idle pass runs on its own. Resetting it while open has
// to close it first: the idle function count falls back, the cursor is cleared, and the host
// window is left without children.
TEST(EditorLifecycle, DestroyingAnOpenEditorClosesItFirst) {
    RecordingHost host;
    HostWindow window;
    const std::size_t idleBefore = vexa::threading::IdleFunctionCount();
    Rig<SPluginEditor> rig;
    ASSERT_EQ(rig.editor->open(PtrOf(window.window)), 1);
    EXPECT_EQ(vexa::threading::IdleFunctionCount(), idleBefore + 1);
    rig.editor.reset();
    EXPECT_TRUE(rig.plugin->IsEditorClosed());
    EXPECT_EQ(vexa::threading::IdleFunctionCount(), idleBefore);
    EXPECT_EQ(rig.globals.cursor, nullptr);
    // The panel's window went with it.
    EXPECT_FALSE(HasChildren(window.display, window.window));
}

// An idle pass that takes a while, and what the panel's window was in when
// it ended.
class SlowEditor : public SPluginEditor {
public:
    using SPluginEditor::SPluginEditor;
    // inPass is set before the 50 ms sleep so the test can call close while the pass is still
    // running. parentAtEnd records where the panel was once the real pass finished. The fields are
    // atomic because the pass and the test run on different threads.
    void idle() override {
        inPass = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SPluginEditor::idle();
        parentAtEnd = ParentOf(dps, Panel()->window);
        passEnded = true;
    }
    std::atomic<bool> inPass{false};
    std::atomic<bool> passEnded{false};
    std::atomic<Window> parentAtEnd{0};
};

// When close returns, passEnded is already true and the pass ended with the panel still in the
// host window. The panel was therefore moved into the container only after the pass, not during
// it.
TEST(EditorLifecycle, CloseWaitsForAnIdlePassInProgress) {
    RecordingHost host;
    HostWindow window;
    Rig<SlowEditor> rig;
    ASSERT_EQ(rig.editor->open(PtrOf(window.window)), 1);
    ASSERT_TRUE(WaitFor([&] { return rig.editor->inPass.load(); }));
    rig.editor->close();
    EXPECT_TRUE(rig.editor->passEnded.load());
    EXPECT_EQ(rig.editor->parentAtEnd.load(), window.window);
    EXPECT_EQ(ParentOf(dps, rig.editor->Panel()->window), rig.editor->Container()->window);
}

// callback says whether the plug-in gets a host callback at all, answer is the host's reply to
// canDo, and resizedByUs is whether the editor should resize the host window itself.
struct SizeCase {
    const char* name;
    bool callback;
    VstIntPtr answer;  // to canDo "sizeWindow"
    bool resizedByUs;
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class EditorSize : public ::testing::TestWithParam<SizeCase> {};

// Whenever there is a callback, audioMasterSizeWindow is sent exactly once, carrying the width in
// index and the height in value, whatever the canDo answer. The host window itself is resized only
// in the cases marked resizedByUs. The later SetSize(300, 200) goes the same two ways: the rects
// always follow, the host window only when resizedByUs.
TEST_P(EditorSize, HostWindowIsResizedUnlessTheHostSaysItCan) {
    const SizeCase& c = GetParam();
    RecordingHost host;
    host.answers[audioMasterCanDo] = c.answer;
    HostWindow window(400, 300);
    // With a null callback the plug-in has no host to ask, so the editor has to size the host
    // window itself.
    Rig<ManualEditor> rig(c.callback ? RecordingHost::callback : nullptr);
    ASSERT_EQ(rig.editor->open(PtrOf(window.window)), 1);

    int width = 0, height = 0;
    SizeOf(window.display, window.window, width, height);
    EXPECT_EQ(width, c.resizedByUs ? 290 : 400);
    EXPECT_EQ(height, c.resizedByUs ? 170 : 300);
    if (c.callback) {
        ASSERT_EQ(host.count(audioMasterSizeWindow), 1);
        for (const RecordedCall& call : host.calls) {
            if (call.opcode != audioMasterSizeWindow) continue;
            EXPECT_EQ(call.index, 290);
            EXPECT_EQ(call.value, 170);
        }
    }
    const ERect& shell = rig.plugin->EditorRect();
    EXPECT_EQ(shell.right - shell.left, 290);
    EXPECT_EQ(shell.bottom - shell.top, 170);

    rig.editor->SetSize(300, 200);
    EXPECT_EQ(rig.plugin->EditorRect().right, 300);
    EXPECT_EQ(rig.plugin->EditorRect().bottom, 200);
    EXPECT_EQ(rig.editor->Panel()->rect.Width(), 300);
    EXPECT_EQ(rig.editor->Panel()->rect.Height(), 200);
    ERect* rect = rig.editor->GetRect();
    EXPECT_EQ(rect->right, 300);
    EXPECT_EQ(rect->bottom, 200);
    SizeOf(window.display, window.window, width, height);
    EXPECT_EQ(width, c.resizedByUs ? 300 : 400);
}

// Both 1 and -1 count as a host that sizes its own window; 0 and a missing callback leave the
// resizing to the editor.
INSTANTIATE_TEST_SUITE_P(Answers, EditorSize,
                         ::testing::Values(SizeCase{"Yes", true, 1, false},
                                           SizeCase{"MinusOne", true, -1, false},
                                           SizeCase{"DontKnow", true, 0, true},
                                           SizeCase{"NoCallback", false, 0, true}),
                         [](const ::testing::TestParamInfo<SizeCase>& param) {
                             // Names the instantiations after each case, so they show as Yes,
                             // MinusOne, DontKnow and NoCallback.
                             return std::string(param.param.name);
                         });

// An open editor in a 400 x 300 host window, the host answering `canDo`
// to "sizeWindow".
class EditorSizeOperations : public ::testing::Test {
protected:
    // The answer is set before open because open consults it. The recorded calls are cleared
    // afterwards so later counts see only the operation under test.
    void Open(VstIntPtr canDo) {
        host.answers[audioMasterCanDo] = canDo;
        ASSERT_EQ(rig.editor->open(PtrOf(window.window)), 1);
        host.calls.clear();
    }
    int HostWidth() {
        int width = 0, height = 0;
        SizeOf(window.display, window.window, width, height);
        return width;
    }

    RecordingHost host;
    HostWindow window{400, 300};
    Rig<ManualEditor> rig;
};

// ChangeSize adds deltas, so (0, 0) sends nothing, and (10, 5) on 290 x 170 gives 300 x 175 in one
// audioMasterSizeWindow. Resize sets the absolute size 100 x 50 and reports it to the host, but
// leaves the host window at 400 and the panel at 290.
TEST_F(EditorSizeOperations, ChangeSizeAndResize) {
    Open(1);
    rig.editor->ChangeSize(0, 0);
    EXPECT_EQ(host.count(audioMasterSizeWindow), 0);

    rig.editor->ChangeSize(10, 5);
    EXPECT_EQ(rig.plugin->EditorRect().right, 300);
    EXPECT_EQ(rig.plugin->EditorRect().bottom, 175);
    ASSERT_EQ(host.count(audioMasterSizeWindow), 1);
    EXPECT_EQ(host.calls.back().index, 300);
    EXPECT_EQ(host.calls.back().value, 175);

    rig.editor->Resize(100, 50);
    EXPECT_EQ(rig.plugin->EditorRect().right, 100);
    EXPECT_EQ(rig.plugin->EditorRect().bottom, 50);
    EXPECT_EQ(host.calls.back().opcode, audioMasterSizeWindow);
    EXPECT_EQ(host.calls.back().index, 100);
    // Resize touches neither the host's window nor the panel.
    EXPECT_EQ(HostWidth(), 400);
    EXPECT_EQ(rig.editor->Panel()->rect.Width(), 290);
}

// With canDo 0 the open already made the host window 290 x 170. Then (-90, 30) yields 200 x 200,
// which is both applied to the host window and reported to the host.
TEST_F(EditorSizeOperations, ChangeSizeResizesTheHostWindowWhenTheHostCannot) {
    Open(0);  // and so the open made it 290 x 170
    rig.editor->ChangeSize(-90, 30);
    int width = 0, height = 0;
    SizeOf(window.display, window.window, width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(host.calls.back().opcode, audioMasterSizeWindow);
    EXPECT_EQ(host.calls.back().index, 200);
    EXPECT_EQ(host.calls.back().value, 200);
}

// Through the shell, as a host reaches it.
TEST(EditorThroughTheShell, EffCloseWithTheEditorOpenClosesItCleanly) {
    RecordingHost host;
    HostWindow window;
    int error = 0;
    VSTPlugin* plugin = new VSTPlugin(RecordingHost::callback, error, CreatePluginEditor);
    AEffect* effect = plugin->getAeffect();
    const std::size_t idleBefore = vexa::threading::IdleFunctionCount();
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, PtrOf(window.window), 0), 1);
    EXPECT_FALSE(plugin->IsEditorClosed());
    EXPECT_EQ(vexa::threading::IdleFunctionCount(), idleBefore + 1);
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(vexa::threading::IdleFunctionCount(), idleBefore);
    EXPECT_FALSE(HasChildren(window.display, window.window));
}

// A setParameter while the editor is closed posts no mark. Once effEditOpen has run, the real idle
// thread turns each change into a refresh, and WaitFor polls for the button to follow it to 0 and
// then to 1.
TEST(EditorThroughTheShell, AudioSideMarksReachTheOpenEditorOnly) {
    RecordingHost host;
    HostWindow window;
    int error = 0;
    VSTPlugin plugin(RecordingHost::callback, error, CreatePluginEditor);
    SPluginEditor* editor = static_cast<SPluginEditor*>(plugin.getEditorPointer());
    plugin.setParameter(VSTPlugin::kKillOnLimit, 1.0f);
    EXPECT_FALSE(editor->IsMarked(VSTPlugin::kKillOnLimit));  // closed: nothing posted

    AEffect* effect = plugin.getAeffect();
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, PtrOf(window.window), 0), 1);
    // The idle thread refreshes the panel from the mark.
    // (Read under the dispatch lock, which the idle pass holds.)
    auto kill = [&] {
        vexa::gui::delivery::Hold hold;
        return editor->Panel()->killButton->GetValue();
    };
    plugin.setParameter(VSTPlugin::kKillOnLimit, 0.0f);
    EXPECT_TRUE(WaitFor([&] { return kill() == 0; }));
    plugin.setParameter(VSTPlugin::kKillOnLimit, 1.0f);
    EXPECT_TRUE(WaitFor([&] { return kill() == 1; }));
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0);
}

// The panel on its own, with the refreshes it makes counted.
class CountingPanel : public SPluginPanel {
public:
    using SPluginPanel::SPluginPanel;
    ~CountingPanel() override { Retire(); }
    // The counters are atomic so a test can read them safely whatever thread drew the panel.
    void RefreshPanel() override {
        ++panels;
        SPluginPanel::RefreshPanel();
    }
    void RefreshLabels() override {
        ++labels;
        SPluginPanel::RefreshLabels();
    }
    std::atomic<int> panels{0};
    std::atomic<int> labels{0};
};

// Each count is zero-padded to three digits as "active / held"; 128 and 100 fill the width
// exactly.
TEST(NoteCounters, PaddedToThreeDigits) {
    struct Case {
        int active, held;
        const char* text;
    } cases[] = {{7, 12, "007 / 012"}, {5, 2, "005 / 002"},   {128, 0, "128 / 000"},
                 {0, 0, "000 / 000"},  {100, 99, "100 / 099"}, {10, 9, "010 / 009"}};
    vexa::data::datastring<32, char> text;
    for (const Case& c : cases) {
        FormatNoteCounters(text, c.active, c.held);
        EXPECT_STREQ(text.Data(), c.text);
    }
}

// The panel is built directly under the dispatch lock and parented to the host window at 290 x
// 170, with no editor around it. Refreshes reach it only through Refresh.
class PanelRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(window.display, nullptr);
        plugin.reset(new VSTPlugin(RecordingHost::callback, error, CreatePluginEditor));
        vexa::gui::delivery::Hold hold;
        panel = new CountingPanel(&globals, nullptr, 0, "panel", SPluginEditor::kPanelStyle, 0, 0,
                                  290, 170, static_cast<int>(window.window), false);
        panel->SetEffect(plugin.get());
        panel->LoadControls();
        panel->Show();
    }
    // The panel is deleted before the plug-in it was given through SetEffect, so it never outlives
    // that plug-in.
    void TearDown() override {
        delete panel;
        plugin.reset();
    }
    // The lock makes the refresh run as an idle pass would, under the dispatch lock.
    void Refresh(long index) {
        vexa::gui::delivery::Hold hold;
        panel->RefreshControls(index);
    }
    // One block with these messages.
    void Play(std::initializer_list<std::array<unsigned char, 3>> messages) {
        std::vector<VstMidiEvent> events;
        for (const auto& m : messages) {
            VstMidiEvent e{};
            e.type = kVstMidiType;
            e.byteSize = kVstMidiEventByteSize;
            for (int i = 0; i < 3; ++i) e.midiData[i] = static_cast<char>(m[static_cast<std::size_t>(i)]);
            events.push_back(e);
        }
        // sizeof(VstEvents) already holds two entries, so this leaves room to spare. The bytes
        // start at zero because the vector value-initializes them.
        std::vector<unsigned char> storage(sizeof(VstEvents) + events.size() * sizeof(VstEvent*));
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<VstInt32>(events.size());
        for (std::size_t i = 0; i < events.size(); ++i)
            VstEventEntries(list)[i] = reinterpret_cast<VstEvent*>(&events[i]);
        plugin->processEvents(list);
        float silence[16] = {};
        float* channels[2] = {silence, silence};
        plugin->processReplacing(channels, channels, 16);
    }

    RecordingHost host;
    HostWindow window;
    int error = 0;
    std::unique_ptr<VSTPlugin> plugin;
    SGlobals globals;
    CountingPanel* panel = nullptr;
};

// Sustain keeps released notes held. So after twelve note-ons and seven note-offs, 12 notes count
// as active and 7 as held. The first counter refresh draws the label once; the second finds the
// same numbers and draws nothing, not even the whole panel.
TEST_F(PanelRefresh, CountersAreRedrawnOnlyWhenTheyChange) {
    plugin->resume();
    Play({});  // the release after resume
    plugin->setParameter(VSTPlugin::kSustain, 1.0f);
    Play({{0x90, 60, 90}, {0x90, 61, 90}, {0x90, 62, 90}, {0x90, 63, 90}, {0x90, 64, 90},
          {0x90, 65, 90}, {0x90, 66, 90}, {0x90, 67, 90}, {0x90, 68, 90}, {0x90, 69, 90},
          {0x90, 70, 90}, {0x90, 71, 90}});
    Play({{0x80, 60, 0}, {0x80, 61, 0}, {0x80, 62, 0}, {0x80, 63, 0}, {0x80, 64, 0},
          {0x80, 65, 0}, {0x80, 66, 0}});
    ASSERT_EQ(plugin->ActiveCount(), 12);
    ASSERT_EQ(plugin->HeldCount(), 7);

    const int panels = panel->panels.load();
    Refresh(VSTPlugin::kCountersChanged);
    EXPECT_STREQ(panel->CounterText(), "012 / 007");
    EXPECT_EQ(panel->labels.load(), 1);
    Refresh(VSTPlugin::kCountersChanged);  // unchanged: nothing drawn
    EXPECT_EQ(panel->labels.load(), 1);
    EXPECT_EQ(panel->panels.load(), panels);
}

// A refresh for the panic code leaves both buttons and both draw counts as they were. Only the
// refresh for kKillOnLimit shows the 1 set earlier.
TEST_F(PanelRefresh, ThePanicCodeChangesNothing) {
    Refresh(SPluginPanel::kFullRefresh);
    const int panels = panel->panels.load();
    plugin->setParameter(VSTPlugin::kKillOnLimit, 1.0f);
    plugin->setParameter(VSTPlugin::kMidiPanic, 1.0f);
    Refresh(VSTPlugin::kMidiPanic);
    EXPECT_EQ(panel->killButton->GetValue(), 0);
    EXPECT_EQ(panel->panicButton->GetValue(), 0);
    EXPECT_EQ(panel->panels.load(), panels);
    EXPECT_EQ(panel->labels.load(), 0);
    Refresh(VSTPlugin::kKillOnLimit);
    EXPECT_EQ(panel->killButton->GetValue(), 1);
}

// Program 5 is shown as "006", so the name numbers programs from 1. The controller value 20 ×
// 0.007874016 comes back as 20 on the dial, and 0.5 shows as 64 on the voice dial.
TEST_F(PanelRefresh, AFullRefreshMirrorsEverythingAndTheProgramName) {
    plugin->setProgram(5);
    plugin->setParameter(VSTPlugin::kDisable, 1.0f);
    plugin->setParameter(VSTPlugin::kCcNumber, 20 * 0.007874016f);
    plugin->setParameter(VSTPlugin::kVoiceBuffer, 0.5f);
    const int panels = panel->panels.load();
    Refresh(SPluginPanel::kFullRefresh);
    EXPECT_STREQ(panel->ProgramName(), "006 - empty preset");
    EXPECT_EQ(panel->panels.load(), panels + 1);
    EXPECT_EQ(panel->disableButton->GetValue(), 1);
    EXPECT_EQ(panel->presetsSustainButton->GetValue(), 1);  // on by default
    EXPECT_EQ(panel->sustainButton->GetValue(), 0);
    EXPECT_EQ(panel->ccDial->GetValue(), 20);
    EXPECT_EQ(panel->voiceDial->GetValue(), 64);
    EXPECT_STREQ(panel->CounterText(), "000 / 000");
}

// resume runs first because it disarms learning, which would otherwise undo the arming below.
// Playing controller 20 and then refreshing kCcNumber ends the learn mode, clears the button,
// stops the timer and sets the dial to 20.
TEST_F(PanelRefresh, ALearnedControllerEndsTheLearnMode) {
    plugin->resume();  // which disarms learning: first
    panel->MidiLearn(true, true);
    EXPECT_TRUE(panel->IsLearning());
    EXPECT_TRUE(plugin->IsMidiLearnArmed());
    panel->MidiLearn(true, true);  // again: the timer restarts
    EXPECT_TRUE(panel->IsLearning());
    {
        vexa::gui::delivery::Hold hold;
        panel->learnButton->SetValue(1, false);
    }
    Play({{0xb0, 20, 127}});
    Refresh(VSTPlugin::kCcNumber);
    EXPECT_FALSE(panel->IsLearning());
    EXPECT_FALSE(plugin->IsMidiLearnArmed());
    EXPECT_EQ(panel->learnButton->GetValue(), 0);
    EXPECT_EQ(panel->ccDial->GetValue(), 20);
    EXPECT_FALSE(panel->LearnTimer()->IsRunning());
}

// Buttons set with notification reach the host as automation calls. The panic press gives three
// calls on index 4 (0, 1, 0) and sustain gives index 1 on and then off. The dial is set silently
// to 64 and stepped to 65, which gives index 0 with 65 × 0.007874016.
TEST_F(PanelRefresh, ButtonsAndDialsSetParametersThroughTheHost) {
    {
        vexa::gui::delivery::Hold hold;
        panel->panicButton->SetValue(1, true);
        panel->sustainButton->SetValue(1, true);
    }
    EXPECT_EQ(plugin->getParameter(VSTPlugin::kSustain), 1.0f);
    EXPECT_FALSE(plugin->IsReleasePending());
    {
        vexa::gui::delivery::Hold hold;
        panel->sustainButton->SetValue(0, true);
        panel->ccDial->SetValue(64, false);
        panel->ccDial->ValueChange(true, 1);
    }
    EXPECT_EQ(plugin->getParameter(VSTPlugin::kSustain), 0.0f);
    EXPECT_TRUE(plugin->IsReleasePending());

    std::vector<std::pair<VstInt32, float>> automated;
    for (const RecordedCall& call : host.calls)
        if (call.opcode == audioMasterAutomate) automated.emplace_back(call.index, call.opt);
    const std::vector<std::pair<VstInt32, float>> expected = {
        {4, 0.0f}, {4, 1.0f}, {4, 0.0f}, {1, 1.0f}, {1, 0.0f}, {0, 65 * 0.007874016f}};
    EXPECT_EQ(automated, expected);
}

// A full refresh adds no fonts to the shared list, and that list holds exactly one bold,
// non-italic size-12 entry.
TEST_F(PanelRefresh, ThePanelLooksUpItsFontsInTheSharedList) {
    const int fonts = statdata.fonts.Count();
    Refresh(SPluginPanel::kFullRefresh);
    EXPECT_EQ(statdata.fonts.Count(), fonts);  // all there since the controls were made
    int bold12 = 0;
    for (int i = 0; i < statdata.fonts.Count(); ++i) {
        const auto* font = statdata.fonts.Get(i);
        bold12 += font && font->size == 12 && font->bold && !font->italic;
    }
    EXPECT_EQ(bold12, 1);
}

}  // namespace
