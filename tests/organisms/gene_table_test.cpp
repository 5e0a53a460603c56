#include "organisms/gene_table.h"

#include "core/world.h"
#include "organisms/genome.h"

#include "tests/support/genome_units.h"
#include "tests/support/scripted_random.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

/// Every field expression may change, by name, with a reading that tells two records apart.
const std::vector<std::pair<std::string, std::function<double(const LifeCell&)>>>& fieldReaders() {
  static const std::vector<std::pair<std::string, std::function<double(const LifeCell&)>>> readers = {
      {"colourRed", [](const LifeCell& c) { return c.colourRed; }},
      {"colourGreen", [](const LifeCell& c) { return c.colourGreen; }},
      {"colourBlue", [](const LifeCell& c) { return c.colourBlue; }},
      {"mateColourRed", [](const LifeCell& c) { return c.mateColourRed; }},
      {"mateColourGreen", [](const LifeCell& c) { return c.mateColourGreen; }},
      {"mateColourBlue", [](const LifeCell& c) { return c.mateColourBlue; }},
      {"foodColourRed", [](const LifeCell& c) { return c.foodColourRed; }},
      {"foodColourGreen", [](const LifeCell& c) { return c.foodColourGreen; }},
      {"foodColourBlue", [](const LifeCell& c) { return c.foodColourBlue; }},
      {"motility", [](const LifeCell& c) { return c.motility; }},
      {"mateSeekAge", [](const LifeCell& c) { return c.mateSeekAge; }},
      {"foodCapacity", [](const LifeCell& c) { return c.foodCapacity; }},
      {"lifespan", [](const LifeCell& c) { return c.lifespan; }},
      {"cloneAge", [](const LifeCell& c) { return c.cloneAge; }},
      {"mateAge", [](const LifeCell& c) { return c.mateAge; }},
      {"bodyLength", [](const LifeCell& c) { return c.bodyLength; }},
      {"cloneBlock", [](const LifeCell& c) { return c.cloneBlock; }},
      {"genePos", [](const LifeCell& c) { return c.genePos; }},
      {"geneWait", [](const LifeCell& c) { return c.geneWait; }},
      {"feelerAngle1", [](const LifeCell& c) { return c.feelerAngle1; }},
      {"feelerAngle2", [](const LifeCell& c) { return c.feelerAngle2; }},
      {"bodySize", [](const LifeCell& c) { return c.bodySize; }},
      {"age", [](const LifeCell& c) { return c.age; }},
      {"vitality", [](const LifeCell& c) { return c.vitality; }},
      {"food", [](const LifeCell& c) { return c.food; }},
      {"displayColour", [](const LifeCell& c) { return c.displayColour; }},
  };
  return readers;
}

// For every operation code, the fields that expressing its gene changes are exactly the ones the
// table names, and the table's row decodes the same operation and operand.
TEST(GeneTable, NamesTheFieldsEachOperationCodeChanges) {
  ScriptedRandom random;
  ManualClock clock;
  Simulation sim(random, clock);
  for (int op = 0; op < 128; ++op) {
    for (int operand : {5, 12}) {
      LifeCell& cell = cellAt(sim, 10, 10);
      cell = LifeCell{};
      cell.alive = 1;
      cell.genome = {unitOf(op), unitOf(operand), unitOf(0), unitOf(0)};
      cell.genePos = 1;
      const LifeCell before = cell;
      float x = 10, y = 10;
      expressGene(sim, x, y);
      ASSERT_EQ(cell.genePos, op == 19 ? 3 + operand : 3) << "op " << op;

      std::set<std::string> changed;
      for (const auto& [name, read] : fieldReaders())
        // Every expressed gene advances the read position by two; only a skip moves it further.
        if (read(cell) - (name == "genePos" ? 2 : 0) != read(before)) changed.insert(name);
      const GeneOperationInfo info = geneOperation(op);
      std::set<std::string> named;
      if (!info.field.empty()) named.insert(std::string(info.field));
      if (!info.secondField.empty()) named.insert(std::string(info.secondField));
      EXPECT_EQ(changed, named) << "op " << op << " (" << info.name << ") operand " << operand;
      EXPECT_FALSE(info.name.empty());
      EXPECT_FALSE(geneEffectText(op, operand).empty());

      const std::vector<GeneRow> rows = geneTable(before.genome, before.genePos);
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[0].operation, op);
      EXPECT_EQ(rows[0].operand, operand);
      EXPECT_TRUE(rows[0].next);
    }
  }
}

TEST(GeneTable, EffectTextsMatchTheArithmetic) {
  EXPECT_EQ(geneEffectText(1, 3), "+3");
  EXPECT_EQ(geneEffectText(10, 3), "+0.03");
  EXPECT_EQ(geneEffectText(13, 3), "+9");
  EXPECT_EQ(geneEffectText(23, 3), "-10");  // 2 v - 16
  EXPECT_EQ(geneEffectText(33, 3), "-3");
  EXPECT_EQ(geneEffectText(19, 7), "skip 7 codons");
  EXPECT_EQ(geneEffectText(20, 5), "until age + 7");
  EXPECT_EQ(geneEffectText(0, 5), "-");
  EXPECT_EQ(geneEffectText(99, 5), "-");
}

// The rows follow the reading frame of the read position, and the next gene is the one that
// expression would read.
TEST(GeneTable, ReadsInTheFrameOfTheReadPosition) {
  struct Case {
    int length;
    int32_t genePos;
    std::vector<int32_t> positions;
    int32_t next;  ///< 0: expression has ended
  };
  const Case cases[] = {
      {0, 0, {}, 0},
      {1, 0, {}, 0},
      {2, 0, {1}, 1},        // a position of 0 reads at 1
      {2, 1, {1}, 0},        // 1 > 2 - 2: never read again
      {6, 3, {1, 3, 5}, 3},
      {6, 4, {2, 4}, 4},     // a skip by an odd count shifts the frame
      {7, 6, {2, 4, 6}, 0},  // one codon left: expression has ended
      {7, 5, {1, 3, 5}, 5},
  };
  for (const Case& c : cases) {
    std::u16string genome;
    for (int i = 0; i < c.length; ++i) genome.push_back(unitOf(i + 1));
    const std::vector<GeneRow> rows = geneTable(genome, c.genePos);
    std::vector<int32_t> positions;
    int32_t next = 0;
    for (const GeneRow& row : rows) {
      positions.push_back(row.position);
      if (row.next) next = row.position;
      EXPECT_EQ(row.operationUnit, genome[std::size_t(row.position) - 1]);
      EXPECT_EQ(row.operation, row.position);  // unit i holds value i
    }
    EXPECT_EQ(positions, c.positions) << "length " << c.length << " genePos " << c.genePos;
    EXPECT_EQ(next, c.next) << "length " << c.length << " genePos " << c.genePos;
  }
}
}  // namespace
