#include "simulation/file_paths.h"

#include "simulation/quoted_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
/// Symbolic links followed before a chain counts as a loop, as the system itself counts.
constexpr int kMostLinksFollowed = 40;

/// `what` with the system's reason for the failure that set `error`.
std::string systemReason(const std::string& what, int error) { return what + " (" + std::strerror(error) + ")"; }

/// What a file that is not a regular one is, after "is" ("a folder").
std::string kindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool readAll(int fd, uint64_t largest, std::vector<uint8_t>& bytes) {
  uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > largest) return true;  // grown while read: the caller refuses it by size
  }
}
}  // namespace

std::string folderOf(const std::string& path) {
  const std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : ".";
}

std::string quotedFileName(std::string_view name) { return quotedText(name, '"'); }

std::optional<std::string> readRegularFile(const std::string& path, uint64_t largest, std::vector<uint8_t>& bytes) {
  // What the path is, before opening it: opening some devices does something.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "it is " + kindName(st.st_mode);
  // Without blocking: should the path have become a named pipe meanwhile, opening one that has no
  // writer would otherwise wait for ever. What was opened is examined again below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return systemReason("it cannot be opened", errno);
  std::optional<std::string> problem;
  if (::fstat(fd, &st) != 0) problem = systemReason("it cannot be examined", errno);
  else if (!S_ISREG(st.st_mode)) problem = "it is " + kindName(st.st_mode);
  else if (uint64_t(st.st_size) > largest) problem = "it is far larger than any world file";
  else if (::fcntl(fd, F_SETFL, 0) != 0) problem = systemReason("it cannot be read", errno);
  if (!problem) {
    bytes.clear();
    bytes.reserve(std::size_t(st.st_size));
    if (!readAll(fd, largest, bytes)) problem = systemReason("it cannot be read to its end", errno);
    else if (bytes.size() > largest) problem = "it is far larger than any world file";
  }
  ::close(fd);
  return problem;
}

std::optional<std::string> resolveSaveTarget(const std::string& path, std::string& target) {
  std::string current = path;
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    // Said of `path` itself, or of the file its links lead to.
    const std::string subject = followed == 0 ? "it" : "it links to " + quotedFileName(current) + ", which";
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      // A path the system will not let the program examine is no refusal of this file's kind:
      // the write meets the same error and reports it as the failure it is.
      if (errno != ENOENT) {
        target = current;
        return std::nullopt;
      }
      struct stat folder {};
      if (::stat(folderOf(current).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return subject + " lies in a folder that does not exist";
      target = current;  // nothing there yet: the save creates it
      return std::nullopt;
    }
    if (S_ISREG(st.st_mode)) {
      target = current;
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return subject + " is " + kindName(st.st_mode);
    std::string link(std::size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    const int error = length < 0 ? errno : ENAMETOOLONG;
    if (length <= 0 || std::size_t(length) >= link.size()) return systemReason(subject + " cannot be followed", error);
    link.resize(std::size_t(length));
    // A relative link names a file beside the link, not beside the program's working folder.
    current = link.front() == '/' ? link : (std::filesystem::path(folderOf(current)) / link).string();
  }
  return "its symbolic links go round in a loop";
}
