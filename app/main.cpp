// The program: the simulation state with its real random source, clock and tones, shown in formLife.

#include "core/clock.h"
#include "core/random_source.h"
#include "core/world.h"
#include "sound/alsa_tone_output.h"
#include "sound/melodies.h"
#include "ui/form_life.h"

#include <QApplication>

int main(int argc, char** argv) {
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
