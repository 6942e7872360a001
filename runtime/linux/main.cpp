// lumarin-runtime on Linux: start-up, the single-instance gate, the main window, the main loop.
#include <gtk/gtk.h>

#include <clocale>
#include <exception>
#include <stdexcept>

#include "core/startup/startup_gates.h"
#include "runtime/linux/main_window.h"
#include "runtime/linux/message_dialog.h"
#include "runtime/linux/single_instance.h"
#include "runtime/linux/startup.h"

using namespace lumarin;

int main(int argc, char** argv) {
  // GTK takes no options from the command line: the arguments belong to the app. Texts follow
  // the user's locale (UTF-8 when it is not installed), numbers keep the C form the core uses.
  gtk_disable_setlocale();
  if (!std::setlocale(LC_ALL, "")) std::setlocale(LC_ALL, "C.UTF-8");
  std::setlocale(LC_NUMERIC, "C");
  const bool haveDisplay = gtk_init_check(nullptr, nullptr);

  try {
    StartupContext state;
    if (InitializeRuntime(state, argc, argv) == StartupOutcome::End) return 0;

    if (usesInstanceGate(state.AppSettings) &&
        !passesInstanceGate(acquireInstanceLock(state.identity.AppId, state.AppDataDir) == InstanceLock::HeldElsewhere,
                            state.launch)) {
      return 0;
    }

    if (!haveDisplay) throw std::runtime_error("cannot open the display");
    MainWindow mainWindow(state);
    mainWindow.show();
    gtk_main();
    return 0;
  } catch (const std::exception& e) {
    showErrorMessage(e.what());
    return 1;
  }
}
