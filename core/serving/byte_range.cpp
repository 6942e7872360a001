#include "core/serving/byte_range.h"

#include <limits>

#include "core/text/utf.h"

namespace lumarin {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Digits only, at least one; saturates instead of wrapping.
std::optional<std::uint64_t> number(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const unsigned digit = static_cast<unsigned>(c - '0');
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

ByteRange partial(std::uint64_t first, std::uint64_t length) { return {ByteRange::Kind::Partial, first, length}; }

}  // namespace

ByteRange chooseByteRange(std::optional<std::string_view> rangeHeader, std::uint64_t total) {
  const ByteRange whole{ByteRange::Kind::Whole, 0, total};
  const ByteRange unsatisfiable{ByteRange::Kind::Unsatisfiable, 0, 0};
  if (!rangeHeader) return whole;
  const std::string_view value = trimmed(*rangeHeader);
  const std::size_t equals = value.find('=');
  if (equals == std::string_view::npos || !equalsIgnoreAsciiCase(trimmed(value.substr(0, equals)), "bytes"))
    return whole;
  const std::string_view spec = trimmed(value.substr(equals + 1));
  const std::size_t dash = spec.find('-');
  if (spec.find(',') != std::string_view::npos || dash == std::string_view::npos) return whole;
  const std::string_view firstText = spec.substr(0, dash), lastText = spec.substr(dash + 1);

  if (firstText.empty()) {  // the last n bytes
    const std::optional<std::uint64_t> suffix = number(lastText);
    if (!suffix) return whole;
    if (*suffix == 0 || total == 0) return unsatisfiable;
    const std::uint64_t length = *suffix < total ? *suffix : total;
    return partial(total - length, length);
  }
  const std::optional<std::uint64_t> first = number(firstText);
  if (!first) return whole;
  std::uint64_t last = total == 0 ? 0 : total - 1;
  if (!lastText.empty()) {
    const std::optional<std::uint64_t> asked = number(lastText);
    if (!asked || *asked < *first) return whole;
    if (*asked < last) last = *asked;
  }
  if (*first >= total) return unsatisfiable;
  return partial(*first, last - *first + 1);
}

}  // namespace lumarin
