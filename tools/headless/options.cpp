#include "tools/headless/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {
constexpr std::string_view kValueOptions[] = {"--plants", "--animals", "--ticks", "--seed", "--every",
                                              "--start-time", "--zoom", "--pan-x", "--pan-y", "--set",
                                              "--load", "--save"};
/// What a loaded world brings with it: these would start another world than the file's.
constexpr std::string_view kSeedingOptions[] = {"--plants", "--animals", "--seed", "--start-time",
                                                "--zoom", "--pan-x", "--pan-y", "--set"};

bool takesValue(std::string_view name) {
  for (std::string_view option : kValueOptions)
    if (option == name) return true;
  return false;
}

bool readNumber(std::string_view text, double& value) {
  const std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool readCount(std::string_view text, uint64_t& value) {
  double v = 0;
  if (!readNumber(text, v) || v < 0 || v > 1e18 || v != std::floor(v)) return false;
  value = uint64_t(v);
  return true;
}

bool readFloat(std::string_view text, double low, double high, float& value) {
  double v = 0;
  if (!readNumber(text, v) || v < low || v > high) return false;
  value = float(v);
  return true;
}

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

/// One option with its value; false with a message when the value is bad.
bool readValueOption(std::string_view name, std::string_view value, RunOptions& o, std::string& error) {
  bool ok = true;
  if (name == "--plants") ok = readNumber(value, o.plants);
  else if (name == "--animals") ok = readNumber(value, o.animals);
  else if (name == "--ticks") ok = readCount(value, o.ticks);
  else if (name == "--seed") ok = readCount(value, o.seed);
  else if (name == "--every") ok = readCount(value, o.every);
  else if (name == "--start-time") ok = readNumber(value, o.startTime) && o.startTime >= 0 && o.startTime < 86400;
  else if (name == "--zoom") ok = readFloat(value, 0.1, 50, o.zoom);
  else if (name == "--pan-x") ok = readFloat(value, -1e5, 1e5, o.panX);
  else if (name == "--pan-y") ok = readFloat(value, -1e5, 1e5, o.panY);
  else if (name == "--load") ok = !(o.loadPath = value).empty();
  else if (name == "--save") ok = !(o.savePath = value).empty();
  else if (name == "--set") {
    std::pair<Rule, bool> setting;
    ok = readSwitch(value, setting);
    if (ok) o.switches.push_back(setting);
  } else {
    error = "unknown option " + std::string(name);
    return false;
  }
  if (!ok) error = "bad value for " + std::string(name) + ": " + std::string(value);
  o.given.insert(std::string(name));
  return ok;
}
}  // namespace

bool parseRunOptions(int argc, char** argv, RunOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") o.help = true;
    else if (arg == "--csv") o.csv = true;
    else if (arg == "--check") o.check = true;
    else if (arg == "--timing") o.timing = true;
    else if (arg == "--no-progress") o.progress = false;
    else if (arg == "--list-switches") o.listSwitches = true;
    else {
      std::string_view value;
      const std::size_t equals = arg.find('=');
      if (arg.starts_with("--") && equals != std::string_view::npos) {
        value = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
      } else if (!takesValue(arg)) {
        error = "unknown option " + std::string(arg);
        return false;
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        error = "missing value for " + std::string(arg);
        return false;
      }
      if (!readValueOption(arg, value, o, error)) return false;
    }
  }
  if (o.loadPath.empty()) return true;
  for (std::string_view seeding : kSeedingOptions) {
    if (o.given.count(std::string(seeding))) {
      error = std::string(seeding) + " cannot be used with --load: the world file holds the world to start from";
      return false;
    }
  }
  return true;
}

std::string usageText() {
  return
      "Usage: kestrelle_headless [options]\n"
      "Runs the world without a window, as fast as the machine allows, with the window's dynamics:\n"
      "the world is cleared, plants and then animals are seeded at random in the active window, and\n"
      "the timer's ticks run on a clock that moves 10 ms per tick (the view's repaint every 0.1 s of\n"
      "that clock walks the list and recounts the counters, as in the window). It prints the\n"
      "counters now and then and a final line with a hash of the whole state; the same options give\n"
      "the same output, byte for byte.\n"
      "\n"
      "  --plants N        plants to seed (default 200)\n"
      "  --animals N       animals to seed (default 20)\n"
      "  --ticks T         ticks to run (default 5000, i.e. 50 s of the program's clock)\n"
      "  --seed S          seed of the random source (default 1)\n"
      "  --every K         print the counters every K ticks (default 500; 0: only the final line)\n"
      "  --start-time S    clock at the start in seconds since midnight (default 43200, noon)\n"
      "  --zoom Z          zoom factor, 0.1 to 50 (default 1.5, as the window starts)\n"
      "  --pan-x X         pan of the active window, cells (default 0); --pan-y Y likewise\n"
      "  --set NAME=on|off set a switch of the options menu by item name or caption; repeatable,\n"
      "                    e.g. --set mChkAllowPlagues=off or --set \"Quick-start evolution=off\"\n"
      "  --list-switches   list the switches with their start states and exit\n"
      "  --load FILE       start from a saved world (.kestrelle) instead of seeding; --ticks then\n"
      "                    runs that many more ticks, the tick count and the clock going on from\n"
      "                    the file's; its switches, zoom and pan are the file's, so the seeding\n"
      "                    options above cannot be used with it\n"
      "  --save FILE       write the world to FILE at the end of the run; loading it later goes on\n"
      "                    exactly as this run would have\n"
      "  --csv             print CSV rows instead of text\n"
      "  --check           check the state's invariants at every counter line and at the end;\n"
      "                    a broken one is reported and ends the run with status 1\n"
      "  --timing          time every tick (wall clock) and print, after the final line, ticks per\n"
      "                    second and the median, 99th-percentile and worst tick: all ticks, those\n"
      "                    without a repaint and the repaint ticks apart, then the peak memory\n"
      "  --no-progress     no progress line on the terminal (stderr)\n"
      "  --help            this text\n"
      "\n"
      "Columns: tick, clock (seconds since midnight), the counters population, plants and animals\n"
      "(as the last repaint and the births and deaths since left them), listed (entries of the\n"
      "live list), and the deaths, matings and clonings so far. These three are counted through\n"
      "the sound events, so \"Enable sound effects\" is switched on (silently) unless you set it off.\n"
      "Ctrl-C stops the run early and still prints the final line.\n";
}

std::string switchListText() {
  std::string text;
  for (const RuleInfo& info : ruleTable())
    text += std::string(info.itemName) + (info.checkedAtStart ? "=on  " : "=off ") + "\"" +
            std::string(info.caption) + "\"\n";
  return text;
}
