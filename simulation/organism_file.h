#pragma once
// Organism files (.organism): one design kept apart from any world, a genome with its name, notes
// and where it came from. A small versioned text format, described in docs/organism-file-format.md.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kOrganismFileExtension = ".organism";
/// The format this program writes and reads.
inline constexpr int kOrganismFileVersion = 1;

/// One design: what an organism file holds.
struct OrganismDesign {
  std::u16string genome;  ///< code units, as an organism's record holds them
  std::string name;       ///< one line, UTF-8; may be empty
  std::string notes;      ///< any number of lines, UTF-8; may be empty
  /// Where the design came from; each part empty or absent when not known.
  std::string worldFile;             ///< the world file's name (no folder)
  std::optional<uint64_t> tick;      ///< the tick it was taken at
  std::optional<uint64_t> organism;  ///< its lifetime id in that world
  std::string species;               ///< its species' name there

  bool operator==(const OrganismDesign&) const = default;
};

/// The file's text.
std::string organismFileText(const OrganismDesign& design);
/// Reads a file's text; on failure the problem as a phrase ("line 3 has no name before its colon")
/// and `design` untouched.
std::optional<std::string> readOrganismText(std::string_view text, OrganismDesign& design);

/// Saves safely (the old file stays whole on failure); a one-sentence error naming the file.
std::optional<std::string> saveOrganismFile(const std::string& path, const OrganismDesign& design);
/// Loads a file; a one-sentence error naming the file, `design` untouched.
std::optional<std::string> loadOrganismFile(const std::string& path, OrganismDesign& design);

struct Simulation;
/// The design of the live organism in cell (column, row), named after its id, with where it came
/// from: `worldFile` (a file name; its folder is left out) at `tick`. Nothing for an empty cell.
std::optional<OrganismDesign> designOfOrganism(const Simulation& sim, int column, int row, const std::string& worldFile,
                                               uint64_t tick);
