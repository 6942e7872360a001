#include "core/bridge/browser_external_module.h"

#include "core/bridge/call_args.h"
#include "core/bridge/function_table.h"
#include "core/bridge/reply_format.h"
#include "core/bridge/sender_check.h"

namespace lumarin {

BrowserExternalModule::BrowserExternalModule(BridgeContext context, std::vector<std::string> appOrigins)
    : context_(std::move(context)), appOrigins_(std::move(appOrigins)) {}

MessageOutcome BrowserExternalModule::EdgeBrowserWebMessageReceived(std::string_view json, std::string_view sourceAddress) {
  if (!context_.browser) return MessageOutcome::NoReply;
  if (!isAppDocument(sourceAddress, appOrigins_)) return MessageOutcome::ForeignSender;

  std::optional<JsonValue> message = parseJson(json);
  if (!message || !message->isObject()) return MessageOutcome::Malformed;
  // "id" and "uuid" read as text: missing is malformed, null is empty; then "data" as an object.
  const JsonValue* id = message->find("id");
  const JsonValue* uuid = message->find("uuid");
  const JsonValue* data = message->find("data");
  std::string idText, uuidText;
  if (!id || !uuid || !TryGetStringArg(*message, "id", idText) || !TryGetStringArg(*message, "uuid", uuidText))
    return MessageOutcome::Malformed;
  if (!data || !data->isObject()) return MessageOutcome::Malformed;

  std::optional<std::int32_t> number = parseCallId(idText);
  const BridgeFunction* function = number ? findBridgeFunction(*number) : nullptr;
  if (!function) return MessageOutcome::UnknownFunction;

  HostCall call(*context_.browser, std::move(uuidText), function->takesArguments() ? *data : JsonValue::object({}));
  try {
    function->handler(functions_, call);
  } catch (const ArgumentError&) {
    return call.answered() ? MessageOutcome::Replied : MessageOutcome::ArgumentError;
  } catch (const std::exception&) {
    // A failure the function did not catch ends the call without a reply; later messages go on.
    return call.answered() ? MessageOutcome::Replied : MessageOutcome::HostError;
  }
  return call.answered() ? MessageOutcome::Replied : MessageOutcome::NoReply;
}

void BrowserExternalModule::raiseCloseQuery() {
  if (context_.browser) context_.browser->ExecuteScript(onCloseQueryScript());
}
void BrowserExternalModule::raiseMainMenuItemClick(long long itemId) {
  if (context_.browser) context_.browser->ExecuteScript(onMainMenuItemClickScript(itemId));
}
void BrowserExternalModule::raiseTrayMenuItemClick(long long itemId) {
  if (context_.browser) context_.browser->ExecuteScript(onTrayMenuItemClickScript(itemId));
}
void BrowserExternalModule::raiseTrayIconClick() {
  if (context_.browser) context_.browser->ExecuteScript(onTrayIconClickScript());
}
void BrowserExternalModule::raiseNotificationClick(std::string_view name) {
  if (context_.browser) context_.browser->ExecuteScript(onNotificationClickScript(name));
}

}  // namespace lumarin
