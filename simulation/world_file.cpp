#include "simulation/world_file.h"

#include "core/observation.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "simulation/byte_stream.h"
#include "simulation/crc32.h"
#include "simulation/file_paths.h"
#include "simulation/forked_child_memory.h"
#include "simulation/safe_file_write.h"
#include "simulation/world_layout.h"

// The custom allocator of a compression context is among the library's advanced functions.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace {
constexpr uint8_t kMagic[8] = {0x89, 'K', 'W', 'L', 'D', '\r', '\n', 0x1A};
constexpr std::size_t kHeaderSize = 40;
constexpr uint64_t kLargestPayload = kLargestWorldPayload;
/// A payload compresses to less than this; a longer file is refused unread.
const uint64_t kLargestFile = kHeaderSize + ZSTD_compressBound(kLargestPayload);

// What each version of the format stores in its cell records and state section. A field added,
// removed or widened changes the file, so it cannot compile without a new version and its row
// here; readers of a later version keep the rows of the earlier ones.
struct VersionLayout {
  uint32_t version;
  FieldLayout cell, state;
};
constexpr VersionLayout kVersionLayouts[] = {
    {1, {38, 150, 0x5d75ec3b409637dd}, {17, 64, 0xe16804d43341b868}},
};
static_assert(std::size(kVersionLayouts) == kWorldFileVersion && kVersionLayouts[kWorldFileVersion - 1].version == kWorldFileVersion);
static_assert(kVersionLayouts[kWorldFileVersion - 1].cell == cellFieldLayout(),
              "the cell record's fields changed: raise kWorldFileVersion and describe the new layout");
static_assert(kVersionLayouts[kWorldFileVersion - 1].state == stateScalarLayout(),
              "the state's scalars changed: raise kWorldFileVersion and describe the new layout");
/// Fast: a full world compresses in a fraction of a second, and the ground is mostly zeros.
constexpr int kCompressionLevel = 1;

using Problem = std::optional<std::string>;

/// The state a world file restores, moved from one simulation to another.
void swapState(Simulation& a, Simulation& b) {
  using std::swap;
  swap(a.world, b.world);
  swap(a.liveList, b.liveList);
  swap(a.rules, b.rules);
  swap(a.observation.events, b.observation.events);
  swap(a.observation.history, b.observation.history);
  swap(a.lineage, b.lineage);
  swap(a.observation.traits, b.observation.traits);
  visitStateScalars([](auto& x, auto& y) { std::swap(x, y); }, a, b);
}

/// A load that runs out of memory is refused as an unsound file is, the running world untouched:
/// whatever the file declares, the machine may still have less to give.
template <class Load> Problem refusedWhenOutOfMemory(Load&& load) {
  try {
    return load();
  } catch (const std::bad_alloc&) {
    return "it needs more memory than this machine has free";
  }
}

/// Decompresses one frame of exactly `size` bytes, growing the output only as the data really
/// decompresses: a frame that lies about its size cannot make the loader take memory it never fills.
/// Whether a load goes on into `stage`: yes, unless its progress callback says stop.
bool goesOn(const LoadProgress& progress, LoadStage stage) { return !progress || progress(stage); }

bool decompressExactly(std::span<const uint8_t> compressed, uint64_t size, std::vector<uint8_t>& payload) {
  const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
  if (!context) return false;
  payload.clear();
  ZSTD_inBuffer in{compressed.data(), compressed.size(), 0};
  constexpr std::size_t kStep = std::size_t(1) << 24;
  for (;;) {
    const std::size_t filled = payload.size();
    // One byte beyond the declared size, so that a frame holding more is caught. The buffer
    // doubles as it fills, but never past that size: a last doubling could hold twice the payload.
    const std::size_t wanted = std::min<uint64_t>(size + 1, filled + kStep);
    if (wanted > payload.capacity())
      payload.reserve(std::min<uint64_t>(size + 1, std::max(wanted, 2 * payload.capacity())));
    payload.resize(wanted);
    ZSTD_outBuffer out{payload.data(), payload.size(), filled};
    const std::size_t result = ZSTD_decompressStream(context.get(), &out, &in);
    payload.resize(out.pos);
    if (ZSTD_isError(result) || payload.size() > size) return false;
    if (result == 0) return in.pos == in.size && payload.size() == size;  // the frame's end
    if (in.pos == in.size && out.pos < out.size) return false;            // cut short
  }
}
}  // namespace

std::vector<uint8_t> packWorldFile(std::span<const uint8_t> payload) {
  // Compressed into memory left untouched beforehand: the bound is about the payload's size, and
  // only the part the compressed data fills is ever touched.
  const std::size_t bound = ZSTD_compressBound(payload.size());
  const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bound);
  // Memory by the rule of a forked child, where files are saved in the background.
  ZSTD_CCtx* context = ZSTD_createCCtx_advanced({allocateForLibrary, releaseForLibrary, nullptr});
  ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kCompressionLevel);
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  const std::size_t compressed = ZSTD_compress2(context, buffer.get(), bound, payload.data(), payload.size());
  ZSTD_freeCCtx(context);
  if (ZSTD_isError(compressed)) return {};
  std::vector<uint8_t> file(kHeaderSize);
  file.insert(file.end(), buffer.get(), buffer.get() + compressed);

  std::vector<uint8_t> header;
  ByteWriter out(header);
  out.putBytes(kMagic, sizeof kMagic);
  out.put(kWorldFileVersion);
  out.put(uint32_t(0));  // flags
  out.put(uint64_t(payload.size()));
  out.put(uint64_t(compressed));
  out.put(crc32(std::span(file).subspan(kHeaderSize)));
  out.put(crc32(header));
  std::memcpy(file.data(), header.data(), kHeaderSize);
  return file;
}

std::optional<std::string> unpackWorldFile(std::span<const uint8_t> file, std::vector<uint8_t>& payload) {
  if (file.size() < sizeof kMagic || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
    return file.size() < sizeof kMagic ? "it is too short to be a world file" : "it is not a Kestrelle world file";
  ByteReader in(file.subspan(sizeof kMagic));
  uint32_t version = 0, flags = 0, dataCrc = 0, headerCrc = 0;
  uint64_t payloadSize = 0, compressedSize = 0;
  if (!in.get(version) || !in.get(flags) || !in.get(payloadSize) || !in.get(compressedSize) || !in.get(dataCrc) ||
      !in.get(headerCrc))
    return "it is truncated";
  // The checksum first: a damaged header must not read as a version from the future.
  if (crc32(file.first(kHeaderSize - sizeof headerCrc)) != headerCrc) return "its header is damaged (bad checksum)";
  if (version > kWorldFileVersion)
    return "it was written by a newer version of Kestrelle (format " + std::to_string(version) + ", this program reads up to " +
           std::to_string(kWorldFileVersion) + ")";
  if (version == 0) return "its format version 0 does not exist";
  if (flags != 0) return "it uses features this program does not know";
  if (compressedSize > in.remaining()) return "it is truncated";
  if (compressedSize < in.remaining()) return "it has stray bytes after its end";
  const std::span<const uint8_t> compressed = file.subspan(kHeaderSize);
  if (crc32(compressed) != dataCrc) return "it is damaged (its checksum does not match)";
  if (payloadSize > kLargestPayload) return "it declares an impossibly large world";
  // Refused before any memory is taken: a frame must declare the size the header gives.
  if (ZSTD_getFrameContentSize(compressed.data(), compressed.size()) != payloadSize) return "its compressed data is damaged";
  if (!decompressExactly(compressed, payloadSize, payload)) return "its compressed data is damaged";
  return std::nullopt;
}

std::optional<std::string> worldSaveRefusal(const std::string& path) {
  std::string target;
  if (Problem p = resolveSaveTarget(path, target)) return "Cannot save the world to " + quotedFileName(path) + ": " + *p + ".";
  return std::nullopt;
}

std::optional<std::string> saveWorldFile(const std::string& path, const Simulation& sim, const SeededRandom& random,
                                         const WorldFileExtras& extras) {
  if (Problem p = worldCountRefusal(sim, extras)) return "Cannot save the world to " + quotedFileName(path) + ": " + *p + ".";
  return saveWorldPayload(path, encodeWorldPayload(sim, random.state(), extras));
}

std::optional<std::string> saveWorldPayload(const std::string& path, std::span<const uint8_t> payload) {
  // Written, it could never be opened again.
  if (payload.size() > kLargestPayload)
    return "Cannot save the world to " + quotedFileName(path) + ": it is larger than a world file can hold.";
  const std::vector<uint8_t> file = packWorldFile(payload);
  if (file.empty()) return "Cannot save the world to " + quotedFileName(path) + ": its data could not be compressed.";
  if (Problem p = writeFileSafely(path, file)) return "Cannot save the world to " + quotedFileName(path) + ": " + *p + ".";
  return std::nullopt;
}

std::optional<std::string> loadWorldPayload(std::span<const uint8_t> payload, Simulation& sim, SeededRandom& random,
                                            WorldFileExtras& extras, std::optional<uint64_t> expectedStateHash,
                                            const LoadProgress& progress) {
  std::unique_ptr<Simulation> loaded;
  SeededRandom::State state{};
  WorldFileExtras loadedExtras;
  if (Problem problem = refusedWhenOutOfMemory([&]() -> Problem {
        if (!goesOn(progress, LoadStage::Building)) return std::string(kLoadStopped);
        loaded = std::make_unique<Simulation>(*sim.random, *sim.clock);
        loaded->lineage.recording = sim.lineage.recording;
        loaded->lineage.species.distance = sim.lineage.species.distance;
        loaded->lineage.species.spread = sim.lineage.species.spread;
        if (!goesOn(progress, LoadStage::Decoding)) return std::string(kLoadStopped);
        if (Problem problem = decodeWorldPayload(payload, *loaded, state, loadedExtras)) return problem;
        if (!expectedStateHash) return std::nullopt;
        if (!goesOn(progress, LoadStage::CheckingHash)) return std::string(kLoadStopped);
        const uint64_t hash = computeStateHash(*loaded);
        if (hash == *expectedStateHash) return std::nullopt;
        return "its state hash is " + stateHashText(hash) + ", not the " + stateHashText(*expectedStateHash) + " recorded";
      }))
    return problem;
  // Every organism is replaced: one that was followed is gone with its world, whose genealogy the
  // loaded one replaces.
  noteWorldCleared(sim);
  swapState(sim, *loaded);
  random.setState(state);
  extras = std::move(loadedExtras);
  return std::nullopt;
}

std::optional<std::string> loadWorldBytes(std::span<const uint8_t> file, const std::string& name, Simulation& sim,
                                          SeededRandom& random, WorldFileExtras& extras, const LoadProgress& progress) {
  std::vector<uint8_t> payload;
  Problem problem;
  if (!goesOn(progress, LoadStage::Unpacking)) problem = std::string(kLoadStopped);
  if (!problem) problem = refusedWhenOutOfMemory([&] { return unpackWorldFile(file, payload); });
  if (!problem) problem = loadWorldPayload(payload, sim, random, extras, std::nullopt, progress);
  if (!problem) return std::nullopt;
  return "Cannot open the world file " + quotedFileName(name) + ": " + *problem + ".";
}

std::optional<std::string> loadWorldFile(const std::string& path, Simulation& sim, SeededRandom& random,
                                         WorldFileExtras& extras, const LoadProgress& progress) {
  std::vector<uint8_t> file;
  Problem p;
  if (!goesOn(progress, LoadStage::Reading)) p = std::string(kLoadStopped);
  if (!p) p = refusedWhenOutOfMemory([&] { return readRegularFile(path, kLargestFile, file); });
  if (p) return "Cannot open the world file " + quotedFileName(path) + ": " + *p + ".";
  return loadWorldBytes(file, path, sim, random, extras, progress);
}
