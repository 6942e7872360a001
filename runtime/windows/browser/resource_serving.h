// Answers the browser's requests for file addresses from the archive, the program folder or the
// absolute path; other addresses, and files found nowhere, are left to the browser.
#pragma once
#include "core/serving/file_answer.h"
#include "platform/windows/webview2/webview2_interfaces.h"

namespace lumarin {

void answerWebResourceRequest(ICoreWebView2WebResourceRequestedEventArgs* args, ICoreWebView2Environment* environment,
                              const FileSources& sources);

}  // namespace lumarin
