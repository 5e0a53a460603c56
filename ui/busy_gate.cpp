/*
 * Counts running ticks and long commands and holds named commands back while either count is above
 * zero. A guard raises its count at entry and lowers it through leave, which then drains the queue
 * with runWaiting. A command that finds the gate free is run directly instead of being queued.
 */
#include "ui/busy_gate.h"

#include <algorithm>
#include <exception>
#include <utility>

// The count is compared, not tested against zero: a guard made in a destructor during unwinding
// starts at 1 and still ends normally at 1.
BusyGate::Guard::Guard(BusyGate& gate, Work work)
    : gate_(gate), work_(work), exceptionsAtEntry_(std::uncaught_exceptions()) {
  ++(work == Work::Tick ? gate_.ticks_ : gate_.longCommands_);
}

BusyGate::Guard::~Guard() noexcept(false) { gate_.leave(work_, std::uncaught_exceptions() > exceptionsAtEntry_); }

// Leaving by an exception frees the gate but runs nothing: the waiting commands run at the next
// free moment instead of in the middle of the unwinding.
void BusyGate::leave(Work work, bool unwinding) {
  --(work == Work::Tick ? ticks_ : longCommands_);
  if (!unwinding) runWaiting();
}

void BusyGate::runWhenFree(const std::string& name, std::function<void()> command) {
  queue(name, std::move(command), Place::Back);
}

void BusyGate::runFirstWhenFree(const std::string& name, std::function<void()> command) {
  queue(name, std::move(command), Place::Front);
}

void BusyGate::queue(const std::string& name, std::function<void()> command, Place place) {
  if (!busy()) {
    runWaiting();
    if (!busy()) {
      command();
      return;
    }
  }
  // The earlier command keeps its place, even when the newcomer asked for the front.
  if (waiting(name)) return;
  if (place == Place::Front) waiting_.emplace_front(name, std::move(command));
  else waiting_.emplace_back(name, std::move(command));
}

bool BusyGate::waiting(const std::string& name) const {
  return std::any_of(waiting_.begin(), waiting_.end(), [&](const auto& entry) { return entry.first == name; });
}

void BusyGate::runWaiting() {
  if (running_) return;
  running_ = true;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{running_};
  while (!busy() && !waiting_.empty()) {
    // Taken off the queue before it runs, so that a command that throws is not run again.
    std::function<void()> command = std::move(waiting_.front().second);
    waiting_.pop_front();
    command();
  }
}
