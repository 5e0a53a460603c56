#include "tools/options/option_table.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {
constexpr std::size_t kHelpColumn = 20;
constexpr uint64_t kLargestCount = 1000000000000000000ull;

const Option* findOption(const std::vector<Option>& table, std::string_view name) {
  for (const Option& option : table)
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  return nullptr;
}
}  // namespace

bool parseOptions(int argc, char** argv, const std::vector<Option>& table, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    std::string_view value;
    bool valueGiven = false;
    const std::size_t equals = name.find('=');
    if (name.starts_with("--") && equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      valueGiven = true;
    }
    const Option* option = findOption(table, name);
    if (!option) {
      error = "unknown option " + std::string(name);
      return false;
    }
    const bool isFlag = option->valueName.empty();
    if (isFlag && valueGiven) {
      error = std::string(name) + " takes no value";
      return false;
    }
    if (!isFlag && !valueGiven) {
      if (i + 1 >= argc) {
        error = "missing value for " + std::string(name);
        return false;
      }
      value = argv[++i];
    }
    if (!option->read(value)) {
      error = "bad value for " + std::string(name) + ": " + std::string(value);
      return false;
    }
  }
  return true;
}

std::string optionHelp(const std::vector<Option>& table) {
  std::string text;
  for (const Option& option : table) {
    std::string head = "  " + std::string(option.name);
    // Appended, not concatenated: GCC 12 reports a -Wrestrict false positive (GCC bug 105329) there.
    if (!option.valueName.empty()) head.append(" ").append(option.valueName);
    head += head.size() + 1 > kHelpColumn ? std::string(" ") : std::string(kHelpColumn - head.size(), ' ');
    std::string_view help = option.help;
    for (bool first = true;; first = false) {
      const std::size_t end = help.find('\n');
      text += (first ? head : std::string(kHelpColumn, ' ')) + std::string(help.substr(0, end)) + "\n";
      if (end == std::string_view::npos) break;
      help = help.substr(end + 1);
    }
  }
  return text;
}

bool readNumber(std::string_view text, double& value) {
  const std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool readNumberWithin(std::string_view text, double low, double high, double& value) {
  double v = 0;
  if (!readNumber(text, v) || v < low || v > high) return false;
  value = v;
  return true;
}

bool readFloatWithin(std::string_view text, double low, double high, float& value) {
  double v = 0;
  if (!readNumberWithin(text, low, high, v)) return false;
  value = float(v);
  return true;
}

bool readCount(std::string_view text, uint64_t& value) {
  // Digits alone are read exactly; other forms ("1e6") only where a double holds them exactly.
  if (!text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string_view::npos) {
    const uint64_t v = std::strtoull(std::string(text).c_str(), nullptr, 10);
    if (v > kLargestCount) return false;
    value = v;
    return true;
  }
  double v = 0;
  if (!readNumberWithin(text, 0, 9007199254740992.0, v) || v != std::floor(v)) return false;
  value = uint64_t(v);
  return true;
}
