#include "app/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool xDisplayOpens(std::string_view display) {
  if (display.empty()) return false;
  xcb_connection_t* connection = xcb_connect(std::string(display).c_str(), nullptr);
  const bool opened = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return opened;
}

// A Wayland display is a socket, named absolutely or within the user's runtime folder.
bool waylandDisplayOpens(std::string_view display) {
  if (display.empty()) return false;
  std::string path(display);
  if (path.front() != '/') {
    const std::string_view runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socketFd < 0) return false;
  const bool opened = connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(socketFd);
  return opened;
}
}  // namespace

std::optional<std::string> missingDisplay() {
  // A platform chosen by name that is neither X nor Wayland (offscreen, a framebuffer, a remote
  // one) opens what it needs itself.
  const std::string_view platform = environment("QT_QPA_PLATFORM");
  const bool x = platform.empty() || platform.find("xcb") != std::string_view::npos;
  const bool wayland = platform.empty() || platform.find("wayland") != std::string_view::npos;
  if (!x && !wayland) return std::nullopt;
  const std::string_view display = environment("DISPLAY");
  if (x && xDisplayOpens(display)) return std::nullopt;
  if (wayland && waylandDisplayOpens(environment("WAYLAND_DISPLAY"))) return std::nullopt;
  if (!x) return "WAYLAND_DISPLAY names no Wayland display";
  if (display.empty()) return "DISPLAY is not set";
  return "the X display " + std::string(display) + " cannot be reached";
}
