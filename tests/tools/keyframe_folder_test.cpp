// KeyframeEntry folders: the index read back as outside input, and the headless runner recording a
// run, replaying any tick of it and verifying the record.

#include "simulation/keyframe_folder.h"

#include "core/state_hash.h"
#include "simulation/file_paths.h"
#include "support/program_run.h"
#include "support/shared_simulation.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace {
namespace fs = std::filesystem;

// The temporary stream is closed when the statement ends, so the whole text is on disk before the
// next line runs a program on it. Binary mode keeps CR and zero bytes as given.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string indexOf(const std::string& lines) { return "# a comment\ntick\tclock\tstate\tfile\n" + lines; }

// Both have the right form, 16 lowercase hexadecimal digits, but belong to no world. Reading a
// folder does not compare them with the files, so an index using them can still be accepted.
constexpr const char* kHashA = "00000000000000a1";
constexpr const char* kHashB = "00000000000000b2";

TEST(KeyframeIndex, ReadsBackWhatItWritesWithTheClockExactly) {
  KeyframeIndex written;
  written.run = "kestrelle_headless --seed 4 --keyframes 'my folder'";
  // The values are picked to lose something in a careless round trip. A hash starting with 0 and
  // the hash 7 need padding to 16 digits, the last tick does not fit in 32 bits, and 0.1 + 0.2 is
  // 0.30000000000000004, which comes back as another double if written with fewer than 17
  // significant digits.
  written.keyframes = {{0, 43200, 0x0123456789abcdefu, keyframeFileName(0)},
                       {1000, 43210.000000000204, 0xfedcba9876543210u, keyframeFileName(1000)},
                       {4000000000000, 0.1 + 0.2, 7, keyframeFileName(4000000000000)}};
  std::string text = keyframeIndexText(written);
  // A copy that passed through a system ending its lines with CR LF reads the same.
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& form : {text, crlf}) {
    KeyframeIndex read;
    // Parsing takes the text alone, so the keyframe files named here need not exist;
    // readKeyframeFolder is the one that looks for them.
    ASSERT_EQ(parseKeyframeIndex(form, read), std::nullopt) << form;
    EXPECT_EQ(read.run, written.run);
    ASSERT_EQ(read.keyframes.size(), written.keyframes.size());
    for (std::size_t i = 0; i < read.keyframes.size(); ++i) {
      EXPECT_EQ(read.keyframes[i].tick, written.keyframes[i].tick);
      EXPECT_EQ(read.keyframes[i].clock, written.keyframes[i].clock) << i;
      EXPECT_EQ(read.keyframes[i].stateHash, written.keyframes[i].stateHash);
      EXPECT_EQ(read.keyframes[i].file, written.keyframes[i].file);
    }
  }
  // The tick is padded with zeros to nine digits, so 3000 becomes 000003000.
  EXPECT_EQ(keyframeFileName(3000), "keyframe-000003000.kestrelle");
  // Tick 3999 lies between the entries 1000 and 4000000000000, so the earlier one is the place to
  // start from. The bound is inclusive: asking for 1000 gives the entry of 1000 itself.
  const KeyframeEntry* at = keyframeAtOrBefore(written, 3999);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->tick, 1000u);
  EXPECT_EQ(keyframeAtOrBefore(written, 1000)->tick, 1000u);
}

// Each spoilt index is refused in one sentence naming the index and, where it has one, the line.
TEST(KeyframeIndex, ASpoiltIndexIsRefusedNamingTheFileAndTheLine) {
  // The files k0 to k2 exist so that a case fails for its own flaw and not for a missing file.
  // Nothing creates k9, and `sub` is a folder, for the two cases that need them.
  TemporaryFolder folder;
  for (const char* name : {"k0", "k1", "k2"}) writeText(folder.path / name, "a keyframe");
  fs::create_directory(folder.path / "sub");
  // A sound entry to put before a spoilt one, which moves the expected line number from 3 to 4.
  const std::string good0 = std::string("0\t43200\t") + kHashA + "\tk0\n";
  // `problem` is a part of the message, matched anywhere in it. Some cases sit right at a limit: a
  // clock of 86400 is refused because the day ends before it, a repeated tick because ticks must
  // rise strictly, and 99999999999999999999 is more than 64 bits can hold.
  const struct { const char* what; std::string index, problem; } cases[] = {
      {"bad hash text", indexOf(std::string("0\t43200\t00000000000000g1\tk0\n")),
       "line 3 has a state hash that is not 16 lowercase hexadecimal digits"},
      {"upper-case hash", indexOf("0\t43200\t00000000000000A1\tk0\n"), "line 3 has a state hash"},
      {"short hash", indexOf("0\t43200\ta1\tk0\n"), "line 3 has a state hash"},
      {"tick going back", indexOf(good0 + "5\t43200\t" + kHashB + "\tk1\n3\t43200\t" + kHashB + "\tk2\n"),
       "line 5 has a tick no later than the line before it"},
      {"tick repeated", indexOf(good0 + "0\t43200\t" + kHashB + "\tk1\n"), "line 4 has a tick no later"},
      {"missing file", indexOf(good0 + "100\t43201\t" + kHashB + "\tk9\n"),
       "line 4 names the file \"k9\", which is missing"},
      {"a folder named", indexOf(good0 + "100\t43201\t" + kHashB + "\tsub\n"), "which is not a regular file"},
      {"garbage line", indexOf(good0 + "hello, world\n"),
       "line 4 does not have the four fields tick, clock, state and file, separated by tabs"},
      {"a field too many", indexOf("0\t43200\t" + std::string(kHashA) + "\tk0\textra\n"), "line 3 has more than the four"},
      {"a byte zero", indexOf(std::string("0\t43200\t", 8) + std::string(1, '\0') + kHashA + "\tk0\n"),
       "line 3 has a state hash"},
      {"negative tick", indexOf("-1\t43200\t" + std::string(kHashA) + "\tk0\n"), "line 3 has a tick that is not"},
      {"tick beyond any run", indexOf("99999999999999999999\t43200\t" + std::string(kHashA) + "\tk0\n"),
       "line 3 has a tick that is not"},
      {"clock at midnight", indexOf("0\t86400\t" + std::string(kHashA) + "\tk0\n"), "line 3 has a clock"},
      {"clock not a number", indexOf("0\tnan\t" + std::string(kHashA) + "\tk0\n"), "line 3 has a clock"},
      {"clock below zero", indexOf("0\t-1\t" + std::string(kHashA) + "\tk0\n"), "line 3 has a clock"},
      {"file elsewhere", indexOf("0\t43200\t" + std::string(kHashA) + "\t../k0\n"),
       "line 3 has a file name that does not name a file in the folder"},
      {"file named twice", indexOf(good0 + "100\t43201\t" + kHashB + "\tk0\n"), "line 4 names a file that an earlier line"},
      {"no column header", good0, "line 1 is not the column header"},
      {"empty", "", "it has no column header"},
      {"no keyframe", indexOf(""), "it lists no keyframe"},
  };
  const std::string index = folder.file(std::string(kKeyframeIndexName));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The index is overwritten for each case while the keyframe files stay, so the cases do not
    // depend on their order.
    writeText(index, c.index);
    KeyframeIndex read;
    const auto error = readKeyframeFolder(folder.path.string(), read);
    ASSERT_TRUE(error.has_value());
    // rfind with position 0 tests only the start of the string, so the message has to begin with
    // this text.
    EXPECT_EQ(error->rfind("Cannot read the keyframe index " + quotedFileName(index) + ": ", 0), 0u) << *error;
    EXPECT_NE(error->find(c.problem), std::string::npos) << *error;
    EXPECT_EQ(error->find('\n'), std::string::npos) << *error;
    EXPECT_EQ(error->back(), '.') << *error;
    EXPECT_TRUE(read.keyframes.empty());
  }
  // The same folder and the same kinds of line, unspoilt, are accepted, which shows that the
  // refusals above come from the flaws. The files hold just "a keyframe", so reading the index
  // does not check that they are worlds.
  writeText(index, indexOf(good0 + "100\t43201\t" + kHashB + "\tk1\n"));
  KeyframeIndex read;
  EXPECT_EQ(readKeyframeFolder(folder.path.string(), read), std::nullopt);
  EXPECT_EQ(read.keyframes.size(), 2u);
}

// Random damage to a sound index never crashes the reader (the sanitizers watch) and never gives
// an index that breaks its own rules.
TEST(KeyframeIndex, DamagedTextIsRefusedOrReadSoundly) {
  KeyframeIndex written;
  // Six entries, ticks 0 to 500, with clocks from 43200 to 43205: long enough for damage to strike
  // headers, separators and any of the fields.
  for (uint64_t tick = 0; tick <= 500; tick += 100)
    written.keyframes.push_back({tick, 43200 + double(tick) / 100, tick * 7919, keyframeFileName(tick)});
  const std::string sound = keyframeIndexText(written);
  // The seed is fixed, so the same 20000 damaged texts come up in each run and a failure can be
  // repeated.
  std::mt19937 random(12345);
  const std::string bytes("0123456789abcdef\t\n\r#.-e/\0x\xff", 26);
  for (int trial = 0; trial < 20000; ++trial) {
    std::string text = sound;
    const int changes = 1 + int(random() % 4);
    for (int c = 0; c < changes; ++c) {
      // The position may equal the length, one past the last byte. Inserting and erasing are
      // defined there, but overwriting is not, hence the check in case 0.
      const std::size_t at = random() % (text.size() + 1);
      const char byte = bytes[random() % bytes.size()];
      switch (random() % 3) {
        case 0: if (at < text.size()) text[at] = byte; break;
        case 1: text.insert(at, 1, byte); break;
        // Takes out 0 to 7 bytes, fewer near the end, where erase stops by itself. With 0 the text
        // is unchanged, one reason why a trial may rightly end with an accepted index.
        default: text.erase(at, random() % 8); break;
      }
    }
    KeyframeIndex read;
    if (const auto problem = parseKeyframeIndex(text, read)) {
      // The parser gives only the second half of the message; readKeyframeFolder puts "Cannot read
      // the keyframe index ...: " before it, so the text must start in a way that reads on from
      // there.
      EXPECT_TRUE(problem->starts_with("line ") || problem->starts_with("it ")) << *problem;
      continue;
    }
    // From here on the damaged text was accepted, so it has to keep the rules an index promises:
    // at least one entry, strictly rising ticks, and file names without a slash, which the damage
    // itself can put in.
    ASSERT_FALSE(read.keyframes.empty());
    for (std::size_t i = 1; i < read.keyframes.size(); ++i) ASSERT_LT(read.keyframes[i - 1].tick, read.keyframes[i].tick);
    for (const KeyframeEntry& k : read.keyframes) ASSERT_EQ(k.file.find('/'), std::string::npos) << k.file;
  }
}

// The runner: one recorded run of 500 ticks, a keyframe every 100, shared by the tests below.
class RecordedRun : public ::testing::Test {
protected:
  // Shared by the recorded run and the plain runs it is compared with. The final lines can only
  // agree if both start from the same seed and the same world.
  static constexpr const char* kSeeding = "--plants 300 --animals 30 --zoom 1 --seed 4 --every 0 --no-progress";

  // Runs once, before the first test of the suite, as recording for each test would repeat the
  // same work. `root` has to be set before the recording starts, because record() reads it.
  static void SetUpTestSuite() {
    // The process id keeps test programs running at the same time out of each other's folders. Ids
    // are reused, so a folder left under the same name is removed first.
    root = new fs::path(fs::temp_directory_path() / ("kestrelle-keyframes-" + std::to_string(getpid())));
    fs::remove_all(*root);
    fs::create_directories(*root);
    recording = new ProgramRun(run(std::string(kSeeding) + " --ticks 500 --keyframes " + record().string() +
                                   " --keyframe-every 100"));
  }
  // The folder goes before `root` is deleted, since its path is still needed to find it.
  static void TearDownTestSuite() {
    fs::remove_all(*root);
    delete root;
    delete recording;
  }
  // A fatal failure in SetUp keeps the test body from running, so a failed recording shows up with
  // the runner's own errors and not as a string of puzzling mismatches.
  void SetUp() override { ASSERT_EQ(recording->status, 0) << recording->errors; }

  // Errors are kept apart from the output, so a test can demand that a refused run printed nothing
  // at all to its output.
  static ProgramRun run(const std::string& arguments) {
    return runCommand(toolPath("kestrelle_headless") + " " + arguments, ErrorOutput::Apart);
  }
  static fs::path record() { return *root / "record"; }
  /// A copy of the record to spoil.
  static fs::path copyOfRecord(const std::string& name) {
    // The shared record must stay sound for the other tests, so they spoil a copy. An earlier copy
    // of that name is removed first, which lets a loop start each case afresh under one name.
    const fs::path copy = *root / name;
    fs::remove_all(copy);
    fs::copy(record(), copy);
    return copy;
  }
  // Gives the line from "final: " up to its line end, or "" if there is none. Two runs without
  // such a line would compare equal, so callers first assert that one of the two is not empty.
  static std::string finalLine(const std::string& output) {
    const std::size_t at = output.find("final: ");
    return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
  }
  // ASSERT needs a function returning void, so this uses EXPECT: after a failed read the test goes
  // on with the index as the reader left it.
  static KeyframeIndex indexOfRecord(const fs::path& folder) {
    KeyframeIndex index;
    EXPECT_EQ(readKeyframeFolder(folder.string(), index), std::nullopt);
    return index;
  }

  // Static because gtest builds a new fixture object for each test, while the folder and the
  // recording have to outlast them.
  static fs::path* root;
  static ProgramRun* recording;
};
fs::path* RecordedRun::root = nullptr;
ProgramRun* RecordedRun::recording = nullptr;

TEST_F(RecordedRun, RecordingChangesNothingAndListsTheStartEveryHundredTicksAndTheEnd) {
  const ProgramRun unrecorded = run(std::string(kSeeding) + " --ticks 500");
  ASSERT_FALSE(finalLine(unrecorded.output).empty()) << unrecorded.output;
  EXPECT_EQ(finalLine(recording->output), finalLine(unrecorded.output));
  const KeyframeIndex index = indexOfRecord(record());
  // 500 ticks at one keyframe per 100 give 0, 100, 200, 300, 400 and 500: the start counts too,
  // and the end is listed once although it also falls on the interval.
  ASSERT_EQ(index.keyframes.size(), 6u);
  for (std::size_t i = 0; i < index.keyframes.size(); ++i) {
    EXPECT_EQ(index.keyframes[i].tick, i * 100);
    EXPECT_EQ(index.keyframes[i].file, keyframeFileName(i * 100));
  }
  // The last keyframe holds the very state the run reports as final, tying the hash in the index
  // to the one that is printed.
  EXPECT_NE(finalLine(unrecorded.output).find("state " + stateHashText(index.keyframes.back().stateHash)),
            std::string::npos);
  EXPECT_NE(index.run.find("--seed 4"), std::string::npos) << index.run;

  // A second recording into the folder would garble the first: refused before the run.
  const ProgramRun again = run(std::string(kSeeding) + " --ticks 5 --keyframes " + record().string());
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.output, "");
  EXPECT_NE(again.errors.find("already holds the keyframe index"), std::string::npos) << again.errors;
}

// A run that ends between keyframes starts from the one before: 250 from 200, 100 from itself.
TEST_F(RecordedRun, AReplayEndsWhereAnUnbrokenRunOfThatManyTicksEnds) {
  for (const int to : {250, 100}) {
    SCOPED_TRACE(to);
    const ProgramRun unbroken = run(std::string(kSeeding) + " --ticks " + std::to_string(to));
    const std::string saved = (*root / "replayed.kestrelle").string();
    // The replay gets no seeding options: its world comes from the record alone, and --seed or
    // --ticks beside --replay would be refused.
    const ProgramRun replay = run("--replay " + record().string() + " --to " + std::to_string(to) +
                                  " --every 0 --no-progress --save " + saved);
    ASSERT_EQ(replay.status, 0) << replay.errors;
    ASSERT_FALSE(finalLine(unbroken.output).empty()) << unbroken.output;
    EXPECT_EQ(finalLine(replay.output), finalLine(unbroken.output));

    SeededRandom random;
    ManualClock clock;
    Simulation& sim = freshSimulation(random, clock);
    WorldFileExtras extras;
    // The saved file is loaded into a fresh simulation and hashed here, so the check does not rest
    // on what the runner prints about itself.
    ASSERT_EQ(loadWorldFile(saved, sim, random, extras), std::nullopt);
    // The file counts ticks from the start of the recorded run: 250, not the 50 replayed since the
    // keyframe at 200.
    EXPECT_EQ(extras.tick, uint64_t(to));
    EXPECT_NE(finalLine(unbroken.output).find("state " + stateHashText(computeStateHash(sim))), std::string::npos);
  }
}

TEST_F(RecordedRun, ASoundRecordVerifies) {
  const ProgramRun verify = run("--verify " + record().string() + " --no-progress");
  EXPECT_EQ(verify.status, 0) << verify.errors;
  EXPECT_EQ(verify.output, "verified: 6 keyframes, ticks 0 to 500, final hash " +
                               stateHashText(indexOfRecord(record()).keyframes.back().stateHash) + "\n");
}

// Whatever was changed, the keyframe it touched is named, by --verify and by a replay from it.
TEST_F(RecordedRun, AChangedRecordIsCaughtNamingTheKeyframe) {
  const fs::path other = *root / "other";
  // Another seed gives a file that is a perfectly good world of tick 200 but has another state, so
  // only comparing hashes can expose it.
  const ProgramRun otherRun = run("--plants 300 --animals 30 --zoom 1 --seed 5 --every 0 --no-progress --ticks 200 "
                                  "--keyframe-every 100 --keyframes " + other.string());
  ASSERT_EQ(otherRun.status, 0) << otherRun.errors;
  const KeyframeIndex sound = indexOfRecord(record());
  // Entry i is the keyframe of tick i * 100, so entries 2 and 3 are ticks 200 and 300.
  const std::string hash200 = stateHashText(sound.keyframes[2].stateHash);
  const std::string hash300 = stateHashText(sound.keyframes[3].stateHash);
  // It has the form of a hash, so the index still parses and the case gets as far as the
  // comparison.
  const std::string forged = "00000000deadbeef";
  const std::string label200 = "keyframe at tick 200 (keyframe-000000200.kestrelle) does not match: ";
  const std::string label300 = "keyframe at tick 300 (keyframe-000000300.kestrelle) does not match: ";

  // `replayTo` is chosen so that the replay starts at the spoilt keyframe: 250 and 299 start from
  // 200, 350 from 300. The wording differs for the forged hash: --verify arrives at tick 300 by
  // replaying and reports the replayed hash, while --replay has just the file to compare with.
  // Status 1 stands for a mismatch, 2 for a file that cannot be opened.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> spoil;
    int replayTo, status;  ///< --verify and --replay give the same status for one spoilt keyframe
    std::string verifySays, replaySays;
  } cases[] = {
      {"a keyframe replaced by another run's", [&](const fs::path& copy) {
         fs::copy_file(other / keyframeFileName(200), copy / keyframeFileName(200), fs::copy_options::overwrite_existing);
       }, 250, 1, label200 + "recorded hash " + hash200 + ", the file's hash ", label200 + "recorded hash " + hash200},
      {"a hash of the index forged", [&](const fs::path& copy) {
         const std::string index = readFile((copy / kKeyframeIndexName).string());
         // The hash is cut out where it is found and 16 other digits take its place, so the rest
         // of the index keeps its bytes.
         const std::size_t at = index.find(hash300);
         writeText(copy / kKeyframeIndexName, index.substr(0, at) + forged + index.substr(at + 16));
       }, 350, 1, label300 + "recorded hash " + forged + ", replayed hash " + hash300,
       label300 + "recorded hash " + forged + ", the file's hash " + hash300},
      {"a keyframe that is no world", [&](const fs::path& copy) { writeText(copy / keyframeFileName(200), "junk"); },
       299, 2, "Cannot open the world file", "Cannot open the world file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path copy = copyOfRecord("spoilt");
    c.spoil(copy);
    const ProgramRun verify = run("--verify " + copy.string() + " --no-progress");
    EXPECT_EQ(verify.status, c.status);
    EXPECT_EQ(verify.output, "");
    EXPECT_NE(verify.errors.find(c.verifySays), std::string::npos) << verify.errors;
    const ProgramRun replay = run("--replay " + copy.string() + " --to " + std::to_string(c.replayTo) + " --no-progress");
    EXPECT_EQ(replay.status, c.status);
    EXPECT_EQ(replay.output, "");
    EXPECT_NE(replay.errors.find(c.replaySays), std::string::npos) << replay.errors;
  }
}

// A crafted index line with a tick far beyond its file's is caught before the run goes toward it,
// not after replaying for ever (the time limit only keeps a failing runner from hanging the test).
TEST_F(RecordedRun, AKeyframeFileHoldingAnotherTickIsCaughtBeforeTheReplayGoesTowardIt) {
  const fs::path copy = copyOfRecord("crafted");
  KeyframeIndex index = indexOfRecord(copy);
  // The largest signed 64-bit number. It is still later than tick 400 on the line before and the
  // index reader accepts it, so the file's own tick has to give the entry away.
  index.keyframes.back().tick = 9223372036854775807u;
  writeText(copy / kKeyframeIndexName, keyframeIndexText(index));
  // When the time runs out, `timeout` ends with its own status, 124, which cannot pass for the 1
  // expected here.
  const ProgramRun verify =
      runCommand("timeout 300 " + toolPath("kestrelle_headless") + " --no-progress --verify " + copy.string(), ErrorOutput::Apart);
  EXPECT_EQ(verify.status, 1);
  EXPECT_EQ(verify.output, "");
  EXPECT_EQ(verify.errors, "kestrelle_headless: keyframe at tick 9223372036854775807 (keyframe-000000500.kestrelle) "
                           "does not match: the file holds tick 500.\n");
}

// A record's files are read only inside its folder, and a run records only into a folder without
// links: a keyframe written under a link's name would land wherever the link leads.
TEST_F(RecordedRun, ARecordIsReadAndWrittenOnlyInsideItsFolder) {
  // Moves the file next to the copy and leaves a link in its place. The content stays sound and
  // readable through the link, so a refusal can only be about where the file lies.
  const auto moveOut = [](const fs::path& copy, const std::string& name) {
    const fs::path outside = copy.parent_path() / (copy.filename().string() + "-" + name);
    fs::rename(copy / name, outside);
    fs::create_symlink(outside, copy / name);
  };
  const std::string keyframe200 = keyframeFileName(200);
  const struct { const char* what; std::function<void(const fs::path&)> spoil; std::string says; } cases[] = {
      {"a keyframe linking out", [&](const fs::path& copy) { moveOut(copy, keyframe200); },
       "line 7 names the file \"" + keyframe200 + "\", which links to a file outside the folder."},
      {"the index linking out", [&](const fs::path& copy) { moveOut(copy, std::string(kKeyframeIndexName)); },
       "index.tsv\": it links to a file outside the folder."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path copy = copyOfRecord("linked");
    c.spoil(copy);
    for (const std::string& arguments : {"--verify " + copy.string(), "--replay " + copy.string() + " --to 250"}) {
      const ProgramRun r = run("--no-progress " + arguments);
      EXPECT_EQ(r.status, 2) << arguments;
      EXPECT_EQ(r.output, "") << arguments;
      EXPECT_NE(r.errors.find("Cannot read the keyframe index \"" + (copy / kKeyframeIndexName).string() + "\": "),
                std::string::npos) << r.errors;
      EXPECT_NE(r.errors.find(c.says), std::string::npos) << arguments << ": " << r.errors;
    }
  }
  // A link that stays inside the folder leads to one of its own files.
  const fs::path inside = copyOfRecord("linked-inside");
  fs::rename(inside / keyframe200, inside / "moved.kestrelle");
  // A relative link is resolved from the folder holding it, so this one stays inside the copy.
  fs::create_symlink("moved.kestrelle", inside / keyframe200);
  const ProgramRun verify = run("--no-progress --verify " + inside.string());
  EXPECT_EQ(verify.status, 0) << verify.errors;

  const fs::path linking = *root / "holding-a-link";
  fs::create_directories(linking);
  // The name is that of the first keyframe the run would write. The target does not exist, so the
  // check has to notice the link itself and not the file behind it.
  fs::create_symlink("/nowhere/else", linking / keyframeFileName(0));
  const ProgramRun record = run(std::string(kSeeding) + " --ticks 10 --keyframes " + linking.string());
  EXPECT_EQ(record.status, 2);
  EXPECT_EQ(record.output, "");
  EXPECT_EQ(record.errors, "kestrelle_headless: Cannot record keyframes in " + quotedFileName(linking.string()) +
                               ": it holds the symbolic link \"" + keyframeFileName(0) +
                               "\", which a keyframe written under its name would follow out of the folder; choose a "
                               "folder without links.\n");
}

// Two runs started into one new folder at once: one records, the other is refused before its run,
// and the record verifies.
TEST_F(RecordedRun, OfTwoRunsRecordingIntoOneNewFolderOneIsRefused) {
  const fs::path folder = *root / "race";
  // The two runs differ in their seed, so a record mixing keyframes of both would not verify.
  const std::string runner = toolPath("kestrelle_headless") + " --plants 300 --animals 30 --every 0 --no-progress "
                             "--ticks 600 --keyframe-every 100 --keyframes " + folder.string();
  // Both runs go in the background so that they overlap. `wait` gives the status of each in turn,
  // and echo prints them as a pair. Either run may win, so "0 2" and "2 0" are both right.
  const ProgramRun both = runCommand("(" + runner + " --seed 1 & a=$!; " + runner + " --seed 2 & b=$!; wait $a; s=$?; "
                                     "wait $b; echo $s $?) 2>&1");
  EXPECT_TRUE(both.output.find("0 2\n") != std::string::npos || both.output.find("2 0\n") != std::string::npos)
      << both.output;
  EXPECT_NE(both.output.find("kestrelle_headless: Cannot record keyframes in " + quotedFileName(folder.string()) + ": "),
            std::string::npos) << both.output;
  const ProgramRun verify = run("--no-progress --verify " + folder.string());
  EXPECT_EQ(verify.status, 0) << verify.errors;
}

// The folder is claimed by a lock, which goes with its holder however the run ends.
TEST(KeyframeRecorder, ASecondRecorderOfAFolderIsRefusedWhileTheFirstHoldsIt) {
  TemporaryFolder scratch;
  const std::string folder = scratch.file("claimed");
  const std::string refusal =
      "Cannot record keyframes in " + quotedFileName(folder) + ": another run is recording into it; choose another folder.";
  {
    // Building a recorder claims nothing; claim() does, which is why `second` can exist before
    // `first` holds the folder. The refusal works within one process and, by the run below,
    // between two.
    KeyframeRecorder first(folder, "first"), second(folder, "second");
    EXPECT_EQ(first.claim(), std::nullopt);
    EXPECT_EQ(second.claim(), refusal);
    const ProgramRun run = runCommand(toolPath("kestrelle_headless") + " --plants 10 --ticks 20 --no-progress --keyframes " +
                                          folder, ErrorOutput::Apart);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "kestrelle_headless: " + refusal + "\n");
  }
  // The block above has ended and destroyed `first`, which released the folder, so a newcomer can
  // claim it even though it was used before.
  KeyframeRecorder third(folder, "third");
  EXPECT_EQ(third.claim(), std::nullopt);
}

// A keyframe that cannot be written ends the run at once: a record with a gap would not be one.
TEST_F(RecordedRun, AKeyframeThatCannotBeWrittenEndsTheRunWithStatus1) {
  const fs::path folder = *root / "blocked";
  // A folder under the name of the keyframe for tick 20 blocks that one write, while those of
  // ticks 0 and 10 go through.
  fs::create_directories(folder / keyframeFileName(20));
  const ProgramRun r = run(std::string(kSeeding) + " --ticks 50 --keyframe-every 10 --keyframes " + folder.string());
  EXPECT_EQ(r.status, 1);
  // No final line, although 50 ticks were asked for: the run stopped at tick 20 and did not carry
  // on without its keyframe.
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "kestrelle_headless: Cannot save the world to " +
                          quotedFileName((folder / keyframeFileName(20)).string()) + ": it is a folder.\n");
  // The index is brought up to date as keyframes are written and not at the end of the run, so it
  // can be read after the failure.
  EXPECT_EQ(indexOfRecord(folder).keyframes.size(), 2u);  // ticks 0 and 10, still a sound record
}

TEST_F(RecordedRun, OptionsThatDoNotGoTogetherAreUsageMistakes) {
  const fs::path late = copyOfRecord("late");
  {
    // The record from tick 100 on: a replay to an earlier tick has nothing to start from.
    KeyframeIndex index = indexOfRecord(late);
    // Only the entry goes; the file of tick 0 stays in the folder. The index decides what a replay
    // can start from.
    index.keyframes.erase(index.keyframes.begin());
    writeText(late / kKeyframeIndexName, keyframeIndexText(index));
  }
  writeText(*root / "a-file", "not a folder");
  const std::string folder = record().string();
  // `says` is matched just after the program's name and may stop early: the bad value case leaves
  // out the upper limit, so the test does not depend on it.
  const struct { std::string arguments, says; } cases[] = {
      {"--replay " + folder, "--replay needs --to: the tick to run to"},
      {"--to 5", "--to needs --replay"},
      {"--replay " + folder + " --to 5 --ticks 5", "--ticks cannot be used with --replay"},
      {"--replay " + folder + " --to 5 --seed 2", "--seed cannot be used with --replay"},
      {"--replay " + folder + " --to 5 --load x", "--load cannot be used with --replay"},
      {"--verify " + folder + " --plants 3", "--plants cannot be used with --verify"},
      {"--verify " + folder + " --replay " + folder + " --to 5", "--replay cannot be used with --verify"},
      {"--keyframes k --keyframe-every 0", "bad value for --keyframe-every: '0' (a whole number from 1 to "},
      {"--keyframe-every 10", "--keyframe-every needs --keyframes"},
      {"--replay " + late.string() + " --to 50", "Cannot replay " + quotedFileName(late.string()) +
                                                     " to tick 50: its first keyframe is at tick 100."},
      {"--keyframes " + (*root / "a-file").string(), "Cannot record keyframes in " +
                                                         quotedFileName((*root / "a-file").string()) +
                                                         ": it is not a folder."},
      {"--verify " + (*root / "a-file").string(),
       "Cannot read the keyframes in " + quotedFileName((*root / "a-file").string()) + ": it is not a folder."},
  };
  for (const auto& c : cases) {
    const ProgramRun r = run("--no-progress " + c.arguments);
    // Status 2 means that the run was refused, for its options or for a folder it cannot use. A
    // record that does not match or a keyframe that cannot be written gives 1.
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.output, "") << c.arguments;
    EXPECT_NE(r.errors.find("kestrelle_headless: " + c.says), std::string::npos) << c.arguments << ": " << r.errors;
  }
}
}  // namespace
