#pragma once
// CRC-32 (the polynomial of zip and PNG), the world file's checksum.

#include <cstdint>
#include <span>

uint32_t crc32(std::span<const uint8_t> bytes);
