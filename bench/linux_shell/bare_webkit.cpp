// The baseline of the shell benchmark: the least a GTK + WebKitGTK program needs to show an app's
// pages from memory through a custom scheme and echo script messages back. The page gets a
// window.vimo with hello, files.writeTextFile and app.close, so the same bench pages run here and
// in the packed runtime.
//
// Usage: lumarin-bare-webkit APP_DIR START_PAGE OUT_DIR [PAGE_SCRIPT [isolated] [batched|answered]]
//   APP_DIR is read into memory before the window opens; files the page writes go to OUT_DIR.
//   Without PAGE_SCRIPT, window.vimo is a minimal shim: a call posts "<id> <uuid>[ <data>]" to the
//   host, which calls the shim's settle function back. With PAGE_SCRIPT (the runtime's own
//   window.vimo script), calls go through a window.chrome.webview stand-in as JSON text and replies
//   come back as "message" events, as in the runtime; "isolated" adds the runtime's hop through a
//   forwarder in an isolated script world. These variants show where the time goes; "batched"
//   shows what the host gains by answering all the calls that one turn of its main loop read with
//   one script, instead of one script per reply; "answered" (with "isolated") sends each reply as
//   the answer to the call's own message, which the forwarder passes back to the main world, with
//   no script at all, as the runtime does.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> pages;  // "index.html" -> bytes
std::string outDir;
bool pageScriptMode = false;
bool batchReplies = false;
bool answerReplies = false;
std::string answer;  // answered: the reply to the message being handled
std::string pendingReplies;  // batched: the reply objects not yet sent, comma-separated
guint flushSource = 0;

constexpr const char* kMinimalShim = R"JS(
window.vimo = (() => {
  const pending = new Map();
  let next = 0;
  window.__bareReply = (uuid, ok, result) => {
    const p = pending.get(uuid);
    if (!p) return;
    pending.delete(uuid);
    ok ? p.resolve(result) : p.reject(result);
  };
  const call = (id, data) => new Promise((resolve, reject) => {
    const uuid = String(++next);
    pending.set(uuid, { resolve, reject });
    window.webkit.messageHandlers.bare.postMessage(id === 30003 ? `${id} ${uuid} ${JSON.stringify(data)}` : `${id} ${uuid}`);
  });
  return {
    call,
    hello: () => call(10001, {}),
    files: { writeTextFile: (args) => call(30003, args) },
    app: { close: () => call(50001, {}) },
  };
})();
)JS";

// window.chrome.webview posting straight to the handler, or through the forwarder below.
constexpr const char* kDirectWebview = R"JS((() => {
  class WebView extends EventTarget {
    postMessage(message) { window.webkit.messageHandlers.bare.postMessage(JSON.stringify(message)); }
  }
  window.chrome = { webview: new WebView() };
})();
)JS";
constexpr const char* kForwardedWebview = R"JS((() => {
  class WebView extends EventTarget {
    postMessage(message) {
      document.dispatchEvent(new CustomEvent('bare-post', { detail: JSON.stringify(message) }));
    }
  }
  window.chrome = { webview: new WebView() };
})();
)JS";
constexpr const char* kForwarder = R"JS((() => {
  const handler = window.webkit.messageHandlers.bare;
  document.addEventListener('bare-post', (event) => handler.postMessage(event.detail), true);
})();
)JS";
// answered: the reply comes back as the message's answer, crosses to the main world as text and
// is raised there as a "message" event.
constexpr const char* kAnswerListener = R"JS((() => {
  document.addEventListener('bare-reply', (event) => {
    window.chrome.webview.dispatchEvent(new MessageEvent('message', { data: JSON.parse(event.detail) }));
  }, true);
})();
)JS";
constexpr const char* kAnsweringForwarder = R"JS((() => {
  const handler = window.webkit.messageHandlers.bare;
  const deliver = (text) => {
    if (text) document.dispatchEvent(new CustomEvent('bare-reply', { detail: text }));
  };
  document.addEventListener('bare-post', (event) => handler.postMessage(event.detail).then(deliver), true);
})();
)JS";
constexpr const char* kWorld = "bare-forwarder";

const char* mediaType(const std::string& path) {
  static const std::map<std::string, const char*> types = {
      {".html", "text/html"}, {".css", "text/css"},   {".js", "application/javascript"},
      {".json", "application/json"}, {".png", "image/png"}, {".svg", "image/svg+xml"}};
  const auto dot = path.rfind('.');
  const auto it = dot == std::string::npos ? types.end() : types.find(path.substr(dot));
  return it == types.end() ? "application/octet-stream" : it->second;
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  const auto it = pages.find(path);
  if (it == pages.end()) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(it->second.data(), it->second.size(), nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, it->second.size());
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, mediaType(path));
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

std::string stringMember(JSCValue* object, const char* name) {
  JSCValue* member = jsc_value_object_get_property(object, name);
  char* text = jsc_value_to_string(member);
  std::string result = text ? text : "";
  g_free(text);
  g_object_unref(member);
  return result;
}

void evaluate(WebKitWebView* view, const std::string& script) {
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

gboolean flushReplies(gpointer view) {
  flushSource = 0;
  evaluate(WEBKIT_WEB_VIEW(view), "for (const data of [" + pendingReplies +
                                      "]) window.chrome.webview.dispatchEvent(new MessageEvent(\"message\", {data}));");
  pendingReplies.clear();
  return G_SOURCE_REMOVE;
}

void reply(WebKitWebView* view, const std::string& uuid, const char* result) {
  if (answerReplies) {
    answer = "{\"uuid\": \"" + uuid + "\", \"success\": true, \"result\": " + result + "}";
    return;
  }
  if (batchReplies) {
    if (!pendingReplies.empty()) pendingReplies += ',';
    pendingReplies += "{\"uuid\": \"" + uuid + "\", \"success\": true, \"result\": " + result + "}";
    if (!flushSource) flushSource = g_idle_add_full(G_PRIORITY_DEFAULT, flushReplies, view, nullptr);
    return;
  }
  const std::string script =
      pageScriptMode ? "window.chrome.webview.dispatchEvent(new MessageEvent(\"message\", {data: {\"uuid\": \"" + uuid +
                           "\", \"success\": true, \"result\": " + result + "}}));"
                     : "__bareReply(\"" + uuid + "\", true, " + result + ");";
  evaluate(view, script);
}

void writeFile(JSCValue* data) {
  const fs::path target = fs::path(outDir) / stringMember(data, "filePath");
  const fs::path temporary = target.string() + ".part";
  std::ofstream(temporary, std::ios::binary) << stringMember(data, "contents");
  fs::rename(temporary, target);
}

void handle(JSCValue* value, gpointer view);

void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  G_GNUC_END_IGNORE_DEPRECATIONS
  handle(value, view);
}

gboolean onMessageWithReply(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer view) {
  answer.clear();
  handle(value, view);
  JSCValue* text = jsc_value_new_string(jsc_value_get_context(value), answer.c_str());
  webkit_script_message_reply_return_value(reply, text);
  g_object_unref(text);
  return TRUE;
}

void handle(JSCValue* value, gpointer view) {
  char* raw = jsc_value_to_string(value);
  const std::string text = raw ? raw : "";
  g_free(raw);

  std::string id, uuid;
  JSCValue* data = nullptr;
  if (pageScriptMode) {
    JSCValue* call = jsc_value_new_from_json(jsc_value_get_context(value), text.c_str());
    id = stringMember(call, "id");
    uuid = stringMember(call, "uuid");
    data = jsc_value_object_get_property(call, "data");
    g_object_unref(call);
  } else {
    const auto first = text.find(' ');
    const auto second = text.find(' ', first + 1);
    id = text.substr(0, first);
    uuid = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) data = jsc_value_new_from_json(jsc_value_get_context(value), text.c_str() + second + 1);
  }

  auto* webView = WEBKIT_WEB_VIEW(view);
  if (id == "10001") {
    reply(webView, uuid, "\"2023.21\"");
  } else if (id == "30003" && data) {
    writeFile(data);
    reply(webView, uuid, "true");
  } else if (id == "50001") {
    if (flushSource) g_source_remove(flushSource);
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(webView)));  // "destroy" ends the main loop
  }
  if (data) g_object_unref(data);
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void addScript(WebKitUserContentManager* content, const std::string& source, const char* world) {
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

int main(int argc, char** argv) {
  bool isolated = false, known = argc >= 4;
  for (int i = 5; i < argc; ++i) {
    if (std::strcmp(argv[i], "isolated") == 0) isolated = true;
    else if (std::strcmp(argv[i], "batched") == 0) batchReplies = true;
    else if (std::strcmp(argv[i], "answered") == 0) answerReplies = true;
    else known = false;
  }
  if (answerReplies && !isolated) known = false;
  if (!known) {
    std::fprintf(stderr, "usage: %s APP_DIR START_PAGE OUT_DIR [PAGE_SCRIPT [isolated] [batched|answered]]\n", argv[0]);
    return 2;
  }
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    if (entry.is_regular_file()) pages[fs::relative(entry.path(), argv[1]).generic_string()] = readFile(entry.path());
  }
  outDir = argv[3];
  pageScriptMode = argc >= 5;
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (!pageScriptMode) {
    addScript(content, kMinimalShim, nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "bare");
  } else {
    addScript(content, std::string(isolated ? kForwardedWebview : kDirectWebview) + readFile(argv[4]), nullptr);
    if (answerReplies) {
      addScript(content, kAnswerListener, nullptr);
      addScript(content, kAnsweringForwarder, kWorld);
      webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", kWorld);
    } else if (isolated) {
      addScript(content, kForwarder, kWorld);
      webkit_user_content_manager_register_script_message_handler_in_world(content, "bare", kWorld);
    } else {
      webkit_user_content_manager_register_script_message_handler(content, "bare");
    }
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare WebKit");
  gtk_window_set_default_size(GTK_WINDOW(window), 900, 640);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  if (answerReplies)
    g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(onMessageWithReply), view);
  else
    g_signal_connect(content, "script-message-received::bare", G_CALLBACK(onMessage), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);

  const std::string start = std::string("bare://app/") + argv[2];
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), start.c_str());
  gtk_main();
  return 0;
}
