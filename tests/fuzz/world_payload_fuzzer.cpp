// libFuzzer target for world files, run by hand (scripts/fuzz-world-file.sh), not by the test
// command. An input that starts like a world file is unpacked first; any other input is taken
// as a payload, the part behind the checksum that a random change would rarely reach. A load
// must end in an error or in a sound world that the tick can run on and whose genealogy exports.

#include "simulation/headless_run.h"
#include "core/invariants.h"
#include "core/world.h"
#include "simulation/phylogeny_export.h"
#include "simulation/world_file.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static SeededRandom random(1);
  static ManualClock clock(43200);
  static Simulation* scratch = new Simulation(random, clock);
  std::span<const uint8_t> input(data, size);
  std::vector<uint8_t> payload;
  if (size >= 2 && data[0] == 0x89 && data[1] == 'K') {
    if (unpackWorldFile(input, payload)) return 0;
    input = payload;
  }
  SeededRandom::State state{};
  WorldFileExtras extras;
  if (decodeWorldPayload(input, *scratch, state, extras)) return 0;
  if (findInvariantViolation(*scratch, false)) std::abort();
  if (phylogenyCsv(*scratch).empty() || speciesCsv(*scratch).empty() || speciesTreeNewick(*scratch).empty()) std::abort();
  random.setState(state);
  HeadlessHost host(*scratch);
  for (int tick = 0; tick < 3; ++tick) runHeadlessTick(*scratch, host, clock);
  if (findInvariantViolation(*scratch, false)) std::abort();
  return 0;
}
