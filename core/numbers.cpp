#include "core/numbers.h"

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

/// Exponents are counted up to this size; a larger one stays beyond reach of any mantissa that
/// fits in memory, so the value is out of range or zero all the same.
constexpr int64_t kExponentLimit = 1'000'000'000'000'000;
/// 0.d1d2... x 10^e lies above every double from e = 310 on, below half the least one from e = -330 on.
constexpr int64_t kOverflowExponent = 310;
constexpr int64_t kUnderflowExponent = -330;

// The leading decimal form: sign, digits with at most one point, an optional exponent. The
// significant digits and the real decimal exponent are worked out first, so that a long
// mantissa can bring a large exponent back into range, and strtod then rounds exactly the
// digits with an exponent of ordinary size (and no decimal point, which depends on the locale).
std::optional<double> parseDecimal(std::string_view s) {
  std::size_t i = 0;
  const bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::string digits;         // significant digits, without leading zeros
  int64_t pointExponent = 0;  // value = 0.digits x 10^pointExponent, before the written exponent
  bool anyDigit = false, point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (c == '0' && digits.empty()) {
        if (point) --pointExponent;  // a leading zero after the point moves the first digit right
        continue;
      }
      digits.push_back(c);
      if (!point) ++pointExponent;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0.0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    const bool negativeExponent = j < s.size() && s[j] == '-';
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    int64_t magnitude = 0;
    for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j)
      magnitude = std::min(magnitude * 10 + (s[j] - '0'), kExponentLimit);
    pointExponent += negativeExponent ? -magnitude : magnitude;
  }
  const double zero = negative ? -0.0 : 0.0;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty() || pointExponent <= kUnderflowExponent) return zero;
  if (pointExponent >= kOverflowExponent) return std::nullopt;
  const int64_t exponent = pointExponent - int64_t(digits.size());
  const std::string number = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
  const double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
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

  return parseDecimal(s);
}

// Appended rather than concatenated: GCC 12 reports a -Wrestrict false positive (GCC bug 105329)
// in an inlined concatenation of strings.
std::string labelNumberText(int32_t value) {
  std::string text = value >= 0 ? " " : "";
  return text.append(std::to_string(value));
}

std::string numberText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7G", value);
  return buffer;
}
