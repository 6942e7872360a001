// The function table written out for the tools that make the page-side reference and declarations.
#include <nlohmann/json.hpp>

#include "core/bridge/function_table.h"

namespace lumarin {

namespace {

using Json = nlohmann::ordered_json;

std::string_view typeName(ArgumentType type) {
  switch (type) {
    case ArgumentType::String: return "string";
    case ArgumentType::Boolean: return "boolean";
    case ArgumentType::Integer: return "integer";
    case ArgumentType::Number: return "number";
    case ArgumentType::MenuItems: return "menuItems";
  }
  return "";
}

std::string_view typeName(ResultType type) {
  switch (type) {
    case ResultType::None: return "none";
    case ResultType::Boolean: return "boolean";
    case ResultType::String: return "string";
    case ResultType::StringArray: return "string[]";
    case ResultType::Bounds: return "bounds";
  }
  return "";
}

Json texts(auto&& list) {
  Json array = Json::array();
  for (std::string_view text : list) array.push_back(text);
  return array;
}

Json argumentJson(const FunctionArgument& argument) {
  Json out = {{"name", argument.name}, {"type", typeName(argument.type)}, {"required", argument.required()}};
  if (argument.required()) out["missing"] = argument.missingText;
  if (!argument.defaultJson.empty()) out["default"] = Json::parse(argument.defaultJson);
  if (!argument.values.empty()) out["values"] = texts(argument.values);
  if (!argument.note.empty()) out["note"] = argument.note;
  return out;
}

Json functionJson(const BridgeFunction& function) {
  Json arguments = Json::array();
  for (const FunctionArgument& argument : function.arguments) arguments.push_back(argumentJson(argument));
  Json result = {{"type", typeName(function.result.type)}, {"meaning", function.result.meaning}};
  if (!function.result.values.empty()) result["values"] = texts(function.result.values);
  result["rejections"] = texts(function.rejections());
  result["rejectsWithErrorText"] = function.result.rejectsWithErrorText;
  return {{"number", function.number},
          {"group", function.group},
          {"name", function.name},
          {"data", function.takesArguments() ? "arguments" : "none"},
          {"arguments", std::move(arguments)},
          {"result", std::move(result)}};
}

}  // namespace

std::string bridgeFunctionsJson() {
  Json functions = Json::array();
  for (const BridgeFunction& function : bridgeFunctions()) functions.push_back(functionJson(function));
  Json document = {{"version", kBridgeVersion}, {"functions", std::move(functions)}};
  return document.dump(2) + "\n";
}

}  // namespace lumarin
