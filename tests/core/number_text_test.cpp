// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vardello {
namespace {

// Checks the conversions between numbers and their text, in both directions. Most tests run a
// table of literal cases, while two compare separate routes to the same text: GeneralNumber
// against printf's "%.15g", and a pattern's Write against its WriteExactly. Text that has been
// written is also put back through ReadNumber to see that nothing shown is lost. Random values
// come from generators with fixed seeds and no test leaves state behind, so each can run alone.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(IntText, PlainDecimal) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(335), "335");
  EXPECT_EQ(IntText(-42), "-42");
  // The minimum has no positive counterpart in 64 bits, so a conversion that negated first and
  // then wrote digits would overflow here.
  EXPECT_EQ(IntText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(GeneralNumber, ShortestUpToFifteenDigits) {
  EXPECT_EQ(GeneralNumber(5), "5");
  EXPECT_EQ(GeneralNumber(2.5), "2.5");
  EXPECT_EQ(GeneralNumber(0.625), "0.625");
  EXPECT_EQ(GeneralNumber(0.01), "0.01");
  EXPECT_EQ(GeneralNumber(0), "0");
  // The sign of a negative zero is dropped. printf's "%.15g" would write "-0", so this is where
  // the two part; the quotients below start at positive zero and do not meet the case.
  EXPECT_EQ(GeneralNumber(-0.0), "0");
  EXPECT_EQ(GeneralNumber(7.0 / 3.0), "2.33333333333333");
  EXPECT_EQ(GeneralNumber(-12.5), "-12.5");
  EXPECT_EQ(GeneralNumber(2.5, ','), "2,5");
}

TEST(GeneralNumber, AgreesWithPrintfOverManyValues) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  char expected[64];
  for (int i = 0; i < 20000; ++i) {
    // Exponents from -30 to 30 reach both notations of "%.15g": plain decimals, and the exponent
    // form it uses below 0.0001 and from 1e15 on.
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    std::snprintf(expected, sizeof expected, "%.15g", value);
    // An assertion that stops at the first mismatch, as a broken conversion would otherwise report
    // thousands of values.
    ASSERT_EQ(GeneralNumber(value), expected) << value;
  }
  // Exact quotients of small counts, as the hit panel's mean gaps are.
  for (int num = 0; num < 300; ++num) {
    for (int den = 1; den < 60; ++den) {
      const double value = static_cast<double>(num) / den;
      std::snprintf(expected, sizeof expected, "%.15g", value);
      ASSERT_EQ(GeneralNumber(value), expected) << num << "/" << den;
    }
  }
}

struct PatternCase {
  double value;
  const char* pattern;
  const char* text;
};

TEST(FormatPattern, ScoreboardAndRangeTestTexts) {
  // The double nearest 2.675 lies slightly below it, so rounding its exact value would give 2.67;
  // written with 15 digits it is 2.67500000000000, which goes up to 2.68. For a percent pattern
  // the value is multiplied by 100 and filled with zeros up to the places before the point: 1/36
  // is 2.7777..., shown by "00.0000%" as 02.7778%.
  const PatternCase cases[] = {
      // Rounding happens on the value written with 15 digits, half-way away from zero.
      {0.125, "0.00", "0.13"},
      {2.675, "0.00", "2.68"},
      {-2.675, "0.00", "-2.68"},
      {0.5, "0", "1"},
      {-0.5, "0", "-1"},
      {9.9996, "0.000", "10.000"},
      {0.0005, "0.000", "0.001"},
      {0.0004, "0.000", "0.000"},
      // Percentages of the 216 test and the range panel.
      {1.0, "00.00%", "100.00%"},
      {1.0 / 36, "00.0000%", "02.7778%"},
      {1.0 / 38, "00.0000%", "02.6316%"},
      {1.0 / 216, "00.0000%", "00.4630%"},
      {24.0 / 216, "00.000%", "11.111%"},
      {2.0 / 216, "00.000%", "00.926%"},
      {4.0 / 216, "00.000%", "01.852%"},
      {90.0 / 216, "00.000%", "41.667%"},
      {96.0 / 216, "00.000%", "44.444%"},
      {26.0 / 216, "00.000%", "12.037%"},
      {42.0 / 216, "00.000%", "19.444%"},
      {84.0 / 216, "00.000%", "38.889%"},
      {6.0 / 216, "00.000%", "02.778%"},
      {0.0, "00.000%", "00.000%"},
      // Payoffs.
      {4.0 / 26 / 4 * 20, "00.00%", "76.92%"},
      {90.0 / 26 / 30 * 8, "00.00%", "92.31%"},
      {(84.0 + 3 * 6 + 2 * 6) / (216 - 96), "00.00%", "95.00%"},
      {4.0 * 42 / (216 - 42), "00.000%", "96.552%"},
      // Throw number over the range size, behind five literal blanks.
      {1000.0 / 38, "     0.000", "     26.316"},
      {1000.0 / 36, "     0.000", "     27.778"},
      {1000.0 / 216, "     0.000", "     4.630"},
      {0.0, "     0.000", "     0.000"},
      // Deviations: a minus sign only when something non-zero is shown.
      {1.0 / 38 - 5.0 / 200, "0.000000", "0.001316"},
      {-(1.0 / 38 - 5.0 / 200), "0.000000", "-0.001316"},
      {-0.0000001, "0.000000", "0.000000"},
      {-0.0, "0.0000", "0.0000"},
      {-0.00004, "0.0000", "0.0000"},
      {-0.00005, "0.0000", "-0.0001"},
      {-1.0 / 3, "0.0000", "-0.3333"},
      {-0.05, "00.000%", "-05.000%"},
      // Far from the usual range: beyond 15 digits the text is padded with zeros.
      {123456789012345678.0, "0", "123456789012346000"},
      {1e20, "0.0", "100000000000000000000.0"},
      {1e-300, "0.000", "0.000"},
      {std::numeric_limits<double>::denorm_min(), "0.000000", "0.000000"},
      {7.0, "0", "7"},
      {0.25, ".00", ".25"},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(FormatPattern(c.value, c.pattern), c.text)
        << c.value << " with \"" << c.pattern << "\"";
  }
}

TEST(FormatPattern, UsesTheGivenSeparator) {
  EXPECT_EQ(FormatPattern(1.0 / 36, "00.0000%", ','), "02,7778%");
  // The pattern is still written with a point; only the point in the result follows the separator,
  // and the blanks in front are copied as they stand.
  EXPECT_EQ(FormatPattern(1000.0 / 38, "     0.000", ','), "     26,316");
}

TEST(FormatPattern, NonFiniteValuesGiveText) {
  for (double value : {kInf, -kInf, std::nan("")}) {
    for (const char* pattern : {"00.000%", "0.000000", "     0.000"}) {
      // The wording for these values is left open here except for the overflowing percentage
      // below, where 1e307 times 100 passes the largest double, about 1.8e308.
      const std::string text = FormatPattern(value, pattern);
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(text.find('0'), std::string::npos) << text;  // no digits made up
    }
  }
  // A huge finite value that turns infinite only when made a percentage.
  EXPECT_EQ(FormatPattern(1e307, "00.00%"), "Infinity%");
}

TEST(Rounding, TiesToEvenAndSaturates) {
  const struct {
    double value;
    std::int32_t as32;
    std::int16_t as16;
  } cases[] = {
      {0.5, 0, 0},
      {1.5, 2, 2},
      {2.5, 2, 2},
      {-0.5, 0, 0},
      {-1.5, -2, -2},
      {3.7, 4, 4},
      {-3.2, -3, -3},
      {32767.5, 32768, 32767},
      {-32768.5, -32768, -32768},
      {-40000, -40000, -32768},
      {2147483646.5, 2147483646, 32767},
      {2147483647.5, 2147483647, 32767},
      {1e10, 2147483647, 32767},
      {-1e10, -2147483647 - 1, -32768},
      {kInf, 2147483647, 32767},
      {-kInf, -2147483647 - 1, -32768},
      {std::nan(""), 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToInt32(c.value), c.as32) << c.value;
    EXPECT_EQ(RoundToInt16(c.value), c.as16) << c.value;
  }
}

// Reading stops at the first character that cannot continue the number, and text without a digit
// in front gives 0. An exponent counts only when digits follow it: "1e+" is 1, while "4e+2%" is
// 400 with the percent sign left unread and not applied. A point ends the number when the
// separator is a comma, so "1.5" then reads as 1.
TEST(ReadNumber, TakesTheNumberAtTheStart) {
  const struct {
    const char* text;
    char separator;
    double value;
  } cases[] = {
      {"", '.', 0},
      {"abc", '.', 0},
      {"   ", '.', 0},
      {"-", '.', 0},
      {".", '.', 0},
      {"+.e5", '.', 0},
      {"335", '.', 335},
      {"  12", '.', 12},
      {"\t -3.5x", '.', -3.5},
      {"+7", '.', 7},
      {"00012", '.', 12},
      {"12 34", '.', 12},
      {"1.5.6", '.', 1.5},
      {".5", '.', 0.5},
      {"5.", '.', 5},
      {"1e3", '.', 1000},
      {"2E-2", '.', 0.02},
      {"1e", '.', 1},
      {"1e+", '.', 1},
      {"1ex", '.', 1},
      {"4e+2%", '.', 400},
      {"02.7778%", '.', 2.7778},
      {"1,5", ',', 1.5},
      {"-1,5e1", ',', -15},
      {"1.5", ',', 1},
      {"1,5", '.', 1},
      {"1e-999", '.', 0},
      {"0.1e-400", '.', 0},
  };
  for (const auto& c : cases) {
    // Equality is exact, not within a tolerance: the result must be the same double the compiler
    // makes of the literal, for 0.02 and 2.7778 too.
    EXPECT_EQ(ReadNumber(c.text, c.separator), c.value) << '"' << c.text << '"';
  }
}

TEST(ReadNumber, HugeValuesReadAsInfinity) {
  EXPECT_EQ(ReadNumber("1e999"), kInf);
  EXPECT_EQ(ReadNumber("-1e999"), -kInf);
  // This exponent does not fit a 64-bit integer, so the reader must not let it wrap round to a
  // small or negative one.
  EXPECT_EQ(ReadNumber("1e99999999999999999999"), kInf);
  EXPECT_EQ(ReadNumber(std::string(400, '9')), kInf);
  EXPECT_EQ(ReadNumber("-" + std::string(400, '9') + ",5", ','), -kInf);
  // The 1 stands at the 401st decimal place, far below the smallest double above zero (about
  // 4.9e-324), so the result is 0.
  EXPECT_EQ(ReadNumber("0." + std::string(400, '0') + "1"), 0);
  EXPECT_EQ(ReadNumber("1e-99999999999999999999"), 0);
}

TEST(ReadNumber, ReadsBackWhatTheBoxesShow) {
  for (std::int64_t n : {0LL, 1LL, 335LL, -77LL, 2147483647LL}) {
    EXPECT_EQ(ReadNumber(IntText(n)), static_cast<double>(n));
  }
  // The texts are compared, not the numbers: 7/3 is shown as 2,33333333333333, which reads back as
  // a slightly different double but must be shown the same way again.
  for (double v : {2.5, 0.625, 7.0 / 3.0, 1e-7, 123456.789}) {
    const std::string shown = GeneralNumber(v, ',');
    EXPECT_EQ(GeneralNumber(ReadNumber(shown, ','), ','), shown);
  }
}

// The fixed patterns round most values in one step and only those close to half-way (and the
// huge ones) digit by digit: both ways must give the same text, and the number the text reads
// back as. Values of the kinds the boxes show (shares, deviations), half-way decimals and
// their neighbours, and the awkward ones.
TEST(NumberPattern, TheQuickWayWritesWhatTheLongWayWrites) {
  // Besides ties such as 0.0000005, the list has values just short of 1 and 10, where rounding can
  // carry into a new digit, zeros of both signs, and values that are not finite.
  std::vector<double> values = {
      0,          -0.0,           0.5,      1.5,       2.5,    0.0000005, 0.0000015,
      -0.0000005, 0.00005,        0.000125, 0.0013158, 1e-300, -1e-300,   0.99999995,
      9.9999995,  123456789.0125, 5e15,     1e300,     kInf,   -kInf,     std::nan("")};
  std::mt19937_64 random(3);
  std::uniform_int_distribution<std::int64_t> count(0, 2000000);
  // Starts at 1, so the quotients below never divide by zero.
  std::uniform_int_distribution<std::int64_t> throws(1, 3000000);
  for (int k = 0; k < 5000; ++k) {
    const auto c = static_cast<double>(count(random));
    const auto n = static_cast<double>(throws(random));
    values.push_back(c / n);
    values.push_back(1.0 / 38.0 - c / n);
    // Half-way between two numbers of six decimals: a count of 3 gives 0.0000035.
    const double half = (c + 0.5) / 1e6;
    values.push_back(half);
    // The closest double to a tie must still round to its own side. nextafter moves one step
    // towards its second argument, so for a half below 1 this line and the next give the
    // neighbours on both sides.
    values.push_back(std::nextafter(half, 0.0));
    values.push_back(std::nextafter(half, 1.0));
    values.push_back(-half / 100);
  }
  // The 30,021 values go through six patterns and two separators, which makes 360,252 pairs of
  // texts.
  for (const NumberPattern* pattern :
       {&kPercent2, &kPercent3, &kPercent4, &kFraction6, &kFraction4, &kBlanks3}) {
    for (const char separator : {'.', ','}) {
      for (const double value : values) {
        NumberText quick;
        NumberText exact;
        const double quick_back = pattern->Write(value, separator, quick);
        const double exact_back = pattern->WriteExactly(value, separator, exact);
        ASSERT_EQ(quick.View(), exact.View()) << value;
        // NaN is not equal even to itself, so two NaN results have to be accepted separately.
        ASSERT_TRUE(quick_back == exact_back || (std::isnan(quick_back) && std::isnan(exact_back)))
            << value << ": " << quick_back << " against " << exact_back;
        ASSERT_TRUE(exact_back == ReadNumber(exact.View(), separator) || std::isnan(exact_back))
            << exact.View();
      }
    }
  }
}

}  // namespace
}  // namespace vardello
