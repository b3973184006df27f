// The stack-built number texts must be the texts of the program's number helpers, digit for
// digit, since the display and the hits panel show them in place of those.

#include "rangetest/box_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "rangetest/hits_panel.h"
#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

// Values of the kinds the boxes show: shares c/n, deviations 1/N - c/n, plus values that sit
// exactly or nearly half-way at the last digit shown, and the awkward ones.
std::vector<double> Values() {
  std::vector<double> v = {0,
                           -0.0,
                           0.5,
                           1.5,
                           2.5,
                           0.0000005,
                           0.0000015,
                           -0.0000005,
                           0.00005,
                           0.000125,
                           0.0013158,
                           1e-300,
                           -1e-300,
                           0.99999995,
                           9.9999995,
                           123456789.0125,
                           5e15,
                           1e300,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(3);
  std::uniform_int_distribution<std::int64_t> count(0, 2000000);
  std::uniform_int_distribution<std::int64_t> throws(1, 3000000);
  for (int k = 0; k < ScaledForBuild(40000); ++k) {
    const auto c = static_cast<double>(count(random));
    const auto n = static_cast<double>(throws(random));
    v.push_back(c / n);
    v.push_back(1.0 / 38.0 - c / n);
    v.push_back(1.0 / 216.0 - c / n);
  }
  // Half-way decimals and their neighbours.
  for (int k = 0; k < ScaledForBuild(8000); ++k) {
    const double half = (static_cast<double>(count(random)) + 0.5) / 1e6;
    v.push_back(half);
    v.push_back(std::nextafter(half, 0.0));
    v.push_back(std::nextafter(half, 1.0));
    v.push_back(-half);
    v.push_back(half / 100);
  }
  return v;
}

TEST(BoxTextTest, FixedPatternsWriteWhatFormatPatternWritesAndReadBackAsTheirText) {
  const std::vector<std::string_view> patterns = {"00.0000%", "00.000%", "0.000000", "0.0000",
                                                  "     0.000"};
  const std::vector<double> values = Values();
  for (const std::string_view pattern : patterns) {
    const FixedPattern fixed(pattern);
    for (const char separator : {'.', ','}) {
      for (const double value : values) {
        ShortText text;
        const double back = fixed.Write(value, separator, text);
        const std::string expected = FormatPattern(value, pattern, separator);
        ASSERT_EQ(text.View(), expected) << pattern << " of " << value;
        const double read = ReadNumber(expected, separator);
        ASSERT_TRUE(back == read || (std::isnan(back) && std::isnan(read)))
            << pattern << " of " << value << ": " << back << " against " << read;
      }
    }
  }
}

TEST(BoxTextTest, IntegersAndGeneralNumbersAreTheProgramsTexts) {
  for (const std::int64_t v :
       {std::int64_t{0}, std::int64_t{7}, std::int64_t{-7}, std::int64_t{9}, std::int64_t{10},
        std::int64_t{99}, std::int64_t{100}, std::int64_t{2147483648},
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
    ShortText text;
    WriteInt(text, v);
    EXPECT_EQ(text.View(), IntText(v));
  }
  std::mt19937_64 random(4);
  std::uniform_int_distribution<std::int64_t> sum(0, 40000000);
  std::uniform_int_distribution<std::int64_t> hits(1, 2000000);
  std::vector<double> means = {7, 12.5, 0.625, 1e15, 999999999999999.9, 9.9999999999999999, 1e-5,
                               0, -0.0, -3.25, 1e300};
  for (int k = 0; k < ScaledForBuild(300000); ++k) {
    means.push_back(static_cast<double>(sum(random)) / static_cast<double>(hits(random)));
  }
  for (const double v : means) {
    for (const char separator : {'.', ','}) {
      ShortText text;
      WriteGeneral(text, v, separator);
      ASSERT_EQ(text.View(), GeneralNumber(v, separator)) << v;
    }
  }
}

// The panel keeps values and makes the texts when they are read: whatever the order of
// writes and reads, a slot reads as an immediate write would have left it.
TEST(HitsPanelTest, SlotsReadAsTheirLatestWrite) {
  HitsPanelTexts panel;
  EXPECT_EQ(panel[3], "");
  panel.SetInt(3, 37);
  panel.SetInt(3, 38);
  EXPECT_EQ(panel[3], "38");
  panel.SetPattern(2, 0.052, kPercent4, ',');
  EXPECT_EQ(panel[2], "05,2000%");
  panel.SetGeneral(6, 12.5, '.');
  EXPECT_EQ(panel[6], "12.5");

  // A text written through the slot stands until the next write, even of the same value.
  panel[3] = "typed";
  EXPECT_EQ(panel[3], "typed");
  panel.SetInt(3, 38);
  EXPECT_EQ(panel[3], "38");
  // A zero into a slot never written shows "0", not the empty text it started with.
  panel.SetInt(4, 0);
  EXPECT_EQ(panel[4], "0");
}

TEST(HitsPanelTest, TextCountersCountOnFromWhateverTheirTextReads) {
  struct Case {
    std::string text;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"", "1"},
      {"41", "42"},
      {"abc", "1"},
      {"12abc", "13"},
      {"-3", "-2"},
      {"2.5", "3"},
      {"9223372036854775807", "9223372036854775807"},
      {"1e400", "9223372036854775807"},
  };
  for (const Case& c : cases) {
    HitsPanelTexts panel;
    panel[9] = c.text;
    panel.RaiseCounter(9, '.');
    EXPECT_EQ(panel[9], c.after) << "'" << c.text << "'";
  }
  HitsPanelTexts panel;
  for (int k = 0; k < 1000; ++k) panel.RaiseCounter(10, '.');
  EXPECT_EQ(panel[10], "1000");
  EXPECT_EQ(panel.ReadNumberIn(10, '.'), 1000);
  panel[10] = "5,5";
  EXPECT_EQ(panel.ReadNumberIn(10, ','), 5.5);
}

}  // namespace
}  // namespace vardello
