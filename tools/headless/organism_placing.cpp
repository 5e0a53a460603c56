/*
 * Turns the texts of the placement and export options into checked values and carries them out on
 * a simulation. joinTwoWordOptions has to run before the options are read, because
 * readOrganismExport expects the cell and the file name in one string. Both option readers fill a
 * local value and assign it only at the end, so a refused text leaves the caller's value
 * untouched. Placing takes two passes, first loading the designs and then putting down the copies.
 */
#include "tools/headless/organism_placing.h"

#include "core/world.h"
#include "organisms/put_down.h"
#include "simulation/command_line_words.h"
#include "simulation/file_paths.h"
#include "simulation/organism_file.h"

namespace {
constexpr std::string_view kExportOption = "--export-organism";

/// The text's parts between commas.
std::vector<std::string_view> commaParts(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t comma; (comma = text.find(',')) != std::string_view::npos; text.remove_prefix(comma + 1))
    parts.push_back(text.substr(0, comma));
  // What follows the last comma is a part too, even when empty: "3,4," gives "3", "4" and "", and
  // an empty text gives one empty part.
  parts.push_back(text);
  return parts;
}

/// X and Y of a cell inside the world.
bool readCell(std::string_view xText, std::string_view yText, int& column, int& row) {
  uint64_t x = 0, y = 0;
  if (!readWholeNumber(xText, kWorldWidth - 1, x) || !readWholeNumber(yText, kWorldHeight - 1, y)) return false;
  column = int(x);
  row = int(y);
  return true;
}
}  // namespace

bool readOrganismPlacement(std::string_view text, OrganismPlacement& placement) {
  const std::size_t at = text.rfind('@');  // a file name may hold an @ of its own
  if (at == std::string_view::npos || at == 0) return false;
  const std::vector<std::string_view> parts = commaParts(text.substr(at + 1));
  OrganismPlacement read;
  read.path = std::string(text.substr(0, at));
  // The size is tested first, so parts[0] and parts[1] exist when readCell runs. Three parts are
  // refused, as a count needs its radius. "a@b@3,4,10,2.5" gives path "a@b", column 3, row 4,
  // count 10 and radius 2.5.
  if ((parts.size() != 2 && parts.size() != 4) || !readCell(parts[0], parts[1], read.column, read.row)) return false;
  if (parts.size() == 4) {
    uint64_t count = 0;
    if (!readWholeNumber(parts[2], kWorldCells, count) || count == 0 ||
        !readNumberWithin(parts[3], 0, kLargestPlacingRadius, read.radius))
      return false;
    read.count = int(count);
  }
  placement = std::move(read);
  return true;
}

bool readOrganismExport(std::string_view text, OrganismExport& organismExport) {
  // The first join is the right one: the cell stands before it, and the file name may hold a line
  // break of its own.
  const std::size_t join = text.find(kJoinedWords);
  if (join == std::string_view::npos || join + 1 == text.size()) return false;
  const std::vector<std::string_view> parts = commaParts(text.substr(0, join));
  OrganismExport read;
  if (parts.size() != 2 || !readCell(parts[0], parts[1], read.column, read.row)) return false;
  read.path = std::string(text.substr(join + 1));
  organismExport = std::move(read);
  return true;
}

std::vector<std::string> joinTwoWordOptions(int argc, char** argv) {
  std::vector<std::string> words(argv, argv + argc);
  // An option with fewer than two words after it stays unjoined, and readOrganismExport refuses a
  // value without kJoinedWords.
  for (std::size_t i = 1; i + 2 < words.size(); ++i)
    if (words[i] == kExportOption) {
      words[i + 1] += kJoinedWords + words[i + 2];
      words.erase(words.begin() + std::ptrdiff_t(i) + 2);
    }
  return words;
}

bool placeOrganisms(Simulation& sim, const std::vector<OrganismPlacement>& placements, std::ostream& errors) {
  std::vector<OrganismDesign> designs(placements.size());
  for (std::size_t i = 0; i < placements.size(); ++i)
    if (const auto error = loadOrganismFile(placements[i].path, designs[i])) {
      errors << "kestrelle_headless: " << *error << "\n";
      return false;
    }
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const OrganismPlacement& p = placements[i];
    LifeCell seed;
    seed.genome = designs[i].genome;
    const int placed = placeCopies(sim, seed, cellsWithin(p.column, p.row, p.radius), p.count, 0);
    // A shortfall is only reported; the placements after it still go ahead.
    if (placed < p.count)
      errors << "kestrelle_headless: " << quotedFileName(p.path) << " placed " << placed << " of " << p.count
             << " copies: no other cell within " << p.radius << " of " << p.column << ", " << p.row << " is empty\n";
  }
  return true;
}

std::optional<std::string> exportOrganism(const Simulation& sim, const OrganismExport& e, const std::string& worldFile,
                                          uint64_t tick) {
  const std::optional<OrganismDesign> design = designOfOrganism(sim, e.column, e.row, worldFile, tick);
  if (!design)
    return "No organism to write to " + quotedFileName(e.path) + ": cell " + std::to_string(e.column) + ", " +
           std::to_string(e.row) + " is empty at the end of the run.";
  return saveOrganismFile(e.path, *design);
}
