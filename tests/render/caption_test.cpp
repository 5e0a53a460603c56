/*
 * Checks the caption drawn onto movie pictures, from its text to its pixels. The text tests cover
 * the simulated time and the line that combines it with the tick and the population counts. The
 * drawing tests paint into a small in-memory picture with a plain background, then tell letters,
 * outline and untouched ground apart by colour. They also cover scaling, replaced characters and
 * clipping.
 */
#include "render/caption.h"

#include "core/clock.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The ground differs from both caption colours, so any pixel the caption leaves alone can be
// recognised.
constexpr Rgb kGround = opaqueRgb(0, 128, 0);
constexpr Rgb kWhite = opaqueRgb(255, 255, 255), kBlack = opaqueRgb(0, 0, 0);

struct Picture {
  int width, height;
  std::vector<Rgb> pixels;
  Picture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h, kGround) {}
  // The target points into this picture's own pixels, so it must not be used after the picture is
  // gone.
  StrokeTarget target() { return {pixels.data(), width, width, height}; }
  Rgb at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  long count(Rgb colour) const { return std::count(pixels.begin(), pixels.end(), colour); }
};

// A tick is a hundredth of a second and tenths are cut, not rounded: 2572 ticks are 25.72 s and
// show as 25.7. Hours are neither padded nor wrapped into days.
TEST(Caption, SimulatedTimeIsHoursMinutesSecondsAndTenths) {
  const struct {
    uint64_t ticks;
    const char* text;
  } cases[] = {{0, "0:00:00.0"}, {9, "0:00:00.0"}, {2572, "0:00:25.7"}, {12000, "0:02:00.0"},
               {360000, "1:00:00.0"}, {36000000, "100:00:00.0"}, {UINT64_MAX, "51240955760304:18:36.1"}};
  for (const auto& c : cases) EXPECT_EQ(formatSimulatedTime(c.ticks), c.text) << c.ticks;
}

TEST(Caption, NamesTheTickTimeAndCounts) {
  ScriptedRandom random;
  ManualClock clock(0);
  Simulation& sim = freshSimulation(random, clock);
  sim.plantCount = 512;
  sim.animalCount = 40;
  EXPECT_EQ(movieCaption(sim, 12000), "tick 12000  0:02:00.0  plants 512  animals 40");
}

// A dash is one row of five pixels, three rows below the glyph's top: with the margin of three
// pixels, row 6 from x 3 to 7, outlined by one pixel of black all round.
TEST(Caption, DrawsWhiteLettersOutlinedInBlackInTheTopLeftCorner) {
  Picture picture(40, 20);
  drawCaption(picture.target(), "-");
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const bool letter = y == 6 && x >= 3 && x <= 7;
      const bool outline = !letter && y >= 5 && y <= 7 && x >= 2 && x <= 8;
      EXPECT_EQ(picture.at(x, y), letter ? kWhite : outline ? kBlack : kGround) << x << "," << y;
    }
}

TEST(Caption, EveryWhitePixelIsSurroundedByTheCaptionNotTheBackground) {
  Picture picture(400, 30);
  drawCaption(picture.target(), "tick 123  0:00:01.2  plants 9  animals 8");
  // Without enough white pixels the loop below would pass while checking next to nothing.
  ASSERT_GT(picture.count(kWhite), 100);
  // The border pixels are left out because their neighbours would lie outside the picture.
  for (int y = 1; y + 1 < picture.height; ++y)
    for (int x = 1; x + 1 < picture.width; ++x) {
      if (picture.at(x, y) != kWhite) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) ASSERT_NE(picture.at(x + dx, y + dy), kGround) << x << "," << y;
    }
}

TEST(Caption, LettersGrowWithThePicture) {
  Picture small(100, 300), large(100, 720);
  drawCaption(small.target(), "I");
  drawCaption(large.target(), "I");
  // Both pictures are equally wide, so the height sets the scale. Doubling a letter in both
  // directions gives 2 * 2 = 4 times the white pixels.
  EXPECT_EQ(large.count(kWhite), 4 * small.count(kWhite));
}

TEST(Caption, UnprintableCharactersShowAsQuestionMarks) {
  Picture unprintable(60, 20), question(60, 20);
  // Replacement works byte by byte: the tab gives one question mark and the two bytes after b give
  // one each.
  drawCaption(unprintable.target(), std::string("a\tb\xC3\xA9", 5));
  drawCaption(question.target(), "a?b??");
  EXPECT_EQ(unprintable.pixels, question.pixels);
}

TEST(Caption, ALongCaptionIsCutOffAtThePicturesEdges) {
  for (const auto& [width, height] : {std::pair{1, 1}, {7, 3}, {50, 8}}) {
    // The one extra pixel at the end is a sentinel that must keep the ground colour.
    std::vector<Rgb> pixels(std::size_t(width) * height + 1, kGround);
    drawCaption({pixels.data(), width, width, height}, std::string(500, 'W'));
    EXPECT_EQ(pixels.back(), kGround);  // nothing written past the picture
  }
  // With an empty target the call only has to return without drawing.
  drawCaption({}, "nothing to draw into");
}
}  // namespace
