// View > Find Organism: an id typed in the dialog is checked against the genealogy; a living
// organism is inspected and marked over the view, a dead one's kept record shown, and any other
// text answered with one sentence, changing nothing.

#include "ui/find_organism.h"

#include "window_fixture.h"

#include "core/state_hash.h"
#include "organisms/death.h"
#include "ui/help_menu.h"
#include "ui/organism_inspector.h"
#include "ui/view_menu.h"

#include <QAction>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Types answers into the Find Organism dialog and checks what the inspector, the mark over the
// view and the world show afterwards. SetUp builds a small genealogy with one organism for each
// outcome: a living one, a dead one whose child keeps its record, that child, and a dead one
// without descendants whose record is pruned. `find` scripts one answer and triggers the menu
// item, so a dialog that asks a second time gets no answer and counts as cancelled. `shown` grabs
// the view as painted, which lets a test tell the mark from the picture underneath.
struct FindOrganism : testing::Test {
  SeededRandom random{3};
  WindowFixture f{random};
  uint64_t living = 0, deadAncestor = 0, child = 0, pruned = 0;

  // The id is read back last, once the organism is placed and its parent noted. A parent left at 0
  // names no organism, as 0 lies below the first id.
  uint64_t place(float x, float y, uint64_t parent = 0) {
    placeDrawnOrganism(f.sim, x, y, 2);
    noteParents(f.sim, x, y, parent);
    return organismId(f.sim, x, y);
  }
  void SetUp() override {
    f.loadAndLayOut();
    shown();  // the first grab lays the never shown window out
    living = place(300, 300);
    deadAncestor = place(200, 200);
    child = place(202, 200, deadAncestor);
    pruned = place(400, 400);
    // Set before the kills, as the record keeps the tick of death; a test expects "died at tick
    // 10".
    f.sim.observation.ticks = 10;
    killOrganism(f.sim, 200, 200);
    killOrganism(f.sim, 400, 400);
    // Must follow the kills: it drops the record at (400, 400), which has no living descendant,
    // and keeps the one at (200, 200), whose child lives.
    pruneGenealogy(f.sim);
    // Wiped and drawn anew so that the pixel checks start from a picture made after the kills.
    f.window.picLife->clear();
    f.window.drawGrid();
  }
  ViewMenu& view() { return *f.window.viewMenu; }
  void find(const QString& answer) {
    f.dialogs.answers = {answer};
    view().findOrganismItem->trigger();
  }
  // Converted to RGB32 so that it can be compared with the picture both pixel by pixel and as a
  // whole image.
  QImage shown() { return f.window.picLife->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(FindOrganism, ALivingOrganismIsInspectedAndMarkedOverTheView) {
  // The blanks and the # around the id are accepted; only the digits count.
  find(QStringLiteral(" #%1 ").arg(living));
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].title, QStringLiteral("Find Organism"));
  EXPECT_TRUE(f.dialogs.asked[0].prompt.endsWith(QStringLiteral("(1 to 4):")));
  OrganismInspector* inspector = view().inspector();
  ASSERT_NE(inspector, nullptr);
  EXPECT_TRUE(inspector->isVisible());
  EXPECT_FALSE(inspector->showingRecord());
  EXPECT_EQ(f.sim.observation.followed.organismId, living);
  EXPECT_EQ(view().markedOrganism(), living);

  // The sight is painted over the picture around the organism, never into it or over its stroke.
  const QImage picture = f.window.picLife->picture().copy();
  const QImage onScreen = shown();
  EXPECT_EQ(f.window.picLife->picture(), picture);
  const ViewScale scale = f.window.viewPainter().drawingScale();
  // From cells to pixels: with a view starting at cell 100 and 2 pixels to a cell, column 300
  // would lie at pixel 400.
  const QPointF at((300 - f.sim.viewMinX) * scale.pixelsPerCellX, (300 - f.sim.viewMinY) * scale.pixelsPerCellY);
  int marked = 0, markedFarAway = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      // Equal pixels carry no mark. Each differing one must be white on screen and black in the
      // picture, so a mark drawn across an organism's stroke fails here.
      if (onScreen.pixel(x, y) == picture.pixel(x, y)) continue;
      ++(std::hypot(x - at.x(), y - at.y()) < 30 ? marked : markedFarAway);
      EXPECT_EQ(onScreen.pixel(x, y), qRgb(255, 255, 255)) << x << ", " << y;
      EXPECT_EQ(picture.pixel(x, y), qRgb(0, 0, 0)) << "a stroke under the mark at " << x << ", " << y;
    }
  // Without this lower bound the loop would also pass if no mark were painted at all.
  EXPECT_GT(marked, 30);
  EXPECT_EQ(markedFarAway, 0);

  // Inspecting another organism lets go of the mark, as does closing the inspector.
  inspector->inspect(202, 200);
  EXPECT_EQ(view().markedOrganism(), 0u);
  find(QString::number(living));
  EXPECT_EQ(view().markedOrganism(), living);
  inspector->close();
  EXPECT_EQ(view().markedOrganism(), 0u);
  EXPECT_EQ(shown(), picture);
}

TEST_F(FindOrganism, ADeadOrganismKeptAsAnAncestorShowsItsRecord) {
  find(QString::number(deadAncestor));
  OrganismInspector* inspector = view().inspector();
  ASSERT_NE(inspector, nullptr);
  EXPECT_TRUE(inspector->showingRecord());
  EXPECT_EQ(inspector->shownId(), deadAncestor);
  EXPECT_EQ(inspector->status(), QStringLiteral("Record of #%1 in the genealogy: died at tick 10").arg(deadAncestor));
  EXPECT_EQ(view().markedOrganism(), 0u) << "nothing in the view to mark";
}

TEST_F(FindOrganism, TextThatNamesNoKeptRecordIsAnsweredInOneSentenceAndChangesNothing) {
  // The cases cover three refusals: text that is not plain digits, a number outside 1 to 4, and an
  // id in range whose record is gone. The 30-digit number is too large for 64 bits, yet is
  // answered as an unknown id, with its first 24 digits and an ellipsis.
  const struct {
    QString typed, sentence;
  } cases[] = {
      {QStringLiteral("12a"), QStringLiteral("\"12a\" is not an organism id: type the id's digits, such as 1234.")},
      {QStringLiteral("-3"), QStringLiteral("\"-3\" is not an organism id: type the id's digits, such as 1234.")},
      {QStringLiteral("1 2"), QStringLiteral("\"1 2\" is not an organism id: type the id's digits, such as 1234.")},
      {QStringLiteral("#"), QStringLiteral("\"#\" is not an organism id: type the id's digits, such as 1234.")},
      {QStringLiteral("0"), QStringLiteral("There is no organism #0: ids in this world run from 1 to 4.")},
      {QStringLiteral("5"), QStringLiteral("There is no organism #5: ids in this world run from 1 to 4.")},
      {QStringLiteral("123456789012345678901234567890"),
       QStringLiteral("There is no organism #123456789012345678901234…: ids in this world run from 1 to 4.")},
      {QString::number(pruned),
       QStringLiteral("Organism #%1 is no longer in the genealogy: it died and left no living descendant.").arg(pruned)},
  };
  const uint64_t state = computeStateHash(f.sim);
  const std::size_t records = f.sim.lineage.records.size();
  for (const auto& c : cases) {
    f.dialogs.asked.clear();
    find(c.typed);  // then the dialog asked again is cancelled
    ASSERT_EQ(f.dialogs.asked.size(), 2u) << c.typed.toStdString();
    EXPECT_EQ(f.dialogs.asked[1].prompt.section(QStringLiteral("\r\n"), 0, 0), c.sentence);
    // The second prompt is the sentence, an empty line and then the whole first prompt. Split at
    // the line breaks, the sentence is section 0 and the first prompt starts at section 2.
    EXPECT_EQ(f.dialogs.asked[1].prompt.section(QStringLiteral("\r\n"), 2), f.dialogs.asked[0].prompt);
    EXPECT_EQ(view().inspector(), nullptr) << c.typed.toStdString();
    EXPECT_FALSE(f.sim.observation.followed.following);
    EXPECT_EQ(view().markedOrganism(), 0u);
  }
  EXPECT_EQ(computeStateHash(f.sim), state);
  EXPECT_EQ(f.sim.lineage.records.size(), records);

  f.dialogs.asked.clear();
  find(QString());
  EXPECT_EQ(f.dialogs.asked.size(), 1u) << "an empty answer cancels";
}

TEST_F(FindOrganism, SaysSoWhenTheGenealogyIsNotRecorded) {
  // Asks the reading function directly, without a dialog. Even the id 1 is refused with the
  // reason, not with a range of ids.
  f.sim.lineage.recording = false;
  f.sim.lineage.lastId = 0;
  EXPECT_EQ(readOrganismId(f.sim, QStringLiteral("1")).error,
            QStringLiteral("No organism has an id: the genealogy is not being recorded."));
}

TEST_F(FindOrganism, HasAShortcutOfItsOwnListedWithTheOthers) {
  EXPECT_EQ(view().findOrganismItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  const std::vector<ShortcutRow> rows = shortcutRows(*f.window.menuBar());
  // Exactly one row, so no other menu item may claim the same keys.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const ShortcutRow& row) { return row.keys == QStringLiteral("Ctrl+F"); }), 1);
  EXPECT_NE(std::find(rows.begin(), rows.end(), ShortcutRow{QStringLiteral("Ctrl+F"), QStringLiteral("View → Find Organism…")}),
            rows.end());
}
}  // namespace
