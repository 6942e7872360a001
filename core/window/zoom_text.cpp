#include "core/window/zoom_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumarin {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string formatZoomFactor(double factor, std::string_view decimalSeparator) {
  if (std::isnan(factor)) return "NAN";
  if (std::isinf(factor)) return factor > 0 ? "INF" : "-INF";
  if (factor == 0) return "0";

  // d.dddddddddddddde±x: fifteen significant digits, correctly rounded.
  char buffer[48];
  const int length = std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(factor));
  std::string_view text(buffer, static_cast<std::size_t>(length));
  std::size_t e = text.find('e');
  std::string digits = std::string(text.substr(0, 1)) + std::string(text.substr(2, e - 2));
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = factor < 0 ? "-" : "";
  if (exponent < -5 || exponent >= 15) {
    out += digits[0];
    if (digits.size() > 1) out += std::string(decimalSeparator) + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0" + std::string(decimalSeparator) + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      out += digits + std::string(integerDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, integerDigits) + std::string(decimalSeparator) + digits.substr(integerDigits);
    }
  }
  return out;
}

std::optional<double> parseZoomFactor(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);

  std::string number;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') number += '-';
    ++pos;
  }
  std::size_t mantissaDigits = 0;
  while (pos < text.size() && isDigit(text[pos])) number += text[pos++], ++mantissaDigits;
  if (pos < text.size() && text[pos] == '.') {
    number += text[pos++];
    while (pos < text.size() && isDigit(text[pos])) number += text[pos++], ++mantissaDigits;
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    number += text[pos++];
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number += text[pos++];
    std::size_t exponentDigits = 0;
    while (pos < text.size() && isDigit(text[pos])) number += text[pos++], ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;

  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

}  // namespace lumarin
