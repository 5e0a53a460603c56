// The program: the simulation state with its real random source and clock, shown in formLife.

#include "core/clock.h"
#include "core/random_source.h"
#include "core/world.h"
#include "ui/form_life.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SeededRandom random;
  SystemClock clock;
  Simulation sim(random, clock);
  formLife window(sim, nullptr, &random);
  window.show();
  window.activateWindow();
  return app.exec();
}
