#pragma once
// The headless runner's command line.

#include "core/rules.h"
#include "simulation/headless_run.h"
#include "tools/headless/organism_placing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct RunOptions {
  uint64_t plants = 200;        ///< plants seeded after the world is cleared
  uint64_t animals = 20;        ///< animals seeded after the plants
  uint64_t ticks = 5000;        ///< one tick is 10 ms of the program's clock
  uint64_t seed = 1;            ///< seed of the random source
  uint64_t every = 500;         ///< ticks between two counter lines; 0: only the final line
  double startTime = 43200;     ///< clock at the start, seconds since midnight (noon)
  float zoom = 1.5f;            ///< the window's start zoom
  float panX = 0, panY = 0;     ///< cells
  std::vector<std::pair<Rule, bool>> switches;  ///< in the order given
  bool csv = false;
  bool check = false;           ///< check the state's invariants at every counter line
  bool timing = false;          ///< time every tick and print the figures after the final line
  bool progress = true;         ///< a progress line on stderr when it is a terminal
  bool help = false;
  bool listSwitches = false;
  bool checkOptions = false;    ///< only judge the options: exit 0 when they would start a run
  std::string loadPath;         ///< start from this world file instead of seeding
  std::string savePath;         ///< write the world here at the end of the run
  std::string phylogenyPath;    ///< write the phylogeny CSV here at the end of the run
  std::string speciesPath;      ///< write the species CSV here at the end of the run
  std::string speciesTreePath;  ///< write the species tree (Newick) here at the end of the run
  std::string keyframesPath;    ///< record keyframes of the run in this folder
  uint64_t keyframeEvery = 1000;  ///< ticks between two keyframes (10 s of the program's clock)
  std::string replayPath;       ///< run again from a keyframe of this folder...
  uint64_t replayTo = 0;        ///< ...to this tick
  std::string verifyPath;       ///< run the record in this folder again and check its keyframes
  std::string moviePath;        ///< record a movie of the world view in this file
  double frameEvery = 0;        ///< simulated seconds between two frames; 0: a frame at every repaint
  std::optional<std::pair<int, int>> movieSize;  ///< pixels; none: the window's view's, made even
  uint64_t movieRate = 30;      ///< frames per second of playback
  bool caption = false;         ///< tick, simulated time and counts in the movie's corner
  std::vector<OrganismPlacement> placements;      ///< organisms put down after seeding, in order
  std::optional<OrganismExport> organismExport;   ///< the organism written at the end of the run
  std::string commandLine;      ///< the arguments as given, quoted for a shell, for the keyframe index
};

/// Reads the arguments; on a bad one returns false with a message in `error`.
bool parseRunOptions(int argc, char** argv, RunOptions& options, std::string& error);

/// The text that --help prints.
std::string usageText();
/// Every switch with its item name, caption and start state.
std::string switchListText();
