#include "runtime/linux/browser/resource_serving.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <optional>
#include <vector>

#include "core/serving/app_scheme.h"
#include "core/serving/file_answer.h"
#include "core/serving/file_request.h"
#include "core/serving/request_origin.h"

namespace lumarin {

namespace {

// The body stays in memory until the engine has read it: the stream owns the bytes.
using Body = std::shared_ptr<const std::vector<std::uint8_t>>;

void respond(WebKitURISchemeRequest* request, guint status, const char* reason, const Body& body,
             const std::string& mediaType) {
  const gsize size = body ? body->size() : 0;
  auto* owned = new Body(body);
  GBytes* bytes = g_bytes_new_with_free_func(body ? body->data() : nullptr, size,
                                             [](gpointer p) { delete static_cast<Body*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, status, reason);
  if (!mediaType.empty()) {
    const std::string line = contentTypeHeader(mediaType);
    const std::string value = line.substr(line.find(':') + 2);
    webkit_uri_scheme_response_set_content_type(response, value.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void notFound(WebKitURISchemeRequest* request) { respond(request, 404, "Not Found", nullptr, {}); }

void fail(WebKitURISchemeRequest* request, const std::string& reason) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, reason.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value && *value ? std::optional<std::string_view>(value) : std::nullopt;
}

// What the engine tells of the document that asks.
bool fromAppDocument(WebKitURISchemeRequest* request, std::string_view uri) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* top = view ? webkit_web_view_get_uri(view) : nullptr;
  const AppRequestSender sender{top ? top : "", header(headers, "Origin"), header(headers, "Referer")};
  return mayReadAppAddress(uri, sender, kAppOrigin);
}

void answer(WebKitURISchemeRequest* request, const FileSources& sources) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!fromAppDocument(request, uri ? uri : "")) return respond(request, 403, "Forbidden", nullptr, {});
  const std::optional<std::string> address = toFileAddress(uri ? uri : "");
  const std::optional<FileAnswer> answer = address ? answerFileRequest(*address, sources) : std::nullopt;
  if (!answer || answer->kind == FileAnswer::Kind::NotFound) return notFound(request);
  if (answer->kind == FileAnswer::Kind::Unreadable) return fail(request, answer->failure);
  respond(request, 200, "OK", answer->body, answer->mediaType);
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, FileSources sources, bool localDocuments) {
  const std::string scheme(kAppScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  if (localDocuments) webkit_security_manager_register_uri_scheme_as_local(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(),
      [](WebKitURISchemeRequest* request, gpointer data) {
        try {
          answer(request, *static_cast<FileSources*>(data));
        } catch (const std::exception& e) {
          fail(request, e.what());
        }
      },
      new FileSources(std::move(sources)), [](gpointer data) { delete static_cast<FileSources*>(data); });
}

}  // namespace lumarin
