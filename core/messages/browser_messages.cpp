#include "core/messages/browser_messages.h"

#include <array>
#include <utility>

#include "core/messages/localized_messages.h"
#include "core/ports/locale.h"

namespace lumarin {

namespace {

constexpr std::string_view kBrowserEnded = "The browser that shows this application has stopped working.";
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kBrowserEndedTranslated = {{
    {"es", "El navegador que muestra esta aplicación ha dejado de funcionar."},
    {"it", "Il browser che mostra questa applicazione ha smesso di funzionare."},
    {"de", "Der Browser, der diese Anwendung anzeigt, funktioniert nicht mehr."},
    {"fr", "Le navigateur qui affiche cette application a cessé de fonctionner."},
    {"zh", "显示此应用程序的浏览器已停止工作。"},
}};

}  // namespace

std::string browserEndedMessage(std::string_view language) {
  return std::string(pickTranslation(kBrowserEnded, kBrowserEndedTranslated, language)) + " " + GetLocalizedMessage(MsgCannotContinue, language);
}

std::string browserEndedMessage() { return browserEndedMessage(ports::GetUserLanguage()); }

}  // namespace lumarin
