/*
 * Asks the user for a text or for one item of a list. The base class builds the choice on askText
 * alone, so an implementation that supplies just askText can still offer one, while the Qt class
 * shows a real list. Both answer with an index from 0, or -1 for no choice.
 */
#include "ui/text_input_dialogs.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace {
constexpr int kPromptWidthInCharacters = 50;  ///< a long prompt line wraps at about this width
}  // namespace

double typedNumber(const QString& text) { return parseLeadingNumber(text.toStdString()).value_or(0); }

int TextInputDialogs::askItem(const QString& title, const QString& prompt, const QStringList& items, int current) {
  QString listed = prompt;
  for (qsizetype i = 0; i < items.size(); ++i) listed += QStringLiteral("\r\n%1. %2").arg(i + 1).arg(items[i]);
  const QString answer = askText(title, listed, items.value(current)).trimmed();
  if (answer.isEmpty()) return -1;
  // An item's own text goes before its number: with the items "3", "5" and "7", the answer "3"
  // gives index 0, not the third item.
  if (const qsizetype exact = items.indexOf(answer); exact >= 0) return int(exact);
  const double number = typedNumber(answer);
  // Of four items, 2 gives index 1, while 0, 5 and 2.5 give -1. Text without a number reads as 0
  // and so fails the first test.
  return number >= 1 && number <= double(items.size()) && number == std::floor(number) ? int(number) - 1 : -1;
}

int QtTextInputDialogs::askItem(const QString& title, const QString& prompt, const QStringList& items, int current) {
  bool chosen = false;
  const QString item = QInputDialog::getItem(parent_, title, prompt, items, current, false, &chosen);
  return chosen ? int(items.indexOf(item)) : -1;
}

QString QtTextInputDialogs::askText(const QString& title, const QString& prompt, const QString& defaultText) {
  QString prompted = prompt;
  // The measuring below splits at "\n" alone.
  prompted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QInputDialog dialog(parent_);
  dialog.setWindowTitle(title);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(prompted);
  dialog.setTextValue(defaultText);
  // A long prompt line wraps, so that the dialog stays about as wide as the window; short ones
  // keep to one line.
  if (auto* label = dialog.findChild<QLabel*>()) {
    const QFontMetrics metrics(label->font());
    int longestLine = 0;
    for (const QString& line : prompted.split(QLatin1Char('\n')))
      longestLine = std::max(longestLine, metrics.horizontalAdvance(line));
    label->setWordWrap(true);
    // With characters 7 pixels wide on average the limit is 350: a longest line of 200 pixels
    // gives 202, one of 600 gives 350 and wraps.
    label->setFixedWidth(std::min(longestLine + 2, metrics.averageCharWidth() * kPromptWidthInCharacters));
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.textValue();
}
