#pragma once
// Runs a program of this build's tools/ folder and keeps what it printed and its exit status.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

/// What a program printed (standard output and error together) and its exit status, -1 when
/// it did not exit by itself.
struct ProgramRun {
  std::string output;
  int status;
};

/// A program beside this test's build: <build>/tests/test_tools next to <build>/tools/.
inline std::string toolPath(const std::string& name) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "tools" / name).string();
}

/// Runs `command` through the shell, so its words must be quoted for the shell.
inline ProgramRun runCommand(const std::string& command) {
  ProgramRun run{"", -1};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

/// Runs the tool `name` with `arguments`, quoted for the shell.
inline ProgramRun runTool(const std::string& name, const std::string& arguments) {
  return runCommand(toolPath(name) + " " + arguments);
}
