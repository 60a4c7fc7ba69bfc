// SPDX-License-Identifier: MIT
// The base of every toolkit element: one X window, its geometry, style and
// state bits, a drawing context and an input record, optional timers and a
// tooltip record. Painting, mouse and keyboard reach the virtual operations
// below through eventProc (SControlEvents.cpp); widgets override them.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <vector>

#include "toolkit/data/datastring.h"
#include "toolkit/gui/SEvent.h"
#include "toolkit/math/geom/XConversions.h"

class SGlobals;

namespace vexa {
namespace threading {
class STimer;
class STimerIdle;
class SMutexID;
}  // namespace threading
namespace gui {
namespace context {
class SDrawBitmap;
class SDrawing;
class SDrawDevice;
class SInput;
}  // namespace context

class SToolTip;
class SToolTipData;
class SDataRaw;

// Passed by address only; nothing in the program creates one.
struct SDrawRegion {};

// One key binding: the key code is the second word.
struct SKeyBinding {
    int reserved;
    int key;
    int modifiers;
};

// Style bits.
enum SControlStyle {
    // Kept in the word and read by nothing: a mark its creator may set.
    kStyleMarked = 0x1,
    kStyleHasChildren = 0x2,
    kStyleOutlineOnHover = 0x4,
    kStyleGrab = 0x8,
    kStyleRounded = 0x10,
    kStyleTopLevel = 0x100,
    kStyleManaged = 0x200,
    kStyleNoSizeHints = 0x400,
    kStyleFocusClosesMenu = 0x800,
    kStyleWheelToParent1 = 0x2000,
    kStyleFramed = 0x20000,
    kStyleOutline = 0x40000,
    kStyleFrame = 0x80000,
    kStyleOwnTimer = 0x100000,
    kStyleWheelToParent2 = 0x200000,
    kStyleOnRoot = 0x400000,
    kStyleFullInput = 0x800000,
};

// State bits.
enum SControlState {
    kStateEnabled = 0x1,
    kStateVisible = 0x4,
    kStateCreated = 0x8,
    kStateTooltip = 0x20,
    kStateRestored = 0x80,
    kStateFocussed = 0x100,
};

// The event mask of every toolkit window.
constexpr long kControlEventMask = 0x163a07f;

class SIExtended {
public:
    virtual ~SIExtended() = default;
};

class SControl : public SIExtended {
public:
    using Point = math::geom::Point<int, 2>;
    using Rectangle = math::geom::Rectangle<int, 2>;
    using IdleFunction = void (*)(void*);

    SControl();
    SControl(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style, int x,
             int y, int w, int h, int hostWindow, bool flag);
    ~SControl() override;
    SControl(const SControl&) = delete;
    SControl& operator=(const SControl&) = delete;

    virtual bool Create(SGlobals* globals, SControl* parent, unsigned id, const char* name,
                        int style, int x, int y, int w, int h, int hostWindow, bool flag);
    virtual void CreateContexts();
    virtual void CleanRessources();
    virtual void CleanUp();
    virtual void PrepareCleanUp();
    virtual void LoadControls() {}
    virtual void Reparent(int window);
    virtual void ReparentChildren() {}
    virtual void Inherit(int window);
    virtual void SetType(int) {}
    virtual void Enable(bool on);
    virtual void EnableChildren(bool) {}
    virtual void Show();
    virtual void Hide();
    virtual void Reset() {}
    virtual void Toggle() {}
    virtual void Move(int dx, int dy);
    virtual void Move(Point& p) { Move(p.x, p.y); }
    virtual void Move(const Point& p) { Move(p.x, p.y); }
    virtual void Center();
    virtual void Center(Point& p);
    virtual void Foreground(bool);
    virtual void Minimized() {}
    virtual void WindowClose() {}
    virtual void WindowMinimize(bool) {}
    virtual void WindowMaximize(bool) {}
    virtual void CloseDialog() {}
    virtual void ClearState() {}
    virtual void CloseTip();
    virtual void Focussing(bool on);
    virtual void Focus(bool on);
    virtual void FocusTopParent();
    virtual void ActivateOwner();
    virtual void Refresh();
    virtual void RefreshRectangle(const Rectangle& r);
    virtual void RefreshOutlines();
    virtual void RefreshRegion(SDrawRegion* region);
    virtual void RefreshArea(unsigned n);
    virtual void RefreshControls(long) {}
    virtual void Draw(const Rectangle& r);
    virtual void DrawRegion(SDrawRegion*) {}
    virtual void DrawArea(unsigned) {}
    virtual void DrawOutlines(const Rectangle& r);
    virtual void DrawBorder(const Rectangle& r);
    virtual void SetBitmaps(context::SDrawBitmap*, context::SDrawBitmap*) {}
    virtual void MousePosition(int x, int y);
    virtual bool* MouseState();
    virtual void MouseStateChanged(bool* state, int index) {}
    virtual void MousePosChanged(int dx, int dy) {}
    virtual void MouseTracker(bool) {}
    virtual bool MouseTracking();
    virtual void Modifiers(int mask);
    virtual void KeyStateChanged(int key, bool pressed, int modifiers, int keyClass) {}
    virtual void UpdateModifiers(int, bool);
    virtual bool Key(int, bool) { return true; }
    virtual void MouseSetCapture();
    virtual void MouseReleaseCapture();
    virtual void MousePointer(int x, int y);
    virtual void SetDrawingMode(bool alternative);
    virtual void SetBackgroundMode(bool on);
    virtual void SetBackground(int pixel, bool alternative);
    virtual void SetBackgroundColour(bool alternative);
    virtual void SetBackgroundColour(int pixel);
    virtual int GetBackgroundColour();
    virtual int GetForegroundColour();
    virtual void SetColours(int background, int backgroundAlt, int parentBackground,
                            int foreground, int foregroundAlt, int text, int textAlt);
    virtual void SetTextColour(int colour);
    virtual void SetTitleColour(bool) {}
    virtual void SetTitleText(const char* text);
    virtual int GetFrameColour(bool a, bool b);
    virtual void SetFrameColour(int c1, int c3, int c2);
    virtual data::datastring<32, char>& GetLabel() { return name; }
    virtual void SetAlignment(int) {}
    virtual void SetOffset(Point) {}
    virtual void SetLabelOffset(Point&) {}
    virtual void SetTextSize(int) {}
    virtual void Highlight(bool, int, int, int) {}
    virtual void CreateTimer(int period, bool start);
    virtual void CreateIdleTimer(int period, bool flag);
    virtual void CreateIdleFunction(IdleFunction* function, void* data);
    virtual void DestroyIdleTimer();
    virtual void DestroyIdleFunction();
    virtual void StartTimer(int period);
    virtual void StopTimer(bool destroy);
    virtual threading::STimer* AddTimer(int period, bool start);
    virtual void TimerProc(int) {}
    virtual void IdleProc() {}
    virtual void Run() {}
    virtual void Stop() {}
    virtual void ParseEvent(SEvent*) {}
    virtual void EnableHandlers() {}
    virtual void MenuProcess(short) {}
    virtual void ChangeMenu() {}
    virtual void ShowMenu(const Point&) {}
    virtual void CloseMenu() {}
    virtual void SetTooltip(SToolTip* tip, const char* text, int placement);
    virtual void SetTooltip(SToolTip* tip, const data::datastring<32, char>& text, int placement);
    virtual void SetTooltip(SToolTip* tip, SToolTipData* record, int);
    virtual void ShowTooltip(const Point& p);
    virtual void HideTooltip();
    virtual void EnableTooltip(bool on);
    virtual void SetSize(int w, int h);
    virtual bool IsSubcontrol(unsigned identifier) { return identifier == id; }
    virtual void SetRoundShape(bool rounded);

    // Non-virtual operations.
    void Destroy();
    void SetPosition(int x, int y);
    void Resized(bool redraw);
    void GetClient2Screen(Point& p);
    void GetClient2Screen(int* x, int* y);
    void GetScreen2Client(Point& p);
    void GetScreen2Client(int* x, int* y);
    Point GetTopPosition();
    Point GetScreenPosition();
    context::SDrawDevice* GetDevice();
    bool Enabled() const;
    int KeyStateGet() const;
    void KeyStateSet(int mask);
    bool KeyPressed(int) const { return false; }
    bool KeyToggled(int) const { return false; }
    bool IsClosing() const { return closing.load(); }
    // Ends event dispatch to this control, waiting for a dispatch in
    // progress. Destructors of derived controls call it first, before they
    // release anything that their event handling uses.
    void Retire();
    bool IsVisible() const { return (state.load() & kStateVisible) != 0; }

    // The toolkit's own events (SControlEvents.cpp).
    int SendEvent(int type, int value1, int value2, float value, void* data, SControl* source,
                  threading::SMutexID* mutex);
    int SendEvent(SEvent* e);
    void PrepareEvent(SEvent& e, int type, int value1, int value2, float value, void* data,
                      SControl* source, threading::SMutexID* mutex);
    bool EventHandled(unsigned type) const { return events.EventHandled(type); }
    void AddEventListener(SControl* c, unsigned type) { events.EnableListener(c, type); }
    void RemoveEventListener(SControl* c, unsigned type) { events.DisableListener(c, type); }
    void EnableEventHandler(unsigned type) { events.EnableHandler(type); }
    void DisableEventHandler(unsigned type) { events.DisableHandler(type); }

    // Drag and drop is not supported.
    int DragDropEnable() { return 0; }
    void DragDropDisable() {}
    void SetDropData(SDataRaw*) {}
    int GetDropData() { return 0; }
    void StartFileDrop() {}
    int GetDataID() { return 0; }
    void SetDataID(int) {}
    void PathReceive(int) {}

    // One 32-bit item of a window property, 0 when missing or on an error.
    static long getProperty(Window window, Atom atom);
    // Dispatches one X event of a toolkit window; returns 1 when consumed.
    static int eventProc(XEvent* e);

    // The control that holds the pointer grab, if any.
    static std::atomic<SControl*> capture;

    SGlobals* globals = nullptr;
    SControl* parent = nullptr;
    int tag = 0;
    unsigned id = 0;
    unsigned timerId = 0;
    data::datastring<32, char> name;
    Rectangle rect;
    Rectangle client;
    int style = 0;
    // Read by timer and idle threads as well as the dispatching thread.
    std::atomic<int> state{kStateEnabled | kStateCreated};
    SEventManager events;
    SEvent event;
    context::SDrawing* drawing = nullptr;
    context::SInput* input = nullptr;
    threading::STimer* timer = nullptr;
    threading::STimerIdle* idleTimer = nullptr;
    SToolTipData* tooltip = nullptr;
    std::vector<SKeyBinding> keyBindings;
    bool mouseHandling = false;
    std::atomic<bool> closing{false};
    bool cleanedUp = false;
    bool enableOverride = false;
    Window window = 0;
    Window parentWindow = 0;
    Window previousFocus = 0;
    Atom deleteAtom = 0;

private:
    void SetNameProperties(const char* text);
    void PublishAddress();
    // Destroys the X window; whether there was one.
    bool DestroyWindow();
    // Sends a repaint request to our own window.
    void SendClientMessage(const char* atomName, long word1, long word3, long word4);
};

// "WM_CHANGE_STATE", interned on first use.
extern Atom wm_change;

}  // namespace gui
}  // namespace vexa
