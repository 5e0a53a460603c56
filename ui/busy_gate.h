#pragma once
// Whether the window is busy: a tick running, or a long command (seeding, a dialog that holds the
// world still while it is open). Ticks do not start while it is busy; commands that must not run
// in the middle of either wait in its queue and run, in the order they came, once it is free.

#include <deque>
#include <functional>
#include <string>

class BusyGate {
public:
  enum class Work { Tick, LongCommand };

  /// Marks the window busy for its own lifetime; nothing to lower by hand, so that an exception
  /// leaving the section frees the gate as well. The last guard to end runs the waiting
  /// commands, unless an exception is on its way, so an exception of one of them comes out of
  /// the guard's end.
  class [[nodiscard]] Guard {
  public:
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() noexcept(false);

  private:
    friend class BusyGate;
    Guard(BusyGate& gate, Work work);
    BusyGate& gate_;
    Work work_;
    int exceptionsAtEntry_;
  };

  Guard enter(Work work) { return Guard(*this, work); }
  bool busy() const { return ticks_ + longCommands_ > 0; }
  bool inLongCommand() const { return longCommands_ > 0; }
  /// Runs `command` now when the gate is free; otherwise queues it to run once the gate is free,
  /// unless a command under the same name already waits there.
  void runWhenFree(const std::string& name, std::function<void()> command);
  /// The same, but ahead of the commands already waiting: for work that brings the state back
  /// into agreement with itself (a relayout after a zoom), which a waiting save must not miss.
  void runFirstWhenFree(const std::string& name, std::function<void()> command);

private:
  enum class Place { Back, Front };
  void queue(const std::string& name, std::function<void()> command, Place place);
  bool waiting(const std::string& name) const;
  void leave(Work work, bool unwinding);
  void runWaiting();

  int ticks_ = 0;
  int longCommands_ = 0;
  bool running_ = false;  ///< the queue is being run: a command's own guard leaves it to that run
  std::deque<std::pair<std::string, std::function<void()>>> waiting_;
};
