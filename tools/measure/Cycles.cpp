// SPDX-License-Identifier: MIT
// morvane-measure cycles PLUGIN.so: load, open the editor, click into it with real XTest input,
// close and unload, several times in one process, as a workload for memory checkers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <iostream>
#include <utility>

#include "tools/vsthost/EditorFrame.h"
#include "tools/measure/Measure.h"

namespace measure {

namespace {

using vsthost::EditorSession;

// Generous, because under a memory checker everything runs many times slower.
constexpr auto kPaintTime = std::chrono::milliseconds(1500);
// Run time after each click, so the editor handles the press and release before the next click or
// the close.
constexpr auto kAfterClick = std::chrono::milliseconds(400);

// Reads "X,Y" with both parts 0 to 8191, e.g. "145,85" gives (145, 85); a missing comma or a bad
// part returns false and leaves `point` as it was.
bool parsePoint(const std::string& text, std::pair<int, int>& point) {
    const std::size_t comma = text.find(',');
    std::uint32_t x = 0, y = 0;
    if (comma == std::string::npos || !vsthost::parseNumber(text.substr(0, comma), 0, 8191, x) ||
        !vsthost::parseNumber(text.substr(comma + 1), 0, 8191, y)) {
        return false;
    }
    point = {static_cast<int>(x), static_cast<int>(y)};
    return true;
}

// Real input from a connection of its own, as the user's would come.
void click(Display* input, Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates, so the window-relative point is translated
    // first; screen -1 means the pointer's current screen.
    XTranslateCoordinates(input, window, DefaultRootWindow(input), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(input, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(input, 1, True, CurrentTime);
    XTestFakeButtonEvent(input, 1, False, CurrentTime);
    // Flushes the fake events and waits until the server has taken them, before the session runs
    // to handle them.
    XSync(input, False);
}

void runFor(EditorSession& session, std::chrono::milliseconds time) {
    session.run(EditorSession::Clock::now() + time);
}

}  // namespace

int runCycles(const std::vector<std::string>& arguments) {
    vsthost::EditorSettings settings;
    std::vector<std::string> rest;
    std::string problem;
    if (!takeDelivery(arguments, settings.delivery, rest, problem))
        return fail(kExitUsage, problem);
    std::uint32_t times = 3;
    std::vector<std::pair<int, int>> clicks;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        std::string value;
        if (vsthost::isOption(rest[i], "--times") || vsthost::isOption(rest[i], "--click")) {
            const bool timesOption = vsthost::isOption(rest[i], "--times");
            const std::string name = timesOption ? "--times" : "--click";
            if (!vsthost::optionValue(rest, i, name, value, problem)) {
                return fail(kExitUsage, problem);
            }
            std::pair<int, int> point;
            // Both options take a value; --times must be 1 to 1000 and the last one given wins,
            // while each --click adds one point.
            if (timesOption ? !vsthost::parseNumber(value, 1, 1000, times)
                            : !parsePoint(value, point)) {
                return fail(kExitUsage, name + ": bad value '" + value + "'");
            }
            if (!timesOption) clicks.push_back(point);
        } else if (!vsthost::takePath(rest[i], paths, problem)) {
            return fail(kExitUsage, problem);
        }
    }
    if (paths.size() != 1) return fail(kExitUsage, "cycles: expected one plug-in path");

    // A connection of its own for the input, apart from the session's, opened before any cycle so
    // a missing display fails early.
    Display* input = XOpenDisplay(nullptr);
    if (input == nullptr) return fail(kExitFailure, "cannot open the X display");
    int status = kExitOk;
    settings.automationOut = &std::cout;
    {
        EditorSession session(settings);
        // The first failing start ends the loop with its failure code as the exit status.
        for (std::uint32_t cycle = 1; cycle <= times && status == kExitOk; ++cycle) {
            std::string error;
            if (!startEditor(session, paths[0], error)) {
                status = fail(kExitFailure, error);
                break;
            }
            runFor(session, kPaintTime);
            const Window window = session.frame()->window();
            std::vector<std::pair<int, int>> points = clicks;
            if (points.empty()) {
                // Without --click, one click in the middle of the frame, read after the painting
                // time: e.g. 290 x 170 gives (145, 85).
                points.push_back({session.frame()->width() / 2, session.frame()->height() / 2});
            }
            for (const auto& [x, y] : points) {
                click(input, window, x, y);
                runFor(session, kAfterClick);
            }
            // Closed before unloading; the next cycle starts the editor again in the same session.
            session.closeEditor();
            session.unload();
            std::cout << "cycle " << cycle << ": " << points.size() << " clicks" << std::endl;
        }
    }
    XCloseDisplay(input);
    return status;
}

}  // namespace measure
