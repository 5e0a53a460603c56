/*
 * Runs the simulation without a window, both inside this process and through the built programs,
 * and checks that runs are repeatable. In the process, runPinned seeds a world from a row of the
 * table, ticks it and returns the hash to compare. The program tests start kestrelle_headless or
 * kestrelle_soak through the shell and judge exit status and printed text: refused options, timing
 * figures, seeding limits, and worlds saved and loaded between runs. The in-process tests share
 * one simulation that each freshSimulation call resets, so a later run overwrites the world of an
 * earlier one.
 */
#include "simulation/headless_run.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "simulation/world_file.h"
#include "support/program_run.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {
/// A fixed-seed run without a window and the hash of its final state, from the table that every
/// build's runner is checked against too (tests/tools/pinned_runs.txt).
struct PinnedRun {
  std::string hash;
  uint64_t seed = 0;
  double plants = 0, animals = 0;
  float zoom = 0, panX = 0, panY = 0;
  int ticks = 0;
  // The rest of the table line, so it may contain spaces; it is used in failure messages.
  std::string name;
};

// The table is read on the first call and kept for the life of the program, so the tests share the
// same rows in file order.
const std::vector<PinnedRun>& pinnedRuns() {
  static const std::vector<PinnedRun> runs = [] {
    std::vector<PinnedRun> read;
    // A table that cannot be opened gives no lines and so an empty list, which the tests catch
    // with their own asserts on its size.
    std::ifstream table(KESTRELLE_PINNED_RUNS);
    for (std::string line; std::getline(table, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      // The row is added before its fields are read, so an unreadable line reports a failure and
      // still leaves a partly filled row in the list.
      PinnedRun& run = read.emplace_back();
      if (!(fields >> run.hash >> run.seed >> run.plants >> run.animals >> run.zoom >> run.panX >> run.panY >> run.ticks))
        ADD_FAILURE() << "unreadable line in the table of pinned runs: " << line;
      // Skips the blanks after the tick count, which would otherwise become the start of the name.
      std::getline(fields >> std::ws, run.name);
    }
    return read;
  }();
  return runs;
}

// Values copied out of a finished run, because the simulation itself is reset when the next run
// begins.
struct RunResult {
  std::string hash;
  std::string counters;  ///< what the run ended with, to tell what a changed hash changed
  int32_t animals = 0;
};

// Plays one row of the table from a fresh simulation. Seed, clock start, rules and view are set
// before the first tick, so the same row gives the same final hash; `plagues` lets a test change
// just that one rule.
RunResult runPinned(const PinnedRun& run, bool plagues = true) {
  SeededRandom random(run.seed);
  ManualClock clock(43200);
  Simulation& sim = freshSimulation(random, clock);
  sim.rules.set(Rule::EnableSounds, true);
  sim.rules.set(Rule::AllowPlagues, plagues);
  sim.zoomFactor = run.zoom;
  sim.panX = run.panX;
  sim.panY = run.panY;
  // The active window follows from zoom and pan, and seeding places organisms inside it, so this
  // belongs after the three assignments and before startHeadlessWorld.
  computeActiveWindow(sim);
  startHeadlessWorld(sim, run.plants, run.animals);
  HeadlessHost host(sim);
  for (int tick = 0; tick < run.ticks; ++tick) runHeadlessTick(sim, host, clock);
  RunResult result{stateHashText(computeStateHash(sim)), "", sim.animalCount};
  const LifeEventCounts& events = sim.observation.events;
  result.counters = "population " + std::to_string(sim.population) + " (plants " + std::to_string(sim.plantCount) +
                    ", animals " + std::to_string(sim.animalCount) + "), listed " +
                    std::to_string(sim.liveList.size()) + ", deaths " + std::to_string(events.deaths) +
                    ", matings " + std::to_string(events.matings) + ", clonings " + std::to_string(events.clonings) +
                    ", plague count " + std::to_string(sim.plagueSpreadCount);
  return result;
}

TEST(HeadlessRun, FixedSeedRunsEndInThePinnedStates) {
  // Without this, an empty table would let the loop below pass without having checked a run.
  ASSERT_FALSE(pinnedRuns().empty()) << "no run in " KESTRELLE_PINNED_RUNS;
  for (const PinnedRun& run : pinnedRuns()) {
    const RunResult result = runPinned(run);
    EXPECT_EQ(result.hash, run.hash) << run.name << ": ended with " << result.counters;
    // A world whose animals have died out could still match its hash while no longer exercising
    // animal behaviour at the end.
    EXPECT_GT(result.animals, 0) << run.name << ": the run should keep animals to cover";
  }
}

TEST(HeadlessRun, PlaguesShapeTheCrowdedRun) {
  ASSERT_GE(pinnedRuns().size(), 2u);
  // The crowded run is picked by position, the second row of the table, so reordering the rows
  // changes what this test examines.
  const PinnedRun& crowded = pinnedRuns()[1];
  // The run with plagues is not repeated here: its result is the pinned hash, which the test above
  // compares with a real run.
  EXPECT_NE(runPinned(crowded, false).hash, crowded.hash);
}

// Changes one piece of state at a time and expects another hash, so that a field left out of the
// hash, or mixed in without regard to its place, is noticed. The scripted source is empty, so a
// random draw would throw.
TEST(StateHash, NoticesAChangeAnywhere) {
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  const uint64_t empty = computeStateHash(sim);

// GCC 12 -Wrestrict false positive (GCC bug 105329) in the inlined string copy.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  // The far corner of the 700 x 600 cells, so a hash that stops short of the last cell fails.
  cellAtIndex(sim, 699, 599).genome = u"a";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  const uint64_t withGenome = computeStateHash(sim);
  EXPECT_NE(withGenome, empty);
  // Another genome of the same length, whose single unit is zero: it must differ from "a" by
  // content, not by length or by stopping at a zero.
  cellAtIndex(sim, 699, 599).genome = std::u16string(1, u'\0');
  EXPECT_NE(computeStateHash(sim), withGenome);

  cellAtIndex(sim, 0, 0).foodColourBlue = 1;
  const uint64_t withColour = computeStateHash(sim);
  // The 1 moves from the food colour to the mate colour, so the hash must depend on which field
  // holds a value and not just on the values present.
  cellAtIndex(sim, 0, 0).foodColourBlue = 0;
  cellAtIndex(sim, 0, 0).mateColourBlue = 1;
  EXPECT_NE(computeStateHash(sim), withColour);

  sim.liveList.append(1, 2);
  sim.liveList.append(3, 4);
  const uint64_t listed = computeStateHash(sim);
  // The entries stay the same and just the cursor moves, since where the walk stands is part of
  // the state too.
  sim.liveList.cursor = 5;
  EXPECT_NE(computeStateHash(sim), listed);
  // The cursor is put back and the same two entries are listed the other way round, which leaves
  // their order as the difference to notice.
  sim.liveList.cursor = 0;
  sim.liveList.clear();
  sim.liveList.append(3, 4);
  sim.liveList.append(1, 2);
  EXPECT_NE(computeStateHash(sim), listed);
}

std::string programPath(const char* name = "kestrelle_headless") { return toolPath(name); }

// Standard error is mixed into the output here. Tests that must tell the two apart call runCommand
// with ErrorOutput::Apart instead.
ProgramRun runProgram(const std::string& arguments, const char* name = "kestrelle_headless") {
  return runTool(name, arguments);
}

struct HeadlessProgram : ::testing::Test {
  // A fatal failure in SetUp keeps the test body from running, so a program that was not built
  // gives this one message and not a string of misleading ones.
  void SetUp() override {
    ASSERT_EQ(access(programPath().c_str(), X_OK), 0) << programPath() << " is not built";
  }
};

TEST_F(HeadlessProgram, TheSameOptionsGiveTheSameOutputByteForByte) {
  const std::string options = "--plants 30 --animals 5 --ticks 200 --every 50 --seed 3 --set mChkAllowPlagues=off";
  const ProgramRun first = runProgram(options);
  ASSERT_EQ(first.status, 0) << first.output;
  // The second run starts a new process, so nothing left in memory by the first can make the
  // outputs agree.
  EXPECT_EQ(runProgram(options).output, first.output);
  EXPECT_NE(first.output.find("final: tick 200"), std::string::npos) << first.output;

  const ProgramRun csv = runProgram("--plants 30 --animals 5 --ticks 200 --every 100 --seed 3 --csv");
  EXPECT_EQ(csv.output.substr(0, csv.output.find('\n')),
            "tick,clock,population,plants,animals,listed,deaths,matings,clonings,state");
}

// The figures follow the final line, so the run's own output stays the same byte for byte.
TEST_F(HeadlessProgram, TimingReportsEveryTickOnceWithOrderedQuantiles) {
  const std::string options = "--plants 30 --animals 5 --ticks 120 --every 0 --seed 3";
  const ProgramRun plain = runProgram(options);
  const ProgramRun timed = runProgram(options + " --timing");
  ASSERT_EQ(timed.status, 0) << timed.output;
  // The timed output must begin with the whole plain output, which shows that measuring neither
  // changes the run nor puts text in between.
  EXPECT_EQ(timed.output.substr(0, plain.output.size()), plain.output);

  // The starting values fail the checks below, so a row that is absent or cannot be read is not
  // mistaken for a measured one.
  struct Row { unsigned long long ticks = 0; double median = -1, p99 = -1, worst = -1; };
  const auto row = [&](const std::string& name) {
    Row r;
    // The numbers are read from right after the label: 8 characters for "timing: " and then the
    // length of the name.
    const std::size_t at = timed.output.find("timing: " + name);
    if (at != std::string::npos)
      std::sscanf(timed.output.c_str() + at + 8 + name.size(), "%llu %lf %lf %lf", &r.ticks, &r.median, &r.p99,
                  &r.worst);
    return r;
  };
  const Row all = row("all ticks"), plainTicks = row("without repaint"), repaint = row("repaint ticks");
  EXPECT_EQ(all.ticks, 120u) << timed.output;
  // A tick counts either as a repaint tick or as one without, so the two rows must add up to all
  // 120.
  EXPECT_EQ(plainTicks.ticks + repaint.ticks, all.ticks);
  // 1.2 s of the program's clock holds eleven or twelve repaints, 0.1 s apart.
  EXPECT_GE(repaint.ticks, 11u);
  EXPECT_LE(repaint.ticks, 12u);
  for (const Row& r : {all, plainTicks, repaint}) {
    EXPECT_GT(r.median, 0) << timed.output;
    EXPECT_LE(r.median, r.p99);
    EXPECT_LE(r.p99, r.worst);
  }
  EXPECT_NE(timed.output.find("ticks per second"), std::string::npos);
  EXPECT_NE(timed.output.find("peak memory"), std::string::npos);
}

TEST_F(HeadlessProgram, BadOptionsAreRefusedWithAMessageAndStatus2) {
  // Each message is the beginning of the expected text and may stop early. The single quotes
  // inside the arguments are for the shell, so ' 5' reaches the program with its leading space.
  const struct { const char* arguments; const char* message; } cases[] = {
      {"--ticks -1", "bad value for --ticks: '-1'"},
      {"--ticks 1e18", "bad value for --ticks: '1e18' (a whole number from 0 to 1000000000000000000)"},
      {"--ticks 1000000000000000001", "bad value for --ticks: '1000000000000000001'"},
      {"--ticks ' 5'", "bad value for --ticks: ' 5'"},
      {"--ticks '5 '", "bad value for --ticks: '5 '"},
      {"--every 1e2", "bad value for --every: '1e2'"},
      {"--plants", "missing value for --plants"},
      {"--plants -5", "bad value for --plants: '-5'"},
      {"--plants 2.5", "bad value for --plants: '2.5' (a whole number from 0 to 420000)"},
      {"--plants 1e300", "bad value for --plants: '1e300'"},
      {"--plants 0x10", "bad value for --plants: '0x10'"},
      {"--animals 420001", "bad value for --animals: '420001' (a whole number from 0 to 420000)"},
      {"--zoom 0", "bad value for --zoom: '0'"},
      {"--zoom ' 2'", "bad value for --zoom: ' 2'"},
      {"--zoom inf", "bad value for --zoom: 'inf'"},
      {"--set mChkNoSuchRule=on", "bad value for --set: 'mChkNoSuchRule=on'"},
      {"--set mChkAllowPlagues=maybe", "bad value for --set: 'mChkAllowPlagues=maybe'"},
      {"--seed 1.5", "bad value for --seed: '1.5'"},
      {"--start-time 86400", "bad value for --start-time: '86400'"},
      {"--csv=yes", "--csv takes no value"},
      {"--frobnicate 3", "unknown option '--frobnicate'"},
      {"--ticks 5 --ticks 6", "repeated option --ticks"},
      {"--save --no-progress", "missing value for --save: '--no-progress' is an option"},
      {"--ticks 3 extra", "unexpected argument 'extra'"},
  };
  for (const auto& c : cases) {
    // The streams are kept apart so that an empty standard output can show that no run took place.
    const ProgramRun run = runCommand(programPath() + " --no-progress " + c.arguments, ErrorOutput::Apart);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_TRUE(run.output.empty()) << c.arguments << ": ran anyway";
    // Searching backwards from position 0 can match at the start alone, so this tests that the
    // errors begin with the message.
    EXPECT_EQ(run.errors.rfind(std::string("kestrelle_headless: ") + c.message, 0), 0u) << c.arguments << ": " << run.errors;
    EXPECT_NE(run.errors.find("(see --help)"), std::string::npos) << c.arguments;
  }
  // The case with --save must not have taken the next option for a file name and written a world
  // under it.
  EXPECT_FALSE(std::filesystem::exists("--no-progress"));
}

TEST_F(HeadlessProgram, NumbersUpToTheLargestAreTakenAndSwitchesMayRepeat) {
  // These sit on the edges of the accepted ranges: 18446744073709551615 is the largest 64-bit
  // unsigned number, and 420000 is the number of cells in the world. The repeated --set shows that
  // it is exempt from the refusal of repeated options.
  for (const char* arguments : {"--ticks 1000000000000000000", "--every 1000000000000000000",
                                "--seed 18446744073709551615", "--plants 420000 --animals 420000", "--plants 0",
                                "--set mChkAllowPlagues=off --set mChkQuickStart=on", "--zoom 1e1 --pan-x -2.5"}) {
    // With --check-options the program stops after judging its options, without which 10^18 ticks
    // would not end in any useful time.
    const ProgramRun run = runProgram(std::string("--check-options ") + arguments);
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.output;
    EXPECT_TRUE(run.output.empty()) << arguments << ": " << run.output;  // judged, not run
  }
}

TEST_F(HeadlessProgram, EveryZeroPrintsOnlyTheFinalLine) {
  const ProgramRun text = runProgram("--plants 20 --animals 2 --ticks 30 --every 0 --no-progress");
  ASSERT_EQ(text.status, 0) << text.output;
  EXPECT_EQ(text.output.rfind("final: tick 30, ", 0), 0u) << text.output;
  // The first line break is also the last character, so there is exactly one line.
  EXPECT_EQ(text.output.find('\n'), text.output.size() - 1) << text.output;

  const ProgramRun csv = runProgram("--plants 20 --animals 2 --ticks 30 --every 0 --no-progress --csv");
  ASSERT_EQ(csv.status, 0) << csv.output;
  const std::size_t headerEnd = csv.output.find('\n');
  EXPECT_EQ(csv.output.substr(0, headerEnd), "tick,clock,population,plants,animals,listed,deaths,matings,clonings,state");
  // One row follows the header, and it is the final tick, 30.
  EXPECT_EQ(csv.output.substr(headerEnd + 1, 3), "30,") << csv.output;
  EXPECT_EQ(csv.output.find('\n', headerEnd + 1), csv.output.size() - 1) << csv.output;
}

TEST_F(HeadlessProgram, AFullWindowStopsTheSeedingAndSaysHowManyWerePlaced) {
  // At zoom 50 the window is 14 x 12 cells.
  const ProgramRun run =
      runCommand(programPath() + " --zoom 50 --plants 1000 --animals 5 --ticks 10 --every 0 --no-progress",
                 ErrorOutput::Apart);
  // Placing fewer organisms than asked for is reported but is not an error, so the run goes on and
  // ends with status 0.
  EXPECT_EQ(run.status, 0) << run.errors;
  // The 14 x 12 window holds 168 cells and plants are placed first, so they fill it and no animal
  // finds room.
  EXPECT_EQ(run.errors, "kestrelle_headless: the view is full: 168 of 1000 plants and 0 of 5 animals placed\n");
  EXPECT_NE(run.output.find("final: tick 10, population 168 "), std::string::npos) << run.output;

  // 160 plants and 8 animals make exactly 168, the largest number that fits, so nothing is
  // reported.
  const ProgramRun roomy = runCommand(programPath() + " --zoom 50 --plants 160 --animals 8 --ticks 0 --no-progress",
                                      ErrorOutput::Apart);
  EXPECT_EQ(roomy.status, 0);
  EXPECT_EQ(roomy.errors, "");
}

TEST_F(HeadlessProgram, HelpListsTheExitStatuses) {
  const ProgramRun help = runProgram("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* part : {"--set NAME=on|off", "--pan-y Y", "--check-options", "Exit status:", "\n  0    the run ended",
                           "\n  1    --check found the state broken", "\n  2    bad input",
                           "\n  128+signal  interrupted: 130 Ctrl-C (SIGINT), 143 SIGTERM, 129 SIGHUP"})
    EXPECT_NE(help.output.find(part), std::string::npos) << part;
}

TEST(SoakProgram, BadOptionsAreRefusedWithAMessageAndStatus2) {
  // The soak program is an optional part of the build, so its absence skips the test, while a
  // missing kestrelle_headless fails its tests.
  if (access(programPath("kestrelle_soak").c_str(), X_OK) != 0) GTEST_SKIP() << "built without the window";
  for (const char* arguments : {"--minutes abc", "--minutes 0", "--minutes -3", "--actions 2.5", "--actions 0",
                                "--seed x", "--progress", "--frobnicate"}) {
    const ProgramRun run = runProgram(arguments, "kestrelle_soak");
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.output.find("kestrelle_soak: "), std::string::npos) << arguments << ": " << run.output;
    // The text "no violation" stands for a completed run here, so it must not appear after a
    // refusal.
    EXPECT_EQ(run.output.find("no violation"), std::string::npos) << arguments << ": ran anyway";
  }
  const ProgramRun help = runProgram("--help", "kestrelle_soak");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("  --actions N       stop after N actions instead"), std::string::npos) << help.output;
}
}  // namespace

namespace {
// The 16 characters after the first "state ", or an empty string if there is none. Since the first
// match counts, the run should print a single state line, as it does with --every 0.
std::string finalState(const std::string& output) {
  const std::size_t at = output.find("state ");
  return at == std::string::npos ? "" : output.substr(at + 6, 16);
}

// The final line from "final: " up to its line break, which also carries the event totals that the
// state alone would not show.
std::string finalLine(const std::string& output) {
  const std::size_t at = output.find("final: ");
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

// Saved, loaded and saved again, a run ends where one run ends: the same state, and the events
// counted on from the file's totals.
TEST_F(HeadlessProgram, ASavedRunLoadedAgainEndsWhereOneRunEnds) {
  // The process number in the name keeps test programs running at the same time from sharing a
  // file.
  const std::string world = testing::TempDir() + "headless-resume-" + std::to_string(getpid()) + ".kestrelle";
  const std::string seeding = "--plants 260 --animals 30 --zoom 1 --seed 9 --every 0 --no-progress";
  const ProgramRun whole = runProgram(seeding + " --ticks 460");
  const ProgramRun first = runProgram(seeding + " --ticks 70 --save " + world);
  ASSERT_EQ(first.status, 0) << first.output;
  // No seeding options are given, as the world comes from the file. The second run saves over the
  // file it loaded, and the parts add up to the whole: 70 + 300 + 90 = 460 ticks.
  const ProgramRun second = runProgram("--load " + world + " --ticks 300 --every 0 --no-progress --save " + world);
  ASSERT_EQ(second.status, 0) << second.output;
  const ProgramRun third = runProgram("--load " + world + " --ticks 90 --every 0 --no-progress");
  // Removed before the checks that follow, because a failed ASSERT leaves the test at once.
  std::remove(world.c_str());
  ASSERT_EQ(third.status, 0) << third.output;
  EXPECT_NE(third.output.find("final: tick 460"), std::string::npos) << third.output;
  // Two missing states would be two equal empty strings, so the comparison below means something
  // only if one was found.
  ASSERT_FALSE(finalState(whole.output).empty()) << whole.output;
  EXPECT_EQ(finalState(third.output), finalState(whole.output));
  EXPECT_EQ(finalLine(third.output), finalLine(whole.output));
  EXPECT_EQ(finalLine(whole.output).find(", deaths 0, matings 0, clonings 0"), std::string::npos)
      << "the run must count events for the totals to be tested: " << whole.output;
}

// A world saved from the window normally has the sounds switched off; its events count all the same.
TEST_F(HeadlessProgram, ALoadedWorldWithoutSoundsCountsItsEvents) {
  SeededRandom random(5);
  ManualClock clock(43200);
  Simulation& sim = freshSimulation(random, clock);
  sim.zoomFactor = 1;
  computeActiveWindow(sim);
  startHeadlessWorld(sim, 300, 150);
  // Switched off after seeding and before saving, so the rule is off in the file that the program
  // loads.
  sim.rules.set(Rule::EnableSounds, false);
  const std::string world = testing::TempDir() + "headless-quiet-" + std::to_string(getpid()) + ".kestrelle";
  ASSERT_EQ(saveWorldFile(world, sim, random, WorldFileExtras{{}, 0, clock.seconds()}), std::nullopt);
  const ProgramRun run = runProgram("--load " + world + " --ticks 300 --every 0 --no-progress");
  std::remove(world.c_str());
  ASSERT_EQ(run.status, 0) << run.output;
  unsigned long long deaths = 0, matings = 0, clonings = 0;
  const std::size_t at = run.output.find(", deaths ");
  ASSERT_NE(at, std::string::npos) << run.output;
  // sscanf returns how many numbers it read; fewer than three means the final line no longer has
  // this form, and the counts would stay at zero.
  ASSERT_EQ(std::sscanf(run.output.c_str() + at, ", deaths %llu, matings %llu, clonings %llu", &deaths, &matings,
                        &clonings),
            3)
      << run.output;
  // A crowded world mates and clones within a few hundred ticks; its first deaths come later.
  EXPECT_GT(matings, 0u) << run.output;
  EXPECT_GT(clonings, 0u) << run.output;
}

TEST_F(HeadlessProgram, LoadingRefusesSeedingOptionsAndBadFilesWithStatus2) {
  // The expected message concerns the option and not the file, so the clash is reported whatever
  // the named file holds.
  const ProgramRun seeded = runProgram("--load any.kestrelle --seed 4");
  EXPECT_EQ(seeded.status, 2) << seeded.output;
  EXPECT_NE(seeded.output.find("--seed cannot be used with --load"), std::string::npos) << seeded.output;
  // An option where a file name belongs is a forgotten file name, not a file.
  const ProgramRun named = runProgram("--load missing.kestrelle --save --plants");
  EXPECT_EQ(named.status, 2) << named.output;
  EXPECT_NE(named.output.find("missing value for --save: '--plants' is an option"), std::string::npos) << named.output;

  const std::string junk = testing::TempDir() + "headless-junk-" + std::to_string(getpid()) + ".kestrelle";
  FILE* file = std::fopen(junk.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // Plain text in place of a world, to reach the check that recognises the file format.
  std::fputs("not a world at all", file);
  std::fclose(file);
  const ProgramRun bad = runProgram("--load " + junk);
  std::remove(junk.c_str());
  EXPECT_EQ(bad.status, 2) << bad.output;
  // The message must repeat the path as it was given, so the user can see which file was refused.
  EXPECT_NE(bad.output.find("Cannot open the world file \"" + junk + "\": it is not a Kestrelle world file."),
            std::string::npos)
      << bad.output;
}
}  // namespace
