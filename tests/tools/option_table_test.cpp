#include "tools/options/option_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Parsed {
  double count = -1;
  uint64_t seed = 0;
  bool flag = false;
};

std::vector<Option> table(Parsed& p) {
  return {
      {"--count", "N", "a number from 0 to 10", [&p](std::string_view v) { return readNumberWithin(v, 0, 10, p.count); }},
      {"--seed", "S", "a whole number\nover two lines", [&p](std::string_view v) { return readCount(v, p.seed); }},
      {"--flag", "", "a flag", [&p](std::string_view) { return p.flag = true; }, "-f"},
  };
}

/// Parses the words; the error, or "" on success.
std::string parse(std::vector<std::string> words, Parsed& p) {
  words.insert(words.begin(), "program");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  std::string error;
  if (!parseOptions(int(argv.size()), argv.data(), table(p), error)) return error.empty() ? "(no message)" : error;
  return "";
}

TEST(OptionTable, GoodArgumentsAreRead) {
  Parsed p;
  EXPECT_EQ(parse({"--count", "2.5", "--seed=18446744", "-f"}, p), "");
  EXPECT_EQ(p.count, 2.5);
  EXPECT_EQ(p.seed, 18446744u);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(parse({"--seed", "999999999999999999"}, p), "");
  EXPECT_EQ(p.seed, 999999999999999999u);  // read exactly, not through a double
  EXPECT_EQ(parse({"--seed", "1e6"}, p), "");
  EXPECT_EQ(p.seed, 1000000u);
}

TEST(OptionTable, EachBadArgumentIsRefusedWithAMessageAndNothingRead) {
  const struct { std::vector<std::string> words; const char* error; } cases[] = {
      {{"--count", "abc"}, "bad value for --count: abc"},
      {{"--count", "11"}, "bad value for --count: 11"},
      {{"--count", "nan"}, "bad value for --count: nan"},
      {{"--count", "3 apples"}, "bad value for --count: 3 apples"},
      {{"--count="}, "bad value for --count: "},
      {{"--count"}, "missing value for --count"},
      {{"--seed", "-1"}, "bad value for --seed: -1"},
      {{"--seed", "1.5"}, "bad value for --seed: 1.5"},
      {{"--seed", "1000000000000000001"}, "bad value for --seed: 1000000000000000001"},
      {{"--flag=yes"}, "--flag takes no value"},
      {{"--frobnicate", "3"}, "unknown option --frobnicate"},
      {{"count"}, "unknown option count"},
  };
  for (const auto& c : cases) {
    Parsed p;
    EXPECT_EQ(parse(c.words, p), c.error) << c.words[0];
    EXPECT_EQ(p.count, -1) << c.words[0];
    EXPECT_EQ(p.seed, 0u) << c.words[0];
  }
}

TEST(OptionTable, HelpListsEveryOptionWithItsTextInOneColumn) {
  Parsed p;
  EXPECT_EQ(optionHelp(table(p)),
            "  --count N         a number from 0 to 10\n"
            "  --seed S          a whole number\n"
            "                    over two lines\n"
            "  --flag            a flag\n");
}
}  // namespace
