#include "ui/world_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

WorldView::WorldView(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  fitPicture();
}

void WorldView::clear() {
  fitPicture();
  picture_.fill(background_);
  update();
}

void WorldView::setBackgroundColour(QRgb colour) {
  background_ = colour;
  clear();
}

void WorldView::setBorderSingle(bool single) {
  setFrameStyle(single ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
  setLineWidth(1);
  fitPicture();
  update();
}

// The picture follows the inner area (also while hidden, when Qt holds resize events back); a
// new size starts as a cleared picture.
void WorldView::fitPicture() {
  const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
  if (picture_.size() == size) return;
  picture_ = QImage(size, QImage::Format_RGB32);
  picture_.fill(background_);
}

void WorldView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(background_));
  painter.drawImage(contentsRect().topLeft(), picture_);
  painter.end();
  QFrame::paintEvent(event);
}

void WorldView::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  fitPicture();
}

void WorldView::keyPressEvent(QKeyEvent* event) {
  if (keyDown) keyDown(event);
}

void WorldView::mousePressEvent(QMouseEvent* event) {
  if (mouseDown) mouseDown(event);
}
