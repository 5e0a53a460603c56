// Starting the world at the first activation, and starting it again with "Restart".

#include "core/numbers.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/run_control.h"
#include "ui/seeding_progress.h"
#include "ui/time_machine.h"
#include "ui/view_menu.h"
#include "ui/world_files.h"
#include "ui/world_view.h"

#include <QTimer>

#include <cmath>

void formLife::formActivate() {
  if (worldStarted_) return;
  // Marked before seeding, whose progress dialog may bring further activations.
  worldStarted_ = true;
  if (worldFiles->startFromFile()) return;
  const float r1 = draw(sim_);
  const float r2 = draw(sim_);
  postInitialize(std::floor(double(r2) * r1 * 500 + 1));
}

formLife::Seeded formLife::postInitialize(double n) {
  timeMachine->clear();
  clearWorld(sim_);
  viewMenu->worldStarted();
  picLife->clear();
  picLife->setBorderSingle(false);
  const Seeded seeded = seedWithProgress(n);
  tmrMultiTask->start();
  runControl->worldStarted();
  worldFiles->worldSeeded();
  showStillWorld();
  return seeded;
}

double formLife::randomRestartCount() {
  const float r1 = draw(sim_);
  const float r2 = draw(sim_);
  return std::floor((double(r1) + 1) * r2 * 500 + 1);
}

void formLife::cmdRestartClick() {
  picLife->setBorderSingle(true);
  const QString text = dialogs_->askText(QStringLiteral("Restart"),
                                         QStringLiteral("Restart with how many primative plants?\r\n\r\n0 = random"),
                                         QStringLiteral("1"));
  if (text.isEmpty()) {
    picLife->setBorderSingle(false);
    return;
  }
  double n = typedNumber(text);
  if (n == 0) n = randomRestartCount();
  // A document's unsaved evolution is not thrown away unasked; any other world is kept as the
  // last session.
  if (!worldFiles->mayRestart()) {
    picLife->setBorderSingle(false);
    return;
  }
  const Seeded seeded = postInitialize(n);
  noteEdit(seeded.toldShortfall ? QString() : QStringLiteral("Restarted with %1").arg(organismsText(seeded.placed)));
}
