// A JSON document as the bridge reads it: numbers keep the text they were written with.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lumarin {

class JsonValue {
 public:
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  using Array = std::vector<JsonValue>;
  using Object = std::vector<std::pair<std::string, JsonValue>>;

  JsonValue() = default;
  static JsonValue boolean(bool b);
  static JsonValue number(std::string text);
  static JsonValue string(std::string text);
  static JsonValue array(Array items);
  static JsonValue object(Object members);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isObject() const { return kind_ == Kind::Object; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool asBool() const { return bool_; }
  // The string's text, or the number's text as written.
  const std::string& text() const { return text_; }
  const Array& items() const { return *array_; }
  const Object& members() const { return *object_; }

  // The member of an object by exact name (the last one when a name repeats), or nullptr.
  const JsonValue* find(std::string_view name) const;

 private:
  Kind kind_ = Kind::Null;
  bool bool_ = false;
  std::string text_;
  std::shared_ptr<const Array> array_;
  std::shared_ptr<const Object> object_;
};

// nullopt for text that is not one valid JSON value (RFC 8259; lone surrogate escapes refused),
// or that nests arrays and objects more than 512 deep.
std::optional<JsonValue> parseJson(std::string_view text);

}  // namespace lumarin
