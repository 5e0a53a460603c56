// Designs in the window: an organism exported from the window goes through the headless runner
// unchanged, spoilt files are refused on import, the shipped designs load, and a design used from
// the editor or the library is what the left click puts down.

#include "window_fixture.h"

#include "core/lineage.h"
#include "simulation/organism_file.h"
#include "support/genome_units.h"
#include "support/program_run.h"
#include "ui/genome_editor.h"
#include "ui/organism_designs.h"
#include "ui/organism_inspector.h"
#include "ui/organism_library.h"
#include "ui/pointer_actions.h"
#include "ui/view_menu.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the design actions of a started window against scripted file dialogs: a test queues paths
// and notes, triggers an action, then reads the suggestions and errors gathered here. Import, the
// library and the editor each leave their design in the window's `clipboardCell`, which the last
// test puts into the world with a left click. Export goes the other way, from the inspected
// organism to a file that the headless runner places and writes out again.
class DesignAnswers : public OrganismFileDialogs {
public:
  QString askExportPath(const QString& suggested) override {
    suggestedPaths << suggested;
    // Export and import draw on the same queue, front first, so paths must be queued in the order
    // the dialogs will ask. An empty queue gives a null string, as `takeFirst` may not be called
    // on an empty list.
    return paths.isEmpty() ? QString() : paths.takeFirst();
  }
  QString askImportPath(const QString&) override { return paths.isEmpty() ? QString() : paths.takeFirst(); }
  std::optional<QString> askNotes(const QString&) override { return notes; }
  void showError(const QString& message) override { errors << message; }
  QStringList paths, suggestedPaths, errors;
  QString notes;
};

// `designs` refers into `world`, so `world` has to stay declared before it: members are
// initialised in declaration order.
struct Designs : ::testing::Test {
  StartedWindow world{17, 300, 40};
  OrganismDesigns& designs = *world.window.organismDesigns;
  DesignAnswers answers;
  QTemporaryDir folder;

  Designs() {
    designs.setDialogs(&answers);
    // An import keeps a copy in the library, so the library is moved into the temporary folder,
    // which goes away with the fixture.
    designs.setLibraryFolder(folder.filePath("library"));
  }
  std::string file(const char* name) { return folder.filePath(QString::fromLatin1(name)).toStdString(); }
};

TEST_F(Designs, AnOrganismExportedFromTheWindowComesBackFromTheHeadlessRunnerUnchanged) {
  int column = -1, row = -1;
  // Stops at the first live organism with at least four codon values, that is two genes. Cells are
  // numbered row by row, so index kWorldWidth + 5 is column 5 of row 1; a column still at -1 means
  // that none was found.
  for (int i = 0; i < kWorldCells && column < 0; ++i)
    if (world.sim.world[std::size_t(i)].isAlive() && world.sim.world[std::size_t(i)].genome.size() >= 4) {
      column = i % kWorldWidth;
      row = i / kWorldWidth;
    }
  ASSERT_GE(column, 0);
  world.window.viewMenu->inspectItem->trigger();
  world.window.viewMenu->inspector()->inspect(column, row);
  const LifeCell& shown = cellAtIndex(world.sim, column, row);
  const uint64_t id = organismId(world.sim, float(column), float(row));

  answers.paths << QString::fromStdString(file("exported.organism"));
  answers.notes = QStringLiteral("Taken from a test world.\nSecond line.");
  designs.exportItem->trigger();
  ASSERT_TRUE(answers.errors.isEmpty()) << answers.errors.join(u'\n').toStdString();
  EXPECT_EQ(answers.suggestedPaths.value(0), folder.filePath(QStringLiteral("library/organism-%1.organism").arg(id)));
  OrganismDesign exported;
  ASSERT_EQ(loadOrganismFile(file("exported.organism"), exported), std::nullopt);
  EXPECT_EQ(exported.genome, shown.genome);
  // The name follows the file chosen in the dialog, not the suggested name with the id.
  EXPECT_EQ(exported.name, "exported");
  EXPECT_EQ(exported.notes, "Taken from a test world.\nSecond line.");
  EXPECT_EQ(exported.organism, id);
  EXPECT_EQ(exported.tick, world.run.ticks());
  EXPECT_EQ(exported.species, speciesName(lineageOf(world.sim, id)->species));

  // With no plants, no animals and no ticks, the placed organism is alone and no tick can change
  // it before it is exported from the same cell. The single quotes keep a path with spaces in one
  // shell argument.
  const ProgramRun run = runCommand("'" + toolPath("kestrelle_headless") + "' --plants 0 --animals 0 --ticks 0 --every 0 " +
                                    "--no-progress --place '" + file("exported.organism") + "@20,30' --export-organism 20,30 '" +
                                    file("back.organism") + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  OrganismDesign back;
  ASSERT_EQ(loadOrganismFile(file("back.organism"), back), std::nullopt);
  EXPECT_EQ(back.genome, shown.genome);
}

TEST_F(Designs, ImportRefusesASpoiltFileAndUsesASoundOne) {
  // A copy taken before the import, so that the check below can show that a refused file leaves
  // the clipboard as it was.
  const LifeCell clipboardBefore = world.window.clipboardCell;
  QFile spoilt(folder.filePath("spoilt.organism"));
  ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly));
  spoilt.write("kestrelle organism 9\ngenome: 0001\n");
  spoilt.close();
  EXPECT_FALSE(designs.importFile(spoilt.fileName()));
  ASSERT_EQ(answers.errors.size(), 1);
  EXPECT_EQ(answers.errors[0], QStringLiteral("Cannot open the organism file \"%1\": it is of version 9, newer than this program reads.")
                                   .arg(spoilt.fileName()));
  EXPECT_EQ(world.window.clipboardCell, clipboardBefore);

  OrganismDesign grower;
  grower.name = "Grower";
  grower.genome = {unitOf(32), unitOf(1), unitOf(0), unitOf(0)};
  ASSERT_EQ(saveOrganismFile(file("grower.organism"), grower), std::nullopt);
  ASSERT_TRUE(designs.importFile(QString::fromStdString(file("grower.organism"))));
  EXPECT_EQ(world.window.clipboardCell.genome, grower.genome);
  EXPECT_EQ(world.window.clipboardOrganismId, 0u);
  OrganismDesign kept;  // a copy is kept in the library
  EXPECT_EQ(loadOrganismFile(file("library/grower.organism"), kept), std::nullopt);
  EXPECT_EQ(kept, grower);
}

TEST_F(Designs, TheShippedDesignsLoadAndTheLibraryUsesOne) {
  const QDir shipped(shippedDesignsFolder());
  ASSERT_TRUE(shipped.exists()) << shipped.path().toStdString();
  for (const char* name : {"fast-hunter.organism", "hardy-plant.organism", "scavenger.organism"}) {
    OrganismDesign design;
    ASSERT_EQ(loadOrganismFile(shipped.filePath(QString::fromLatin1(name)).toStdString(), design), std::nullopt) << name;
    EXPECT_FALSE(design.name.empty()) << name;
    EXPECT_FALSE(design.notes.empty()) << name;
    EXPECT_FALSE(design.genome.empty()) << name;
  }
  designs.libraryItem->trigger();
  OrganismLibrary& library = *designs.library();
  EXPECT_TRUE(library.refusals().isEmpty()) << library.refusals().join(u'\n').toStdString();
  ASSERT_GE(library.entries().size(), 3u);
  // The second row is chosen so that a button ignoring the selection and taking the first would
  // fail. Table rows and `entries()` must share one order for the check to hold.
  library.table()->selectRow(1);
  QTest::mouseClick(library.useButton(), Qt::LeftButton);
  EXPECT_EQ(world.window.clipboardCell.genome, library.entries()[1].design.genome);
  EXPECT_FALSE(library.notes().isEmpty());
}

TEST_F(Designs, TheEditorOpensFromTheInspectorAndItsDesignIsWhatTheLeftClickPutsDown) {
  world.window.viewMenu->inspectAt(QPointF(0, 0));  // opens the window; the next left click stays the view's
  ASSERT_NE(world.window.viewMenu->inspector(), nullptr);
  QTest::mouseClick(world.window.viewMenu->inspector()->editGenomeButton(), Qt::LeftButton);
  GenomeEditor* editor = designs.editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  // The first gene, 10 and 30, raises motility by 0.30, which is the value checked in the placed
  // cell at the end.
  const std::u16string design{unitOf(10), unitOf(30), unitOf(0), unitOf(0)};
  editor->setGenome(design);
  QTest::mouseClick(editor->button(QStringLiteral("Use")), Qt::LeftButton);
  EXPECT_EQ(world.window.clipboardCell.genome, design);

  // A left click on an empty place of the view puts the design down.
  const ViewScale scale = world.window.viewPainter().drawingScale();
  std::optional<QPoint> empty;
  for (int x = 100; x < 400 && !empty; x += 7) {
    float wx = 0, wy = 0;
    pointerWorldPosition(world.sim, scale, float(x), 150, wx, wy);
    // The cell alone does not decide: an organism is drawn as a stroke, which can cover pixels
    // whose own cell is empty.
    if (!pointerOverLiveOrganism(world.sim, scale, float(x), 150) && !cellAt(world.sim, wx, wy).isAlive()) empty = QPoint(x, 150);
  }
  ASSERT_TRUE(empty);
  float wx = 0, wy = 0;
  // The click is given in pixels and the check in world coordinates; both use the same scale, so
  // the cell read afterwards is the one clicked.
  pointerWorldPosition(world.sim, scale, float(empty->x()), float(empty->y()), wx, wy);
  QTest::mouseClick(world.window.picLife, Qt::LeftButton, Qt::NoModifier, *empty);
  const LifeCell& cell = cellAt(world.sim, wx, wy);
  ASSERT_TRUE(cell.isAlive());
  EXPECT_EQ(cell.genome, design);
  EXPECT_EQ(cell.motility, 0.3f);
  EXPECT_EQ(cell.motility, editor->preview().motility);
}

}  // namespace
