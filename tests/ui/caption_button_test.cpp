// The command buttons' captions wrap onto as many lines as their button needs, at every size of
// the window.

#include "window_fixture.h"

#include "ui/caption_button.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
/// The box around every pixel that the caption changes: the button drawn with and without it.
QRect captionInk(QPushButton& button) {
  // The text is taken off for the second picture and must be put back, since the first test reads
  // the buttons' texts again after all its sizes.
  const QString caption = button.text();
  const QImage with = button.grab().toImage();
  button.setText(QString());
  const QImage without = button.grab().toImage();
  button.setText(caption);
  // Starts null, and uniting a null rectangle with a pixel gives that pixel alone. A caption that
  // draws nothing therefore returns an empty rectangle, which the caller can test for.
  QRect ink;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) ink |= QRect(x, y, 1, 1);
  return ink;
}

TEST(CaptionButton, EveryCaptionFitsItsButtonAtEverySize) {
  SeededRandom random(5);
  WindowFixture f(random);
  f.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
  f.window.tmrMultiTask->stop();
  const QSize design = f.window.centralWidget()->size();
  // What the window adds around its inner area. Adding it back to each wanted inner size makes the
  // scale factors apply to the inner area alone.
  const QSize frame = f.window.size() - design;
  const struct {
    double width, height;  ///< of the inner area at load
  } sizes[] = {{1, 1}, {1.5, 1.5}, {2.5, 2}, {0.5, 1}, {1, 0.5}, {2, 1}, {0.4, 0.4}};
  for (const auto& s : sizes) {
    const QSize inner(int(design.width() * s.width), int(design.height() * s.height));
    f.window.resize(inner + frame);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.centralWidget()->size(), inner, 2000);
    for (QPushButton* button : {f.window.cmdDelPlants, f.window.cmdAddPlants, f.window.cmdRestart,
                                f.window.cmdAddAnts, f.window.Command1}) {
      const QString caption = button->text();
      // The wrapped text as the font measures it, with the button's own caption flags, to compare
      // with the pixels really drawn.
      const QRect laidOut = QFontMetrics(button->font())
                                .boundingRect(button->rect(), CaptionButton::kCaptionFlags, caption);
      const QRect ink = captionInk(*button);
      const std::string where = caption.toStdString() + " at " + std::to_string(s.width) + " x " +
                                std::to_string(s.height) + " of the load size";
      EXPECT_TRUE(button->rect().contains(laidOut)) << where;
      EXPECT_FALSE(ink.isEmpty()) << where;
      // Drawn glyphs may pass the measured box by one pixel on each side: a box over columns 10 to
      // 59 accepts ink from 9 to 60.
      EXPECT_TRUE(laidOut.adjusted(-1, -1, 1, 1).contains(ink)) << where;
    }
  }
  EXPECT_EQ(f.window.cmdDelPlants->text(), QStringLiteral("Remove Plants"));
  EXPECT_EQ(f.window.Command1->text(), QStringLiteral("Remove Animals"));
}

TEST(CaptionButton, ACaptionTooWideForOneLineTakesTwo) {
  CaptionButton button(QStringLiteral("Remove Animals"));
  const QFontMetrics metrics(button.font());
  // Two thirds of the one-line width, so a caption 90 pixels wide gets 60 and has to wrap, with
  // height for three lines.
  button.resize(metrics.horizontalAdvance(button.text()) * 2 / 3, metrics.height() * 3);
  const QRect ink = captionInk(button);
  EXPECT_GT(ink.height(), metrics.height());
  EXPECT_LT(ink.width(), button.width());
  EXPECT_TRUE(button.rect().contains(ink));
}
}  // namespace
