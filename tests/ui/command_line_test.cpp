// The window program's command line, read before the GUI application exists.

#include "ui/command_line.h"

#include <gtest/gtest.h>

namespace {
// Takes the list by value, so putting the program's name in front, where an argument list carries
// it, leaves the caller's list as it was.
CommandLine parse(QStringList arguments) {
  arguments.prepend(QStringLiteral("/usr/bin/kestrelle"));
  return parseCommandLine(arguments);
}

TEST(CommandLine, NoArgumentsRunTheWindowAsItAlwaysStarted) {
  const CommandLine c = parse({});
  // Tests whether a status is present, not its value: none means the window should start, while
  // the 0 of --help still counts as present.
  EXPECT_FALSE(c.exitStatus);
  EXPECT_FALSE(c.options.seed);
  EXPECT_FALSE(c.options.fast);
  EXPECT_FALSE(c.options.paused);
}

TEST(CommandLine, ReadsSeedSpeedAndPause) {
  struct Case {
    QStringList arguments;
    // An empty optional keeps "no seed given" apart from seed 0, which is a seed like any other.
    std::optional<uint64_t> seed;
    bool fast, paused;
    QString worldFile = {};
  };
  // The third seed is 2^64 - 1, the largest that fits. The later cases mix the options' order and
  // put the file name first, alone or between options.
  const Case cases[] = {
      {{"--seed", "42"}, 42, false, false},
      {{"--seed=0"}, 0, false, false},
      {{"--seed", "18446744073709551615"}, UINT64_MAX, false, false},
      {{"--fast"}, std::nullopt, true, false},
      {{"--paused", "--fast", "--seed", "7"}, 7, true, true},
      {{"evolved.kestrelle"}, std::nullopt, false, false, "evolved.kestrelle"},
      {{"--paused", "w.kestrelle", "--seed", "3"}, 3, false, true, "w.kestrelle"},
  };
  for (const Case& c : cases) {
    const CommandLine result = parse(c.arguments);
    const std::string shown = c.arguments.join(' ').toStdString();
    ASSERT_FALSE(result.exitStatus) << shown << ": " << result.message.toStdString();
    EXPECT_EQ(result.options.seed, c.seed) << shown;
    EXPECT_EQ(result.options.fast, c.fast) << shown;
    EXPECT_EQ(result.options.paused, c.paused) << shown;
    EXPECT_EQ(result.options.worldFile, c.worldFile) << shown;
  }
}

TEST(CommandLine, MistakesExitWithStatusTwoAndSayWhatWasWrong) {
  struct Case {
    QStringList arguments;
    const char* mentions;
  };
  // 18446744073709551616 is 2^64, one more than the largest seed accepted above. A sign, a blank,
  // a fraction or an exponent is refused too, even where the number would fit. An option after
  // --seed is reported as a missing value, whereas -1 is quoted as a wrong one. Repeating an
  // option is a mistake even when, as with --fast twice, both say the same.
  const Case cases[] = {
      {{"--frobnicate"}, "frobnicate"},
      {{"--seed"}, "seed"},
      {{"--seed", "-1"}, "--seed: '-1'"},
      {{"--seed", "1.5"}, "--seed: '1.5'"},
      {{"--seed", "abc"}, "--seed: 'abc'"},
      {{"--seed", ""}, "--seed: ''"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "+3"}, "--seed: '+3'"},
      {{"--fast=yes"}, "fast"},
      {{"--seed", "1", "--seed", "2"}, "repeated option --seed"},
      {{"--fast", "--fast"}, "repeated option --fast"},
      {{"--seed", "--fast"}, "missing value for --seed: '--fast' is an option"},
      {{"--seed", "1e6"}, "--seed: '1e6'"},
      {{"--seed", " 4"}, "--seed: ' 4'"},
      {{"world.kes", "other.kes"}, "other.kes"},
      {{"-x"}, "x"},
  };
  for (const Case& c : cases) {
    const CommandLine result = parse(c.arguments);
    const std::string shown = c.arguments.join(' ').toStdString();
    // Must stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(result.exitStatus) << shown;
    EXPECT_EQ(*result.exitStatus, kUsageError) << shown;
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("kestrelle: "))) << result.message.toStdString();
    // indexOf gives -1 when the text is absent, so the words may stand anywhere in the message.
    EXPECT_NE(result.message.indexOf(QString::fromUtf8(c.mentions)), -1) << shown << ": " << result.message.toStdString();
    EXPECT_NE(result.message.indexOf(QStringLiteral("(see --help)")), -1) << shown;
  }
}

TEST(CommandLine, HelpAndVersionExitWithStatusZero) {
  const CommandLine help = parse({"--help"});
  ASSERT_TRUE(help.exitStatus);
  EXPECT_EQ(*help.exitStatus, 0);
  EXPECT_TRUE(help.message.startsWith(QStringLiteral("Usage: kestrelle [options] [file]\n"))) << help.message.toStdString();
  for (const char* option : {"--seed <S>", "--fast", "--paused", "--version", "--help"})
    EXPECT_NE(help.message.indexOf(QString::fromUtf8(option)), -1) << option;
  EXPECT_EQ(*parse({"-h"}).exitStatus, 0);

  const CommandLine version = parse({"--version"});
  ASSERT_TRUE(version.exitStatus);
  EXPECT_EQ(*version.exitStatus, 0);
  // Compared whole, line end included, so a new version number has to be changed here as well.
  EXPECT_EQ(version.message, QStringLiteral("kestrelle 1.0.0.3\n"));
}
}  // namespace
