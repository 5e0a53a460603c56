#pragma once
// Little-endian bytes of fixed-width values: the world file's payload is written and read with
// these. The reader checks every length against what is left, so no read goes past the end.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little, "world files are read and written as little-endian");

class ByteWriter {
public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
  template <class T> void put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out_.insert(out_.end(), bytes, bytes + sizeof value);
  }
  void putBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), bytes, bytes + size);
  }
  std::size_t size() const { return out_.size(); }
  void reserve(std::size_t size) { out_.reserve(size); }
  /// Overwrites a value written earlier at `offset` (a length known only afterwards).
  template <class T> void patch(std::size_t offset, T value) { std::memcpy(out_.data() + offset, &value, sizeof value); }

private:
  std::vector<uint8_t>& out_;
};

class ByteReader {
public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  /// False, with nothing read, when fewer than sizeof(T) bytes are left.
  template <class T> bool get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (remaining() < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  /// The next `size` bytes, or false when fewer are left.
  bool take(std::size_t size, std::span<const uint8_t>& part) {
    if (remaining() < size) return false;
    part = bytes_.subspan(at_, size);
    at_ += size;
    return true;
  }
  std::size_t remaining() const { return bytes_.size() - at_; }

private:
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
};
