#pragma once

#include <string>
#include <string_view>

// How the text of a time field becomes a number and back. Both directions ignore the process
// locale: a field always reads and writes a decimal point.
namespace app {

inline constexpr double tolerance = 1e-7;

// Full-width forms are folded to ASCII first; then a decimal number is read from the start of the
// text (leading white space, sign, digits, point, exponent with e, E, d or D). No number gives 0.
double textToNumber(std::string_view text);

// "%.13g": at most 13 significant digits, no trailing zeros.
std::string numberToText(double value);

inline bool isZero(double value) {
    return value <= tolerance && value >= -tolerance;
}
inline bool isAbove59(double value) {
    return value - 59 > tolerance;
}

} // namespace app
