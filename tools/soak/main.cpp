// Runs the window off-screen under random use for as long as asked, checking the whole state
// after every action, and reports what it did.

#include "simulation/command_line_words.h"
#include "tools/options/option_table.h"
#include "tools/soak/soak_driver.h"

#include <QApplication>

#include <cstdio>
#include <limits>
#include <string>

namespace {
// The readers write through references, so `options` and `help` must outlive the table. --minutes
// and --actions both set `seconds`, and the one read last decides it: --minutes 5 read after
// --actions 100 leaves 300 seconds beside the 100 actions.
std::vector<Option> optionTable(SoakOptions& options, bool& help) {
  return {
      {"--minutes", "M", "how long to run (default 1)",
       [&options](std::string_view v) {
         double minutes = 0;
         // The range includes 0, so that is refused separately; 0.5 is accepted and becomes 30
         // seconds.
         if (!readNumberWithin(v, 0, 1e6, minutes) || minutes == 0) return false;
         options.seconds = minutes * 60;
         return true;
       }},
      {"--actions", "N", "stop after N actions instead",
       [&options](std::string_view v) {
         uint64_t actions = 0;
         // Bounded by the largest long, so the cast below cannot overflow.
         if (!readWholeNumber(v, uint64_t(std::numeric_limits<long>::max()), actions) || actions == 0) return false;
         options.maxActions = long(actions);
         // Replaces the 60 seconds main sets beforehand, which could otherwise end the run before
         // the count is reached.
         options.seconds = std::numeric_limits<double>::infinity();
         return true;
       }},
      wholeNumberOption("--seed", "S", "seed of the simulation and of the choice of actions (default 1)", kLargestSeed,
                        options.seed),
      {"--keep-files-in", "DIR", "where a world file that does not open as it was saved is kept (default /tmp)",
       [&options](std::string_view v) {
         if (v.empty()) return false;
         options.keptFilesFolder = std::string(v);
         return true;
       }},
      {"--progress", "S", "a progress line every S seconds (default 60; 0: none)",
       [&options](std::string_view v) { return readNumberWithin(v, 0, 1e9, options.progressEverySeconds); }},
      {"--help", "", "this text",
       [&help](std::string_view) {
         // Only noted here; main prints the text after parsing succeeds, so --help beside a bad
         // option still ends with status 2.
         help = true;
         return true;
       },
       "-h"},
  };
}

std::string usageText() {
  // The table needs something for its references to bind to, though optionHelp calls no reader.
  SoakOptions unused;
  bool unusedHelp = false;
  return "Usage: kestrelle_soak [--minutes M] [--actions N] [--seed S] [--keep-files-in DIR] [--progress SECONDS]\n"
         "Drives the real window off-screen with random user actions (counts typed into every dialog,\n"
         "restarts, zoom and pan keys, clicks, switches, resizes, the run control, the graph and the\n"
         "inspector, saving and opening worlds, damaged ones too, reopening the last session, going\n"
         "back in the Timeline and to its branches) between runs of ticks and from inside their\n"
         "yields, and checks the whole state after each action. Every 150 actions it saves the world\n"
         "and opens the file beside it: what opens must equal the running world. Prints progress, then actions\n"
         "done, ticks run, peak memory and the first violation, if any (exit status 1). A bad option\n"
         "ends it with status 2.\n" +
         optionHelp(optionTable(unused, unusedHelp));
}
}  // namespace

int main(int argc, char** argv) {
  SoakOptions options;
  // Set before parsing so that a given option overwrites them; they must agree with the defaults
  // stated in the help texts.
  options.seconds = 60;
  options.progressEverySeconds = 60;
  bool help = false;
  std::string error;
  if (!parseOptions(argc, argv, optionTable(options, help), error)) {
    std::fprintf(stderr, "kestrelle_soak: %s\n(see --help)\n", error.c_str());
    return 2;
  }
  if (help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  // Has to come before QApplication is constructed, which chooses the platform plugin then. A
  // platform already named in the environment is kept, so the window can be shown on a real
  // display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Flushed line by line, so that progress shows at once through a pipe and is not lost from the
  // buffer if the program crashes.
  options.print = [](const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); };
  const SoakReport report = runSoak(options);
  // Peak memory is divided as an integer, so it is rounded down to whole megabytes.
  std::printf("soak: %ld actions (%ld inside a tick's yield), %ld ticks, %ld saves opened again in %.0f s, final population %d, peak memory %ld MB, %s\n",
              report.actions, report.commandsInsideYields, report.ticks, report.roundTrips, report.seconds, report.finalPopulation, report.peakMemoryKb / 1024,
              report.violation ? "VIOLATION" : "no violation");
  // A violation gives status 1, apart from the 2 of a bad option, so a script can tell them apart.
  if (!report.violation) return 0;
  std::printf("violation: %s\nlast actions:\n", report.violation->c_str());
  for (const std::string& action : report.recentActions) std::printf("  %s\n", action.c_str());
  return 1;
}
