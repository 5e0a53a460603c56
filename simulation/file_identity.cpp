#include "simulation/file_identity.h"

#include "simulation/file_paths.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {
FileIdentity identityOf(const struct stat& st) { return {uint64_t(st.st_dev), uint64_t(st.st_ino), ""}; }

/// `path` without the slashes that end it ("run7/" is the folder "run7"), "/" kept whole.
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

/// Where a file that does not exist yet would be made: a dangling link's target, or the path.
std::string wouldBeMadeAt(const std::string& path) {
  std::string target;
  return resolveSaveTarget(path, target) ? path : target;
}
}  // namespace

bool identifyFile(const std::string& spelled, FileIdentity& identity) {
  const std::string path = withoutTrailingSlashes(spelled);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    identity = identityOf(st);
    return true;
  }
  const std::string made = wouldBeMadeAt(path);
  if (::stat(folderOf(made).c_str(), &st) != 0) return false;
  identity = identityOf(st);
  identity.name = std::filesystem::path(made).filename().string();
  return true;
}

bool liesWithin(const std::string& spelled, const FileIdentity& folder) {
  const std::string path = withoutTrailingSlashes(spelled);
  struct stat st {};
  // An existing file lies where its links lead; a new one in the folder it would be made in.
  const bool exists = ::stat(path.c_str(), &st) == 0;
  char* real = ::realpath(exists ? path.c_str() : folderOf(wouldBeMadeAt(path)).c_str(), nullptr);
  if (!real) return false;
  std::filesystem::path climbing(real);
  std::free(real);
  if (exists) climbing = climbing.parent_path();
  for (;;) {
    if (::stat(climbing.c_str(), &st) != 0) return false;
    if (identityOf(st) == folder) return true;
    if (!climbing.has_relative_path()) return false;  // the root
    climbing = climbing.parent_path();
  }
}
