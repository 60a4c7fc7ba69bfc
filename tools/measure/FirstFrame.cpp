// SPDX-License-Identifier: MIT
// morvane-measure first-frame PLUGIN.so: how long after effEditOpen the editor shows its first
// complete frame, found by reading the window back until it stops changing.
#include <algorithm>
#include <iostream>

#include "tools/vsthost/EditorFrame.h"
#include "tools/vsthost/WindowImage.h"
#include "tools/measure/Measure.h"

namespace measure {

namespace {

using vsthost::EditorSession;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Read-back interval, the unchanged span that marks a frame complete, and the deadline counted
// from effEditOpen.
constexpr auto kPollEvery = std::chrono::milliseconds(5);
constexpr auto kSettled = std::chrono::milliseconds(500);
constexpr auto kGiveUpAfter = std::chrono::seconds(20);

bool blank(const vsthost::RgbImage& image) {
    const unsigned long background = vsthost::EditorFrame::kBackground;
    // Packs each pixel as 0xRRGGBB to compare with the host's background; a trailing partial pixel
    // is skipped and an empty image counts as blank.
    for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
        const unsigned long pixel = (unsigned long)image.pixels[i] << 16 |
                                    (unsigned long)image.pixels[i + 1] << 8 | image.pixels[i + 2];
        if (pixel != background) return false;
    }
    return true;
}

struct FrameTimes {
    double firstDrawing = -1;  // ms after effEditOpen: the window first differs from empty
    double complete = -1;      // ms: the image that then stayed unchanged first appeared
    double openReturned = -1;  // ms: effEditOpen came back
};

bool measureOnce(const std::string& plugin, vsthost::Delivery delivery, FrameTimes& times,
                 std::string& error) {
    vsthost::EditorSettings settings;
    settings.delivery = delivery;
    // A fresh session per run, so each run loads the plug-in anew.
    EditorSession session(settings);
    if (!startEditor(session, plugin, error)) return false;
    const auto opened = session.openCalledAt();
    const auto since = [opened](EditorSession::Clock::time_point t) {
        return Milliseconds(t - opened).count();
    };
    // All times count from when effEditOpen was called; this one is taken as soon as startEditor
    // returns.
    times.openReturned = since(EditorSession::Clock::now());

    vsthost::RgbImage last;
    auto lastChange = EditorSession::Clock::time_point{};
    bool drawn = false;
    const auto ending = session.run(
        opened + kGiveUpAfter,
        [&] {
            vsthost::RgbImage image;
            const auto now = EditorSession::Clock::now();
            // Returning true keeps polling; a failed read-back is simply retried at the next tick.
            if (!vsthost::captureWindow(session.display(), session.frame()->window(), image)) {
                return true;
            }
            // Until the first non-blank image nothing is compared, so an empty window never starts
            // the settle span.
            if (!drawn) {
                if (blank(image)) return true;
                drawn = true;
                times.firstDrawing = since(now);
            }
            // Any change, including the first drawn image against the empty `last`, restarts the
            // 500 ms span.
            if (image.width != last.width || image.height != last.height ||
                image.pixels != last.pixels) {
                last = std::move(image);
                lastChange = now;
                return true;
            }
            // Returning false stops the run with TickStopped; e.g. a last change at 120 ms ends
            // polling near 620 ms with complete = 120 ms.
            return now - lastChange < kSettled;
        },
        kPollEvery);
    // Any ending other than TickStopped fails the run; the message depends on whether anything was
    // ever drawn.
    if (ending != EditorSession::Ending::TickStopped) {
        error = drawn ? "the editor never stopped changing" : "the editor drew nothing";
        return false;
    }
    times.complete = since(lastChange);
    session.unload();
    return true;
}

std::string ms(double value) { return formatted("%.1f ms", value); }

}  // namespace

int measureFirstFrame(const std::vector<std::string>& arguments) {
    vsthost::Delivery delivery = vsthost::Delivery::Idle;
    std::vector<std::string> rest;
    std::string problem;
    // Delivery is idle when --delivery is absent.
    if (!takeDelivery(arguments, delivery, rest, problem)) return fail(kExitUsage, problem);
    std::uint32_t runs = 5;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        std::string value;
        if (vsthost::isOption(rest[i], "--runs")) {
            if (!vsthost::optionValue(rest, i, "--runs", value, problem)) {
                return fail(kExitUsage, problem);
            }
            if (!vsthost::parseNumber(value, 1, 100, runs)) {
                return fail(kExitUsage, "--runs takes 1 to 100, not '" + value + "'");
            }
        } else if (!vsthost::takePath(rest[i], paths, problem)) {
            return fail(kExitUsage, problem);
        }
    }
    if (paths.size() != 1) return fail(kExitUsage, "first-frame: expected one plug-in path");

    std::vector<double> complete;
    for (std::uint32_t run = 1; run <= runs; ++run) {
        FrameTimes times;
        std::string error;
        // The first failed run ends the command; lines of earlier runs are already printed.
        if (!measureOnce(paths[0], delivery, times, error)) return fail(kExitFailure, error);
        std::cout << "run " << run << ": effEditOpen returned after " << ms(times.openReturned)
                  << ", first drawing at " << ms(times.firstDrawing) << ", complete frame at "
                  << ms(times.complete) << std::endl;
        complete.push_back(times.complete);
    }
    std::sort(complete.begin(), complete.end());
    // Index size/2 of the sorted times: the middle for an odd count, the upper of the two middle
    // ones for an even count, e.g. the third of 4.
    std::cout << "first complete frame: " << ms(complete[complete.size() / 2])
              << " after effEditOpen (median of " << runs << ", delivery "
              << vsthost::deliveryName(delivery) << ")" << std::endl;
    return kExitOk;
}

}  // namespace measure
