// Every host function the page can call, one row each: its number, where window.vimo puts it, the
// arguments it reads, what its promise settles with, and the handler that runs it. The dispatcher
// finds rows here; docs/BRIDGE_API.json is this table written out, and the page script's functions
// and docs/BRIDGE_API.md are made from that (tools/bridge-docs).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

class HostCall;
struct HostFunctions;

// What the page passes for an argument, as the host reads it.
enum class ArgumentType {
  String,     // a string; a number or a Boolean counts as its JSON text
  Boolean,    // true or false
  Integer,    // a whole number, or a text holding one
  Number,     // a number, or a text holding a decimal number with a full stop
  MenuItems,  // a string: the JSON text of an array of menu item objects
};

struct FunctionArgument {
  std::string_view name;
  ArgumentType type = ArgumentType::String;
  // Set for a required argument: absent, null or "" rejects the call with this text.
  std::string_view missingText{};
  // For an optional argument, the JSON value an absent or null member reads as; empty when none
  // stands in for it (the note tells what happens then).
  std::string_view defaultJson{};
  // The words the host acts on; empty when any text goes.
  std::span<const std::string_view> values{};
  std::string_view note{};

  bool required() const { return !missingText.empty(); }
};

// What the promise is fulfilled with.
enum class ResultType {
  None,         // nothing: the host never replies and the promise stays pending
  Boolean,
  String,
  StringArray,
  Bounds,       // {"top", "left", "width", "height"}: whole numbers of pixels, in that order
};

struct FunctionResult {
  ResultType type = ResultType::None;
  std::string_view meaning{};
  // The words a String result is one of; empty when it may be any text.
  std::span<const std::string_view> values{};
  // Fixed texts the call is rejected with, besides its required arguments' own.
  std::vector<std::string_view> rejections{};
  // The call may also be rejected with a text telling why the system refused or failed.
  bool rejectsWithErrorText = false;
};

using FunctionHandler = void (*)(HostFunctions& functions, HostCall& call);

struct BridgeFunction {
  std::int32_t number;
  std::string_view group;  // empty for the top-level functions
  std::string_view name;
  std::vector<FunctionArgument> arguments;
  FunctionResult result;
  FunctionHandler handler;

  // A function with arguments is sent the caller's object; one without is always sent {} and
  // given an empty object whatever the message carried.
  bool takesArguments() const { return !arguments.empty(); }
  // The member path under window.vimo: "files.fileExists", "hello".
  std::string scriptPath() const;
  // Every fixed rejection text: the required arguments' in order, then the result's.
  std::vector<std::string_view> rejections() const;
};

// In the order the page script declares them.
std::span<const BridgeFunction> bridgeFunctions();
const BridgeFunction* findBridgeFunction(std::int32_t number);

// The table as the JSON text of docs/BRIDGE_API.json (everything but the handlers).
std::string bridgeFunctionsJson();

inline constexpr std::string_view kBridgeVersion = "2023.21";

}  // namespace lumarin
