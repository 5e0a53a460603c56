#pragma once
// A console reporter that also prints, after the run, how many times faster each benchmark was
// than its reference: benchmarks named "<case>/reference" and "<case>/fast" (same <case>), from
// the medians of the repetitions. Here too the smoke run that the test command makes of every
// benchmark.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

/// A smoke run (KESTRELLE_BENCH_SMOKE set, as the test command runs each benchmark program): each
/// benchmark once, at its smallest size, to show that it still runs and measures what it says.
/// Its figures mean nothing.
inline bool smokeRun() {
  static const bool smoke = std::getenv("KESTRELLE_BENCH_SMOKE") != nullptr;
  return smoke;
}

/// `full` when measuring, `smoke` in a smoke run.
template <class T>
T sized(T full, T smoke) {
  return smokeRun() ? smoke : full;
}

/// Registers the arguments for `Apply`: all of them when measuring, the first in a smoke run.
template <int64_t... Sizes>
void sizes(benchmark::internal::Benchmark* b) {
  for (const int64_t n : {Sizes...}) {
    b->Arg(n);
    if (smokeRun()) break;
  }
}

/// `--benchmark_repetitions=N` for the programs that time their own runs, as Google Benchmark's
/// programs take it (`fallback` when not given), taken out of the arguments.
inline int repetitionsFrom(int& argc, char** argv, int fallback = 1) {
  static constexpr char kOption[] = "--benchmark_repetitions=";
  constexpr std::size_t kLength = sizeof kOption - 1;
  int repetitions = fallback;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kOption, kLength) == 0) repetitions = std::max(1, std::atoi(argv[i] + kLength));
    else argv[kept++] = argv[i];
  }
  argc = kept;
  return repetitions;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) failed_ = true;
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

  /// Whether a benchmark stopped with an error (`SkipWithError`): it measured nothing.
  bool failed() const { return failed_; }

private:
  static double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

  std::map<std::string, std::vector<double>> times_;  ///< processor time per repetition
  bool failed_ = false;
};

/// Runs the benchmarks named on the command line with the ratio reporter; main()'s return value:
/// 1 when a benchmark stopped with an error or none ran. A smoke run runs each one iteration.
inline int runBenchmarksWithRatios(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc + 1);  // with the closing null pointer
  char oneIteration[] = "--benchmark_min_time=0";
  if (smokeRun()) arguments.insert(arguments.begin() + 1, oneIteration);
  int count = int(arguments.size()) - 1;
  benchmark::Initialize(&count, arguments.data());
  RatioReporter reporter;
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (ran == 0) std::fprintf(stderr, "no benchmark ran\n");
  return ran == 0 || reporter.failed() ? 1 : 0;
}

/// main() for a benchmark program whose cases come in reference / fast pairs.
#define KESTRELLE_BENCHMARK_MAIN_WITH_RATIOS() \
  int main(int argc, char** argv) { return runBenchmarksWithRatios(argc, argv); }
