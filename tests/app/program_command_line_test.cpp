// The window program answers --help, --version and mistakes before it needs a display.

#include "support/program_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {
const std::string kProgram = programPath("app", "kestrelle");

/// Runs the program with no display of any kind, its error output kept apart.
ProgramRun runWithoutDisplay(const std::string& arguments) {
  return runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + kProgram + " " + arguments,
                    ErrorOutput::Apart);
}

struct WindowProgram : ::testing::Test {
  void SetUp() override { ASSERT_EQ(access(kProgram.c_str(), X_OK), 0) << kProgram << " is not built"; }
};

TEST_F(WindowProgram, HelpAndVersionNeedNoDisplay) {
  const ProgramRun help = runWithoutDisplay("--help");
  EXPECT_EQ(help.status, 0) << help.errors;
  EXPECT_EQ(help.output.rfind("Usage: kestrelle [options]", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("--seed <S>"), std::string::npos);
  EXPECT_TRUE(help.errors.empty()) << help.errors;

  const ProgramRun version = runWithoutDisplay("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "kestrelle 1.0.0.3\n");
}

TEST_F(WindowProgram, MistakesExitWithStatusTwoAndAMessageOnTheErrorOutput) {
  for (const char* arguments : {"--frobnicate", "--seed", "--seed twelve", "--seed -4", "--fast=1"}) {
    const ProgramRun run = runWithoutDisplay(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_TRUE(run.output.empty()) << arguments;
    EXPECT_EQ(run.errors.rfind("kestrelle: ", 0), 0u) << arguments << ": " << run.errors;
    EXPECT_NE(run.errors.find("(see --help)"), std::string::npos) << arguments;
  }
}
}  // namespace
