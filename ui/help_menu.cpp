/*
 * Adds the Help menu to a window and builds its two dialogs, a table of shortcuts and an About
 * text. The table starts from a fixed list of gestures and goes on with the shortcuts found by
 * walking the menu bar, submenus included. The About text looks for each document at its installed
 * place first and then, where the build defines KESTRELLE_SOURCE_DIR, in the source tree. Both
 * dialogs come from one helper and belong to the main window; the shortcuts dialog is replaced at
 * each opening, the About dialog is kept.
 */
#include "ui/help_menu.h"

#include "ui/program_version.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
/// The world view's keys, the button keys and the mouse, which no menu item carries.
const ShortcutRow kViewRows[] = {
    {QStringLiteral("Left arrow, keypad 4"), QStringLiteral("Pan left by a tenth of the view")},
    {QStringLiteral("Right arrow, keypad 6"), QStringLiteral("Pan right by a tenth of the view")},
    {QStringLiteral("Up arrow, keypad 8"), QStringLiteral("Pan up by a tenth of the view")},
    {QStringLiteral("Down arrow, keypad 2"), QStringLiteral("Pan down by a tenth of the view")},
    {QStringLiteral("Keypad 1, 3, 7, 9"), QStringLiteral("Pan diagonally")},
    {QStringLiteral("Keypad 5"), QStringLiteral("Centre the view")},
    {QStringLiteral("Keypad +, the +/= key"), QStringLiteral("Zoom in a step")},
    {QStringLiteral("Keypad -, the - key"), QStringLiteral("Zoom out a step")},
    {QStringLiteral("Tab, Shift+Tab"), QStringLiteral("Move the keyboard focus: the view, then the five buttons")},
    {QStringLiteral("Space, Enter on a button"), QStringLiteral("Press the button the keyboard focus is on")},
    {QStringLiteral("Right click"), QStringLiteral("Pick up the organism there (or the nearest within reach)")},
    {QStringLiteral("Left click on an empty place"), QStringLiteral("Put a copy of the picked-up organism down")},
    {QStringLiteral("Left click on an organism, middle click"), QStringLiteral("Inspect the organism")},
    {QStringLiteral("Left drag (Tools: Brush or Eraser checked)"),
     QStringLiteral("Put copies of the clipboard organism on the empty cells under the brush, or remove the organisms there")},
    {QStringLiteral("Escape (Species window)"), QStringLiteral("Let go of the chosen species")},
    {QStringLiteral("Double click a step (Organism window, Line of descent)"),
     QStringLiteral("Open it: inspect it if it lives in the world, else show its record")},
    {QStringLiteral("Click, drag (Timeline window)"), QStringLiteral("Go to the moment under the pointer")},
    {QStringLiteral("Escape (any dialog)"), QStringLiteral("Close it without doing anything")},
};

// Drops the mnemonic marks. The pattern removes the last & of each run, so "&File" gives "File"
// and "A && B" already gives "A & B"; the replacement then halves the pairs left in longer runs,
// as "&&&B" becomes "&&B" and then "&B". Replacing first would turn an escaped "&&" into a lone
// mark, which the pattern would then remove.
QString plainCaption(QString text) {
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Walks the menu depth first, so rows keep the order the user sees. The path grows by one caption
// per level, and an item that opens a submenu gives no row of its own.
void addItemRows(const QMenu& menu, const QString& path, std::vector<ShortcutRow>& rows) {
  for (const QAction* item : menu.actions()) {
    if (item->menu()) {
      addItemRows(*item->menu(), path + QStringLiteral(" → ") + plainCaption(item->text()), rows);
      continue;
    }
    // Only the primary shortcut of an item is read. Disabled or hidden items are not filtered out.
    if (item->isSeparator() || item->shortcut().isEmpty()) continue;
    rows.push_back({item->shortcut().toString(QKeySequence::NativeText),
                    path + QStringLiteral(" → ") + plainCaption(item->text())});
  }
}

// Takes over `content`, which may come without a parent, and returns the dialog unshown. Closing
// only hides it, as delete-on-close is not set, so a pointer kept by the caller stays valid until
// the main window or the caller deletes the dialog.
QDialog* makeWindow(QMainWindow& parent, const QString& title, QWidget* content) {
  auto* dialog = new QDialog(&parent);
  dialog->setWindowTitle(title);
  auto* layout = new QVBoxLayout(dialog);
  content->setParent(dialog);
  layout->addWidget(content, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // The Close button has the reject role, so rejected() is the signal it raises.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);
  return dialog;
}
}  // namespace

std::vector<ShortcutRow> shortcutRows(const QMenuBar& bar) {
  std::vector<ShortcutRow> rows(std::begin(kViewRows), std::end(kViewRows));
  for (const QAction* top : bar.actions())
    if (top->menu()) addItemRows(*top->menu(), plainCaption(top->text()), rows);
  return rows;
}

// The path is worked out from the running program, and ".." is resolved as text without looking at
// the disk: a program in /usr/bin gives /usr/share/doc/kestrelle/README.md, whether or not that
// exists.
QString installedReadmePath() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/kestrelle/README.md"));
}

namespace {
/// The installed document, or the source tree's copy for a program run from its build tree; empty
/// when neither exists.
QString documentPath(const QString& installed, const QString& inSourceTree) {
  if (QFileInfo::exists(installed)) return installed;
#ifdef KESTRELLE_SOURCE_DIR
  // The macro must be a string literal, since it is joined to "/" at compile time.
  const QString source = QDir::cleanPath(QStringLiteral(KESTRELLE_SOURCE_DIR "/") + inSourceTree);
  if (QFileInfo::exists(source)) return source;
#endif
  return {};
}
}  // namespace

QString aboutText() {
  const QString readme = installedReadmePath();
  const QString licence =
      documentPath(QFileInfo(readme).absolutePath() + QStringLiteral("/copyright"), QStringLiteral("packaging/copyright"));
  const QString readmeFound = documentPath(readme, QStringLiteral("README.md"));
  // Holds a %1 of its own, filled before the result goes into the outer text. It names the
  // installed path even when the source tree was searched too. The outer arg() takes its three
  // strings in one call, so a percent sign and digit inside a path are not taken for a place
  // marker.
  const QString missing = QStringLiteral("not found (installed, it is %1)");
  return QStringLiteral("%1\n\nAn artificial-life simulation: plants and animals that feed, mate, clone and "
                        "evolve.\n\nLicence and copyright: %2\n\nREADME: %3")
      .arg(programTitle(),
           licence.isEmpty() ? missing.arg(QFileInfo(readme).absolutePath() + QStringLiteral("/copyright")) : licence,
           readmeFound.isEmpty() ? missing.arg(readme) : readmeFound);
}

HelpMenu::HelpMenu(QMainWindow& window) : QObject(&window), window_(window) {
  menu = window.menuBar()->addMenu(QStringLiteral("&Help"));
  menu->setObjectName(QStringLiteral("mHelp"));
  shortcutsItem = menu->addAction(QStringLiteral("&Keyboard Shortcuts"));
  aboutItem = menu->addAction(QStringLiteral("&About Kestrelle"));
  connect(shortcutsItem, &QAction::triggered, this, &HelpMenu::showShortcuts);
  connect(aboutItem, &QAction::triggered, this, &HelpMenu::showAbout);
}

void HelpMenu::showShortcuts() {
  const std::vector<ShortcutRow> rows = shortcutRows(*window_.menuBar());
  auto* table = new QTableWidget(int(rows.size()), 2);
  table->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("What they do")});
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < int(rows.size()); ++i) {
    table->setItem(i, 0, new QTableWidgetItem(rows[std::size_t(i)].keys));
    table->setItem(i, 1, new QTableWidgetItem(rows[std::size_t(i)].effect));
  }
  // Measured after the rows are filled in, since the widths come from their texts.
  table->resizeColumnsToContents();
  // Built afresh each time, so that it shows the menus as they are now.
  delete shortcuts_;
  // Deleting the previous dialog, a null pointer the first time, also took it off the main
  // window's children, so at most one exists.
  shortcuts_ = makeWindow(window_, QStringLiteral("Keyboard Shortcuts"), table);
  shortcuts_->resize(620, 520);
  shortcuts_->show();
}

void HelpMenu::showAbout() {
  // The text is put together at the first opening only; later openings show the same label again.
  if (!about_) {
    auto* text = new QLabel(aboutText());
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    about_ = makeWindow(window_, QStringLiteral("About Kestrelle"), text);
  }
  about_->show();
  // show() does nothing for a dialog already open, perhaps behind another window, so it is also
  // brought to the front.
  about_->raise();
}
