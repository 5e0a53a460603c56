// Opening a world file: the window's File → Open against the headless runner's load of the same
// file. The window is shown off-screen, with the automatic saves on as in the program, over the
// file's own world run on a few ticks, so that Open keeps a world as large as the one it opens as
// the last session; the time runs from the chosen file to the opened world drawn. The runner's side is what `kestrelle_headless
// --load FILE --ticks 0` does before its first tick: a fresh simulation and the file loaded into
// it. The two alternate, the first turn going to each in turn. Without FILE, a world of 2,000
// plants and 200 animals run 40,000 ticks (about 12,000 organisms) is made and saved first; a
// smoke run (KESTRELLE_BENCH_SMOKE set) makes a small one.
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_ui_open [FILE] [--benchmark_repetitions=N]

#include "bench/ratio_reporter.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "simulation/headless_run.h"
#include "simulation/world_file.h"
#include "ui/form_life.h"
#include "ui/run_control.h"
#include "ui/world_files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr uint64_t kSeed = 1;
constexpr double kStartTime = 43200;
/// Ticks the window runs the file's world before opening the file again.
constexpr int kTicksBeforeOpen = 20;

using SteadyClock = std::chrono::steady_clock;

template <class Work>
double secondsOf(Work&& work) {
  const auto start = SteadyClock::now();
  work();
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

/// The random source and clock of one world.
struct SeededWorld {
  SeededRandom random{kSeed};
  ManualClock clock{kStartTime};
  Simulation sim{random, clock};
};

/// Saves the world the benchmark opens when none is given.
void makeWorldFile(const std::string& path, double plants, double animals, uint64_t ticks) {
  SeededWorld world;
  world.sim.zoomFactor = 1.5f;
  computeActiveWindow(world.sim);
  startHeadlessWorld(world.sim, plants, animals);
  HeadlessHost host(world.sim);
  for (uint64_t tick = 0; tick < ticks; ++tick) runHeadlessTick(world.sim, host, world.clock);
  const WorldFileExtras extras{std::nullopt, ticks, kStartTime};
  if (const auto error = saveWorldFile(path, world.sim, world.random, extras)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    std::exit(1);
  }
}

/// Answers the File menu's questions: the file to open, and Discard for a world left unsaved.
class OpenAnswers final : public WorldFileDialogs {
public:
  explicit OpenAnswers(QString path) : path_(std::move(path)) {}
  QString askSavePath(const QString&) override { return {}; }
  QString askOpenPath() override { return path_; }
  void showError(const QString& message) override { std::fprintf(stderr, "%s\n", qPrintable(message)); }
  UnsavedChoice askUnsavedChanges(const QString&) override { return UnsavedChoice::Discard; }
  bool askRestoreAutosave(const QString&) override { return false; }

private:
  QString path_;
};

/// Runs pending events for `milliseconds`.
void runEvents(int milliseconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < milliseconds) QCoreApplication::processEvents();
}

/// Seconds from File → Open with the file chosen to the opened world drawn, and its state hash. The
/// window runs the file's world a few ticks first, so that the world Open replaces is as large and
/// is kept as the last session.
double windowOpen(const QString& path, const QString& autosaveFolder, uint64_t& hash) {
  SeededWorld world;
  formLife window(world.sim, nullptr, &world.random);
  OpenAnswers answers(path);
  window.worldFiles->setDialogs(&answers);
  window.worldFiles->enableAutosave(autosaveFolder);
  window.runControl->setPaused(true);
  window.formActivate();
  window.show();
  runEvents(200);
  window.worldFiles->mFileOpenClick();
  window.tmrMultiTask->start(1 << 30);  // enabled, as ticks run only while it is; never fires
  for (int tick = 0; tick < kTicksBeforeOpen; ++tick) window.tmrMultiTaskTimer();
  window.runControl->setPaused(true);
  runEvents(200);
  const double seconds = secondsOf([&] {
    window.worldFiles->mFileOpenClick();
    QCoreApplication::processEvents();
  });
  hash = computeStateHash(world.sim);
  return seconds;
}

/// Seconds the headless runner takes to load the file before its first tick, and its state hash.
double headlessLoad(const std::string& path, uint64_t& hash) {
  std::optional<SeededWorld> world;
  const double seconds = secondsOf([&] {
    world.emplace();
    WorldFileExtras extras;
    if (const auto error = loadWorldFile(path, world->sim, world->random, extras)) {
      std::fprintf(stderr, "%s\n", error->c_str());
      std::exit(1);
    }
  });
  hash = computeStateHash(world->sim);
  return seconds;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repetitions = repetitionsFrom(argc, argv, smokeRun() ? 1 : 3);
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  std::string path = argc > 1 ? argv[1] : folder.filePath(QStringLiteral("world.kestrelle")).toStdString();
  if (argc <= 1) makeWorldFile(path, sized(2000.0, 200.0), sized(200.0, 20.0), sized<uint64_t>(40000, 200));

  std::printf("repetition   headless load s   window open s   window / headless   same state\n");
  std::vector<double> headless, window, ratios;
  bool same = true;
  for (int repetition = 1; repetition <= repetitions; ++repetition) {
    uint64_t headlessHash = 0, windowHash = 0;
    const QString autosave = QDir(folder.path()).filePath(QStringLiteral("autosave%1").arg(repetition));
    double h = 0, w = 0;
    if (repetition % 2) {
      h = headlessLoad(path, headlessHash);
      w = windowOpen(QString::fromStdString(path), autosave, windowHash);
    } else {
      w = windowOpen(QString::fromStdString(path), autosave, windowHash);
      h = headlessLoad(path, headlessHash);
    }
    headless.push_back(h);
    window.push_back(w);
    ratios.push_back(w / h);
    same = same && headlessHash == windowHash;
    std::printf("%10d   %15.3f   %13.3f   %17.2f   %s\n", repetition, h, w, w / h,
                headlessHash == windowHash ? "yes" : "NO");
    std::fflush(stdout);
  }
  if (repetitions > 1)
    std::printf("%10s   %15.3f   %13.3f   %17.2f\n", "median", median(headless), median(window), median(ratios));
  return same ? 0 : 1;
}
