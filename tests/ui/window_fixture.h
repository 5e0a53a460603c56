#pragma once
// A formLife over a fresh simulation, with canned dialog answers and recorded seeding and culling.

#include "core/clock.h"
#include "core/live_list_operations.h"
#include "core/random_source.h"
#include "core/world.h"
#include "ui/form_life.h"
#include "ui/run_control.h"
#include "ui/view_painter.h"
#include "ui/world_files.h"
#include "ui/world_view.h"
#include "support/organism_setup.h"
#include "support/scripted_random.h"
#include "support/shared_simulation.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

/// Answers each dialog with the next canned text and records what it was asked.
class CannedDialogs : public TextInputDialogs {
public:
  struct Question {
    QString title, prompt, defaultText;
    bool viewFramed;  ///< the world view's border while the dialog was open
  };
  QString askText(const QString& title, const QString& prompt, const QString& defaultText) override {
    asked.push_back({title, prompt, defaultText, window && window->picLife->borderSingle()});
    if (onAsk) onAsk();
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<QString> answers;
  std::vector<Question> asked;
  formLife* window = nullptr;
  std::function<void()> onAsk;  ///< runs while the dialog is open

};

/// A call of seeding or culling as the window made it.
struct PopulationCall {
  std::string operation;  ///< "seed" or "cull"
  double count;
  bool operator==(const PopulationCall&) const = default;
};

/// A live, listed organism with what the view draws of it.
inline void placeDrawnOrganism(Simulation& sim, float x, float y, float bodySize, float motility = 0,
                               int32_t colour = 0x00FF00, float targetX = -1, float targetY = -1) {
  LifeCell& cell = placeOrganism(sim, x, y, motility);
  cell.bodySize = bodySize;
  cell.displayColour = colour;
  cell.targetX = targetX < 0 ? x : targetX;
  cell.targetY = targetY < 0 ? y : targetY;
  refreshSketch(sim, x, y);
}

/// Fills the scripted source with `count` draws of `value` (e.g. for the world's ground food).
inline void pushDraws(ScriptedRandom& random, std::size_t count, float value = 0.5f) {
  for (std::size_t i = 0; i < count; ++i) random.push(value);
}

/// The window started as a user starts it, with the real seeding: loaded and laid out, then
/// "Restart" with `plants` plants and "Add Animals" with `animals` animals, on a seeded generator
/// and a clock at noon, as the headless runner starts the same seed.
/// Clicks Cancel, from the event loop, on the first progress dialog of `window` that offers it
/// while its label starts with `labelStart`; sets `cancelled` then.
inline void cancelFirstProgress(QWidget& window, bool& cancelled, const QString& labelStart = {}) {
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, poll, [&window, &cancelled, poll, labelStart] {
    auto* dialog = window.findChild<QProgressDialog*>();
    if (!dialog || !dialog->isVisible() || !dialog->labelText().startsWith(labelStart)) return;
    auto* cancel = dialog->findChild<QPushButton*>();
    if (!cancel) return;
    cancel->click();
    cancelled = true;
    poll->deleteLater();
  });
  poll->start(0);
}

struct StartedWindow {
  StartedWindow(uint64_t seed, double plants, double animals) : random(seed) {
    dialogs.window = &window;
    window.formLoad();
    window.formResize();
    window.postInitialize(plants);
    dialogs.answers.push_back(QString::number(animals));
    window.cmdAddAntsClick();
  }
  SeededRandom random;
  ManualClock clock{43200};
  Simulation sim{random, clock};
  CannedDialogs dialogs;
  formLife window{sim, &dialogs};
  RunControl& run = *window.runControl;
};

class WindowFixture {
public:
  /// A seeded generator is also the one world files save and restore.
  explicit WindowFixture(SeededRandom& random) : WindowFixture(random, &random) {}
  explicit WindowFixture(RandomSource& random, SeededRandom* generator = nullptr)
      : sim(freshSimulation(random, clock)), window(sim, &dialogs, generator) {
    dialogs.window = &window;
    window.population.seed = [this](Simulation&, double n, const SeedingProgress&) {
      calls.push_back({"seed", n});
      return 0.0;
    };
    window.population.cull = [this](Simulation&, double n) { calls.push_back({"cull", n}); };
  }
  /// Load and the first re-layout, as the first showing runs them, without activating.
  void loadAndLayOut() {
    window.formLoad();
    window.formResize();
  }

  ManualClock clock{1000};
  Simulation& sim;
  CannedDialogs dialogs;
  formLife window;
  std::vector<PopulationCall> calls;
};
