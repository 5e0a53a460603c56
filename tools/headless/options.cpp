/*
 * Turns the command line into a RunOptions, refuses options that do not go together, and writes
 * the help and the list of switches. One table describes the options, and both the parser and the
 * help are built from it, so an option added there appears in both. parseRunOptions binds the
 * table to the caller's struct, wraps each reader so that the option's name is noted, lets
 * parseOptions read the words, and then judges the noted names by two sets of rules. Whether files
 * exist or a movie size is usable is not decided here.
 */
#include "tools/headless/options.h"

#include "core/cell.h"
#include "media/movie_format.h"
#include "render/view_picture.h"
#include "simulation/command_line_words.h"
#include "tools/options/option_table.h"

#include <algorithm>
#include <string_view>

namespace {
/// What a loaded world brings with it: these would start another world than the file's.
constexpr std::string_view kSeedingOptions[] = {"--plants", "--animals", "--seed", "--start-time",
                                                "--zoom", "--pan-x", "--pan-y", "--set"};

/// An option that starts the runner in a way of its own, and the options it cannot be used with
/// (or, when `onlyThese`, the only ones it can), with the reason a refusal gives.
struct ModeRule {
  // The option that switches the rule on; without it among the given options the rule is passed
  // over.
  std::string_view mode;
  std::vector<std::string_view> names;
  // Turns the meaning of names around: true makes it the complete list of companions, so a newly
  // added option is refused beside the mode until it is listed; false makes it a list of refusals,
  // so a new option is accepted until it is listed.
  bool onlyThese;
  // Printed after the colon of the refusal, so it is worded to follow on from "cannot be used with
  // --load:".
  std::string_view reason;
};

// The order of the rules decides which message appears when several are broken, because the first
// match is reported. With --verify, --load and --seed together, the complaint is about --load
// beside --verify, or about --seed if that was typed first.
std::vector<ModeRule> modeRules() {
  std::vector<std::string_view> replayRefuses(std::begin(kSeedingOptions), std::end(kSeedingOptions));
  // A replay takes its world and its length from the record and --to, so besides the seeding
  // options it refuses those that load, count ticks, record keyframes or place organisms. An
  // option that changes the starting world belongs in kSeedingOptions, which reaches the --load
  // rule too.
  replayRefuses.insert(replayRefuses.end(), {"--load", "--ticks", "--keyframes", "--keyframe-every", "--place"});
  return {
      {"--verify", {"--verify", "--no-progress", "--check-options", "--help", "--list-switches"}, true,
       "it runs the recorded run again as its keyframes say"},
      {"--replay", replayRefuses, false, "a replay starts from a recorded keyframe and runs to the tick --to gives"},
      {"--load", {std::begin(kSeedingOptions), std::end(kSeedingOptions)}, false,
       "the world file holds the world to start from"},
  };
}

/// An option that means something only beside another.
struct Requirement {
  // The option that depends, the one it depends on, and the words that end the message, as in
  // "--caption needs --movie: the movie to draw the caption on".
  std::string_view option, needs, reason;
};
// --to and --replay each need the other, so giving either alone is refused with its own reason.
// The remaining rows go one way: --movie without --caption is fine.
constexpr Requirement kRequirements[] = {
    {"--to", "--replay", "it is the tick a replay runs to"},
    {"--replay", "--to", "the tick to run to"},
    {"--keyframe-every", "--keyframes", "the folder to record the keyframes in"},
    {"--frame-every", "--movie", "the movie to put the frames in"},
    {"--movie-size", "--movie", "the movie to give the size"},
    {"--movie-fps", "--movie", "the movie to give the rate"},
    {"--caption", "--movie", "the movie to draw the caption on"},
};

/// The first mistake in how the given options go together, as a message; empty when none.
std::string combinationMistake(const std::vector<std::string_view>& given) {
  // Asks only whether a name is present, so a repeated option standing twice in the list makes no
  // difference.
  const auto has = [&given](std::string_view name) { return std::ranges::find(given, name) != given.end(); };
  for (const ModeRule& rule : modeRules()) {
    if (!has(rule.mode)) continue;
    // The comparison covers both kinds of rule. With onlyThese true, a name that is not found
    // gives false != true and is refused; with onlyThese false, a name that is found gives true !=
    // false and is refused. The mode itself is left out, so a rule need not list its own option.
    // Names are tried in the order given, so the first offender typed is the one named.
    for (const std::string_view name : given)
      if (name != rule.mode && (std::ranges::find(rule.names, name) != rule.names.end()) != rule.onlyThese)
        return std::string(name) + " cannot be used with " + std::string(rule.mode) + ": " + std::string(rule.reason);
  }
  // Runs after the mode rules, so --verify with --to is told that the two cannot go together,
  // rather than that --to needs --replay, which would lead straight to another refusal.
  for (const Requirement& r : kRequirements)
    if (has(r.option) && !has(r.needs))
      return std::string(r.option) + " needs " + std::string(r.needs) + ": " + std::string(r.reason);
  return "";
}

/// A word as a shell reads it back: bare when that is safe, else in single quotes.
std::string shellWord(std::string_view word) {
  // Characters that a shell leaves alone inside a word. Anything else, such as a blank, a quote, a
  // dollar sign, a star or a byte outside ASCII, sends the whole word into quotes.
  constexpr std::string_view kBare = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=./,:@%";
  // The empty word needs its own test: find_first_not_of finds nothing in it either, and written
  // bare it would vanish from the command line instead of reading back as an empty argument.
  if (!word.empty() && word.find_first_not_of(kBare) == std::string_view::npos) return std::string(word);
  std::string quoted = "'";
  // A single quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
  // quote added and the quoting opened again: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The help spells out 492x311 and 492x310 as plain text, so a change of the default view stops the
// build here until the text is changed too.
static_assert(kDefaultViewWidth == 492 && kDefaultViewHeight == 311, "--help gives the default movie size");

/// "WIDTHxHEIGHT", each a whole number; whether the size suits a movie is judged before the run.
bool readMovieSize(std::string_view text, std::optional<std::pair<int, int>>& size) {
  // Keeps both numbers well inside the range of int, so the casts below cannot overflow.
  constexpr uint64_t kLargestWritten = 1000000;
  // Splits at the first small x: 1280x720 gives 1280 and 720. In 10x20x30 the second part is
  // 20x30, which is not a whole number, so the text is refused, and so is one with a missing side
  // such as x720.
  const std::size_t x = text.find('x');
  uint64_t w = 0, h = 0;
  if (x == std::string_view::npos || !readWholeNumber(text.substr(0, x), kLargestWritten, w) ||
      !readWholeNumber(text.substr(x + 1), kLargestWritten, h))
    return false;
  // Reached when both sides were read, so a refused text leaves the earlier size, or its absence,
  // as it was.
  size = {int(w), int(h)};
  return true;
}

/// Sets `flag` and takes no value.
std::function<bool(std::string_view)> raise(bool& flag, bool to = true) {
  // The flag is held by reference and the target value by copy, so the returned function must not
  // outlive the RunOptions it writes to. --no-progress passes false, since it lowers a flag that
  // the others raise.
  return [&flag, to](std::string_view) {
    flag = to;
    return true;
  };
}

/// The options, each reading into `o`.
std::vector<Option> optionTable(RunOptions& o) {
  // Each entry gives the name, the value's placeholder, the help text and the reader, which
  // returns false to refuse a value. Optional fields follow: a short form such as -h, a
  // description of the accepted values, and true for the options that may be repeated. The readers
  // refer to o, so the table is usable only while o lives. Readers of file names assign first and
  // test afterwards, so an empty name is refused although o already holds it. Defaults named in
  // the help are plain text and must be kept in step with RunOptions by hand.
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
         // The range check lets its upper end through, but a clock counted from midnight runs from
         // 0 up to, not including, the length of a day, so that one value is refused separately.
         if (!readNumberWithin(v, 0, kSecondsPerDay, seconds) || seconds == kSecondsPerDay) return false;
         o.startTime = seconds;
         return true;
       }},
      {"--zoom", "Z", "zoom factor, 0.1 to 50 (default 1.5, as the window starts)",
       [&o](std::string_view v) { return readFloatWithin(v, kLeastStartZoom, kMostStartZoom, o.zoom); }},
      {"--pan-x", "X", "pan of the active window, cells (default 0)",
       [&o](std::string_view v) { return readFloatWithin(v, -kMostStartPan, kMostStartPan, o.panX); }},
      {"--pan-y", "Y", "likewise, downwards",
       [&o](std::string_view v) { return readFloatWithin(v, -kMostStartPan, kMostStartPan, o.panY); }},
      {"--set", "NAME=on|off",
       "set a switch of the options menu by item name or caption; repeatable,\n"
       "e.g. --set mChkAllowPlagues=off or --set \"Quick-start evolution=off\"",
       [&o](std::string_view v) {
         // Read into a local first, so a refused setting adds nothing. Accepted ones are appended
         // in the order typed, which lets --set be given many times.
         std::pair<Rule, bool> setting;
         if (!readSwitchSetting(v, setting)) return false;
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
      {"--place", "FILE@X,Y[,COUNT,RADIUS]",
       "put COUNT copies (default 1) of the organism in organism file FILE on\n"
       "empty cells chosen at random within RADIUS cells (default 0) of cell\n"
       "X,Y, after seeding or loading, as the window's left click puts one\n"
       "down; repeatable, placed in the order given",
       [&o](std::string_view v) {
         // Filled in completely before it is appended, so a malformed placement leaves the list
         // untouched; the order of the list is the order in which organisms are put down.
         OrganismPlacement placement;
         if (!readOrganismPlacement(v, placement)) return false;
         o.placements.push_back(std::move(placement));
         return true;
       },
       {}, "FILE@X,Y or FILE@X,Y,COUNT,RADIUS with X 0 to 699, Y 0 to 599, COUNT 1 to 420000, RADIUS 0 to 350", true},
      {"--export-organism", "X,Y FILE",
       "write the organism at cell X,Y to organism file FILE at the end of the\n"
       "run (two words); a cell left empty is an error",
       [&o](std::string_view v) {
         // The value carries both the cell and the file name, because parseRunOptions has joined
         // the two words into one before the table sees them.
         OrganismExport organismExport;
         if (!readOrganismExport(v, organismExport)) return false;
         o.organismExport = std::move(organismExport);
         return true;
       },
       {}, "a cell X,Y (X 0 to 699, Y 0 to 599) and then a file name"},
      {"--keyframes", "DIR",
       "record the run in folder DIR (made if missing; refused when it already\n"
       "holds a keyframe index or a symbolic link, or another run is recording\n"
       "into it): a world file of the start, of every --keyframe-every ticks\n"
       "from it and of the end, and index.tsv listing each one's tick, clock,\n"
       "state hash and file; the run holds DIR/recording.lock locked",
       [&o](std::string_view v) { return !(o.keyframesPath = v).empty(); }},
      {"--keyframe-every", "T",
       "ticks between two keyframes, 1 to 10^18 (default 1000, i.e. 10 s of the\n"
       "program's clock)",
       [&o](std::string_view v) {
         // Has a reader of its own because of the lower limit: wholeNumberOption is given just an
         // upper one, and 0 is a valid value for --plants or --every, but not for the distance
         // between two keyframes.
         uint64_t ticks = 0;
         if (!readWholeNumber(v, kLargestTickCount, ticks) || ticks == 0) return false;
         o.keyframeEvery = ticks;
         return true;
       },
       {}, "a whole number from 1 to " + std::to_string(kLargestTickCount)},
      {"--replay", "DIR",
       "run a recorded run again from its keyframe in DIR at or before tick --to\n"
       "(checked against the index's state hash) to exactly that tick; the\n"
       "final line is the one an unbroken run of that many ticks prints, and\n"
       "--save writes that world",
       [&o](std::string_view v) { return !(o.replayPath = v).empty(); }},
      wholeNumberOption("--to", "TICK", "the tick --replay runs to, up to 10^18", kLargestTickCount, o.replayTo),
      {"--verify", "DIR",
       "run the record in DIR again from its first keyframe and check every\n"
       "later one, by its index and by its file's own state: status 0 when all\n"
       "match, 1 naming the first that does not (2 for a keyframe that is no\n"
       "world file, as with --replay)",
       [&o](std::string_view v) { return !(o.verifyPath = v).empty(); }},
      {"--movie", "FILE",
       "record a movie of the world view in FILE, drawn off the screen exactly\n"
       "as the window draws it, without changing the run: H.264 in FILE.mp4,\n"
       "VP9 in .webm, lossless FFV1 in .mkv, or an animated GIF (.gif, in a\n"
       "fixed palette of 216 colours; for short clips); kept, as far as it was\n"
       "recorded, also when the disk fills up or the run is interrupted; a\n"
       "movie that got no frame is not written, and a file already at FILE\n"
       "stays as it was",
       [&o](std::string_view v) { return !(o.moviePath = v).empty(); }},
      {"--frame-every", "S",
       "a frame every S seconds of simulated time, 0.01 to 10^9 (default: one\n"
       "at every repaint of the view, i.e. every 0.1 s): a time-lapse; frames\n"
       "are taken at repaints, so S below 0.1 gives one at every repaint",
       [&o](std::string_view v) { return readNumberWithin(v, 0.01, 1e9, o.frameEvery); },
       {}, "seconds of simulated time from 0.01 to 10^9"},
      {"--movie-size", "WxH",
       "the movie's width and height in pixels, even, 2 to 8192, within a\n"
       "memory budget of 2 GB (the picture, the frames waiting for the encoder\n"
       "and the encoder's own): up to about 35 million pixels for .mp4, 14\n"
       "million for .webm, 10 million for .mkv, 100 million for .gif (3840x2160\n"
       "fits all four; a larger size is refused before the run); the view is\n"
       "drawn at that size (default: as the window's view, 492x311, and its\n"
       "last row left out, 492x310, as the window's movies are)",
       [&o](std::string_view v) { return readMovieSize(v, o.movieSize); },
       {}, "WIDTHxHEIGHT in pixels, e.g. 1280x720"},
      wholeNumberOption("--movie-fps", "N",
                        "frames per second of playback, 1 to 240, for a GIF 1 to 100 (its\n"
                        "frame times are hundredths of a second) (default 30)",
                        kFastestMovieRate, o.movieRate),
      {"--caption", "", "draw the tick, the simulated time and the counts in the movie's corner", raise(o.caption)},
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

// Returns false with a message in error when a word, a value or a combination is refused. The
// readers write straight into o, so after a failure it may hold part of the options and should not
// be used for a run.
bool parseRunOptions(int argc, char** argv, RunOptions& o, std::string& error) {
  // Each option notes that it was given, as the table reads it, for the rules of combination.
  std::vector<std::string_view> given;
  std::vector<Option> table = optionTable(o);
  for (Option& option : table) {
    // The new reader takes over the old one and notes the option's table name before calling it.
    // An option given by its short form is therefore noted under its long name, the one the rules
    // use. The list is captured by reference, which holds because it and the table both live until
    // this function returns.
    option.read = [read = std::move(option.read), name = option.name, &given](std::string_view value) {
      given.push_back(name);
      return read(value);
    };
  }
  // Gives --export-organism its cell and file name as a single value. The words own their
  // characters and joined merely points into them, so words must stay unchanged until parseOptions
  // is done.
  std::vector<std::string> words = joinTwoWordOptions(argc, argv);
  std::vector<char*> joined;
  for (std::string& word : words) joined.push_back(word.data());
  if (!parseOptions(int(joined.size()), joined.data(), table, error)) return false;
  // Judged after all values have been read, so the rules see the full set whatever order the
  // options came in, and a bad value is reported ahead of a bad combination.
  error = combinationMistake(given);
  if (!error.empty()) return false;
  // Built from the original arguments rather than the joined words, so a two-word option stays two
  // words and the line can be pasted back into a shell. The program's path is replaced by its
  // plain name. A word with blanks comes out quoted, as in --set 'Quick-start evolution=off'.
  o.commandLine = "kestrelle_headless";
  for (int i = 1; i < argc; ++i) o.commandLine += " " + shellWord(argv[i]);
  return true;
}

std::string usageText() {
  // Exists only so that the table's readers have something to refer to; its values do not reach
  // the text. The part on exit statuses is written by hand and has to follow the statuses that the
  // runner returns.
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
      "  1    --check found the state broken, a keyframe did not match its record (--replay,\n"
      "       --verify), or a world file, keyframe or export could not be read or written for a\n"
      "       reason of the system (input/output error, disk full, no permission to write)\n"
      "  2    bad input: a bad option or value, a path that is not a regular file, a file that\n"
      "       is not a sound world file, a keyframe folder without a sound index, a movie that\n"
      "       cannot be made (its extension, size, memory, rate or folder), an output that is\n"
      "       the same file as another or as the input, or lies in the keyframe folder the\n"
      "       run reads or writes, a keyframe folder another run is recording into; refused\n"
      "       before seeding or the first tick. Also a movie that could not be written whole\n"
      "       (a full disk): the run stops there, and the movie keeps the frames recorded\n"
      "       before; and a run that ended without recording a frame of its movie: the movie\n"
      "       is not written (a file already there stays as it was), nor the world or exports\n"
      "  128+signal  interrupted: 130 Ctrl-C (SIGINT), 143 SIGTERM, 129 SIGHUP; an interrupted run\n"
      "       writes no world file or export and says on standard error where it stopped (also\n"
      "       when the signal comes while a keyframe or the world file is written); a movie is\n"
      "       finished with the frames recorded so far\n";
}

std::string switchListText() {
  std::string text;
  // One line per switch, in the order of the rule table. The part before the blanks has the form
  // that --set accepts, name=on or name=off, and "=on" gets one blank more so that both states
  // take the same width. The state shown is the one at the start of a world, whatever --set
  // options stand beside --list-switches.
  for (const RuleInfo& info : ruleTable())
    text += std::string(info.itemName) + (info.checkedAtStart ? "=on  " : "=off ") + "\"" +
            std::string(info.caption) + "\"\n";
  return text;
}
