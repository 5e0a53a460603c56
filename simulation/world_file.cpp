#include "simulation/world_file.h"

#include "core/observation.h"
#include "core/world.h"
#include "simulation/byte_stream.h"
#include "simulation/crc32.h"
#include "simulation/safe_file_write.h"

#include <zstd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

namespace {
constexpr uint8_t kMagic[8] = {0x89, 'K', 'W', 'L', 'D', '\r', '\n', 0x1A};
constexpr std::size_t kHeaderSize = 40;
/// Far above any world the program can hold, low enough that a lying header cannot make the
/// loader ask for absurd memory.
constexpr uint64_t kLargestPayload = uint64_t(1) << 29;
/// Fast: a full world compresses in a fraction of a second, and the ground is mostly zeros.
constexpr int kCompressionLevel = 1;

using Problem = std::optional<std::string>;

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

/// The state a world file restores, moved from one simulation to another.
void swapState(Simulation& a, Simulation& b) {
  using std::swap;
  swap(a.world, b.world);
  swap(a.liveList, b.liveList);
  swap(a.rules, b.rules);
  visitStateScalars([](auto& x, auto& y) { std::swap(x, y); }, a, b);
}

Problem readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return std::string("it cannot be opened (") + std::strerror(errno) + ")";
  const std::streamoff size = file.tellg();
  if (size < 0) return "its size cannot be read";
  if (uint64_t(size) > kHeaderSize + kLargestPayload) return "it is far larger than any world file";
  bytes.resize(std::size_t(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return "it cannot be read to its end";
  return std::nullopt;
}
}  // namespace

std::vector<uint8_t> packWorldFile(std::span<const uint8_t> payload) {
  // Compressed into memory left untouched beforehand: the bound is about the payload's size, and
  // only the part the compressed data fills is ever touched.
  const std::size_t bound = ZSTD_compressBound(payload.size());
  const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bound);
  ZSTD_CCtx* context = ZSTD_createCCtx();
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
  if (!in.get(version)) return "it is truncated";
  if (version > kWorldFileVersion)
    return "it was written by a newer version of Kestrelle (format " + std::to_string(version) + ", this program reads up to " +
           std::to_string(kWorldFileVersion) + ")";
  if (version == 0) return "its format version 0 does not exist";
  if (!in.get(flags) || !in.get(payloadSize) || !in.get(compressedSize) || !in.get(dataCrc) || !in.get(headerCrc))
    return "it is truncated";
  if (crc32(file.first(kHeaderSize - sizeof headerCrc)) != headerCrc) return "its header is damaged (bad checksum)";
  if (flags != 0) return "it uses features this program does not know";
  if (compressedSize > in.remaining()) return "it is truncated";
  if (compressedSize < in.remaining()) return "it has stray bytes after its end";
  const std::span<const uint8_t> compressed = file.subspan(kHeaderSize);
  if (crc32(compressed) != dataCrc) return "it is damaged (its checksum does not match)";
  if (payloadSize > kLargestPayload) return "it declares an impossibly large world";
  if (ZSTD_getFrameContentSize(compressed.data(), compressed.size()) != payloadSize) return "its compressed data is damaged";
  payload.resize(std::size_t(payloadSize));
  const std::size_t got = ZSTD_decompress(payload.data(), payload.size(), compressed.data(), compressed.size());
  if (ZSTD_isError(got) || got != payloadSize) return "its compressed data is damaged";
  return std::nullopt;
}

std::optional<std::string> saveWorldFile(const std::string& path, const Simulation& sim, const SeededRandom& random,
                                         const WorldFileExtras& extras) {
  const std::vector<uint8_t> file = packWorldFile(encodeWorldPayload(sim, random.state(), extras));
  if (file.empty()) return "Cannot save the world to " + quoted(path) + ": its data could not be compressed.";
  if (Problem p = writeFileSafely(path, file)) return "Cannot save the world to " + quoted(path) + ": " + *p + ".";
  return std::nullopt;
}

std::optional<std::string> loadWorldBytes(std::span<const uint8_t> file, const std::string& name, Simulation& sim,
                                          SeededRandom& random, WorldFileExtras& extras) {
  std::vector<uint8_t> payload;
  Problem problem = unpackWorldFile(file, payload);
  if (!problem) {
    Simulation loaded(*sim.random, *sim.clock);
    SeededRandom::State state{};
    WorldFileExtras loadedExtras;
    problem = decodeWorldPayload(payload, loaded, state, loadedExtras);
    if (!problem) {
      swapState(sim, loaded);
      // Every organism was replaced: one that was followed is gone with its world.
      noteWorldCleared(sim);
      random.setState(state);
      extras = std::move(loadedExtras);
      return std::nullopt;
    }
  }
  return "Cannot open the world file " + quoted(name) + ": " + *problem + ".";
}

std::optional<std::string> loadWorldFile(const std::string& path, Simulation& sim, SeededRandom& random,
                                         WorldFileExtras& extras) {
  std::vector<uint8_t> file;
  if (Problem p = readWholeFile(path, file)) return "Cannot open the world file " + quoted(path) + ": " + *p + ".";
  return loadWorldBytes(file, path, sim, random, extras);
}
