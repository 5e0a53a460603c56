// The program started where no display can be opened says so, points to the headless runner and
// exits with status 2, instead of aborting inside the window toolkit.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {
/// The program beside this test's build: <build>/tests/test_app next to <build>/app/.
std::string programPath() {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "app" / "kestrelle").string();
}

struct ProgramRun {
  std::string output;
  int exitStatus;  ///< -1 when it did not exit by itself
};

/// Runs the program with the display variables given (an empty value leaves the variable unset).
ProgramRun runWith(const std::string& display, const std::string& platform, int seconds = 20) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
  if (!display.empty()) command += " DISPLAY='" + display + "'";
  if (!platform.empty()) command += " QT_QPA_PLATFORM='" + platform + "'";
  // A program that did open its window is stopped after a while.
  command += " timeout -s KILL " + std::to_string(seconds) + " " + programPath() + " 2>&1";
  ProgramRun run{"", -1};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) != 124 && WEXITSTATUS(status) != 137) run.exitStatus = WEXITSTATUS(status);
  return run;
}

TEST(NoDisplay, SaysSoInOneSentenceAndExitsWithStatusTwo) {
  ASSERT_EQ(access(programPath().c_str(), X_OK), 0) << programPath() << " is not built";
  for (const char* display : {"", ":97531", "unix:97531", "garbage"}) {
    const ProgramRun run = runWith(display, "");
    EXPECT_EQ(run.exitStatus, 2) << "DISPLAY=" << display << "\n" << run.output;
    EXPECT_NE(run.output.find("No display could be opened"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("see kestrelle_headless --help"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Reinstalling"), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
}

TEST(NoDisplay, APlatformThatNeedsNoDisplayStartsTheWindow) {
  // Off-screen, the window opens without any display and runs until it is stopped.
  const ProgramRun run = runWith("", "offscreen", 4);
  EXPECT_EQ(run.exitStatus, -1) << run.output;
  EXPECT_EQ(run.output.find("No display could be opened"), std::string::npos) << run.output;
}
}  // namespace
