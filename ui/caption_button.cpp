#include "ui/caption_button.h"

#include <QPen>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int kFocusInset = 3;  ///< pixels between the button's edge and its focus frame
}  // namespace

CaptionButton::CaptionButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

// The style draws the button without its caption; the caption is then drawn over it, wrapped.
void CaptionButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  style()->drawItemText(&painter, rect(), kCaptionFlags, palette(), isEnabled(), text(), QPalette::ButtonText);
  // A button takes the focus only from the keyboard; a frame in the caption's colour shows it
  // whatever the style and the window's colours.
  if (!hasFocus()) return;
  painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
}
