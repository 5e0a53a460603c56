#include "tools/headless/output_clashes.h"

#include "simulation/file_identity.h"
#include "simulation/file_paths.h"
#include "simulation/keyframe_folder.h"

#include <vector>

namespace {
/// A file the run reads or writes, as messages name it: `--save file "w.kestrelle"`.
struct RunFile {
  std::string label;
  std::string path;
  const char* option;
};

RunFile named(const char* option, const char* kind, const std::string& path) {
  return {std::string(option) + " " + kind + " " + quotedFileName(path), path, option};
}

std::vector<RunFile> outputsOf(const RunOptions& o) {
  std::vector<RunFile> outputs;
  for (const auto& [option, path] : {std::pair{"--save", &o.savePath}, {"--phylogeny", &o.phylogenyPath},
                                     {"--species", &o.speciesPath}, {"--species-tree", &o.speciesTreePath},
                                     {"--movie", &o.moviePath}})
    if (!path->empty()) outputs.push_back(named(option, "file", *path));
  if (o.organismExport) outputs.push_back(named("--export-organism", "file", o.organismExport->path));
  if (!o.keyframesPath.empty()) outputs.push_back(named("--keyframes", "folder", o.keyframesPath));
  return outputs;
}

/// The files the run starts from: the world it loads, or the index and keyframes of the record it
/// replays (when they read; a record that does not is refused when the run starts from it).
std::vector<RunFile> inputsOf(const RunOptions& o) {
  std::vector<RunFile> inputs;
  if (!o.loadPath.empty()) inputs.push_back(named("--load", "file", o.loadPath));
  KeyframeIndex index;
  if (!o.replayPath.empty() && !readKeyframeFolder(o.replayPath, index)) {
    inputs.push_back(named("--replay", "index", o.replayPath + "/" + std::string(kKeyframeIndexName)));
    for (const KeyframeEntry& keyframe : index.keyframes)
      inputs.push_back(named("--replay", "keyframe", keyframePath(o.replayPath, keyframe)));
  }
  return inputs;
}

struct KeyframeFolder {
  std::string path;
  const char* use;  ///< "that --replay reads"
};
}  // namespace

std::optional<std::string> outputClash(const RunOptions& options) {
  const std::vector<RunFile> outputs = outputsOf(options), inputs = inputsOf(options);
  std::vector<KeyframeFolder> folders;
  if (!options.replayPath.empty()) folders.push_back({options.replayPath, "that --replay reads"});
  if (!options.keyframesPath.empty()) folders.push_back({options.keyframesPath, "that --keyframes writes"});

  std::vector<FileIdentity> earlier;
  for (const RunFile& output : outputs) {
    FileIdentity identity;
    // A path that cannot be examined is refused by its own check or fails when written.
    if (!identifyFile(output.path, identity)) continue;
    const auto same = [&](const RunFile& other, const char* what) {
      return "The " + output.label + " is the same file as the " + other.label + ": " + what + ".";
    };
    for (std::size_t i = 0; i < earlier.size(); ++i)
      if (earlier[i] == identity) return same(outputs[i], "give each output a file of its own");
    for (const RunFile& input : inputs) {
      FileIdentity read;
      const bool continuing = std::string_view(output.option) == "--save" && std::string_view(input.option) == "--load";
      if (!continuing && identifyFile(input.path, read) && read == identity)
        return same(input, "an output must not replace what the run reads");
    }
    for (const KeyframeFolder& folder : folders) {
      FileIdentity folderIdentity;
      if (!identifyFile(folder.path, folderIdentity) || !folderIdentity.name.empty()) continue;
      if (liesWithin(output.path, folderIdentity))
        return "The " + output.label + " lies in the keyframe folder " + quotedFileName(folder.path) + " " + folder.use +
               ": write it outside that folder.";
    }
    earlier.push_back(identity);
  }
  return std::nullopt;
}
