/*
 * Checks a command line against a table of options, passes each given value to its option's
 * reader, and lays out the same table as help text. The whole line is walked before the first
 * reader runs, so a mistake found by the walk changes no target. A bad value stops the reading
 * midway, and targets set before it keep their new values.
 */
#include "tools/options/option_table.h"

#include "simulation/command_line_words.h"

namespace {
constexpr std::size_t kHelpColumn = 20;

const Option* findOption(const std::vector<Option>& table, std::string_view name) {
  for (const Option& option : table)
    if (option.name == name) return &option;
  return nullptr;
}
}  // namespace

bool parseOptions(int argc, char** argv, const std::vector<Option>& table, std::string& error) {
  std::vector<OptionShape> shapes;
  for (const Option& option : table) shapes.push_back({option.name, !option.valueName.empty(), option.alias, option.repeatable});
  const WalkedCommandLine walked =
      walkCommandLine(std::vector<std::string_view>(argv + std::min(argc, 1), argv + argc), shapes, 0);
  if (!walked.mistake.empty()) {
    error = walked.mistake;
    return false;
  }
  for (const GivenOption& given : walked.options) {
    // Dereferenced unchecked: the name must be a table name, since findOption does not look at
    // aliases.
    const Option& option = *findOption(table, given.name);
    if (!option.read(given.value)) {
      error = badValueMessage(given.name, given.value, option.expected);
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
    // "  --seed S" has 10 characters and gets 10 spaces; "  --keep-files-in DIR" has 21, past the
    // column, and gets one.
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

Option wholeNumberOption(std::string_view name, std::string_view valueName, std::string_view help, uint64_t largest,
                         uint64_t& target) {
  // The reader holds a reference to `target`, which must outlive the option.
  return {name, valueName, help,
          [largest, &target](std::string_view v) { return readWholeNumber(v, largest, target); }, {},
          wholeNumberRange(largest)};
}
