// What loading a world file may take in memory: a small file that declares huge tables is
// refused, or loaded, within a bound, and running out of memory while loading is a refusal.
//
// The memory is counted by replacing the global allocation functions of this test program: a
// limit on the address space cannot be used, since the sanitizer build reserves terabytes of it,
// and the resident size of a sanitized program counts its shadow and quarantine as well.

#include "simulation/byte_stream.h"
#include "simulation/world_file.h"

#include "core/state_hash.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>

namespace {
std::atomic<std::size_t> liveBytes{0}, peakBytes{0}, ceilingBytes{std::numeric_limits<std::size_t>::max()};
std::atomic<std::size_t> refusedAllocations{0};

void* take(std::size_t size, std::size_t alignment) {
  if (size > ceilingBytes.load() - std::min(ceilingBytes.load(), liveBytes.load())) {
    ++refusedAllocations;
    return nullptr;
  }
  void* p = alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__
                ? std::aligned_alloc(alignment, (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment)
                : std::malloc(std::max<std::size_t>(size, 1));
  if (!p) return nullptr;
  const std::size_t now = liveBytes += malloc_usable_size(p);
  for (std::size_t peak = peakBytes.load(); now > peak && !peakBytes.compare_exchange_weak(peak, now);) {
  }
  return p;
}

void give(void* p) {
  if (!p) return;
  liveBytes -= malloc_usable_size(p);
  std::free(p);
}

void* takeOrThrow(std::size_t size, std::size_t alignment) {
  if (void* p = take(size, alignment)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return takeOrThrow(size, 0); }
void* operator new[](std::size_t size) { return takeOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return takeOrThrow(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return takeOrThrow(size, std::size_t(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return take(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return take(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return take(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return take(size, std::size_t(a)); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }
void operator delete(void* p, std::align_val_t) noexcept { give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { give(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { give(p); }

namespace {
constexpr std::size_t kMegabyte = std::size_t(1) << 20;

/// While it lives, no more than `headroom` bytes beyond those live now may be taken at once; it
/// tells the most that were, and whether an allocation was refused.
class AllocationCeiling {
public:
  explicit AllocationCeiling(std::size_t headroom) : start_(liveBytes.load()) {
    peakBytes = start_;
    refusedAllocations = 0;
    ceilingBytes = start_ + headroom;
  }
  ~AllocationCeiling() { ceilingBytes = std::numeric_limits<std::size_t>::max(); }
  AllocationCeiling(const AllocationCeiling&) = delete;
  AllocationCeiling& operator=(const AllocationCeiling&) = delete;
  std::size_t peakAboveStart() const { return peakBytes.load() - start_; }
  std::size_t refused() const { return refusedAllocations.load(); }

private:
  std::size_t start_;
};

/// A genealogy section's body from its parts, counts first; `zeros` zero bytes stand for that many
/// bytes of entries (zero-length genomes, samples of no share, shares or species of nothing).
struct CraftedGenealogy {
  uint64_t lastId = 0;
  uint32_t species = 0;
  std::function<void(ByteWriter&)> speciesEntries = [](ByteWriter&) {};
  uint32_t genomes = 0;
  uint32_t records = 0;
  std::function<void(ByteWriter&)> recordEntries = [](ByteWriter&) {};
  uint64_t samplesTaken = 0;
  uint32_t samples = 0;
  std::function<void(ByteWriter&)> sampleEntries = [](ByteWriter&) {};

  std::vector<uint8_t> body() const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.put(lastId), out.put(int32_t(12)), out.put(species);
    speciesEntries(out);
    out.put(genomes);
    bytes.resize(bytes.size() + std::size_t(genomes) * 4);  // empty genomes
    out.put(records);
    recordEntries(out);
    out.put(uint32_t(0)), out.put(uint32_t(0));  // no cell ids, no held ids
    out.put(samplesTaken), out.put(uint64_t(1)), out.put(samples);
    sampleEntries(out);
    return bytes;
  }
};

void putZeros(ByteWriter& out, std::size_t count) {
  static const std::vector<uint8_t> zeros(kMegabyte, 0);
  for (std::size_t left = count; left > 0;) {
    const std::size_t part = std::min(left, zeros.size());
    out.putBytes(zeros.data(), part);
    left -= part;
  }
}

/// An extinct species founded by organism 1 at tick 0, with the founding genome empty.
void putExtinctSpecies(ByteWriter& out, uint32_t parent) {
  out.put(parent), out.put(uint64_t(1)), out.put(int32_t(0)), out.put(uint64_t(0)), out.put(uint64_t(0));
  out.put(int32_t(0)), out.put(int32_t(0)), out.put(int32_t(0)), out.put(uint64_t(1));
  out.put(uint32_t(0));
}

/// A dead root of species 1, born and dead at tick 0, with genome entry `genome`.
void putDeadRoot(ByteWriter& out, uint64_t id, uint32_t genome) {
  out.put(id), out.put(uint64_t(0)), out.put(uint64_t(0)), out.put(uint64_t(0)), out.put(uint64_t(0));
  out.put(uint8_t(0)), out.put(uint32_t(0)), out.put(uint32_t(1)), out.put(int32_t(0)), out.put(genome);
}

struct AmplificationCase {
  const char* what;
  CraftedGenealogy genealogy;
  const char* refusal;  ///< part of the refusal, or nullptr for a file that loads
};

/// An empty world's payload with the genealogy section given.
std::vector<uint8_t> emptyWorldWith(const std::vector<uint8_t>& genealogy) {
  HeadlessWorld empty(4);
  startHeadlessWorld(empty.sim, 0, 0);
  std::vector<uint8_t> payload = encodeWorldPayload(empty.sim, empty.random.state(), empty.extras());
  ByteWriter out(payload);
  out.putBytes("GENL", 4);
  out.put(uint64_t(genealogy.size()));
  out.putBytes(genealogy.data(), genealogy.size());
  return payload;
}

// Each case is a file of a few megabytes; the tables it declares would take from one to several
// gigabytes if they were made as declared.
TEST(LoadMemory, CraftedTablesAreRefusedOrLoadedWithinABoundOfMemory) {
  constexpr uint32_t kMillion = 1'000'000;
  const AmplificationCase cases[] = {
      {"ten million genomes that no organism names", {.genomes = 10 * kMillion},
       "more genomes than organisms to have them"},
      {"four million species no organism founded",
       {.lastId = uint64_t(1) << 40, .species = 4 * kMillion,
        .speciesEntries = [](ByteWriter& out) { putZeros(out, std::size_t(4) * kMillion * 56); }},
       "its species 1 has a founder that was never born"},
      {"four million records of no one",
       {.records = 4 * kMillion,
        .recordEntries = [](ByteWriter& out) { putZeros(out, std::size_t(4) * kMillion * 57); }},
       "its genealogy's organisms are out of order"},
      {"fifteen million species samples",
       {.samplesTaken = 15 * kMillion, .samples = 15 * kMillion,
        .sampleEntries = [](ByteWriter& out) { putZeros(out, std::size_t(15) * kMillion * 12); }},
       "its species history's counts are impossible"},
      {"one species sample of twenty million shares",
       {.samplesTaken = 1, .samples = 1,
        .sampleEntries =
            [](ByteWriter& out) {
              out.put(uint64_t(0)), out.put(uint32_t(20 * kMillion));
              putZeros(out, std::size_t(20) * kMillion * 12);
            }},
       "shares more species than it can hold"},
      {"a million dead organisms each with a genome of its own",
       {.lastId = kMillion, .species = 1, .speciesEntries = [](ByteWriter& out) { putExtinctSpecies(out, 0); },
        .genomes = kMillion, .records = kMillion,
        .recordEntries =
            [](ByteWriter& out) {
              for (uint32_t k = 0; k < kMillion; ++k) putDeadRoot(out, k + 1, k);
            }},
       nullptr},
      {"a million extinct species",
       {.lastId = kMillion, .species = kMillion, .speciesEntries =
            [](ByteWriter& out) {
              for (uint32_t k = 0; k < kMillion; ++k) putExtinctSpecies(out, k);
            }},
       nullptr},
  };
  HeadlessWorld target(9);
  startHeadlessWorld(target.sim, 30, 5);
  const uint64_t before = computeStateHash(target.sim);
  for (const AmplificationCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> file = packWorldFile(emptyWorldWith(c.genealogy.body()));
    ASSERT_LT(file.size(), 16 * kMegabyte);
    std::optional<std::string> error;
    {
      const AllocationCeiling ceiling(500 * kMegabyte);
      WorldFileExtras extras;
      error = loadWorldBytes(file, "crafted.kestrelle", target.sim, target.random, extras);
      EXPECT_EQ(ceiling.refused(), 0u) << "the load wanted more than 500 MB at once";
      EXPECT_LT(ceiling.peakAboveStart(), 500 * kMegabyte);
    }
    if (c.refusal) {
      ASSERT_TRUE(error.has_value());
      EXPECT_NE(error->find(c.refusal), std::string::npos) << *error;
      EXPECT_EQ(computeStateHash(target.sim), before);
    } else {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_EQ(target.sim.liveList.size(), 0);
    }
  }
}

// Whatever the file, the machine may have less memory free than a sound world needs.
TEST(LoadMemory, RunningOutOfMemoryWhileLoadingIsARefusalThatLeavesTheWorld) {
  HeadlessWorld source(6);
  startHeadlessWorld(source.sim, 300, 40);
  source.run(200);
  const std::vector<uint8_t> file = packWorldFile(encodeWorldPayload(source.sim, source.random.state(), source.extras()));
  HeadlessWorld target(9);
  startHeadlessWorld(target.sim, 30, 5);
  const uint64_t before = computeStateHash(target.sim);
  const auto randomBefore = target.random.state();
  for (const std::size_t headroom : {kMegabyte, 40 * kMegabyte}) {
    SCOPED_TRACE(headroom);
    std::optional<std::string> error;
    WorldFileExtras extras;
    extras.tick = 77;
    {
      const AllocationCeiling ceiling(headroom);
      error = loadWorldBytes(file, "big.kestrelle", target.sim, target.random, extras);
      EXPECT_GT(ceiling.refused(), 0u);
    }
    EXPECT_EQ(error, "Cannot open the world file \"big.kestrelle\": it needs more memory than this machine has free.");
    EXPECT_EQ(computeStateHash(target.sim), before);
    EXPECT_EQ(target.random.state(), randomBefore);
    EXPECT_EQ(extras.tick, 77u);
  }
  WorldFileExtras extras;
  ASSERT_EQ(loadWorldBytes(file, "big.kestrelle", target.sim, target.random, extras), std::nullopt);
  EXPECT_EQ(computeStateHash(target.sim), computeStateHash(source.sim));
}
}  // namespace
