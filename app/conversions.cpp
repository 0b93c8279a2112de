#include "app/conversions.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace app {

namespace {

// The ASCII replacement of a full-width form a Chinese input method types, or 0 for none.
char asciiFor(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5D && c != 0xFF04)
        return char(c - 0xFEE0);
    switch (c) {
    case 0xFFE5:
        return '$';
    case 0xFFE3:
        return '~';
    case 0x3000:
        return ' ';
    case 0xFF5E:
        return '~';
    case 0x2605:
    case 0x2606:
        return '*';
    default:
        return 0;
    }
}

std::string foldFullWidth(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // All the forms above are three-byte UTF-8 sequences.
        if ((lead & 0xF0) == 0xE0 && i + 2 < text.size()) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
                const char32_t c =
                    char32_t(lead & 0x0F) << 12 | char32_t(b1 & 0x3F) << 6 | char32_t(b2 & 0x3F);
                if (char ascii = asciiFor(c)) {
                    folded += ascii;
                    i += 3;
                    continue;
                }
            }
        }
        folded += text[i++];
    }
    return folded;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The longest prefix that is a decimal number, with a d or D exponent written as e; empty when
// no number stands at the start.
std::string numberPrefix(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        number += text[i++];
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits)
        number += text[i];
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        for (; i < text.size() && isDigit(text[i]); ++i, ++digits)
            number += text[i];
    }
    if (digits == 0)
        return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exponent += text[j++];
        std::size_t exponentDigits = 0;
        for (; j < text.size() && isDigit(text[j]); ++j, ++exponentDigits)
            exponent += text[j];
        if (exponentDigits > 0)
            number += exponent;
    }
    return number;
}

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

double textToNumber(std::string_view text) {
    const std::string number = numberPrefix(foldFullWidth(text));
    if (number.empty())
        return 0;
    // strtod_l in the C locale: overflow and underflow come out as the C library rounds them.
    return strtod_l(number.c_str(), nullptr, cLocale());
}

std::string numberToText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return std::string(buffer, result.ptr);
}

} // namespace app
