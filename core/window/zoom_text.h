// The zoom factor as text: how the host writes it and how it reads the page's.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lumarin {

// The shortest form with at most 15 significant digits and no trailing zeros, with the given
// decimal separator: 1 -> "1", 1.25 -> "1.25" or "1,25". Values from 0.00001 up to 15 integer
// digits are written without exponent, others as "1E-6", "1.5E20".
std::string formatZoomFactor(double factor, std::string_view decimalSeparator);

// Blanks around, an optional sign, digits with an optional full stop, an optional exponent;
// no thousands separator. nullopt for anything else and for a result that is not a finite number
// greater than zero.
std::optional<double> parseZoomFactor(std::string_view text);

}  // namespace lumarin
