// The window program answers --help, --version and mistakes before it needs a display, in the
// headless runner's words.

#include "support/program_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {
const std::string kProgram = programPath("app", "kestrelle");
const std::string kRunner = programPath("tools", "kestrelle_headless");

/// Runs the program with no display of any kind, its error output kept apart.
ProgramRun runWithoutDisplay(const std::string& arguments) {
  // Each -u drops one variable for the child alone, so the test's own environment stays as it is.
  // QT_QPA_PLATFORM goes too, because a preset such as offscreen would let Qt start without a
  // display and hide an early need for one.
  return runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + kProgram + " " + arguments,
                    ErrorOutput::Apart);
}

struct WindowProgram : ::testing::Test {
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so a program that was not
    // built is reported by its path and not as a string of wrong statuses.
    ASSERT_EQ(access(kProgram.c_str(), X_OK), 0) << kProgram << " is not built";
    ASSERT_EQ(access(kRunner.c_str(), X_OK), 0) << kRunner << " is not built";
  }
};

TEST_F(WindowProgram, HelpAndVersionNeedNoDisplay) {
  const ProgramRun help = runWithoutDisplay("--help");
  EXPECT_EQ(help.status, 0) << help.errors;
  // With a start position of 0, rfind can match only at index 0, so this asks whether the output
  // begins with the text.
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

/// The message after the program's name, e.g. "unknown option '--bogus'".
std::string withoutProgramName(const std::string& errors) {
  // The first separator ends the program's name; later ones belong to the message. "kestrelle: bad
  // value for --seed: '-1'" keeps everything from "bad value" on. Text without a separator comes
  // back whole, so a failed comparison still shows it.
  const std::size_t colon = errors.find(": ");
  return colon == std::string::npos ? errors : errors.substr(colon + 2);
}

TEST_F(WindowProgram, BothProgramsReadTheSeedAndSayEveryMistakeAlike) {
  // 18446744073709551615 is 2^64 - 1, the largest seed accepted; one more must be refused, not
  // wrapped to 0. The inner quotes keep a blank and its digit together as one argument.
  const struct { const char* arguments; int status; const char* message; } cases[] = {
      {"--bogus", 2, "unknown option '--bogus'"},
      {"--seed", 2, "missing value for --seed"},
      {"--seed --help", 2, "missing value for --seed: '--help' is an option"},
      {"--seed 1 --seed 2", 2, "repeated option --seed"},
      {"--help=yes", 2, "--help takes no value"},
      {"--seed 1e6", 2, "bad value for --seed: '1e6' (a whole number from 0 to 18446744073709551615)"},
      {"--seed -1", 2, "bad value for --seed: '-1' (a whole number from 0 to 18446744073709551615)"},
      {"--seed +3", 2, "bad value for --seed: '+3' (a whole number from 0 to 18446744073709551615)"},
      {"--seed ' 3'", 2, "bad value for --seed: ' 3' (a whole number from 0 to 18446744073709551615)"},
      {"--seed '3 '", 2, "bad value for --seed: '3 ' (a whole number from 0 to 18446744073709551615)"},
      {"--seed 0x10", 2, "bad value for --seed: '0x10' (a whole number from 0 to 18446744073709551615)"},
      {"--seed 18446744073709551616", 2,
       "bad value for --seed: '18446744073709551616' (a whole number from 0 to 18446744073709551615)"},
      {"--seed 18446744073709551615 --help", 0, ""},
      {"--seed 0 --help", 0, ""},
  };
  for (const auto& c : cases) {
    const ProgramRun window = runWithoutDisplay(c.arguments);
    const ProgramRun runner = runCommand(kRunner + " " + c.arguments, ErrorOutput::Apart);
    EXPECT_EQ(window.status, c.status) << c.arguments << ": " << window.errors;
    EXPECT_EQ(runner.status, c.status) << c.arguments << ": " << runner.errors;
    // The accepted seeds come with --help, so the program answers and exits; only the statuses are
    // compared there.
    if (c.status == 0) continue;
    EXPECT_EQ(window.errors, std::string("kestrelle: ") + c.message + "\n(see --help)\n") << c.arguments;
    EXPECT_EQ(withoutProgramName(runner.errors), withoutProgramName(window.errors)) << c.arguments;
  }
}
}  // namespace
