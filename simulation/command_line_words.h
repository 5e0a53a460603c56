#pragma once
// What the window program and the headless runner share on their command lines: how the words
// are walked into options, how a whole number is read, and how a mistake is said, so that the
// same mistake reads the same in both.

#include "core/rules.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// An option as the walk needs to know it.
struct OptionShape {
  std::string_view name;        ///< "--seed"
  bool takesValue = false;      ///< false: a flag
  std::string_view alias = {};  ///< a short form, e.g. "-h"
  bool repeatable = false;      ///< may be given more than once, each value adding to the others
};

/// An option found on the command line, under its name (not its alias).
struct GivenOption {
  std::string_view name;
  std::string_view value;  ///< empty for a flag
};

/// The command line split into options and other words, or the first mistake found.
struct WalkedCommandLine {
  std::vector<GivenOption> options;  ///< in the order given, each at most once unless repeatable
  std::vector<std::string_view> positional;
  std::string mistake;  ///< empty when the words are sound
};

/// Walks `words` (the program's name left out): "--name value", "--name=value", a flag alone, and
/// at most `positionalLimit` other words. A mistake is an unknown option, a missing value (also
/// a value that is itself an option), a value given to a flag, a repeated option, or one word too
/// many. The values are not judged here.
WalkedCommandLine walkCommandLine(const std::vector<std::string_view>& words, const std::vector<OptionShape>& shapes,
                                  std::size_t positionalLimit);

/// A whole number from 0 to `largest`, in decimal digits only: no sign, blank, point or exponent.
/// Leaves `value` alone when the text is not one.
bool readWholeNumber(std::string_view text, uint64_t largest, uint64_t& value);
/// How the mistake messages describe a whole number up to `largest`.
std::string wholeNumberRange(uint64_t largest);

/// Value readers. Each takes the whole text or nothing, and leaves `value` alone when it fails.
/// A finite decimal number, e.g. "-2", "0.5", "1e3": no blank, no hexadecimal, no "inf" or "nan".
bool readNumber(std::string_view text, double& value);
/// A finite number within [low, high].
bool readNumberWithin(std::string_view text, double low, double high, double& value);
bool readFloatWithin(std::string_view text, double low, double high, float& value);
/// "NAME=on|off" (also 1/0, true/false) for a switch of the options menu by item name or caption.
bool readSwitchSetting(std::string_view text, std::pair<Rule, bool>& setting);

/// "bad value for --seed: 'abc' (a whole number from 0 to 9)"; `expected` may be empty.
std::string badValueMessage(std::string_view option, std::string_view value, std::string_view expected);

/// The seed of the random source: every 64-bit value.
inline constexpr uint64_t kLargestSeed = UINT64_MAX;
