#pragma once
// The Help menu, last in the menu bar: every key and gesture of the window in one table, and
// what the program is (version, licence, where its README is installed).

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QDialog;
class QMainWindow;
class QMenu;
class QMenuBar;

/// One row of the shortcuts table.
struct ShortcutRow {
  QString keys, effect;
  bool operator==(const ShortcutRow&) const = default;
};

/// The world view's keys and the mouse on it, then each menu item of `bar` that has a shortcut,
/// read from the items themselves, so that the table follows the menus.
std::vector<ShortcutRow> shortcutRows(const QMenuBar& bar);

/// Where the installed README lies: share/doc/kestrelle beside the program's bin folder.
QString installedReadmePath();

/// The About text: the window title's version, and where the licence and the README are: the
/// installed copies, or those of the source tree a build tree's program was built from.
QString aboutText();

class HelpMenu : public QObject {
  Q_OBJECT
public:
  /// Adds the Help menu to `window`; call it after every other menu.
  explicit HelpMenu(QMainWindow& window);

  QMenu* menu;
  QAction* shortcutsItem;
  QAction* aboutItem;

  /// The shortcuts window, built afresh from the menus each time it is opened (null before).
  QDialog* shortcutsWindow() const { return shortcuts_; }
  QDialog* aboutWindow() const { return about_; }

  void showShortcuts();
  void showAbout();

private:
  QMainWindow& window_;
  QDialog* shortcuts_ = nullptr;
  QDialog* about_ = nullptr;
};
