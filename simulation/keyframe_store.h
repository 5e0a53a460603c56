#pragma once
// The running world's past, kept in memory so that the user can go back to any moment of the run
// and try a different future. Every so many ticks a keyframe (the whole state, with its state
// hash, tick and clock) is taken in a forked child (simulation/forked_job.h), so taking one holds
// the world only for the fork; the child compresses it against an earlier keyframe, since two
// keyframes a few seconds apart differ little. Old keyframes are thinned (recent ones dense, older
// ones sparse) to stay under a memory cap.
//
// Going back and then changing anything starts a new branch; the old future stays reachable.
// Running on with nothing changed follows the branch's recorded future, which an exact run gives
// again: its keyframes' state hashes are checked as the run passes them, and only where the run
// turns out otherwise (a run on the wall clock may) does a new branch begin, at the last keyframe
// it still agreed with. Branches form a tree: each starts at a keyframe of its parent.

#include "core/population_history.h"
#include "simulation/forked_job.h"
#include "simulation/world_file.h"
#include "simulation/world_payload.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class SeededRandom;
struct Simulation;

/// Ten seconds of the simulated clock (a tick is 10 ms).
inline constexpr uint64_t kDefaultKeyframeTicks = 1000;
inline constexpr std::size_t kDefaultKeyframeMemory = std::size_t(256) << 20;

struct KeyframeSettings {
  uint64_t everyTicks = kDefaultKeyframeTicks;  ///< at least 1
  std::size_t memoryCap = kDefaultKeyframeMemory;  ///< bytes the keyframes may take together
};

/// One keyframe: where the run stood.
struct Keyframe {
  uint32_t id = 0;      ///< never reused
  uint32_t branch = 0;  ///< the branch it was taken on
  uint64_t tick = 0;
  double clockSeconds = 0;
  uint64_t stateHash = 0;
  int32_t population = 0, plants = 0, animals = 0;
  /// The run on from here to the branch's next keyframe (or to where the branch stands) had no
  /// outside input and ran on the simulated clock, so replaying it from here gives it exactly.
  bool replaysOn = true;
  uint32_t base = 0;        ///< the keyframe it is compressed against; 0: none, it stands alone
  std::size_t bytes = 0;    ///< memory it takes
  std::vector<uint8_t> compressed;
};

/// A line of the run's history.
struct Branch {
  uint32_t id = 0;
  uint32_t parent = 0;         ///< 0 for the run's first branch
  uint32_t fromKeyframe = 0;   ///< the parent's keyframe it left from (0 for the first branch)
  uint64_t fromTick = 0;       ///< that keyframe's tick
  uint64_t latestTick = 0;     ///< the last tick run on it
  /// The run from where it left its parent to its first keyframe can be replayed (Keyframe::replaysOn).
  bool replaysFromStart = true;
  /// Its population history as it stood when the world last left it (empty while current: the
  /// world's own history is the current branch's, unless the world follows it from an earlier moment).
  std::vector<PopulationSample> curve;
  /// What began it, for its label ("Add Animals 100 at 0:09:25"); empty for the run's first branch.
  std::string cause;
};

class KeyframeStore {
public:
  using ExtrasNow = std::function<WorldFileExtras()>;

  KeyframeStore();
  /// A keyframe still being made is abandoned.
  ~KeyframeStore();
  KeyframeStore(const KeyframeStore&) = delete;
  KeyframeStore& operator=(const KeyframeStore&) = delete;

  void setSettings(const KeyframeSettings& settings);
  const KeyframeSettings& settings() const { return settings_; }

  /// Forgets every keyframe and branch (and abandons one being made): the world was started
  /// afresh or another one opened. The next keyframe begins the first branch.
  void clear();

  /// Called after every tick the world runs (and after any change made to it): starts a new branch
  /// when the world stood at an earlier moment, notes the branch's latest tick, takes in a finished
  /// keyframe, and starts the next when one is due and none is being made. `replayable` is false
  /// for a tick run on the wall clock or a change from outside (a command, a switch, a click):
  /// replaying from the last keyframe would not give it.
  /// `extras` gives what a world file holds beside the state; it is asked only when a keyframe
  /// is taken, so that a tick that takes none costs next to nothing.
  /// `mayStart` false holds back a keyframe that is due until a later tick.
  void afterTick(const Simulation& sim, const SeededRandom& random, const ExtrasNow& extras, bool replayable,
                 bool mayStart = true);
  /// The same for a change from outside the run (a command, a switch, a placed organism).
  void afterChange(const Simulation& sim, const SeededRandom& random, const ExtrasNow& extras) {
    noteRun(sim, random, extras, false, true, true);
  }
  /// Takes in a keyframe the child has finished, if any; true when one was added.
  bool collect();
  /// Waits for a keyframe being made and takes it in.
  void finishPending();
  /// Takes a keyframe of the state as it stands now, and waits for it (before leaving a branch, so
  /// that where it stood stays reachable). Nothing when the latest keyframe is of this tick.
  void keyframeNow(const Simulation& sim, const SeededRandom& random, const WorldFileExtras& extras);
  /// keyframeNow() without the wait: the keyframe is taken in by finishPending() or collect().
  void startKeyframeNow(const Simulation& sim, const SeededRandom& random, const WorldFileExtras& extras);
  /// True when no keyframe is being made or the one being made is ready: finishPending() will not wait.
  bool pendingReady() const { return !job_.running() || job_.finished(); }

  /// The tick of the keyframe being made, if one is.
  std::optional<uint64_t> pendingTick() const {
    return job_.running() ? std::optional<uint64_t>(pending_.tick) : std::nullopt;
  }
  /// Every keyframe kept, of every branch, in the order taken.
  const std::vector<Keyframe>& keyframes() const { return keyframes_; }
  const Keyframe* keyframe(uint32_t id) const;
  const std::vector<Branch>& branches() const { return branches_; }
  const Branch* branch(uint32_t id) const;
  uint32_t currentBranch() const { return current_; }
  /// True while the world stands at a keyframe it went back to, before it runs on or changes.
  bool wentBack() const { return wentBack_; }
  /// True while the world runs on along the current branch's recorded future, behind its end.
  bool following() const { return following_; }
  /// Says what began `branch` (its label).
  void setCause(uint32_t branch, std::string cause);
  /// The keyframes on the way to `branch`'s end, in order of tick: its own and those of its
  /// ancestors before it left them.
  std::vector<const Keyframe*> path(uint32_t branch) const;
  /// The latest keyframe on `branch`'s path at or before `tick`, or nullptr.
  const Keyframe* keyframeAtOrBefore(uint32_t branch, uint64_t tick) const;
  /// Whether the run on from `from` along `branch` (to the next keyframe of that path) can be
  /// replayed exactly (Keyframe::replaysOn, or the branch's first stretch when it left `from`).
  bool replaysOnFrom(uint32_t branch, const Keyframe& from) const;
  /// Bytes the keyframes take together.
  std::size_t memoryInUse() const { return memoryInUse_; }

  /// Returns the world to a keyframe: first keeps where the world stands reachable (keyframeNow,
  /// with the extras it has now) and the current branch's population curve, then replaces the
  /// state of `sim` and the generator with the keyframe's, whose state hash is checked, and gives
  /// the keyframe's extras (its tick and clock). On failure nothing of `sim` changes and the problem
  /// is returned as a sentence.
  std::optional<std::string> goBack(uint32_t keyframeId, Simulation& sim, SeededRandom& random,
                                    const WorldFileExtras& now, WorldFileExtras& restored,
                                    const LoadProgress& progress = {});
  /// The world file payload of a keyframe (to save a branch's latest state), or nothing when it
  /// cannot be read back.
  std::optional<std::vector<uint8_t>> payloadOf(uint32_t keyframeId) const;

private:
  /// afterTick() and afterChange(): `change` for a change from outside the run.
  void noteRun(const Simulation& sim, const SeededRandom& random, const ExtrasNow& extras, bool replayable,
               bool change, bool mayStart);
  /// Where the world follows its branch's recorded future: checks a keyframe it reaches, and
  /// begins a new branch where the run differs or `change` makes it differ. Ends at the branch's end.
  void follow(const Simulation& sim, bool change);
  void stopFollowing();
  void startKeyframe(const Simulation& sim, const SeededRandom& random, const WorldFileExtras& extras);
  bool takePending();
  void beginBranch(uint32_t parent, const Keyframe* from, uint64_t tick);
  /// A new branch from keyframe `from` (on its branch), or from where the current one stands.
  void branchAt(const Keyframe* from);
  /// The world runs on from the keyframe it went back to: on that keyframe's branch from the
  /// branch's end, else on a new one.
  void leaveKeyframe(bool change);
  /// The run since the latest keyframe was (not) replayable.
  void markInterval(bool replays);
  const Keyframe* latestOn(uint32_t branch) const;
  bool mayDrop(const Keyframe& k) const;
  void thin();
  Branch& currentBranchRecord();

  KeyframeSettings settings_;
  std::vector<Keyframe> keyframes_;
  std::vector<Branch> branches_;
  uint32_t current_ = 0;
  uint32_t nextKeyframeId_ = 1;
  uint32_t standingAt_ = 0;  ///< the keyframe the world went back to
  uint32_t intervalFrom_ = 0;  ///< the keyframe the run since starts at
  uint32_t baseForNext_ = 0;   ///< the keyframe the next is compressed against; 0: none
  bool wentBack_ = false;
  bool following_ = false;
  uint32_t lastAgreed_ = 0;  ///< while following: the latest keyframe the run agreed with
  /// While following: the keyframes of the path still ahead, by tick.
  std::vector<uint32_t> ahead_;
  bool replayable_ = true;   ///< the run since the current branch's latest keyframe
  uint64_t lastKeyframeTick_ = 0;
  std::size_t memoryInUse_ = 0;
  ForkedJob job_;
  Keyframe pending_;         ///< what the child is making, but its bytes
};
