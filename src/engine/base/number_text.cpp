#include "platform/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace NumberText {
namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `text` is a number in the general form std::from_chars accepts (see the header). The C
// library reads more (blanks, '+', hexadecimal), so the form is checked before it reads.
bool InFromCharsForm(std::string_view text) {
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    if (EqualsIgnoringCase(text, "inf") || EqualsIgnoringCase(text, "infinity") ||
        EqualsIgnoringCase(text, "nan")) {
        return true;
    }
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        std::size_t exponentDigits = 0;
        while (j < text.size() && IsDigit(text[j])) {
            ++j;
            ++exponentDigits;
        }
        // An exponent without digits is not part of the number, and then the text is not whole.
        if (exponentDigits == 0)
            return false;
        i = j;
    }
    return i == text.size();
}

template <class T>
std::optional<T> ParseWithC(std::string_view text) {
    if (!InFromCharsForm(text))
        return std::nullopt;
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    T value;
    if constexpr (sizeof(T) == sizeof(float)) {
        value = std::strtof(copy.c_str(), &end);
    } else {
        value = std::strtod(copy.c_str(), &end);
    }
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    // Out of range is an overflow, or an underflow to zero of a number that is not zero.
    if (errno == ERANGE && (std::isinf(value) || value == 0))
        return std::nullopt;
    return value;
}

// Whether the standard library converts floating-point numbers to and from text.
#if defined(__cpp_lib_to_chars)
template <class T>
std::optional<T> ParseWithStd(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

double DecimalDoubleWithStd(float value) {
    if (!std::isfinite(value))
        return value;
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    double out = value;
    std::from_chars(text, written.ptr, out);
    return out;
}
#endif

}  // namespace

namespace Portable {

std::optional<float> ParseFloat(std::string_view text) {
    return ParseWithC<float>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseWithC<double>(text);
}

double DecimalDouble(float value) {
    if (!std::isfinite(value))
        return value;
    if (value == 0)
        return value;
    // The nearest decimal of 1, 2, ... 9 significant digits (halfway cases to even), else the
    // nearer of the two next to it (at a power of two the nearest can miss where a neighbour still
    // reads back), until one reads back as `value`: the shortest, nearest first, as with
    // std::to_chars.
    for (int digits = 1; digits <= 9; ++digits) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        // text is "-d.ddde+XX": the digits as one whole number and the exponent of its last digit.
        std::string_view view(text);
        const bool negative = view.front() == '-';
        if (negative)
            view.remove_prefix(1);
        long long mantissa = 0;
        std::size_t i = 0;
        for (; i < view.size() && view[i] != 'e'; ++i) {
            if (IsDigit(view[i]))
                mantissa = mantissa * 10 + (view[i] - '0');
        }
        const int exponent = std::atoi(std::string(view.substr(i + 1)).c_str()) - (digits - 1);
        double best = 0;
        double bestDistance = INFINITY;
        for (const long long candidate : {mantissa, mantissa - 1, mantissa + 1}) {
            if (candidate <= 0)
                continue;
            const std::string decimal =
                (negative ? "-" : "") + std::to_string(candidate) + "e" + std::to_string(exponent);
            const double asDouble = std::strtod(decimal.c_str(), nullptr);
            if (std::strtof(decimal.c_str(), nullptr) != value)
                continue;
            if (candidate == mantissa)
                return asDouble;
            const double distance = std::fabs(asDouble - static_cast<double>(value));
            if (distance < bestDistance) {
                best = asDouble;
                bestDistance = distance;
            }
        }
        if (bestDistance != INFINITY)
            return best;
    }
    return value;  // nine digits always read back; not reached
}

}  // namespace Portable

#if defined(__cpp_lib_to_chars)
std::optional<float> ParseFloat(std::string_view text) {
    return ParseWithStd<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
    return ParseWithStd<double>(text);
}
double DecimalDouble(float value) {
    return DecimalDoubleWithStd(value);
}
#else
std::optional<float> ParseFloat(std::string_view text) {
    return Portable::ParseFloat(text);
}
std::optional<double> ParseDouble(std::string_view text) {
    return Portable::ParseDouble(text);
}
double DecimalDouble(float value) {
    return Portable::DecimalDouble(value);
}
#endif

}  // namespace NumberText
