/*
 * Copies live organisms out of the simulation into NumPy data for Python. The table walks the live
 * list once, writes one row per entry through raw column pointers and then has the columns joined
 * into one structured array. The genome reader takes a single cell and returns its code units
 * beside the genes decoded from them. Both only read the simulation.
 */
#include "python/organism_arrays.h"

#include "core/lineage.h"
#include "core/species.h"
#include "core/world.h"
#include "organisms/gene_table.h"
#include "python/structured_array.h"

#include <algorithm>
#include <string_view>

namespace py = pybind11;

namespace {
/// Characters of the kind's text field ("animal" is the longer).
constexpr std::size_t kKindLength = 6;

// Fills one fixed-width text field. The whole field is cleared first because the array's memory
// starts uninitialised: "plant" sets five characters and the sixth must be NUL, or a stray
// character would show in Python.
void writeKind(char32_t* field, bool animal) {
  const std::u32string_view kind = animal ? U"animal" : U"plant";
  std::fill(field, field + kKindLength, U'\0');
  std::copy(kind.begin(), kind.end(), field);
}
}  // namespace

py::array organismTable(const Simulation& sim) {
  const std::size_t n = std::size_t(sim.liveList.size());
  ColumnTable table(n);
  int32_t* xs = table.add<int32_t>("x");
  int32_t* ys = table.add<int32_t>("y");
  // NumPy makes this column because its type, "U6", carries a text width; each character takes
  // four bytes, which matches char32_t.
  py::array kinds = py::module_::import("numpy").attr("empty")(n, "U" + std::to_string(kKindLength));
  table.add("kind", kinds);
  // The table holds another reference to this same array, so text written through the pointer
  // reaches it.
  auto* kindText = static_cast<char32_t*>(kinds.mutable_data());
  int32_t* ages = table.add<int32_t>("age");
  int32_t* lifespans = table.add<int32_t>("lifespan");
  float* bodySizes = table.add<float>("body_size");
  float* speeds = table.add<float>("speed");
  float* topSpeeds = table.add<float>("top_speed");
  int16_t* reds = table.add<int16_t>("red");
  int16_t* greens = table.add<int16_t>("green");
  int16_t* blues = table.add<int16_t>("blue");
  int32_t* displayColours = table.add<int32_t>("display_colour");
  double* foods = table.add<double>("food");
  double* capacities = table.add<double>("food_capacity");
  int32_t* genomeLengths = table.add<int32_t>("genome_length");
  uint64_t* ids = table.add<uint64_t>("organism_id");
  uint32_t* species = table.add<uint32_t>("species_id");
  std::size_t row = 0;
  // The columns were sized from this list, so it must not change before the walk ends.
  sim.liveList.forEach([&](int x, int y) {
    const LifeCell& c = sim.world[std::size_t(y) * kWorldWidth + std::size_t(x)];
    xs[row] = x;
    ys[row] = y;
    // The offset counts characters, not rows: row 2 starts at character 12.
    writeKind(kindText + row * kKindLength, c.isAnimal());
    ages[row] = c.age;
    lifespans[row] = c.lifespan;
    bodySizes[row] = c.bodySize;
    speeds[row] = c.speed;
    topSpeeds[row] = c.motility;
    reds[row] = c.colourRed;
    greens[row] = c.colourGreen;
    blues[row] = c.colourBlue;
    displayColours[row] = c.displayColour;
    foods[row] = c.food;
    capacities[row] = c.foodCapacity;
    genomeLengths[row] = int32_t(c.genome.size());
    ids[row] = organismId(sim, float(x), float(y));
    species[row] = speciesAt(sim, float(x), float(y));
    ++row;
  });
  return table.structured();
}

// The coordinates index the world directly without wrapping, so the caller must pass a cell inside
// it.
py::dict genomeOf(const Simulation& sim, int x, int y) {
  const LifeCell& c = sim.world[std::size_t(y) * kWorldWidth + std::size_t(x)];
  py::array_t<uint16_t> units(static_cast<py::ssize_t>(c.genome.size()));
  std::copy(c.genome.begin(), c.genome.end(), units.mutable_data());
  py::list genes;
  for (const GeneRow& row : geneTable(c.genome, c.genePos)) {
    const GeneOperationInfo operation = geneOperation(row.operation);
    py::dict gene;
    gene["position"] = row.position;
    gene["operation"] = row.operation;
    gene["operand"] = row.operand;
    gene["name"] = std::string(operation.name);
    gene["field"] = std::string(operation.field);
    gene["effect"] = geneEffectText(row.operation, row.operand);
    gene["next"] = row.next;
    genes.append(gene);
  }
  py::dict genome;
  genome["units"] = units;
  genome["genes"] = genes;
  return genome;
}
