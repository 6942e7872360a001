#include "runtime/windows/browser/resource_serving.h"

#include <objbase.h>

#include <string>

#include "core/serving/file_request.h"
#include "platform/windows/wide.h"
#include "runtime/windows/browser/body_stream.h"
#include "runtime/windows/browser/com_ref.h"

namespace lumarin {

namespace {

std::string requestAddress(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComRef<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return {};
  LPWSTR uri = nullptr;
  const HRESULT result = request->get_Uri(&uri);
  std::string address = SUCCEEDED(result) && uri ? win::narrow(uri) : std::string();
  CoTaskMemFree(uri);
  return address;
}

void respond(ICoreWebView2WebResourceRequestedEventArgs* args, ICoreWebView2Environment* environment, int status,
             const wchar_t* reason, const std::string& headers, const FileAnswer& answer) {
  ComRef<IStream> body = makeBodyStream(answer.body);
  ComRef<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(environment->CreateWebResourceResponse(body.get(), status, reason, win::widen(headers).c_str(),
                                                       response.put())) &&
      response) {
    args->put_Response(response.get());
  }
}

}  // namespace

void answerWebResourceRequest(ICoreWebView2WebResourceRequestedEventArgs* args, ICoreWebView2Environment* environment,
                              const FileSources& sources) {
  if (!args || !environment) return;
  const std::optional<FileAnswer> answer = answerFileRequest(requestAddress(args), sources);
  if (!answer) return;
  switch (answer->kind) {
    case FileAnswer::Kind::Found:
      return respond(args, environment, 200, L"OK", contentTypeHeader(answer->mediaType), *answer);
    case FileAnswer::Kind::Unreadable:
      // A file that exists but cannot be read (an archive entry that does not decode, a locked
      // file on disk): an error, not the browser's own look at the disk.
      return respond(args, environment, 500, L"Internal Server Error", {}, *answer);
    case FileAnswer::Kind::NotFound:
      return;
  }
}

}  // namespace lumarin
