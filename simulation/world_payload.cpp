/*
 * Turns a whole simulation state into one flat run of bytes and back. Encoding writes a row of
 * sections, each made of a tag, a byte length and a body; decoding first finds the body of each
 * section it knows and only then reads them, in an order of its own. That order matters because
 * later readers lean on earlier results: the live list looks up the cells, and the history is
 * measured against the runner's tick. A reader answers with a phrase naming the problem or with
 * nothing, and the first problem ends the decoding. Decoding writes straight into the caller's
 * state, so a failure can leave that state half replaced.
 */
#include "simulation/world_payload.h"

#include "core/invariants.h"
#include "core/live_list_operations.h"
#include "core/world.h"
#include "simulation/byte_stream.h"
#include "simulation/genealogy_payload.h"
#include "simulation/trait_payload.h"
#include "simulation/world_layout.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <type_traits>

namespace {
// Packs four letters into one number, the first letter in the lowest byte, so "SIMU" gives
// 0x554D4953. The array length of five counts the closing zero, so a name of any other length does
// not compile.
constexpr uint32_t sectionTag(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 | uint32_t(uint8_t(name[2])) << 16 |
         uint32_t(uint8_t(name[3])) << 24;
}
// These values are part of the format. If one changed, files written before would seem to lack
// that section: a required one would be refused as missing, and an optional one would be passed
// over without a word.
constexpr uint32_t kStateTag = sectionTag("SIMU");
constexpr uint32_t kSwitchesTag = sectionTag("SWCH");
constexpr uint32_t kRandomTag = sectionTag("RAND");
constexpr uint32_t kRunnerTag = sectionTag("RUNR");
constexpr uint32_t kCellsTag = sectionTag("CELL");
constexpr uint32_t kListTag = sectionTag("LIST");
constexpr uint32_t kClipboardTag = sectionTag("CLIP");
constexpr uint32_t kHistoryTag = sectionTag("HIST");
constexpr uint32_t kGenealogyTag = sectionTag("GENL");
constexpr uint32_t kTraitsTag = sectionTag("TRAI");
constexpr uint32_t kSpeciesRuleTag = sectionTag("SPRU");

/// Longest live-list entry "[2BB,257]": the cursor never lies past a list of them all.
constexpr int64_t kLongestListText = int64_t(kWorldCells) * 9;
/// Coordinates and window bounds beyond this are no state the program reaches.
constexpr double kFarthestCoordinate = 1e7;

using Problem = std::optional<std::string>;

// Chooses a field's handling by its type while compiling. The reference and const are stripped
// first because the visiting lambdas take their fields by reference, and a reference type would
// never compare equal to the plain string type.
template <class T> constexpr bool kIsGenome = std::is_same_v<std::remove_cvref_t<T>, std::u16string>;

/// Byte sizes of the record's fields other than the genome, in visiting order.
std::vector<std::size_t> fieldSizes() {
  std::vector<std::size_t> sizes;
  // The visitor needs an object to walk, but only the sizes of its fields are used, never their
  // values.
  LifeCell probe;
  visitCellFields(probe, [&](const auto& field) {
    if constexpr (!kIsGenome<decltype(field)>) sizes.push_back(sizeof field);
  });
  return sizes;
}

// A ground cell differs from a fresh record only in its food and nutrients; it is stored by
// those four numbers alone, and every other cell (organism or remains) in full.
bool isGround(const LifeCell& c) {
  // Looking at the genome first settles organisms at once and spares copying their genome below.
  if (!c.genome.empty()) return false;
  LifeCell g = c;
  // With the four stored numbers cleared, what is left must equal a fresh record. A dead cell that
  // still holds, say, an age of 3 therefore counts as remains and is stored in full, so nothing of
  // it is lost.
  g.food = g.nutrientRed = g.nutrientGreen = g.nutrientBlue = 0;
  return g == LifeCell{};
}

// Stores the records by field rather than by cell: the first field of all cells, then the second
// of all cells, and so on, followed by all genome lengths and last all genome codes run together.
// Two cells with genomes of 3 and 5 codes end in the lengths 3 and 5 and then 16 bytes of codes.
// readFullCells depends on exactly this order.
template <class Cells> void writeFullCells(ByteWriter& out, const Cells& cells) {
  const std::vector<std::size_t> sizes = fieldSizes();
  // Reserved in full: growing these buffers of tens of megabytes would copy them again and again.
  std::vector<std::vector<uint8_t>> columns(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) columns[i].reserve(sizes[i] * cells.size());
  std::size_t totalUnits = 0;
  for (const LifeCell* c : cells) totalUnits += c->genome.size();
  std::vector<uint8_t> lengths, units;
  lengths.reserve(sizeof(uint32_t) * cells.size());
  units.reserve(sizeof(char16_t) * totalUnits);
  for (const LifeCell* c : cells) {
    // Starts again for each record and moves on only at fields other than the genome, which keeps
    // it in step with the sizes from fieldSizes.
    std::size_t column = 0;
    visitCellFields(*c, [&](const auto& field) {
      if constexpr (kIsGenome<decltype(field)>) {
        ByteWriter(lengths).put(uint32_t(field.size()));
        ByteWriter(units).putBytes(field.data(), field.size() * sizeof(char16_t));
      } else {
        ByteWriter(columns[column++]).put(field);
      }
    });
  }
  for (const auto& column : columns) out.putBytes(column.data(), column.size());
  out.putBytes(lengths.data(), lengths.size());
  out.putBytes(units.data(), units.size());
}

/// Reads `cells.size()` full records laid out by writeFullCells; the genome units must fill
/// the rest of `in` exactly.
Problem readFullCells(ByteReader& in, const std::vector<LifeCell*>& cells) {
  const std::vector<std::size_t> sizes = fieldSizes();
  const std::size_t count = cells.size();
  std::vector<std::span<const uint8_t>> columns(sizes.size());
  // The columns are only views into the payload. Nothing is copied into the cells until all
  // lengths have been checked.
  for (std::size_t i = 0; i < sizes.size(); ++i)
    if (!in.take(sizes[i] * count, columns[i])) return "its cell records are cut short";
  std::span<const uint8_t> lengthBytes;
  if (!in.take(sizeof(uint32_t) * count, lengthBytes)) return "its cell records are cut short";
  // The lengths are checked and added up before any genome is resized, so a damaged length cannot
  // ask for a huge allocation.
  uint64_t totalUnits = 0;
  for (std::size_t k = 0; k < count; ++k) {
    uint32_t length = 0;
    // Copied byte by byte because a number in the payload may start at any address, aligned or
    // not.
    std::memcpy(&length, lengthBytes.data() + k * sizeof length, sizeof length);
    if (length > kGenomeLengthLimit) return "a genome is " + std::to_string(length) + " codes long, beyond any the rules build";
    totalUnits += length;
  }
  // This exact match is what keeps the copying below within the codes: the lengths add up to just
  // what is there, with no byte over.
  if (in.remaining() != totalUnits * sizeof(char16_t)) return "its genomes do not fill their section exactly";
  std::span<const uint8_t> units;
  in.take(in.remaining(), units);

  Problem problem;
  // Counts bytes, not codes: after genomes of 3 and 5 codes it stands at 16.
  std::size_t unitAt = 0;
  for (std::size_t k = 0; k < count && !problem; ++k) {
    std::size_t column = 0;
    // A bad number does not break off the visit: the record's remaining fields are still filled,
    // and the loop ends before the next record.
    visitCellFields(*cells[k], [&](auto& field) {
      if constexpr (kIsGenome<decltype(field)>) {
        uint32_t length = 0;
        std::memcpy(&length, lengthBytes.data() + k * sizeof length, sizeof length);
        field.resize(length);
        std::memcpy(field.data(), units.data() + unitAt, length * sizeof(char16_t));
        unitAt += length * sizeof(char16_t);
      } else {
        std::memcpy(&field, columns[column].data() + k * sizeof field, sizeof field);
        ++column;
        if constexpr (std::is_floating_point_v<std::remove_cvref_t<decltype(field)>>)
          if (!std::isfinite(field)) problem = "a cell record holds a number that is not finite";
      }
    });
  }
  return problem;
}

// The length is not known until the body is written, so a zero holds its place and is patched
// afterwards. For a section at offset 0 with a body of 5 bytes, the length sits at 4, the body
// runs from 12 to 17, and 17 - 4 - 8 gives 5. The position is kept as an offset, which stays right
// when the buffer moves as it grows. The body must go to the same writer.
void writeSection(ByteWriter& out, uint32_t tag, auto&& writeBody) {
  out.put(tag);
  const std::size_t lengthAt = out.size();
  out.put(uint64_t(0));
  writeBody();
  out.patch(lengthAt, uint64_t(out.size() - lengthAt - sizeof(uint64_t)));
}

// The section holds the cell count, one kind byte per cell (0 for ground, 1 for a full record),
// the four numbers of the ground cells and then the full records. No positions are stored: both
// sides walk the world in index order, and the kind bytes tell which cell comes next in which
// group.
void writeCells(ByteWriter& out, const Simulation& sim) {
  out.put(uint32_t(kWorldCells));
  std::vector<const LifeCell*> full;
  std::vector<uint8_t> kinds(kWorldCells);
  for (int i = 0; i < kWorldCells; ++i) {
    const LifeCell& c = sim.world[i];
    kinds[i] = isGround(c) ? 0 : 1;
    if (kinds[i]) full.push_back(&c);
  }
  out.putBytes(kinds.data(), kinds.size());
  std::size_t units = 0;
  for (const LifeCell* c : full) units += c->genome.size();
  // Sized from the number of cells of each kind: four doubles for a ground cell, and the record, a
  // length and its codes for a full one.
  out.reserve(out.size() + (kWorldCells - full.size()) * 4 * sizeof(double) +
              full.size() * (sizeof(LifeCell) + sizeof(uint32_t)) + units * sizeof(char16_t) + 4096);
  // The fields form the outer loop, so the food of all ground cells comes first, then their red
  // nutrient, and so on. readCells must list the four in the same order.
  for (double LifeCell::*field : {&LifeCell::food, &LifeCell::nutrientRed, &LifeCell::nutrientGreen, &LifeCell::nutrientBlue})
    for (int i = 0; i < kWorldCells; ++i)
      if (!kinds[i]) out.put(sim.world[i].*field);
  writeFullCells(out, full);
}

Problem readCells(std::span<const uint8_t> body, Simulation& into) {
  ByteReader in(body);
  uint32_t cells = 0;
  std::span<const uint8_t> kinds;
  if (!in.get(cells) || cells != uint32_t(kWorldCells)) return "its world is not 700 by 600 cells";
  if (!in.take(kWorldCells, kinds)) return "its cell records are cut short";
  std::vector<LifeCell*> full;
  std::vector<int> ground;
  for (int i = 0; i < kWorldCells; ++i) {
    if (kinds[i] > 1) return "a cell is of an unknown kind";
    // A ground cell has only four numbers in the file; all its other fields come from this reset,
    // which also clears whatever the target state held before.
    into.world[i] = LifeCell{};
    (kinds[i] ? full.push_back(&into.world[i]) : ground.push_back(i));
  }
  for (double LifeCell::*field : {&LifeCell::food, &LifeCell::nutrientRed, &LifeCell::nutrientGreen, &LifeCell::nutrientBlue}) {
    for (int i : ground) {
      double value = 0;
      if (!in.get(value)) return "its cell records are cut short";
      if (!std::isfinite(value)) return "a cell record holds a number that is not finite";
      into.world[i].*field = value;
    }
  }
  // Nothing needs to be checked for leftover bytes here, since readFullCells demands an exact fit.
  // With no full record at all, it accepts only an empty rest.
  return readFullCells(in, full);
}

// Rebuilds the list in its stored order. The cells must have been read already, because each entry
// is checked against the record it names.
Problem readList(std::span<const uint8_t> body, Simulation& into) {
  ByteReader in(body);
  uint32_t count = 0;
  if (!in.get(count)) return "its live list is cut short";
  if (count > uint32_t(kWorldCells)) return "its live list has " + std::to_string(count) + " entries, more than the world has cells";
  // Once the length is known to fit the count, the reads below cannot run short, which is why
  // their results are not looked at.
  if (in.remaining() != uint64_t(count) * sizeof(uint32_t) + sizeof(int32_t)) return "its live list does not fill its section exactly";
  into.liveList.clear();
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t cell = 0;
    in.get(cell);
    if (cell >= uint32_t(kWorldCells)) return "its live list names a cell outside the world";
    // Undoes the encoder's y * width + x: in a world 700 wide, entry 1403 is x = 3, y = 2.
    const int x = int(cell % kWorldWidth), y = int(cell / kWorldWidth);
    const std::string at = " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    if (!into.world[cell].isAlive()) return "its live list names a dead cell" + at;
    if (!into.liveList.append(x, y)) return "its live list names a cell twice" + at;
    refreshSketch(into, float(x), float(y));
  }
  int32_t cursor = 0;
  in.get(cursor);
  // With 420,000 cells at nine characters each, the highest cursor let through is 3,780,000.
  if (cursor < 0 || cursor > kLongestListText) return "the live list's cursor " + std::to_string(cursor) + " lies outside any list";
  into.liveList.cursor = cursor;
  return std::nullopt;
}

// The finite test is needed beside the limit, because a comparison with a NaN is false and would
// let it pass.
bool farOrNotFinite(float v) { return !std::isfinite(v) || std::fabs(v) > kFarthestCoordinate; }

Problem readState(std::span<const uint8_t> body, Simulation& into) {
  ByteReader in(body);
  bool complete = true;
  // The read stands before the && so that it takes place for each field even after an earlier one
  // failed. One test after the last field then covers them all.
  visitStateScalars([&](auto& value) { complete = in.get(value) && complete; }, into);
  uint8_t zoomItem = 0;
  complete = in.get(zoomItem) && complete;
  if (!complete || in.remaining() != 0) return "its state section has the wrong length";
  // The zoom item's checked state follows from the zoom factor; it is kept for the format's sake.
  if (zoomItem > 1) return "the zoom item's checked state is neither on nor off";
  // A loaded state starts between ticks, whatever the target state was doing before.
  into.scheduler.inTick = false;
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too. The
  // window's width and height are tested in the same way below.
  if (!(into.zoomFactor >= kSmallestZoom && into.zoomFactor <= kLargestZoom)) return "its zoom factor lies outside 0.1 to 50";
  for (float v : {into.viewMinX, into.viewMaxX, into.viewWidth, into.viewMinY, into.viewMaxY, into.viewHeight,
                  into.panX, into.panY, into.scheduler.currentX, into.scheduler.currentY})
    if (farOrNotFinite(v)) return "its active window or scheduler position is not a sensible number";
  if (!(into.viewWidth > 0 && into.viewHeight > 0)) return "its active window is empty";
  if (!std::isfinite(into.scheduler.lastRepaintTime)) return "its last repaint time is not a number";
  if (into.scheduler.stepPhase < -1 || into.scheduler.stepPhase > 8) return "its scheduler phase lies outside -1 to 8";
  return std::nullopt;
}

// Switches are stored by name, so their order in the file does not matter. One that the file
// leaves out keeps its default from the reset below, while a name not found is refused: skipping
// it could let the world run on under other rules.
Problem readSwitches(std::span<const uint8_t> body, RuleSwitches& rules) {
  ByteReader in(body);
  uint32_t count = 0;
  if (!in.get(count) || count > 1000) return "its switches section is damaged";
  rules = RuleSwitches();
  for (uint32_t k = 0; k < count; ++k) {
    uint8_t length = 0, state = 0;
    std::span<const uint8_t> name;
    if (!in.get(length) || !in.take(length, name) || !in.get(state) || state > 1) return "its switches section is damaged";
    Rule rule{};
    // A view of the name's bytes in the payload, which carry no closing zero; the length must come
    // from the byte before them.
    const std::string_view text(reinterpret_cast<const char*>(name.data()), name.size());
    if (!findRuleByName(text, rule)) return "it sets a switch this program does not know";
    rules.set(rule, state != 0);
  }
  if (in.remaining() != 0) return "its switches section has the wrong length";
  return std::nullopt;
}

Problem readRandom(std::span<const uint8_t> body, SeededRandom::State& random) {
  ByteReader in(body);
  // Read into a local copy first, so the caller's generator state is replaced only when the
  // section has passed all its checks.
  SeededRandom::State state{};
  for (uint32_t& word : state)
    if (!in.get(word)) return "its random source section has the wrong length";
  if (in.remaining() != 0) return "its random source section has the wrong length";
  if (state == SeededRandom::State{}) return "its random source state is all zero, which never leaves zero";
  random = state;
  return std::nullopt;
}

Problem readRunner(std::span<const uint8_t> body, WorldFileExtras& extras) {
  ByteReader in(body);
  if (!in.get(extras.tick) || !in.get(extras.clockSeconds) || in.remaining() != 0) return "its runner section has the wrong length";
  // A clock of exactly 86400 is refused, as it would be the next day's 0. The negated form also
  // turns away a NaN. The tick's limit is checked later, in checkDecodedState.
  if (!(extras.clockSeconds >= 0 && extras.clockSeconds < 86400)) return "its clock lies outside a day";
  return std::nullopt;
}

Problem readClipboard(std::span<const uint8_t> body, WorldFileExtras& extras) {
  ByteReader in(body);
  uint8_t present = 0;
  if (!in.get(present) || present > 1) return "its clipboard section is damaged";
  extras.clipboard.reset();
  // An empty clipboard is the single byte 0, and anything after it is an error.
  if (!present) return in.remaining() == 0 ? Problem() : Problem("its clipboard section has the wrong length");
  LifeCell cell;
  // A clipboard organism is laid out as a group of one full record, so the cells' reader serves
  // here too, with its checks on length and finite numbers.
  if (Problem p = readFullCells(in, {&cell})) return p;
  extras.clipboard = std::move(cell);
  return std::nullopt;
}

/// A sample's fields in the order a world file stores them.
template <class Sample, class Visit> constexpr void visitSampleFields(Sample& s, Visit&& visit) {
  visit(s.sequence), visit(s.tick), visit(s.clock);
  visit(s.population), visit(s.plants), visit(s.animals), visit(s.listed);
  visit(s.deaths), visit(s.matings), visit(s.clonings);
}

// Adds up the fields rather than taking the size of the struct, which may include padding that is
// never written.
constexpr std::size_t sampleBytes() {
  std::size_t bytes = 0;
  PopulationSample probe;
  visitSampleFields(probe, [&bytes](const auto& field) { bytes += sizeof field; });
  return bytes;
}
static_assert(sampleBytes() == kHistorySampleBytes, "a history sample's fields changed: describe the new ones");

/// Nothing of a world's past to keep: a fresh world, or one from a file without a history.
bool hasNoPast(const Simulation& sim) {
  // The totals are tested along with the samples because a death can come before the first sample
  // is taken. Judged by the samples alone, such a world would lose its count.
  const LifeEventCounts& e = sim.observation.events;
  return sim.observation.history.samplesTaken() == 0 && e.deaths == 0 && e.matings == 0 && e.clonings == 0;
}

// Writes five 64-bit numbers and a 32-bit count, 44 bytes in all, and then the samples at 60 bytes
// each: 100 samples make a body of 6,044 bytes. readHistory works out the expected length from the
// same figures.
void writeHistory(ByteWriter& out, const Simulation& sim) {
  const LifeEventCounts& e = sim.observation.events;
  const PopulationHistory& history = sim.observation.history;
  const std::vector<PopulationSample> samples = history.samples();
  out.reserve(out.size() + samples.size() * kHistorySampleBytes + 64);
  for (uint64_t total : {e.deaths, e.matings, e.clonings, history.samplesTaken(), history.lastTierStride()}) out.put(total);
  out.put(uint32_t(samples.size()));
  for (const PopulationSample& s : samples) visitSampleFields(s, [&out](auto field) { out.put(field); });
}

// Equal values do not count as going back, since two samples may share a tick or have no death
// between them. The sequence must rise strictly and is compared by the caller.
bool goesBack(const PopulationSample& later, const PopulationSample& earlier) {
  return later.tick < earlier.tick || later.deaths < earlier.deaths || later.matings < earlier.matings ||
         later.clonings < earlier.clonings;
}

/// The event totals, then the history: its samples must rise in sequence and never go back in
/// ticks or totals, up to the world's own tick count and totals.
Problem readHistory(std::span<const uint8_t> body, Simulation& into, uint64_t tick) {
  ByteReader in(body);
  LifeEventCounts& events = into.observation.events;
  uint64_t taken = 0, lastStride = 0;
  uint32_t count = 0;
  if (!in.get(events.deaths) || !in.get(events.matings) || !in.get(events.clonings) || !in.get(taken) ||
      !in.get(lastStride) || !in.get(count))
    return "its history section is cut short";
  if (count > kMostHistorySamples)
    return "its history holds " + std::to_string(count) + " samples, more than a history keeps";
  if (in.remaining() != uint64_t(count) * kHistorySampleBytes) return "its history section has the wrong length";
  for (uint64_t n : {events.deaths, events.matings, events.clonings, taken})
    if (n > kLargestLoadedTick)
      return "its event totals or samples taken are beyond any run (at most " + std::to_string(kLargestLoadedTick) + ")";
  // The last tier's stride must be its starting stride doubled some number of times. If it started
  // at 100, then 100, 200 and 400 would pass and 300 would not. A stride of 0 gets through the
  // remainder test but is stopped by the second one, as zero has no bit set.
  const uint64_t firstStride = std::rbegin(kHistoryTiers)->stride;
  if (lastStride % firstStride != 0 || !std::has_single_bit(lastStride / firstStride))
    return "its history is thinned in steps the history never takes";

  std::vector<PopulationSample> samples(count);
  for (uint32_t k = 0; k < count; ++k) {
    PopulationSample& s = samples[k];
    visitSampleFields(s, [&in](auto& field) { in.get(field); });
    if (!std::isfinite(s.clock)) return "a sample of its history holds a clock that is not a number";
    // Samples are taken just after a repaint has counted the organisms afresh.
    for (int32_t n : {s.population, s.plants, s.animals, s.listed})
      if (n < 0 || n > kWorldCells) return "a sample of its history counts organisms no world holds";
    // The first sample has none before it and is paired with itself only to give the reference
    // something to name; the k > 0 below keeps it from being compared.
    const PopulationSample& before = k > 0 ? samples[k - 1] : s;
    if (k > 0 && (s.sequence <= before.sequence || goesBack(s, before))) return "its history goes back in time";
  }
  // Puts the world's present into the shape of a sample so that goesBack can compare it with the
  // last one. As the samples are already known to be in order, checking the last covers them all.
  // Its sequence must lie below the number taken: after 10 samples it can be 9 at most.
  PopulationSample now;
  now.tick = tick;
  now.deaths = events.deaths, now.matings = events.matings, now.clonings = events.clonings;
  if (count > 0 && (samples.back().sequence >= taken || goesBack(now, samples.back())))
    return "its history runs ahead of the world";
  into.observation.history.restore(samples, taken, lastStride);
  return std::nullopt;
}

// The counters are recounted over the active window at each repaint and moved by one with each
// organism listed or removed in between, so the population never exceeds the list and always is
// the plants and animals together. It can fall below zero, though never below minus a whole
// world: organisms that wander into the window between two repaints and die there were never
// counted.
Problem checkCounters(const Simulation& s) {
  const auto beyondAWorld = [](int32_t n) { return n < -kWorldCells || n > kWorldCells; };
  // The ranges are tested before the sum, so adding plants and animals cannot overflow. The last
  // test needs the live list, which must therefore have been read.
  if (beyondAWorld(s.population) || beyondAWorld(s.plantCount) || beyondAWorld(s.animalCount) ||
      s.population != s.plantCount + s.animalCount || s.population > s.liveList.size())
    return "its counters (population " + std::to_string(s.population) + ", plants " + std::to_string(s.plantCount) +
           ", animals " + std::to_string(s.animalCount) + ") do not fit its " + std::to_string(s.liveList.size()) +
           " listed organisms";
  return std::nullopt;
}

/// What a whole decoded state must satisfy beyond each section's own checks (the invariant check
/// includes the active window's agreement with the zoom factor and the pan).
Problem checkDecodedState(const Simulation& s, const WorldFileExtras& extras) {
  if (Problem p = checkCounters(s)) return p;
  if (extras.tick > kLargestLoadedTick)
    return "its tick count " + std::to_string(extras.tick) + " leaves no room to run (at most " +
           std::to_string(kLargestLoadedTick) + ")";
  if (auto violation = findInvariantViolation(s, false)) return "its state is unsound: " + *violation;
  return std::nullopt;
}

// One row of the decoder's table. An unset body means the section was not found, which differs
// from one found with no bytes in it. The body is a view and lasts only as long as the payload.
struct Section {
  uint32_t tag;
  const char* name;
  bool required;
  std::optional<std::span<const uint8_t>> body;
};
}  // namespace

// Names the first count that is too large, as a phrase for the caller to build into a sentence.
// encodeWorldPayload does not ask here and writes the counts as they stand, so this has to be
// called before it.
std::optional<std::string> worldCountRefusal(const Simulation& sim, const WorldFileExtras& extras) {
  const Observation& o = sim.observation;
  const Lineage& lineage = sim.lineage;
  const std::pair<const char*, uint64_t> counts[] = {
      {"tick count", extras.tick},
      {"death total", o.events.deaths},
      {"mating total", o.events.matings},
      {"cloning total", o.events.clonings},
      {"history's samples taken", o.history.samplesTaken()},
      {"history's stride", o.history.lastTierStride()},
      {"trait history's samples taken", o.traits.samplesTaken()},
      {"trait history's stride", o.traits.lastTierStride()},
      {"last id given", lineage.lastId},
      {"species history's samples taken", lineage.speciesHistory.samplesTaken()},
      {"species history's stride", lineage.speciesHistory.stride()},
  };
  for (const auto& [name, count] : counts)
    if (count > kLargestWorldCount)
      return std::string("its ") + name + " " + std::to_string(count) + " is beyond what a world file holds (at most 2^63 - 1)";
  return std::nullopt;
}

// Writes the seven basic sections every time and the others only when there is something to put in
// them. The body of each must match its reader field by field, as the bytes carry no field names
// or types.
std::vector<uint8_t> encodeWorldPayload(const Simulation& sim, const SeededRandom::State& random,
                                        const WorldFileExtras& extras) {
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  writeSection(out, kStateTag, [&] {
    visitStateScalars([&](const auto& value) { out.put(value); }, sim);
    out.put(uint8_t(sim.zoomFactor != 1));
  });
  writeSection(out, kSwitchesTag, [&] {
    out.put(uint32_t(ruleTable().size()));
    for (const RuleInfo& info : ruleTable()) {
      // The name's length takes one byte, so a switch's name can be at most 255 bytes long.
      out.put(uint8_t(info.itemName.size()));
      out.putBytes(info.itemName.data(), info.itemName.size());
      out.put(uint8_t(sim.rules[info.rule]));
    }
  });
  writeSection(out, kRandomTag, [&] {
    for (uint32_t word : random) out.put(word);
  });
  writeSection(out, kRunnerTag, [&] {
    out.put(extras.tick);
    out.put(extras.clockSeconds);
  });
  writeSection(out, kCellsTag, [&] { writeCells(out, sim); });
  writeSection(out, kListTag, [&] {
    out.put(uint32_t(sim.liveList.size()));
    sim.liveList.forEach([&](int x, int y) { out.put(uint32_t(y * kWorldWidth + x)); });
    out.put(sim.liveList.cursor);
  });
  writeSection(out, kClipboardTag, [&] {
    out.put(uint8_t(extras.clipboard.has_value()));
    if (extras.clipboard) writeFullCells(out, std::vector<const LifeCell*>{&*extras.clipboard});
  });
  // Absent, the history is empty and the totals zero: a world without a past is written as
  // files were before the history was kept.
  if (!hasNoPast(sim)) writeSection(out, kHistoryTag, [&] { writeHistory(out, sim); });
  // Absent, the listed organisms become roots when the file is opened.
  if (hasGenealogy(sim)) {
    // These two are written as a pair: the decoder looks at the species rule only when there is a
    // genealogy.
    writeSection(out, kGenealogyTag, [&] { writeGenealogy(out, sim); });
    writeSection(out, kSpeciesRuleTag, [&] { writeSpeciesRule(out, sim); });
  }
  if (sim.observation.traits.samplesTaken() > 0) writeSection(out, kTraitsTag, [&] { writeTraitHistory(out, sim.observation.traits); });
  return bytes;
}

std::optional<std::string> decodeWorldPayload(std::span<const uint8_t> payload, Simulation& into,
                                              SeededRandom::State& random, WorldFileExtras& extras) {
  // The code below picks sections by their place in this table, such as sections[9] for the trait
  // history. A new one belongs at the end, since inserting it earlier would hand bodies to the
  // wrong readers.
  Section sections[] = {{kStateTag, "state", true, {}},     {kSwitchesTag, "switches", true, {}},
                        {kRandomTag, "random source", true, {}}, {kRunnerTag, "runner", true, {}},
                        {kCellsTag, "cells", true, {}},     {kListTag, "live list", true, {}},
                        {kClipboardTag, "clipboard", false, {}}, {kHistoryTag, "history", false, {}},
                        {kGenealogyTag, "genealogy", false, {}}, {kTraitsTag, "trait history", false, {}},
                        {kSpeciesRuleTag, "species rule", false, {}}};
  ByteReader in(payload);
  // Only gathers the bodies, so the sections may stand in any order in the payload. Each turn uses
  // up at least the 12 bytes of a tag and a length, so the loop comes to an end.
  while (in.remaining() > 0) {
    uint32_t tag = 0;
    uint64_t length = 0;
    std::span<const uint8_t> body;
    if (!in.get(tag) || !in.get(length) || !in.take(length, body)) return "a section runs past the end of the data";
    for (Section& s : sections) {
      if (s.tag != tag) continue;
      if (s.body) return std::string("it holds the ") + s.name + " section twice";
      s.body = body;
    }
    // Sections this program does not know are skipped: they can only add to what it reads.
  }
  for (const Section& s : sections)
    if (s.required && !s.body) return std::string("its ") + s.name + " section is missing";

  // Clears what the caller passed in, so that a payload without a clipboard section leaves no old
  // organism behind.
  extras = WorldFileExtras{};
  // The switches first: the state section sets the zoom item's checked state among them.
  if (Problem p = readSwitches(*sections[1].body, into.rules)) return p;
  if (Problem p = readState(*sections[0].body, into)) return p;
  if (Problem p = readRandom(*sections[2].body, random)) return p;
  if (Problem p = readRunner(*sections[3].body, extras)) return p;
  if (Problem p = readCells(*sections[4].body, into)) return p;
  if (Problem p = readList(*sections[5].body, into)) return p;
  if (sections[6].body)
    if (Problem p = readClipboard(*sections[6].body, extras)) return p;
  // Called whether or not a history follows, and before the two history readers, so that what they
  // restore is not undone by it.
  startWorldHistory(into);
  if (sections[7].body)
    if (Problem p = readHistory(*sections[7].body, into, extras.tick)) return p;
  if (sections[9].body)
    if (Problem p = readTraitHistory(*sections[9].body, into.observation.traits, extras.tick)) return p;
  if (Problem p = checkDecodedState(into, extras)) return p;
  if (!sections[8].body) {
    // Needs the finished live list and the checked tick. A species rule without a genealogy is not
    // read, as decoding ends here.
    rootListedOrganisms(into, extras.tick);
    return std::nullopt;
  }
  // Taken before readGenealogy is given the state, so that readSpeciesRule receives the value that
  // stood there beforehand, along with a body that may be absent.
  const int32_t runningSpread = into.lineage.species.spread;
  if (Problem p = readGenealogy(*sections[8].body, into, extras.tick)) return p;
  return readSpeciesRule(sections[10].body, into, runningSpread);
}
