#pragma once
// Prints Google Benchmark's usual table, keeps the median CPU time of every benchmark, and
// then prints the figures the game is held to, each as a ratio against its yardstick.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Median seconds per iteration of the benchmark with that name, if it ran.
    std::optional<double> Seconds(const std::string& name) const;
    // The benchmark's user counter of that name (the median run's), if it ran.
    std::optional<double> Counter(const std::string& name, const std::string& counter) const;

    // Prints the ratios; returns false when a figure misses its target.
    bool PrintRatios() const;

  private:
    std::map<std::string, double> seconds_;
    std::map<std::string, benchmark::UserCounters> counters_;
};
