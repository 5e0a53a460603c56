#include "simulation/safe_file_write.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string systemError() { return std::strerror(errno); }

bool writeAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes = bytes.subspan(std::size_t(n));
  }
  return true;
}

/// The new file gets the old one's permissions, or those a new file would get.
mode_t permissionsFor(const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

/// Makes the rename itself durable; a folder that cannot be synced changes nothing written.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

std::optional<std::string> writeFileSafely(const std::string& path, std::span<const uint8_t> bytes) {
  const std::filesystem::path target(path);
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
// GCC 12 -Wrestrict false positive (GCC bug 105329) in the inlined concatenation of strings.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  std::string temporary = (std::filesystem::path(folder) / ("." + target.filename().string() + ".XXXXXX")).string();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return systemError();
  std::optional<std::string> failure;
  if (!writeAll(fd, bytes) || ::fchmod(fd, permissionsFor(path)) != 0 || ::fsync(fd) != 0) failure = systemError();
  if (::close(fd) != 0 && !failure) failure = systemError();
  if (!failure && ::rename(temporary.c_str(), path.c_str()) != 0) failure = systemError();
  if (failure) {
    ::unlink(temporary.c_str());
    return failure;
  }
  syncFolder(folder);
  return std::nullopt;
}
