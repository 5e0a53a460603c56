/*
 * Renders the lineage of a simulation as CSV tables and a Newick tree. phylogenyCsv formats the
 * records that ancestorClosure marks, while speciesCsv and speciesTreeNewick go through the
 * species list directly. These return text built whole in memory, which writeExport can take to
 * disk. Lookups rest on two orders: records ascend by id, and species n sits at index n - 1.
 */
#include "simulation/phylogeny_export.h"

#include "core/world.h"
#include "simulation/file_paths.h"
#include "simulation/safe_file_write.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace {
/// The standard's destruction time of an organism still alive.
constexpr const char* kStillAlive = "inf";

// Zero-padded to four digits per code unit, so that the text splits without separators: the units
// 0x41 and 0x3b1 give "004103b1".
std::string hexGenome(const std::u16string& genome) {
  std::string text;
  text.reserve(genome.size() * 4);
  char unit[5];
  for (char16_t c : genome) {
    std::snprintf(unit, sizeof unit, "%04x", unsigned(c));
    text += unit;
  }
  return text;
}

// Red is the lowest byte of the packed value, so 0xff8000 gives "#0080ff".
std::string hexColour(int32_t packed) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", unsigned(packed & 0xff), unsigned(packed >> 8 & 0xff),
                unsigned(packed >> 16 & 0xff));
  return text;
}

// A binary search, so `records` must ascend by id. A result of records.size() means there is no
// such record.
std::size_t indexOf(const std::vector<LifeRecord>& records, uint64_t id) {
  auto it = std::lower_bound(records.begin(), records.end(), id,
                             [](const LifeRecord& r, uint64_t wanted) { return r.id < wanted; });
  return it != records.end() && it->id == id ? std::size_t(it - records.begin()) : records.size();
}

/// Which records are the living organisms, the held ones or an ancestor of either, walked up from
/// the organisms themselves so that what was pruned when makes no difference.
std::vector<bool> ancestorClosure(const Lineage& lineage) {
  const std::vector<LifeRecord>& records = lineage.records;
  std::vector<bool> marked(records.size(), false);
  std::vector<uint64_t> pending(lineage.heldIds);
  for (uint64_t id : lineage.idOfCell)
    if (id != 0) pending.push_back(id);
  while (!pending.empty()) {
    const std::size_t at = indexOf(records, pending.back());
    pending.pop_back();
    // The missing record is tested first, as marked[at] would lie past the end. Skipping marked
    // ones walks a shared ancestor once and drops an id queued twice, such as a held organism that
    // is also in a cell.
    if (at == records.size() || marked[at]) continue;
    marked[at] = true;
    for (uint64_t parent : records[at].parents)
      if (parent != 0) pending.push_back(parent);
  }
  return marked;
}

/// "[12, 40]", "[12]" or "[none]"; a parent whose record is gone is left out.
std::string ancestorList(const LifeRecord& r, const std::vector<LifeRecord>& records) {
  std::string list;
  for (uint64_t parent : r.parents)
    if (parent != 0 && indexOf(records, parent) != records.size())
      list += (list.empty() ? "" : ", ") + std::to_string(parent);
  return "[" + (list.empty() ? std::string("none") : list) + "]";
}

/// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text) {
  // The list "[12, 40]" is quoted for its comma and "[12]" is not; a quote inside a quoted field
  // is doubled.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string optionalTick(const std::optional<uint64_t>& tick, const char* otherwise) {
  return tick ? std::to_string(*tick) : otherwise;
}
}  // namespace

std::string phylogenyCsv(const Simulation& sim) {
  const std::vector<LifeRecord>& records = sim.lineage.records;
  const std::vector<bool> written = ancestorClosure(sim.lineage);
  std::string text = "id,ancestor_list,origin_time,destruction_time,species,genome\n";
  for (std::size_t k = 0; k < records.size(); ++k) {
    // `written` runs parallel to `records`, so the rows keep the records' order.
    if (!written[k]) continue;
    const LifeRecord& r = records[k];
    text += std::to_string(r.id) + ',' + csvField(ancestorList(r, records)) + ',' + std::to_string(r.bornAtTick) + ',' +
            optionalTick(r.diedAtTick, kStillAlive) + ',' + std::to_string(r.species) + ',' +
            (r.genome ? hexGenome(*r.genome) : "") + '\n';
  }
  return text;
}

std::string speciesCsv(const Simulation& sim) {
  std::string text = "id,name,parent,founder,colour,born,extinct,plants,animals,peak,members,founder_genome,listed\n";
  for (const Species& s : sim.lineage.species.all)
    text += std::to_string(s.id) + ',' + csvField(speciesName(s.id)) + ',' + (s.parent ? std::to_string(s.parent) : "") +
            ',' + std::to_string(s.founder) + ',' + hexColour(s.colour) + ',' + std::to_string(s.bornAtTick) + ',' +
            optionalTick(s.extinctAtTick, "") + ',' + std::to_string(s.plants) + ',' + std::to_string(s.animals) + ',' +
            std::to_string(s.peak) + ',' + std::to_string(s.members) + ',' + hexGenome(s.founderGenome) + ',' + (isListed(s) ? '1' : '0') + '\n';
  return text;
}

std::string newickLabel(const std::string& label) {
  // An empty label is quoted as well, and so still shows, as ''.
  if (!label.empty() && label.find_first_of(" \t\r\n()[]':;,") == std::string::npos) return label;
  std::string quoted = "'";
  for (char c : label) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

std::string speciesTreeNewick(const Simulation& sim) {
  const std::vector<Species>& all = sim.lineage.species.all;
  // children[0] are the species founded without a parent species; children[n] those of species n.
  std::vector<std::vector<uint32_t>> children(all.size() + 1);
  // A parent counts only when its id is lower than the child's; otherwise the species goes under
  // the root. Links therefore lead from lower to higher ids, and the walk below cannot meet a
  // cycle.
  for (const Species& s : all) children[s.parent < s.id ? s.parent : 0].push_back(s.id);
  // Written without recursion, as a line of descent may be thousands of species long: each step
  // either opens the next child of the species on top or closes that species with its label.
  struct Open {
    uint32_t species;
    std::size_t nextChild;
  };
  std::string text;
  // Entry 0 is the unnamed root. With species 1 under it and species 2 and 3 under 1, the loop
  // writes "((2,3)1);", with names and lengths in place of the bare ids.
  std::vector<Open> open{{0, 0}};
  while (!open.empty()) {
    Open& top = open.back();
    const std::vector<uint32_t>& below = children[top.species];
    if (top.nextChild < below.size()) {
      text += top.nextChild == 0 ? "(" : ",";
      // The push may reallocate `open` and leave `top` dangling, so nextChild is advanced before
      // it and `top` is not used afterwards.
      open.push_back({below[top.nextChild++], 0});
      continue;
    }
    if (!below.empty()) text += ')';
    if (top.species != 0) {
      const Species& s = all[top.species - 1];
      // The branch length is the ticks from the parent's founding to the species' own: 200 and 950
      // give 750. Without a parent it counts from tick 0. The std::min keeps the unsigned
      // subtraction from wrapping, giving 0 instead.
      const uint64_t since = s.parent ? all[s.parent - 1].bornAtTick : 0;
      text += newickLabel(speciesName(s.id)) + ':' + std::to_string(s.bornAtTick - std::min(since, s.bornAtTick));
    }
    open.pop_back();
  }
  return text + ";\n";
}

std::optional<std::string> exportRefusal(const std::string& path, const std::string& what) {
  std::string target;
  if (auto problem = resolveSaveTarget(path, target))
    return "Cannot write " + what + " to " + quotedFileName(path) + ": " + *problem + ".";
  return std::nullopt;
}

std::optional<std::string> writeExport(const std::string& path, const std::string& what, const std::string& text) {
  // Only a view of the text's bytes, without a copy, so `text` must outlive the write.
  const auto bytes = std::as_bytes(std::span(text));
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (auto problem = writeFileSafely(path, data))
    return "Cannot write " + what + " to " + quotedFileName(path) + ": " + *problem + ".";
  return std::nullopt;
}
