#include "core/messages/localized_messages.h"

#include <array>
#include <string_view>

#include "core/ports/locale.h"
#include "core/text/utf.h"

namespace lumarin {

namespace {

constexpr int kMessageCount = 10;
using MessageTable = std::array<std::string_view, kMessageCount>;

// Entry 0 of each table is its language code; it identifies the table and is never shown.
constexpr MessageTable kDefaultMessages = {
    "en",
    "Error",
    "Confirm",
    "Accept",
    "Cancel",
    "This is not a valid Windows application.",
    "The Microsoft WebView2 runtime is required to run this application. This application cannot continue and will be closed now.",
    "The Microsoft WebView2 runtime is required to run this application. Do you want to install it now?",
    "This application cannot continue and will be closed now.",
    "You cancel the installation of Microsoft WebView2 runtime, This application cannot continue and will be closed now.",
};

// Searched in this order; the first table whose code equals the language wins.
constexpr std::array<MessageTable, 5> kTranslatedMessages = {{
    {{  // es
        "es",
        "Error",
        "Confirmar",
        "Aceptar",
        "Cancelar",
        "Esta no es una aplicación de Windows válida.",
        "El Microsoft WebView2 runtime es necesario para esta aplicación. Esta aplicación no puede continuar y se cerrará ahora.",
        "El Microsoft WebView2 runtime es necesario para esta aplicación. ¿Quiere instalarlo ahora?",
        "Esta aplicación no puede continuar y se cerrará ahora.",
        "Ha cancelado la instalación de Microsoft WebView2 runtime. Esta aplicación no puede continuar y se cerrará ahora.",
    }},
    {{  // it
        "it",
        "Errore",
        "Confermare",
        "Accettare",
        "Annulla",
        "Questa non è un'applicazione Windows valida.",
        "Il runtime di Microsoft WebView2 è necessario per eseguire questa applicazione. Questa applicazione non può continuare e verrà chiusa ora.",
        "Il runtime di Microsoft WebView2 è necessario per eseguire questa applicazione. Vuoi installarlo ora?",
        "Questa applicazione non può continuare e verrà chiusa ora.",
        "Annulla l'installazione del runtime di Microsoft WebView2, questa applicazione non può continuare e verrà chiusa ora.",
    }},
    {{  // de
        "de",
        "Error",
        "Bestätigen",
        "Akzeptieren",
        "Stornieren",
        "Dies ist keine gültige Windows-Anwendung.",
        "Die Microsoft WebView2-Laufzeit ist erforderlich, um diese Anwendung auszuführen. Diese Anwendung kann nicht fortgesetzt werden und wird jetzt geschlossen.",
        "Die Microsoft WebView2-Laufzeit ist erforderlich, um diese Anwendung auszuführen. Möchten Sie es jetzt installieren?",
        "Diese Anwendung kann nicht fortgesetzt werden und wird jetzt geschlossen.",
        "Sie brechen die Installation der Microsoft WebView2-Laufzeit ab. Diese Anwendung kann nicht fortgesetzt werden und wird jetzt geschlossen.",
    }},
    {{  // fr
        "fr",
        "Erreur",
        "Confirmer",
        "J'accepte",
        "Annuler",
        "Ce n'est pas une application Windows valide.",
        "Le runtime Microsoft WebView2 est requis pour exécuter cette application. Cette application ne peut pas continuer et sera fermée maintenant.",
        "Le runtime Microsoft WebView2 est requis pour exécuter cette application. Voulez-vous l'installer maintenant?",
        "Cette application ne peut pas continuer et sera fermée maintenant.",
        "Vous annulez l'installation du runtime Microsoft WebView2. Cette application ne peut pas continuer et sera fermée maintenant.",
    }},
    {{  // zh
        "zh",
        "错误",
        "确认",
        "接受",
        "取消",
        "这不是有效的Windows应用程序。",
        "运行此应用程序需要Microsoft WebView2运行时。 该应用程序无法继续，将立即关闭。",
        "运行此应用程序需要Microsoft WebView2运行时。 您要立即安装吗？",
        "此应用程序无法继续，将立即关闭。",
        "您取消了Microsoft WebView2运行时的安装，此应用程序无法继续，将立即关闭。",
    }},
}};

}  // namespace

std::string GetLocalizedMessage(int index, std::string_view language) {
  if (index < 0 || index >= kMessageCount) throw MessageIndexError();
  for (const MessageTable& table : kTranslatedMessages) {
    if (table[MsgLanguage] == language) return std::string(table[index]);
  }
  return std::string(kDefaultMessages[index]);
}

std::string GetLocalizedMessage(int index) {
  if (index < 0 || index >= kMessageCount) throw MessageIndexError();
  // Asked again on every call: the user may switch locale while the process runs.
  return GetLocalizedMessage(index, ports::GetUserLanguage());
}

std::string languageFromPosixLocale(std::string_view lcAll, std::string_view lcMessages,
                                    std::string_view lang) {
  std::string_view locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
  // The language is what precedes the territory, the codeset and the modifier ("de_DE.UTF-8@euro").
  locale = locale.substr(0, locale.find_first_of("_.@"));
  if (locale.size() < 2 || locale.size() > 3) return {};  // also rules out "C" and "POSIX"
  std::string code;
  for (const char c : locale) {
    const char lower = asciiLower(c);
    if (lower < 'a' || lower > 'z') return {};
    code.push_back(lower);
  }
  return code;
}

}  // namespace lumarin
