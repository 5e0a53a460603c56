/*
 * Splits command-line words into options and positional words, stopping at the first mistake, and
 * reads values strictly. The walk checks only the form; a caller passes the values it finds to the
 * readers, and words a failure with badValueMessage. Names and values in the walk's result are
 * views into the shapes and words given, so that text must outlive the result.
 */
#include "simulation/command_line_words.h"

#include "simulation/quoted_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {
// The pointer leads into `shapes`, or is null when nothing matches. An empty alias means there is
// none and is not compared.
const OptionShape* findShape(const std::vector<OptionShape>& shapes, std::string_view word) {
  for (const OptionShape& shape : shapes)
    if (shape.name == word || (!shape.alias.empty() && shape.alias == word)) return &shape;
  return nullptr;
}

/// A word between single quotes, escaped so that a value cannot break or fake the message's line.
std::string quoted(std::string_view word) { return quotedText(word, '\''); }

// A lone "-" and an empty word count as positional, while "-5" counts as an option.
bool looksLikeOption(std::string_view word) { return word.size() > 1 && word[0] == '-'; }
}  // namespace

WalkedCommandLine walkCommandLine(const std::vector<std::string_view>& words, const std::vector<OptionShape>& shapes,
                                  std::size_t positionalLimit) {
  WalkedCommandLine walked;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view name = words[i];
    if (!looksLikeOption(name)) {
      // Tested before adding, so a limit of 0 refuses the first such word.
      if (walked.positional.size() == positionalLimit) {
        walked.mistake = "unexpected argument " + quoted(name);
        return walked;
      }
      walked.positional.push_back(name);
      continue;
    }
    std::string_view value;
    bool valueGiven = false;
    // Only the first "=" splits: "--name=a=b" gives the value "a=b", and "--name=" gives an empty
    // value that still counts as given. A word with a single dash is looked up whole.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      valueGiven = true;
    }
    const OptionShape* shape = findShape(shapes, name);
    if (!shape) {
      walked.mistake = "unknown option " + quoted(name);
      return walked;
    }
    if (!shape->takesValue && valueGiven) {
      walked.mistake = std::string(shape->name) + " takes no value";
      return walked;
    }
    if (shape->takesValue && !valueGiven) {
      if (i + 1 == words.size()) {
        walked.mistake = "missing value for " + std::string(shape->name);
        return walked;
      }
      // Moves `i` past the value, so that it is not walked again as a word. Only a leading "--" is
      // refused below: "-5" passes here, and "--save=--x" never reaches this test.
      value = words[++i];
      // "--save --no-progress" means a forgotten file name, not a file named "--no-progress".
      if (value.starts_with("--")) {
        walked.mistake = "missing value for " + std::string(shape->name) + ": " + quoted(value) + " is an option";
        return walked;
      }
    }
    // Compares the shape's name, under which options are stored, so an option given once by its
    // alias and once by its name is a repeat.
    if (!shape->repeatable && std::ranges::any_of(walked.options, [&](const GivenOption& given) { return given.name == shape->name; })) {
      walked.mistake = "repeated option " + std::string(shape->name);
      return walked;
    }
    walked.options.push_back({shape->name, value});
  }
  return walked;
}

bool readWholeNumber(std::string_view text, uint64_t largest, uint64_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  uint64_t v = 0;
  for (const char digit : text) {
    const uint64_t d = uint64_t(digit - '0');
    // Testing `d` first keeps `largest - d` from wrapping below zero. With `largest` 255 and v 25,
    // a 5 passes since 25 is not above 250 / 10, but a 6 fails since 249 / 10 is 24.
    if (d > largest || v > (largest - d) / 10) return false;  // v * 10 + d would pass `largest`
    v = v * 10 + d;
  }
  value = v;
  return true;
}

bool readNumber(std::string_view text, double& value) {
  // strtod alone would also take leading blanks, hexadecimal, "inf" and "nan".
  if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string_view::npos) return false;
  // strtod needs a terminating zero, which a string_view does not promise.
  const std::string s(text);
  char* end = nullptr;
  // strtod does not reset errno on success, so an old ERANGE would refuse a good number.
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // `end` stops short of the terminator for text such as "1e" or "1-2", which passes the character
  // test above; "1e999" fails as out of range.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool readNumberWithin(std::string_view text, double low, double high, double& value) {
  double v = 0;
  // Both bounds are allowed values. Reading into a local keeps `value` untouched when the number
  // is out of range.
  if (!readNumber(text, v) || v < low || v > high) return false;
  value = v;
  return true;
}

bool readFloatWithin(std::string_view text, double low, double high, float& value) {
  double v = 0;
  if (!readNumberWithin(text, low, high, v)) return false;
  // The range was tested on the double, before this rounding to float.
  value = float(v);
  return true;
}

bool readSwitchSetting(std::string_view text, std::pair<Rule, bool>& setting) {
  // Splits at the last "=", so a switch's name may itself contain one.
  const std::size_t equals = text.rfind('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view name = text.substr(0, equals), state = text.substr(equals + 1);
  if (!findRuleByName(name, setting.first)) return false;
  // The comparison is exact: "On" or "on " is refused.
  if (state == "on" || state == "1" || state == "true") setting.second = true;
  else if (state == "off" || state == "0" || state == "false") setting.second = false;
  else return false;
  return true;
}

std::string wholeNumberRange(uint64_t largest) { return "a whole number from 0 to " + std::to_string(largest); }

std::string badValueMessage(std::string_view option, std::string_view value, std::string_view expected) {
  // Only the value is escaped; `option` and `expected` go in as they are, so they should be the
  // program's own wording.
  std::string text = "bad value for " + std::string(option) + ": " + quoted(value);
  if (!expected.empty()) text += " (" + std::string(expected) + ")";
  return text;
}
