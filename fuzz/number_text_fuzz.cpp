// libFuzzer target for the number texts the range-test display writes on every refresh: the
// quick writers built on the stack and the hits panel's counters must give exactly the texts
// of the plain ones in core/number_text.h, and the quick readers the numbers those read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "rangetest/box_text.h"
#include "rangetest/hits_panel.h"

namespace {

using namespace vardello;

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Named {
  const FixedPattern* pattern;
  std::string_view text;
};
const Named kPatterns[] = {{&kPercent4, "00.0000%"},
                           {&kPercent3, "00.000%"},
                           {&kFraction6, "0.000000"},
                           {&kFraction4, "0.0000"},
                           {&kBlanks3, "     0.000"}};

// A 64-bit rounding of a real as ReadInt64 promises: to the nearest, a tie to the even one,
// saturating at the ends.
std::int64_t Saturated64(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const std::uint8_t op = data[0];
  double value = 0;
  std::memcpy(&value, data + 1, sizeof value);
  std::int64_t integer = 0;
  std::memcpy(&integer, data + 1, sizeof integer);
  const std::string text(reinterpret_cast<const char*>(data) + 9, size - 9);
  const char separator = (op & 0x80) != 0 ? ',' : '.';
  if ((op & 0x40) != 0) {
    // A short decimal, as counts over throw numbers give: the half-way cases of the patterns
    // lie among these, where uniform bits almost never land.
    const auto digits = static_cast<double>(integer % 1000000000000);
    value = digits / std::pow(10.0, data[8] % 14);
  }
  ShortText out;

  switch (op % 5) {
    case 0: {
      // Counts over throw numbers: shares, deviations and percentages of any size a box holds.
      if (!std::isfinite(value) || std::fabs(value) > 1e40) return 0;
      const Named& p = kPatterns[(op >> 3) % 5];
      const std::string want = FormatPattern(value, p.text, separator);
      if (want.size() > 60) return 0;  // beyond the stack text's room
      const double read = p.pattern->Write(value, separator, out);
      Check(out.View() == want);
      Check(read == ReadNumber(want, separator));
      break;
    }
    case 1: {
      if (!std::isfinite(value)) return 0;
      WriteGeneral(out, value, separator);
      Check(out.View() == GeneralNumber(value, separator));
      break;
    }
    case 2: {
      WriteInt(out, integer);
      Check(out.View() == IntText(integer));
      break;
    }
    case 3: {
      // A text counter of the hits panel counts on from whatever its text reads as, then from
      // its own number; reading the slot gives the text either way.
      HitsPanelTexts panel;
      const HitsPanelTexts& shown = panel;
      panel[0] = text;
      std::int64_t want = Saturated64(ReadNumber(text, separator));
      for (int k = 0; k < 2; ++k) {
        panel.RaiseCounter(0, separator);
        if (want < std::numeric_limits<std::int64_t>::max()) ++want;
        Check(shown[0] == IntText(want));
        Check(panel.ReadNumberIn(0, separator) == ReadNumber(shown[0], separator));
      }
      break;
    }
    default: {
      const double read = ReadNumber(text, separator);
      Check(ReadInt64(text, separator) == Saturated64(read));
      Check(ReadInt32(text, separator) == RoundToInt32(read));
      break;
    }
  }
  return 0;
}
