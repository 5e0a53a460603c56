#pragma once
// The questions the File menu asks, behind one small interface so that tests can answer them.

#include <QString>

class QWidget;

class WorldFileDialogs {
public:
  enum class UnsavedChoice { Save, Discard, Cancel };
  virtual ~WorldFileDialogs() = default;
  /// A file to save the world to, or an empty text when the user cancels.
  virtual QString askSavePath(const QString& suggested) = 0;
  /// A world file to open, or an empty text when the user cancels.
  virtual QString askOpenPath() = 0;
  /// Tells that something failed; the world goes on.
  virtual void showError(const QString& message) = 0;
  /// Closing with unsaved changes: save them first, close without them, or stay.
  virtual UnsavedChoice askUnsavedChanges() = 0;
  /// The last run did not close cleanly: restore its automatic save?
  virtual bool askRestoreAutosave() = 0;
};

/// The real dialogs: Qt's file dialogs filtered to world files, and message boxes.
class QtWorldFileDialogs final : public WorldFileDialogs {
public:
  explicit QtWorldFileDialogs(QWidget* parent) : parent_(parent) {}
  QString askSavePath(const QString& suggested) override;
  QString askOpenPath() override;
  void showError(const QString& message) override;
  UnsavedChoice askUnsavedChanges() override;
  bool askRestoreAutosave() override;

private:
  QWidget* parent_;
};
