#pragma once
// Rounding, reading numbers out of typed texts, and writing them for labels and captions.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Nearest integer, ties to even (default rounding mode), as a double.
inline double nearest(double v) { return std::nearbyint(v); }

/// Nearest 16-bit integer, ties to even; values beyond 16 bits wrap.
int16_t nearestInt16(double v);

/// An integer sum or product as a 32-bit signed integer computes it: beyond 32 bits it wraps in
/// two's complement (converting to a narrower signed type is well defined since C++20).
inline int32_t wrapInt32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

/// Nearest 32-bit integer, ties to even; values beyond 32 bits saturate.
int32_t nearestInt32(double v);

/// The number at the start of a text: blanks, tabs and line feeds anywhere are ignored; decimal
/// with optional sign, one point and an E or D exponent, or &H / &O forms. A text without a
/// leading number gives 0; a number too large for a double gives nullopt.
std::optional<double> parseLeadingNumber(std::string_view text);

/// A counter as a label shows it: one leading blank for 0 or more, else a minus sign.
std::string labelNumberText(int32_t value);

/// A number without blanks: up to seven significant digits, no trailing zeros.
std::string numberText(double value);
