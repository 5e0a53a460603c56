#include "simulation/genealogy_payload.h"

#include "core/invariants.h"
#include "core/world.h"
#include "simulation/world_payload.h"

#include <algorithm>
#include <unordered_map>

namespace {
using Problem = std::optional<std::string>;

/// A death or extinction tick that has not come: the organism lives, the species has members.
constexpr uint64_t kNotYet = ~uint64_t(0);
/// The fewest bytes a species, a genome, a record, a cell's id, a sample and a share take: no
/// count may promise more of them than the bytes left hold.
constexpr std::size_t kSpeciesBytes = 4 + 8 + 4 + 8 + 8 + 4 + 4 + 4 + 8 + 4;
constexpr std::size_t kGenomeBytes = 4;
constexpr std::size_t kRecordBytes = 8 * 5 + 1 + 4 * 4;
constexpr std::size_t kCellIdBytes = 4 + 8;
constexpr std::size_t kSampleBytes = 8 + 4;
constexpr std::size_t kShareBytes = 4 + 4 + 4;
/// No genome index: a record kept without its genome.
constexpr uint32_t kNoGenome = ~uint32_t(0);

void putGenome(ByteWriter& out, const std::u16string& genome) {
  out.put(uint32_t(genome.size()));
  out.putBytes(genome.data(), genome.size() * sizeof(char16_t));
}

bool getGenome(ByteReader& in, std::u16string& genome) {
  uint32_t length = 0;
  std::span<const uint8_t> units;
  if (!in.get(length) || length > kGenomeLengthLimit || !in.take(length * sizeof(char16_t), units)) return false;
  genome.resize(length);
  std::memcpy(genome.data(), units.data(), units.size());
  return true;
}

/// Reads a count of items that take at least `itemBytes` each, refusing one the rest cannot hold.
bool getCount(ByteReader& in, std::size_t itemBytes, uint32_t& count) {
  return in.get(count) && uint64_t(count) * itemBytes <= in.remaining();
}

uint64_t tickOrNotYet(const std::optional<uint64_t>& tick) { return tick ? *tick : kNotYet; }

/// The tick read back: `kNotYet` for none, else one from `from` to `upTo`.
bool readLaterTick(uint64_t value, uint64_t from, uint64_t upTo, std::optional<uint64_t>& tick) {
  tick.reset();
  if (value == kNotYet) return true;
  tick = value;
  return value >= from && value <= upTo;
}

void writeSpecies(ByteWriter& out, const SpeciesTable& table) {
  out.put(table.distance);
  out.put(uint32_t(table.all.size()));
  for (const Species& s : table.all) {
    out.put(s.parent), out.put(s.founder), out.put(s.colour), out.put(s.bornAtTick);
    out.put(tickOrNotYet(s.extinctAtTick));
    out.put(s.plants), out.put(s.animals), out.put(s.peak), out.put(s.members);
    putGenome(out, s.founderGenome);
  }
}

/// One species' fields and founding genome as stored; false when the table is cut short.
bool getSpecies(ByteReader& in, Species& s, uint64_t& extinct) {
  in.get(s.parent), in.get(s.founder), in.get(s.colour), in.get(s.bornAtTick), in.get(extinct);
  in.get(s.plants), in.get(s.animals), in.get(s.peak), in.get(s.members);
  return getGenome(in, s.founderGenome);
}

/// What the species `s.id` must satisfy by itself (its parent species' tick aside).
Problem checkSpecies(Species& s, uint64_t extinct, uint64_t lastId, uint64_t tick) {
  const std::string which = "its species " + std::to_string(s.id) + " ";
  if (s.parent >= s.id) return which + "branched from a species founded after it";
  if (s.founder == 0 || s.founder > lastId) return which + "has a founder that was never born";
  if (s.bornAtTick > tick) return which + "was founded at an impossible tick";
  if (!readLaterTick(extinct, s.bornAtTick, tick, s.extinctAtTick) || s.extinctAtTick.has_value() != (s.living() == 0))
    return which + "died out at an impossible tick";
  if (s.plants < 0 || s.animals < 0 || s.peak < s.living() || s.members < uint64_t(s.peak))
    return which + "has impossible member counts";
  return std::nullopt;
}

Problem readSpecies(ByteReader& in, SpeciesTable& table, uint64_t lastId, uint64_t tick) {
  uint32_t count = 0;
  if (!in.get(table.distance) || !getCount(in, kSpeciesBytes, count)) return "its species table is cut short";
  if (table.distance < 0 || uint64_t(table.distance) > kGenomeLengthLimit) return "its species distance is impossible";
  // Each species was founded by an organism of its own.
  if (count > lastId) return "its species table holds more species than organisms were ever born";
  // Looked over once keeping nothing, so that the table is reserved only for entries it can keep:
  // a species takes twice the memory it takes in the file.
  ByteReader ahead = in;
  Species probe;
  for (uint32_t k = 0; k < count; ++k) {
    uint64_t extinct = 0;
    probe.id = k + 1;
    if (!getSpecies(ahead, probe, extinct)) return "its species table is cut short";
    if (Problem p = checkSpecies(probe, extinct, lastId, tick)) return p;
  }
  table.all.reserve(count);
  for (uint32_t k = 0; k < count; ++k) {
    Species& s = table.all.emplace_back();
    s.id = k + 1;
    uint64_t extinct = 0;
    getSpecies(in, s, extinct);
    checkSpecies(s, extinct, lastId, tick);
    if (s.parent && s.bornAtTick < table.all[s.parent - 1].bornAtTick)
      return "its species " + std::to_string(s.id) + " was founded at an impossible tick";
  }
  return std::nullopt;
}

/// Every distinct genome string once, and each record's place in that list (kNoGenome for none).
struct GenomeTable {
  std::vector<const std::u16string*> genomes;
  std::vector<uint32_t> indexOfRecord;
};

GenomeTable genomeTable(const std::vector<LifeRecord>& records) {
  GenomeTable table;
  std::unordered_map<const std::u16string*, uint32_t> index;
  table.indexOfRecord.reserve(records.size());
  for (const LifeRecord& r : records) {
    if (!r.genome) {
      table.indexOfRecord.push_back(kNoGenome);
      continue;
    }
    const auto [at, added] = index.try_emplace(r.genome.get(), uint32_t(table.genomes.size()));
    if (added) table.genomes.push_back(r.genome.get());
    table.indexOfRecord.push_back(at->second);
  }
  return table;
}

void writeRecords(ByteWriter& out, const std::vector<LifeRecord>& records) {
  const GenomeTable table = genomeTable(records);
  out.put(uint32_t(table.genomes.size()));
  for (const std::u16string* genome : table.genomes) putGenome(out, *genome);
  out.put(uint32_t(records.size()));
  for (std::size_t k = 0; k < records.size(); ++k) {
    const LifeRecord& r = records[k];
    out.put(r.id), out.put(r.parents[0]), out.put(r.parents[1]), out.put(r.bornAtTick);
    out.put(tickOrNotYet(r.diedAtTick));
    out.put(uint8_t(r.animal)), out.put(r.generation), out.put(r.species), out.put(r.displayColour);
    out.put(table.indexOfRecord[k]);
  }
}

const LifeRecord* findRecord(const std::vector<LifeRecord>& records, uint64_t id) {
  auto it = std::lower_bound(records.begin(), records.end(), id,
                             [](const LifeRecord& r, uint64_t wanted) { return r.id < wanted; });
  return it != records.end() && it->id == id ? &*it : nullptr;
}

/// A record's fields as stored, with those a LifeRecord keeps in another form.
struct StoredRecord {
  LifeRecord r;
  uint64_t died = 0;
  uint8_t animal = 0;
  uint32_t genome = 0;
};

void getRecord(ByteReader& in, StoredRecord& s) {
  LifeRecord& r = s.r;
  in.get(r.id), in.get(r.parents[0]), in.get(r.parents[1]), in.get(r.bornAtTick), in.get(s.died);
  in.get(s.animal), in.get(r.generation), in.get(r.species), in.get(r.displayColour), in.get(s.genome);
}

/// What a record must satisfy by itself and against the id before it (0 for the first).
Problem checkRecord(const StoredRecord& s, uint64_t previousId, const Lineage& lineage, uint32_t genomeCount,
                    uint64_t tick) {
  const LifeRecord& r = s.r;
  const std::string which = "its genealogy's organism " + std::to_string(r.id) + " ";
  if (r.id <= previousId || r.id > lineage.lastId)
    return "its genealogy's organisms are out of order or beyond the last id given";
  if (r.parents[0] == 0 && r.parents[1] != 0) return which + "has a second parent but no first";
  if (r.parents[0] >= r.id || r.parents[1] >= r.id)
    return which + "has a parent that is not an earlier organism of the genealogy";
  if (r.bornAtTick > tick) return which + "was born after the world's last tick";
  std::optional<uint64_t> diedAt;
  if (!readLaterTick(s.died, r.bornAtTick, tick, diedAt)) return which + "died at an impossible tick";
  if (r.species == 0 || r.species > lineage.species.all.size()) return which + "belongs to no species of the table";
  if (s.animal > 1) return which + "is of an unknown kind";
  if (s.genome != kNoGenome && s.genome >= genomeCount) return which + "names a genome it does not hold";
  return std::nullopt;
}

/// What a record must satisfy against its parents, earlier records: birth order and generation.
Problem checkParents(const LifeRecord& r, const std::vector<LifeRecord>& earlier) {
  const std::string which = "its genealogy's organism " + std::to_string(r.id) + " ";
  uint32_t generation = 0;
  for (uint64_t p : r.parents) {
    if (p == 0) continue;
    const LifeRecord* parent = findRecord(earlier, p);
    if (!parent) return which + "has a parent that is not an earlier organism of the genealogy";
    if (parent->bornAtTick > r.bornAtTick) return which + "was born before its parent";
    generation = std::max(generation, parent->generation + 1);
  }
  if (r.generation != generation) return which + "has a generation its parents do not give";
  return std::nullopt;
}

/// Looks past the genomes and over the records, keeping nothing, so that memory is taken only for
/// records that can be kept and genomes they name: an empty genome costs four bytes in the file
/// and a string in memory, a record twice its bytes.
Problem lookOverRecords(ByteReader ahead, uint32_t genomeCount, const Lineage& lineage, uint64_t tick) {
  for (uint32_t k = 0; k < genomeCount; ++k) {
    uint32_t length = 0;
    std::span<const uint8_t> units;
    if (!ahead.get(length) || length > kGenomeLengthLimit || !ahead.take(length * sizeof(char16_t), units))
      return "its genealogy's genomes are cut short or too long";
  }
  uint32_t count = 0;
  if (!getCount(ahead, kRecordBytes, count)) return "its genealogy's organisms are cut short";
  if (genomeCount > count) return "its genealogy holds more genomes than organisms to have them";
  StoredRecord s;
  for (uint32_t k = 0; k < count; ++k) {
    const uint64_t previousId = s.r.id;
    getRecord(ahead, s);
    if (Problem p = checkRecord(s, previousId, lineage, genomeCount, tick)) return p;
  }
  return std::nullopt;
}

Problem readRecords(ByteReader& in, Lineage& lineage, uint64_t tick) {
  uint32_t genomeCount = 0, count = 0;
  if (!getCount(in, kGenomeBytes, genomeCount)) return "its genealogy's genomes are cut short";
  if (Problem p = lookOverRecords(in, genomeCount, lineage, tick)) return p;
  std::vector<std::shared_ptr<const std::u16string>> genomes(genomeCount);
  for (auto& genome : genomes) {
    std::u16string text;
    getGenome(in, text);
    genome = std::make_shared<const std::u16string>(std::move(text));
  }
  in.get(count);
  std::vector<LifeRecord>& records = lineage.records;
  records.reserve(count);
  for (uint32_t k = 0; k < count; ++k) {
    StoredRecord s;
    getRecord(in, s);
    if (Problem p = checkParents(s.r, records)) return p;
    LifeRecord& r = records.emplace_back(std::move(s.r));
    r.animal = s.animal != 0;
    if (s.died != kNotYet) r.diedAtTick = s.died;
    if (s.genome != kNoGenome) r.genome = genomes[s.genome];
  }
  return std::nullopt;
}

/// The ids of the world's cells: each names a living record once, every living record is named,
/// and the species count their living members as the records give them.
Problem readCellIds(ByteReader& in, Simulation& into) {
  Lineage& lineage = into.lineage;
  uint32_t count = 0;
  if (!getCount(in, kCellIdBytes, count) || count > uint32_t(kWorldCells)) return "its organisms' ids are cut short";
  if (count > 0) lineage.idOfCell.assign(kWorldCells, 0);
  std::vector<uint64_t> ids;
  ids.reserve(count);
  for (uint32_t k = 0, previous = 0; k < count; ++k) {
    uint32_t cell = 0;
    uint64_t id = 0;
    in.get(cell), in.get(id);
    if (cell >= uint32_t(kWorldCells) || (k > 0 && cell <= previous)) return "its organisms' ids name cells out of order";
    const std::string at = " (" + std::to_string(cell % kWorldWidth) + ", " + std::to_string(cell / kWorldWidth) + ")";
    if (!into.world[cell].isAlive()) return "it gives an id to a dead cell" + at;
    const LifeRecord* record = findRecord(lineage.records, id);
    if (!record || !record->alive()) return "the id of the organism at" + at + " is no living organism of its genealogy";
    // Genes only ever raise motility, so an animal never becomes a plant (a plant may grow into an animal).
    if (record->animal && !into.world[cell].isAnimal())
      return "the plant at" + at + " has the id of an organism born an animal";
    lineage.idOfCell[cell] = id;
    ids.push_back(id);
    previous = cell;
  }
  std::ranges::sort(ids);
  if (std::ranges::adjacent_find(ids) != ids.end()) return "it gives one organism's id to two cells";
  std::vector<std::array<int32_t, 2>> living(lineage.species.all.size());
  std::size_t livingRecords = 0;
  for (const LifeRecord& r : lineage.records)
    if (r.alive()) ++livingRecords, ++living[r.species - 1][r.animal];
  if (livingRecords != ids.size()) return "its genealogy holds living organisms that are nowhere in the world";
  // Every organism gets its id as it comes into being (the list holds every living one).
  if (ids.size() != std::size_t(into.liveList.size())) return "it gives no id to a living organism";
  for (const Species& s : lineage.species.all)
    if (living[s.id - 1] != std::array<int32_t, 2>{s.plants, s.animals})
      return "its species " + std::to_string(s.id) + " counts other living members than its genealogy holds";
  return std::nullopt;
}

void writeSpeciesHistory(ByteWriter& out, const SpeciesHistory& history) {
  out.put(history.samplesTaken()), out.put(history.stride());
  out.put(uint32_t(history.samples().size()));
  for (const SpeciesSample& sample : history.samples()) {
    out.put(sample.tick);
    out.put(uint32_t(sample.shares.size()));
    for (const SpeciesShare& share : sample.shares) out.put(share.species), out.put(share.plants), out.put(share.animals);
  }
}

Problem readSpeciesHistory(ByteReader& in, Lineage& lineage, uint64_t tick) {
  uint64_t taken = 0, stride = 0;
  uint32_t count = 0;
  if (!in.get(taken) || !in.get(stride) || !getCount(in, kSampleBytes, count)) return "its species history is cut short";
  if (taken < count || taken > kLargestLoadedTick || stride == 0 || stride > kLargestLoadedTick ||
      count > lineage.speciesHistory.capacity())
    return "its species history's counts are impossible";
  // A sample shares its living species, each with a member; all samples together are thinned to
  // the history's bound on shares unless one sample alone holds more.
  const std::size_t mostShares = std::min<std::size_t>(lineage.species.all.size(), kWorldCells);
  std::size_t allShares = 0;
  std::vector<SpeciesSample> samples(count);
  for (uint32_t k = 0; k < count; ++k) {
    SpeciesSample& sample = samples[k];
    uint32_t shares = 0;
    if (!in.get(sample.tick) || !getCount(in, kShareBytes, shares)) return "its species history is cut short";
    if (sample.tick > tick || (k > 0 && sample.tick < samples[k - 1].tick)) return "its species history goes back in time";
    allShares += shares;
    if (shares > mostShares || (count > 1 && allShares > kMostSpeciesShares))
      return "its species history shares more species than it can hold";
    sample.shares.resize(shares);
    for (uint32_t j = 0; j < shares; ++j) {
      SpeciesShare& share = sample.shares[j];
      in.get(share.species), in.get(share.plants), in.get(share.animals);
      if (share.species == 0 || share.species > lineage.species.all.size() ||
          (j > 0 && share.species <= sample.shares[j - 1].species))
        return "its species history names species out of order or not in the table";
      if (share.plants < 0 || share.animals < 0) return "its species history counts fewer than no members";
    }
  }
  if (!lineage.speciesHistory.restore(std::move(samples), taken, stride))
    return "its species history's counts are impossible";
  return std::nullopt;
}
}  // namespace

bool hasGenealogy(const Simulation& sim) {
  const Lineage& lineage = sim.lineage;
  return lineage.lastId > 0 || !lineage.species.all.empty() || lineage.speciesHistory.samplesTaken() > 0;
}

void writeGenealogy(ByteWriter& out, const Simulation& sim) {
  const Lineage& lineage = sim.lineage;
  out.put(lineage.lastId);
  writeSpecies(out, lineage.species);
  writeRecords(out, lineage.records);
  std::vector<std::pair<uint32_t, uint64_t>> cells;
  for (std::size_t cell = 0; cell < lineage.idOfCell.size(); ++cell)
    if (lineage.idOfCell[cell] != 0) cells.emplace_back(uint32_t(cell), lineage.idOfCell[cell]);
  out.put(uint32_t(cells.size()));
  for (const auto& [cell, id] : cells) out.put(cell), out.put(id);
  out.put(uint32_t(lineage.heldIds.size()));
  for (uint64_t id : lineage.heldIds) out.put(id);
  writeSpeciesHistory(out, lineage.speciesHistory);
}

std::optional<std::string> readGenealogy(std::span<const uint8_t> body, Simulation& into, uint64_t tick) {
  ByteReader in(body);
  Lineage& lineage = into.lineage;
  if (!in.get(lineage.lastId)) return "its genealogy is cut short";
  if (lineage.lastId > kLargestLoadedTick)
    return "its genealogy's last id leaves no room to run (at most " + std::to_string(kLargestLoadedTick) + ")";
  if (Problem p = readSpecies(in, lineage.species, lineage.lastId, tick)) return p;
  if (Problem p = readRecords(in, lineage, tick)) return p;
  if (Problem p = readCellIds(in, into)) return p;
  uint32_t held = 0;
  if (!getCount(in, sizeof(uint64_t), held)) return "its genealogy's held ids are cut short";
  lineage.heldIds.resize(held);
  for (uint64_t& id : lineage.heldIds)
    if (in.get(id); id == 0 || id > lineage.lastId) return "its genealogy holds an id that was never given";
  if (Problem p = readSpeciesHistory(in, lineage, tick)) return p;
  if (in.remaining() != 0) return "its genealogy section has the wrong length";
  return std::nullopt;
}

void writeSpeciesRule(ByteWriter& out, const Simulation& sim) {
  out.put(kSpeciesRuleExpressedTraits);
  out.put(sim.lineage.species.spread);
}

std::optional<std::string> readSpeciesRule(std::optional<std::span<const uint8_t>> body, Simulation& into,
                                           int32_t runningSpread) {
  SpeciesTable& table = into.lineage.species;
  if (!body) {
    // Written when species were told apart by raw genes: the distance read counts other units, so
    // births go on as a new world's would, with the running program's spread.
    table.spread = runningSpread;
    table.distance = runningSpread > 0 ? kDefaultSpeciesDistance : table.distance;
  } else {
    ByteReader in(*body);
    uint32_t rule = 0;
    int32_t spread = 0;
    if (!in.get(rule) || !in.get(spread)) return "its species rule is cut short";
    if (rule != kSpeciesRuleExpressedTraits) return "its species rule is unknown";
    if (spread < 0 || spread > kLargestSpeciesSpread) return "its species spread is impossible";
    if (in.remaining() != 0) return "its species rule section has the wrong length";
    table.spread = spread;
  }
  recountSpeciesTraits(into);
  return std::nullopt;
}

void rootListedOrganisms(Simulation& into, uint64_t tick) {
  into.observation.ticks = tick;
  into.liveList.forEach([&](int x, int y) { noteParents(into, float(x), float(y)); });
}
