// SPDX-License-Identifier: MIT
// morvane-measure cpu PLUGIN.so: the process's CPU time as a share of one core while the editor
// sits open with nothing changing, optionally first with the editor closed for comparison.
#include <sys/resource.h>

#include <iostream>

#include "tools/measure/Measure.h"

namespace measure {

namespace {

using vsthost::EditorSession;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU time the whole process takes while the session runs for
// `seconds`, in percent of the wall time.
double percentOfOneCore(EditorSession& session, double seconds) {
    const double cpuBefore = cpuSeconds();
    const auto start = EditorSession::Clock::now();
    session.run(start + std::chrono::duration_cast<EditorSession::Clock::duration>(
                            std::chrono::duration<double>(seconds)));
    const double wall = std::chrono::duration<double>(EditorSession::Clock::now() - start).count();
    return 100.0 * (cpuSeconds() - cpuBefore) / wall;
}

std::string percentText(double percent) { return formatted("%.2f%%", percent); }

}  // namespace

int measureCpu(const std::vector<std::string>& arguments) {
    vsthost::EditorSettings settings;
    std::vector<std::string> rest;
    std::string problem;
    if (!takeDelivery(arguments, settings.delivery, rest, problem))
        return fail(kExitUsage, problem);
    double seconds = 10.0;
    bool baseline = false;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        std::string value;
        if (rest[i] == "--baseline") {
            baseline = true;
        } else if (vsthost::isOption(rest[i], "--seconds")) {
            if (!vsthost::optionValue(rest, i, "--seconds", value, problem)) {
                return fail(kExitUsage, problem);
            }
            if (!vsthost::parseSeconds(value, 3600, seconds)) {
                return fail(kExitUsage, "--seconds takes 0.1 to 3600 seconds, not '" + value + "'");
            }
        } else if (!vsthost::takePath(rest[i], paths, problem)) {
            return fail(kExitUsage, problem);
        }
    }
    if (paths.size() != 1) return fail(kExitUsage, "cpu: expected one plug-in path");

    EditorSession session(settings);
    std::string error;
    if (!session.connect(error) || !session.load(paths[0], error)) return fail(kExitFailure, error);
    // A second for the plug-in, its threads and the audio to settle first.
    session.run(EditorSession::Clock::now() + std::chrono::seconds(1));
    double without = 0.0;
    if (baseline) {
        without = percentOfOneCore(session, seconds);
        std::cout << "cpu without editor: " << percentText(without) << " of one core over "
                  << seconds << " s" << std::endl;
    }
    if (!session.openEditor(error)) return fail(kExitFailure, error);
    session.run(EditorSession::Clock::now() + std::chrono::seconds(1));
    const std::uint64_t idleBefore = session.idleCalls();
    const double with = percentOfOneCore(session, seconds);
    std::cout << "cpu with editor open: " << percentText(with) << " of one core over " << seconds
              << " s (delivery " << vsthost::deliveryName(settings.delivery)
              << ", idle calls: " << session.idleCalls() - idleBefore << ")" << std::endl;
    if (baseline) std::cout << "editor's share: " << percentText(with - without) << std::endl;
    session.unload();
    return kExitOk;
}

}  // namespace measure
