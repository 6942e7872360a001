#include "runtime/linux/browser/resource_serving.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <optional>

#include "core/serving/app_scheme.h"
#include "core/serving/file_answer.h"
#include "core/serving/file_request.h"
#include "core/serving/request_origin.h"
#include "runtime/linux/browser/body_stream.h"

namespace lumarin {

namespace {

// The head and body of an answer; the stream keeps the body until the engine is done with it.
void respond(WebKitURISchemeRequest* request, const AnswerHead& head, std::shared_ptr<ResponseBody> body) {
  const gint64 size = body ? static_cast<gint64>(body->size()) : 0;
  GInputStream* stream = newBodyInputStream(body ? std::move(body) : memoryBody(nullptr, 0, 0));
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(head.status), head.reason.c_str());
  if (!head.fields.empty()) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const HeaderField& field : head.fields) {
      soup_message_headers_append(headers, field.name.c_str(), field.value.c_str());
      if (field.name == "Content-Type") webkit_uri_scheme_response_set_content_type(response, field.value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void respond(WebKitURISchemeRequest* request, int status, const char* reason) {
  respond(request, AnswerHead{status, reason, {}}, nullptr);
}

void notFound(WebKitURISchemeRequest* request) { respond(request, 404, "Not Found"); }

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
  if (!fromAppDocument(request, uri ? uri : "")) return respond(request, 403, "Forbidden");
  const std::optional<std::string> address = toFileAddress(uri ? uri : "");
  const std::optional<std::string_view> range = header(webkit_uri_scheme_request_get_http_headers(request), "Range");
  const std::optional<FileAnswer> answer = address ? answerFileRequest(*address, sources, range) : std::nullopt;
  if (!answer || answer->kind == FileAnswer::Kind::NotFound) return notFound(request);
  if (answer->kind == FileAnswer::Kind::Unreadable) return fail(request, answer->failure);
  respond(request, answer->head, answer->body);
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
