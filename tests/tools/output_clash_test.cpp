// The headless runner refuses, before the run, an output that would overwrite another output, the
// world it starts from or a keyframe record: the paths are compared as the files they name.

#include "support/program_run.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {
namespace fs = std::filesystem;

/// Every file under `folder` with its bytes, links as their targets' names.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  // The map sorts by relative name, so two snapshots compare equal with == whatever order the
  // directory iterator yields the entries in.
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // Links are tested before regular files because is_regular_file follows a link. The iterator
    // does not descend through linked folders, so kf-link is one entry and the record's files are
    // listed once, under kf.
    if (entry.is_symlink()) contents[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file()) contents[name] = readFile(entry.path().string());
    else contents[name] = "folder";
  }
  return contents;
}

/// A folder holding a world, a keyframe record of it (keyframes at ticks 0, 10 and 20) and links
/// and spellings that lead to them; the runner is run inside it.
class OutputClash : public ::testing::Test {
protected:
  TemporaryFolder folder;

  // The run comes first because the hard link needs a file that exists. A fatal failure here makes
  // GoogleTest skip the test body, so no case runs against a half-built folder.
  void SetUp() override {
    ASSERT_EQ(run("--plants 20 --animals 2 --ticks 20 --save evolved.kestrelle --keyframe-every 10 --keyframes kf").status, 0);
    // sub must exist for the spelling sub/../X.kestrelle to resolve; written is an existing but
    // empty keyframe folder.
    fs::create_directory(folder.path / "sub");
    fs::create_directory(folder.path / "written");
    // A relative link target is resolved from the folder that holds the link, so the link works
    // wherever the temporary folder lies.
    fs::create_symlink("evolved.kestrelle", folder.path / "evolved-link.kestrelle");
    fs::create_symlink("X.kestrelle", folder.path / "link-to-new.kestrelle");  // X.kestrelle is not there yet
    fs::create_symlink("kf", folder.path / "kf-link");
    // A hard link has no target to follow: it is a second name for the same file, so comparing
    // resolved paths cannot reveal the clash, only the file's identity can.
    fs::create_hard_link(folder.path / "evolved.kestrelle", folder.path / "hard.kestrelle");
  }

  // Changing into the folder first lets the cases use short relative paths, which the runner's
  // messages then repeat as given. Errors are captured apart from the output so that a test can
  // demand an empty output beside a complaint.
  ProgramRun run(const std::string& arguments) const {
    return runCommand("cd '" + folder.path.string() + "' && " + toolPath("kestrelle_headless") +
                          " --no-progress --every 0 " + arguments,
                      ErrorOutput::Apart);
  }
};

TEST_F(OutputClash, AnOutputOnAnotherOutputOrOnWhatTheRunReadsIsRefusedBeforeTheRun) {
  // Leaves the folder and comes back by its name: for a folder abc this is "../abc/", so
  // "../abc/m.gif" and "m.gif" are one file.
  const std::string here = "../" + folder.path.filename().string() + "/";
  const std::string load = "--load evolved.kestrelle --ticks 1 ";
  // Tick 15 lies between the keyframes at 10 and 20, so it is not itself a recorded tick.
  const std::string replay = "--replay kf --to 15 ";
  // Each message is matched as the beginning of the error text, which is why several stop before
  // the advice that ends the sentence. The paths in it are spelled as on the command line, not as
  // resolved.
  const struct { const char* what; std::string arguments, message; } cases[] = {
      {"an export over the world loaded", load + "--species evolved.kestrelle",
       "The --species file \"evolved.kestrelle\" is the same file as the --load file \"evolved.kestrelle\": an output "
       "must not replace what the run reads."},
      {"the world and an export", "--ticks 1 --save X.kestrelle --phylogeny X.kestrelle",
       "The --phylogeny file \"X.kestrelle\" is the same file as the --save file \"X.kestrelle\": give each output a "
       "file of its own."},
      {"the world over the movie", "--ticks 1 --movie m.mkv --save m.mkv",
       "The --movie file \"m.mkv\" is the same file as the --save file \"m.mkv\""},
      {"an export over the index replayed", replay + "--species kf/index.tsv",
       "The --species file \"kf/index.tsv\" is the same file as the --replay index \"kf/index.tsv\""},
      {"the world over a keyframe replayed", replay + "--save kf/keyframe-000000010.kestrelle",
       "The --save file \"kf/keyframe-000000010.kestrelle\" is the same file as the --replay keyframe "
       "\"kf/keyframe-000000010.kestrelle\""},
      {"a new file in the record replayed", replay + "--save kf/new.kestrelle",
       "The --save file \"kf/new.kestrelle\" lies in the keyframe folder \"kf\" that --replay reads: write it outside "
       "that folder."},
      {"the record replayed through a link", "--replay kf-link --to 15 --save kf/new.kestrelle",
       "The --save file \"kf/new.kestrelle\" lies in the keyframe folder \"kf-link\" that --replay reads"},
      {"a link to a file not made yet", "--ticks 1 --save X.kestrelle --species link-to-new.kestrelle",
       "The --species file \"link-to-new.kestrelle\" is the same file as the --save file \"X.kestrelle\""},
      {"a link to the world loaded", load + "--phylogeny evolved-link.kestrelle",
       "The --phylogeny file \"evolved-link.kestrelle\" is the same file as the --load file \"evolved.kestrelle\""},
      {"a hard link to the world loaded", load + "--species-tree hard.kestrelle",
       "The --species-tree file \"hard.kestrelle\" is the same file as the --load file \"evolved.kestrelle\""},
      {"spelled with ./", "--ticks 1 --save ./X.kestrelle --species-tree X.kestrelle",
       "The --species-tree file \"X.kestrelle\" is the same file as the --save file \"./X.kestrelle\""},
      {"spelled with sub/../", "--ticks 1 --save sub/../X.kestrelle --species X.kestrelle",
       "The --species file \"X.kestrelle\" is the same file as the --save file \"sub/../X.kestrelle\""},
      {"spelled with ../ and the folder's name", "--ticks 1 --movie m.gif --save " + here + "m.gif",
       "The --movie file \"m.gif\" is the same file as the --save file \"" + here + "m.gif\""},
      {"the world as the keyframe folder", "--ticks 1 --save out --keyframes out",
       "The --keyframes folder \"out\" is the same file as the --save file \"out\""},
      {"the movie in the keyframe folder written", "--ticks 1 --keyframes written --movie written/m.mkv",
       "The --movie file \"written/m.mkv\" lies in the keyframe folder \"written\" that --keyframes writes"},
  };
  // One snapshot serves the whole loop: a refused run must leave the folder as it was, so each
  // case starts from the same state.
  const auto before = contentsOf(folder.path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun r = run(c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(r.errors.rfind("kestrelle_headless: " + c.message, 0), 0u) << r.errors;
    // A single line break means the refusal is one line, with no usage text or second complaint
    // after it.
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    // Catches a file created or emptied before the refusal, as well as a link replaced by a
    // regular file.
    EXPECT_EQ(contentsOf(folder.path), before);
  }
}

// Going on from a world and saving it back over the file is how a long run is made of short ones.
TEST_F(OutputClash, OutputsOfTheirOwnAndTheWorldSavedBackOverItsFileAreTaken) {
  // The second case uses one file name in two folders. In the third, kf-copy.kestrelle and kf.mkv
  // begin with the letters of the folder kf but lie beside it, so a check on the text of the path
  // alone would refuse them wrongly.
  for (const std::string arguments : {"--load evolved.kestrelle --ticks 5 --save evolved.kestrelle",
                                      "--ticks 1 --save sub/X.kestrelle --species X.kestrelle",
                                      "--replay kf --to 15 --save kf-copy.kestrelle --movie kf.mkv"}) {
    const ProgramRun r = run(arguments);
    EXPECT_EQ(r.status, 0) << arguments << ": " << r.errors;
    // The error output must be empty too, so an accepted run may not even warn about its paths.
    EXPECT_EQ(r.errors, "") << arguments;
  }
}
}  // namespace
