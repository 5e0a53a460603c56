/*
 * Keeps a run's past in memory as compressed keyframes on a tree of branches, and can put the
 * world back to one of them. noteRun drives it after ticks and changes: it collects a finished
 * keyframe, settles which branch the run is on and starts the next keyframe when due.
 * startKeyframe leaves encoding and compression to a forked child, takePending files the result,
 * and thin drops keyframes that lie too close or take too much memory. After goBack the store
 * stands at a keyframe until the run moves, then continues that branch, follows its recorded
 * future or begins a new branch.
 */
#include "simulation/keyframe_store.h"

#include "core/state_hash.h"
#include "core/world.h"
#include "simulation/keyframe_codec.h"
#include "simulation/world_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
/// Older keyframes are kept the sparser the older they are: one is dropped once the keyframes on
/// either side of it lie closer together than this share of its age.
constexpr uint64_t kAgeToGap = 128;
/// Never more keyframes than this, whatever memory they take.
constexpr std::size_t kMostKeyframes = 4096;

constexpr std::size_t kHashBytes = sizeof(uint64_t);

/// What the child sends back: the state hash, whether the keyframe stands alone, its bytes.
std::vector<uint8_t> childResult(uint64_t hash, bool alone, const std::vector<uint8_t>& compressed) {
  // The layout is the hash, one byte for whether it stands alone, then the compressed bytes.
  // takePending takes it apart by the same offsets, so the two must change together.
  std::vector<uint8_t> bytes(kHashBytes + 1 + compressed.size());
  std::memcpy(bytes.data(), &hash, kHashBytes);
  bytes[kHashBytes] = alone ? 1 : 0;
  if (!compressed.empty()) std::memcpy(bytes.data() + kHashBytes + 1, compressed.data(), compressed.size());
  return bytes;
}

/// The item of `items` with this id, or nullptr; const as `items` is.
template <class Items> auto* findById(Items& items, uint32_t id) {
  // The pointer refers into the vector, so adding or erasing items can make it stale. What the
  // store remembers between calls is therefore kept as ids.
  const auto found = std::find_if(items.begin(), items.end(), [id](const auto& item) { return item.id == id; });
  return found == items.end() ? nullptr : &*found;
}
}  // namespace

KeyframeStore::KeyframeStore() { clear(); }

void KeyframeStore::setSettings(const KeyframeSettings& settings) {
  settings_ = settings;
  // An interval of 0 would make a keyframe due again at the very tick of the last one.
  settings_.everyTicks = std::max<uint64_t>(settings_.everyTicks, 1);
  // A lowered memory cap takes effect at once rather than at the next keyframe.
  thin();
}

KeyframeStore::~KeyframeStore() { job_.cancel(); }

// nextKeyframeId_ is not reset, so an id handed out earlier does not come to mean a later
// keyframe. lastAgreed_ can stay as it is, because it is read only while following_ is set, and
// leaveKeyframe sets both together.
void KeyframeStore::clear() {
  job_.cancel();
  keyframes_.clear();
  branches_.clear();
  current_ = 0;
  following_ = false;
  ahead_.clear();
  standingAt_ = 0;
  intervalFrom_ = 0;
  wentBack_ = false;
  replayable_ = true;
  lastKeyframeTick_ = 0;
  baseForNext_ = 0;
  memoryInUse_ = 0;
}

const Keyframe* KeyframeStore::keyframe(uint32_t id) const { return findById(keyframes_, id); }

const Branch* KeyframeStore::branch(uint32_t id) const { return findById(branches_, id); }

// There must be a branch and current_ must name it, as the result of the search is not checked;
// noteRun makes the first branch before it comes here.
Branch& KeyframeStore::currentBranchRecord() { return *findById(branches_, current_); }

const Keyframe* KeyframeStore::latestOn(uint32_t branchId) const {
  const Keyframe* latest = nullptr;
  for (const Keyframe& k : keyframes_)
    if (k.branch == branchId && (!latest || k.tick >= latest->tick)) latest = &k;
  return latest;
}

void KeyframeStore::branchAt(const Keyframe* from) {
  // Without a keyframe to leave from, the new branch hangs on the current one at tick 0. The
  // latest tick is then brought up to date by noteRun or follow.
  beginBranch(from ? from->branch : current_, from, from ? from->tick : 0);
}

void KeyframeStore::beginBranch(uint32_t parent, const Keyframe* from, uint64_t tick) {
  Branch b;
  // Ids count from 1, since 0 stands for no parent and no keyframe. Branches are appended in order
  // and removed only all together, so the last one has the highest id.
  b.id = branches_.empty() ? 1 : branches_.back().id + 1;
  b.parent = parent;
  b.fromKeyframe = from ? from->id : 0;
  b.fromTick = from ? from->tick : tick;
  b.latestTick = tick;
  branches_.push_back(std::move(b));
  current_ = branches_.back().id;
}

void KeyframeStore::afterTick(const Simulation& sim, const SeededRandom& random, const ExtrasNow& extras,
                              bool replayable, bool mayStart) {
  noteRun(sim, random, extras, replayable, false, mayStart);
}

void KeyframeStore::noteRun(const Simulation& sim, const SeededRandom& random, const ExtrasNow& extras,
                            bool replayable, bool change, bool mayStart) {
  // Done first, so that a keyframe the child has finished is on its branch before the decisions
  // below look at the branches.
  collect();
  const uint64_t tick = sim.observation.ticks;
  if (branches_.empty()) {
    beginBranch(0, nullptr, tick);
    lastKeyframeTick_ = tick;
    startKeyframe(sim, random, extras());  // where the run begins
  }
  // The choice between the branches waits until the run moves, so going back merely to look leaves
  // the tree as it was.
  if (wentBack_) leaveKeyframe(change);
  // follow may end the following, either at the branch's end or because the run differs. The code
  // after the return below then treats this tick as part of the current branch.
  if (following_) follow(sim, change);
  if (following_) return;  // the branch reaches further already, with its keyframes
  Branch& b = currentBranchRecord();
  b.latestTick = tick;
  b.curve.clear();  // the world's own history is the current branch's
  if (!replayable) {
    replayable_ = false;
    // While a keyframe is being made, what happens belongs to the run after it.
    if (!job_.running()) markInterval(false);
  }
  // Counted from the last keyframe started, not from round ticks: with an interval of 100 and the
  // last at 300, the next is due at 400. If it can start only at 407, the one after is due at 507.
  if (mayStart && !job_.running() && tick >= lastKeyframeTick_ + settings_.everyTicks)
    startKeyframe(sim, random, extras());
}

void KeyframeStore::leaveKeyframe(bool change) {
  wentBack_ = false;
  const Keyframe* from = keyframe(standingAt_);
  const Branch* own = from ? branch(from->branch) : nullptr;
  // Running on from a branch's end goes on with that branch; running on from anywhere else
  // follows the future it recorded; a change begins a new one.
  if (own && own->latestTick == from->tick && latestOn(own->id) == from) {
    // Nothing was recorded beyond this keyframe, so even a change has no future to contradict and
    // needs no new branch.
    current_ = own->id;
  } else if (from && !change) {
    // lastAgreed_ is the point where a new branch would start if the run later differs. ahead_
    // gets the later keyframes in rising ticks, as ids because thinning may drop some of them
    // meanwhile.
    following_ = true;
    lastAgreed_ = from->id;
    replayable_ = from->replaysOn;
    ahead_.clear();
    for (const Keyframe* k : path(current_))
      if (k->tick > from->tick) ahead_.push_back(k->id);
  } else {
    branchAt(from);
  }
}

void KeyframeStore::follow(const Simulation& sim, bool change) {
  const uint64_t tick = sim.observation.ticks;
  bool differs = change;
  std::erase_if(ahead_, [this](uint32_t id) { return !keyframe(id); });  // thinned meanwhile
  // With keyframes ahead at 300 and 400 and the run at 350, the one at 300 is taken off unchecked
  // and the one at 400 waits until the run reaches it.
  while (!differs && !ahead_.empty() && keyframe(ahead_.front())->tick <= tick) {
    const Keyframe& k = *keyframe(ahead_.front());
    // One passed unseen (the world was replayed beyond it) has nothing to check.
    if (k.tick == tick) {
      // A replay that has reached the same tick must have the same state hash; one that has not
      // has left the recorded run somewhere since lastAgreed_.
      differs = computeStateHash(sim) != k.stateHash;
      if (!differs) lastAgreed_ = k.id, replayable_ = k.replaysOn;
    }
    ahead_.erase(ahead_.begin());
  }
  if (differs) {
    // mayDrop spares lastAgreed_ while following_ is set, so this is looked up before the branch
    // is made; from then on the new branch's fromKeyframe protects it.
    const Keyframe* from = keyframe(lastAgreed_);
    following_ = false;
    branchAt(from);
    Branch& b = currentBranchRecord();
    b.latestTick = tick;
    b.replaysFromStart = false;  // the run since that keyframe is not the one recorded
    intervalFrom_ = from ? from->id : 0;
    // The next keyframe is timed from the one the branch left, so it may be due at once when the
    // run differs long after it.
    lastKeyframeTick_ = from ? from->tick : tick;
    replayable_ = false;
    return;
  }
  if (tick >= currentBranchRecord().latestTick) stopFollowing();
}

void KeyframeStore::stopFollowing() {
  following_ = false;
  ahead_.clear();
  Branch& b = currentBranchRecord();
  b.curve.clear();  // the world's own history reaches as far now
  // The run has caught up with what was recorded, so the bookkeeping resumes from the branch's
  // last keyframe as if the run had never been away.
  if (const Keyframe* latest = latestOn(b.id)) {
    intervalFrom_ = latest->id;
    lastKeyframeTick_ = latest->tick;
    replayable_ = latest->replaysOn;
  }
}

void KeyframeStore::setCause(uint32_t branch, std::string cause) {
  if (Branch* b = findById(branches_, branch)) b->cause = std::move(cause);
}

// Records that the run since intervalFrom_ cannot be reproduced by replaying. A keyframe's own
// flag speaks for its own branch; if the current branch left from a keyframe of another, the flag
// belongs to the new branch, or the parent's intact run would be marked as well. replaysOnFrom
// reads the two flags by the same rule.
void KeyframeStore::markInterval(bool replays) {
  if (replays) return;
  Keyframe* from = findById(keyframes_, intervalFrom_);
  if (!from) return;
  if (from->branch == current_)
    from->replaysOn = false;
  else
    currentBranchRecord().replaysFromStart = false;
}

void KeyframeStore::startKeyframe(const Simulation& sim, const SeededRandom& random, const WorldFileExtras& extras) {
  const Keyframe* base = keyframe(baseForNext_);
  const std::span<const uint8_t> baseBytes = base ? std::span<const uint8_t>(base->compressed) : std::span<const uint8_t>();
  // A keyframe compressed against its base grows with the time between them. Once it would take
  // more than the average of the base and those compressed against it so far, a new base makes the
  // average smaller.
  std::size_t groupBytes = 0, groupSize = 0;
  // For example, a base of 1,000,000 bytes with two dependents of 100,000 and 200,000 averages
  // 1,300,000 / 3. A new keyframe of 433,333 bytes is still kept against the base, and one of
  // 433,334 is made to stand alone. The test multiplies instead of dividing, so nothing is lost to
  // rounding.
  for (const Keyframe& k : keyframes_)
    if (base && (k.id == base->id || k.base == base->id)) groupBytes += k.compressed.size(), ++groupSize;
  const SeededRandom::State generator = random.state();
  const bool started = job_.start([&] {
    const std::vector<uint8_t> payload = encodeWorldPayload(sim, generator, extras);
    const uint64_t hash = computeStateHash(sim);
    if (!baseBytes.empty()) {
      if (const auto reference = decompressKeyframe(baseBytes)) {
        std::vector<uint8_t> against = compressKeyframe(payload, *reference);
        if (!against.empty() && against.size() * groupSize <= groupBytes)
          return ForkedResult{std::nullopt, childResult(hash, false, against)};
      }
    }
    std::vector<uint8_t> alone = compressKeyframe(payload);
    if (alone.empty()) return ForkedResult{"its state could not be compressed", {}};
    return ForkedResult{std::nullopt, childResult(hash, true, alone)};
  });
  // Nothing has been changed yet, so lastKeyframeTick_ still makes the keyframe due and a later
  // tick tries again.
  if (!started) return;
  pending_ = Keyframe{};
  pending_.branch = current_;
  pending_.tick = sim.observation.ticks;
  pending_.clockSeconds = extras.clockSeconds;
  pending_.population = sim.population;
  pending_.plants = sim.plantCount;
  pending_.animals = sim.animalCount;
  // This is the base the child was offered; takePending sets it to 0 if the child chose to let the
  // keyframe stand alone.
  pending_.base = base ? base->id : 0;
  lastKeyframeTick_ = pending_.tick;
  // A new interval starts with this state. Whatever happens while the child works is gathered here
  // and becomes the new keyframe's replaysOn.
  replayable_ = true;
}

bool KeyframeStore::collect() {
  // Takes a result that is ready without waiting for one, whereas finishPending waits for the
  // child.
  if (!job_.running() || !job_.finished()) return false;
  return takePending();
}

void KeyframeStore::finishPending() {
  if (job_.running()) takePending();
}

bool KeyframeStore::takePending() {
  ForkedResult result = job_.wait();
  // A result no longer than the hash and the flag holds no keyframe.
  if (result.error || result.bytes.size() <= kHashBytes + 1) {
    // intervalFrom_ still names the keyframe before, so anything that broke the replay while the
    // child worked is charged to that one.
    markInterval(replayable_);  // the run before goes on to the next keyframe
    return false;
  }
  Keyframe k = std::move(pending_);
  std::memcpy(&k.stateHash, result.bytes.data(), kHashBytes);
  if (result.bytes[kHashBytes] == 1) k.base = 0;
  k.compressed.assign(result.bytes.begin() + kHashBytes + 1, result.bytes.end());
  k.bytes = k.compressed.size() + sizeof(Keyframe);
  k.replaysOn = replayable_;
  k.id = nextKeyframeId_++;
  intervalFrom_ = k.id;
  // Only keyframes that stand alone become bases, so reading one back takes at most two
  // decompressions.
  if (k.base == 0) baseForNext_ = k.id;
  memoryInUse_ += k.bytes;
  keyframes_.push_back(std::move(k));
  thin();
  return true;
}

void KeyframeStore::keyframeNow(const Simulation& sim, const SeededRandom& random, const WorldFileExtras& extras) {
  startKeyframeNow(sim, random, extras);
  finishPending();
}

void KeyframeStore::startKeyframeNow(const Simulation& sim, const SeededRandom& random, const WorldFileExtras& extras) {
  // One job runs at a time. Its result may also turn out to be the keyframe for this very tick,
  // which the test below then finds.
  finishPending();
  if (branches_.empty()) beginBranch(0, nullptr, sim.observation.ticks);
  const Keyframe* latest = latestOn(current_);
  if (latest && latest->tick == sim.observation.ticks) return;
  if (wentBack_) return;  // it stands at a keyframe already
  startKeyframe(sim, random, extras);
}

std::vector<const Keyframe*> KeyframeStore::path(uint32_t branchId) const {
  std::vector<const Keyframe*> found;
  uint64_t until = std::numeric_limits<uint64_t>::max();
  // The walk goes from the branch up to its root, taking from each ancestor the keyframes up to
  // the tick where its child left. If branch 1 has 0, 100, 200 and 300, and branch 2 left it at
  // 200 and has 250, the path of branch 2 is 0, 100, 200, 250. The pointers hold only until
  // keyframes_ changes.
  for (const Branch* b = branch(branchId); b; b = b->parent ? branch(b->parent) : nullptr) {
    for (const Keyframe& k : keyframes_)
      if (k.branch == b->id && k.tick <= until) found.push_back(&k);
    until = b->fromTick;
  }
  std::sort(found.begin(), found.end(), [](const Keyframe* a, const Keyframe* b) { return a->tick < b->tick; });
  return found;
}

const Keyframe* KeyframeStore::keyframeAtOrBefore(uint32_t branchId, uint64_t tick) const {
  const Keyframe* best = nullptr;
  for (const Keyframe* k : path(branchId))
    if (k->tick <= tick) best = k;
  return best;
}

bool KeyframeStore::replaysOnFrom(uint32_t branchId, const Keyframe& from) const {
  for (const Branch* b = branch(branchId); b; b = b->parent ? branch(b->parent) : nullptr) {
    if (b->id == from.branch) return from.replaysOn;
    // Tested before moving to the parent, whose keyframe flag tells of the run on the parent and
    // not on this branch. A keyframe that is not on the branch's path gives false.
    if (b->fromKeyframe == from.id) return b->replaysFromStart;  // it left its parent there
  }
  return false;
}

std::optional<std::vector<uint8_t>> KeyframeStore::payloadOf(uint32_t keyframeId) const {
  const Keyframe* k = keyframe(keyframeId);
  if (!k) return std::nullopt;
  // Here 0 means that the bytes were compressed without a reference. For the others the same base
  // payload has to be restored first, which is why mayDrop spares bases in use.
  if (k->base == 0) return decompressKeyframe(k->compressed);
  const Keyframe* base = keyframe(k->base);
  if (!base) return std::nullopt;
  const auto reference = decompressKeyframe(base->compressed);
  if (!reference) return std::nullopt;
  return decompressKeyframe(k->compressed, *reference);
}

std::optional<std::string> KeyframeStore::goBack(uint32_t keyframeId, Simulation& sim, SeededRandom& random,
                                                 const WorldFileExtras& now, WorldFileExtras& restored,
                                                 const LoadProgress& progress) {
  if (!keyframe(keyframeId)) return "That moment is no longer kept.";
  keyframeNow(sim, random, now);
  const Keyframe& k = *keyframe(keyframeId);  // thinning never drops the keyframe standing
  const auto payload = payloadOf(k.id);
  if (!payload) return "The keyframe at tick " + std::to_string(k.tick) + " could not be read back.";
  // Copied before the load writes into `sim`, so that the branch being left can keep its curve.
  const std::vector<PopulationSample> curve = sim.observation.history.samples();
  if (const auto problem = loadWorldPayload(*payload, sim, random, restored, k.stateHash, progress))
    return "The keyframe at tick " + std::to_string(k.tick) + " could not be restored: " + *problem + ".";
  sim.observation.ticks = restored.tick;
  // A branch followed from an earlier moment keeps the longer curve it recorded.
  if (Branch* left = findById(branches_, current_); left && !wentBack_ && !following_) left->curve = curve;
  // From here on the store is moved to the restored keyframe; a failed load has returned before
  // this, leaving its place among the branches as it was.
  following_ = false;
  ahead_.clear();
  wentBack_ = true;
  standingAt_ = k.id;
  intervalFrom_ = k.id;
  current_ = k.branch;
  lastKeyframeTick_ = k.tick;
  // A keyframe compressed against another passes on that base, so the next one is again compressed
  // against a keyframe that stands alone.
  baseForNext_ = k.base ? k.base : k.id;
  replayable_ = true;
  return std::nullopt;
}

// A keyframe is spared while something refers to it: the place the run stands or last agreed, the
// next keyframe's base, a branch that left from it, or another keyframe compressed against it. The
// latest on each branch stays too, as it marks how far the branch can be restored.
bool KeyframeStore::mayDrop(const Keyframe& k) const {
  if (k.id == standingAt_ && wentBack_) return false;
  if (k.id == lastAgreed_ && following_) return false;
  if (k.id == baseForNext_) return false;
  const Keyframe* latest = latestOn(k.branch);
  if (latest == &k) return false;
  for (const Branch& b : branches_)
    if (b.fromKeyframe == k.id) return false;
  return std::none_of(keyframes_.begin(), keyframes_.end(), [&](const Keyframe& other) { return other.base == k.id; });
}

void KeyframeStore::thin() {
  for (;;) {
    const bool overCap = memoryInUse_ > settings_.memoryCap || keyframes_.size() > kMostKeyframes;
    // Age is measured from the newest tick on any branch, so an old side branch grows sparse as
    // the run goes on elsewhere.
    uint64_t newest = 0;
    for (const Keyframe& k : keyframes_) newest = std::max(newest, k.tick);
    // The keyframe whose neighbours on its branch lie closest together for its age.
    Keyframe* drop = nullptr;
    Keyframe* dropBefore = nullptr;
    double dropScore = std::numeric_limits<double>::max();
    for (Keyframe& k : keyframes_) {
      if (!mayDrop(k)) continue;
      Keyframe *before = nullptr, *after = nullptr;
      for (Keyframe& other : keyframes_) {
        if (other.branch != k.branch || other.id == k.id) continue;
        if (other.tick <= k.tick && (!before || other.tick > before->tick)) before = &other;
        if (other.tick >= k.tick && (!after || other.tick < after->tick)) after = &other;
      }
      // The first and last keyframes of a branch have no neighbour on one side and are not
      // candidates.
      if (!before || !after) continue;
      // With keyframes every 100 ticks, the neighbours of one lie 200 apart. It may go without
      // memory pressure once newest - tick + 1 reaches 200 * 128 = 25600. The added 1 avoids
      // dividing by zero for the newest.
      const double score = double(after->tick - before->tick) / double(newest - k.tick + 1);
      if (score < dropScore) dropScore = score, drop = &k, dropBefore = before;
    }
    // Over the cap, the lowest score goes whatever its value. If nothing may be dropped, the loop
    // ends even above the cap.
    if (!drop || (!overCap && dropScore * kAgeToGap > 1)) return;
    // The run from the keyframe before now reaches to the one after.
    dropBefore->replaysOn = dropBefore->replaysOn && drop->replaysOn;
    // The size is taken off before the erase, which shifts the later keyframes and makes `drop`
    // stale. The next round searches afresh, because one removal widens the gaps around its
    // neighbours and may free a base.
    memoryInUse_ -= drop->bytes;
    keyframes_.erase(keyframes_.begin() + (drop - keyframes_.data()));
  }
}
