/*
 * Writes a movie through one descriptor at a position the object tracks itself, so a seek is plain
 * arithmetic and needs no system call. create() resolves the target and opens the temporary;
 * write, seek and keepRoom then work on it until keep() or discard() gives the descriptor away.
 * From then on fd_ is -1, which turns the destructor's discard into a no-op.
 */
#include "media/movie_file.h"

#include "simulation/file_paths.h"
#include "simulation/safe_file_write.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

std::unique_ptr<MovieFile> MovieFile::create(const std::string& path, std::string& problem) {
  std::string target, namedTemporary;
  if (auto unsafe = resolveSaveTarget(path, target)) {
    problem = *unsafe;
    return nullptr;
  }
  const int fd = openTemporaryBeside(target, namedTemporary, problem);
  if (fd < 0) return nullptr;
  return std::unique_ptr<MovieFile>(new MovieFile(fd, target, namedTemporary));
}

MovieFile::MovieFile(int fd, std::string target, std::string namedTemporary)
    : fd_(fd), target_(std::move(target)), namedTemporary_(std::move(namedTemporary)) {}

MovieFile::~MovieFile() { discard(); }

bool MovieFile::write(const uint8_t* bytes, std::size_t size) {
  // pwrite may take fewer bytes than asked, so the loop goes on from where it stopped; an
  // interrupted call is repeated.
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, bytes, size, position_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    size -= std::size_t(n);
    position_ += n;
    // Patching earlier bytes leaves the size alone: after 1000 bytes, writing 10 at position 0
    // gives position 10 and size 1000.
    size_ = std::max(size_, position_);
  }
  return true;
}

int64_t MovieFile::seek(int64_t offset, int whence) {
  int64_t to = offset;
  if (whence == SEEK_CUR) to += position_;
  if (whence == SEEK_END) to += size_;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) to = -1;
  if (to < 0) {
    errno = EINVAL;
    return -1;
  }
  return position_ = to;
}

bool MovieFile::keepRoom(int64_t bytes) {
  if (!canKeepRoom_ || bytes <= 0) return true;
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, size_, bytes) == 0) return true;
  if (errno == EOPNOTSUPP || errno == ENOSYS) {
    // Remembered, so that later calls succeed at once without asking the file system again.
    canKeepRoom_ = false;
    return true;
  }
  return false;
}

std::string MovieFile::keep() {
  // Room kept past the end goes back to the disk first.
  if (::ftruncate(fd_, size_) != 0) return std::strerror(errno);
  const int fd = std::exchange(fd_, -1);
  return keepTemporary(fd, namedTemporary_, target_).value_or("");
}

void MovieFile::discard() {
  if (fd_ >= 0) discardTemporary(std::exchange(fd_, -1), namedTemporary_);
}
