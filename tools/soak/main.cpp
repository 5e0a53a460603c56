// Runs the window off-screen under random use for as long as asked, checking the whole state
// after every action, and reports what it did.

#include "tools/soak/soak_driver.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
void usage() {
  std::puts(
      "Usage: kestrelle_soak [--minutes M] [--actions N] [--seed S] [--progress SECONDS]\n"
      "Drives the real window off-screen with random user actions (counts typed into every dialog,\n"
      "restarts, zoom and pan keys, clicks, switches, resizes) between runs of ticks and from inside\n"
      "their yields, and checks the whole state after each action. Prints progress, then actions done, ticks run, peak memory and\n"
      "the first violation, if any (exit status 1).\n"
      "  --minutes M      how long to run (default 1)\n"
      "  --actions N      stop after N actions instead\n"
      "  --seed S         seed of the simulation and of the choice of actions (default 1)\n"
      "  --progress S     a progress line every S seconds (default 60)");
}
}  // namespace

int main(int argc, char** argv) {
  SoakOptions options;
  options.seconds = 60;
  options.progressEverySeconds = 60;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!std::strcmp(arg, "--help")) { usage(); return 0; }
    if (!value) { usage(); return 2; }
    if (!std::strcmp(arg, "--minutes")) options.seconds = std::atof(value) * 60;
    else if (!std::strcmp(arg, "--actions")) { options.maxActions = std::atol(value); options.seconds = 1e12; }
    else if (!std::strcmp(arg, "--seed")) options.seed = std::strtoull(value, nullptr, 10);
    else if (!std::strcmp(arg, "--progress")) options.progressEverySeconds = std::atof(value);
    else { usage(); return 2; }
    ++i;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  options.print = [](const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); };
  const SoakReport report = runSoak(options);
  std::printf("soak: %ld actions (%ld inside a tick's yield), %ld ticks in %.0f s, final population %d, peak memory %ld MB, %s\n",
              report.actions, report.commandsInsideYields, report.ticks, report.seconds, report.finalPopulation, report.peakMemoryKb / 1024,
              report.violation ? "VIOLATION" : "no violation");
  if (!report.violation) return 0;
  std::printf("violation: %s\nlast actions:\n", report.violation->c_str());
  for (const std::string& action : report.recentActions) std::printf("  %s\n", action.c_str());
  return 1;
}
