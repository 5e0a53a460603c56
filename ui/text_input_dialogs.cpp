#include "ui/text_input_dialogs.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>

#include <algorithm>

#include "core/numbers.h"

namespace {
constexpr int kPromptWidthInCharacters = 50;  ///< a long prompt line wraps at about this width
}  // namespace

double typedNumber(const QString& text) { return parseLeadingNumber(text.toStdString()).value_or(0); }

QString QtTextInputDialogs::askText(const QString& title, const QString& prompt, const QString& defaultText) {
  QString prompted = prompt;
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
    label->setFixedWidth(std::min(longestLine + 2, metrics.averageCharWidth() * kPromptWidthInCharacters));
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.textValue();
}
