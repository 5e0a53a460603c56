// Programs stopped by a signal: the headless runner, a sweep and the soak never end with status 0,
// an interrupted run leaves the world file as it was, and an interrupted recording a sound record.

#include "simulation/keyframe_folder.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A program started with its output and errors going to files in `folder`.
struct Child {
  pid_t pid = -1;
  fs::path output, errors;

  Child(const std::vector<std::string>& command, const fs::path& folder) : output(folder / "out"), errors(folder / "err") {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
      setpgid(0, 0);  // its own group: a signal for it reaches no test runner
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }

  /// True once the program catches `signal` (its handler is in place), false if it ended first.
  bool catches(int signal) const {
    for (int i = 0; i < 3000; ++i) {
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      std::string line;
      while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1)) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  /// Waits up to a minute for `condition`; false on time out.
  static bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 6000; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  /// The exit status, or 1000 + the signal that ended it; -1 when it did not end within a minute
  /// (it is then killed).
  int finish() {
    int status = 0;
    for (int i = 0; i < 6000; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      std::this_thread::sleep_for(10ms);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
};

struct InterruptedRun : ::testing::TestWithParam<int> {
  fs::path folder;

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestrelle-interrupted-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }
  /// A run that would go on for ever, recording a keyframe every `every` ticks into `keyframes`.
  Child recording(const fs::path& keyframes, const char* every) {
    return Child({toolPath("kestrelle_headless"), "--no-progress", "--plants", "40", "--animals", "4", "--ticks",
                  "1000000000000", "--keyframe-every", every, "--keyframes", keyframes.string()},
                 folder);
  }
};

TEST_P(InterruptedRun, TheRunnerSaysWhereItStoppedWritesNothingAndExitsWith128PlusTheSignal) {
  const int signal = GetParam();
  const struct { const char* stage; std::vector<std::string> options; const char* says; } stages[] = {
      // Seeding the whole world takes seconds; the first 256 organisms come before any check.
      {"seeding", {"--zoom", "1", "--plants", "420000", "--animals", "5"}, "interrupted while seeding: "},
      {"ticks", {"--plants", "0", "--animals", "0", "--ticks", "1000000000000"}, "interrupted at tick "},
  };
  for (const auto& stage : stages) {
    SCOPED_TRACE(stage.stage);
    const fs::path world = folder / "world.kestrelle";
    std::ofstream(world) << "the old world";
    std::vector<std::string> command = {toolPath("kestrelle_headless"), "--no-progress", "--save", world.string()};
    command.insert(command.end(), stage.options.begin(), stage.options.end());
    Child run(command, folder);
    ASSERT_TRUE(run.catches(signal));
    kill(run.pid, signal);
    EXPECT_EQ(run.finish(), 128 + signal);
    const std::string errors = readText(run.errors);
    EXPECT_EQ(errors.rfind(std::string("kestrelle_headless: ") + stage.says, 0), 0u) << errors;
    EXPECT_EQ(readText(world), "the old world");
    EXPECT_EQ(readText(run.output).find("final:"), std::string::npos) << readText(run.output);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      EXPECT_TRUE(entry.path().filename() == "world.kestrelle" || entry.path().filename() == "out" ||
                  entry.path().filename() == "err")
          << entry.path();
  }
}

// Each keyframe and then the index are written safely, so wherever the signal falls, the keyframes
// written so far make a record that verifies.
TEST_P(InterruptedRun, AnInterruptedRecordingLeavesARecordThatVerifies) {
  const int signal = GetParam();
  const fs::path keyframes = folder / "keyframes";
  Child run = recording(keyframes, "20");
  ASSERT_TRUE(run.catches(signal));
  const auto listed = [&] {
    KeyframeIndex index;
    return readKeyframeFolder(keyframes.string(), index) ? 0 : index.keyframes.size();
  };
  ASSERT_TRUE(Child::waitFor([&] { return listed() >= 3; })) << readText(run.errors);
  kill(run.pid, signal);
  EXPECT_EQ(run.finish(), 128 + signal) << readText(run.errors);
  EXPECT_EQ(readText(run.output).find("final:"), std::string::npos);
  for (const fs::directory_entry& entry : fs::directory_iterator(keyframes))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file was left: " << entry.path();
  const ProgramRun verify = runTool("kestrelle_headless", "--no-progress --verify " + keyframes.string());
  EXPECT_EQ(verify.status, 0) << verify.output;
  EXPECT_EQ(verify.output.rfind("verified: " + std::to_string(listed()) + " keyframes, ticks 0 to ", 0), 0u)
      << verify.output;
}

// With a keyframe at every tick, the signal nearly always comes while one is written, which ends
// the program at once: it still says where the run stopped, and the record still verifies.
TEST_P(InterruptedRun, ASignalWhileAKeyframeIsWrittenSaysWhereTheRunStopped) {
  const int signal = GetParam();
  const fs::path keyframes = folder / "keyframes";
  Child run = recording(keyframes, "1");
  ASSERT_TRUE(run.catches(signal));
  ASSERT_TRUE(Child::waitFor([&] {
    KeyframeIndex index;
    return !readKeyframeFolder(keyframes.string(), index) && index.keyframes.size() >= 3;
  })) << readText(run.errors);
  kill(run.pid, signal);
  EXPECT_EQ(run.finish(), 128 + signal);
  const std::string errors = readText(run.errors);
  EXPECT_EQ(errors.rfind("kestrelle_headless: interrupted at tick ", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(runTool("kestrelle_headless", "--no-progress --verify " + keyframes.string()).status, 0);
}

TEST_P(InterruptedRun, AnInterruptedSweepEndsItsRunsAndExitsWith128PlusTheSignal) {
  const int signal = GetParam();
  const fs::path description = folder / "long.sweep";
  std::ofstream(description) << "seeds 1-2\nticks 1000000000000\nplants 10\nanimals 0\n";
  Child sweep({toolPath("kestrelle_sweep"), description.string(), "--jobs", "2"}, folder);
  ASSERT_TRUE(sweep.catches(signal));
  // Both runs under way: each writes its output beside the place it goes when it has finished.
  const fs::path runs = folder / "long-results" / "runs";
  const auto partialOutputs = [&] {
    int partial = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(runs, error))
      partial += entry.path().extension() == ".part";
    return partial;
  };
  ASSERT_TRUE(Child::waitFor([&] { return partialOutputs() == 2; })) << readText(sweep.output) << readText(sweep.errors);
  kill(sweep.pid, signal);
  EXPECT_EQ(sweep.finish(), 128 + signal) << readText(sweep.errors);
  EXPECT_NE(readText(sweep.errors).find("kestrelle_sweep: stopped"), std::string::npos) << readText(sweep.errors);
  EXPECT_FALSE(fs::exists(runs / "default.seed1.done"));
  // Each worker ended its runner and waited for it before it removed the runner's output.
  EXPECT_EQ(partialOutputs(), 0);
}

TEST_P(InterruptedRun, AnInterruptedSoakDoesNotEndWithStatusZero) {
  const std::string soak = toolPath("kestrelle_soak");
  if (access(soak.c_str(), X_OK) != 0) GTEST_SKIP() << "built without the window";
  const int signal = GetParam();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Child run({soak, "--minutes", "10", "--progress", "0"}, folder);
  // Whenever the signal comes, starting up or driving the window, the soak must not pass.
  std::this_thread::sleep_for(500ms);
  kill(run.pid, signal);
  const int status = run.finish();
  EXPECT_NE(status, 0) << readText(run.output);
  EXPECT_NE(status, -1);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRun, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });
}  // namespace
