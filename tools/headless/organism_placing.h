#pragma once
// Organisms from organism files put into the headless run's world after it is set up, and the
// organism at a cell written to an organism file at the end of the run.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct Simulation;

/// --place FILE@X,Y[,COUNT,RADIUS]: COUNT copies (default 1) on empty cells within RADIUS cells
/// (default 0) of cell (X, Y).
struct OrganismPlacement {
  std::string path;
  int column = 0, row = 0;
  int count = 1;
  double radius = 0;
};
/// --export-organism X,Y FILE.
struct OrganismExport {
  int column = 0, row = 0;
  std::string path;
};

/// Reads an --place value; false when it is not FILE@X,Y[,COUNT,RADIUS] within the world.
bool readOrganismPlacement(std::string_view text, OrganismPlacement& placement);
/// Reads an --export-organism value, its two words joined by kJoinedWords.
bool readOrganismExport(std::string_view text, OrganismExport& organismExport);
/// What joins an option's two words into one value; no cell X,Y holds it.
inline constexpr char kJoinedWords = '\n';

/// The arguments with every "--export-organism X,Y FILE" made one option with one value, so that
/// the options table reads it as any other.
std::vector<std::string> joinTwoWordOptions(int argc, char** argv);

/// Reads every placement's file and puts its copies down, in the order given; each copy is a
/// put-down, as the window's left click makes. Files are all read before any copy is placed:
/// a spoilt one is reported on `errors` and nothing is placed. Fewer copies than asked (too few
/// empty cells) are told on `errors`. False when a file could not be read.
bool placeOrganisms(Simulation& sim, const std::vector<OrganismPlacement>& placements, std::ostream& errors);

/// Writes the organism at the export's cell; the one-sentence error, or nothing. `worldFile`: the
/// world the run saves or started from, if any, named in the file's origin.
std::optional<std::string> exportOrganism(const Simulation& sim, const OrganismExport& organismExport,
                                          const std::string& worldFile, uint64_t tick);
