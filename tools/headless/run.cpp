#include "tools/headless/run.h"

#include "core/clock.h"
#include "simulation/headless_run.h"
#include "core/invariants.h"
#include "core/population_csv.h"
#include "core/random_source.h"
#include "core/state_hash.h"
#include "core/world.h"
#include "simulation/file_paths.h"
#include "simulation/keyframe_folder.h"
#include "simulation/phylogeny_export.h"
#include "simulation/world_file.h"
#include "tools/headless/movie_frames.h"
#include "tools/headless/output_clashes.h"
#include "tools/headless/progress_line.h"
#include "tools/headless/tick_times.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace {
struct Reporter {
  std::ostream& out;
  bool csv;

  void header() {
    if (csv) out << kCounterCsvColumns << ",state\n";
    else out << "    tick      clock population   plants  animals   listed   deaths  matings clonings\n";
  }

  /// The counters now; the tick is the simulation's own count.
  void line(Simulation& sim, const char* state) {
    const PopulationSample s = sampleOf(sim);
    if (csv) {
      out << counterCsvFields(s) << ',' << state << '\n';
      return;
    }
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%8llu %10.2f %10d %8d %8d %8d %8llu %8llu %8llu%s\n",
                  static_cast<unsigned long long>(s.tick), double(s.clock), s.population, s.plants, s.animals,
                  s.listed, static_cast<unsigned long long>(s.deaths), static_cast<unsigned long long>(s.matings),
                  static_cast<unsigned long long>(s.clonings), state);
    out << buffer;
  }

  void final(Simulation& sim, const std::string& hash) {
    const LifeEventCounts& events = sim.observation.events;
    if (csv) {
      line(sim, hash.c_str());
      return;
    }
    out << "final: tick " << sim.observation.ticks << ", population " << sim.population << " (plants " << sim.plantCount
        << ", animals " << sim.animalCount << "), listed " << sim.liveList.size() << ", deaths "
        << events.deaths << ", matings " << events.matings << ", clonings " << events.clonings
        << ", state " << hash << "\n";
  }
};

/// Tick durations, all of them and those with and without a repaint of the view, by one clock.
struct TickClass {
  TickTimes all, plain, repaint;

  void add(double seconds, bool repainted) {
    all.add(seconds);
    (repainted ? repaint : plain).add(seconds);
  }

  void report(std::ostream& out, const char* prefix) const {
    line(out, prefix, "all ticks", all);
    line(out, prefix, "without repaint", plain);
    line(out, prefix, "repaint ticks", repaint);
  }

  static void line(std::ostream& out, const char* prefix, const char* what, const TickTimes& t) {
    char buffer[160];
    const std::string label = std::string(prefix) + what;
    std::snprintf(buffer, sizeof buffer, "timing: %-20s %8llu %10.1f %10.1f %10.1f\n", label.c_str(),
                  static_cast<unsigned long long>(t.count()), t.quantile(0.5) * 1e6, t.quantile(0.99) * 1e6,
                  t.worst() * 1e6);
    out << buffer;
  }
};

/// Wall-clock time, which the window's timer sees, and the processor time of the ticks, which
/// leaves out the time the machine gave to other programs.
struct TickTiming {
  TickClass wall, processor;

  void report(std::ostream& out) const {
    const double ticksPerSecond = wall.all.total() > 0 ? double(wall.all.count()) / wall.all.total() : 0;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "timing: %.0f ticks per second over %llu ticks\n", ticksPerSecond,
                  static_cast<unsigned long long>(wall.all.count()));
    out << buffer << "timing:                         ticks  median us     p99 us   worst us\n";
    wall.report(out, "");
    processor.report(out, "cpu, ");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::snprintf(buffer, sizeof buffer, "timing: peak memory %.1f MB\n", double(usage.ru_maxrss) / 1024);
    out << buffer;
  }
};

double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// One tick; with timing on, its durations are recorded. A repaint sets the last repaint time to
/// the clock, which has moved since the previous one, so a changed time tells it.
void timedTick(Simulation& sim, HeadlessHost& host, ManualClock& clock, TickTiming* timing) {
  if (!timing) {
    runHeadlessTick(sim, host, clock);
    return;
  }
  const float repaintedBefore = sim.scheduler.lastRepaintTime;
  const double processorStart = processorSeconds();
  const auto start = std::chrono::steady_clock::now();
  runHeadlessTick(sim, host, clock);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const double processorTook = processorSeconds() - processorStart;
  const bool repainted = sim.scheduler.lastRepaintTime != repaintedBefore;
  timing->wall.add(took.count(), repainted);
  timing->processor.add(processorTook, repainted);
}

/// With checking on, reports a broken invariant; true when the state is sound.
bool stateSound(const RunOptions& options, const Simulation& sim, uint64_t tick, std::ostream& out) {
  if (!options.check) return true;
  const auto violation = findInvariantViolation(sim, false);
  if (violation) out << "broken state at tick " << tick << ": " << *violation << "\n";
  return !violation;
}

/// The exports asked for, in the order they are written, with what each is called in messages.
struct Export {
  const std::string& path;
  const char* what;
  std::string (*text)(const Simulation&);
};

std::vector<Export> exportsOf(const RunOptions& options) {
  std::vector<Export> exports;
  for (const Export& e : {Export{options.phylogenyPath, "the phylogeny", phylogenyCsv},
                          Export{options.speciesPath, "the species", speciesCsv},
                          Export{options.speciesTreePath, "the species tree", speciesTreeNewick}})
    if (!e.path.empty()) exports.push_back(e);
  return exports;
}

/// Goes on from a world file or a recorded keyframe: the generator, the clock and the tick count
/// are the file's. Returns the exit status when it cannot.
std::optional<int> startFromFile(const RunOptions& options, Simulation& sim, SeededRandom& random, ManualClock& clock,
                                 std::ostream& errors) {
  const auto fail = [&errors](const std::string& message, int status) {
    errors << "kestrelle_headless: " << message << "\n";
    return status;
  };
  WorldFileExtras extras;
  if (options.replayPath.empty()) {
    if (const auto error = loadWorldFile(options.loadPath, sim, random, extras)) return fail(*error, kRunBadInput);
  } else {
    KeyframeIndex index;
    if (const auto error = readKeyframeFolder(options.replayPath, index)) return fail(*error, kRunBadInput);
    const KeyframeEntry* start = keyframeAtOrBefore(index, options.replayTo);
    if (!start)
      return fail("Cannot replay " + quotedFileName(options.replayPath) + " to tick " + std::to_string(options.replayTo) +
                      ": its first keyframe is at tick " + std::to_string(index.keyframes.front().tick) + ".",
                  kRunBadInput);
    std::string error;
    const KeyframeLoad load = loadKeyframe(options.replayPath, *start, sim, random, extras, error);
    if (load != KeyframeLoad::Loaded) return fail(error, load == KeyframeLoad::Unreadable ? kRunBadInput : kRunFailed);
  }
  clock.set(extras.clockSeconds);
  sim.observation.ticks = extras.tick;
  return std::nullopt;
}

/// Marks a file as being written for as long as it lives; `line` is what a signal that ends the
/// program meanwhile leaves on standard error.
struct SavingMark {
  RunInterruption& interruption;
  SavingMark(RunInterruption& i, const std::string& line) : interruption(i) {
    const std::size_t length = std::min(line.size(), sizeof interruption.savingLine);
    std::copy_n(line.data(), length, interruption.savingLine);
    interruption.savingLine[length - 1] = '\n';  // a line cut short by a long folder name still ends
    interruption.savingLineLength = length;
    interruption.saving = true;
  }
  ~SavingMark() { interruption.saving = false; }
  SavingMark(const SavingMark&) = delete;
  SavingMark& operator=(const SavingMark&) = delete;
};
}  // namespace

int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& errors, RunInterruption& interruption) {
  const auto stop = [&interruption] { return interruption.signal != 0; };
  // A save that would be refused (a folder, a named pipe, a device) is refused before the run.
  if (!options.savePath.empty()) {
    if (const auto refusal = worldSaveRefusal(options.savePath)) {
      errors << "kestrelle_headless: " << *refusal << "\n";
      return kRunBadInput;
    }
  }
  for (const Export& e : exportsOf(options)) {
    if (const auto refusal = exportRefusal(e.path, e.what)) {
      errors << "kestrelle_headless: " << *refusal << "\n";
      return kRunBadInput;
    }
  }
  if (options.organismExport)
    if (const auto refusal = exportRefusal(options.organismExport->path, "the organism")) {
      errors << "kestrelle_headless: " << *refusal << "\n";
      return kRunBadInput;
    }
  if (!options.keyframesPath.empty()) {
    if (const auto refusal = KeyframeRecorder::refusal(options.keyframesPath)) {
      errors << "kestrelle_headless: " << *refusal << "\n";
      return kRunBadInput;
    }
  }
  if (!options.moviePath.empty()) {
    if (const std::string refusal = MovieWriter::refusal(MovieFrames::settingsOf(options)); !refusal.empty()) {
      errors << "kestrelle_headless: " << refusal << "\n";
      return kRunBadInput;
    }
  }
  if (const auto clash = outputClash(options)) {
    errors << "kestrelle_headless: " << *clash << "\n";
    return kRunBadInput;
  }
  // Claimed after the other checks, so that a run they refuse makes no folder.
  std::optional<KeyframeRecorder> keyframes;
  if (!options.keyframesPath.empty()) {
    keyframes.emplace(options.keyframesPath, options.commandLine);
    if (const auto refusal = keyframes->claim()) {
      errors << "kestrelle_headless: " << *refusal << "\n";
      return kRunBadInput;
    }
  }
  SeededRandom random(options.seed);
  ManualClock clock(options.startTime);
  Simulation sim(random, clock);
  ProgressLine progress(options.progress);

  if (!options.loadPath.empty() || !options.replayPath.empty()) {
    if (const auto status = startFromFile(options, sim, random, clock, errors)) return *status;
  } else {
    applyStartSettings(sim, options.switches, options.zoom, options.panX, options.panY);
    const SeededWorld seeded =
        startHeadlessWorld(sim, double(options.plants), double(options.animals), [&](double placed, double requested) {
          progress.show("seeding", placed, requested);
          return !stop();
        });
    progress.clear();
    if (seeded.stopped) {
      errors << "kestrelle_headless: interrupted while seeding: " << seedingText(seeded, options.plants, options.animals)
             << "\n";
      return interruptedStatus(interruption.signal);
    }
    if (seeded.full)
      errors << "kestrelle_headless: the view is full: " << seedingText(seeded, options.plants, options.animals)
             << "\n";
  }

  if (!placeOrganisms(sim, options.placements, errors)) return kRunBadInput;

  const uint64_t& tick = sim.observation.ticks;  // each tick counts itself
  Reporter report{out, options.csv};
  // With --every 0 only the final line is printed, in CSV under its header.
  if (options.csv || options.every > 0) report.header();
  if (options.every > 0) report.line(sim, "");
  bool sound = stateSound(options, sim, tick, out);
  HeadlessHost host(sim);
  TickTiming timing;
  const uint64_t firstTick = tick;
  std::unique_ptr<MovieFrames> movie;
  if (!options.moviePath.empty()) {
    std::string error;
    if (!(movie = MovieFrames::start(options, firstTick, error))) {
      errors << "kestrelle_headless: " << error << "\n";
      return kRunBadInput;
    }
    host.walkView = [&movie](Simulation& s) { movie->walk(s); };
  }
  const uint64_t lastTick = options.replayPath.empty() ? tick + options.ticks : options.replayTo;
  // A keyframe is written as the world file is: a signal during it ends the program at once, so
  // the lines printed so far are flushed first.
  const auto recordKeyframe = [&]() -> std::optional<int> {
    out.flush();
    const SavingMark saving(interruption, "kestrelle_headless: interrupted at tick " + std::to_string(tick) +
                                              ", while its keyframe was written into " +
                                              quotedFileName(options.keyframesPath) + "\n");
    if (stop()) return std::nullopt;
    if (const auto error = keyframes->record(sim, random, tick, clock.seconds())) {
      progress.clear();
      errors << "kestrelle_headless: " << *error << "\n";
      return kRunFailed;
    }
    return std::nullopt;
  };
  if (keyframes)
    if (const auto status = recordKeyframe()) return *status;
  while (sound && tick < lastTick && !stop() && !(movie && movie->failed())) {
    timedTick(sim, host, clock, options.timing ? &timing : nullptr);
    if (options.every > 0 && tick % options.every == 0 && tick < lastTick) {
      report.line(sim, "");
      sound = stateSound(options, sim, tick, out);
    }
    if (keyframes && (tick - firstTick) % options.keyframeEvery == 0)
      if (const auto status = recordKeyframe()) return *status;
    if (tick % 256 == 0) progress.show("tick", double(tick - firstTick), double(lastTick - firstTick));
  }
  progress.clear();
  // The movie is finished, as far as it was recorded, however the run ends. One that could not be
  // written whole (a full disk), or that holds no frame and so was not written, ends the program
  // with bad input's status, unless a signal ended the run.
  std::string movieError;
  if (movie) {
    movieError = movie->finish();
    host.walkView = {};
  }
  // No final line: a cut-short run has no result that a sweep or a script could take for one.
  if (stop()) {
    if (!movieError.empty() && movie->frames() > 0) errors << "kestrelle_headless: " << movieError << "\n";
    errors << "kestrelle_headless: interrupted at tick " << tick;
    if (movie && movie->frames() > 0)
      errors << "; the movie " << quotedFileName(options.moviePath) << " holds the " << movie->frames() << " frames recorded";
    else if (movie)
      errors << "; no frame was recorded, so the movie " << quotedFileName(options.moviePath) << " was not written";
    errors << "\n";
    return interruptedStatus(interruption.signal);
  }
  if (!movieError.empty()) {
    errors << "kestrelle_headless: " << movieError << "\n";
    return kRunBadInput;
  }
  sound = sound && stateSound(options, sim, tick, out);
  if (keyframes && keyframes->lastTick() != tick)
    if (const auto status = recordKeyframe()) return *status;
  report.final(sim, stateHashText(computeStateHash(sim)));
  if (options.timing) timing.report(out);
  out.flush();  // a signal during the save ends the program without flushing
  // From here a signal ends the program at once (see main.cpp); one that came before is honoured
  // now, before anything is written.
  const SavingMark saving(interruption, "kestrelle_headless: interrupted at tick " + std::to_string(tick) +
                                            ", while the world file and exports were written; those not written "
                                            "whole are left as they were\n");
  if (stop()) {
    errors << "kestrelle_headless: interrupted at tick " << tick << ", before the world file was written\n";
    return interruptedStatus(interruption.signal);
  }
  if (!options.savePath.empty()) {
    if (const auto error = saveWorldFile(options.savePath, sim, random, WorldFileExtras{{}, tick, clock.seconds()})) {
      errors << "kestrelle_headless: " << *error << "\n";
      // The path may have changed kind during the run: that is bad input, a failed write is not.
      return worldSaveRefusal(options.savePath) ? kRunBadInput : kRunFailed;
    }
  }
  for (const Export& e : exportsOf(options)) {
    if (const auto error = writeExport(e.path, e.what, e.text(sim))) {
      errors << "kestrelle_headless: " << *error << "\n";
      return exportRefusal(e.path, e.what) ? kRunBadInput : kRunFailed;
    }
  }
  if (options.organismExport) {
    const std::string& world = options.savePath.empty() ? options.loadPath : options.savePath;
    if (const auto error = exportOrganism(sim, *options.organismExport, world, tick)) {
      errors << "kestrelle_headless: " << *error << "\n";
      return kRunFailed;
    }
  }
  return sound ? kRunSound : kRunFailed;
}
