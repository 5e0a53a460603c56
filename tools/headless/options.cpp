#include "tools/headless/options.h"

#include "core/cell.h"
#include "simulation/command_line_words.h"
#include "tools/options/option_table.h"

#include <algorithm>
#include <string_view>

namespace {
/// What a loaded world brings with it: these would start another world than the file's.
constexpr std::string_view kSeedingOptions[] = {"--plants", "--animals", "--seed", "--start-time",
                                                "--zoom", "--pan-x", "--pan-y", "--set"};

bool readSwitch(std::string_view text, std::pair<Rule, bool>& setting) {
  const std::size_t equals = text.rfind('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view name = text.substr(0, equals), state = text.substr(equals + 1);
  if (!findRuleByName(name, setting.first)) return false;
  if (state == "on" || state == "1" || state == "true") setting.second = true;
  else if (state == "off" || state == "0" || state == "false") setting.second = false;
  else return false;
  return true;
}

/// Sets `flag` and takes no value.
std::function<bool(std::string_view)> raise(bool& flag, bool to = true) {
  return [&flag, to](std::string_view) {
    flag = to;
    return true;
  };
}

/// The options, each reading into `o`.
std::vector<Option> optionTable(RunOptions& o) {
  return {
      wholeNumberOption("--plants", "N",
                        "plants to seed, 0 to 420000 (default 200); when the active window\n"
                        "has no free cell left, seeding stops and says how many were placed",
                        kWorldCells, o.plants),
      wholeNumberOption("--animals", "N", "animals to seed, likewise (default 20)", kWorldCells, o.animals),
      wholeNumberOption("--ticks", "T", "ticks to run, up to 10^18 (default 5000, i.e. 50 s of the program's clock)",
                        kLargestTickCount, o.ticks),
      wholeNumberOption("--seed", "S", "seed of the random source, 0 to 18446744073709551615 (default 1)",
                        kLargestSeed, o.seed),
      wholeNumberOption("--every", "K",
                        "print the counters every K ticks, up to 10^18 (default 500); 0: only\n"
                        "the final line (with --csv, after the header)",
                        kLargestTickCount, o.every),
      {"--start-time", "S", "clock at the start in seconds since midnight (default 43200, noon)",
       [&o](std::string_view v) {
         double seconds = 0;
         if (!readNumberWithin(v, 0, 86400, seconds) || seconds == 86400) return false;
         o.startTime = seconds;
         return true;
       }},
      {"--zoom", "Z", "zoom factor, 0.1 to 50 (default 1.5, as the window starts)",
       [&o](std::string_view v) { return readFloatWithin(v, 0.1, 50, o.zoom); }},
      {"--pan-x", "X", "pan of the active window, cells (default 0)",
       [&o](std::string_view v) { return readFloatWithin(v, -1e5, 1e5, o.panX); }},
      {"--pan-y", "Y", "likewise, downwards",
       [&o](std::string_view v) { return readFloatWithin(v, -1e5, 1e5, o.panY); }},
      {"--set", "NAME=on|off",
       "set a switch of the options menu by item name or caption; repeatable,\n"
       "e.g. --set mChkAllowPlagues=off or --set \"Quick-start evolution=off\"",
       [&o](std::string_view v) {
         std::pair<Rule, bool> setting;
         if (!readSwitch(v, setting)) return false;
         o.switches.push_back(setting);
         return true;
       },
       {}, {}, true},
      {"--load", "FILE",
       "start from a saved world (.kestrelle) instead of seeding; --ticks then\n"
       "runs that many more ticks, the tick count, the event totals and the\n"
       "clock going on from the file's; its switches, zoom and pan are the\n"
       "file's, so the seeding options above cannot be used with it",
       [&o](std::string_view v) { return !(o.loadPath = v).empty(); }},
      {"--save", "FILE",
       "write the world to FILE at the end of the run, with its event totals\n"
       "and population history; loading it later goes on exactly as this run\n"
       "would have",
       [&o](std::string_view v) { return !(o.savePath = v).empty(); }},
      {"--phylogeny", "FILE",
       "write the phylogeny to FILE at the end of the run (after --save): the\n"
       "living organisms and all their ancestors as the ALife Data Standard's\n"
       "phylogeny CSV (id, ancestor_list, origin_time, destruction_time, species,\n"
       "genome)",
       [&o](std::string_view v) { return !(o.phylogenyPath = v).empty(); }},
      {"--species", "FILE", "write every species ever founded to FILE as CSV at the end of the run",
       [&o](std::string_view v) { return !(o.speciesPath = v).empty(); }},
      {"--species-tree", "FILE",
       "write the tree of those species to FILE as Newick at the end of the run",
       [&o](std::string_view v) { return !(o.speciesTreePath = v).empty(); }},
      {"--list-switches", "", "list the switches with their start states and exit", raise(o.listSwitches)},
      {"--check-options", "",
       "judge the other options and exit without running: status 0 when they\n"
       "would start a run, 2 with the message a run would give otherwise",
       raise(o.checkOptions)},
      {"--csv", "", "print CSV rows instead of text", raise(o.csv)},
      {"--check", "",
       "check the state's invariants at every counter line and at the end;\n"
       "a broken one is reported and ends the run with status 1",
       raise(o.check)},
      {"--timing", "",
       "time every tick (wall clock) and print, after the final line, ticks per\n"
       "second and the median, 99th-percentile and worst tick: all ticks, those\n"
       "without a repaint and the repaint ticks apart, then the peak memory",
       raise(o.timing)},
      {"--no-progress", "", "no progress line on the terminal (stderr)", raise(o.progress, false)},
      {"--help", "", "this text", raise(o.help), "-h"},
  };
}
}  // namespace

bool parseRunOptions(int argc, char** argv, RunOptions& o, std::string& error) {
  // The seeding options note that they were given, as the table reads them.
  std::string_view seedingGiven;
  std::vector<Option> table = optionTable(o);
  for (Option& option : table) {
    if (std::ranges::find(kSeedingOptions, option.name) == std::end(kSeedingOptions)) continue;
    option.read = [read = std::move(option.read), name = option.name, &seedingGiven](std::string_view value) {
      if (seedingGiven.empty()) seedingGiven = name;
      return read(value);
    };
  }
  if (!parseOptions(argc, argv, table, error)) return false;
  if (!o.loadPath.empty() && !seedingGiven.empty()) {
    error = std::string(seedingGiven) + " cannot be used with --load: the world file holds the world to start from";
    return false;
  }
  return true;
}

std::string usageText() {
  RunOptions unused;
  return
      "Usage: kestrelle_headless [options]\n"
      "Runs the world without a window, as fast as the machine allows, with the window's dynamics:\n"
      "the world is cleared, plants and then animals are seeded at random in the active window, and\n"
      "the timer's ticks run on a clock that moves 10 ms per tick (the view's repaint every 0.1 s of\n"
      "that clock walks the list and recounts the counters, as in the window). It prints the\n"
      "counters now and then and a final line with a hash of the whole state; the same options give\n"
      "the same output, byte for byte. Whole numbers are given in decimal digits only.\n"
      "\n" +
      optionHelp(optionTable(unused)) +
      "\n"
      "Columns: tick, clock (seconds since midnight), the counters population, plants and animals\n"
      "(as the last repaint and the births and deaths since left them), listed (entries of the\n"
      "live list), and the deaths, matings and clonings so far. \"Enable sound effects\" is switched\n"
      "on (silently) in a seeded world unless you set it off; a loaded world keeps its switches.\n"
      "\n"
      "Exit status:\n"
      "  0    the run ended with a sound state (and the files asked for were written)\n"
      "  1    --check found the state broken, or a world file or export could not be read or\n"
      "       written for a reason of the system (input/output error, disk full, no permission\n"
      "       to write)\n"
      "  2    bad input: a bad option or value, a path that is not a regular file, a file that\n"
      "       is not a sound world file; refused before seeding or the first tick\n"
      "  128+signal  interrupted: 130 Ctrl-C (SIGINT), 143 SIGTERM, 129 SIGHUP; an interrupted run\n"
      "       writes no world file or export and says on standard error where it stopped\n";
}

std::string switchListText() {
  std::string text;
  for (const RuleInfo& info : ruleTable())
    text += std::string(info.itemName) + (info.checkedAtStart ? "=on  " : "=off ") + "\"" +
            std::string(info.caption) + "\"\n";
  return text;
}
