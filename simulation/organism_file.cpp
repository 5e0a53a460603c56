/*
 * Turns an organism design into lines of "key: value" text and back, and makes a design from a
 * living cell of the world. Saving builds the whole text first and then hands its bytes to the
 * file writer; loading reads the bytes, checks the first line's version, then passes each further
 * line to one field reader. The helpers that find a problem return only the end of a sentence, and
 * the callers put the line number and the file name before it. No state is kept between calls.
 */
#include "simulation/organism_file.h"

#include "core/invariants.h"
#include "core/lineage.h"
#include "core/world.h"
#include "simulation/file_paths.h"
#include "simulation/quoted_text.h"
#include "simulation/safe_file_write.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <span>
#include <vector>

namespace {
// The blank at the end belongs to the mark, so what follows it must be the version's digits and
// nothing else.
constexpr std::string_view kMagic = "kestrelle organism ";
/// Every code unit takes five characters (four digits and a blank); the rest is small.
constexpr uint64_t kLargestFile = kGenomeLengthLimit * 5 + (1u << 20);

using Problem = std::optional<std::string>;

std::string lineProblem(std::size_t line, const std::string& what) { return "line " + std::to_string(line) + " " + what; }

/// One line of a value: control characters (a line break above all) would end or garble it.
std::string oneLine(std::string_view text) {
  std::string line(text);
  // Without the cast, bytes of 0x80 and above would be negative where char is signed, and UTF-8
  // letters would turn into blanks. A tab becomes a blank here too.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return line;
}

// Tabs pass, since readGenome() takes them as separators between code units.
bool hasControl(std::string_view text) {
  for (char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return true;
  return false;
}

// The units 0x41 and 0xFF give "0041 00FF". A unit never needs more than four digits, so the
// buffer holds them and the closing zero.
std::string genomeHex(const std::u16string& genome) {
  std::string text;
  text.reserve(genome.size() * 5);
  for (char16_t unit : genome) {
    std::array<char, 8> digits{};
    std::snprintf(digits.data(), digits.size(), "%04X", unsigned(unit));
    if (!text.empty()) text += ' ';
    text += digits.data();
  }
  return text;
}

// Appends to `genome` as it goes, so after a problem it holds the units before the bad one. An
// empty value is no problem and adds nothing.
Problem readGenome(std::string_view value, std::u16string& genome) {
  std::size_t at = 0;
  while (at < value.size()) {
    if (value[at] == ' ' || value[at] == '\t') { ++at; continue; }
    std::size_t end = at;
    while (end < value.size() && value[end] != ' ' && value[end] != '\t') ++end;
    const std::string_view word = value.substr(at, end - at);
    unsigned unit = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), unit, 16);
    // All three tests are needed: the length refuses "41", and the stop position refuses "00G1",
    // where from_chars reads "00" without an error. Four digits reach at most FFFF, so the cast
    // below loses nothing.
    if (word.size() != 4 || error != std::errc() || stop != word.data() + word.size())
      return "has the code unit " + quotedText(word.substr(0, 16), '"') + ", not four hexadecimal digits";
    if (genome.size() >= kGenomeLengthLimit)
      return "holds a genome longer than " + std::to_string(kGenomeLengthLimit) + " code units";
    genome.push_back(char16_t(unit));
    at = end;
  }
  return std::nullopt;
}

// from_chars skips no blanks and takes no minus sign for an unsigned type, so " 5" and "-1" are
// refused, as is a number too large for 64 bits. `count` is set only on success.
Problem readCount(std::string_view value, std::optional<uint64_t>& count) {
  uint64_t n = 0;
  const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (value.empty() || error != std::errc() || stop != value.data() + value.size())
    return "does not hold a whole number from 0 to 18446744073709551615";
  count = n;
  return std::nullopt;
}

/// The version a first line names, or nothing when it is not an organism file's first line.
std::optional<int> versionOf(std::string_view first) {
  if (!first.starts_with(kMagic)) return std::nullopt;
  const std::string_view digits = first.substr(kMagic.size());
  int version = 0;
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
  // The type is signed, so "-1" parses and has to be refused by its value.
  if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size() || version < 1)
    return std::nullopt;
  return version;
}

/// The text's lines, without their line ends ("\n" or "\r\n").
std::vector<std::string_view> linesOf(std::string_view text) {
  // The views point into `text`, which must outlive them. "a\n\nb\n" gives "a", "" and "b": empty
  // lines inside count, which keeps line numbers right, but a final line break starts no further
  // line.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // Without this stop, end + 1 would wrap to 0, nothing would be removed and the loop would
    // never end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

/// Sets one field of `design` from a line "key: value". Each field comes at most once but the
/// notes, one line of them to a "note" line; `seen` names the fields read so far.
Problem readField(std::string_view key, std::string_view value, OrganismDesign& design, std::vector<std::string>& seen) {
  // Asks `seen` rather than whether the notes are empty, so that a first note line with no text
  // still gets its line break: "" and then "b" give "\nb".
  const bool noteBefore = std::find(seen.begin(), seen.end(), "note") != seen.end();
  if (key == "note") {
    if (noteBefore) design.notes += '\n';
    else seen.emplace_back(key);
    design.notes += value;
    return std::nullopt;
  }
  if (std::find(seen.begin(), seen.end(), key) != seen.end()) return "repeats the field " + quotedText(key, '"');
  seen.emplace_back(key);
  if (key == "name") design.name = value;
  else if (key == "world") design.worldFile = value;
  else if (key == "species") design.species = value;
  else if (key == "genome") return readGenome(value, design.genome);
  else if (key == "tick") return readCount(value, design.tick);
  else if (key == "organism") return readCount(value, design.organism);
  else return "names an unknown field " + quotedText(key.substr(0, 32), '"');
  return std::nullopt;
}
}  // namespace

// The name and genome lines are written even when empty, because the reader insists on a genome
// line; the other fields are left out when they hold nothing.
std::string organismFileText(const OrganismDesign& design) {
  std::string text = std::string(kMagic) + std::to_string(kOrganismFileVersion) + "\n";
  text += "name: " + oneLine(design.name) + "\n";
  text += "genome: " + genomeHex(design.genome) + "\n";
  if (!design.worldFile.empty()) text += "world: " + oneLine(design.worldFile) + "\n";
  if (design.tick) text += "tick: " + std::to_string(*design.tick) + "\n";
  if (design.organism) text += "organism: " + std::to_string(*design.organism) + "\n";
  if (!design.species.empty()) text += "species: " + oneLine(design.species) + "\n";
  if (!design.notes.empty())
    for (std::string_view line : linesOf(design.notes)) text += "note: " + oneLine(line) + "\n";
  return text;
}

std::optional<std::string> readOrganismText(std::string_view text, OrganismDesign& design) {
  const std::vector<std::string_view> lines = linesOf(text);
  if (lines.empty()) return "it is empty";
  const std::optional<int> version = versionOf(lines[0]);
  if (!version) return "it does not begin with \"kestrelle organism " + std::to_string(kOrganismFileVersion) + "\"";
  if (*version > kOrganismFileVersion)
    return "it is of version " + std::to_string(*version) + ", newer than this program reads";
  // Fields gather in a local design that is moved out only at the end, so a problem on any line
  // leaves the caller's design as it was.
  OrganismDesign read;
  std::vector<std::string> seen;
  bool hasGenome = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    if (hasControl(line)) return lineProblem(i + 1, "holds a control character");
    // The first colon ends the key, so a value may hold colons itself: "name: a: b" names it "a:
    // b".
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return lineProblem(i + 1, "has no colon after its field's name");
    const std::string_view key = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    // Takes off only the one blank the writer puts after the colon; further ones belong to the
    // value, such as a note's indentation.
    if (value.starts_with(' ')) value.remove_prefix(1);
    if (Problem p = readField(key, value, read, seen)) return lineProblem(i + 1, *p);
    hasGenome = hasGenome || key == "genome";
  }
  if (!hasGenome) return "it has no genome line";
  design = std::move(read);
  return std::nullopt;
}

std::optional<std::string> saveOrganismFile(const std::string& path, const OrganismDesign& design) {
  const std::string text = organismFileText(design);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  if (Problem p = writeFileSafely(path, std::span<const uint8_t>(bytes, text.size())))
    return "Cannot save the organism to " + quotedFileName(path) + ": " + *p + ".";
  return std::nullopt;
}

std::optional<std::string> loadOrganismFile(const std::string& path, OrganismDesign& design) {
  std::vector<uint8_t> bytes;
  Problem p = readRegularFile(path, kLargestFile, bytes);
  // Parsed only when the read succeeded, so the first problem is the one reported.
  if (!p) p = readOrganismText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), design);
  if (p) return "Cannot open the organism file " + quotedFileName(path) + ": " + *p + ".";
  return std::nullopt;
}

std::optional<OrganismDesign> designOfOrganism(const Simulation& sim, int column, int row, const std::string& worldFile,
                                               uint64_t tick) {
  // The bounds come first because the cell's index is computed from them: a column past the edge
  // would otherwise land in the next row.
  if (column < 0 || column >= kWorldWidth || row < 0 || row >= kWorldHeight) return std::nullopt;
  const LifeCell& cell = sim.world[std::size_t(row) * kWorldWidth + std::size_t(column)];
  if (!cell.isAlive()) return std::nullopt;
  OrganismDesign design;
  design.genome = cell.genome;
  // With no slash, find_last_of gives npos, and adding 1 wraps it to 0, so the whole name stays;
  // "runs/a.world" becomes "a.world".
  design.worldFile = worldFile.substr(worldFile.find_last_of('/') + 1);
  design.tick = tick;
  const uint64_t id = organismId(sim, float(column), float(row));
  design.name = cell.isAnimal() ? "Animal" : "Plant";
  // An id of 0 leaves the name at plain "Animal" or "Plant" and the organism field unset.
  if (id != 0) {
    design.name += ' ';
    design.name += std::to_string(id);
    design.organism = id;
  }
  if (const LifeRecord* record = lineageOf(sim, id); record && record->species != 0)
    design.species = speciesName(record->species);
  return design;
}
