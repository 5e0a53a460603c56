#pragma once
// Every kind of thing a path can name, made in a folder, for tests of what loading and saving do
// with each: only a regular file (or a link to one) is read, and only a regular file or nothing is
// replaced.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

enum class PathKind { Regular, Symlink, DanglingSymlink, Folder, Fifo, Device, Socket, Unreadable };

struct PathKindCase {
  const char* name;
  PathKind kind;
  const char* loadProblem;  ///< part of the load's error, or nullptr when the load works
  const char* saveProblem;  ///< part of the save's error, or nullptr when the save works
};

// A dangling link is saved through, as a new file is: the file it names is created.
inline const PathKindCase kPathKinds[] = {
    {"regular", PathKind::Regular, nullptr, nullptr},
    {"symlink", PathKind::Symlink, nullptr, nullptr},
    {"dangling_symlink", PathKind::DanglingSymlink, "cannot be opened (No such file or directory)", nullptr},
    {"folder", PathKind::Folder, "it is a folder", "it is a folder"},
    {"fifo", PathKind::Fifo, "it is a named pipe (FIFO)", "it is a named pipe (FIFO)"},
    {"device", PathKind::Device, "it is a character device", "it is a character device"},
    {"socket", PathKind::Socket, "it is a socket", "it is a socket"},
    {"unreadable", PathKind::Unreadable, "cannot be opened (Permission denied)", nullptr},
};

inline std::string pathKindName(const ::testing::TestParamInfo<PathKindCase>& info) { return info.param.name; }

/// A path made as one of the kinds; a socket is closed with it.
struct MadePath {
  MadePath() = default;
  MadePath(const MadePath&) = delete;
  MadePath& operator=(const MadePath&) = delete;
  ~MadePath() {
    if (socketFd >= 0) ::close(socketFd);
  }
  std::string path;
  int socketFd = -1;
};

/// Makes `kind` at `<folder>/world.kestrelle` into `made`. A regular file, and the file a link
/// leads to (`<folder>/elsewhere/target.kestrelle`, linked relatively), hold `world`. Fails the
/// test when the system refuses to make it.
inline void makePathKind(const std::filesystem::path& folder, PathKind kind, const std::string& world, MadePath& made) {
  const std::filesystem::path path = folder / "world.kestrelle";
  const auto writeWorld = [&](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << world; };
  made.path = path.string();
  int& socketFd = made.socketFd;
  switch (kind) {
    case PathKind::Regular: writeWorld(path); break;
    case PathKind::Unreadable:
      writeWorld(path);
      std::filesystem::permissions(path, std::filesystem::perms::none);
      break;
    case PathKind::Symlink:
    case PathKind::DanglingSymlink:
      std::filesystem::create_directories(folder / "elsewhere");
      if (kind == PathKind::Symlink) writeWorld(folder / "elsewhere" / "target.kestrelle");
      std::filesystem::create_symlink("elsewhere/target.kestrelle", path);
      break;
    case PathKind::Folder: std::filesystem::create_directory(path); break;
    case PathKind::Fifo: EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno); break;
    case PathKind::Device:  // the null device's numbers: harmless to open
      EXPECT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
      break;
    case PathKind::Socket: {
      socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      EXPECT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
      break;
    }
  }
}

/// The file type bits of what `path` itself is (a link is not followed).
inline mode_t pathType(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}
