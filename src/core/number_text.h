#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vardello {

// The number texts every box of the window is written with. The decimal separator is a
// parameter: the window passes its locale's, the headless runner '.'.

// Plain decimal integer: a minus sign for negatives, no other sign, no blanks.
std::string IntText(std::int64_t value);

// General number form: printf "%.15g" with `separator` for the decimal point
// (5, 2.5, 0.625, 0.01, 0, 2.33333333333333).
std::string GeneralNumber(double value, char separator = '.');

// A fixed pattern such as "00.000%", "00.00%", "00.0000%", "0.000000", "0.0000" or
// "     0.000": leading blanks are kept, the zeros before the point give the least number of
// integer digits, the zeros after it the exact number of decimals, and a trailing '%'
// multiplies the value by 100. The value is first written with 15 significant digits, then
// that decimal text is rounded half away from zero; a result that rounds to zero has no sign.
std::string FormatPattern(double value, std::string_view pattern, char separator = '.');

// Rounds to the nearest integer, a tie going to the even one (as the default FPU mode does).
// Values outside the target range saturate at its ends; NaN gives 0.
std::int32_t RoundToInt32(double value);
std::int16_t RoundToInt16(double value);

// The number at the start of a text: leading blanks skipped, an optional sign, digits with an
// optional separator and fraction, an optional exponent; reading stops at the first character
// that does not fit. An empty or non-numeric text reads as 0; a value beyond the range of a
// double reads as plus or minus infinity.
double ReadNumber(std::string_view text, char separator = '.');

}  // namespace vardello
