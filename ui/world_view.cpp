/*
 * Holds a picture as large as the widget and, at each paint, copies it to the screen, then runs
 * the overlay, then draws the frame. Clearing and resizing refit the picture first, so it follows
 * the view's size. Key and mouse events go on to whichever handlers are set.
 */
#include "ui/world_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

QRgb complementColour(QRgb background) {
  return qRgb(255 - qRed(background), 255 - qGreen(background), 255 - qBlue(background));
}

WorldView::WorldView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt then skips erasing the widget before a paint, which relies on paintEvent() covering it with
  // the picture.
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
  borderSingle_ = single;
  update();
}

// The picture follows the view's size (also while hidden, when Qt holds resize events back); a
// new size starts as a cleared picture.
void WorldView::fitPicture() {
  // At least 1 by 1, as a QImage of no size is null and cannot be painted on.
  const QSize size = this->size().expandedTo(QSize(1, 1));
  // An unchanged size must return here, or the strokes drawn so far would be lost.
  if (picture_.size() == size) return;
  picture_ = QImage(size, QImage::Format_RGB32);
  picture_.fill(background_);
}

void WorldView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
  if (paintOverlay) paintOverlay(painter);
  if (!borderSingle_) return;
  painter.setPen(QColor(complementColour(background_)));
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size: 99 covers columns
  // 0 to 99 of a view 100 wide.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void WorldView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitPicture();
}

void WorldView::keyPressEvent(QKeyEvent* event) {
  if (keyDown) keyDown(event);
}

void WorldView::mousePressEvent(QMouseEvent* event) {
  if (mouseDown) mouseDown(event);
}

void WorldView::mouseMoveEvent(QMouseEvent* event) {
  if (mouseDrag) mouseDrag(event);
}

void WorldView::mouseReleaseEvent(QMouseEvent* event) {
  if (mouseUp) mouseUp(event);
}
