#pragma once
// Prints, after the usual table, each measured path as a ratio to its reference from the same run
// (their medians when the benchmarks are repeated).

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (path, reference), by benchmark run name; both in the same time unit.
    explicit TRatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : ConsoleReporter(OO_Tabular), pairs_(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto find = [this](const std::string& name) {
            const auto median = times_.find(name + "_median");
            return median != times_.end() ? median : times_.find(name);
        };
        for (const auto& [path, reference] : pairs_) {
            const auto p = find(path), r = find(reference);
            if (p != times_.end() && r != times_.end() && r->second > 0)
                std::printf("ratio %s / %s = %.2f\n", path.c_str(), reference.c_str(), p->second / r->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> times_;   // per iteration, in each benchmark's unit
};
