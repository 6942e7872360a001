// Reading the arguments of a call from its "data" object.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/bridge/json_value.h"

namespace lumarin {

// An argument of a type the reader cannot take; the call ends without a reply.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Missing or null -> defaultValue; a string its text, a number its text as written, true/false
// the words; an object or array throws ArgumentError.
std::string GetStringArg(const JsonValue& data, std::string_view name, std::string_view defaultValue);

// Missing or null -> defaultValue; booleans themselves; a number is true unless zero; the texts
// true and false in any case; anything else throws ArgumentError.
bool GetBoolArg(const JsonValue& data, std::string_view name, bool defaultValue);

// False with an empty value when missing or an object or array; otherwise true with the text as
// GetStringArg gives it (null gives ""). Never throws.
bool TryGetStringArg(const JsonValue& data, std::string_view name, std::string& value);

// A call id's text as a number: the integer syntax of the settings file (leading blanks, optional
// sign, decimal digits, or hex digits after "$", "0x" or "x"; nothing after the digits; 32 bits).
std::optional<std::int32_t> parseCallId(std::string_view text);

}  // namespace lumarin
