#pragma once
// The file a movie is written into: a temporary file beside the target, without a name where the
// file system allows, renamed over the target when the movie is finished, so that a failed or
// interrupted recording never leaves a half file in the target's place. Space for the movie's
// closing index is kept allocated ahead of the writes, so that a disk that fills up still leaves
// room to close the movie playably.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class MovieFile {
public:
  /// Creates the temporary file for a movie to be kept at `path` (a regular file or nothing; a
  /// symbolic link is followed); null with a phrase in `problem` ("it is a folder").
  static std::unique_ptr<MovieFile> create(const std::string& path, std::string& problem);
  ~MovieFile();
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;

  /// Writes at the current position; false, with errno set, when the bytes could not all be written.
  bool write(const uint8_t* bytes, std::size_t size);
  /// Moves the position as lseek does; -1 with errno on failure. SEEK_END counts from the bytes
  /// written, not from the space kept.
  int64_t seek(int64_t offset, int whence);
  int64_t size() const { return size_; }

  /// Keeps `bytes` of disk allocated past the end of what was written; false, with errno set, when
  /// the disk has no room for them. A file system that cannot allocate ahead counts as room.
  bool keepRoom(int64_t bytes);

  /// Flushes the file to disk and renames it over the target; the problem as a phrase, or empty.
  std::string keep();
  /// Removes the temporary file (also what the destructor does before keep()).
  void discard();

private:
  MovieFile(int fd, std::string target, std::string namedTemporary);

  int fd_;  ///< -1 once kept or discarded
  std::string target_;
  std::string namedTemporary_;  ///< when the file system cannot make a file without a name
  int64_t size_ = 0, position_ = 0;
  bool canKeepRoom_ = true;
};
