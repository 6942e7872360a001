#include "core/bridge/json_value.h"

#include <nlohmann/json.hpp>

namespace lumarin {

JsonValue JsonValue::boolean(bool b) {
  JsonValue v;
  v.kind_ = Kind::Boolean;
  v.bool_ = b;
  return v;
}

JsonValue JsonValue::number(std::string text) {
  JsonValue v;
  v.kind_ = Kind::Number;
  v.text_ = std::move(text);
  return v;
}

JsonValue JsonValue::string(std::string text) {
  JsonValue v;
  v.kind_ = Kind::String;
  v.text_ = std::move(text);
  return v;
}

JsonValue JsonValue::array(Array items) {
  JsonValue v;
  v.kind_ = Kind::Array;
  v.array_ = std::make_shared<const Array>(std::move(items));
  return v;
}

JsonValue JsonValue::object(Object members) {
  JsonValue v;
  v.kind_ = Kind::Object;
  v.object_ = std::make_shared<const Object>(std::move(members));
  return v;
}

const JsonValue* JsonValue::find(std::string_view name) const {
  if (kind_ != Kind::Object) return nullptr;
  for (auto it = object_->rbegin(); it != object_->rend(); ++it)
    if (it->first == name) return &it->second;
  return nullptr;
}

namespace {

// Builds JsonValue trees from the library's SAX events. Integers arrive as values only; JSON
// writes them in one canonical way, so their text is rebuilt exactly (except "-0", read as "0").
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::optional<JsonValue> result;

  bool null() override { return add(JsonValue()); }
  bool boolean(bool b) override { return add(JsonValue::boolean(b)); }
  bool number_integer(number_integer_t v) override { return add(JsonValue::number(std::to_string(v))); }
  bool number_unsigned(number_unsigned_t v) override { return add(JsonValue::number(std::to_string(v))); }
  bool number_float(number_float_t, const string_t& text) override { return add(JsonValue::number(text)); }
  bool string(string_t& s) override { return add(JsonValue::string(std::move(s))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    if (stack_.size() >= kMaxDepth) return false;
    stack_.push_back({true, {}, {}, {}});
    return true;
  }
  bool key(string_t& k) override {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() override {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    return add(JsonValue::object(std::move(f.members)));
  }
  bool start_array(std::size_t) override {
    if (stack_.size() >= kMaxDepth) return false;
    stack_.push_back({false, {}, {}, {}});
    return true;
  }
  bool end_array() override {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    return add(JsonValue::array(std::move(f.items)));
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  struct Frame {
    bool isObject;
    std::string key;
    JsonValue::Object members;
    JsonValue::Array items;
  };
  bool add(JsonValue v) {
    if (stack_.empty()) {
      result = std::move(v);
    } else if (stack_.back().isObject) {
      stack_.back().members.emplace_back(std::move(stack_.back().key), std::move(v));
    } else {
      stack_.back().items.push_back(std::move(v));
    }
    return true;
  }
  // Deeper documents are refused: no call needs them, and freeing them would recurse as deep.
  static constexpr std::size_t kMaxDepth = 512;
  std::vector<Frame> stack_;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 unit of a "\uXXXX" escape starting at text[at]; -1 when there is none.
int escapedUnit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = hexDigit(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Browsers write a string cut inside a surrogate pair (JSON.stringify of half an emoji) as a lone
// "\ud800"-style escape, which the reader refuses. Each lone half becomes "\ufffd" (same length);
// nothing when the text has none.
std::optional<std::string> withLoneSurrogatesReplaced(std::string_view text) {
  std::optional<std::string> patched;
  for (std::size_t i = text.find('\\'); i != std::string_view::npos; i = text.find('\\', i)) {
    const int unit = escapedUnit(text, i);
    if (unit < 0) {
      i += 2;  // another escape: skip its backslash and the character it escapes
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int next = escapedUnit(text, i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        i += 12;  // a whole pair
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      if (!patched) patched.emplace(text);
      patched->replace(i + 2, 4, "fffd");
    }
    i += 6;
  }
  return patched;
}

}  // namespace

std::optional<JsonValue> parseJson(std::string_view text) {
  const std::optional<std::string> patched = withLoneSurrogatesReplaced(text);
  if (patched) text = *patched;
  Builder builder;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true, false);
  } catch (...) {
    return std::nullopt;
  }
  if (!ok) return std::nullopt;
  return std::move(builder.result);
}

}  // namespace lumarin
