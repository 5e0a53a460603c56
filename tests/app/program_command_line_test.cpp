// The window program answers --help, --version and mistakes before it needs a display.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
struct ProgramRun {
  std::string out, err;
  int status = -1;
};

/// The program beside this test's build: <build>/tests/test_app next to <build>/app/.
std::string programPath() {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "app" / "kestrelle").string();
}

std::string readAll(FILE* file) {
  std::string text;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), file)) > 0) text.append(buffer.data(), n);
  return text;
}

/// Runs the program with no display of any kind, its error output kept apart.
ProgramRun runWithoutDisplay(const std::string& arguments) {
  const std::filesystem::path errFile = std::filesystem::temp_directory_path() /
                                        ("kestrelle_err_" + std::to_string(getpid()));
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + programPath() + " " +
                              arguments + " 2>" + errFile.string();
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  run.out = readAll(pipe);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* err = std::fopen(errFile.c_str(), "r")) {
    run.err = readAll(err);
    std::fclose(err);
  }
  std::filesystem::remove(errFile);
  return run;
}

struct WindowProgram : ::testing::Test {
  void SetUp() override { ASSERT_EQ(access(programPath().c_str(), X_OK), 0) << programPath() << " is not built"; }
};

TEST_F(WindowProgram, HelpAndVersionNeedNoDisplay) {
  const ProgramRun help = runWithoutDisplay("--help");
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage: kestrelle [options]", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--seed <S>"), std::string::npos);
  EXPECT_TRUE(help.err.empty()) << help.err;

  const ProgramRun version = runWithoutDisplay("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kestrelle 1.0.0.3\n");
}

TEST_F(WindowProgram, MistakesExitWithStatusTwoAndAMessageOnTheErrorOutput) {
  for (const char* arguments : {"--frobnicate", "--seed", "--seed twelve", "--seed -4", "--fast=1"}) {
    const ProgramRun run = runWithoutDisplay(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_TRUE(run.out.empty()) << arguments;
    EXPECT_EQ(run.err.rfind("kestrelle: ", 0), 0u) << arguments << ": " << run.err;
    EXPECT_NE(run.err.find("(see --help)"), std::string::npos) << arguments;
  }
}
}  // namespace
