#pragma once
// Which file a path names, as the system sees it rather than as it is spelled: two paths name the
// same file when they lead to the same device and inode, through links and "./" or "../" alike.
// A file that does not exist yet is known by its folder's identity and its name, which is where a
// save would create it.

#include <cstdint>
#include <string>

struct FileIdentity {
  uint64_t device = 0, inode = 0;  ///< of the file, or of its folder when it does not exist yet
  std::string name;                ///< the new file's name in that folder; empty for an existing file

  bool operator==(const FileIdentity&) const = default;
};

/// The file `path` names, its symbolic links followed as a save follows them; false when neither
/// it nor the folder it would be made in can be examined.
bool identifyFile(const std::string& path, FileIdentity& identity);

/// Whether the file `path` names (or would name) lies in the folder `folder` or in a folder below
/// it; `folder` is an existing folder's identity.
bool liesWithin(const std::string& path, const FileIdentity& folder);
