#include "core/numbers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <limits>

int16_t nearestInt16(double v) {
  if (!std::isfinite(v)) return 0;
  const double n = std::fmod(std::nearbyint(v), 65536.0);
  return int16_t(int32_t(n));
}

int32_t nearestInt32(double v) {
  if (std::isnan(v)) return 0;
  const double n = std::nearbyint(v);
  if (n >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (n <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(n);
}

namespace {
bool ignored(char c) { return c == ' ' || c == '\t' || c == '\n'; }

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// &H / &O: 16-bit values read signed in 16 bits, larger ones signed in 32 bits.
std::optional<double> parseRadix(std::string_view s, int base) {
  uint64_t value = 0;
  for (char c : s) {
    const int d = digitValue(c);
    if (d >= base) break;
    value = value * base + d;
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (value <= 0xFFFF) return double(int16_t(uint16_t(value)));
  return double(int32_t(uint32_t(value)));
}
}  // namespace

std::optional<double> parseLeadingNumber(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (!ignored(c)) s.push_back(c);

  if (s.size() >= 2 && s[0] == '&') {
    const char kind = s[1];
    if (kind == 'H' || kind == 'h') return parseRadix(std::string_view(s).substr(2), 16);
    if (kind == 'O' || kind == 'o') return parseRadix(std::string_view(s).substr(2), 8);
    return 0.0;
  }

  // Copy the longest leading decimal form into a clean buffer for strtod.
  std::string number;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number.push_back(s[i++]);
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') { number.push_back(s[i]); digits = true; }
    else if (s[i] == '.' && !point) { number.push_back('.'); point = true; }
    else break;
  }
  if (!digits) return 0.0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
    bool expDigits = false;
    long magnitude = 0;
    for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) {
      // Beyond 99999 the value is 0 or out of range anyway.
      magnitude = std::min(magnitude * 10 + (s[j] - '0'), 99999L);
      expDigits = true;
    }
    if (expDigits) number += exponent + std::to_string(magnitude);
  }
  errno = 0;
  const double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string labelNumberText(int32_t value) {
  return (value >= 0 ? " " : "") + std::to_string(value);
}

std::string numberText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7G", value);
  return buffer;
}
