#pragma once
// A folder of keyframes: world files taken every so many ticks of a run, and an index of their
// ticks, clocks and state hashes, so that any tick of the run can be reproduced from the keyframe
// before it and the whole record checked by running it again. The index is outside input when
// read back: every line is judged before it is trusted.

#include "core/random_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Simulation;
struct WorldFileExtras;

/// One keyframe as its index line records it.
struct KeyframeEntry {
  uint64_t tick = 0;       ///< ticks run when it was taken
  double clock = 0;        ///< the runner's clock then, seconds since midnight
  uint64_t stateHash = 0;  ///< computeStateHash of the state then
  std::string file;        ///< the world file's name within the folder
  uint64_t line = 0;       ///< its line in the index read, for messages
};

struct KeyframeIndex {
  std::string run;                  ///< the command line that recorded it, when known
  std::vector<KeyframeEntry> keyframes;  ///< by rising tick
};

/// The index's name within its folder.
inline constexpr std::string_view kKeyframeIndexName = "index.tsv";
/// The index's column header.
inline constexpr std::string_view kKeyframeColumns = "tick\tclock\tstate\tfile";

/// "keyframe-000003000.kestrelle": the tick in at least nine digits, so that names sort by tick.
std::string keyframeFileName(uint64_t tick);
/// "keyframe at tick 3000 (keyframe-000003000.kestrelle)", as messages name one.
std::string keyframeLabel(const KeyframeEntry& keyframe);

/// The index as text: comment lines (the run), the column header, a line per keyframe.
std::string keyframeIndexText(const KeyframeIndex& index);
/// Reads an index's text; on a bad line returns the problem as a phrase naming the line
/// ("line 4 has a tick no later than the line before it") and leaves `index` alone.
std::optional<std::string> parseKeyframeIndex(std::string_view text, KeyframeIndex& index);

/// Reads the index of `folder` and checks that every file it names is a regular file there.
/// Returns a one-sentence error naming the folder or the index (and its line), or nothing.
std::optional<std::string> readKeyframeFolder(const std::string& folder, KeyframeIndex& index);
/// The path of a keyframe's file.
std::string keyframePath(const std::string& folder, const KeyframeEntry& keyframe);
/// The latest keyframe taken at or before `tick`; nullptr when the first is later.
const KeyframeEntry* keyframeAtOrBefore(const KeyframeIndex& index, uint64_t tick);

/// What went wrong loading a keyframe.
enum class KeyframeLoad {
  Loaded,
  Unreadable,  ///< the file is not a sound world file
  Mismatch,    ///< the file holds another state, tick or clock than its index line records
};

/// Loads `keyframe` of `folder` into `sim`, `random` and `extras`, as loadWorldFile does, and
/// checks it against its index line; `error` gets the one-sentence reason when it fails.
KeyframeLoad loadKeyframe(const std::string& folder, const KeyframeEntry& keyframe, Simulation& sim, SeededRandom& random,
                          WorldFileExtras& extras, std::string& error);
/// "keyframe at tick 3000 (...) does not match: recorded hash A, replayed hash B", `what` being
/// "replayed hash" or "the file's hash".
std::string keyframeHashMismatch(const KeyframeEntry& keyframe, std::string_view what, uint64_t hash);

/// The file a recording run holds locked in its folder for as long as it runs.
inline constexpr std::string_view kKeyframeLockName = "recording.lock";

/// Writes a run's keyframes and keeps its index whole after each one.
class KeyframeRecorder {
public:
  KeyframeRecorder(std::string folder, std::string run);
  ~KeyframeRecorder();
  KeyframeRecorder(const KeyframeRecorder&) = delete;
  KeyframeRecorder& operator=(const KeyframeRecorder&) = delete;

  /// The refusal of recording into `folder`, as a sentence: it is not a folder, it already holds
  /// an index (a record of another run, which the new one would garble), or it holds a symbolic
  /// link (which a keyframe written under its name would follow out of the folder). A missing
  /// folder is made by claim(). Nothing when the recording may start.
  static std::optional<std::string> refusal(const std::string& folder);

  /// Makes the folder if need be and locks it for this run, so that two runs started into one new
  /// folder at once cannot both record there: the second is refused. Then judges the folder as
  /// refusal() does, under the lock. Returns a one-sentence refusal, or nothing.
  std::optional<std::string> claim();
  /// Writes the state as a keyframe and then the index with it (each safely, so that a run cut
  /// short leaves a sound folder), into the folder claim() took. Returns a one-sentence error, or
  /// nothing.
  std::optional<std::string> record(const Simulation& sim, const SeededRandom& random, uint64_t tick, double clock);
  /// The tick of the latest keyframe; nothing before the first.
  std::optional<uint64_t> lastTick() const;

private:
  std::string folder_;
  KeyframeIndex index_;
  int lock_ = -1;  ///< the locked file's descriptor, held open for the run
};
