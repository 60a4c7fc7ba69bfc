// SPDX-License-Identifier: MIT
// What a benchmark summary reads off Google Benchmark's runs: for each case,
// the CPU time per event of its fastest repetition (the one least disturbed
// by whatever else the machine was doing) and of its median, where
// aggregates are reported, and whether any case failed its own checks.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

class PerEventTimes {
public:
    explicit PerEventTimes(int eventsPerIteration) : eventsPerIteration(eventsPerIteration) {}

    // Takes in one run. True for a repetition kept in `fastest`; false for a
    // median (kept in `medians`), a failed run or anything else.
    bool Take(const benchmark::BenchmarkReporter::Run& run) {
        using Run = benchmark::BenchmarkReporter::Run;
        if (run.error_occurred) failed = true;
        const bool repetition = run.run_type == Run::RT_Iteration;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || !(repetition || median) || run.iterations <= 0) return false;
        // Per iteration in the run's time unit, to nanoseconds, per event.
        const double ns = run.GetAdjustedCPUTime() /
                          benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9 /
                          eventsPerIteration;
        const std::string& name = run.run_name.function_name;
        if (median) {
            medians[name] = ns;
            return false;
        }
        auto known = fastest.find(name);
        if (known == fastest.end() || ns < known->second) fastest[name] = ns;
        return true;
    }

    std::map<std::string, double> fastest;
    std::map<std::string, double> medians;
    bool failed = false;

private:
    int eventsPerIteration;
};
