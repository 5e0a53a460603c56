// File > Export: the window writes the phylogeny, the species and the species tree byte for byte
// as the headless runner writes them for the same world, and refuses a path it must not replace.

#include "ui/world_exports.h"

#include "window_fixture.h"

#include "organisms/seeding.h"
#include "support/program_run.h"
#include "ui/view_menu.h"
#include "ui/world_file_dialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
/// Records what the File menu tells.
class RecordedErrors : public WorldFileDialogs {
public:
  QString askSavePath(const QString&) override { return {}; }
  QString askOpenPath() override { return {}; }
  void showError(const QString& message) override { errors << message; }
  UnsavedChoice askUnsavedChanges(const QString&) override { return UnsavedChoice::Cancel; }
  bool askRestoreAutosave(const QString&) override { return false; }
  QStringList errors;
};

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Exports : testing::Test {
  SeededRandom random{11};
  WindowFixture f{random};
  RecordedErrors dialogs;
  QTemporaryDir folder;

  void SetUp() override {
    f.sim.rules.set(Rule::BreakRules, false);
    f.loadAndLayOut();
    f.window.tmrMultiTask->start(1 << 30);  // ticks run only while the timer is enabled; the test runs them
    f.window.worldFiles->setDialogs(&dialogs);
    // Species close together, so that a short run founds many and loses some.
    f.sim.lineage.species.distance = 4;
    f.sim.lineage.species.spread = 0;  // kept fixed
    clearWorld(f.sim);
    f.window.viewMenu->worldStarted();
    seedOrganisms(f.sim, 300);
    seedOrganisms(f.sim, -40);
    f.window.formResize();
    for (int i = 0; i < 400; ++i) {
      f.clock.advance(0.01);
      f.window.tmrMultiTaskTimer();
    }
  }
  QString file(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
  WorldExports& exports() { return *f.window.worldFiles->exports; }
};

TEST_F(Exports, TheFileMenusExportsAreTheHeadlessRunnersBytesForTheSameWorld) {
  ASSERT_TRUE(f.window.worldFiles->saveWorld(file("w.kestrelle")));
  ASSERT_GT(f.sim.lineage.species.all.size(), 2u);
  // Through the menu, as the user exports; the dialog answers each in turn.
  QStringList answers{file("phylogeny.csv"), file("species.csv"), file("tree.nwk")};
  QStringList titles;
  exports().askPath = [&](const QString& title, const QString&, const QString&) {
    titles << title;
    return answers.takeFirst();
  };
  EXPECT_EQ(exports().menu->title(), QStringLiteral("&Export"));
  for (QAction* item : exports().items) item->trigger();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Export Phylogeny (CSV)"), QStringLiteral("Export Species (CSV)"),
                                 QStringLiteral("Export Species Tree (Newick)")}));
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();

  const ProgramRun run = runCommand(programPath("tools", "kestrelle_headless") + " --load '" +
                                    file("w.kestrelle").toStdString() + "' --ticks 0 --phylogeny '" +
                                    file("h-phylogeny.csv").toStdString() + "' --species '" +
                                    file("h-species.csv").toStdString() + "' --species-tree '" +
                                    file("h-tree.nwk").toStdString() + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const auto& [window, runner] : {std::pair{"phylogeny.csv", "h-phylogeny.csv"}, {"species.csv", "h-species.csv"},
                                       {"tree.nwk", "h-tree.nwk"}}) {
    SCOPED_TRACE(window);
    const QByteArray written = contents(file(window));
    EXPECT_GT(written.count(','), 20) << "more than a header or a lone root";
    EXPECT_EQ(written, contents(file(runner)));
  }
}

TEST_F(Exports, APathThatMustNotBeReplacedIsRefusedInOneSentence) {
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("a folder")));
  exports().askPath = [&](const QString&, const QString&, const QString&) { return file("a folder"); };
  exports().items[WorldExports::SpeciesTree]->trigger();
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Cannot write the species tree to "))) << dialogs.errors[0].toStdString();
  EXPECT_TRUE(dialogs.errors[0].endsWith(QLatin1Char('.')));
  EXPECT_TRUE(QFileInfo(file("a folder")).isDir());

  // Cancelled: nothing is written and nothing is said.
  exports().askPath = [](const QString&, const QString&, const QString&) { return QString(); };
  exports().items[WorldExports::Phylogeny]->trigger();
  EXPECT_EQ(dialogs.errors.size(), 1);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0);
}
}  // namespace
