#include "ui/caption_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

CaptionButton::CaptionButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

// The style draws the button without its caption; the caption is then drawn over it, wrapped.
void CaptionButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  style()->drawItemText(&painter, rect(), kCaptionFlags, palette(), isEnabled(), text(), QPalette::ButtonText);
}
