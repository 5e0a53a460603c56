#pragma once
// The tooltip of a plot that names what lies under the pointer, asked afresh at each tooltip event.

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

/// Shows `textAt(point)` for a tooltip event over `widget` (and hides the tooltip where it is
/// empty); true when `event` was one.
template <typename TextAt>
bool showPointedTooltip(QWidget& widget, QEvent* event, const TextAt& textAt) {
  if (event->type() != QEvent::ToolTip) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString text = textAt(QPointF(help->pos()));
  if (text.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(help->globalPos(), text, &widget);
  return true;
}
