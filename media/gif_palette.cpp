#include "media/gif_palette.h"

namespace {
constexpr int kLevels = 6;
constexpr int kStep = 51;  ///< between two levels of a channel

/// Per channel value, the nearest level, taken once so that a frame needs a look-up per channel.
constexpr std::array<uint8_t, 256> nearestLevels() {
  std::array<uint8_t, 256> levels{};
  for (int value = 0; value < 256; ++value) levels[value] = uint8_t((value + kStep / 2) / kStep);
  return levels;
}
constexpr std::array<uint8_t, 256> kNearestLevel = nearestLevels();
}  // namespace

const std::array<uint32_t, 256>& gifPalette() {
  static const std::array<uint32_t, 256> palette = [] {
    std::array<uint32_t, 256> entries{};
    entries.fill(opaqueRgb(0, 0, 0));
    for (int red = 0; red < kLevels; ++red)
      for (int green = 0; green < kLevels; ++green)
        for (int blue = 0; blue < kLevels; ++blue)
          entries[(red * kLevels + green) * kLevels + blue] = opaqueRgb(red * kStep, green * kStep, blue * kStep);
    return entries;
  }();
  return palette;
}

void toGifPaletteIndices(const Rgb* pixels, std::size_t count, uint8_t* indices) {
  for (std::size_t i = 0; i < count; ++i) {
    const Rgb pixel = pixels[i];
    indices[i] = uint8_t((kNearestLevel[(pixel >> 16) & 0xFF] * kLevels + kNearestLevel[(pixel >> 8) & 0xFF]) * kLevels +
                         kNearestLevel[pixel & 0xFF]);
  }
}
