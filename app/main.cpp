// The program: the simulation state with its real random source, clock and tones, shown in formLife.

#include "app/display_check.h"
#include "core/clock.h"
#include "core/random_source.h"
#include "core/world.h"
#include "sound/alsa_tone_output.h"
#include "sound/melodies.h"
#include "ui/form_life.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
  if (const std::optional<std::string> missing = missingDisplay()) {
    std::fprintf(stderr,
                 "No display could be opened (%s), so the window cannot be shown; to run the simulation "
                 "without a window, see build/release/tools/kestrelle_headless --help\n",
                 missing->c_str());
    return 2;
  }
  QApplication app(argc, argv);
  SeededRandom random;
  SystemClock clock;
  Simulation sim(random, clock);
  const std::unique_ptr<ToneOutput> tones = makeSystemToneOutput();
  MelodyPlayer melodies(*tones, clock);
  sim.sounds = &melodies;
  formLife window(sim, nullptr, &random);
  window.show();
  window.activateWindow();
  return app.exec();
}
