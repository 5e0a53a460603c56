// The genome editor: genes changed in words or as code units, refused code units, and a preview
// that is the newborn birth makes of the genome in a real world.

#include "ui/genome_editor.h"

#include "core/clock.h"
#include "core/random_source.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "organisms/newborn_preview.h"
#include "organisms/put_down.h"
#include "support/genome_units.h"
#include "support/shared_simulation.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the genome editor through its own widgets and checks the genome, the list of genes, the
// code units and the preview that result. A genome is a string of code units read in pairs, an
// operation and its value, so gene n starts at unit 2n. `choose` only sets the controls, and the
// genome changes when a button is clicked. One test also puts the edited genome down in a
// simulation and compares the newborn with the preview field by field.
struct GenomeEditorTest : testing::Test {
  SeededRandom random{5};
  ManualClock clock{1000};
  // The order of these members matters: the simulation takes the random source and the clock, and
  // the editor takes the developer and the simulation's rules, so each has to be declared after
  // what it uses.
  Simulation& sim = freshSimulation(random, clock);
  NewbornPreview developer;
  GenomeEditor editor{developer, sim.rules};

  void click(const QString& text) { QTest::mouseClick(editor.button(text), Qt::LeftButton); }
  // The index in the operation list equals the operation's number: index 10 gives unitOf(10).
  // Until a button is clicked, the selected gene keeps its old units.
  void choose(int gene, int operation, int value) {
    editor.geneList()->selectRow(gene);
    editor.operationChoice()->setCurrentIndex(operation);
    editor.valueChoice()->setValue(value);
  }
};

// The developed traits of two records: everything birth sets but the heading, its target point
// and the stores a put-down adds.
void expectSameDevelopment(const LifeCell& a, const LifeCell& b) {
  // Fractional fields are compared exactly too, so the preview has to compute what birth computes,
  // not merely come close. EXPECT instead of ASSERT lets one run report each field that differs.
  EXPECT_EQ(a.alive, b.alive);
  EXPECT_EQ(a.genome, b.genome);
  EXPECT_EQ(a.motility, b.motility);
  EXPECT_EQ(a.bodySize, b.bodySize);
  EXPECT_EQ(a.bodyLength, b.bodyLength);
  EXPECT_EQ(a.lifespan, b.lifespan);
  EXPECT_EQ(a.vitality, b.vitality);
  EXPECT_EQ(a.foodCapacity, b.foodCapacity);
  EXPECT_EQ(a.mateAge, b.mateAge);
  EXPECT_EQ(a.mateSeekAge, b.mateSeekAge);
  EXPECT_EQ(a.cloneAge, b.cloneAge);
  EXPECT_EQ(a.cloneBlock, b.cloneBlock);
  EXPECT_EQ(a.feelerAngle1, b.feelerAngle1);
  EXPECT_EQ(a.feelerAngle2, b.feelerAngle2);
  EXPECT_EQ(a.genePos, b.genePos);
  EXPECT_EQ(a.geneWait, b.geneWait);
  EXPECT_EQ(a.displayColour, b.displayColour);
  EXPECT_EQ(std::tie(a.colourRed, a.colourGreen, a.colourBlue), std::tie(b.colourRed, b.colourGreen, b.colourBlue));
  EXPECT_EQ(std::tie(a.foodColourRed, a.foodColourGreen, a.foodColourBlue),
            std::tie(b.foodColourRed, b.foodColourGreen, b.foodColourBlue));
  EXPECT_EQ(std::tie(a.mateColourRed, a.mateColourGreen, a.mateColourBlue),
            std::tie(b.mateColourRed, b.mateColourGreen, b.mateColourBlue));
}

TEST_F(GenomeEditorTest, AnEditedGenesPreviewIsTheNewbornBirthMakesInARealWorld) {
  // Set before the genome is, so that the preview and the real newborn develop under the same
  // rule.
  sim.rules.set(Rule::InvertGreen, true);  // the preview draws as the world does
  // raise red 40, lengthen lifespan 9, raise food capacity 5, then two units birth does not reach.
  editor.setGenome({unitOf(1), unitOf(40), unitOf(13), unitOf(9), unitOf(12), unitOf(5), unitOf(0), unitOf(0)});
  EXPECT_EQ(editor.previewField(QStringLiteral("Kind")), QStringLiteral("plant"));
  const uint64_t worldBefore = computeStateHash(sim);
  // Gene 2 is units 4 and 5, here 12 and 5; they become 10 and 50, and the value 50 yields a
  // motility of 0.5.
  choose(2, 10, 50);  // the food capacity gene becomes "raise motility" by 0.5: an animal
  click(QStringLiteral("Set Gene"));
  ASSERT_EQ(editor.genome()[4], unitOf(10));
  EXPECT_EQ(editor.geneList()->item(2, 2)->text(), QStringLiteral("10 raise motility"));
  EXPECT_EQ(computeStateHash(sim), worldBefore);  // the world was not touched

  LifeCell seed;
  // Only the genome is handed over, so the traits compared below have to come from birth itself.
  seed.genome = editor.genome();
  // Fatal on failure, because the cell read next would otherwise hold no newborn to compare.
  ASSERT_TRUE(putDownOrganism(sim, 300, 200, seed, 0));
  const LifeCell& newborn = cellAtIndex(sim, 300, 200);
  expectSameDevelopment(editor.preview(), newborn);
  // Checks the value itself, as a preview and a newborn that were wrong in the same way would
  // still agree.
  EXPECT_EQ(newborn.motility, 0.5f);
  EXPECT_EQ(editor.previewField(QStringLiteral("Kind")), QStringLiteral("animal"));
  EXPECT_EQ(editor.previewField(QStringLiteral("Lifespan")), QString::number(newborn.lifespan));
  EXPECT_EQ(editor.previewField(QStringLiteral("Body")),
            QStringLiteral("%1, %2, %3").arg(newborn.colourRed).arg(newborn.colourGreen).arg(newborn.colourBlue));
}

TEST_F(GenomeEditorTest, TypedCodeUnitsAreCheckedAsTheyAreTyped) {
  // Units are numbered from 1 and valid ones count as well, so "zz 0001 12G4" reports units 1 and
  // 3. The last case mixes lower case, extra blanks and a line break, all of which are accepted.
  const struct {
    const char* typed;
    const char* problems;
  } cases[] = {
      {"A0A0 1FFFF", "Code unit 2, \"1FFFF\", is beyond FFFF, the largest a code unit holds."},
      {"zz 0001 12G4", "Code unit 1, \"zz\", is not a hexadecimal number.\nCode unit 3, \"12G4\", is not a hexadecimal number."},
      {"  a0a0\n8305 ", ""},
  };
  for (const auto& c : cases) {
    editor.codeUnits()->setPlainText(QString::fromUtf8(c.typed));
    EXPECT_EQ(editor.problems(), QString::fromUtf8(c.problems)) << c.typed;
    // Use is enabled exactly when there is no problem to report.
    EXPECT_EQ(editor.button(QStringLiteral("Use"))->isEnabled(), *c.problems == 0) << c.typed;
  }
  // These checks rely on the last case being the valid one: its two units form a single gene.
  EXPECT_EQ(editor.genome(), (std::u16string{0xA0A0, 0x8305}));
  EXPECT_EQ(editor.geneList()->rowCount(), 1);
  EXPECT_EQ(editor.previewField(QStringLiteral("Body size")), QStringLiteral("1.000 cells"));
}

TEST_F(GenomeEditorTest, GenesAreInsertedDeletedAndMovedAndUseHandsTheGenomeOver) {
  editor.setGenome({unitOf(1), unitOf(2), unitOf(3), unitOf(4)});
  // Selects the second gene, so the new pair 13, 7 goes in ahead of 3, 4.
  choose(1, 13, 7);
  click(QStringLiteral("Insert Gene"));  // before the second gene
  EXPECT_EQ(editor.genome(), (std::u16string{unitOf(1), unitOf(2), unitOf(13), unitOf(7), unitOf(3), unitOf(4)}));
  // The selection follows the moved gene, and the steps below depend on that: two moves down take
  // it from first to last, and Delete Gene then removes that same gene.
  click(QStringLiteral("Move Up"));
  EXPECT_EQ(editor.genome(), (std::u16string{unitOf(13), unitOf(7), unitOf(1), unitOf(2), unitOf(3), unitOf(4)}));
  EXPECT_EQ(editor.geneList()->currentRow(), 0);
  click(QStringLiteral("Move Down"));
  click(QStringLiteral("Move Down"));
  EXPECT_EQ(editor.genome(), (std::u16string{unitOf(1), unitOf(2), unitOf(3), unitOf(4), unitOf(13), unitOf(7)}));
  click(QStringLiteral("Delete Gene"));
  EXPECT_EQ(editor.genome(), (std::u16string{unitOf(1), unitOf(2), unitOf(3), unitOf(4)}));
  // Edits made through the gene list also rewrite the text of the code units.
  EXPECT_EQ(editor.codeUnits()->toPlainText(), QStringLiteral("8100 8200 8300 8400"));

  std::u16string handed;
  // The genome arrives by reference, so it is copied out for the check after the click.
  editor.used = [&handed](const std::u16string& genome) { handed = genome; };
  click(QStringLiteral("Use"));
  EXPECT_EQ(handed, editor.genome());
}

}  // namespace
