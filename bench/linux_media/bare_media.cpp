// The baseline of the media benchmark: the least a GTK + WebKitGTK program needs to serve an app's
// files from memory through a custom scheme, with single byte ranges answered 206 so that media
// can seek. The page gets window.vimo.files.writeTextFile, enough to report its figures.
//
// Usage: lumarin-bare-media APP_DIR START_PAGE OUT_DIR
//   APP_DIR is read into memory before the window opens; files the page writes go to OUT_DIR.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> files;  // "index.html" -> bytes
std::string outDir;

constexpr const char* kShim = R"JS(
window.vimo = { files: { writeTextFile: ({ filePath, contents }) => {
  window.webkit.messageHandlers.bare.postMessage(filePath + '\n' + contents);
  return Promise.resolve(true);
} } };
)JS";

const char* mediaType(const std::string& path) {
  return path.size() > 5 && path.compare(path.size() - 5, 5, ".html") == 0 ? "text/html" : "application/octet-stream";
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  const auto it = files.find(path);
  if (it == files.end()) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const std::string& bytes = it->second;
  const std::uint64_t size = bytes.size();
  std::uint64_t first = 0, last = size ? size - 1 : 0;
  bool partial = false;
  // bytes=a-b, bytes=a- and bytes=-n; anything else gets the whole file.
  SoupMessageHeaders* asked = webkit_uri_scheme_request_get_http_headers(request);
  const char* range = asked ? soup_message_headers_get_one(asked, "Range") : nullptr;
  std::uint64_t a = 0, b = 0;
  if (range && std::sscanf(range, "bytes=-%" SCNu64, &b) == 1 && b > 0) {
    first = b < size ? size - b : 0;
    partial = true;
  } else if (range && std::sscanf(range, "bytes=%" SCNu64 "-%" SCNu64, &a, &b) == 2 && a <= b && a < size) {
    first = a, last = b < last ? b : last, partial = true;
  } else if (range && std::sscanf(range, "bytes=%" SCNu64 "-", &a) == 1 && a < size) {
    first = a, partial = true;
  }
  const std::uint64_t length = size ? last - first + 1 : 0;
  GInputStream* stream = g_memory_input_stream_new_from_data(bytes.data() + first, static_cast<gssize>(length), nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, partial ? 206 : 200, partial ? "Partial Content" : "OK");
  webkit_uri_scheme_response_set_content_type(response, mediaType(path));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Accept-Ranges", "bytes");
  if (partial) {
    const std::string value = "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size);
    soup_message_headers_append(headers, "Content-Range", value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  G_GNUC_END_IGNORE_DEPRECATIONS
  char* raw = jsc_value_to_string(value);
  const std::string text = raw ? raw : "";
  g_free(raw);
  const auto newline = text.find('\n');
  if (newline == std::string::npos) return;
  const fs::path target = fs::path(outDir) / text.substr(0, newline);
  const fs::path temporary = target.string() + ".part";
  std::ofstream(temporary, std::ios::binary) << text.substr(newline + 1);
  fs::rename(temporary, target);
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s APP_DIR START_PAGE OUT_DIR\n", argv[0]);
    return 2;
  }
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), argv[1]).generic_string()] = readFile(entry.path());
  }
  outDir = argv[3];
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script = webkit_user_script_new(kShim, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler(content, "bare");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 900, 640);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  g_signal_connect(content, "script-message-received::bare", G_CALLBACK(onMessage), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);

  const std::string start = std::string("bare://app/") + argv[2];
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), start.c_str());
  gtk_main();
  return 0;
}
