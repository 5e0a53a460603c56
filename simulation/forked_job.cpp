#include "simulation/forked_job.h"

#include "simulation/forked_child_memory.h"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uint8_t kSucceeded = 1, kFailed = 2;
/// A background child's niceness: it runs whenever the program leaves a processor free.
constexpr int kBackgroundNiceness = 10;

bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* at = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= std::size_t(n);
  }
  return true;
}

/// The child's side: one status byte, then the error text or the bytes, to the end of the pipe.
[[noreturn]] void runInChild(int fd, const std::function<ForkedResult()>& work) {
  enterForkedChild();  // before anything allocates: the allocator may be locked by a thread left behind
  bool sent = false;
  try {
    const ForkedResult result = work();
    const uint8_t status = result.error ? kFailed : kSucceeded;
    sent = writeAll(fd, &status, 1) && (result.error ? writeAll(fd, result.error->data(), result.error->size())
                                                     : writeAll(fd, result.bytes.data(), result.bytes.size()));
  } catch (...) {
  }
  // _exit: nothing of the program's (buffers, handlers, the window system's connection) is run
  // or flushed twice.
  ::_exit(sent ? 0 : 1);
}
}  // namespace

ForkedJob::~ForkedJob() {
  if (running()) wait();
}

bool ForkedJob::start(const std::function<ForkedResult()>& work, ChildPriority priority) {
  if (running()) return false;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    if (priority == ChildPriority::Background) ::setpriority(PRIO_PROCESS, 0, kBackgroundNiceness);
    runInChild(fds[1], work);
  }
  ::close(fds[1]);
  child_ = child;
  finished_ = false;
  received_.clear();
  reader_ = std::thread([this, fd = fds[0]] {
    uint8_t buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      received_.insert(received_.end(), buffer, buffer + n);
    }
    ::close(fd);
    // The child is reaped by wait() alone, on the caller's thread, so that cancel() never signals
    // a process id that was already given back.
    finished_ = true;
  });
  return true;
}

void ForkedJob::cancel() {
  if (!running()) return;
  ::kill(child_, SIGKILL);
  wait();
}

ForkedResult ForkedJob::wait() {
  if (!running()) return {};
  reader_.join();
  while (::waitpid(child_, &status_, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  ForkedResult result;
  const bool exited = WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  if (!exited || received_.empty() || (received_[0] != kSucceeded && received_[0] != kFailed)) {
    result.error = "the background process stopped unexpectedly";
  } else if (received_[0] == kFailed) {
    result.error = std::string(received_.begin() + 1, received_.end());
  } else {
    result.bytes.assign(received_.begin() + 1, received_.end());
  }
  received_.clear();
  received_.shrink_to_fit();
  return result;
}

void useLargePagesForForking(void* data, std::size_t bytes) {
  constexpr uintptr_t kLargePage = uintptr_t(1) << 21;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLargePage - 1);
  if (end <= begin) return;
  void* const at = reinterpret_cast<void*>(begin);
  if (::madvise(at, end - begin, MADV_HUGEPAGE) != 0) return;
#ifndef MADV_COLLAPSE
  constexpr int MADV_COLLAPSE = 25;  // Linux 6.1; older kernels refuse it, and the advice above still holds
#endif
  ::madvise(at, end - begin, MADV_COLLAPSE);
}
