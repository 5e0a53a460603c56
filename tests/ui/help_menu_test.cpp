// The Help menu: the shortcuts table read from the menus, and About.

#include "ui/help_menu.h"

#include "window_fixture.h"

#include "ui/program_version.h"
#include "ui/run_control.h"
#include "ui/view_menu.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Checks the Help menu against the window's real menu bar. The shortcut rows are gathered from the
// menus at the moment of asking, so the tests compare them with the live menu items, then add an
// item and open the table to see it appear. About is checked first as text, with the paths it
// names looked up on disk, and then as a window.
struct Help : testing::Test {
  SeededRandom random{1};
  WindowFixture f{random};
  HelpMenu& help() { return *f.window.helpMenu; }
  bool hasRow(const std::vector<ShortcutRow>& rows, const ShortcutRow& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  }
};

TEST_F(Help, ComesLastInTheMenuBar) {
  const QList<QAction*> menus = f.window.menuBar()->actions();
  ASSERT_FALSE(menus.isEmpty());
  // A menu stands in the bar as its menuAction(), so that is what the last entry is compared with.
  EXPECT_EQ(menus.back(), help().menu->menuAction());
  EXPECT_EQ(help().shortcutsItem->text(), QStringLiteral("&Keyboard Shortcuts"));
  EXPECT_EQ(help().aboutItem->text(), QStringLiteral("&About Kestrelle"));
}

TEST_F(Help, TheShortcutsTableHoldsTheViewsKeysAndEveryMenuShortcut) {
  const std::vector<ShortcutRow> rows = shortcutRows(*f.window.menuBar());
  // The view's own keys are listed too, though they belong to no menu; their rows name no menu
  // before an arrow.
  EXPECT_TRUE(hasRow(rows, {QStringLiteral("Left arrow, keypad 4"), QStringLiteral("Pan left by a tenth of the view")}));
  EXPECT_TRUE(hasRow(rows, {QStringLiteral("Space"), QStringLiteral("Run → Pause")}));
  EXPECT_TRUE(hasRow(rows, {QStringLiteral("."), QStringLiteral("Run → Single Tick")}));
  EXPECT_TRUE(hasRow(rows, {QStringLiteral("Ctrl+G"), QStringLiteral("View → Population Graph")}));
  // Every item with a shortcut has its row, whatever menu it is in.
  for (const QAction* top : f.window.menuBar()->actions()) {
    // Takes for granted that each entry of the bar opens a menu, and looks one level deep, without
    // entering submenus.
    for (const QAction* item : top->menu()->actions()) {
      if (item->shortcut().isEmpty()) continue;
      EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const ShortcutRow& row) {
        // Keys are compared as native text, the form in which the table lists them.
        return row.keys == item->shortcut().toString(QKeySequence::NativeText);
      })) << item->text().toStdString();
    }
  }

  // An item added later shows the next time the table opens.
  QAction* later = f.window.runControl->mRun->addAction(QStringLiteral("&Later && Sooner"));
  later->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
  help().shortcutsItem->trigger();
  const auto* table = help().shortcutsWindow()->findChild<QTableWidget*>();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(help().shortcutsWindow()->isVisible());
  // One row more than in the list read before the item was added, so nothing else came or went.
  ASSERT_EQ(table->rowCount(), int(rows.size()) + 1);
  const QList<QTableWidgetItem*> found = table->findItems(QStringLiteral("Ctrl+J"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  // In a menu text a single & marks the access key and is dropped, while && stands for a real
  // ampersand: "&Later && Sooner" becomes "Later & Sooner".
  EXPECT_EQ(table->item(found[0]->row(), 1)->text(), QStringLiteral("Run → Later & Sooner"));
}

TEST_F(Help, AboutNamesTheVersionTheLicenceAndTheReadme) {
  const QString text = aboutText();
  EXPECT_TRUE(text.contains(programTitle()));
  // Run from the build tree: the source tree's copies, which exist.
  const QRegularExpression licence(QStringLiteral("Licence and copyright: (\\S+)\n"));
  const QRegularExpression readme(QStringLiteral("README: (\\S+)$"));
  // A pattern that does not match captures an empty string, which then fails the endsWith checks.
  // The paths are caught up to the first blank, so they must contain none.
  const QString licencePath = licence.match(text).captured(1), readmePath = readme.match(text).captured(1);
  EXPECT_TRUE(licencePath.endsWith(QStringLiteral("copyright")) && QFileInfo::exists(licencePath)) << text.toStdString();
  EXPECT_TRUE(readmePath.endsWith(QStringLiteral("README.md")) && QFileInfo::exists(readmePath)) << text.toStdString();
  // Only the ending is checked, as the program need not be installed when the tests run.
  EXPECT_TRUE(installedReadmePath().endsWith(QStringLiteral("/share/doc/kestrelle/README.md")));
  help().aboutItem->trigger();
  ASSERT_NE(help().aboutWindow(), nullptr);
  EXPECT_TRUE(help().aboutWindow()->isVisible());
  EXPECT_EQ(help().aboutWindow()->windowTitle(), QStringLiteral("About Kestrelle"));
}
}  // namespace
