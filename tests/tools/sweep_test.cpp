// kestrelle_sweep end to end: small sweeps of the headless runner in a scratch folder.

#include "support/program_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

using Row = std::map<std::string, std::string>;

// A file that cannot be opened reads as empty text, so a missing file shows up as a failed
// comparison and not as an exception.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, closed at the end of the statement, so a tool started next finds the
// whole text on disk. Binary mode keeps odd bytes as the tests wrote them.
void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// The fields of one CSV line; a quoted field may hold commas and doubled quotes.
std::vector<std::string> csvFields(const std::string& line) {
  // Starts with one field, so an empty line gives one empty field and "a," gives two.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes a doubled quote adds one quote and skips the second, so "a""b" in quotes reads
    // as a"b. This must come before the plain quote test, which would take the first of the pair
    // as the end of the field.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += line[++i];
    else if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

/// The rows of a CSV file with a header line, by column name.
std::vector<Row> readCsv(const fs::path& path) {
  // The text is split at line breaks before the quotes are looked at, so a field may not span
  // lines. A missing file has an empty header and yields no rows.
  std::istringstream in(readText(path));
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = csvFields(line);
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = csvFields(line);
    // A row of the wrong width is reported but still read. Columns it lacks stay absent, and at()
    // then throws when a test asks for one.
    EXPECT_EQ(fields.size(), header.size()) << path << ": " << line;
    Row row;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
    rows.push_back(row);
  }
  return rows;
}

// Returns the first row of the set, for the given seed or for whichever comes first when seed is
// empty, and nullptr if there is none. The pointer leads into rows, so the vector must outlive it
// and stay unchanged.
const Row* findRow(const std::vector<Row>& rows, const std::string& set, const std::string& seed = "") {
  for (const Row& row : rows)
    if (row.at("set") == set && (seed.empty() || row.at("seed") == seed)) return &row;
  return nullptr;
}

// Single quotes keep the shell from expanding spaces, $ and double quotes in a path; the path must
// hold no single quote of its own.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

/// A scratch folder for one test, removed afterwards.
struct SweepTest : ::testing::Test {
  fs::path folder;
  fs::path description;
  // Where the sweep writes without being told: the description's name without its ending, plus
  // "-results", in the same folder.
  fs::path results;

  void SetUp() override {
    ASSERT_EQ(access(toolPath("kestrelle_sweep").c_str(), X_OK), 0) << "kestrelle_sweep is not built";
    // mkdtemp replaces the X's in place and creates the folder, so it needs a writable buffer, and
    // folder may be set only after the call.
    std::string pattern = (fs::temp_directory_path() / "kestrelle-sweep-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    description = folder / "small.sweep";
    results = folder / "small-results";
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs the tool on the current description, two runs at a time. The options of a test come last,
  // so one that passes --jobs itself places it after this default.
  ProgramRun sweep(const std::string& options = "") {
    return runTool("kestrelle_sweep", quoted(description) + " --jobs 2 " + options);
  }
};

// Two seeds of two option sets, a few hundred ticks each, plants only at first so that the
// first animal has to evolve; the runs of the third set fail at their end, when the world file
// cannot be written.
constexpr const char* kSmallSweep = R"(# a small sweep
seeds 1, 2
ticks 300
every 50
plants 40
animals 0

[quiet]
set mChkAllowPlagues=off

[crowded]
plants 90
animals 8
)";
// Appended after the other sets, where its heading ends [crowded]. The save path lies in a folder
// that does not exist, so the runs of this set start properly and fail on writing.
constexpr const char* kBrokenSet = "\n[broken]\nsave /no/such/folder/world.kestrelle\n";

// In the order of the description, seeds within sets. The tests split these ids at the dot and
// read the last character as the seed, so seeds here must have one digit.
const std::vector<std::string> kRunIds = {"quiet.seed1", "quiet.seed2", "crowded.seed1", "crowded.seed2"};
// Columns found under the same name in a run's CSV and in the summary, so that the two can be
// compared directly.
const std::vector<std::string> kCounters = {"population", "plants", "animals", "listed", "deaths", "matings",
                                            "clonings"};

// Throws, and so fails the test, if the column is missing or does not begin with a number.
double number(const Row& row, const std::string& column) { return std::stod(row.at(column)); }

// Three sets with two seeds make six runs, four that finish and two that fail. The test follows
// them from the CSV of each run through the summary, the figures per set, the list of failures and
// the progress text to the plots.
TEST_F(SweepTest, ASmallSweepWritesEveryRunItsSummaryAndPlotsAndReportsTheFailedRuns) {
  writeText(description, std::string(kSmallSweep) + kBrokenSet);
  const ProgramRun run = sweep();
  EXPECT_EQ(run.status, 1) << run.output;  // some runs failed

  // Each run's CSV, named after its parameters, whole up to its final line.
  for (const std::string& id : kRunIds) {
    SCOPED_TRACE(id);
    const std::vector<Row> rows = readCsv(results / "runs" / (id + ".csv"));
    ASSERT_EQ(rows.size(), 7u);  // ticks 0, 50, ..., 300
    EXPECT_EQ(rows.back().at("tick"), "300");
    EXPECT_EQ(rows.back().at("state").size(), 16u);
    // The marker is what tells a later sweep that this run is finished; the restart test removes
    // one to have its run repeated.
    EXPECT_TRUE(fs::exists(results / "runs" / (id + ".done")));
  }
  // A failed run leaves no CSV under the name of a finished one.
  EXPECT_FALSE(fs::exists(results / "runs" / "broken.seed1.csv"));

  // A summary row per finished run, with the run's final counters.
  const std::vector<Row> summary = readCsv(results / "summary.csv");
  ASSERT_EQ(summary.size(), 4u);
  for (const std::string& id : kRunIds) {
    SCOPED_TRACE(id);
    // "crowded.seed2" gives the set "crowded" and the seed "2".
    const std::string set = id.substr(0, id.find('.')), seed = id.substr(id.size() - 1);
    const Row* row = findRow(summary, set, seed);
    // Fatal, because the pointer is dereferenced below.
    ASSERT_NE(row, nullptr);
    const std::vector<Row> rows = readCsv(results / "runs" / (id + ".csv"));
    for (const std::string& counter : kCounters) EXPECT_EQ(row->at(counter), rows.back().at(counter)) << counter;
    EXPECT_EQ(row->at("state"), rows.back().at("state"));
    EXPECT_EQ(row->at("ticks"), "300");
    EXPECT_EQ(row->at("extinct"), rows.back().at("population") == "0" ? "yes" : "no");
    // Stays empty if no sampled row shows an animal, and the summary's field must then be empty as
    // well. Rows are 50 ticks apart, so this is the first sampled tick with animals, not the exact
    // tick of the first one.
    std::string firstAnimal;
    for (const Row& r : rows)
      if (r.at("animals") != "0") {
        firstAnimal = r.at("tick");
        break;
      }
    EXPECT_EQ(row->at("first_animal_tick"), firstAnimal);
  }
  // The crowded set starts with 8 animals, so the row at tick 0 already has some.
  EXPECT_EQ(findRow(summary, "crowded", "1")->at("first_animal_tick"), "0");
  EXPECT_TRUE(contains(findRow(summary, "quiet", "1")->at("options"), "set mChkAllowPlagues=off"));

  // The mean and spread of each option set over its seeds.
  const std::vector<Row> bySet = readCsv(results / "summary_by_set.csv");
  ASSERT_EQ(bySet.size(), 2u);
  for (const char* set : {"quiet", "crowded"}) {
    SCOPED_TRACE(set);
    const Row* row = findRow(bySet, set);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->at("runs"), "2");
    EXPECT_EQ(row->at("failed"), "0");
    // With two seeds the expected figures can be worked out by hand from the two summary rows.
    for (const std::string counter : {"population", "animals", "deaths", "clonings"}) {
      const double a = number(*findRow(summary, set, "1"), counter), b = number(*findRow(summary, set, "2"), counter);
      EXPECT_NEAR(number(*row, counter + "_mean"), (a + b) / 2, 1e-3) << counter;
      // The sample deviation, dividing by n - 1 = 1, comes down to |a - b| / sqrt(2) for two
      // values. For 10 and 14 the mean is 12, the squares add up to 4 + 4 = 8, and sqrt(8) = 4 /
      // sqrt(2), about 2.83.
      EXPECT_NEAR(number(*row, counter + "_sd"), std::fabs(a - b) / std::sqrt(2.0), 1e-3) << counter;
      // The extremes are values of the runs themselves, so they must match exactly; mean and
      // deviation are computed and get a tolerance.
      EXPECT_EQ(number(*row, counter + "_min"), std::min(a, b)) << counter;
      EXPECT_EQ(number(*row, counter + "_max"), std::max(a, b)) << counter;
    }
  }

  // The failed runs: reported with their parameters and the runner's complaint, listed apart,
  // and kept out of the summary.
  for (const char* seed : {"1", "2"}) {
    // The options are listed as the run received them: those given before the first heading, then
    // the set's own.
    EXPECT_TRUE(contains(run.output, std::string("failed: broken.seed") + seed + " (set broken, seed " + seed +
                                         ", options: ticks 300; every 50; plants 40; animals 0; "
                                         "save /no/such/folder/world.kestrelle)"))
        << run.output;
  }
  EXPECT_TRUE(contains(run.output, ": kestrelle_headless: ") && contains(run.output, "/no/such/folder/world.kestrelle"))
      << run.output;
  const std::vector<Row> failed = readCsv(results / "failed.csv");
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].at("set"), "broken");
  // The status is kept as text, and a number other than 0 is all that is asked of it.
  EXPECT_NE(failed[0].at("exit_status"), "0");
  EXPECT_EQ(findRow(summary, "broken"), nullptr);
  EXPECT_EQ(findRow(bySet, "broken"), nullptr);

  // The progress: runs done, running and failed, and the time left.
  EXPECT_TRUE(contains(run.output, "6 runs: 0 already done, 6 to run.")) << run.output;
  EXPECT_TRUE(contains(run.output, "running, 0 failed, time left unknown yet")) << run.output;
  // Failed runs are counted apart from those done, so the last progress line accounts for 4 + 2 =
  // 6 runs.
  EXPECT_TRUE(contains(run.output, "runs: 4 of 6 done, 0 running, 2 failed, about 0:00 left")) << run.output;

  // A picture per option set and the sets side by side; none for the set whose runs all failed.
  for (const char* picture : {"set-quiet.png", "set-crowded.png", "sets-population.png", "sets-animals.png"})
    EXPECT_EQ(readText(results / "plots" / picture).substr(0, 8), "\x89PNG\r\n\x1a\n") << picture;
  EXPECT_FALSE(fs::exists(results / "plots" / "set-broken.png"));
}

// Takes one results folder through a repeat, an interrupted run, changed options and a renamed
// set. Each stage builds on the files left by the one before, so their order matters.
TEST_F(SweepTest, ARestartRunsOnlyTheRunsThatHaveNotFinished) {
  writeText(description, kSmallSweep);
  ASSERT_EQ(sweep().status, 0);
  // The time a CSV was last written serves as evidence: if it is unchanged, the run was not
  // repeated.
  const auto stamp = [&](const std::string& id) { return fs::last_write_time(results / "runs" / (id + ".csv")); };
  std::map<std::string, fs::file_time_type> first;
  for (const std::string& id : kRunIds) first[id] = stamp(id);

  const ProgramRun again = sweep();
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_TRUE(contains(again.output, "4 runs: 4 already done, 0 to run.")) << again.output;
  for (const std::string& id : kRunIds) EXPECT_EQ(stamp(id), first[id]) << id;

  // A run stopped part way: its CSV is cut short and it never got its completion marker.
  const fs::path cut = results / "runs" / "crowded.seed2.csv";
  const std::string whole = readText(cut);
  writeText(cut, whole.substr(0, whole.size() / 2));
  // The marker has to go as well as half of the CSV, since a run that was stopped has neither a
  // whole file nor a marker.
  fs::remove(results / "runs" / "crowded.seed2.done");
  const ProgramRun resumed = sweep();
  EXPECT_EQ(resumed.status, 0) << resumed.output;
  EXPECT_TRUE(contains(resumed.output, "4 runs: 3 already done, 1 to run.")) << resumed.output;
  // Equality with the uncut text shows that the run was made anew from its start, not continued at
  // the end of the half file.
  EXPECT_EQ(readText(cut), whole);  // the same seed and options give the same output
  for (const std::string id : {"quiet.seed1", "quiet.seed2", "crowded.seed1"}) EXPECT_EQ(stamp(id), first[id]) << id;

  // Changed options of a set: its finished runs no longer match and run again.
  writeText(description, std::string(kSmallSweep) + "zoom 1\n");
  const ProgramRun changed = sweep();
  EXPECT_TRUE(contains(changed.output, "4 runs: 2 already done, 2 to run.")) << changed.output;
  EXPECT_EQ(stamp("quiet.seed1"), first["quiet.seed1"]);
  // The summary follows the order of the description, so its last row belongs to the crowded set.
  EXPECT_TRUE(contains(readCsv(results / "summary.csv").back().at("options"), "zoom 1"));

  // A set renamed in the description: the old set's runs and picture leave the summary.
  std::string renamed = readText(description);
  // 9 is the length of "[crowded]"; the options below the heading stay as they were.
  renamed.replace(renamed.find("[crowded]"), 9, "[busy]");
  writeText(description, renamed);
  // Summarizing starts no runs, so the two of [busy] count as not run yet, and the finished runs
  // of [crowded] belong to no set any more.
  const ProgramRun summary = sweep("--summarize");
  EXPECT_TRUE(contains(summary.output, "runs: 2 finished, 0 failed, 2 not run yet.")) << summary.output;
  EXPECT_EQ(readCsv(results / "summary.csv").size(), 2u);
  EXPECT_TRUE(fs::exists(results / "plots" / "set-quiet.png"));
  EXPECT_FALSE(fs::exists(results / "plots" / "set-crowded.png"));
}

TEST_F(SweepTest, ListingShowsEverySeedOfEverySetWithItsOwnOptions) {
  writeText(description, kSmallSweep);
  const ProgramRun list = sweep("--list");
  ASSERT_EQ(list.status, 0) << list.output;
  // The command shows the order of the options: the common ones, the set's own, then the seed and
  // the two switches the sweep adds.
  EXPECT_TRUE(contains(list.output, "quiet.seed2: kestrelle_headless --ticks 300 --every 50 --plants 40 --animals 0 "
                                    "--set mChkAllowPlagues=off --seed 2 --csv --no-progress"))
      << list.output;
  // A set's option replaces the same option given for every set.
  EXPECT_TRUE(contains(list.output, "crowded.seed1: kestrelle_headless --ticks 300 --every 50 --plants 90 "
                                    "--animals 8 --seed 1 --csv --no-progress"))
      << list.output;
  // Listing leaves nothing behind, not even an empty results folder.
  EXPECT_FALSE(fs::exists(results));
}

TEST_F(SweepTest, BadDescriptionsAreRefusedWithTheLineAndTheProblem) {
  // The description's whole text and a part of the complaint it must bring about.
  struct Case { const char* text; const char* message; };
  const Case cases[] = {
      {"", "gives no seeds"},
      {"ticks 300\n", "gives no seeds"},
      {"seeds 1 x\n", "line 1: 'x' is not a seed"},
      {"seeds 5-2\n", "line 1: the range 5-2 runs backwards"},
      {"seeds 1-1000000000\n", "at most 100000 seeds"},
      {"seeds 18446744073709551616\n", "line 1: seeds go up to 18446744073709551615."},
      {"seeds 1 1\n", "the seed 1 is given twice"},
      {"seeds 1\n[a]\n[a]\n", "line 3: the set [a] is given twice"},
      {"seeds 1\n[a b]\n", "line 2: the set name 'a b'"},
      {"seeds 1\n[a\n", "line 2: an option set's name stands alone"},
      {"seeds 1\n[a]\nseeds 2\n", "line 3: seeds hold for every set"},
      {"seeds 1\nseed 4\n", "line 2: seed is not for a sweep description"},
      {"seeds 1\ncsv yes\n", "line 2: csv is not for a sweep description"},
      {"seeds 1\nticks\n", "line 2: ticks needs a value"},
      {"seeds 1\nticks 3\nticks 4\n", "line 3: ticks is given twice"},
      {"seeds 1\n--ticks 3\n", "line 2: '--ticks' is not an option name"},
      {"seeds 1\nset a=\x01on\n", "line 2: control characters"},
      {"seeds 1\n\xff\xfe\n", "is not UTF-8 text"},
      {"seeds 1\nticks 5\n[a]\nplants 3\n[b]\nfrobnicate 3\n",
       "line 6: the runner refuses the options of the set [b]: unknown option '--frobnicate'"},
      {"seeds 1\nplants lots\n[a]\n", "line 2: the runner refuses the options of the set [a]: bad value for --plants: 'lots'"},
      {"seeds 1\nplants 2\n[a]\nset mChkNoSuchRule=on\n", "line 4: the runner refuses the options of the set [a]: bad value for --set"},
      {"seeds 1\nticks 1e6\n", "line 2: the runner refuses the options of the set: bad value for --ticks: '1e6'"},
      {"seeds 1\nplants 2\n[a]\nload w.kestrelle\n", "line 2: the runner refuses the options of the set [a]: --plants cannot be used with --load"},
      {"seeds 1\ncheck-options yes\n", "line 2: check-options is not for a sweep description"},
  };
  for (const Case& c : cases) {
    writeText(description, c.text);
    const ProgramRun run = sweep();
    EXPECT_EQ(run.status, 2) << c.text;
    EXPECT_TRUE(contains(run.output, std::string("kestrelle_sweep: ")) && contains(run.output, c.message))
        << c.text << " -> " << run.output;
    // The description is checked as a whole before the results folder is made, so a refusal leaves
    // no trace on disk.
    EXPECT_FALSE(fs::exists(results)) << c.text;
  }
  // From here the description is good, so only the command line can be the reason for a refusal.
  writeText(description, kSmallSweep);
  for (const char* options : {"--jobs 0", "--jobs two", "--sshloginfile /no/such/file", "--headless /no/such/runner"}) {
    const ProgramRun run = sweep(options);
    EXPECT_EQ(run.status, 2) << options << ": " << run.output;
    // Python prints "Traceback" for an exception that nothing caught; a refusal has to be a
    // message of the tool's own.
    EXPECT_FALSE(contains(run.output, "Traceback")) << options << ": " << run.output;
  }
}

TEST_F(SweepTest, GarbledDescriptionsAreAcceptedOrRefusedButNeverCrashIt) {
  // The fixed seed gives the same sequence of numbers on each run, so a failure can be reproduced;
  // the garbled text is printed with it too.
  std::mt19937 random(17);
  const std::string good = kSmallSweep;
  for (int trial = 0; trial < 25; ++trial) {
    std::string text = good;
    // From one to six changes per trial, so some texts stay close to valid while others are badly
    // broken.
    const int changes = 1 + int(random() % 6);
    for (int k = 0; k < changes; ++k) {
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        // May put in any byte, including a zero, a line break or one that is not valid UTF-8.
        case 0: text[at] = char(random() % 256); break;
        // Removes 1 to 8 bytes; erase stops at the end of the text when fewer remain.
        case 1: text.erase(at, 1 + random() % 8); break;
        // Copies a piece of 1 to 12 bytes from the text itself, which readily produces repeated
        // options and headings.
        default: text.insert(at, text.substr(random() % text.size(), 1 + random() % 12));
      }
      // GCC 12 -Wrestrict false positive (GCC bug 105329) in the inlined string copy.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
      // The next change takes a remainder by text.size(), so the text may not stay empty after an
      // erase.
      if (text.empty()) text = "x";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
    writeText(description, text);
    // Listing reads and checks the description without starting its runs, which keeps 25 trials
    // quick and garbled tick counts harmless.
    const ProgramRun run = sweep("--list");
    // 0 means accepted and 2 refused; any other status counts as a crash.
    EXPECT_TRUE(run.status == 0 || run.status == 2) << run.status << " for:\n" << text << "\n" << run.output;
    EXPECT_FALSE(contains(run.output, "Traceback")) << text << "\n" << run.output;
  }
}

// Writes the job script, runs one of its tasks with bash in place of Slurm, and has the summary
// pick up the result. This shows that the script and the sweep use the same run names and results
// folder.
TEST_F(SweepTest, TheSlurmArrayScriptRunsTheSameRunsAndTheSummaryReadsThem) {
  writeText(description, kSmallSweep);
  const fs::path script = folder / "sweep.slurm";
  const ProgramRun emitted = sweep("--emit-slurm " + quoted(script));
  ASSERT_EQ(emitted.status, 0) << emitted.output;
  const std::string text = readText(script);
  // Four runs give the indices 0 to 3, which match the positions in the script's runs array.
  EXPECT_TRUE(contains(text, "#SBATCH --array=0-3")) << text;
  EXPECT_TRUE(contains(text, "runs=(quiet.seed1 quiet.seed2 crowded.seed1 crowded.seed2)")) << text;
  // Writing the script must not start the runs.
  EXPECT_FALSE(fs::exists(results / "runs" / "crowded.seed1.done"));

  // One array task, as Slurm would start it on a node.
  const ProgramRun task = runCommand("SLURM_ARRAY_TASK_ID=2 bash " + quoted(script));
  ASSERT_EQ(task.status, 0) << task.output;
  EXPECT_TRUE(fs::exists(results / "runs" / "crowded.seed1.done"));

  const ProgramRun summary = sweep("--summarize");
  EXPECT_EQ(summary.status, 1) << summary.output;  // three runs are still to come
  EXPECT_TRUE(contains(summary.output, "runs: 1 finished, 0 failed, 3 not run yet.")) << summary.output;
  ASSERT_EQ(readCsv(results / "summary.csv").size(), 1u);
  // The only finished run is crowded.seed1, hence a single row with seed 1.
  EXPECT_EQ(readCsv(results / "summary.csv")[0].at("seed"), "1");
}

// The description's name ends up in a script that a shell executes and whose #SBATCH lines Slurm
// reads. Characters special to the shell must be quoted, while a line break could start a
// directive of its own, so control characters are refused.
TEST_F(SweepTest, TheSlurmScriptQuotesEveryNameAndRefusesNamesWithControlCharacters) {
  struct Case { const char* name; bool accepted; };
  const Case cases[] = {
      {"two words $HOME \"x\";echo.sweep", true},
      {"new\n#SBATCH --wrap=x\nline.sweep", false},
      {"tab\there.sweep", false},
      {"return\rhere.sweep", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // sweep() reads this member, so the new name takes effect at the next call. The member results
    // still has the old name, which is why the folder is worked out again from the stem below.
    description = folder / c.name;
    writeText(description, kSmallSweep);
    const fs::path script = folder / "sweep.slurm";
    // Removes the script of the accepted case before, which would otherwise make a refused case
    // look as if it had written one.
    fs::remove(script);
    const ProgramRun emitted = sweep("--emit-slurm " + quoted(script));
    EXPECT_FALSE(contains(emitted.output, "Traceback")) << emitted.output;
    if (!c.accepted) {
      EXPECT_EQ(emitted.status, 2) << emitted.output;
      EXPECT_TRUE(contains(emitted.output, "kestrelle_sweep: the description ") &&
                  contains(emitted.output, "has a control character in its name"))
          << emitted.output;
      EXPECT_FALSE(fs::exists(script));
      EXPECT_FALSE(fs::exists(folder / (description.stem().string() + "-results")));
      continue;
    }
    ASSERT_EQ(emitted.status, 0) << emitted.output;
    // With -n bash checks the syntax without executing anything, so a quote left open by the name
    // is found and no run starts.
    EXPECT_EQ(runCommand("bash -n " + quoted(script)).status, 0);
    // Every line is one the script writes itself: a name never starts a line of its own.
    std::istringstream lines(readText(script));
    // Each line must begin in one of the ways the script is known to use; a name that broke out of
    // its line would start with something else.
    for (std::string line; std::getline(lines, line);)
      EXPECT_TRUE(line.empty() || line.starts_with("#") || line.starts_with("set -euo pipefail") ||
                  line.starts_with("runs=(") || line.starts_with("exec "))
          << line;
    fs::remove_all(folder / (description.stem().string() + "-results"));
  }
}

// The one run has no set heading, so it goes by the name default.seed1. Its CSV is rewritten
// without one column at a time while its marker stays, so the summary still takes it for a
// finished run.
TEST_F(SweepTest, ASummaryOfARunWhoseCsvLacksAColumnSaysSoInOneSentence) {
  writeText(description, "seeds 1\nticks 100\nplants 20\nanimals 0\n");
  ASSERT_EQ(sweep().status, 0);
  const fs::path csv = results / "runs" / "default.seed1.csv";
  for (const char* column : {"state", "population", "tick"}) {
    SCOPED_TRACE(column);
    std::vector<Row> rows = readCsv(csv);
    ASSERT_FALSE(rows.empty());
    std::string text;
    // Builds one line more than there are rows: at k = 0 the header, from the names in the first
    // row, and at k = 1 and above the values of row k - 1.
    for (std::size_t k = 0; k <= rows.size(); ++k) {
      std::string line;
      // Row is a sorted map, so the remaining columns come out in alphabetical order. Names and
      // values are walked in the same order and stay matched.
      for (const auto& [name, value] : rows[k == 0 ? 0 : k - 1])
        if (name != column) line += (line.empty() ? "" : ",") + (k == 0 ? name : value);
      text += line + "\n";
    }
    const std::string whole = readText(csv);
    writeText(csv, text);
    const ProgramRun summary = sweep("--summarize");
    // Restored before the checks, so that the next column is dropped from a complete file again.
    writeText(csv, whole);
    EXPECT_EQ(summary.status, 1) << summary.output;
    EXPECT_FALSE(contains(summary.output, "Traceback")) << summary.output;
    EXPECT_TRUE(contains(summary.output, "default.seed1.csv is not a whole CSV of the headless runner"))
        << summary.output;
  }
}

// Both runs get the same keyframes option, so the sweep has to add the run's id to the folder;
// otherwise the two seeds would write into one record.
TEST_F(SweepTest, EachRunRecordsItsKeyframesInAFolderOfItsOwn) {
  const fs::path keyframes = folder / "keyframes";
  writeText(description, "seeds 1, 2\nticks 200\nplants 30\nanimals 3\nkeyframe-every 100\nkeyframes " +
                             keyframes.string() + "\n");
  const ProgramRun run = sweep();
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* id : {"default.seed1", "default.seed2"}) {
    SCOPED_TRACE(id);
    const std::string index = readText(keyframes / id / "index.tsv");
    // "default.seed" has 12 characters, so the rest is the seed. The blank after it keeps seed 1
    // from matching a longer number such as 12.
    EXPECT_TRUE(contains(index, "--seed " + std::string(id).substr(12) + " ")) << index;
    const std::string finalState = readCsv(results / "runs" / (std::string(id) + ".csv")).back().at("state");
    // The tabs on both sides require the state to fill a whole column. Finding the CSV's final
    // state there ties this record to this run and shows that it reaches the run's end.
    EXPECT_TRUE(contains(index, "\t" + finalState + "\t")) << index;
    // The runner itself must accept the record, so the folder is complete and usable without the
    // sweep.
    EXPECT_EQ(runTool("kestrelle_headless", "--verify " + quoted(keyframes / id) + " --no-progress").status, 0);
  }
}
}  // namespace
