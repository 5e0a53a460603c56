#pragma once
// A run's outputs each need a file of their own: written over one another, over the world the run
// started from or into a keyframe record, one would destroy the other after the whole run.

#include "tools/headless/options.h"

#include <optional>
#include <string>

/// The refusal, as one sentence, of an output that is the same file as another output or as the
/// run's input, or that lies in a keyframe folder the run reads or writes; files are compared as
/// the system names them (device and inode, through links), not as spelled. Writing the world
/// back over the --load file it started from is how a run is continued, and is allowed.
std::optional<std::string> outputClash(const RunOptions& options);
