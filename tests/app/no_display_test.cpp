// The program started where no display can be opened says so, points to the headless runner and
// exits with status 2, instead of aborting inside the window toolkit.

#include "support/program_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>

namespace {
const std::string kProgram = programPath("app", "kestrelle");

/// Runs the program with the display variables given (an empty value leaves the variable unset);
/// the status is -1 when the program had to be stopped.
ProgramRun runWith(const std::string& display, const std::string& platform, int seconds = 20) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
  if (!display.empty()) command += " DISPLAY='" + display + "'";
  if (!platform.empty()) command += " QT_QPA_PLATFORM='" + platform + "'";
  // A program that did open its window is stopped after a while.
  ProgramRun run = runCommand(command + " timeout -s KILL " + std::to_string(seconds) + " " + kProgram);
  if (run.status == 124 || run.status == 137) run.status = -1;
  return run;
}

TEST(NoDisplay, SaysSoInOneSentenceAndExitsWithStatusTwo) {
  ASSERT_EQ(access(kProgram.c_str(), X_OK), 0) << kProgram << " is not built";
  for (const char* display : {"", ":97531", "unix:97531", "garbage"}) {
    const ProgramRun run = runWith(display, "");
    EXPECT_EQ(run.status, 2) << "DISPLAY=" << display << "\n" << run.output;
    EXPECT_NE(run.output.find("No display could be opened"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("see kestrelle_headless --help"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Reinstalling"), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
}

TEST(NoDisplay, APlatformThatNeedsNoDisplayStartsTheWindow) {
  // Off-screen, the window opens without any display and runs until it is stopped.
  const ProgramRun run = runWith("", "offscreen", 4);
  EXPECT_EQ(run.status, -1) << run.output;
  EXPECT_EQ(run.output.find("No display could be opened"), std::string::npos) << run.output;
}
}  // namespace
