#include "ui/text_input_dialogs.h"

#include <QInputDialog>
#include <QLineEdit>

#include "core/numbers.h"

double typedNumber(const QString& text) { return parseLeadingNumber(text.toStdString()).value_or(0); }

QString QtTextInputDialogs::askText(const QString& title, const QString& prompt, const QString& defaultText) {
  bool accepted = false;
  QString prompted = prompt;
  prompted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QString text = QInputDialog::getText(parent_, title, prompted, QLineEdit::Normal, defaultText, &accepted);
  return accepted ? text : QString();
}
