// Who may read the app's addresses: the app's own documents only. Each thing the engine reports
// about a request (the Origin header, the Referer header, the view's top document) that is known
// must belong to the app; an unknown one decides nothing.
#pragma once
#include <optional>
#include <string_view>

#include "core/serving/file_answer.h"

namespace lumarin {

struct AppRequestSender {
  // The address the view shows or is loading; empty when the engine does not say.
  std::string_view topDocument;
  std::optional<std::string_view> origin;    // the Origin header, when sent
  std::optional<std::string_view> referrer;  // the Referer header, when sent
};

// True when the request for requestAddress (an address of appOrigin) may be answered:
// - an Origin header names appOrigin ("null", the origin of sandboxed and data: documents, does not);
// - a Referer's document is of appOrigin; "about:srcdoc" and "about:blank" documents take their
//   parent's origin and decide nothing, a blob: address counts by the origin inside it;
// - the top document is of appOrigin, or is requestAddress itself (the view loading it).
bool mayReadAppAddress(std::string_view requestAddress, const AppRequestSender& sender, std::string_view appOrigin);

// True when a file address names one of the app's own files: an archive entry under its folder, or
// a regular file in the program folder (not the disk's absolute-path fallback).
bool isAppOwnFile(std::string_view fileAddress, const FileSources& sources);

}  // namespace lumarin
