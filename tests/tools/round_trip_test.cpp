// What the runner writes, it opens: a world saved on any path of a run opens again, and saved at
// once from there it is the same file, with the same exports and the same final state.

#include "support/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The runner's last line: tick, counters, event totals and state hash.
std::string finalLine(const std::string& output) {
  const std::size_t at = output.rfind("final: ");
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

struct StartPath {
  const char* name;
  /// Runner arguments that leave the world to save; {dir} is the test's folder.
  const char* before;  ///< run first, if not empty
  const char* run;
};

class RunnerRoundTrip : public ::testing::TestWithParam<StartPath> {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrelle_round_trip_" + std::string(GetParam().name));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  ProgramRun runner(std::string arguments) {
    for (std::size_t at; (at = arguments.find("{dir}")) != std::string::npos;) arguments.replace(at, 5, dir.string());
    return runCommand("'" + toolPath("kestrelle_headless") + "' --no-progress " + arguments);
  }
  fs::path dir;
};

TEST_P(RunnerRoundTrip, ASavedWorldOpensAsItWasAndSavesTheSameFile) {
  if (*GetParam().before) {
    ASSERT_EQ(runner(GetParam().before).status, 0);
  }
  const ProgramRun saved = runner(std::string(GetParam().run) +
                                  " --save {dir}/a.kestrelle --phylogeny {dir}/a.csv --species {dir}/a-species.csv");
  ASSERT_EQ(saved.status, 0) << saved.output;
  const ProgramRun opened = runner("--load {dir}/a.kestrelle --ticks 0 --save {dir}/b.kestrelle --phylogeny {dir}/b.csv "
                                   "--species {dir}/b-species.csv");
  ASSERT_EQ(opened.status, 0) << opened.output;
  EXPECT_EQ(finalLine(opened.output), finalLine(saved.output));
  EXPECT_FALSE(finalLine(saved.output).empty());
  EXPECT_TRUE(readFile(dir / "a.kestrelle") == readFile(dir / "b.kestrelle")) << "the file saved again differs";
  EXPECT_EQ(readFile(dir / "a.csv"), readFile(dir / "b.csv"));
  EXPECT_EQ(readFile(dir / "a-species.csv"), readFile(dir / "b-species.csv"));
  // Both go on alike.
  const ProgramRun onFromFirst = runner("--load {dir}/a.kestrelle --ticks 150");
  const ProgramRun onFromSecond = runner("--load {dir}/b.kestrelle --ticks 150");
  EXPECT_EQ(finalLine(onFromFirst.output), finalLine(onFromSecond.output));
}

INSTANTIATE_TEST_SUITE_P(
    StartPaths, RunnerRoundTrip,
    ::testing::Values(StartPath{"seeded", "", "--plants 40 --animals 8 --seed 5 --ticks 300"},
                      StartPath{"not_run", "", "--plants 40 --animals 8 --seed 5 --ticks 0"},
                      StartPath{"empty", "", "--plants 0 --animals 0 --ticks 100"},
                      StartPath{"switched", "",
                                "--plants 40 --animals 8 --seed 6 --set mChkNoFatalAge=on --set mChkAllowPlagues=off "
                                "--zoom 2 --pan-x 30 --ticks 300"},
                      StartPath{"loaded", "--plants 40 --animals 8 --seed 7 --ticks 200 --save {dir}/start.kestrelle",
                                "--load {dir}/start.kestrelle --ticks 250"},
                      StartPath{"replayed",
                                "--plants 40 --animals 8 --seed 8 --ticks 600 --keyframes {dir}/kf --keyframe-every 200",
                                "--replay {dir}/kf --to 500"}),
    [](const ::testing::TestParamInfo<StartPath>& info) { return std::string(info.param.name); });

}  // namespace
