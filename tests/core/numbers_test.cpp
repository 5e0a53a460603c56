/*
 * Checks the conversions between text and numbers. parseLeadingNumber reads as much of a text as
 * forms a number, gives 0 when there is none and fails only when the value is too large. The text
 * functions are checked for their spacing and digits, and the nearest functions for ties and for
 * values beyond their range.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace {
struct ParseCase { const char* text; double expected; };

// Blanks, tabs and line breaks are skipped even between digits, and an exponent without digits is
// dropped. Hexadecimal values that fit 16 bits are read as signed, so &HFFFF is -1 and &H8000 is
// -32768, while &H10000 is 65536. &HFFFFFFFF is -1 again, as a signed 32-bit value.
TEST(ParseLeadingNumber, ReadsTheFormsOfTypedCounts) {
  const ParseCase cases[] = {
      {"", 0}, {"abc", 0}, {"3 apples", 3}, {" 1 2", 12}, {"1\t2\n3", 123}, {"-2", -2}, {"+4", 4},
      {"2.5", 2.5}, {".5", 0.5}, {"1.2.3", 1.2}, {"1e3", 1000}, {"1D2", 100}, {"2E-1", 0.2},
      {"3E", 3}, {"3E+", 3}, {"-", 0}, {"+-3", 0}, {"--3", 0}, {"&H10", 16}, {"&h10", 16},
      {"&HFFFF", -1}, {"&H8000", -32768}, {"&H10000", 65536}, {"&HFFFFFFFF", -1}, {"&O17", 15},
      {"&o777", 511}, {"&H", 0}, {"&", 0}, {"&X12", 0}, {"&HG", 0}, {"1e-10000", 0},
      {"7\r8", 7}, {"1e0000000000001", 10},
  };
  for (const ParseCase& c : cases) {
    const auto value = parseLeadingNumber(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*value, c.expected) << c.text;
  }
}

TEST(ParseLeadingNumber, NumbersTooLargeForADoubleFail) {
  EXPECT_FALSE(parseLeadingNumber("1e400").has_value());
  EXPECT_FALSE(parseLeadingNumber("1E10000").has_value());
  EXPECT_FALSE(parseLeadingNumber(std::string(400, '9')).has_value());
  // Nine hexadecimal digits, 33 bits: one more than the 32 that are accepted.
  EXPECT_FALSE(parseLeadingNumber("&H1FFFFFFFF").has_value());
  EXPECT_TRUE(parseLeadingNumber("1e300").has_value());
}

// A long mantissa can bring a large exponent back into range: the value is the double nearest
// to the whole decimal number, however many digits and however large the written exponent.
TEST(ParseLeadingNumber, LongMantissasMeetTheirRealExponent) {
  // With these zeros "1" stands for 1e100000, so an exponent of -99690 leaves 1e310, too large,
  // and -100330 leaves 1e-330, which becomes 0. Too small is no failure.
  const std::string zeros(100000, '0');
  const struct {
    std::string text;
    std::optional<double> expected;
  } cases[] = {
      {"1" + zeros + "e-100000", 1.0},
      {"-1" + zeros + "D-99990", -1e10},
      {"0." + std::string(99999, '0') + "1e100000", 1.0},
      {"." + std::string(99999, '0') + "25e100000", 2.5},
      // Just above the midpoint between 2^53 and 2^53 + 2: only the last digit decides.
      {"9007199254740993" + zeros + "1e-100001", 9007199254740994.0},
      {"9007199254740993" + zeros + "e-100000", 9007199254740992.0},  // the midpoint: to even
      {"1" + zeros + "e-99690", std::nullopt},  // 1e310
      {"1" + zeros + "e-100330", 0.0},
      {"1e99999999999999999999999", std::nullopt},
      {"1e-99999999999999999999999", 0.0},
      {"0e99999999999999999999999", 0.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1.8e308", std::nullopt},
      {"4.9e-324", 4.9e-324},
      {"2e-324", 0.0},
  };
  for (const auto& c : cases) {
    const std::optional<double> value = parseLeadingNumber(c.text);
    const std::string shown = c.text.size() > 40 ? c.text.substr(0, 20) + "..." + c.text.substr(c.text.size() - 20) : c.text;
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << shown;
    if (value) {
      // Compared exactly: EXPECT_DOUBLE_EQ tolerates a few units in the last place and would
      // accept the wrong neighbour of a midpoint.
      EXPECT_EQ(*value, *c.expected) << shown;
    }
  }
}

TEST(ParseLeadingNumber, AnyTextGivesANumberOrACleanFailure) {
  std::mt19937 rng(7);
  // The literal is split after \xff because a, b and c are hexadecimal digits and would be read as
  // part of the escape.
  const std::string alphabet = "0123456789+-.eEdDhHoO& \t\n\r\x01\x7f\xff" "abcxyz";
  for (int i = 0; i < 5000; ++i) {
    std::string text(rng() % 40, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    const auto value = parseLeadingNumber(text);
    if (value) {
      EXPECT_FALSE(std::isnan(*value)) << text;
    }
  }
}

// A label keeps a space where the minus sign would stand; numberText does not. The last case shows
// seven significant digits.
TEST(NumberText, LabelsAndCaptions) {
  EXPECT_EQ(labelNumberText(17), " 17");
  EXPECT_EQ(labelNumberText(0), " 0");
  EXPECT_EQ(labelNumberText(-3), "-3");
  EXPECT_EQ(numberText(1.5f), "1.5");
  EXPECT_EQ(numberText(2), "2");
  EXPECT_EQ(numberText(1.615f), "1.615");
  EXPECT_EQ(numberText(float((1.0 - 0.1) / 1.01)), "0.8910891");
}

TEST(Nearest, TiesGoToEven) {
  EXPECT_EQ(nearest(2.5), 2);
  EXPECT_EQ(nearest(3.5), 4);
  EXPECT_EQ(nearest(-0.5), 0);
  EXPECT_EQ(nearestInt16(699.5), 700);
  // 32768 wraps to the lowest 16-bit value, whereas 1e300 stops at the highest 32-bit one.
  EXPECT_EQ(nearestInt16(32768), -32768);
  EXPECT_EQ(nearestInt32(1e300), 2147483647);
}
}  // namespace
