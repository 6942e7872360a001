#include "core/bridge/call_args.h"

#include <charconv>

#include "core/settings/ini_store.h"
#include "core/text/utf.h"

namespace lumarin {

namespace {
// A text that is a whole decimal number (blanks around it allowed), as a double.
std::optional<double> parseNumberText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Digits only: from_chars would also take "nan" and "inf".
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E' || c == '+')) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

std::string GetStringArg(const JsonValue& data, std::string_view name, std::string_view defaultValue) {
  const JsonValue* v = data.find(name);
  if (!v || v->isNull()) return std::string(defaultValue);
  switch (v->kind()) {
    case JsonValue::Kind::String:
    case JsonValue::Kind::Number: return v->text();
    case JsonValue::Kind::Boolean: return v->asBool() ? "true" : "false";
    default: throw ArgumentError("argument " + std::string(name) + " is not a text");
  }
}

bool GetBoolArg(const JsonValue& data, std::string_view name, bool defaultValue) {
  const JsonValue* v = data.find(name);
  if (!v || v->isNull()) return defaultValue;
  switch (v->kind()) {
    case JsonValue::Kind::Boolean: return v->asBool();
    case JsonValue::Kind::Number: {
      // Any spelling of zero (0, -0, 0.0, 0e5) is false.
      for (char c : v->text()) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
      }
      return false;
    }
    case JsonValue::Kind::String:
      if (equalsIgnoreAsciiCase(v->text(), "true")) return true;
      if (equalsIgnoreAsciiCase(v->text(), "false")) return false;
      if (auto n = parseNumberText(v->text())) return *n != 0;
      throw ArgumentError("argument " + std::string(name) + " is not a Boolean");
    default: throw ArgumentError("argument " + std::string(name) + " is not a Boolean");
  }
}

bool TryGetStringArg(const JsonValue& data, std::string_view name, std::string& value) {
  value.clear();
  const JsonValue* v = data.find(name);
  if (!v || v->isArray() || v->isObject()) return false;
  if (!v->isNull()) value = GetStringArg(data, name, "");
  return true;
}

std::optional<std::int32_t> parseCallId(std::string_view text) { return parseSettingsInteger(text); }

}  // namespace lumarin
