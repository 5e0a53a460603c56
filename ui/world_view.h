#pragma once
// The world view `picLife`: a widget that shows a persistent picture. Drawing goes into the
// picture; painting only copies it to the screen; clearing fills it with the background.

#include <QImage>
#include <QWidget>

#include <functional>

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
  bool borderSingle_ = false;
};
