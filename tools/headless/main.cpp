// kestrelle_headless: the world without a window (see --help).

#include "tools/headless/options.h"
#include "tools/headless/run.h"
#include "tools/headless/verify_run.h"
#include "simulation/safe_file_write.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {
RunInterruption interruption;

/// Asks the run to stop where it is. During a save (the world file or a keyframe) it ends the
/// program at once instead, saying where the run stopped: the file is written through a
/// temporary file and renamed over the old one only at the end, so ending before the rename
/// leaves the old file as it was, and the temporary is removed.
extern "C" void interrupt(int signal) {
  if (interruption.saving) {
    removePendingTemporaryFile();
    [[maybe_unused]] const ssize_t written =
        ::write(STDERR_FILENO, interruption.savingLine, interruption.savingLineLength.load());
    _exit(interruptedStatus(signal));
  }
  interruption.signal = signal;
}

void catchInterruptions() {
  struct sigaction action{};
  action.sa_handler = interrupt;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!parseRunOptions(argc, argv, options, error)) {
    std::cerr << "kestrelle_headless: " << error << "\n(see --help)\n";
    return kRunBadInput;
  }
  if (options.help) {
    std::cout << usageText();
    return 0;
  }
  if (options.listSwitches) {
    std::cout << switchListText();
    return 0;
  }
  if (options.checkOptions) return kRunSound;
  static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
                "the signal handler may only touch lock-free atomics");
  catchInterruptions();
  if (!options.verifyPath.empty()) return verifyKeyframes(options, std::cout, std::cerr, interruption);
  return runHeadless(options, std::cout, std::cerr, interruption);
}
