// kestrelle_headless: the world without a window (see --help).

#include "tools/headless/options.h"
#include "tools/headless/run.h"

#include <atomic>
#include <csignal>
#include <iostream>

namespace {
std::atomic<bool> stopRequested{false};
extern "C" void requestStop(int) { stopRequested = true; }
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
  std::signal(SIGINT, requestStop);
  return runHeadless(options, std::cout, std::cerr, stopRequested);
}
