// The running world's keyframes: going back gives the recorded state, replaying from a keyframe
// gives the unbroken run, a changed future starts a branch and the old one stays reachable, and the
// keyframes stay under their memory cap however long the run.

#include "simulation/keyframe_store.h"

#include "core/state_hash.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
/// A small world whose keyframes are taken every `every` ticks, waiting for each, so that the
/// keyframes fall exactly on those ticks.
struct RecordedWorld {
  explicit RecordedWorld(uint64_t every, std::size_t cap = kDefaultKeyframeMemory) {
    store.setSettings({every, cap});
    startHeadlessWorld(w.sim, 120, 20);
    store.afterTick(w.sim, w.random, [this] { return w.extras(); }, true);
    store.finishPending();
  }
  /// Runs `ticks` ticks, noting the state hash at the watched ticks.
  void run(int ticks, bool replayable = true) {
    for (int t = 0; t < ticks; ++t) {
      w.run(1);
      if (watched.count(w.tick)) hashAt[w.tick] = computeStateHash(w.sim);
      store.afterTick(w.sim, w.random, [this] { return w.extras(); }, replayable);
      store.finishPending();
    }
  }
  /// Goes back to a keyframe, and the clock and tick count with it.
  [[nodiscard]] bool goBack(const Keyframe& k) {
    WorldFileExtras extras;
    const auto problem = store.goBack(k.id, w.sim, w.random, w.extras(), extras);
    EXPECT_EQ(problem, std::nullopt);
    w.clock.set(extras.clockSeconds);
    w.tick = extras.tick;
    return !problem;
  }

  HeadlessWorld w{7};
  KeyframeStore store;
  std::set<uint64_t> watched;
  std::map<uint64_t, uint64_t> hashAt;
};

TEST(KeyframeStore, GoingBackGivesEachKeyframesRecordedStateAndReplayGivesTheUnbrokenRun) {
  RecordedWorld r(100);
  r.watched = {100, 200, 250, 300, 400};
  r.run(450);
  const auto path = r.store.path(r.store.currentBranch());
  ASSERT_EQ(path.size(), 5u);  // ticks 0, 100, 200, 300, 400
  for (const Keyframe* k : path) {
    EXPECT_EQ(k->tick % 100, 0u);
    if (r.watched.count(k->tick)) {
      EXPECT_EQ(k->stateHash, r.hashAt.at(k->tick));
    }
    EXPECT_EQ(k->base == 0, k->tick == 0) << "at tick " << k->tick << ": only the first stands alone";
  }
  // Back to the keyframe at tick 200 and on to 250: the state of the unbroken run at 250.
  const Keyframe* at200 = r.store.keyframeAtOrBefore(r.store.currentBranch(), 250);
  ASSERT_NE(at200, nullptr);
  EXPECT_EQ(at200->tick, 200u);
  EXPECT_TRUE(r.store.replaysOnFrom(r.store.currentBranch(), *at200));
  ASSERT_TRUE(r.goBack(*at200));
  EXPECT_EQ(computeStateHash(r.w.sim), r.hashAt.at(200));
  EXPECT_TRUE(r.store.wentBack());
  const uint64_t recorded250 = r.hashAt.at(250);
  r.run(50);
  EXPECT_EQ(computeStateHash(r.w.sim), recorded250);
}

TEST(KeyframeStore, AChangedFutureIsANewBranchAndTheOldOneStaysReachable) {
  RecordedWorld r(100);
  r.run(330);
  const uint64_t firstEnd = computeStateHash(r.w.sim);
  const uint32_t first = r.store.currentBranch();
  ASSERT_TRUE(r.goBack(*r.store.keyframeAtOrBefore(first, 150)));
  // Where it stood when it went back was kept: the first branch ends in a keyframe of tick 330.
  EXPECT_EQ(r.store.path(first).back()->tick, 330u);
  EXPECT_EQ(r.store.path(first).back()->stateHash, firstEnd);

  r.w.sim.rules.checked[0] = !r.w.sim.rules.checked[0];  // a switch changed: the future differs
  r.store.afterChange(r.w.sim, r.w.random, [&] { return r.w.extras(); });
  r.run(250);
  const uint32_t second = r.store.currentBranch();
  ASSERT_NE(second, first);
  const Branch& b = *r.store.branch(second);
  EXPECT_EQ(b.parent, first);
  EXPECT_EQ(b.fromTick, 100u);
  EXPECT_FALSE(b.replaysFromStart) << "the switch came from outside the run";
  EXPECT_FALSE(r.store.branch(first)->curve.empty()) << "the branch left keeps its population curve";
  // Its path runs through the first branch's keyframes up to where it left them.
  const auto path = r.store.path(second);
  EXPECT_EQ(path.front()->tick, 0u);
  EXPECT_EQ(path.front()->branch, first);
  const uint64_t secondEnd = computeStateHash(r.w.sim);

  ASSERT_TRUE(r.goBack(*r.store.path(first).back()));
  EXPECT_EQ(computeStateHash(r.w.sim), firstEnd);
  EXPECT_EQ(r.w.tick, 330u);
  ASSERT_TRUE(r.goBack(*r.store.path(second).back()));
  EXPECT_EQ(computeStateHash(r.w.sim), secondEnd);
  EXPECT_EQ(r.store.branches().size(), 2u) << "returning to a branch's end starts none";
  r.run(10);
  EXPECT_EQ(r.store.currentBranch(), second) << "running on from a branch's end goes on with it";
}

// A run is exact, so running on from an earlier moment with nothing changed gives the future
// already recorded: it follows that branch, taking no keyframes twice, and goes on with it past
// its end. A run that turns out otherwise (as one on the wall clock may) begins a new branch at
// the last keyframe it agreed with.
TEST(KeyframeStore, RunningOnWithNothingChangedFollowsTheRecordedFutureAndBranchesWhereItDiffers) {
  RecordedWorld r(100);
  r.watched = {300, 400};
  r.run(450);
  const uint32_t first = r.store.currentBranch();
  const std::size_t kept = r.store.keyframes().size();
  ASSERT_TRUE(r.goBack(*r.store.keyframeAtOrBefore(first, 250)));
  const std::size_t keptAfterGoingBack = r.store.keyframes().size();  // and where it stood, at 450
  r.run(120);
  EXPECT_TRUE(r.store.following());
  EXPECT_EQ(r.store.currentBranch(), first);
  EXPECT_EQ(r.store.branches().size(), 1u);
  EXPECT_EQ(r.store.keyframes().size(), keptAfterGoingBack) << "no keyframe taken twice";
  EXPECT_EQ(r.store.branch(first)->latestTick, 450u) << "the branch still reaches as far";
  EXPECT_FALSE(r.store.branch(first)->curve.empty()) << "its recorded future is kept to be drawn";
  r.run(150);  // past the end, to 470
  EXPECT_FALSE(r.store.following());
  EXPECT_EQ(r.store.branches().size(), 1u);
  EXPECT_EQ(r.store.branch(first)->latestTick, 470u);
  EXPECT_TRUE(r.store.branch(first)->curve.empty());
  r.run(80);  // a keyframe is due at 550 again
  EXPECT_EQ(r.store.path(first).back()->tick, 550u);
  EXPECT_GT(r.store.keyframes().size(), kept);

  // Back to 200 again; this time the run's draws change behind the store's back, as the wall
  // clock may steer a run, and the keyframe at 300 finds it out.
  ASSERT_TRUE(r.goBack(*r.store.keyframeAtOrBefore(first, 250)));
  r.w.random.reseed(99);
  r.run(150, false);
  EXPECT_FALSE(r.store.following());
  ASSERT_EQ(r.store.branches().size(), 2u);
  const Branch& second = *r.store.branch(r.store.currentBranch());
  EXPECT_EQ(second.parent, first);
  EXPECT_EQ(second.fromTick, 200u) << "the last keyframe the run agreed with";
  EXPECT_EQ(second.latestTick, 350u);
  EXPECT_FALSE(second.replaysFromStart);
  EXPECT_EQ(r.store.path(second.id).back()->tick, 300u) << "a keyframe of what the run became";
  EXPECT_EQ(r.store.path(second.id).back()->branch, second.id);
}

TEST(KeyframeStore, ARunOnTheWallClockOrWithAChangeIsNotReplayedFromItsKeyframe) {
  RecordedWorld r(100);
  r.run(120);
  r.run(30, false);  // say, at normal speed
  r.run(100);
  const auto path = r.store.path(r.store.currentBranch());
  ASSERT_EQ(path.size(), 3u);
  EXPECT_TRUE(path[0]->replaysOn);
  EXPECT_FALSE(path[1]->replaysOn) << "ticks 120 to 150 ran on the wall clock";
  EXPECT_TRUE(path[2]->replaysOn);
}

TEST(KeyframeStore, StaysUnderItsMemoryCapOverALongRunKeepingTheFirstAndLatest) {
  // A cap of the first keyframe (which stands alone) and a few dozen small ones compressed
  // against it: older ones must go as the run grows.
  RecordedWorld probe(20);
  probe.run(60);
  const std::size_t cap = probe.store.keyframes().front().bytes + 40 * probe.store.keyframes().back().bytes;
  RecordedWorld r(20, cap);
  for (int stretch = 0; stretch < 12; ++stretch) {
    r.run(40);

    EXPECT_LE(r.store.memoryInUse(), cap) << "after " << r.w.tick << " ticks";
  }
  const auto path = r.store.path(r.store.currentBranch());
  ASSERT_GE(path.size(), 4u);
  EXPECT_EQ(path.front()->tick, 0u);
  EXPECT_EQ(path.back()->tick, r.w.tick - r.w.tick % 20);
  EXPECT_LT(path.size(), r.w.tick / 20) << "some were thinned";
  EXPECT_GT(path[2]->tick - path[1]->tick, path.back()->tick - path[path.size() - 2]->tick)
      << "old keyframes lie further apart than recent ones";
  // What is kept can still be gone back to exactly.
  const Keyframe& middle = *path[path.size() / 2];
  ASSERT_TRUE(r.goBack(middle));
  EXPECT_EQ(computeStateHash(r.w.sim), middle.stateHash);
}

}  // namespace
