/*
 * Keeps a run's keyframes as world files in a folder beside a tab-separated index, and checks such
 * a folder closely when it is read back. Recording goes through KeyframeRecorder: claim() must
 * succeed before record(), which saves a world file, adds its entry to the list in memory and
 * rewrites the index whole. For reading, readKeyframeFolder parses the index and checks the files
 * it names, keyframeAtOrBefore picks an entry, and loadKeyframe loads it and compares tick, clock
 * and hash with the recorded ones. Failures are returned as text meant for the user.
 */
#include "simulation/keyframe_folder.h"

#include "core/state_hash.h"
#include "core/world.h"
#include "simulation/command_line_words.h"
#include "simulation/file_identity.h"
#include "simulation/file_paths.h"
#include "simulation/safe_file_write.h"
#include "simulation/world_file.h"

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace {
// Written by keyframeIndexText and looked for by parseKeyframeIndex; with another prefix, indexes
// already on disk would read back without their run.
constexpr std::string_view kRunPrefix = "# run: ";
/// Far beyond any index: a line per keyframe is some sixty bytes.
constexpr uint64_t kLargestIndex = uint64_t(64) << 20;
/// Beyond any tick a run can reach (a loaded world's 2^62 and a run of 10^18 more).
constexpr uint64_t kLargestKeyframeTick = uint64_t(INT64_MAX);
constexpr std::size_t kLongestFileName = 255;

std::string indexPath(const std::string& folder) { return (std::filesystem::path(folder) / kKeyframeIndexName).string(); }

/// The clock in the fewest digits that read back as the same double, so that a keyframe's clock
/// can be compared exactly with its file's.
std::string clockText(double seconds) {
  // to_chars writes no terminator, so the string is cut at the end it reports.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
  return std::string(buffer, result.ptr);
}

// The character filter comes first because from_chars would also accept words such as "inf" and
// "nan". The whole text must be used up, so "12.5.1" fails although 12.5 can be read from it. The
// range is half open: 86399.5 passes and 86400 does not. `seconds` is written only on success.
bool readClock(std::string_view text, double& seconds) {
  if (text.empty() || text.find_first_not_of("0123456789.e-") != std::string_view::npos) return false;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  if (!std::isfinite(value) || value < 0 || value >= 86400) return false;
  seconds = value;
  return true;
}

// Sixteen hexadecimal digits are exactly 64 bits, so the length check rules out overflow and the
// digit check means that the whole text is read. A hash with leading zeros must keep them.
bool readHash(std::string_view text, uint64_t& hash) {
  if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string_view::npos) return false;
  return std::from_chars(text.data(), text.data() + text.size(), hash, 16).ec == std::errc();
}

/// A name within the folder: not a path leading elsewhere, nor one a message could not show.
bool plainFileName(std::string_view name) {
  // With slashes, "." and ".." refused, joining the name to the folder cannot climb out of it. A
  // link under a plain name still could, which is what keptInside looks at.
  if (name.empty() || name.size() > kLongestFileName || name == "." || name == "..") return false;
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would compare as control
    // characters; the cast lets UTF-8 names through.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

/// Whether the file `path` of `folder`, its links followed, lies in that folder itself: a record's
/// files are read only there, as its index's plain names already say.
bool keptInside(const std::string& path, const std::string& folder) {
  // realpath fails for a missing file, which then counts as not inside. The buffer it returns is
  // allocated with malloc, hence the free below.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return false;
  const std::string where = folderOf(real);
  std::free(real);
  // Folders are compared by identity rather than by spelling, so that a folder given as a relative
  // path or through a link still matches the resolved one.
  FileIdentity fileFolder, recordFolder;
  return identifyFile(where, fileFolder) && identifyFile(folder, recordFolder) && fileFolder == recordFolder;
}

/// A keyframe's line, or what is wrong with it as the end of a phrase starting "line N".
std::optional<std::string> readKeyframeLine(std::string_view line, KeyframeEntry& keyframe) {
  std::string_view fields[4];
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    // Tested before the store, so that a fifth field is refused instead of being written past the
    // array. A trailing tab counts as well, since it opens a fifth, empty field.
    if (count == 4) return " has more than the four fields tick, clock, state and file";
    fields[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (count != 4) return " does not have the four fields tick, clock, state and file, separated by tabs";
  // Fields are judged from left to right and stored as they pass, so a refused line leaves
  // `keyframe` partly filled; parseKeyframeIndex discards such an entry.
  if (!readWholeNumber(fields[0], kLargestKeyframeTick, keyframe.tick)) return " has a tick that is not a whole number in decimal digits";
  if (!readClock(fields[1], keyframe.clock)) return " has a clock that is not a number of seconds from 0 to 86400";
  if (!readHash(fields[2], keyframe.stateHash)) return " has a state hash that is not 16 lowercase hexadecimal digits";
  if (!plainFileName(fields[3])) return " has a file name that does not name a file in the folder";
  keyframe.file = fields[3];
  return std::nullopt;
}
}  // namespace

std::string keyframeFileName(uint64_t tick) {
  // Nine characters before the tick, at most twenty digits, ten for the ending and the terminator
  // make 40, so the largest tick fits.
  char name[48];
  std::snprintf(name, sizeof name, "keyframe-%09" PRIu64 ".kestrelle", tick);
  return name;
}

std::string keyframeLabel(const KeyframeEntry& keyframe) {
  return "keyframe at tick " + std::to_string(keyframe.tick) + " (" + keyframe.file + ")";
}

std::string keyframeIndexText(const KeyframeIndex& index) {
  std::string text = "# Kestrelle keyframes: the tick each world file was taken at, the clock then (seconds since\n"
                     "# midnight) and the state hash of the world it holds.\n";
  if (!index.run.empty()) {
    // A line break within the words would end the comment line, and the rest would be read back as
    // a header or a keyframe.
    std::string run = index.run;
    for (char& c : run)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';  // one line, whatever the words held
    text.append(kRunPrefix).append(run).append("\n");
  }
  text.append(kKeyframeColumns).append("\n");
  for (const KeyframeEntry& k : index.keyframes)
    text += std::to_string(k.tick) + '\t' + clockText(k.clock) + '\t' + stateHashText(k.stateHash) + '\t' + k.file + '\n';
  return text;
}

std::optional<std::string> parseKeyframeIndex(std::string_view text, KeyframeIndex& index) {
  KeyframeIndex read;
  bool headerSeen = false;
  // The views point into the caller's text, not into the loop's `line`, so they stay valid from
  // one line to the next.
  std::unordered_set<std::string_view> names;
  // Blank and comment lines are counted too, so that the number in a message is the line's place
  // in the text.
  for (uint64_t number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const std::string at = "line " + std::to_string(number);
    if (line.front() == '#') {
      // The first run line that holds any words is kept; later ones are passed over like other
      // comments.
      if (line.starts_with(kRunPrefix) && read.run.empty()) read.run = line.substr(kRunPrefix.size());
      continue;
    }
    if (!headerSeen) {
      if (line != kKeyframeColumns) return at + " is not the column header (tick, clock, state and file, separated by tabs)";
      headerSeen = true;
      continue;
    }
    KeyframeEntry keyframe;
    if (const auto problem = readKeyframeLine(line, keyframe)) return at + *problem;
    if (!read.keyframes.empty() && keyframe.tick <= read.keyframes.back().tick)
      return at + " has a tick no later than the line before it";
    // Exactly four fields were accepted above, so the name is what follows the last tab. Rising
    // ticks alone would not stop two lines from naming one file.
    if (!names.insert(line.substr(line.rfind('\t') + 1)).second) return at + " names a file that an earlier line names";
    keyframe.line = number;
    read.keyframes.push_back(std::move(keyframe));
  }
  if (!headerSeen) return std::string("it has no column header");
  if (read.keyframes.empty()) return std::string("it lists no keyframe");
  // Handed over only once the whole text has passed, which is how a bad line leaves the caller's
  // index alone.
  index = std::move(read);
  return std::nullopt;
}

std::string keyframePath(const std::string& folder, const KeyframeEntry& keyframe) {
  return (std::filesystem::path(folder) / keyframe.file).string();
}

std::optional<std::string> readKeyframeFolder(const std::string& folder, KeyframeIndex& index) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    return "Cannot read the keyframes in " + quotedFileName(folder) + ": it cannot be examined (" + std::strerror(errno) + ").";
  if (!S_ISDIR(st.st_mode)) return "Cannot read the keyframes in " + quotedFileName(folder) + ": it is not a folder.";
  const std::string path = indexPath(folder);
  const std::string refusal = "Cannot read the keyframe index " + quotedFileName(path) + ": ";
  // When the index is missing, stat fails here and in the next test, and the case is left to
  // readRegularFile.
  if (::stat(path.c_str(), &st) == 0 && !keptInside(path, folder)) return refusal + "it links to a file outside the folder.";
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) > kLargestIndex)
    return refusal + "it is far larger than any keyframe index.";
  std::vector<uint8_t> bytes;
  if (const auto problem = readRegularFile(path, kLargestIndex, bytes)) return refusal + *problem + ".";
  KeyframeIndex read;
  if (const auto problem = parseKeyframeIndex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), read))
    return refusal + *problem + ".";
  for (const KeyframeEntry& k : read.keyframes) {
    const std::string file = keyframePath(folder, k);
    // Composed before the stat below, so that building the text cannot disturb the errno which
    // that call leaves.
    const std::string missing = refusal + "line " + std::to_string(k.line) + " names the file " + quotedFileName(k.file) + ", which ";
    if (::stat(file.c_str(), &st) != 0)
      return missing + (errno == ENOENT ? std::string("is missing.") : "cannot be examined (" + std::string(std::strerror(errno)) + ").");
    if (!S_ISREG(st.st_mode)) return missing + "is not a regular file.";
    if (!keptInside(file, folder)) return missing + "links to a file outside the folder.";
  }
  index = std::move(read);
  return std::nullopt;
}

const KeyframeEntry* keyframeAtOrBefore(const KeyframeIndex& index, uint64_t tick) {
  // Entries rise by tick, so the last one that fits is the latest: of 0, 3000 and 6000, tick 5999
  // gives 3000. The pointer refers into `index` and holds only while its list is unchanged.
  const KeyframeEntry* found = nullptr;
  for (const KeyframeEntry& k : index.keyframes)
    if (k.tick <= tick) found = &k;
  return found;
}

std::string keyframeHashMismatch(const KeyframeEntry& keyframe, std::string_view what, uint64_t hash) {
  return keyframeLabel(keyframe) + " does not match: recorded hash " + stateHashText(keyframe.stateHash) + ", " +
         std::string(what) + " " + stateHashText(hash);
}

KeyframeLoad loadKeyframe(const std::string& folder, const KeyframeEntry& keyframe, Simulation& sim, SeededRandom& random,
                          WorldFileExtras& extras, std::string& error) {
  // This message is passed on as it stands, while the phrases composed below get their full stop
  // at the end.
  if (auto problem = loadWorldFile(keyframePath(folder, keyframe), sim, random, extras)) {
    error = std::move(*problem);
    return KeyframeLoad::Unreadable;
  }
  // The hash is taken from the world just loaded, so on a mismatch `sim` has already been
  // overwritten; the caller cannot count on its earlier state.
  const uint64_t hash = computeStateHash(sim);
  if (extras.tick != keyframe.tick)
    error = keyframeLabel(keyframe) + " does not match: the file holds tick " + std::to_string(extras.tick);
  else if (extras.clockSeconds != keyframe.clock)
    error = keyframeLabel(keyframe) + " does not match: recorded clock " + clockText(keyframe.clock) +
            ", the file's clock " + clockText(extras.clockSeconds);
  else if (hash != keyframe.stateHash)
    error = keyframeHashMismatch(keyframe, "the file's hash", hash);
  else
    return KeyframeLoad::Loaded;
  error += ".";
  return KeyframeLoad::Mismatch;
}

KeyframeRecorder::KeyframeRecorder(std::string folder, std::string run) : folder_(std::move(folder)) {
  index_.run = std::move(run);
}

KeyframeRecorder::~KeyframeRecorder() {
  // Closing the descriptor lets go of the lock, but the lock file stays in the folder. refusal()
  // looks for an index and for links, so that leftover does not bar another run.
  if (lock_ >= 0) ::close(lock_);
}

std::optional<std::string> KeyframeRecorder::refusal(const std::string& folder) {
  const std::string refused = "Cannot record keyframes in " + quotedFileName(folder) + ": ";
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    return errno == ENOENT ? std::nullopt : std::optional(refused + "it cannot be examined (" + std::strerror(errno) + ").");
  if (!S_ISDIR(st.st_mode)) return refused + "it is not a folder.";
  // lstat rather than stat, so that even a dangling link under the index's name is noticed.
  if (::lstat(indexPath(folder).c_str(), &st) == 0)
    return refused + "it already holds the keyframe index of a run (" + std::string(kKeyframeIndexName) +
           "), which a new record would garble; choose another folder.";
  // If the folder cannot be opened, the iterator starts at its end and the loop is skipped,
  // leaving `failure` to the test after it.
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failure))
    if (entry.is_symlink(failure))
      return refused + "it holds the symbolic link " + quotedFileName(entry.path().filename().string()) +
             ", which a keyframe written under its name would follow out of the folder; choose a folder without links.";
  if (failure) return refused + "its files cannot be listed (" + failure.message() + ").";
  return std::nullopt;
}

std::optional<std::string> KeyframeRecorder::claim() {
  const std::string refused = "Cannot record keyframes in " + quotedFileName(folder_) + ": ";
  std::error_code failure;
  std::filesystem::create_directories(folder_, failure);
  if (failure) return refused + "it cannot be made (" + failure.message() + ").";
  // A lock rather than a file made only if missing: the lock goes with the run, however it ends.
  const std::string lock = (std::filesystem::path(folder_) / kKeyframeLockName).string();
  // O_NOFOLLOW makes a link under the lock's name fail here, so that no file elsewhere is created
  // or locked through it. O_CLOEXEC keeps a program executed from this process from holding the
  // descriptor, and the lock with it.
  lock_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (lock_ < 0) return refused + "it cannot be locked for this run (" + std::strerror(errno) + ").";
  // LOCK_NB refuses at once instead of waiting for the other run to end.
  if (::flock(lock_, LOCK_EX | LOCK_NB) != 0)
    return refused + (errno == EWOULDBLOCK ? std::string("another run is recording into it; choose another folder.")
                                           : "it cannot be locked for this run (" + std::string(std::strerror(errno)) + ").");
  // Judged with the lock held, so that an index left by a run that has just ended is seen even if
  // an earlier call found none.
  return refusal(folder_);
}

std::optional<std::string> KeyframeRecorder::record(const Simulation& sim, const SeededRandom& random, uint64_t tick,
                                                    double clock) {
  // The file name comes from the tick and parseKeyframeIndex demands strictly rising ticks, so the
  // caller must pass a later tick each time. `line` stays 0, as it belongs to an index read from
  // text.
  KeyframeEntry keyframe{tick, clock, computeStateHash(sim), keyframeFileName(tick)};
  if (auto error = saveWorldFile(keyframePath(folder_, keyframe), sim, random, WorldFileExtras{{}, tick, clock}))
    return error;
  // The world file is saved before the index names it: a run cut short in between leaves a file
  // that no line lists, rather than a line without its file. If writing the index fails, the entry
  // stays in the list and goes out with the next write.
  index_.keyframes.push_back(std::move(keyframe));
  const std::string text = keyframeIndexText(index_);
  const std::string path = indexPath(folder_);
  if (auto problem = writeFileSafely(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
    return "Cannot write the keyframe index " + quotedFileName(path) + ": " + *problem + ".";
  return std::nullopt;
}

std::optional<uint64_t> KeyframeRecorder::lastTick() const {
  if (index_.keyframes.empty()) return std::nullopt;
  return index_.keyframes.back().tick;
}
