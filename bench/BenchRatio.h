#pragma once
// Prints, after the usual table, each measured path as a ratio to its reference from the same run.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (path, reference), by benchmark run name.
    explicit TRatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : ConsoleReporter(OO_Tabular), pairs_(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0)
                seconds_[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [path, reference] : pairs_) {
            const auto p = seconds_.find(path), r = seconds_.find(reference);
            if (p != seconds_.end() && r != seconds_.end() && r->second > 0)
                std::printf("ratio %s / %s = %.2f\n", path.c_str(), reference.c_str(), p->second / r->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> seconds_;
};
