#pragma once
// The world view `picLife`: a widget that shows a persistent picture. Drawing goes into the
// picture; painting only copies it to the screen, with any marks of the overlay over it;
// clearing fills it with the background.

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

/// A ring painted over the view's picture, in pixels of the view.
struct ViewRing {
  QPointF centre;
  double radius = 0;
};

/// The background's complement, which shows against any background: the colour of the view's
/// frame and of the marks over it.
QRgb complementColour(QRgb background);

class WorldView : public QWidget {
  Q_OBJECT
public:
  explicit WorldView(QWidget* parent = nullptr);

  /// The persistent picture, as large as the view; strokes are drawn into it.
  QImage& picture() {
    fitPicture();
    return picture_;
  }
  int innerWidth() const { return width(); }    ///< pixels
  int innerHeight() const { return height(); }  ///< pixels

  /// Fills the picture with the background colour.
  void clear();
  /// Sets the background colour, which clears the picture.
  void setBackgroundColour(QRgb colour);
  QRgb backgroundColour() const { return background_; }
  /// None (false) or a single line (true). The frame is shown over the picture's edge and
  /// leaves the picture as it is.
  void setBorderSingle(bool single);
  bool borderSingle() const { return borderSingle_; }

  /// Paints over the picture at each paint (the marks of a chosen species and of the organism
  /// found); nothing of it goes into the picture. May be empty.
  std::function<void(QPainter&)> paintOverlay;

  /// Key and mouse handlers of the window; either may be empty.
  std::function<void(QKeyEvent*)> keyDown;
  std::function<void(QMouseEvent*)> mouseDown;
  /// The pointer moved while a button is held, and a button was let go; either may be empty.
  std::function<void(QMouseEvent*)> mouseDrag;
  std::function<void(QMouseEvent*)> mouseUp;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void fitPicture();

  QImage picture_;
  QRgb background_ = qRgb(0, 0, 0);
  bool borderSingle_ = false;
};
