// The buttons' count dialogs and the options menu's switches.

#include "core/numbers.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/run_control.h"
#include "ui/time_machine.h"
#include "ui/long_step.h"
#include "ui/seeding_progress.h"
#include "ui/world_files.h"

#include <QAction>

#include <cmath>

namespace {

// The rules whose flip also needs new colours: ruleItemClick applies the palette and redraws for
// these three.
bool isInvertRule(Rule rule) { return rule == Rule::InvertRed || rule == Rule::InvertGreen || rule == Rule::InvertBlue; }
}  // namespace

// The sign carries the kind of organism through seeding, culling and the status text: 5 typed for
// animals (sign -1) becomes -5. An empty answer or a zero returns before the world, the file state
// or the view is touched.
void formLife::countDialog(const QString& title, const QString& question, int sign, bool seeding) {
  const QString text = dialogs_->askText(title, question + QStringLiteral("\r\n\r\n0 = cancel"), QStringLiteral("1"));
  if (text.isEmpty()) return;
  const double value = sign * typedNumber(text);
  if (value == 0) return;
  if (seeding) {
    const Seeded seeded = seedWithProgress(value);
    if (seeded.placed != 0)
      noteEdit(seeded.toldShortfall ? QString() : QStringLiteral("Added %1").arg(organismsText(seeded.placed)));
  } else {
    // The cull returns nothing, so the shrinking of the list tells how many went. With value -5
    // and only 3 animals removed, copysign gives -3, which keeps the kind for the text.
    const int32_t listedBefore = sim_.liveList.size();
    population.cull(sim_, value);
    const int32_t removed = listedBefore - sim_.liveList.size();
    if (removed != 0) noteEdit(QStringLiteral("Removed %1").arg(organismsText(std::copysign(removed, value))));
  }
  showStillWorld();
}

// An empty text still marks the file and informs the time machine; only the status line is left
// alone, so that a shortfall notice stays readable.
void formLife::noteEdit(const QString& what) {
  worldFiles->worldChanged();
  timeMachine->noteEdit(what);
  if (!what.isEmpty()) runControl->showEdit(what);
}

void formLife::cmdAddAntsClick() {
  countDialog(QStringLiteral("Add Animals"), QStringLiteral("Add how many random primative animals?"), -1, true);
}

void formLife::cmdAddPlantsClick() {
  countDialog(QStringLiteral("Add Plants"), QStringLiteral("Add how many primative plants?"), +1, true);
}

void formLife::cmdDelPlantsClick() {
  countDialog(QStringLiteral("Delete Plants"), QStringLiteral("Remove how many plants?"), +1, false);
}

void formLife::Command1Click() {
  countDialog(QStringLiteral("Delete Animals"), QStringLiteral("Remove how many animals?"), -1, false);
}

// The progress callback hands the result of step.report back to the seeding. The count returned
// takes its sign from n: 3 placed for n = -5 comes back as -3.
formLife::Seeded formLife::seedWithProgress(double n) {
  LongStep step(this, busy_, QStringLiteral("Placing organisms..."), progressDelayMs_);
  step.setCancellable(true);
  const double placed = population.seed(sim_, n, [&step](double placed, double requested) {
    return step.report(placedFraction(placed, requested),
                       [&] { return QStringLiteral("Placing organisms: %1").arg(placedText(placed, requested)); });
  });
  const QString shortfall = seedingShortfallText(placed, n, step.cancelled());
  if (!shortfall.isEmpty()) runControl->showNotice(shortfall);
  return {std::copysign(std::fabs(placed), n), !shortfall.isEmpty()};
}

void formLife::ruleItemClick(Rule rule) {
  sim_.rules.flip(rule);
  // The check mark is set from the rule just flipped, so menu and simulation agree.
  ruleItems_[int(rule)]->setChecked(sim_.rules[rule]);
  noteChange();
  noteEdit(QStringLiteral("%1: %2").arg(QString::fromUtf8(ruleInfo(rule).caption.data(), qsizetype(ruleInfo(rule).caption.size())),
                                        sim_.rules[rule] ? QStringLiteral("on") : QStringLiteral("off")));
  if (!isInvertRule(rule)) return;
  applyPalette();
  drawGrid();
}
