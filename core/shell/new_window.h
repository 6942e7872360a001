// Which kind of window a page's request for a new window (window.open, a link with a target) gets.
#pragma once
#include <string_view>

namespace lumarin {

enum class NewWindowKind {
  AppProcess,          // the app's own documents ("file:"): a new process of the program, when allowed
  BrowserWindow,       // a plain browser window related to the opener, without the bridge
  DefaultApplication,  // the user's default application for the address (mail)
  None,                // nowhere
};

// The address as the page asked for it, app addresses in their "file:" form. Schemes in any case;
// an empty address is the blank page window.open() gives without one.
NewWindowKind newWindowKind(std::string_view address);

}  // namespace lumarin
