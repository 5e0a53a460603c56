/*
 * Words the questions about world files and turns the button pressed into an answer. The message
 * boxes that offer a choice go through ask(), which returns a button's position, so a caller's
 * list of buttons and its reading of the index have to agree. A dismissed box counts as the last
 * button, so the choice that neither saves, discards nor restores belongs there.
 */
#include "ui/world_file_dialogs.h"

#include "simulation/world_file.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <initializer_list>
#include <utility>

namespace {
const QString kExtension = QString::fromUtf8(kWorldFileExtension.data(), qsizetype(kWorldFileExtension.size()));
QString filter() { return QStringLiteral("Kestrelle worlds (*%1)").arg(kExtension); }

/// Asks `question` with buttons of the given texts (with their access keys; the first is the
/// default, the last answers Escape) and returns the index of the one pressed.
int ask(QWidget* parent, const QString& question, std::initializer_list<std::pair<QString, QMessageBox::ButtonRole>> buttons) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Kestrelle"), question, QMessageBox::NoButton, parent);
  QList<QAbstractButton*> added;
  for (const auto& [text, role] : buttons) added.push_back(box.addButton(text, role));
  box.setDefaultButton(qobject_cast<QPushButton*>(added.first()));
  box.setEscapeButton(added.last());
  box.exec();
  // This is the position in the order added, whatever order the platform shows the buttons in; -1
  // means that none of them was clicked.
  const qsizetype pressed = added.indexOf(box.clickedButton());
  return int(pressed < 0 ? added.size() - 1 : pressed);
}

QString plural(int64_t n, const char* unit) {
  return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? "" : "s");
}
}  // namespace

// Division drops the remainder, so 90 seconds read "1 minute". Hours run up to two days: 172799
// seconds are "47 hours" and 172800 are "2 days".
QString durationText(int64_t seconds) {
  if (seconds < 60) return plural(seconds, "second");
  if (seconds < 3600) return plural(seconds / 60, "minute");
  if (seconds < 2 * 86400) return plural(seconds / 3600, "hour");
  return plural(seconds / 86400, "day");
}

QString restoreQuestion(const AutosaveFacts& facts, const QDateTime& now) {
  const int64_t age = facts.saved.secsTo(now);
  // A clock set back since the save leaves "how long ago" unknown.
  const QString ago = age >= 0 ? QStringLiteral(" (%1 ago)").arg(durationText(age)) : QString();
  // The first arg call fills %1 and %2 together; each later one takes the lowest marker left, so
  // the tick must come before the population.
  return QStringLiteral("Kestrelle did not close cleanly last time. Restore the world it saved automatically "
                        "on %1%2, at tick %3 with a population of %4?")
      .arg(facts.saved.toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH:mm")), ago)
      .arg(facts.tick)
      .arg(facts.population);
}

QString QtWorldFileDialogs::askSavePath(const QString& suggested) {
  QString path = QFileDialog::getSaveFileName(parent_, QStringLiteral("Save World"), suggested, filter());
  // A cancelled dialog's empty path must stay empty, as adding the extension would make it look
  // like a chosen file.
  if (!path.isEmpty() && !path.endsWith(kExtension)) path += kExtension;
  return path;
}

QString QtWorldFileDialogs::askOpenPath() {
  return QFileDialog::getOpenFileName(parent_, QStringLiteral("Open World"), QString(), filter());
}

void QtWorldFileDialogs::showError(const QString& message) {
  QMessageBox::warning(parent_, QStringLiteral("Kestrelle"), message);
}

WorldFileDialogs::UnsavedChoice QtWorldFileDialogs::askUnsavedChanges(const QString& question) {
  const int answer = ask(parent_, question,
                         {{QStringLiteral("&Save"), QMessageBox::AcceptRole},
                          {QStringLiteral("&Discard"), QMessageBox::DestructiveRole},
                          {QStringLiteral("&Cancel"), QMessageBox::RejectRole}});
  // Listed in the order of the buttons above; Escape gives index 2, Cancel.
  return std::array{UnsavedChoice::Save, UnsavedChoice::Discard, UnsavedChoice::Cancel}[std::size_t(answer)];
}

// Escape answers with the second button, index 1, and so returns false.
bool QtWorldFileDialogs::askRestoreAutosave(const QString& question) {
  return ask(parent_, question,
             {{QStringLiteral("&Restore"), QMessageBox::AcceptRole},
              {QStringLiteral("Start a &New World"), QMessageBox::RejectRole}}) == 0;
}
