/*
 * Builds the caption text for a picture and paints it with a built-in bitmap font. The text comes
 * from a tick count and the simulation's two counters; drawing is separate and takes any string.
 * drawCaption picks a whole-number scale from the picture's height, then sends the text through
 * drawLetters twice, first black and grown, then white at its true size. Each lit font pixel
 * becomes one square, and fillSquare clips that square to the target, so the steps above it may
 * pass positions outside the picture.
 */
#include "render/caption.h"

#include "core/world.h"
#include "render/rgb.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {
// These sizes also fix the layout of the strings in kGlyphs, so changing either means redrawing
// all the letters.
constexpr int kGlyphWidth = 5, kGlyphHeight = 7;
// The extra pixel is an empty column between letters; at scale 1 the outline of a letter fills it.
constexpr int kAdvance = kGlyphWidth + 1;  ///< pixels from one letter to the next, before scaling
// Must stay at least as large as the outline's growth, or the outline is cut at the top and left:
// at scale 1 the letters start at pixel 3 and their outline at pixel 2.
constexpr int kMargin = 3;                 ///< pixels from the picture's edges, before scaling
/// Picture rows per step of the letters' size: a 720-row view draws them twice as large.
constexpr int kRowsPerScale = 360;
constexpr Rgb kTextColour = opaqueRgb(255, 255, 255);
constexpr Rgb kOutlineColour = opaqueRgb(0, 0, 0);

/// The letters from ' ' to '~', each seven rows of five pixels, top row first.
constexpr std::array<const char*, 95> kGlyphs = {
    "..... ..... ..... ..... ..... ..... .....",  // space
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",  // !
    ".#.#. .#.#. .#.#. ..... ..... ..... .....",  // double quote
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",  // #
    "..#.. .#### #.#.. .###. ..#.# ####. ..#..",  // $
    "##... ##..# ...#. ..#.. .#... #..## ...##",  // %
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",  // &
    "..#.. ..#.. .#... ..... ..... ..... .....",  // quote
    "...#. ..#.. .#... .#... .#... ..#.. ...#.",  // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",  // )
    "..... ..#.. #.#.# .###. #.#.# ..#.. .....",  // *
    "..... ..#.. ..#.. ##### ..#.. ..#.. .....",  // +
    "..... ..... ..... ..... .##.. ..#.. .#...",  // ,
    "..... ..... ..... ##### ..... ..... .....",  // -
    "..... ..... ..... ..... ..... .##.. .##..",  // .
    "..... ....# ...#. ..#.. .#... #.... .....",  // /
    ".###. #...# #..## #.#.# ##..# #...# .###.",  // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",  // 1
    ".###. #...# ....# ...#. ..#.. .#... #####",  // 2
    "##### ...#. ..#.. ...#. ....# #...# .###.",  // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.",  // 4
    "##### #.... ####. ....# ....# #...# .###.",  // 5
    "..##. .#... #.... ####. #...# #...# .###.",  // 6
    "##### ....# ...#. ..#.. .#... .#... .#...",  // 7
    ".###. #...# #...# .###. #...# #...# .###.",  // 8
    ".###. #...# #...# .#### ....# ...#. .##..",  // 9
    "..... .##.. .##.. ..... .##.. .##.. .....",  // :
    "..... .##.. .##.. ..... .##.. ..#.. .#...",  // ;
    "...#. ..#.. .#... #.... .#... ..#.. ...#.",  // <
    "..... ..... ##### ..... ##### ..... .....",  // =
    ".#... ..#.. ...#. ....# ...#. ..#.. .#...",  // >
    ".###. #...# ....# ...#. ..#.. ..... ..#..",  // ?
    ".###. #...# ....# .##.# #.#.# #.#.# .###.",  // @
    ".###. #...# #...# ##### #...# #...# #...#",  // A
    "####. #...# #...# ####. #...# #...# ####.",  // B
    ".###. #...# #.... #.... #.... #...# .###.",  // C
    "###.. #..#. #...# #...# #...# #..#. ###..",  // D
    "##### #.... #.... ####. #.... #.... #####",  // E
    "##### #.... #.... ####. #.... #.... #....",  // F
    ".###. #...# #.... #.### #...# #...# .####",  // G
    "#...# #...# #...# ##### #...# #...# #...#",  // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // I
    "..### ...#. ...#. ...#. ...#. #..#. .##..",  // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",  // K
    "#.... #.... #.... #.... #.... #.... #####",  // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",  // M
    "#...# #...# ##..# #.#.# #..## #...# #...#",  // N
    ".###. #...# #...# #...# #...# #...# .###.",  // O
    "####. #...# #...# ####. #.... #.... #....",  // P
    ".###. #...# #...# #...# #.#.# #..#. .##.#",  // Q
    "####. #...# #...# ####. #.#.. #..#. #...#",  // R
    ".#### #.... #.... .###. ....# ....# ####.",  // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // T
    "#...# #...# #...# #...# #...# #...# .###.",  // U
    "#...# #...# #...# #...# #...# .#.#. ..#..",  // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",  // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",  // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",  // Y
    "##### ....# ...#. ..#.. .#... #.... #####",  // Z
    ".###. .#... .#... .#... .#... .#... .###.",  // [
    "..... #.... .#... ..#.. ...#. ....# .....",  // backslash
    ".###. ...#. ...#. ...#. ...#. ...#. .###.",  // ]
    "..#.. .#.#. #...# ..... ..... ..... .....",  // ^
    "..... ..... ..... ..... ..... ..... #####",  // _
    ".#... ..#.. ...#. ..... ..... ..... .....",  // `
    "..... ..... .###. ....# .#### #...# .####",  // a
    "#.... #.... #.##. ##..# #...# #...# ####.",  // b
    "..... ..... .###. #.... #.... #...# .###.",  // c
    "....# ....# .##.# #..## #...# #...# .####",  // d
    "..... ..... .###. #...# ##### #.... .###.",  // e
    "..##. .#..# .#... ###.. .#... .#... .#...",  // f
    "..... .#### #...# #...# .#### ....# .###.",  // g
    "#.... #.... #.##. ##..# #...# #...# #...#",  // h
    "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",  // i
    "...#. ..... ..##. ...#. ...#. #..#. .##..",  // j
    "#.... #.... #..#. #.#.. ##... #.#.. #..#.",  // k
    ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // l
    "..... ..... ##.#. #.#.# #.#.# #...# #...#",  // m
    "..... ..... #.##. ##..# #...# #...# #...#",  // n
    "..... ..... .###. #...# #...# #...# .###.",  // o
    "..... ..... ####. #...# ####. #.... #....",  // p
    "..... ..... .##.# #..## .#### ....# ....#",  // q
    "..... ..... #.##. ##..# #.... #.... #....",  // r
    "..... ..... .###. #.... .###. ....# ####.",  // s
    ".#... .#... ###.. .#... .#... .#..# ..##.",  // t
    "..... ..... #...# #...# #...# #..## .##.#",  // u
    "..... ..... #...# #...# #...# .#.#. ..#..",  // v
    "..... ..... #...# #...# #.#.# #.#.# .#.#.",  // w
    "..... ..... #...# .#.#. ..#.. .#.#. #...#",  // x
    "..... ..... #...# #...# .#### ....# .###.",  // y
    "..... ..... ##### ...#. ..#.. .#... #####",  // z
    "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#.",  // {
    "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // |
    ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#...",  // }
    "..... ..... .#... #.#.# ...#. ..... .....",  // ~
};

// Maps a character to its pattern by its distance from the space, so 'A' (65) takes entry 33. The
// cast matters where char is signed: a byte above 127 would be negative there, while as unsigned
// it fails the upper bound and becomes '?'. Bytes are looked up singly, so a two-byte UTF-8 letter
// shows as two question marks.
const char* glyphOf(char c) {
  const unsigned char code = static_cast<unsigned char>(c);
  return code >= 32 && code <= 126 ? kGlyphs[code - 32] : kGlyphs['?' - 32];
}

// The rows of a pattern are separated by one space, hence the step of six: row 2, column 3 is
// character 15. Column must be 0 to 4 and row 0 to 6.
bool glyphPixel(const char* glyph, int column, int row) {
  return glyph[row * (kGlyphWidth + 1) + column] == '#';
}

// Fills the half-open ranges x0..x1 and y0..y1 after clamping: a square of 4 at left -2 fills
// columns 0 and 1. A square wholly beyond the right edge gives x0 > x1, and the test in the loop
// keeps std::fill from getting a reversed range.
void fillSquare(const StrokeTarget& target, int left, int top, int size, Rgb colour) {
  const int x0 = std::max(left, 0), x1 = std::min(left + size, target.width);
  const int y0 = std::max(top, 0), y1 = std::min(top + size, target.height);
  for (int y = y0; y < y1 && x0 < x1; ++y) std::fill(target.bits + y * target.stride + x0, target.bits + y * target.stride + x1, colour);
}

/// Draws every lit pixel of the text as a square of `scale` pixels, grown by `grow` pixels each way.
void drawLetters(const StrokeTarget& target, const std::string& text, int scale, int grow, Rgb colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* glyph = glyphOf(text[i]);
    // The third letter (i = 2) at scale 2 starts at (3 + 2 * 6) * 2 = 30.
    const int left = (kMargin + int(i) * kAdvance) * scale;
    // Later letters lie farther right, so once the leftmost pixel this one could touch is past the
    // edge, nothing more can show.
    if (left - grow >= target.width) break;
    // Squares are placed `scale` apart, so with no growth they meet without gaps. At scale 2 and
    // growth 1 each is 4 pixels wide and starts one pixel up and to the left, overlapping its
    // neighbours.
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int column = 0; column < kGlyphWidth; ++column)
        if (glyphPixel(glyph, column, row))
          fillSquare(target, left + column * scale - grow, kMargin * scale + row * scale - grow, scale + 2 * grow, colour);
  }
}
}  // namespace

// Hours are not wrapped into days, and the tenths are cut off, not rounded: 366159 ticks are 3661
// whole seconds and 59 hundredths, giving 1:01:01.5.
std::string formatSimulatedTime(uint64_t ticks) {
  const uint64_t hundredths = ticks;  // one tick is 10 ms
  const uint64_t seconds = hundredths / 100;
  // Large enough for any tick count: the hours reach at most 14 digits, and the rest adds 8
  // characters and the terminator.
  char text[48];
  std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%llu", static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60),
                static_cast<unsigned long long>(hundredths / 10 % 10));
  return text;
}

// The tick count is the caller's, while the two populations are read from the simulation at the
// moment of the call.
std::string movieCaption(const Simulation& sim, uint64_t ticks) {
  std::string caption = "tick ";
  return caption.append(std::to_string(ticks))
      .append("  ")
      .append(formatSimulatedTime(ticks))
      .append("  plants ")
      .append(std::to_string(sim.plantCount))
      .append("  animals ")
      .append(std::to_string(sim.animalCount));
}

void drawCaption(const StrokeTarget& target, const std::string& text) {
  if (!target.bits || target.width < 1 || target.height < 1) return;
  // Integer division gives 0 for pictures under 360 rows, so the scale is held at 1 or more: 311
  // rows give 1, 720 give 2, 1080 give 3.
  const int scale = std::max(1, target.height / kRowsPerScale);
  // The outline: every lit pixel grown by one pixel each way in black, the white letters on top.
  drawLetters(target, text, scale, std::max(1, scale / 2), kOutlineColour);
  // Must come after the black pass, whose grown squares also cover the places of neighbouring lit
  // pixels in the same letter.
  drawLetters(target, text, scale, 0, kTextColour);
}
