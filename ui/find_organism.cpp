/*
 * Tests typed text in stages and answers at the first that fails with id 0 and a sentence of its
 * own: digits only, ids given at all, range, then a record still kept. lineage.lastId is the upper
 * bound, and lineageOf decides the last stage.
 */
#include "ui/find_organism.h"

#include "core/lineage.h"
#include "core/world.h"

#include <algorithm>

namespace {
/// Typed text is quoted back up to this many characters.
constexpr qsizetype kMostQuoted = 24;

QString shortened(const QString& text) {
  return text.size() > kMostQuoted ? text.left(kMostQuoted) + QChar(0x2026) : text;
}
}  // namespace

OrganismIdAnswer readOrganismId(const Simulation& sim, const QString& text) {
  const QString typed = text.trimmed();
  const QString digits = typed.startsWith(QLatin1Char('#')) ? typed.mid(1) : typed;
  // toULongLong alone would also take a sign or a blank, as in "#+5" or "# 5".
  const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
  if (!allDigits)
    return {0, QStringLiteral("%1 is not an organism id: type the id's digits, such as 1234.").arg(QLatin1Char('"') + shortened(typed) + QLatin1Char('"'))};
  const uint64_t last = sim.lineage.lastId;
  if (!sim.lineage.recording && last == 0)
    return {0, QStringLiteral("No organism has an id: the genealogy is not being recorded.")};
  bool readable = false;
  const qulonglong id = digits.toULongLong(&readable);
  // A number too large for 64 bits is not readable and gets the range answer too, quoted in
  // shortened form.
  if (!readable || id == 0 || id > last)
    return {0, last == 0 ? QStringLiteral("No organism in this world has an id yet.")
                         : QStringLiteral("There is no organism #%1: ids in this world run from 1 to %2.")
                               .arg(shortened(digits))
                               .arg(last)};
  if (!lineageOf(sim, id))
    return {0, QStringLiteral("Organism #%1 is no longer in the genealogy: it died and left no living descendant.").arg(id)};
  return {id, {}};
}
