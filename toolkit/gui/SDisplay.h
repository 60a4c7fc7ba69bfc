// SPDX-License-Identifier: MIT
// The monitors of the X display as rectangles in root coordinates, with
// their bounding rectangle; used to centre windows and keep tooltips on
// screen.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "toolkit/data/datastring.h"
#include "toolkit/math/geom/XConversions.h"

namespace vexa {
namespace gui {

class SControl;

class SDisplayInfo {
public:
    SDisplayInfo(const Rectangle& rect, const data::datastring<32, char>& name, int index)
        : rect(rect), name(name), index(index) {}
    Rectangle rect;
    data::datastring<32, char> name;
    int index;
};

class SDisplay {
public:
    // Rebuilds the monitor list from the current display: Xinerama screens
    // when active, else each X screen's "_NET_WORKAREA" when there are
    // several, else the default screen, split when very wide or tall.
    SDisplay& AllMonitorRects();
    void AllMonitorInfos() {}

    // The first monitor containing the point (edges included), else the
    // first monitor.
    const Rectangle& MonitorRect(const Point& p) const;
    // The same for the control's centre on the root window.
    const Rectangle& MonitorRect(SControl* control) const;
    void CenterOnWindow(SControl* control, const Point& p) const;
    void CenterOnWindow(SControl* control) const;

    std::vector<SDisplayInfo> infos;
    std::vector<Rectangle> monitors;
    int count = 0;
    Rectangle bounds;
    bool split = false;

private:
    Point Centre(SControl* control) const;
};

// Splits one screen of W x H pixels into 5:4 monitors when it is very wide
// or tall; appends the monitors and returns whether it split.
bool SplitScreen(int W, int H, std::vector<Rectangle>& monitors);

// The process's monitor layout: the one the system data gathered at load,
// else one gathered here on first use.
const SDisplay& Monitors();

}  // namespace gui
}  // namespace vexa
