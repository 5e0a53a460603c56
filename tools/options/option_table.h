#pragma once
// A program's command-line options as one table that serves both parsing and --help.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Option {
  std::string_view name;       ///< "--plants"
  std::string_view valueName;  ///< "N" in the help; empty for a flag, which takes no value
  std::string_view help;       ///< may run over several lines, separated by '\n'
  /// Takes the value (empty for a flag); false when the value is bad.
  std::function<bool(std::string_view value)> read;
  std::string_view alias = {};  ///< a short form, e.g. "-h"
};

/// Reads the arguments by the table: "--name value", "--name=value", or a flag alone. On an
/// unknown option, a missing value or a bad value returns false with a message in `error`.
bool parseOptions(int argc, char** argv, const std::vector<Option>& table, std::string& error);

/// The table's lines of the help text, the descriptions in one column.
std::string optionHelp(const std::vector<Option>& table);

/// Value readers for the tables. Each takes the whole text or nothing, and leaves `value` alone
/// when it fails.
bool readNumber(std::string_view text, double& value);
/// A finite number within [low, high].
bool readNumberWithin(std::string_view text, double low, double high, double& value);
bool readFloatWithin(std::string_view text, double low, double high, float& value);
/// A whole number from 0 to 10^18 (beyond 2^53 in digits only, so that it is read exactly).
bool readCount(std::string_view text, uint64_t& value);
