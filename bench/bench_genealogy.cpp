// What the genealogy costs in memory, kept three ways: one genome string shared along a line of
// descent while it stays the same (what the program keeps), a full copy in every record, and a
// compact difference from the first parent (the code units that changed and the new length).
// The two others are counted from the same records, not built.
// Run: build-rel/bench/bench_genealogy (Release build, sanitizers off)
// A long world apart from the benchmarks, its memory printed every EVERY ticks and the species
// rule's figures at the end (docs/lineage-and-species.md):
//   build-rel/bench/bench_genealogy --world PLANTS ANIMALS ZOOM TICKS EVERY [SPREAD [SEED]]

#include "bench/ratio_reporter.h"
#include "core/lineage.h"
#include "core/species_figures.h"
#include "core/world.h"
#include "simulation/headless_run.h"
#include "tests/support/scripted_random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

namespace {
/// Heap bytes of a string beyond its own object: none while it fits the object (short strings).
std::size_t heapBytes(const std::u16string& s) {
  return s.capacity() > std::u16string().capacity() ? (s.capacity() + 1) * sizeof(char16_t) : 0;
}

/// The code units in which `child` differs from `parent`, over the longer of the two.
std::size_t changedCodeUnits(const std::u16string& child, const std::u16string& parent) {
  std::size_t changed = 0;
  for (std::size_t i = 0; i < std::min(child.size(), parent.size()); ++i) changed += child[i] != parent[i];
  return changed + (child.size() > parent.size() ? child.size() - parent.size() : 0);
}

struct GenealogyBytes {
  std::size_t records = 0, genomes = 0, species = 0;  ///< how many of each
  std::size_t shared = 0;       ///< records + each genome string once + species
  std::size_t fullCopies = 0;   ///< records with a string of their own each + species
  std::size_t differences = 0;  ///< records with a full genome at the roots, else a difference + species
};

GenealogyBytes genealogyBytes(const Simulation& sim) {
  const Lineage& lineage = sim.lineage;
  GenealogyBytes b;
  b.records = lineage.records.size();
  b.species = lineage.species.all.size();
  std::size_t speciesBytes = lineage.species.all.capacity() * sizeof(Species);
  for (const Species& s : lineage.species.all) speciesBytes += heapBytes(s.founderGenome);
  // The record vector as allocated; each other way would allocate it alike, with a string or a
  // difference (a vector of position + code unit pairs and the new length) for the pointer.
  const std::size_t recordBytes = lineage.records.capacity() * sizeof(LifeRecord);
  const std::size_t stringOverPointer = sizeof(std::u16string) - sizeof(std::shared_ptr<const std::u16string>);
  const std::size_t differenceOverPointer =
      sizeof(std::vector<uint32_t>) + sizeof(uint32_t) - sizeof(std::shared_ptr<const std::u16string>);
  constexpr std::size_t kControlBlock = 16;  ///< make_shared's counts beside the string object
  std::unordered_set<const std::u16string*> seen;
  b.shared = b.fullCopies = b.differences = recordBytes + speciesBytes;
  for (const LifeRecord& r : lineage.records) {
    const std::u16string& genome = *r.genome;
    if (seen.insert(&genome).second) b.shared += kControlBlock + sizeof(std::u16string) + heapBytes(genome);
    b.fullCopies += stringOverPointer + heapBytes(genome);
    const LifeRecord* parent = lineageOf(sim, r.parents[0]);
    if (!parent) b.differences += stringOverPointer + heapBytes(genome);
    else b.differences += differenceOverPointer + changedCodeUnits(genome, *parent->genome) * sizeof(uint32_t);
  }
  b.genomes = seen.size();
  return b;
}

/// A world seeded as the headless runner seeds it (the same options give the same world), on the
/// heap (a world is large).
struct World {
  World(double plants, double animals, float zoom, int32_t spread = kDefaultSpeciesSpread, uint64_t seed = 1)
      : random(seed), sim(std::make_unique<Simulation>(random, clock)), host(*sim) {
    sim->rules.set(Rule::EnableSounds, true);  // as the headless runner starts a world
    sim->zoomFactor = zoom;
    sim->lineage.species.spread = spread;
    computeActiveWindow(*sim);
    startHeadlessWorld(*sim, plants, animals);
  }
  void run(uint64_t ticks) {
    for (uint64_t t = 0; t < ticks; ++t) runHeadlessTick(*sim, host, clock);
  }
  SeededRandom random;
  ManualClock clock{43200};
  std::unique_ptr<Simulation> sim;
  HeadlessHost host;
};

/// The living organisms' mean genome length, in genes of two code units.
double meanGenes(const Simulation& sim) {
  double genes = 0;
  int living = 0;
  for (const LifeCell& cell : sim.world)
    if (cell.isAlive()) genes += double((cell.genome.size() + 1) / 2), ++living;
  return living > 0 ? genes / living : 0;
}

int livingSpecies(const Simulation& sim) {
  return int(std::ranges::count_if(sim.lineage.species.all, [](const Species& s) { return s.living() > 0; }));
}

/// A world of state.range(0) organisms seeded (a tenth animals) at zoom state.range(1) / 10, run
/// for a number of ticks, then its genealogy pruned and counted each way.
void genealogyMemory(benchmark::State& state) {
  const double organisms = double(state.range(0));
  const uint64_t ticks = sized<uint64_t>(40'000, 10);
  GenealogyBytes b;
  int population = 0;
  for (auto _ : state) {
    World world(0.9 * organisms, 0.1 * organisms, float(state.range(1)) / 10);
    world.run(ticks);
    pruneGenealogy(*world.sim);
    b = genealogyBytes(*world.sim);
    population = world.sim->population;
  }
  if (b.records < std::size_t(population)) state.SkipWithError("the genealogy lacks living organisms");
  state.counters["population"] = population;
  state.counters["records"] = double(b.records);
  state.counters["genomes"] = double(b.genomes);
  state.counters["species"] = double(b.species);
  state.counters["shared MB"] = double(b.shared) / 1e6;
  state.counters["full copy MB"] = double(b.fullCopies) / 1e6;
  state.counters["difference MB"] = double(b.differences) / 1e6;
}

/// Pruning a grown genealogy: the cost of each pruning, paid once per doubling of the records.
void pruning(benchmark::State& state) {
  World world(0.9 * double(state.range(0)), 0.1 * double(state.range(0)), 1.0f);
  world.sim->lineage.leastRecordsToPrune = SIZE_MAX;
  world.run(sized<uint64_t>(4'000, 10));
  const std::vector<LifeRecord> grown = world.sim->lineage.records;
  for (auto _ : state) {
    state.PauseTiming();
    world.sim->lineage.records = grown;
    state.ResumeTiming();
    pruneGenealogy(*world.sim);
  }
  state.counters["records before"] = double(grown.size());
  state.counters["records after"] = double(world.sim->lineage.records.size());
}

bool readNumber(const char* text, auto& value) {
  const char* end = text + std::strlen(text);
  return std::from_chars(text, end, value).ptr == end;
}

/// --world PLANTS ANIMALS ZOOM TICKS EVERY [SPREAD [SEED]]: one world, a line every EVERY ticks.
int longWorld(int argc, char** argv) {
  double plants = 0, animals = 0, zoom = 0;
  uint64_t ticks = 0, every = 0;
  int32_t spread = kDefaultSpeciesSpread;
  uint64_t seed = 1;
  if (argc < 7 || !readNumber(argv[2], plants) || !readNumber(argv[3], animals) || !readNumber(argv[4], zoom) ||
      !readNumber(argv[5], ticks) || !readNumber(argv[6], every) || every == 0 ||
      (argc > 7 && !readNumber(argv[7], spread)) || (argc > 8 && !readNumber(argv[8], seed))) {
    std::fprintf(stderr, "usage: bench_genealogy --world PLANTS ANIMALS ZOOM TICKS EVERY [SPREAD [SEED]]\n");
    return 2;
  }
  World world(plants, animals, float(zoom), spread, seed);
  std::printf("tick,population,records,genomes,species,living species,shared MB,full copy MB,difference MB,mean genes\n");
  for (uint64_t done = 0; done < ticks;) {
    const uint64_t step = std::min(every, ticks - done);
    world.run(step);
    done += step;
    pruneGenealogy(*world.sim);
    const GenealogyBytes b = genealogyBytes(*world.sim);
    std::printf("%llu,%d,%zu,%zu,%zu,%d,%.2f,%.2f,%.2f,%.1f\n", (unsigned long long)done, world.sim->population,
                b.records, b.genomes, b.species, livingSpecies(*world.sim), double(b.shared) / 1e6,
                double(b.fullCopies) / 1e6, double(b.differences) / 1e6, meanGenes(*world.sim));
    std::fflush(stdout);
  }
  const SpeciesFigures f = speciesFigures(*world.sim);
  std::printf("population,unassigned,listed species,species holding 90 %%,species of 1 %% or more,mixed kinds,"
              "clades,one origin,variance within,silhouette,least colour difference,largest share,distance\n");
  std::printf("%d,%d,%d,%d,%d,%d,%.2f,%.2f,%.3f,%.2f,%.1f,%.3f,%d\n", f.population, f.unassigned, f.listed,
              f.holdingNinetyPercent, f.aboveOnePercent, f.mixedKinds, f.cladeShare, f.oneOriginShare, f.withinVariance, f.silhouette, f.leastColourDifference,
              f.largestShare, world.sim->lineage.species.distance);
  return 0;
}
}  // namespace

BENCHMARK(genealogyMemory)->Name("genealogy memory after 40000 ticks, organisms seeded and zoom x 10")
    ->Args({1'000, 100})->Args({20'000, 10})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(pruning)->Name("pruning the genealogy of a world seeded with")->Apply(sizes<20'000, 100'000>)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--world") == 0) return longWorld(argc, argv);
  return runBenchmarksWithRatios(argc, argv);
}
