#include "ui/world_file_dialogs.h"

#include "simulation/world_file.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {
const QString kExtension = QString::fromUtf8(kWorldFileExtension.data(), qsizetype(kWorldFileExtension.size()));
QString filter() { return QStringLiteral("Kestrelle worlds (*%1)").arg(kExtension); }
}  // namespace

QString QtWorldFileDialogs::askSavePath(const QString& suggested) {
  QString path = QFileDialog::getSaveFileName(parent_, QStringLiteral("Save World"), suggested, filter());
  if (!path.isEmpty() && !path.endsWith(kExtension)) path += kExtension;
  return path;
}

QString QtWorldFileDialogs::askOpenPath() {
  return QFileDialog::getOpenFileName(parent_, QStringLiteral("Open World"), QString(), filter());
}

void QtWorldFileDialogs::showError(const QString& message) {
  QMessageBox::warning(parent_, QStringLiteral("Kestrelle"), message);
}

WorldFileDialogs::UnsavedChoice QtWorldFileDialogs::askUnsavedChanges() {
  const auto answer = QMessageBox::question(
      parent_, QStringLiteral("Kestrelle"), QStringLiteral("The world has evolved since it was last saved. Save it?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return UnsavedChoice::Save;
  if (answer == QMessageBox::Discard) return UnsavedChoice::Discard;
  return UnsavedChoice::Cancel;
}

bool QtWorldFileDialogs::askRestoreAutosave() {
  return QMessageBox::question(parent_, QStringLiteral("Kestrelle"),
                               QStringLiteral("Kestrelle did not close cleanly last time. Restore the world it saved "
                                              "automatically?"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}
