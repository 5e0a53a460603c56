#pragma once
// The window's modal text-input dialogs, behind one small interface so that tests can answer them.

#include <QString>
#include <QStringList>

class QWidget;

class TextInputDialogs {
public:
  virtual ~TextInputDialogs() = default;
  /// Asks for a text; prompt lines are separated by "\r\n". Returns the typed text, or an empty
  /// text when the user cancels.
  virtual QString askText(const QString& title, const QString& prompt, const QString& defaultText) = 0;
  /// Asks to choose one of `items`, `current` chosen at first. Returns the index chosen, or -1
  /// when the user cancels. By default the items are listed in the prompt of askText, and the
  /// answer is an item's text or its number in the list.
  virtual int askItem(const QString& title, const QString& prompt, const QStringList& items, int current);
};

/// The number at the start of a typed answer; 0 when there is none or it is too large to read.
double typedNumber(const QString& text);

/// The real dialogs: QInputDialog, modal to the parent window.
class QtTextInputDialogs final : public TextInputDialogs {
public:
  explicit QtTextInputDialogs(QWidget* parent) : parent_(parent) {}
  QString askText(const QString& title, const QString& prompt, const QString& defaultText) override;
  int askItem(const QString& title, const QString& prompt, const QStringList& items, int current) override;

private:
  QWidget* parent_;
};
