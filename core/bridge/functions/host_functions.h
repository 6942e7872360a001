// The bridge module's host functions: one object per group, all over the module's context. The
// function table's handlers pick their function out of this.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/functions/app_functions.h"
#include "core/bridge/functions/dialog_functions.h"
#include "core/bridge/functions/file_functions.h"
#include "core/bridge/functions/menu_functions.h"
#include "core/bridge/functions/registry_functions.h"
#include "core/bridge/functions/theme_functions.h"
#include "core/bridge/functions/window_functions.h"

namespace lumarin {

struct HostFunctions {
  explicit HostFunctions(BridgeContext& context)
      : dialogs(context), files(context), app(context), window(context), themes(context), registry(context), menus(context) {}

  DialogFunctions dialogs;
  FileFunctions files;
  AppFunctions app;
  WindowFunctions window;
  ThemeFunctions themes;
  RegistryFunctions registry;
  MenuFunctions menus;
};

}  // namespace lumarin
