// LumarinRuntime.exe: start-up, the single-instance gate, the main window, the message loop.
#include <windows.h>
#include <objbase.h>

#include <exception>

#include "core/startup/startup_gates.h"
#include "runtime/windows/browser/webview2_loader.h"
#include "runtime/windows/main_window.h"
#include "runtime/windows/message_dialog.h"
#include "runtime/windows/single_instance.h"
#include "runtime/windows/startup.h"

using namespace lumarin;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    StartupContext context;
    if (InitializeRuntime(context) == StartupOutcome::End) return 0;

    if (usesInstanceGate(context.AppSettings) &&
        !passesInstanceGate(anotherInstanceRuns(context.identity.AppId), context.launch)) {
      return 0;
    }

    // The browser lives in this thread's single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    setWebView2LoaderPath(context.WebView2LoaderPath);
    {
      MainWindow mainWindow(context);
      mainWindow.show();
      runMessageLoop();
    }
    unloadWebView2Loader();
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
  } catch (const std::exception& e) {
    // An error that escapes start-up: its text in a message box, exit code 1.
    showErrorMessage(e.what());
    return 1;
  } catch (...) {
    showErrorMessage("Unknown error.");
    return 1;
  }
}
