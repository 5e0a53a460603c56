#pragma once
// World files (.kestrelle): the whole simulation state, saved so that a loaded world goes on
// exactly as if it had never stopped. The format is described in docs/world-file-format.md.

#include "simulation/world_payload.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SeededRandom;
struct Simulation;

inline constexpr std::string_view kWorldFileExtension = ".kestrelle";
/// The format this program writes; it reads this one and every older one.
inline constexpr uint32_t kWorldFileVersion = 1;

/// A whole file: header, checksum and the compressed payload; empty when compression fails.
std::vector<uint8_t> packWorldFile(std::span<const uint8_t> payload);
/// The payload of a whole file, or the problem with the file as a phrase ("it is truncated").
std::optional<std::string> unpackWorldFile(std::span<const uint8_t> file, std::vector<uint8_t>& payload);

/// The one-sentence refusal of a save to `path` when it names anything but a regular file,
/// nothing in an existing folder, or a symbolic link to either (a folder, a named pipe, a
/// device, a socket); nothing when a save may go ahead. saveWorldFile refuses the same paths.
std::optional<std::string> worldSaveRefusal(const std::string& path);

/// Saves the state, the world's population history and event totals, its genealogy, the
/// generator's state and the extras to `path` (safely: the old file stays whole on failure; a
/// symbolic link is followed and the file it leads to replaced). A world too large for a file to
/// be opened again is refused. Returns a one-sentence error naming the file, or nothing on success.
std::optional<std::string> saveWorldFile(const std::string& path, const Simulation& sim, const SeededRandom& random,
                                         const WorldFileExtras& extras);

/// Saves a payload (encodeWorldPayload's, or a keyframe's) as saveWorldFile saves the state.
std::optional<std::string> saveWorldPayload(const std::string& path, std::span<const uint8_t> payload);

/// What a load is doing, told as it begins each stage, so that a long one can be shown and stopped.
enum class LoadStage { Reading, Unpacking, Building, Decoding, CheckingHash };
/// Told as each stage of a load begins; answering false stops the load there, which then fails
/// with kLoadStopped, nothing touched.
using LoadProgress = std::function<bool(LoadStage)>;
inline constexpr std::string_view kLoadStopped = "the opening was stopped";

/// Loads `path` into a fresh state and, only when all of it is sound, swaps it in for the state
/// of `sim` (its history, event totals and genealogy with it: a file without a history leaves
/// none, one without a genealogy makes its organisms roots) and sets the generator and the extras. On failure nothing is touched and a
/// one-sentence error naming the file is returned.
std::optional<std::string> loadWorldFile(const std::string& path, Simulation& sim, SeededRandom& random,
                                         WorldFileExtras& extras, const LoadProgress& progress = {});
/// Loads a payload (what a world file holds once unpacked) as loadWorldFile loads a file, checking
/// its state hash when one is expected; on failure nothing is touched and the problem is returned as
/// a phrase ("its live list names a dead cell (3, 4)").
std::optional<std::string> loadWorldPayload(std::span<const uint8_t> payload, Simulation& sim, SeededRandom& random,
                                            WorldFileExtras& extras,
                                            std::optional<uint64_t> expectedStateHash = std::nullopt,
                                            const LoadProgress& progress = {});
/// The same from the bytes of a file; `name` names it in the error.
std::optional<std::string> loadWorldBytes(std::span<const uint8_t> file, const std::string& name, Simulation& sim,
                                          SeededRandom& random, WorldFileExtras& extras,
                                          const LoadProgress& progress = {});
