#pragma once
// Writing a file so that a crash or a full disk never destroys the one it replaces.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

/// Writes `bytes` to a temporary file in the same folder as `path`, flushes it to disk and
/// renames it over `path`. On failure the old file is left whole, the temporary one removed, and
/// the reason returned (the system's error text).
std::optional<std::string> writeFileSafely(const std::string& path, std::span<const uint8_t> bytes);
