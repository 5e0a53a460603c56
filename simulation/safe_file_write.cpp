#include "simulation/safe_file_write.h"

#include "simulation/file_paths.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
/// The letters of the random part of a temporary name, as mkstemp uses them.
constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomPartLength = 6;

// The named temporary file of the save under way, for a signal handler to remove: the path sits
// in a fixed buffer (no allocation in the handler), and the flag is up only while it is whole.
char pendingPath[PATH_MAX];
std::atomic<bool> pendingSet{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is read inside signal handlers");

void notePending(const std::string& path) {
  pendingSet = false;
  if (path.size() >= sizeof pendingPath) return;
  std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  pendingSet = true;
}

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
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

/// What the temporary files of a save of `name` are called before their random part: ".NAME.".
/// Appended rather than concatenated: GCC 12 reports a -Wrestrict false positive (GCC bug
/// 105329) in an inlined concatenation of strings.
std::string temporaryPrefix(std::string_view name) {
  std::string prefix = ".";
  return prefix.append(name).append(".");
}

bool isTemporaryNameOf(std::string_view name, std::string_view of) {
  const std::string prefix = temporaryPrefix(of);
  if (name.size() != prefix.size() + kRandomPartLength || !name.starts_with(prefix)) return false;
  return name.substr(prefix.size()).find_first_not_of(kNameLetters) == std::string_view::npos;
}

/// Removes the temporary files that saves of `name` into `folder` left behind when killed. The
/// folder is read with the kernel's own call into a buffer on the stack: saves run in forked
/// children, where the C library's directory reading (which allocates) must not be called.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& name) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char buffer[16384];
  for (;;) {
    const long filled = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (filled <= 0) break;
    for (long at = 0; at < filled;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += entry->d_reclen;
      struct stat found {};
      if (isTemporaryNameOf(entry->d_name, name) && ::fstatat(fd, entry->d_name, &found, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(found.st_mode))
        ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::close(fd);
}

std::string temporaryName(const std::filesystem::path& folder, const std::string& name) {
  static std::mt19937_64 letters{std::random_device{}()};
  std::string part(kRandomPartLength, 'X');
  for (char& c : part) c = kNameLetters[letters() % kNameLetters.size()];
  return (folder / (temporaryPrefix(name) + part)).string();
}

/// Gives the unnamed file `fd` a temporary name in `folder`; the name, or nothing with errno set.
std::optional<std::string> linkUnnamed(int fd, const std::filesystem::path& folder, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = temporaryName(folder, name);
    notePending(temporary);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) return temporary;
    // Without /proc, the file can still be linked by its descriptor where the program may.
    if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0) return temporary;
    pendingSet = false;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

/// Renames the finished temporary file over `target`; on failure removes it.
std::optional<std::string> replaceWith(const std::string& temporary, const std::string& target) {
  std::optional<std::string> failure;
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    failure = systemError();
    ::unlink(temporary.c_str());
  }
  pendingSet = false;
  return failure;
}

}  // namespace

int openTemporaryBeside(const std::string& target, std::string& namedTemporary, std::string& problem) {
  const std::filesystem::path folder = folderOf(target);
  const std::string name = std::filesystem::path(target).filename().string();
  removeStaleTemporaries(folder, name);
  namedTemporary.clear();
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    problem = systemError();
    return -1;
  }
  namedTemporary = (folder / (temporaryPrefix(name) + "XXXXXX")).string();
  fd = ::mkostemp(namedTemporary.data(), O_CLOEXEC);
  if (fd < 0) {
    problem = systemError();
    namedTemporary.clear();
    return -1;
  }
  notePending(namedTemporary);
  return fd;
}

std::optional<std::string> keepTemporary(int fd, const std::string& namedTemporary, const std::string& target) {
  const std::filesystem::path folder = folderOf(target);
  const std::string name = std::filesystem::path(target).filename().string();
  std::optional<std::string> failure;
  if (::fchmod(fd, permissionsFor(target)) != 0 || ::fsync(fd) != 0) failure = systemError();
  std::optional<std::string> temporary;
  if (!namedTemporary.empty()) temporary = namedTemporary;
  if (!failure && !temporary && !(temporary = linkUnnamed(fd, folder, name))) failure = systemError();
  if (::close(fd) != 0 && !failure) failure = systemError();
  if (failure) {
    if (temporary) ::unlink(temporary->c_str());
    pendingSet = false;
    return failure;
  }
  if ((failure = replaceWith(*temporary, target))) return failure;
  syncFolder(folder.string());
  return std::nullopt;
}

void discardTemporary(int fd, const std::string& namedTemporary) {
  ::close(fd);
  if (!namedTemporary.empty()) ::unlink(namedTemporary.c_str());
  pendingSet = false;
}

std::optional<std::string> writeFileSafely(const std::string& path, std::span<const uint8_t> bytes) {
  std::string target, namedTemporary, problem;
  if (auto unsafe = resolveSaveTarget(path, target)) return unsafe;
  const int fd = openTemporaryBeside(target, namedTemporary, problem);
  if (fd < 0) return problem;
  if (!writeAll(fd, bytes)) {
    problem = systemError();
    discardTemporary(fd, namedTemporary);
    return problem;
  }
  return keepTemporary(fd, namedTemporary, target);
}

void removePendingTemporaryFile() {
  if (pendingSet) ::unlink(pendingPath);
}
