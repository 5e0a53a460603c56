/*
 * Checks how genome code units become numbers and how those numbers change an organism's traits.
 * decodeCodon turns two bytes into a value, readCodon takes the value at the cell's read position
 * and advances it, and expressGene applies an operation codon and its operand codon. The tests
 * share a fixture that writes a genome into one cell and steps through it. Progress lives in the
 * cell's genePos and geneWait, so successive expressGene calls continue where the last one
 * stopped.
 */
#include "organisms/genome.h"

#include "core/world.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
/// A code unit that decodes to `value` (0..127): low byte 128 + value, high byte 0.
char16_t codon(int value) { return char16_t(128 + value); }

// random and clock come before sim since its initialiser uses them, and members are built in
// declaration order.
struct GenomeFixture : ::testing::Test {
  ScriptedRandom random;
  ManualClock clock;
  Simulation& sim = freshSimulation(random, clock);
  float x = 300, y = 200;
  LifeCell& cell() { return cellAt(sim, x, y); }

  // Runs one gene on whatever traits the cell already holds. genePos has to be 0: a two-codon
  // genome is read from 0 but counts as finished at 1. The genome and read position are
  // overwritten here, so setting them beforehand has no effect.
  void express(int op, int v) {
    cell().genome = {codon(op), codon(v)};
    cell().genePos = 0;
    expressGene(sim, x, y);
  }
};

// If one byte has its top bit set, its low seven bits are the value: 193, 0 gives 65. If both have
// it, the seven-bit parts combine as a bitwise OR: 5 and 2 give 7, 127 and 127 give 127. If
// neither has it, the cases fit a bitwise AND: 15 and 7 give 7, while 65 and 0 give 0.
TEST(DecodeCodon, CombinesTheBytesByWhichOfThemHaveTheTopBitSet) {
  struct Case { int lo, hi, value; };
  const Case cases[] = {
      {10, 10, 10}, {3, 3, 3}, {193, 0, 65}, {127, 0, 0}, {65, 0, 0},
      {0x85, 0x82, 7}, {0x05, 0x83, 3}, {0x85, 0x03, 5}, {0x0F, 0x07, 7}, {0xFF, 0xFF, 127}, {0x80, 0x80, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeCodon(uint8_t(c.lo), uint8_t(c.hi)), c.value) << c.lo << "," << c.hi;
}

TEST_F(GenomeFixture, ReadCodonStartsAtOneAndStopsAtTheEnd) {
  cell().genome = {codon(5), 0x0A0A};
  // Positions count from 1, and anything lower is raised to 1 before reading. Two reads therefore
  // end at 3, past the two codons, where a read yields 0 and no longer advances.
  cell().genePos = -3;
  EXPECT_EQ(readCodon(sim, x, y), 5);
  EXPECT_EQ(readCodon(sim, x, y), 10);
  EXPECT_EQ(cell().genePos, 3);
  EXPECT_EQ(readCodon(sim, x, y), 0);
  EXPECT_EQ(cell().genePos, 3);
}

// One row of the operation table: before prepares a blank cell and field picks the trait to
// compare. A double represents every int16, int32 and float value exactly, so the comparison needs
// no tolerance.
struct GeneCase {
  int op, v;
  void (*before)(LifeCell&);
  double (*field)(const LifeCell&);
  double expected;
};

// Integer traits wrap at their own width: 32767 + 1 becomes -32768 in a colour, and 2147483645 + 5
// becomes -2147483646 in mateSeekAge. Operations 23 and 33 additionally store the magnitude of the
// wrapped result, so 3 - 10 gives 7.
TEST_F(GenomeFixture, EachOperationChangesItsTrait) {
  // Operation 23 adds 2 v - 16: 32700 + 238 = 32938 wraps to -32598 and is stored as 32598.
  // Operation 13 adds 3 v, so 23 becomes 35. Operation 14 acts on two traits, adding v to lifespan
  // and log(1 + v) to motility. Operation 20 waits until age + v + 2, here 5 + 7 + 2 = 14.
  // Operations 21 and 22 add v / 8 - 1, so 12 turns 0.25 into 0.75. Codes 0, 42 and 127 leave the
  // traits shown unchanged.
  const GeneCase cases[] = {
      {1, 5, [](LifeCell& c) { c.colourRed = 10; }, [](const LifeCell& c) { return double(c.colourRed); }, 15},
      {1, 1, [](LifeCell& c) { c.colourRed = 32767; }, [](const LifeCell& c) { return double(c.colourRed); }, -32768},
      {33, 10, [](LifeCell& c) { c.colourRed = 3; }, [](const LifeCell& c) { return double(c.colourRed); }, 7},
      {33, 1, [](LifeCell& c) { c.colourRed = -32768; }, [](const LifeCell& c) { return double(c.colourRed); }, 32767},
      {23, 0, [](LifeCell& c) { c.colourRed = 5; }, [](const LifeCell& c) { return double(c.colourRed); }, 11},
      {23, 127, [](LifeCell& c) { c.colourRed = 32700; }, [](const LifeCell& c) { return double(c.colourRed); }, 32598},
      {10, 3, [](LifeCell& c) { c.motility = 0; }, [](const LifeCell& c) { return double(c.motility); }, double(0.03f)},
      {10, 127, [](LifeCell& c) { c.motility = 0.5f; }, [](const LifeCell& c) { return double(c.motility); }, double(1.77f)},
      {11, 5, [](LifeCell& c) { c.mateSeekAge = 2147483645; }, [](const LifeCell& c) { return double(c.mateSeekAge); }, -2147483646},
      {12, 7, [](LifeCell& c) { c.foodCapacity = 1.25; }, [](const LifeCell& c) { return c.foodCapacity; }, 8.25},
      {13, 4, [](LifeCell& c) { c.lifespan = 23; }, [](const LifeCell& c) { return double(c.lifespan); }, 35},
      {14, 0, [](LifeCell& c) { c.lifespan = 23; }, [](const LifeCell& c) { return double(c.lifespan + c.motility); }, 23},
      {14, 1, [](LifeCell& c) { c.lifespan = 23; }, [](const LifeCell& c) { return double(c.lifespan); }, 24},
      {14, 1, [](LifeCell& c) { c.motility = 0; }, [](const LifeCell& c) { return double(c.motility); }, double(float(std::log(2.0)))},
      {15, 9, [](LifeCell& c) { c.cloneAge = 1; }, [](const LifeCell& c) { return double(c.cloneAge); }, 10},
      {16, 9, [](LifeCell& c) { c.mateAge = 2; }, [](const LifeCell& c) { return double(c.mateAge); }, 11},
      {17, 0, [](LifeCell& c) { c.bodyLength = 0; }, [](const LifeCell& c) { return double(c.bodyLength); }, 1},
      {17, 3, [](LifeCell& c) { c.bodyLength = 10; }, [](const LifeCell& c) { return double(c.bodyLength); }, 11},
      {17, 10, [](LifeCell& c) { c.bodyLength = 1; }, [](const LifeCell& c) { return double(c.bodyLength); }, 10},
      {17, 10, [](LifeCell& c) { c.bodyLength = 3; }, [](const LifeCell& c) { return double(c.bodyLength); }, 12},
      {17, 0, [](LifeCell& c) { c.bodyLength = 32767; }, [](const LifeCell& c) { return double(c.bodyLength); }, 16384},
      {18, 0, [](LifeCell& c) { c.cloneBlock = 0; }, [](const LifeCell& c) { return double(c.cloneBlock); }, 1},
      {19, 4, [](LifeCell&) {}, [](const LifeCell& c) { return double(c.genePos); }, 7},
      {20, 7, [](LifeCell& c) { c.age = 5; }, [](const LifeCell& c) { return double(c.geneWait); }, 14},
      {21, 0, [](LifeCell&) {}, [](const LifeCell& c) { return double(c.feelerAngle1); }, -1},
      {21, 12, [](LifeCell& c) { c.feelerAngle1 = 0.25f; }, [](const LifeCell& c) { return double(c.feelerAngle1); }, 0.75},
      {22, 127, [](LifeCell&) {}, [](const LifeCell& c) { return double(c.feelerAngle2); }, 14.875},
      {32, 0, [](LifeCell& c) { c.bodySize = 2.5f; }, [](const LifeCell& c) { return double(c.bodySize); }, 3.5},
      {0, 9, [](LifeCell&) {}, [](const LifeCell& c) { return double(c.genePos); }, 3},
      {42, 9, [](LifeCell& c) { c.lifespan = 23; }, [](const LifeCell& c) { return double(c.lifespan); }, 23},
      {127, 9, [](LifeCell& c) { c.colourRed = 4; }, [](const LifeCell& c) { return double(c.colourRed); }, 4},
  };
  for (const GeneCase& c : cases) {
    // Clearing comes first so that no trait or pending geneWait from the previous row carries
    // over.
    cell() = LifeCell{};
    c.before(cell());
    express(c.op, c.v);
    EXPECT_EQ(c.field(cell()), c.expected) << "op " << c.op << " v " << c.v;
  }
}

TEST_F(GenomeFixture, ColourOperationsReachTheirOwnChannel) {
  // Order of the nine channels: own, mate, food colour for red, green, blue.
  int16_t LifeCell::* const channels[9] = {
      &LifeCell::colourRed, &LifeCell::mateColourRed, &LifeCell::colourGreen,
      &LifeCell::mateColourGreen, &LifeCell::colourBlue, &LifeCell::mateColourBlue,
      &LifeCell::foodColourRed, &LifeCell::foodColourGreen, &LifeCell::foodColourBlue};
  const int v = 20;
  for (int group = 0; group < 3; ++group) {
    // Each group covers nine consecutive codes in the order of the channels array: 1 to 9 add v,
    // 23 to 31 add 2 v - 16, and 33 to 41 subtract v.
    const int firstOp = group == 0 ? 1 : group == 1 ? 23 : 33;
    const int delta = group == 0 ? v : group == 1 ? 2 * v - 16 : -v;
    for (int k = 0; k < 9; ++k) {
      cell() = LifeCell{};
      // Distinct starting values expose a write to the wrong channel, and they are large enough
      // that subtracting 20 stays positive.
      for (int j = 0; j < 9; ++j) cell().*channels[j] = int16_t(100 + j);
      express(firstOp + k, v);
      for (int j = 0; j < 9; ++j)
        EXPECT_EQ(cell().*channels[j], j == k ? 100 + j + delta : 100 + j) << "op " << firstOp + k << " channel " << j;
    }
  }
}

// A gene needs two codons, so with none or one the read position does not even move from 0 to 1.
TEST_F(GenomeFixture, ShortGenomesAreNeverExpressed) {
  for (const std::u16string& genome : {std::u16string(), std::u16string(1, codon(1))}) {
    cell() = LifeCell{};
    cell().genome = genome;
    expressGene(sim, x, y);
    EXPECT_EQ(cell().genePos, 0);
    EXPECT_EQ(cell().colourRed, 0);
  }
}

TEST_F(GenomeFixture, TheSeedGenomeMakesAnAnimalOnlyWhenReadFromTheStart) {
  cell().genome = {0x0A0A, 0x0303};
  cell().genePos = 0;
  expressGene(sim, x, y);
  EXPECT_EQ(cell().motility, 0.03f);
  EXPECT_EQ(cell().genePos, 3);

  cell() = LifeCell{};
  cell().genome = {0x0A0A, 0x0303};
  // The end check compares the stored position with length - 2: 0 > 0 is false, but 1 > 0 ends
  // expression, although both positions would read from the first codon.
  cell().genePos = 1;
  expressGene(sim, x, y);
  EXPECT_EQ(cell().motility, 0);
  EXPECT_EQ(cell().genePos, 1);
}

TEST_F(GenomeFixture, PlainTextGenesDoNothingButAdvance) {
  // These characters have a zero high byte and a low byte below 128, so each decodes to 0, and
  // operation 0 only advances the position: 1, 3, 5.
  cell().genome = u"Hello!";
  expressGene(sim, x, y);
  expressGene(sim, x, y);
  EXPECT_EQ(cell().genePos, 5);
  EXPECT_EQ(cell().colourRed, 0);
  EXPECT_EQ(cell().motility, 0);
}

TEST_F(GenomeFixture, AWaitGenePausesExpressionUntilTheAgeIsReached) {
  // The final zero is padding: with five codons the gene at position 3 passes the check 3 > 5 - 2,
  // and with four it would never be read.
  cell().genome = {codon(20), codon(7), codon(1), codon(5), 0};
  cell().age = 5;
  expressGene(sim, x, y);
  EXPECT_EQ(cell().geneWait, 14);
  expressGene(sim, x, y);
  // One short of the wait, so this call still leaves the position at 3.
  cell().age = 13;
  expressGene(sim, x, y);
  EXPECT_EQ(cell().genePos, 3);
  EXPECT_EQ(cell().colourRed, 0);
  cell().age = 14;
  expressGene(sim, x, y);
  EXPECT_EQ(cell().colourRed, 5);
  EXPECT_EQ(cell().genePos, 5);
}

TEST_F(GenomeFixture, AJumpSkipsGenesAndAJumpPastTheEndStopsExpression) {
  // After the jump gene the position is 3, and skipping 2 codons makes it 5, past the gene that
  // would add 1. The padding zero keeps position 5 readable in seven codons.
  cell().genome = {codon(19), codon(2), codon(1), codon(1), codon(1), codon(4), 0};
  expressGene(sim, x, y);
  expressGene(sim, x, y);
  EXPECT_EQ(cell().colourRed, 4);
  cell().genePos = 1;
  cell().genome[1] = codon(100);
  expressGene(sim, x, y);
  // The position is 3 + 100, with no limit at the genome's length; the next call finds it beyond
  // the end and leaves it there.
  EXPECT_EQ(cell().genePos, 103);
  expressGene(sim, x, y);
  EXPECT_EQ(cell().genePos, 103);
}

TEST_F(GenomeFixture, TheLastGeneIsReadOnlyWhenTheGenomeIsOneGeneLong) {
  // genePos 3 of four codons: 3 > 4 - 2, so the second gene is never read.
  cell().genome = {codon(1), codon(1), codon(1), codon(9)};
  expressGene(sim, x, y);
  expressGene(sim, x, y);
  // Had the second gene been read, red would be 1 + 9 = 10.
  EXPECT_EQ(cell().colourRed, 1);
  EXPECT_EQ(cell().genePos, 3);
}
}  // namespace
