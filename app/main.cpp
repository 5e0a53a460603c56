// The program: the simulation state with its real random source, clock and tones, shown in formLife.

#include "core/clock.h"
#include "core/random_source.h"
#include "core/world.h"
#include "sound/alsa_tone_output.h"
#include "sound/melodies.h"
#include "ui/form_life.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestrelle"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("An artificial-life simulation."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A saved world (.kestrelle) to start with."),
                               QStringLiteral("[file]"));
  parser.process(app);

  SeededRandom random;
  SystemClock clock;
  Simulation sim(random, clock);
  const std::unique_ptr<ToneOutput> tones = makeSystemToneOutput();
  MelodyPlayer melodies(*tones, clock);
  sim.sounds = &melodies;
  formLife window(sim, nullptr, &random);
  window.enableAutosave(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  if (!parser.positionalArguments().isEmpty()) window.openAtStart(parser.positionalArguments().first());
  window.show();
  window.activateWindow();
  return app.exec();
}
