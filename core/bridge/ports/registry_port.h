// What the registry functions need of the platform: string values under the current user's root.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

// Keys are paths below the current user's root, parts separated by '\', never empty and with no
// separator at either end. A part is any other text ('/', "." and ".." included) and names one
// key; it never reaches a file-system path.
//
// Every operation but keyExists and subKeyNames opens keys with full access, so a key the user
// may read but not change counts as unavailable there.
class RegistryPort {
 public:
  enum class WriteOutcome { Written, KeyUnavailable, Failed };
  // Empty: the value exists and holds no data, whatever its type; NotText: data of another type.
  enum class ReadStatus { KeyUnavailable, NoValue, Empty, Text, NotText };
  struct ReadResult {
    ReadStatus status = ReadStatus::KeyUnavailable;
    std::string text;  // Text: the stored string (plain or expandable, unexpanded)
  };

  virtual ~RegistryPort() = default;
  // Opens the key, creating it and missing parents, and stores value as a plain string under name,
  // replacing any earlier value of that name whatever its type.
  virtual WriteOutcome writeString(std::string_view key, std::string_view name, std::string_view value) = 0;
  virtual ReadResult readValue(std::string_view key, std::string_view name) = 0;
  // The key opens and holds a value of that name, of any type.
  virtual bool valueExists(std::string_view key, std::string_view name) = 0;
  // The key opens and the value was deleted.
  virtual bool deleteValue(std::string_view key, std::string_view name) = 0;
  // The key opens for reading (query values, list sub-keys).
  virtual bool keyExists(std::string_view key) = 0;
  // The names of the key's direct sub-keys; empty when it has none or cannot be read.
  virtual std::vector<std::string> subKeyNames(std::string_view key) = 0;
  // Deletes a key that has no sub-keys; false when that fails.
  virtual bool deleteEmptyKey(std::string_view key) = 0;
};

}  // namespace lumarin
