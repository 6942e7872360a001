#include "runtime/linux/scheme_handler.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "core/serving/app_scheme.h"
#include "core/serving/file_request.h"

namespace lumarin {

namespace {

using Bytes = std::vector<std::uint8_t>;

bool isFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<Bytes> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The body stays in memory until the engine has read it: the stream owns the bytes.
void respond(WebKitURISchemeRequest* request, guint status, const char* reason, Bytes body,
             const std::string& mediaType) {
  const gsize size = body.size();
  auto* owned = new Bytes(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), size, [](gpointer p) { delete static_cast<Bytes*>(p); }, owned);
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

void notFound(WebKitURISchemeRequest* request) { respond(request, 404, "Not Found", {}, {}); }

void answer(WebKitURISchemeRequest* request, const SchemeSources& sources) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::optional<std::string> address = toFileAddress(uri ? uri : "");
  const std::optional<FileRequestPlan> plan =
      address ? planFileRequest(*address, sources.appDirName, sources.programFolder, PathStyle::Posix) : std::nullopt;
  if (!plan) return notFound(request);

  if (!plan->archiveName.empty() && sources.archive && sources.archive->FindFile(plan->archiveName) >= 0) {
    VectorSink sink;
    const ExtractResult result = sources.archive->ExtractToStream(plan->archiveName, sink);
    if (result != ExtractResult::Ok) {
      const std::string reason = "cannot extract " + plan->archiveName + ": " + std::string(describe(result));
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, reason.c_str());
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
    return respond(request, 200, "OK", std::move(sink.data), plan->mediaType);
  }
  for (const std::string* path : {&plan->programFolderPath, &plan->absolutePath}) {
    if (path->empty() || !isFile(*path)) continue;
    std::optional<Bytes> bytes = readWholeFile(*path);
    if (!bytes) {
      const std::string reason = "cannot read " + *path;
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, reason.c_str());
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
    return respond(request, 200, "OK", std::move(*bytes), plan->mediaType);
  }
  notFound(request);
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, SchemeSources sources) {
  const std::string scheme(kAppScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(),
      [](WebKitURISchemeRequest* request, gpointer data) {
        try {
          answer(request, *static_cast<SchemeSources*>(data));
        } catch (const std::exception& e) {
          GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, e.what());
          webkit_uri_scheme_request_finish_error(request, error);
          g_error_free(error);
        }
      },
      new SchemeSources(std::move(sources)), [](gpointer data) { delete static_cast<SchemeSources*>(data); });
}

}  // namespace lumarin
