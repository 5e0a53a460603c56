#pragma once
// A console reporter that also prints, after the run, how many times faster each benchmark was
// than its reference: benchmarks named "<case>/reference" and "<case>/fast" (same <case>), from
// the medians of the repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      times_[run.benchmark_name()].push_back(run.GetAdjustedCPUTime());
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, times] : times_) {
      const std::size_t at = name.find("/reference");
      if (at == std::string::npos) continue;
      std::string fast = name;
      fast.replace(at, 10, "/fast");
      const auto found = times_.find(fast);
      if (found == times_.end() || median(found->second) <= 0) continue;
      std::printf("ratio %-40s reference / fast = %.1f (medians of %zu and %zu runs)\n", fast.c_str(),
                  median(times) / median(found->second), times.size(), found->second.size());
    }
  }

private:
  static double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

  std::map<std::string, std::vector<double>> times_;  ///< processor time per repetition
};

/// Runs the benchmarks named on the command line with the ratio reporter; main()'s return value.
inline int runBenchmarksWithRatios(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

/// main() for a benchmark program whose cases come in reference / fast pairs.
#define KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS() \
  int main(int argc, char** argv) { return runBenchmarksWithRatios(argc, argv); }
