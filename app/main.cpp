// The program: the simulation state with its real random source, clock and tones, shown in formLife.

#include "app/display_check.h"
#include "core/clock.h"
#include "core/random_source.h"
#include "core/world.h"
#include "sound/alsa_tone_output.h"
#include "sound/melodies.h"
#include "ui/command_line.h"
#include "ui/form_life.h"
#include "ui/run_control.h"
#include "ui/world_files.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const CommandLine commandLine = parseCommandLine(arguments);
  if (commandLine.exitStatus) {
    std::fputs(commandLine.message.toLocal8Bit().constData(), *commandLine.exitStatus == 0 ? stdout : stderr);
    return *commandLine.exitStatus;
  }
  const WindowOptions& options = commandLine.options;

  if (const std::optional<std::string> missing = missingDisplay()) {
    std::fprintf(stderr,
                 "No display could be opened (%s), so the window cannot be shown; to run the simulation "
                 "without a window, see kestrelle_headless --help\n",
                 missing->c_str());
    return 2;
  }

  QApplication app(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral("kestrelle"));
  SeededRandom random(options.seed.value_or(1));
  QApplication::setApplicationName(QStringLiteral("Kestrelle"));
  SystemClock clock;
  Simulation sim(random, clock);
  formLife window(sim, nullptr, &random, !options.seed);
  // The run's clock, which keeps its offset after a fast run, so that a melody does not restart.
  const std::unique_ptr<ToneOutput> tones = makeSystemToneOutput();
  MelodyPlayer melodies(*tones, window.runControl->runClock());
  sim.sounds = &melodies;
  // Tones block the program for their length; a fast run goes on without them.
  QObject::connect(window.runControl, &RunControl::speedChanged, [&melodies](bool fast) { melodies.muted = fast; });
  window.runControl->setSpeed(options.fast ? RunSpeed::Fast : RunSpeed::Normal);
  window.runControl->setPaused(options.paused);
  window.worldFiles->enableAutosave(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  if (!options.worldFile.isEmpty()) window.worldFiles->openAtStart(options.worldFile);
  window.show();
  window.activateWindow();
  return app.exec();
}
