#pragma once
// The window's modal text-input dialogs, behind one small interface so that tests can answer them.

#include <QString>

class QWidget;

class TextInputDialogs {
public:
  virtual ~TextInputDialogs() = default;
  /// Asks for a text; prompt lines are separated by "\r\n". Returns the typed text, or an empty
  /// text when the user cancels.
  virtual QString askText(const QString& title, const QString& prompt, const QString& defaultText) = 0;
};

/// The number at the start of a typed answer; 0 when there is none or it is too large to read.
double typedNumber(const QString& text);

/// The real dialogs: QInputDialog, modal to the parent window.
class QtTextInputDialogs final : public TextInputDialogs {
public:
  explicit QtTextInputDialogs(QWidget* parent) : parent_(parent) {}
  QString askText(const QString& title, const QString& prompt, const QString& defaultText) override;

private:
  QWidget* parent_;
};
