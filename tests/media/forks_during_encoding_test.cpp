// Saves forked while other threads allocate: a movie's encoder, a keyframe job's reader taking in
// a large result, and threads that come and go. Whatever those threads held of the memory
// allocator at a fork, the child must finish its save.

#include "core/clock.h"
#include "core/random_source.h"
#include "core/world.h"
#include "media/movie_probe.h"
#include "media/movie_recorder.h"
#include "simulation/background_save.h"
#include "simulation/forked_job.h"
#include "simulation/headless_run.h"
#include "simulation/world_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace {
using namespace std::chrono_literals;

/// Allocates and frees blocks of many sizes, and starts and ends threads, until told to stop.
void churnTheAllocator(const std::atomic<bool>& stop, unsigned seed) {
  std::vector<std::vector<char>> held(64);
  for (unsigned i = seed; !stop; ++i) {
    held[i % held.size()].assign(std::size_t(1) << (i % 20), char(i));  // 1 byte to 512 kB
    if (i % 256 == 0) std::thread([] { std::vector<int> brief(1000, 1); }).join();
  }
}

/// Waits for the job as the window does, but gives up after `limit`: a hung child is killed.
bool finishesWithin(ForkedJob& job, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!job.finished() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  if (!job.finished()) {
    job.cancel();
    return false;
  }
  return true;
}

TEST(ForksDuringEncoding, EverySaveEndsWhateverOtherThreadsHeldAtTheFork) {
  SeededRandom random(4);
  ManualClock clock(43200);
  Simulation sim(random, clock);
  startHeadlessWorld(sim, 400, 60);
  ScratchFolder folder;

  std::atomic<bool> stop{false};
  std::string error;
  auto recorder = MovieRecorder::start({folder.file("busy.mp4"), 320, 240, 30}, error);
  ASSERT_TRUE(recorder) << error;
  std::thread encoding([&] {
    std::vector<Rgb> picture(320 * 240);
    for (int frame = 0; !stop; ++frame) {
      for (std::size_t i = 0; i < picture.size(); i += 7) picture[i] = opaqueRgb(frame % 256, int(i % 251), 9);
      recorder->addFrame(picture.data(), 320, 240, 320);
    }
  });
  std::vector<std::thread> churners;
  for (unsigned t = 0; t < 2; ++t) churners.emplace_back(churnTheAllocator, std::cref(stop), t * 7919);

  ForkedJob keyframe;
  const std::string path = folder.file("saved.kestrelle");
  int hung = 0, failed = 0;
  for (int save = 0; save < 30; ++save) {
    // A keyframe's child sends a large result, so that its reader keeps growing its buffer.
    if (!keyframe.running()) keyframe.start([] { return ForkedResult{std::nullopt, std::vector<uint8_t>(48 << 20, 1)}; });
    else if (keyframe.finished()) keyframe.wait();
    ForkedJob saving;
    ASSERT_TRUE(startBackgroundSave(saving, path, sim, random, {}));
    if (!finishesWithin(saving, 60s)) ++hung;
    else if (saving.wait().error) ++failed;
  }
  stop = true;
  encoding.join();
  for (std::thread& t : churners) t.join();
  if (keyframe.running()) keyframe.wait();
  EXPECT_TRUE(recorder->finish(error)) << error;
  EXPECT_EQ(hung, 0) << "saves whose child never ended";
  EXPECT_EQ(failed, 0);
  WorldFileExtras extras;
  Simulation opened(random, clock);
  SeededRandom openedRandom;
  EXPECT_EQ(loadWorldFile(path, opened, openedRandom, extras), std::nullopt);
}
}  // namespace
