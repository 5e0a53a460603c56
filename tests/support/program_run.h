#pragma once
// Runs a program of this build (tools/ or app/ folder) and keeps what it printed and its exit
// status.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

/// What a program printed and its exit status, -1 when it did not exit by itself.
struct ProgramRun {
  std::string output;  ///< standard output, with standard error unless that was kept apart
  int status;
  std::string errors;  ///< standard error, when kept apart
};

/// A program of this build: <build>/tests/test_x next to <build>/<folder>/ ("tools" or "app").
inline std::string programPath(const std::string& folder, const std::string& name) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / folder / name).string();
}

inline std::string toolPath(const std::string& name) { return programPath("tools", name); }

inline std::string readAll(FILE* file) {
  std::string text;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), file)) > 0) text.append(buffer.data(), n);
  return text;
}

enum class ErrorOutput { WithOutput, Apart };

/// Runs `command` through the shell, so its words must be quoted for the shell.
inline ProgramRun runCommand(const std::string& command, ErrorOutput errorOutput = ErrorOutput::WithOutput) {
  ProgramRun run{"", -1, ""};
  std::string errorFile;
  std::string redirection = " 2>&1";
  if (errorOutput == ErrorOutput::Apart) {
    errorFile = (std::filesystem::temp_directory_path() / "kestrelle_errors_XXXXXX").string();
    const int descriptor = mkstemp(errorFile.data());
    if (descriptor < 0) return run;
    close(descriptor);
    redirection = " 2>'" + errorFile + "'";
  }
  if (FILE* pipe = popen((command + redirection).c_str(), "r")) {
    run.output = readAll(pipe);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (errorOutput == ErrorOutput::Apart) {
    if (FILE* errors = std::fopen(errorFile.c_str(), "r")) {
      run.errors = readAll(errors);
      std::fclose(errors);
    }
    std::filesystem::remove(errorFile);
  }
  return run;
}

/// Runs the tool `name` with `arguments`, quoted for the shell.
inline ProgramRun runTool(const std::string& name, const std::string& arguments) {
  return runCommand(toolPath(name) + " " + arguments);
}
