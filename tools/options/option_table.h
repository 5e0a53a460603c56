#pragma once
// A program's command-line options as one table that serves both parsing and --help.

#include "simulation/command_line_words.h"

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
  std::string expected = {};    ///< what a bad value's message says is wanted, e.g. "a whole number from 0 to 9"
  bool repeatable = false;      ///< may be given more than once; otherwise a repeat is a mistake
};

/// Reads the arguments by the table: "--name value", "--name=value", or a flag alone, each option
/// at most once. On a mistake (see walkCommandLine) or a bad value returns false with a message
/// in `error`.
bool parseOptions(int argc, char** argv, const std::vector<Option>& table, std::string& error);

/// The table's lines of the help text, the descriptions in one column.
std::string optionHelp(const std::vector<Option>& table);

/// An option whose value is a whole number from 0 to `largest` in digits only, read into `target`.
Option wholeNumberOption(std::string_view name, std::string_view valueName, std::string_view help, uint64_t largest,
                         uint64_t& target);
