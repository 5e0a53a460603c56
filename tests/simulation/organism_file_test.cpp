/*
 * Checks the text form of an organism design, in memory through organismFileText and
 * readOrganismText and on disk through saveOrganismFile and loadOrganismFile. Reading and saving
 * return an optional string: nullopt means success, anything else tells the problem. The design
 * from hunter() is both the sound sample that must survive a round trip and the value already in
 * the output when a read is refused, which must then still be there.
 */
#include "simulation/organism_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

OrganismDesign hunter() {
  OrganismDesign d;
  // The length is passed because the second code unit is zero: without it the string would end
  // there and hold one unit instead of five.
  d.genome = std::u16string(u"\x8A0C\x0000\xFFFF\x2020\x0303", 5);
  d.name = "Fast hunter";
  d.notes = "Runs down plants.\n\nSecond paragraph: ü.";
  d.worldFile = "big.kestrelle";
  d.tick = 40000;
  d.organism = 123456789;
  d.species = "Beba";
  return d;
}

TEST(OrganismFile, TextRoundTripKeepsEveryField) {
  OrganismDesign read;
  ASSERT_EQ(readOrganismText(organismFileText(hunter()), read), std::nullopt);
  EXPECT_EQ(read, hunter());

  OrganismDesign bare;  // nothing known of where it came from, an empty genome
  // Starts out filled, so the read must also clear the fields that the bare text does not mention.
  OrganismDesign again = hunter();
  ASSERT_EQ(readOrganismText(organismFileText(bare), again), std::nullopt);
  EXPECT_EQ(again, bare);
}

TEST(OrganismFile, TextIsTheDocumentedLines) {
  OrganismDesign d;
  d.genome = u"\x000A\xBEEF";
  d.name = "two\nlines";
  d.notes = "a\nb";
  // A name has a single line, so its line break becomes a blank, while notes get one note line for
  // each of theirs. Fields left at their defaults, such as tick and species, are not written.
  EXPECT_EQ(organismFileText(d), "kestrelle organism 1\nname: two lines\ngenome: 000A BEEF\nnote: a\nnote: b\n");
  // Written by hand: lower case digits, Windows line ends, blank lines, no blank after the colon.
  OrganismDesign read;
  ASSERT_EQ(readOrganismText("kestrelle organism 1\r\n\r\ngenome:000a   beef\r\nname:x\r\n", read), std::nullopt);
  EXPECT_EQ(read.genome, d.genome);
  EXPECT_EQ(read.name, "x");
}

struct Spoilt {
  std::string text, problem;
};

TEST(OrganismFile, SpoiltTextsAreRefusedWithASentence) {
  const std::string head = "kestrelle organism 1\n";
  const Spoilt cases[] = {
      {"", "it is empty"},
      {"kestrelle world 1\ngenome: 0001\n", "it does not begin with \"kestrelle organism 1\""},
      {"kestrelle organism x\ngenome:\n", "it does not begin with \"kestrelle organism 1\""},
      {"kestrelle organism 2\ngenome: 0001\n", "it is of version 2, newer than this program reads"},
      {head + "name: x\n", "it has no genome line"},
      {head + "genome: 0001\nname x\n", "line 3 has no colon after its field's name"},
      {head + "genome: 0001\ncolour: red\n", "line 3 names an unknown field \"colour\""},
      {head + "genome: 0001\ngenome: 0002\n", "line 3 repeats the field \"genome\""},
      {head + "genome: 0001 12345\n", "line 2 has the code unit \"12345\", not four hexadecimal digits"},
      {head + "genome: 00G1\n", "line 2 has the code unit \"00G1\", not four hexadecimal digits"},
      {head + "genome: 001\n", "line 2 has the code unit \"001\", not four hexadecimal digits"},
      {head + "genome: 0001\ntick: -5\n", "line 3 does not hold a whole number from 0 to 18446744073709551615"},
      {head + "genome: 0001\norganism: 99999999999999999999\n",
       "line 3 does not hold a whole number from 0 to 18446744073709551615"},
      {head + "genome: 0001\nname: a\x01z\n", "line 3 holds a control character"},
      {head + std::string("genome: 0001\nname: a\0b\n", 24), "line 3 holds a control character"},
  };
  for (const Spoilt& c : cases) {
    OrganismDesign kept = hunter();
    EXPECT_EQ(readOrganismText(c.text, kept), c.problem) << c.text;
    EXPECT_EQ(kept, hunter()) << c.text;  // untouched
  }
}

// Spoils a sound file byte by byte: every text is either read whole, into a design that writes the
// same text again, or refused with a phrase and the design left as it was.
TEST(OrganismFile, SpoiltBytesAreReadWholeOrRefused) {
  const std::string good = organismFileText(hunter());
  // Mostly bytes that matter to the format: line ends, the colon, the blank, digits, and G, the
  // first letter past the hexadecimal ones. \xC3 opens a two-byte UTF-8 sequence.
  const char replacements[] = {'\0', '\n', '\r', ':', ' ', 'G', 'f', '0', '9', '\x7F', '\xC3', '-'};
  std::mt19937_64 rng(11);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = good;
    // The bound is drawn anew before each pass, which gives one to three changes: the second
    // happens when the draw modulo 3 is 1 or 2, the third only when it is 2.
    for (int m = 0; m < 1 + int(rng() % 3); ++m) {
      const std::size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0: text[at] = replacements[rng() % std::size(replacements)]; break;
        case 1: text.erase(at, 1 + rng() % 6); break;
        default: text.insert(at, 1, replacements[rng() % std::size(replacements)]); break;
      }
      // Keeps the modulus by text.size() above from dividing by zero in the next pass.
      if (text.empty()) text = "x";
    }
    OrganismDesign design = hunter();
    const std::optional<std::string> problem = readOrganismText(text, design);
    if (problem) {
      ++refused;
      EXPECT_FALSE(problem->empty());
      EXPECT_EQ(design, hunter()) << text;
      continue;
    }
    // Designs are compared, not texts, because an accepted text may differ from the written form
    // in blanks or digit case.
    OrganismDesign again;
    ASSERT_EQ(readOrganismText(organismFileText(design), again), std::nullopt) << text;
    EXPECT_EQ(again, design) << text;
  }
  // Shows that the refusal branch was reached at all in these rounds.
  EXPECT_GT(refused, 0);
}

TEST(OrganismFile, FilesSaveAndLoadAndRefuseWhatIsNoFile) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestrelle_organism_file_test";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "hunter.organism").string();
  ASSERT_EQ(saveOrganismFile(path, hunter()), std::nullopt);
  OrganismDesign read;
  ASSERT_EQ(loadOrganismFile(path, read), std::nullopt);
  EXPECT_EQ(read, hunter());

  // The temporary stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before the load below.
  std::ofstream(path) << "kestrelle organism 1\ngenome: 1\n";
  EXPECT_EQ(loadOrganismFile(path, read),
            "Cannot open the organism file \"" + path + "\": line 2 has the code unit \"1\", not four hexadecimal digits.");
  EXPECT_EQ(read, hunter());
  const std::optional<std::string> folderProblem = loadOrganismFile(folder.string(), read);
  ASSERT_TRUE(folderProblem);
  EXPECT_NE(folderProblem->find("folder"), std::string::npos) << *folderProblem;
  EXPECT_TRUE(saveOrganismFile(folder.string(), hunter()));
  std::filesystem::remove_all(folder);
}

}  // namespace
