#pragma once
// Decimal text of floating-point numbers, read the same way by every build of the game. Where the
// standard library converts floats itself (std::from_chars, std::to_chars) it is used; where it
// does not (the browser build's library) the C library's correctly rounded conversions give the
// same results.

#include <optional>
#include <string_view>

namespace NumberText {
// The number the whole of `text` spells in the form std::from_chars reads: an optional '-', digits
// with an optional '.' and exponent ("-1.5", ".5", "2e-3"), or "inf", "infinity", "nan"
// (any case). No leading '+' or blanks. Rounded to the nearest value; nullopt for anything else
// and for a value out of the type's range.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// The double nearest to the decimal of the fewest significant digits that reads back as `value`,
// the nearest such decimal when there are several (0.02f gives the double nearest 0.02, not
// 0.0199999995529651641845703125; 134217728.0f gives 134217730). A value that is not finite is
// returned as it is.
double DecimalDouble(float value);

// The same operations done through the C library whatever the standard library offers, so tests
// can hold them against std::from_chars and std::to_chars.
namespace Portable {
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
double DecimalDouble(float value);
}  // namespace Portable
}  // namespace NumberText
