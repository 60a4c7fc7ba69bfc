// SPDX-License-Identifier: MIT
// Gathering the monitor layout from Xinerama, each screen's work area or the
// default screen (split into 5:4 monitors when very wide or tall), finding
// the monitor under a point or control, centring on it, and the process's
// layout for code that runs without the load-time data.
#include "toolkit/gui/SDisplay.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>

#include <cmath>
#include <mutex>

#include "toolkit/globals.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/system/SSystemData.h"

namespace vexa {
namespace gui {

namespace {

// Converts to the nearest integer, ties to even, after the small bias the
// layout rules add.
int Nearest(float value) {
    return static_cast<int>(std::nearbyint(value + 8.326e-17f));
}

const Rectangle& Empty() {
    static const Rectangle none;
    return none;
}

}  // namespace

bool SplitScreen(int W, int H, std::vector<Rectangle>& monitors) {
    const float tall = static_cast<float>(H) / (static_cast<float>(W) * 0.8f);
    const float wide = (static_cast<float>(W) * 0.8f) / static_cast<float>(H);
    if (tall > 1.5f) {
        int n = Nearest(tall);
        int h = Nearest(static_cast<float>(H) / tall);
        for (int k = 0; k < n; ++k) monitors.emplace_back(0, k * h, W, (k + 1) * h);
        return true;
    }
    if (wide > 1.5f) {
        int n = Nearest(wide);
        int w = Nearest(static_cast<float>(W) / wide);
        for (int k = 0; k < n; ++k) monitors.emplace_back(k * w, 0, (k + 1) * w, H);
        return true;
    }
    monitors.emplace_back(0, 0, W, H);
    return false;
}

SDisplay& SDisplay::AllMonitorRects() {
    monitors.clear();
    Display* display = CurrentDisplay();
    if (!display) return *this;
    int screen = DefaultScreen(display);

    int opcode, event, error;
    if (XQueryExtension(display, "XINERAMA", &opcode, &event, &error) && XineramaIsActive(display)) {
        int number = 0;
        if (XineramaScreenInfo* screens = XineramaQueryScreens(display, &number)) {
            for (int i = 0; i < number; ++i) {
                Rectangle r(screens[i].x_org, screens[i].y_org, screens[i].x_org + screens[i].width,
                            screens[i].y_org + screens[i].height);
                monitors.push_back(r);
                bounds.Include(r);
            }
            XFree(screens);
        }
    } else {
        count = ScreenCount(display);
        Atom workarea = XInternAtom(display, "_NET_WORKAREA", True);
        if (workarea != None && count > 1) {
            for (int i = 0; i < count; ++i) {
                Atom type = None;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* value = nullptr;
                int status = XGetWindowProperty(display, RootWindow(display, i), workarea, 0, 4,
                                                False, XA_CARDINAL, &type, &format, &items, &after,
                                                &value);
                if (status == Success && type == XA_CARDINAL && format == 32 && items == 4) {
                    const long* area = reinterpret_cast<const long*>(value);
                    Rectangle r(static_cast<int>(area[0]), static_cast<int>(area[1]),
                                static_cast<int>(area[0] + area[2]),
                                static_cast<int>(area[1] + area[3]));
                    monitors.push_back(r);
                    bounds.Include(r);
                }
                if (value) XFree(value);
            }
        }
    }
    if (monitors.empty()) {
        int W = DisplayWidth(display, screen);
        int H = DisplayHeight(display, screen);
        bounds = Rectangle(0, 0, W, H);
        split = SplitScreen(W, H, monitors);
    }
    count = static_cast<int>(monitors.size());
    return *this;
}

const Rectangle& SDisplay::MonitorRect(const Point& p) const {
    for (const Rectangle& monitor : monitors)
        if (monitor.Contains(p)) return monitor;
    return monitors.empty() ? Empty() : monitors.front();
}

Point SDisplay::Centre(SControl* control) const {
    Point origin;
    control->GetClient2Screen(origin);
    return Point(origin.x + (control->rect.Width() >> 1), origin.y + (control->rect.Height() >> 1));
}

const Rectangle& SDisplay::MonitorRect(SControl* control) const {
    if (!control) return monitors.empty() ? Empty() : monitors.front();
    return MonitorRect(Centre(control));
}

void SDisplay::CenterOnWindow(SControl* control, const Point& p) const {
    if (!control) return;
    const Rectangle& m = MonitorRect(p);
    control->SetPosition(m.left + ((m.Width() - control->rect.Width()) >> 1),
                         m.top + ((m.Height() - control->rect.Height()) >> 1));
}

void SDisplay::CenterOnWindow(SControl* control) const {
    if (!control) return;
    CenterOnWindow(control, Centre(control));
}

const SDisplay& Monitors() {
    // The plug-in gathers the layout once at load, with the system data.
    if (const SDisplay* gathered = sd.DisplayInfos()) return *gathered;
    // Code that runs without the load-time globals (tests of the toolkit
    // alone) gathers it here, once.
    static SDisplay* display = new SDisplay;
    static std::once_flag filled;
    std::call_once(filled, [] { display->AllMonitorRects(); });
    return *display;
}

}  // namespace gui
}  // namespace vexa
