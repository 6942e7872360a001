#include "core/bridge/browser_external_module.h"

#include "core/bridge/call_args.h"
#include "core/bridge/function_table.h"
#include "core/bridge/reply_format.h"
#include "core/bridge/sender_check.h"
#include "core/text/str_utils.h"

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

  HostCall call(*context_.browser, std::move(uuidText), function->takesArguments ? *data : JsonValue::object({}));
  try {
    dispatch(function->number, call);
  } catch (const ArgumentError&) {
    return call.answered() ? MessageOutcome::Replied : MessageOutcome::ArgumentError;
  } catch (const std::exception&) {
    // A failure the function did not catch ends the call without a reply; later messages go on.
    return call.answered() ? MessageOutcome::Replied : MessageOutcome::HostError;
  }
  return call.answered() ? MessageOutcome::Replied : MessageOutcome::NoReply;
}

void BrowserExternalModule::hello(HostCall& call) { call.ResolveCall(StrUtils::StringToJsonString(kBridgeVersion)); }

// Inside the packaged executable the bridge always holds the attached archive.
void BrowserExternalModule::isRuntime(HostCall& call) { call.ResolveCall("true"); }

void BrowserExternalModule::dispatch(std::int32_t number, HostCall& call) {
  switch (number) {
    case 10001: return hello(call);
    case 10002: return isRuntime(call);
    case 20001: return dialogs_.openFile(call);
    case 20002: return dialogs_.saveFile(call);
    case 20003: return dialogs_.selFolder(call);
    case 30001: return files_.fileExists(call);
    case 30002: return files_.deleteFile(call);
    case 30003: return files_.writeTextFile(call);
    case 30004: return files_.extractFile(call);
    case 40001: return files_.dirExists(call);
    case 40002: return files_.deleteDir(call);
    case 40003: return files_.getTempDir(call);
    case 40004: return files_.getUserDocumentsDir(call);
    case 40005: return files_.getUserDesktopDir(call);
    case 40006: return files_.getAppExecutableDir(call);
    case 40007: return files_.getAppDataDir(call);
    case 50001: return app_.close(call);
    case 50002: return app_.inFullscreen(call);
    case 50003: return app_.enterFullscreen(call);
    case 50004: return app_.exitFullscreen(call);
    case 50005: return app_.getArgs(call);
    case 60001: return window_.getStyle(call);
    case 60002: return window_.setStyle(call);
    case 60003: return window_.getState(call);
    case 60004: return window_.setState(call);
    case 60005: return window_.getTitle(call);
    case 60006: return window_.setTitle(call);
    case 60007: return window_.getZoom(call);
    case 60008: return window_.setZoom(call);
    case 60009: return window_.getSize(call);
    case 60010: return window_.setSize(call);
    case 60011: return window_.getBorder(call);
    case 60012: return window_.setBorder(call);
    case 70001: return app_.execute(call);
    case 70002: return app_.explore(call);
    case 70003: return app_.command(call);
    case 70004: return app_.windows(call);
    case 80001: return themes_.getTheme(call);
    case 80002: return themes_.getThemes(call);
    case 80003: return themes_.setTheme(call);
    case 90001: return files_.decodeToFile(call);
    case 11001: return app_.logoff(call);
    case 11002: return app_.reboot(call);
    case 11003: return app_.shutdown(call);
    case 11004: return app_.notification(call);
    case 12001: return menus_.mainMenuSetItems(call);
    case 12002: return menus_.mainMenuUpdateItem(call);
    case 13001: return registry_.writeValue(call);
    case 13002: return registry_.readValue(call);
    case 13003: return registry_.valueExist(call);
    case 13004: return registry_.deleteValue(call);
    case 13005: return registry_.keyExist(call);
    case 13006: return registry_.deleteKey(call);
    case 14001: return menus_.trayMenuShowIcon(call);
    case 14002: return menus_.trayMenuHideIcon(call);
    case 14003: return menus_.trayMenuSetItems(call);
    case 14004: return menus_.trayMenuUpdateItem(call);
    default: return;
  }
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
