#pragma once
// The questions the File menu asks, behind one small interface so that tests can answer them.

#include <QDateTime>
#include <QString>

#include <cstdint>

class QWidget;

/// What the automatic save of a run holds, for the question whether to restore it.
struct AutosaveFacts {
  QDateTime saved;  ///< when it was written
  uint64_t tick = 0;
  int64_t population = 0;
};

/// The question after a run that did not close cleanly, saying when (and how long before `now`)
/// its automatic save was written, at which tick and with which population.
QString restoreQuestion(const AutosaveFacts& facts, const QDateTime& now);
/// How long `seconds` were, in the largest whole unit: "45 seconds", "1 minute", "3 hours".
QString durationText(int64_t seconds);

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
  /// The running world has unsaved changes (`question` says which file Save writes to): save
  /// them first, go on without them, or stay.
  virtual UnsavedChoice askUnsavedChanges(const QString& question) = 0;
  /// The last run did not close cleanly: restore its automatic save?
  virtual bool askRestoreAutosave(const QString& question) = 0;
};

/// The real dialogs: Qt's file dialogs filtered to world files, and message boxes whose buttons
/// have access keys.
class QtWorldFileDialogs final : public WorldFileDialogs {
public:
  explicit QtWorldFileDialogs(QWidget* parent) : parent_(parent) {}
  QString askSavePath(const QString& suggested) override;
  QString askOpenPath() override;
  void showError(const QString& message) override;
  UnsavedChoice askUnsavedChanges(const QString& question) override;
  bool askRestoreAutosave(const QString& question) override;

private:
  QWidget* parent_;
};
