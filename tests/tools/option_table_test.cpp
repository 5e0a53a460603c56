/*
 * Checks the option parser and the help text against one small table of four options. Each test
 * owns a Parsed, and the table's readers write into it through references, so it must outlive the
 * table. The words go through parse, which builds an argv and turns the outcome into a string that
 * is empty on success. The tests then compare that string and the fields of Parsed.
 */
#include "tools/options/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The starting count of -1 lies outside the accepted 0 to 10, so a test can tell that nothing was
// stored.
struct Parsed {
  double count = -1;
  uint64_t seed = 0;
  bool flag = false;
  std::vector<std::string> added;
};

// A reader returns whether it accepts the value, hence the assignment and the comma expression
// that both yield true. The final true on --add lets it occur more than once.
std::vector<Option> table(Parsed& p) {
  return {
      {"--count", "N", "a number from 0 to 10", [&p](std::string_view v) { return readNumberWithin(v, 0, 10, p.count); }},
      wholeNumberOption("--seed", "S", "a whole number\nover two lines", 1000, p.seed),
      {"--flag", "", "a flag", [&p](std::string_view) { return p.flag = true; }, "-f"},
      {"--add", "X", "repeatable", [&p](std::string_view v) { return p.added.emplace_back(v), true; }, {}, {}, true},
  };
}

/// Parses the words; the error, or "" on success.
std::string parse(std::vector<std::string> words, Parsed& p) {
  words.insert(words.begin(), "program");
  std::vector<char*> argv;
  // The pointers refer to the strings inside words, so the program name has to be inserted before
  // this loop and words must not grow after it.
  for (std::string& word : words) argv.push_back(word.data());
  std::string error;
  if (!parseOptions(int(argv.size()), argv.data(), table(p), error)) return error.empty() ? "(no message)" : error;
  return "";
}

TEST(OptionTable, GoodArgumentsAreRead) {
  Parsed p;
  // Covers a value as its own word and after "=", the short form of --flag, and 1000 as the
  // inclusive upper limit of --seed.
  EXPECT_EQ(parse({"--count", "2.5", "--seed=1000", "-f", "--add", "a", "--add=b"}, p), "");
  EXPECT_EQ(p.count, 2.5);
  EXPECT_EQ(p.seed, 1000u);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.added, (std::vector<std::string>{"a", "b"}));
  for (const char* number : {"-0", "1e-3", "7", "+1.5E0"}) {
    Parsed q;
    EXPECT_EQ(parse({"--count", number}, q), "") << number;
  }
}

TEST(OptionTable, EachBadArgumentIsRefusedWithAMessageAndNothingRead) {
  const struct { std::vector<std::string> words; const char* error; } cases[] = {
      {{"--count", "abc"}, "bad value for --count: 'abc'"},
      {{"--count", "11"}, "bad value for --count: '11'"},
      {{"--count", "nan"}, "bad value for --count: 'nan'"},
      {{"--count", "inf"}, "bad value for --count: 'inf'"},
      {{"--count", "0x5"}, "bad value for --count: '0x5'"},
      {{"--count", " 5"}, "bad value for --count: ' 5'"},
      {{"--count", "5 "}, "bad value for --count: '5 '"},
      {{"--count", "3 apples"}, "bad value for --count: '3 apples'"},
      {{"--count="}, "bad value for --count: ''"},
      {{"--count"}, "missing value for --count"},
      {{"--count", "--flag"}, "missing value for --count: '--flag' is an option"},
      {{"--count", "1", "--count", "2"}, "repeated option --count"},
      {{"-f", "--flag"}, "repeated option --flag"},
      {{"--seed", "-1"}, "bad value for --seed: '-1' (a whole number from 0 to 1000)"},
      {{"--seed", "1.5"}, "bad value for --seed: '1.5' (a whole number from 0 to 1000)"},
      {{"--seed", "1e3"}, "bad value for --seed: '1e3' (a whole number from 0 to 1000)"},
      {{"--seed", "1001"}, "bad value for --seed: '1001' (a whole number from 0 to 1000)"},
      {{"--flag=yes"}, "--flag takes no value"},
      {{"--frobnicate", "3"}, "unknown option '--frobnicate'"},
      {{"count"}, "unexpected argument 'count'"},
  };
  for (const auto& c : cases) {
    Parsed p;
    EXPECT_EQ(parse(c.words, p), c.error) << c.words[0];
    // This holds for "--count 1 --count 2" too: the good first value is not stored when a later
    // word is refused.
    EXPECT_EQ(p.count, -1) << c.words[0];
    EXPECT_EQ(p.seed, 0u) << c.words[0];
  }
}

TEST(OptionTable, HelpListsEveryOptionWithItsTextInOneColumn) {
  Parsed p;
  // Descriptions start after 20 characters: "  --count N" takes 11 and is padded with 9 spaces. A
  // line break in a text continues at the same column.
  EXPECT_EQ(optionHelp(table(p)),
            "  --count N         a number from 0 to 10\n"
            "  --seed S          a whole number\n"
            "                    over two lines\n"
            "  --flag            a flag\n"
            "  --add X           repeatable\n");
}
}  // namespace
