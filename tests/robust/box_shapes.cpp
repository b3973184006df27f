// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "robust/box_shapes.h"

#include <array>
#include <cstdlib>

namespace vardello {

namespace shape {

namespace {

// Checks whether a text has one of the shapes a box of the window may show. Small matchers in
// `shape` test digits, counts, fixed patterns and general numbers, and the helpers below combine
// them with ranges and fixed phrases. `BoxTextProblem` chooses the matcher by box name, and for
// some boxes by index, then turns a mismatch into a message. The matchers keep no state: each
// trims its own copy of the view, so the caller's text stays whole for that message.
bool Digit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  // An empty run fails, and callers rely on it: they read `text[0]`, `whole[0]` or
  // `fraction.back()` only after this check has passed.
  if (text.empty()) return false;
  for (char c : text) {
    if (!Digit(c)) return false;
  }
  return true;
}

}  // namespace

bool Count(std::string_view text) {
  return AllDigits(text) && (text.size() == 1 || text[0] != '0');
}

// The sign is cut off and the rest must be a count, so "-4" passes, while "--4" and "-07" fail
// inside `Count`.
bool Integer(std::string_view text) {
  if (!text.empty() && text[0] == '-') {
    text.remove_prefix(1);
    return Count(text) && text != "0";
  }
  return Count(text);
}

// Peels the text from the outside in: blanks, percent sign, minus sign. What is left must be
// digits, one point and digits. `decimals` must be at least 1, since an empty fraction is refused.
bool Pattern(std::string_view text, int blanks, int int_digits, int decimals, bool percent,
             bool signed_value) {
  for (int k = 0; k < blanks; ++k) {
    if (text.empty() || text[0] != ' ') return false;
    text.remove_prefix(1);
  }
  if (percent) {
    if (text.empty() || text.back() != '%') return false;
    text.remove_suffix(1);
  }
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    if (!signed_value) return false;
    negative = true;
    text.remove_prefix(1);
  }
  // The split is at the first point; a second one, as in "1.2.3", lands in the fraction and fails
  // the digit check.
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return false;
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = text.substr(point + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) return false;
  // With `int_digits` 2, "07.500%" and "100.000%" pass, "7.500%" is too short, and "007.500%"
  // fails the next check because its third digit is only a zero.
  if (static_cast<int>(whole.size()) < int_digits) return false;
  // Zeros stand before the point only to pad it to its least number of digits.
  if (static_cast<int>(whole.size()) > std::max(int_digits, 1) && whole[0] == '0') return false;
  if (static_cast<int>(fraction.size()) != decimals) return false;
  if (negative) {
    bool zero = true;
    // The sign is already cut off, so only digits and the point are seen here; "-0.000001" keeps
    // its sign because of the final 1.
    for (char c : text) zero = zero && (c == '0' || c == '.');
    if (zero) return false;  // "-0.000000": a value shown as zero has no sign
  }
  return true;
}

// Splits off the exponent first, then checks the whole part, the fraction and the number of
// significant digits in what remains.
bool General(std::string_view text) {
  if (text.empty()) return false;
  std::string_view body = text;
  if (body[0] == '-') body.remove_prefix(1);
  std::string_view exponent;
  if (const std::size_t e = body.find('e'); e != std::string_view::npos) {
    exponent = body.substr(e + 1);
    body = body.substr(0, e);
    // An exponent needs a sign and at least two digits: "1e+05" passes, "1e5" and "1e+5" do not.
    if (exponent.size() < 3 || (exponent[0] != '+' && exponent[0] != '-') ||
        !AllDigits(exponent.substr(1))) {
      return false;
    }
  }
  const std::size_t point = body.find('.');
  // Without a point, `point` is `npos` and `substr` takes the entire body as the whole part.
  const std::string_view whole = body.substr(0, point);
  if (!AllDigits(whole) || (whole.size() > 1 && whole[0] == '0')) return false;
  if (point != std::string_view::npos) {
    const std::string_view fraction = body.substr(point + 1);
    // A fraction may not end in zero, so "2.5" passes, and "2.50" and "2.0" fail.
    if (!AllDigits(fraction) || fraction.back() == '0') return false;
  }
  // At most 15 significant digits.
  int significant = 0;
  // Zeros before the first nonzero digit do not count, later ones do: "0.00105" has 3 significant
  // digits and "1200" has 4. Plain "0" has none and passes.
  bool leading = true;
  for (char c : body) {
    if (!Digit(c)) continue;
    if (leading && c == '0') continue;
    leading = false;
    ++significant;
  }
  return significant <= 15;
}

}  // namespace shape

namespace {

using shape::Count;
using shape::General;
using shape::Pattern;

bool Percent3(std::string_view t) { return Pattern(t, 0, 2, 3, true, false); }    // "00.000%"
bool Percent2(std::string_view t) { return Pattern(t, 0, 2, 2, true, false); }    // "00.00%"
bool Percent4(std::string_view t) { return Pattern(t, 0, 2, 4, true, false); }    // "00.0000%"
bool Deviation6(std::string_view t) { return Pattern(t, 0, 1, 6, false, true); }  // "0.000000"
bool Deviation4(std::string_view t) { return Pattern(t, 0, 1, 4, false, true); }  // "0.0000"
bool Spaced3(std::string_view t) { return Pattern(t, 5, 1, 3, false, false); }    // "     0.000"

bool CountIn(std::string_view text, long low, long high) {
  // `Count` runs first, so `strtol` gets nothing but digits.
  if (!Count(text) || text.size() > 10) return false;
  // `strtol` needs a terminated string, which a view does not promise, hence the copy.
  const long value = std::strtol(std::string(text).c_str(), nullptr, 10);
  return value >= low && value <= high;
}

bool StartsWith(std::string_view text, std::string_view head) {
  // `substr` shortens the length to what is there, so a text shorter than `head` simply compares
  // unequal.
  return text.substr(0, head.size()) == head;
}

// "Looking at 12", "(Last Popped found as 5 ... Looking at 12", "Popped at cur_index 500000 for
// 38".
bool PopText(std::string_view t) {
  constexpr std::string_view kLooking = "Looking at ";
  constexpr std::string_view kLast = "(Last Popped found as ";
  constexpr std::string_view kPopped = "Popped at cur_index ";
  if (StartsWith(t, kLooking)) return CountIn(t.substr(kLooking.size()), 1, 38);
  if (StartsWith(t, kLast)) {
    t.remove_prefix(kLast.size());
    // The 16 below is the length of this separator, as 5 is that of " for "; change each pair
    // together.
    const std::size_t dots = t.find(" ... Looking at ");
    return dots != std::string_view::npos && CountIn(t.substr(0, dots), 1, 38) &&
           CountIn(t.substr(dots + 16), 1, 38);
  }
  if (StartsWith(t, kPopped)) {
    t.remove_prefix(kPopped.size());
    const std::size_t f = t.find(" for ");
    return f != std::string_view::npos && CountIn(t.substr(0, f), 1, 2147483647) &&
           CountIn(t.substr(f + 5), 1, 38);
  }
  return false;
}

// A cell of the 216 grid: a count, a share or a deviation, or in "Show Both" two of them.
bool GridCell(std::string_view t) {
  const auto one = [](std::string_view v) { return Count(v) || Percent3(v) || Deviation6(v); };
  const std::size_t bars = t.find(" || ");
  if (bars == std::string_view::npos) return one(t);
  const std::string_view a = t.substr(0, bars);
  const std::string_view b = t.substr(bars + 4);
  // Both halves must be of the same kind: "12 || 15" passes, "12 || 05.556%" fails. Deviations
  // have four decimals in a pair but six when alone.
  return (Count(a) && Count(b)) || (Percent3(a) && Percent3(b)) || (Deviation4(a) && Deviation4(b));
}

bool UpdateEachLine(std::string_view t) {
  constexpr std::string_view kHead = "Update each 1";
  constexpr std::string_view kTail = " rolls";
  // The length test keeps the subtraction for `zeros` from wrapping below zero when head and tail
  // would overlap.
  if (!StartsWith(t, kHead) || t.size() < kHead.size() + kTail.size()) return false;
  if (t.substr(t.size() - kTail.size()) != kTail) return false;
  const std::string_view zeros = t.substr(kHead.size(), t.size() - kHead.size() - kTail.size());
  // The number is a power of ten from 1 to 1000000000; "Update each 100 rolls" leaves "00" here.
  if (zeros.size() > 9) return false;
  for (char c : zeros) {
    if (c != '0') return false;
  }
  return true;
}

// `slot` is the index of the "Hits" box.
bool HitsSlot(int slot, std::string_view t) {
  switch (slot) {
    case 2:
    case 8:
    case 13:
    case 14:
    case 17:
      return Percent4(t);
    case 6:
      return General(t);
    case 12:
      return t == "True - (On)" || t == "True - (Off)" || t == "False - (On)" ||
             t == "False - (Off)";
    case 19:
      return CountIn(t, 100, 5000);
    default:
      // Slot 20 may show a size cut short by a reset in the middle of a throw; every other
      // slot is a count or a throw number.
      return Count(t);
  }
}

}  // namespace

// A box name missing from the chain is accepted with any text, so a newly written box needs a
// branch here to be checked.
std::string BoxTextProblem(std::string_view name, int index, std::string_view text) {
  if (text.empty()) return {};
  bool ok = true;
  const auto is = [&name](std::string_view n) { return name == n; };
  if (is("TextCntOnTst") || is("Text5") || is("Text6") || is("Txt_4_1") || is("Txt_3_3") ||
      is("Txt_4_1_delta") || is("Repeat_count")) {
    ok = Count(text);
  } else if (is("TextDice")) {
    ok = CountIn(text, 0, 6);
  } else if (is("TxtDivider")) {
    ok = text == "37";
  } else if (is("TextPct") || is("TextOutRat")) {
    ok = Percent3(text) || Percent2(text);
  } else if (is("Delay_time")) {
    ok = General(text);
  } else if (is("Text7")) {
    ok = UpdateEachLine(text);
  } else if (is("Hits")) {
    ok = HitsSlot(index, text);
  } else if (is("Txt_216_delta")) {
    // Index 216 holds a number from 1 to 216 instead of a grid cell.
    ok = index == 216 ? CountIn(text, 1, 216) : GridCell(text);
  } else if (is("Txt_4_1_cur_index_div_216")) {
    ok = index == 0 ? Percent4(text) : Spaced3(text);
  } else if (is("Txt_4_1_cur_index_div_38") || is("Txt_4_1_cur_index_div_36")) {
    ok = Spaced3(text);
  } else if (is("Txt_4_1_dev") || is("Txt_3_3_dev")) {
    ok = Percent3(text) || Deviation6(text) || Count(text);
  } else if (is("TxtStartMostWorstBeginTest")) {
    ok = PopText(text);
  } else if (is("CmdStartMostWorstBeginTest")) {
    ok = text == "Start Most Worst BeginTest" ||
         text == "Starting Most Worst Pop test at Index 500000";
  } else if (is("Pause")) {
    ok = text == "Pause" || text == "Resume";
  } else if (is("Speed")) {
    ok = index == 0 ? (text == "Slower Speed" || text == "Slower More" || text == "More Updates")
                    : (text == "Faster Speed" || text == "Faster Less" || text == "Less Updates");
  } else {
    return {};  // captions and labels the program never rewrites
  }
  if (ok) return {};
  std::string where(name);
  // A negative index marks a box without one and is left out. "99" in slot 19 of "Hits" is below
  // 100 and gives "Hits(19) shows '99'".
  if (index >= 0) where += "(" + std::to_string(index) + ")";
  return where + " shows '" + std::string(text) + "'";
}

}  // namespace vardello
