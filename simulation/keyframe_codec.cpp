#include "simulation/keyframe_codec.h"

#include "simulation/forked_child_memory.h"
#include "simulation/world_layout.h"

#include <memory>
// The custom allocator of a compression context is among the library's advanced functions.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

namespace {
// A keyframe standing alone is kept long: it is worth the time to make it small. One against a
// reference is small at the fastest level already.
constexpr int kAloneLevel = 3;
constexpr int kAgainstReferenceLevel = 1;
// Matches must reach back over the whole reference to the same cell of the state before.
constexpr int kLargestWindowLog = 30;

int windowLogFor(std::size_t bytes) {
  int log = 20;
  while (log < kLargestWindowLog && (std::size_t(1) << log) < bytes) ++log;
  return log;
}
}  // namespace

std::vector<uint8_t> compressKeyframe(std::span<const uint8_t> payload, std::span<const uint8_t> reference) {
  const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(
      ZSTD_createCCtx_advanced({allocateForLibrary, releaseForLibrary, nullptr}), ZSTD_freeCCtx);  // keyframes are made in forked children
  if (!context) return {};
  ZSTD_CCtx* c = context.get();
  ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
  if (reference.empty()) {
    ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, kAloneLevel);
  } else {
    ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, kAgainstReferenceLevel);
    ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, windowLogFor(reference.size() + payload.size()));
    ZSTD_CCtx_setParameter(c, ZSTD_c_enableLongDistanceMatching, 1);
    if (ZSTD_isError(ZSTD_CCtx_refPrefix(c, reference.data(), reference.size()))) return {};
  }
  std::vector<uint8_t> out(ZSTD_compressBound(payload.size()));
  const std::size_t size = ZSTD_compress2(c, out.data(), out.size(), payload.data(), payload.size());
  if (ZSTD_isError(size)) return {};
  out.resize(size);
  out.shrink_to_fit();
  return out;
}

std::optional<std::vector<uint8_t>> decompressKeyframe(std::span<const uint8_t> compressed,
                                                       std::span<const uint8_t> reference) {
  const unsigned long long size = ZSTD_getFrameContentSize(compressed.data(), compressed.size());
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > kLargestWorldPayload)
    return std::nullopt;
  const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
  if (!context) return std::nullopt;
  ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, kLargestWindowLog);
  if (!reference.empty() && ZSTD_isError(ZSTD_DCtx_refPrefix(context.get(), reference.data(), reference.size())))
    return std::nullopt;
  std::vector<uint8_t> payload(size);
  const std::size_t got =
      ZSTD_decompressDCtx(context.get(), payload.data(), payload.size(), compressed.data(), compressed.size());
  if (ZSTD_isError(got) || got != size) return std::nullopt;
  return payload;
}
