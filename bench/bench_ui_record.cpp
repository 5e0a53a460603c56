// Ticks of the real window at normal speed without a movie being recorded (reference) and with
// one (fast: an H.264 movie of every repaint), on the same seeded world of 20,000 organisms at
// zoom 1. "paced" lets the window's own 10 ms timer run the ticks for ten seconds of the system
// clock, as the program runs at normal speed, and reports ticks_per_second (the timer allows 100
// at most); "ticks" runs them back to back (processor-bound: "reference / fast" is the share of
// the tick time left while recording, the encoder's thread included in the processor time).
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_ui_record --benchmark_repetitions=3

#include "bench/ratio_reporter.h"
#include "bench/window_ticks.h"
#include "core/world.h"
#include "organisms/seeding.h"
#include "ui/form_life.h"
#include "ui/movie_recording.h"
#include "ui/record_movie_dialog.h"
#include "ui/run_control.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
const int kTicks = sized(3000, 20);  ///< 30 s of the program's clock: 300 repaints, 300 frames
const int kPacedMilliseconds = sized(10000, 300);
const double kOrganisms = sized(20000.0, 2000.0);

/// Records nothing but what went wrong: a benchmark whose movie failed measured something else.
class FailureDialog : public RecordMovieDialog {
public:
  std::optional<MovieChoice> askMovie(const MovieChoice&, const Check&) override { return std::nullopt; }
  void showError(const QString& message) override { failure = message; }
  QString failure;
};

struct Scene {
  SeededRandom random{2024};
  ManualClock clock{43200};
  SystemClock systemClock;
  Simulation sim;
  formLife window{sim};
  QTemporaryDir folder;
  FailureDialog dialog;

  Scene(bool systemTime) : sim(random, systemTime ? static_cast<Clock&>(systemClock) : clock) {
    window.movieRecording->setDialog(&dialog);
    window.movieRecording->useSettings(std::make_unique<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat));
    window.formLoad();
    sim.zoomFactor = 1;  // the whole world is simulated
    window.formResize();
    clearWorld(sim);
    seedOrganisms(sim, kOrganisms * 0.9);
    seedOrganisms(sim, -kOrganisms * 0.1);
    window.formResize();
  }
  /// Starts the movie; false, with the benchmark stopped, when it could not be started.
  bool record(benchmark::State& state) {
    if (window.movieRecording->start({folder.filePath("bench.mp4"), 0, false})) return true;
    state.SkipWithError(("the movie did not start: " + dialog.failure.toStdString()).c_str());
    return false;
  }
  /// Ends the movie; the benchmark fails when frames were lost.
  void finish(benchmark::State& state) {
    state.counters["frames"] = double(window.movieRecording->frames());
    window.movieRecording->stop();
    if (!dialog.failure.isEmpty()) state.SkipWithError(("the movie failed: " + dialog.failure.toStdString()).c_str());
  }
};

void runTicks(benchmark::State& state, bool recording) {
  auto scene = std::make_unique<Scene>(false);
  if (recording && !scene->record(state)) return;
  runTicksBackToBack(state, scene->window, scene->sim, scene->clock);
  state.counters["population"] = double(scene->sim.population);
  if (recording) scene->finish(state);
}

void runPaced(benchmark::State& state, bool recording) {
  auto scene = std::make_unique<Scene>(true);
  if (recording && !scene->record(state)) return;
  runTicksPaced(state, scene->window, scene->sim, kPacedMilliseconds);
  state.counters["population"] = double(scene->sim.population);
  if (recording) scene->finish(state);
}

void BM_TicksWithoutMovie(benchmark::State& state) { runTicks(state, false); }
void BM_TicksRecording(benchmark::State& state) { runTicks(state, true); }
void BM_PacedWithoutMovie(benchmark::State& state) { runPaced(state, false); }
void BM_PacedRecording(benchmark::State& state) { runPaced(state, true); }

BENCHMARK(BM_TicksWithoutMovie)->Name("ticks/reference")->Iterations(kTicks)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TicksRecording)->Name("ticks/fast")->Iterations(kTicks)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedWithoutMovie)->Name("paced/reference")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedRecording)->Name("paced/fast")->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runBenchmarksWithRatios(argc, argv);
}
