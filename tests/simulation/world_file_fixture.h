#pragma once
// A headless world with its own generator and manual clock, and a temporary folder for files.

#include "simulation/headless_run.h"
#include "core/world.h"
#include "simulation/crc32.h"
#include "simulation/world_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

struct HeadlessWorld {
  explicit HeadlessWorld(uint64_t seed, double clockSeconds = 43200) : random(seed), clock(clockSeconds) {}
  void run(int ticks) {
    for (int t = 0; t < ticks; ++t) {
      runHeadlessTick(sim, host, clock);
      ++tick;
    }
  }
  WorldFileExtras extras() const { return {std::nullopt, tick, clock.seconds()}; }

  SeededRandom random;
  ManualClock clock;
  Simulation sim{random, clock};
  HeadlessHost host{sim};
  uint64_t tick = 0;
};

/// A folder of its own under the system's temporary folder, removed with everything in it.
struct TemporaryFolder {
  TemporaryFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "kestrelle-" + std::to_string(getpid()) + "-" + (test ? test->name() : "suite");
    for (char& c : name)
      if (c == '/') c = '_';
    path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TemporaryFolder() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
  std::filesystem::path path;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Where each section's body lies in a payload, by tag text ("LIST"): offset and length.
inline std::map<std::string, std::pair<std::size_t, std::size_t>> sectionBodies(const std::vector<uint8_t>& payload) {
  std::map<std::string, std::pair<std::size_t, std::size_t>> bodies;
  std::size_t at = 0;
  while (at + 12 <= payload.size()) {
    const std::string tag(reinterpret_cast<const char*>(&payload[at]), 4);
    uint64_t length = 0;
    std::memcpy(&length, &payload[at + 4], 8);
    bodies[tag] = {at + 12, std::size_t(length)};
    at += 12 + length;
  }
  return bodies;
}
