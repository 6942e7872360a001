#include "core/bridge/functions/registry_functions.h"

#include <stdexcept>

#include "core/bridge/call_args.h"
#include "core/bridge/ports/registry_port.h"
#include "core/text/str_utils.h"

namespace lumarin {

namespace {

const char* boolJson(bool value) { return value ? "true" : "false"; }

// A page's key path as the registry takes it: without separators at either end. Empty when the
// text names no key below the user's root (it is empty or only backslashes).
std::string registryKeyPath(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return std::string(key);
}

// Every sub-key depth first, then the key; the outcome is that of the key itself.
bool deleteKeyTree(RegistryPort& registry, const std::string& key) {
  if (!registry.keyExists(key)) return false;
  for (const std::string& sub : registry.subKeyNames(key))
    if (!sub.empty()) deleteKeyTree(registry, key + '\\' + sub);
  return registry.deleteEmptyKey(key);
}

}  // namespace

std::optional<RegistryFunctions::Target> RegistryFunctions::readTarget(HostCall& call, bool withName) {
  Target target;
  // A key that reduces to the root itself is refused like a missing one: nothing may act on the
  // whole of the user's registry.
  target.key = registryKeyPath(GetStringArg(call.data(), "key", ""));
  if (target.key.empty()) {
    call.RejectCall(StrUtils::StringToJsonString("Missing registry key."));
    return std::nullopt;
  }
  if (withName) {
    target.name = GetStringArg(call.data(), "name", "");
    if (target.name.empty()) {
      call.RejectCall(StrUtils::StringToJsonString("Missing value name."));
      return std::nullopt;
    }
  }
  target.addressable = target.key.find('\0') == std::string::npos && target.name.find('\0') == std::string::npos;
  return target;
}

void RegistryFunctions::writeValue(HostCall& call) {
  if (!context_.registry) return;
  std::optional<Target> target = readTarget(call, true);
  if (!target) return;
  std::string value = GetStringArg(call.data(), "value", "");
  if (!target->addressable) return call.ResolveCall("false");
  switch (context_.registry->writeString(target->key, target->name, value)) {
    case RegistryPort::WriteOutcome::Written: return call.ResolveCall("true");
    case RegistryPort::WriteOutcome::KeyUnavailable: return call.ResolveCall("false");
    case RegistryPort::WriteOutcome::Failed: break;
  }
  throw std::runtime_error("registry value could not be stored");
}

void RegistryFunctions::readValue(HostCall& call) {
  if (!context_.registry) return;
  std::optional<Target> target = readTarget(call, true);
  if (!target) return;
  if (!target->addressable) return call.ResolveCall(StrUtils::StringToJsonString(""));
  RegistryPort::ReadResult read = context_.registry->readValue(target->key, target->name);
  // Empty data of any type reads as the empty text; other data that is not a string ends the call.
  if (read.status == RegistryPort::ReadStatus::NotText) throw std::runtime_error("registry value is not a string");
  std::string text;
  if (read.status == RegistryPort::ReadStatus::Text) {
    // A string ends at its first NUL.
    text = std::move(read.text);
    if (std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  }
  call.ResolveCall(StrUtils::StringToJsonString(text));
}

void RegistryFunctions::valueExist(HostCall& call) {
  if (!context_.registry) return;
  std::optional<Target> target = readTarget(call, true);
  if (!target) return;
  call.ResolveCall(boolJson(target->addressable && context_.registry->valueExists(target->key, target->name)));
}

void RegistryFunctions::deleteValue(HostCall& call) {
  if (!context_.registry) return;
  std::optional<Target> target = readTarget(call, true);
  if (!target) return;
  call.ResolveCall(boolJson(target->addressable && context_.registry->deleteValue(target->key, target->name)));
}

void RegistryFunctions::keyExist(HostCall& call) {
  if (!context_.registry) return;
  std::optional<Target> target = readTarget(call, false);
  if (!target) return;
  call.ResolveCall(boolJson(target->addressable && context_.registry->keyExists(target->key)));
}

void RegistryFunctions::deleteKey(HostCall& call) {
  if (!context_.registry) return;
  std::optional<Target> target = readTarget(call, false);
  if (!target) return;
  call.ResolveCall(boolJson(target->addressable && deleteKeyTree(*context_.registry, target->key)));
}

}  // namespace lumarin
