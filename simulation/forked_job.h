#pragma once
// Work on the state as it stands now, done in a child process while the program runs on. The
// child is a fork: it sees the program's memory as it was at that moment (the kernel shares the
// pages and copies one only when the program writes to it), so taking the copy holds the program
// for the time the fork takes — a few milliseconds for a full world — however long the work runs.
//
// The work runs in a process with only the forking thread: it may read the state, allocate
// (memory of the child's own, simulation/forked_child_memory.h), compress and write files, but
// must not touch the window system, sound, or locks that other threads might have held at the
// fork, nor call malloc itself (a library it calls must take its memory as zstd does here).

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

/// What the work gives back: an error, or bytes.
struct ForkedResult {
  std::optional<std::string> error;  ///< a phrase or sentence for the user; nothing on success
  std::vector<uint8_t> bytes;
};

/// How a child's work weighs against the program's own: work of the background (a world kept
/// quietly as the last session) yields the processor to the program, which the user waits for.
enum class ChildPriority { Normal, Background };

class ForkedJob {
public:
  ForkedJob() = default;
  ForkedJob(const ForkedJob&) = delete;
  ForkedJob& operator=(const ForkedJob&) = delete;
  /// Waits for a job still running.
  ~ForkedJob();

  /// Starts `work` in a forked child; false (and nothing started) when no process could be made,
  /// or a job is still running. The caller holds the state still only for the duration of this call.
  bool start(const std::function<ForkedResult()>& work, ChildPriority priority = ChildPriority::Normal);
  /// True from start() until wait() has taken the result.
  bool running() const { return child_ > 0; }
  /// True when the child has sent all it will (it has ended, or is ending): wait() will not block for long.
  bool finished() const { return finished_.load(); }
  /// Waits for the child and gives its result; a child that ended without one (a crash, a kill)
  /// gives the error "the background process stopped unexpectedly". Nothing running: an empty result.
  ForkedResult wait();
  /// Ends a running child at once and forgets its result (work nobody needs any more).
  void cancel();

private:
  pid_t child_ = -1;
  std::thread reader_;
  std::vector<uint8_t> received_;
  int status_ = 0;
  std::atomic<bool> finished_{false};
};

/// Asks the kernel to back this memory with 2 MB pages, collapsing what is already there, so that a
/// fork copies one page-table entry per 2 MB of it rather than 512 (the world's cells: a fork
/// twice as fast). Where the kernel cannot, nothing changes.
void useLargePagesForForking(void* data, std::size_t bytes);
