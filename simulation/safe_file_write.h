#pragma once
// Writing a file so that a crash or a full disk never destroys the one it replaces.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

/// Writes `bytes` to a temporary file in the folder of the file it replaces, flushes it to disk
/// and renames it over that file. `path` must name a regular file, nothing (a new file), or a
/// symbolic link to either, which is followed: the link stays and the file it leads to is
/// replaced. Anything else (a folder, a named pipe, a device) is refused untouched. On failure the
/// old file is left whole, the temporary one removed, and the reason returned as a phrase.
///
/// The temporary file has no name where the file system allows it, so that a crash leaves
/// nothing behind; elsewhere it is `.NAME.XXXXXX`, and a save removes the ones an earlier save of
/// NAME left behind when it was killed.
std::optional<std::string> writeFileSafely(const std::string& path, std::span<const uint8_t> bytes);

/// A file written bit by bit (a movie) goes through the same steps: a temporary file in the
/// folder of `target` (a path resolveSaveTarget gave), opened for reading and writing; its
/// descriptor, or -1 with the system's reason in `problem`. `namedTemporary` is its name where the
/// file system cannot make one without, else empty.
int openTemporaryBeside(const std::string& target, std::string& namedTemporary, std::string& problem);
/// Flushes the temporary file to disk, closes it and renames it over `target`, as writeFileSafely
/// does; the reason as a phrase on failure, when the temporary file is removed.
std::optional<std::string> keepTemporary(int fd, const std::string& namedTemporary, const std::string& target);
/// Closes and removes a temporary file that is not to be kept.
void discardTemporary(int fd, const std::string& namedTemporary);

/// Removes the named temporary file a save is writing at this moment, if any. Async-signal-safe:
/// a handler of SIGINT, SIGTERM or SIGHUP that ends the program calls it first.
void removePendingTemporaryFile();
