#pragma once
// What a path names before a world file is read from it or written to it: only a regular file
// (or a symbolic link to one) is read, and only a regular file or nothing is replaced, so that a
// folder, a named pipe or a device can neither hang the program nor be destroyed by it. File
// names in messages are quoted here too, so that a name cannot forge or garble a message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// `name` in double quotes for a message, escaped as quotedText does.
std::string quotedFileName(std::string_view name);

/// The folder `path` lies in: its parent, or "." for a bare name.
std::string folderOf(const std::string& path);

/// Reads the whole regular file at `path` (a symbolic link is followed) into `bytes`, refusing at
/// once, without blocking, anything else; a file longer than `largest` bytes is refused unread.
/// Returns the problem as a phrase ("it is a folder"), or nothing.
std::optional<std::string> readRegularFile(const std::string& path, uint64_t largest, std::vector<uint8_t>& bytes);

/// The file a save to `path` replaces: `path` itself, or the file at the end of its chain of
/// symbolic links (a relative link is read from the link's own folder). A dangling link gives the
/// file it names, which the save then creates, as it would create `path` itself. Returns the
/// problem as a phrase when that file is anything but a regular file or nothing, its folder is
/// missing, or the links go round in a loop. A path the system refuses to examine (no permission)
/// is given back as it is, for the write to fail on.
std::optional<std::string> resolveSaveTarget(const std::string& path, std::string& target);
