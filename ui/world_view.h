#pragma once
// The world view `picLife`: a framed widget that shows a persistent picture. Drawing goes into
// the picture; painting only copies it to the screen; clearing fills it with the background.

#include <QFrame>
#include <QImage>

#include <functional>

class WorldView : public QFrame {
  Q_OBJECT
public:
  explicit WorldView(QWidget* parent = nullptr);

  /// The persistent picture, as large as the inner area; strokes are drawn into it.
  QImage& picture() {
    fitPicture();
    return picture_;
  }
  int innerWidth() const { return contentsRect().width(); }    ///< pixels
  int innerHeight() const { return contentsRect().height(); }  ///< pixels

  /// Fills the picture with the background colour.
  void clear();
  /// Sets the background colour, which clears the picture.
  void setBackgroundColour(QRgb colour);
  QRgb backgroundColour() const { return background_; }
  /// None (false) or a single line (true).
  void setBorderSingle(bool single);
  bool borderSingle() const { return frameShape() != QFrame::NoFrame; }

  /// Key and mouse handlers of the window; either may be empty.
  std::function<void(QKeyEvent*)> keyDown;
  std::function<void(QMouseEvent*)> mouseDown;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void fitPicture();

  QImage picture_;
  QRgb background_ = qRgb(0, 0, 0);
};
