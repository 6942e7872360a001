#include "runtime/windows/browser/resource_serving.h"

#include <objbase.h>

#include <optional>
#include <string>

#include "platform/windows/wide.h"
#include "runtime/windows/browser/body_stream.h"
#include "runtime/windows/browser/com_ref.h"

namespace lumarin {

namespace {

// The text WebView2 hands out (freed here), or nullopt when the call failed.
std::optional<std::string> taken(HRESULT result, LPWSTR text) {
  std::optional<std::string> value;
  if (SUCCEEDED(result) && text) value = win::narrow(text);
  CoTaskMemFree(text);
  return value;
}

struct RequestFacts {
  std::string address;
  std::optional<std::string> range;  // the Range header
};

RequestFacts requestFacts(ICoreWebView2WebResourceRequestedEventArgs* args) {
  RequestFacts facts;
  ComRef<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return facts;
  LPWSTR uri = nullptr;
  const HRESULT uriResult = request->get_Uri(&uri);
  facts.address = taken(uriResult, uri).value_or("");
  ComRef<ICoreWebView2HttpRequestHeaders> headers;
  BOOL hasRange = FALSE;
  if (SUCCEEDED(request->get_Headers(headers.put())) && headers && SUCCEEDED(headers->Contains(L"Range", &hasRange)) &&
      hasRange) {
    LPWSTR value = nullptr;
    const HRESULT result = headers->GetHeader(L"Range", &value);
    facts.range = taken(result, value);
  }
  return facts;
}

void respond(ICoreWebView2WebResourceRequestedEventArgs* args, ICoreWebView2Environment* environment, int status,
             const std::string& reason, const std::string& headers, std::shared_ptr<ResponseBody> body) {
  ComRef<IStream> stream = makeBodyStream(std::move(body));
  ComRef<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(environment->CreateWebResourceResponse(stream.get(), status, win::widen(reason).c_str(),
                                                       win::widen(headers).c_str(), response.put())) &&
      response) {
    args->put_Response(response.get());
  }
}

}  // namespace

void answerWebResourceRequest(ICoreWebView2WebResourceRequestedEventArgs* args, ICoreWebView2Environment* environment,
                              const FileSources& sources) {
  if (!args || !environment) return;
  const RequestFacts request = requestFacts(args);
  const std::optional<FileAnswer> answer = answerFileRequest(request.address, sources, request.range);
  if (!answer) return;
  switch (answer->kind) {
    case FileAnswer::Kind::Found:
      return respond(args, environment, answer->head.status, answer->head.reason, headerText(answer->head.fields),
                     answer->body);
    case FileAnswer::Kind::Unreadable:
      // A file that exists but cannot be read (an archive entry that does not decode, a locked
      // file on disk): an error, not the browser's own look at the disk.
      return respond(args, environment, 500, "Internal Server Error", {}, nullptr);
    case FileAnswer::Kind::NotFound:
      return;
  }
}

}  // namespace lumarin
