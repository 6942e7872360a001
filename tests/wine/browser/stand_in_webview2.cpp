// A stand-in for the WebView2 browser runtime, for driving the Windows browser host under Wine.
//
// Built as EmbeddedBrowserWebView.dll, the library Microsoft's WebView2 loader loads from a
// runtime's <version>\EBWebView\x64\ folder. It implements the environment, controller, web view,
// settings and event-argument interfaces without any browser, writes what the host does to a log
// and raises the events that a scenario file asks for. LUMARIN_WEBVIEW2_SCENARIO names the
// scenario, LUMARIN_WEBVIEW2_LOG the log; README.md in this folder describes both formats and how
// the suites install the stand-in.
//
// What the loader needs of the library, each fact from two sources: the measurements in the
// loader's vendor README (../shared/vendor/webview2-loader/README.md beside the repository) and
// the loader built into webview/webview (webview.h, namespace mswebview2):
// - its name and place (make_client_dll_path);
// - the two exports the loader looks up, and the entry point's parameters
//   (CreateWebViewEnvironmentWithOptionsInternal_t, DllCanUnloadNow_t); it exports nothing else;
// - the version resource, StringFileInfo 040904B0 ProductVersion (get_file_version_string), in
//   stand_in_version.rc;
// - an environment that answers QueryInterface for ICoreWebView2Environment (vendor README: the
//   loader asks once and hands on what it gets); the IID {B96D755E-0319-4E92-A296-23436F46A1FC} of
//   platform/windows/webview2 is also the one WebView4Delphi declares (uWVTypeLibrary.pas).
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/webview2/webview2_interfaces.h"

namespace {

// ---- text -----------------------------------------------------------------------------------

std::string utf8(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
  return out;
}
std::string utf8(const std::wstring& text) { return utf8(text.data(), text.size()); }
std::string utf8(const wchar_t* text) { return text ? utf8(text, std::wcslen(text)) : std::string(); }

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

bool validUtf8(const std::string& bytes) {
  return bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                              nullptr, 0) > 0;
}

// A JSON string literal of UTF-8 text.
std::string quote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string base64(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
  }
  return out;
}

LPWSTR taskString(const std::wstring& text) {
  std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (out) std::memcpy(out, text.c_str(), bytes);
  return out;
}

// ---- JSON reading (scenario lines, and the check the browser makes on posted messages) ------

struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // String: the value (UTF-8)
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  const Json* get(const char* name) const {
    for (const auto& [key, value] : members)
      if (key == name) return &value;
    return nullptr;
  }
  std::string str(const char* name, const std::string& fallback = {}) const {
    const Json* v = get(name);
    return v && v->kind == String ? v->text : fallback;
  }
  double num(const char* name, double fallback) const {
    const Json* v = get(name);
    return v && v->kind == Number ? v->number : fallback;
  }
  bool flag(const char* name, bool fallback) const {
    const Json* v = get(name);
    return v && v->kind == Bool ? v->boolean : fallback;
  }
};

class JsonParser {
 public:
  explicit JsonParser(const std::string& text) : s_(text) {}

  bool parseDocument(Json& out) {
    skip();
    if (!value(out, 0)) return false;
    skip();
    return p_ == s_.size();
  }

 private:
  void skip() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r')) ++p_;
  }
  bool literal(const char* word) {
    std::size_t n = std::strlen(word);
    if (s_.compare(p_, n, word) != 0) return false;
    p_ += n;
    return true;
  }
  static void append(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 63));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 63));
      out += static_cast<char>(0x80 | (cp & 63));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 63));
      out += static_cast<char>(0x80 | ((cp >> 6) & 63));
      out += static_cast<char>(0x80 | (cp & 63));
    }
  }
  bool hex4(unsigned& v) {
    if (p_ + 4 > s_.size()) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[p_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else return false;
    }
    return true;
  }
  bool string(std::string& out) {
    if (p_ >= s_.size() || s_[p_] != '"') return false;
    ++p_;
    while (p_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[p_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (p_ >= s_.size()) return false;
      char e = s_[p_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && s_.compare(p_, 2, "\\u") == 0) {
            std::size_t save = p_;
            p_ += 2;
            unsigned low;
            if (hex4(low) && low >= 0xDC00 && low < 0xE000) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            else p_ = save;
          }
          append(out, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  bool number(Json& out) {
    std::size_t start = p_;
    if (p_ < s_.size() && s_[p_] == '-') ++p_;
    auto digits = [&] {
      std::size_t from = p_;
      while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
      return p_ > from;
    };
    if (p_ < s_.size() && s_[p_] == '0') ++p_;
    else if (!digits()) return false;
    if (p_ < s_.size() && s_[p_] == '.') {
      ++p_;
      if (!digits()) return false;
    }
    if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
      ++p_;
      if (p_ < s_.size() && (s_[p_] == '+' || s_[p_] == '-')) ++p_;
      if (!digits()) return false;
    }
    out.kind = Json::Number;
    out.number = std::strtod(s_.substr(start, p_ - start).c_str(), nullptr);
    return true;
  }
  bool value(Json& out, int depth) {
    if (depth > 200 || p_ >= s_.size()) return false;
    char c = s_[p_];
    if (c == '{') {
      ++p_;
      out.kind = Json::Object;
      skip();
      if (p_ < s_.size() && s_[p_] == '}') return ++p_, true;
      for (;;) {
        skip();
        std::string key;
        if (!string(key)) return false;
        skip();
        if (p_ >= s_.size() || s_[p_++] != ':') return false;
        skip();
        Json member;
        if (!value(member, depth + 1)) return false;
        out.members.emplace_back(std::move(key), std::move(member));
        skip();
        if (p_ >= s_.size()) return false;
        if (s_[p_] == ',') { ++p_; continue; }
        if (s_[p_] == '}') return ++p_, true;
        return false;
      }
    }
    if (c == '[') {
      ++p_;
      out.kind = Json::Array;
      skip();
      if (p_ < s_.size() && s_[p_] == ']') return ++p_, true;
      for (;;) {
        skip();
        Json item;
        if (!value(item, depth + 1)) return false;
        out.items.push_back(std::move(item));
        skip();
        if (p_ >= s_.size()) return false;
        if (s_[p_] == ',') { ++p_; continue; }
        if (s_[p_] == ']') return ++p_, true;
        return false;
      }
    }
    if (c == '"') {
      out.kind = Json::String;
      return string(out.text);
    }
    if (literal("true")) { out.kind = Json::Bool; out.boolean = true; return true; }
    if (literal("false")) { out.kind = Json::Bool; return true; }
    if (literal("null")) { out.kind = Json::Null; return true; }
    return number(out);
  }

  const std::string& s_;
  std::size_t p_ = 0;
};

bool parseJson(const std::string& text, Json& out) { return JsonParser(text).parseDocument(out); }

// ---- environment and log ----------------------------------------------------------------------

std::wstring environment(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

CRITICAL_SECTION logLock;
bool processLogged = false;
long sequence = 0;

void appendLine(const std::wstring& path, const std::string& line) {
  if (path.empty()) return;
  // Opened per line, so that the processes of one test can share the file.
  for (int attempt = 0; attempt < 50; ++attempt) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written;
      WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      CloseHandle(file);
      return;
    }
    Sleep(10);
  }
}

// One log line: {"pid":..,"seq":..,"tid":..,"event":"..", members...}.
class Log {
 public:
  explicit Log(const char* event) { body_ = ",\"event\":" + quote(event); }
  Log& str(const char* key, const std::string& value) { return raw(key, quote(value)); }
  Log& wstr(const char* key, const wchar_t* value) { return value ? str(key, utf8(value)) : raw(key, "null"); }
  Log& num(const char* key, long long value) { return raw(key, std::to_string(value)); }
  Log& real(const char* key, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return raw(key, buffer);
  }
  Log& flag(const char* key, bool value) { return raw(key, value ? "true" : "false"); }
  Log& hr(const char* key, HRESULT value) { return num(key, static_cast<long long>(value)); }
  Log& raw(const char* key, const std::string& json) {
    body_ += "," + quote(key) + ":" + json;
    return *this;
  }
  ~Log() {
    const std::wstring logPath = environment(L"LUMARIN_WEBVIEW2_LOG");
    EnterCriticalSection(&logLock);
    std::string head = "{\"pid\":" + std::to_string(GetCurrentProcessId());
    if (!processLogged) {
      processLogged = true;
      appendLine(logPath, head + ",\"seq\":0,\"tid\":" + std::to_string(GetCurrentThreadId()) +
                ",\"event\":\"process\",\"commandLine\":" + quote(utf8(GetCommandLineW())) + "}\n");
    }
    appendLine(logPath, head + ",\"seq\":" + std::to_string(++sequence) + ",\"tid\":" + std::to_string(GetCurrentThreadId()) +
              body_ + "}\n");
    LeaveCriticalSection(&logLock);
  }

 private:
  std::string body_;
};

std::string rectJson(const RECT& r) {
  return "{\"left\":" + std::to_string(r.left) + ",\"top\":" + std::to_string(r.top) + ",\"right\":" +
         std::to_string(r.right) + ",\"bottom\":" + std::to_string(r.bottom) + "}";
}

// ---- scenario ---------------------------------------------------------------------------------

struct Options {
  HRESULT createEnvironmentReturns = S_OK;
  HRESULT environmentCompletes = S_OK;
  HRESULT controllerCompletes = S_OK;
  HRESULT getCoreWebView2 = S_OK;
  HRESULT getSettings = S_OK;
  int idleTimeout = 1500;   // ms after creation before the steps start when the host never navigates
  int hostTimeout = 8000;   // ms after the library's first call before the steps start without a browser
  bool pageClosesOnRequest = true;  // the page's default close handler calls app.close
  bool environmentCompletesLater = true;  // through the calling thread's message queue, as the runtime does
  bool bodiesReadOnOtherThread = true;    // response bodies are read off the UI thread, as the runtime does
};

Options options;
std::vector<Json> steps;
bool scenarioLoaded = false;

void loadScenario() {
  if (scenarioLoaded) return;
  scenarioLoaded = true;
  std::wstring path = environment(L"LUMARIN_WEBVIEW2_SCENARIO");
  if (path.empty()) return;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Log("scenarioError").str("error", "cannot open the scenario file");
    return;
  }
  std::string text;
  char buffer[4096];
  DWORD got;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);

  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  LocalFree(argv);
  const std::string mySection = argc > 1 ? "child" : "main";
  std::string section = "main";

  std::size_t start = 0;
  int lineNumber = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json entry;
    if (!parseJson(line, entry) || entry.kind != Json::Object) {
      Log("scenarioError").num("line", lineNumber).str("error", "not a JSON object");
      continue;
    }
    if (const Json* s = entry.get("section")) {
      section = s->text;
    } else if (const Json* o = entry.get("options")) {
      options.createEnvironmentReturns = static_cast<HRESULT>(o->num("createEnvironmentReturns", options.createEnvironmentReturns));
      options.environmentCompletes = static_cast<HRESULT>(o->num("environmentCompletes", options.environmentCompletes));
      options.environmentCompletesLater = o->flag("environmentCompletesLater", options.environmentCompletesLater);
      options.bodiesReadOnOtherThread = o->flag("bodiesReadOnOtherThread", options.bodiesReadOnOtherThread);
      options.controllerCompletes = static_cast<HRESULT>(o->num("controllerCompletes", options.controllerCompletes));
      options.getCoreWebView2 = static_cast<HRESULT>(o->num("getCoreWebView2", options.getCoreWebView2));
      options.getSettings = static_cast<HRESULT>(o->num("getSettings", options.getSettings));
      options.idleTimeout = static_cast<int>(o->num("idleTimeout", options.idleTimeout));
      options.hostTimeout = static_cast<int>(o->num("hostTimeout", options.hostTimeout));
      options.pageClosesOnRequest = o->flag("pageClosesOnRequest", options.pageClosesOnRequest);
    } else if (entry.get("step") && section == mySection) {
      steps.push_back(std::move(entry));
    }
  }
  Log("scenario").str("section", mySection).num("steps", static_cast<long long>(steps.size()));
}

// ---- COM plumbing -----------------------------------------------------------------------------

constexpr GUID kIUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

template <class Derived, class Interface>
class Com : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualGUID(riid, kIUnknown) || IsEqualGUID(riid, Interface::iid)) {
      *out = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete static_cast<Derived*>(this);
    return static_cast<ULONG>(left);
  }

 private:
  LONG refs_ = 1;
};

// A COM pointer that releases what it holds.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p, bool addRef) : p_(p) {
    if (p_ && addRef) p_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.p_, true) {}
  Ref& operator=(const Ref& other) {
    Ref copy(other);
    std::swap(p_, copy.p_);
    return *this;
  }
  ~Ref() {
    if (p_) p_->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// ---- the UI-thread queue: one task per posted message -----------------------------------------

constexpr UINT kRunTask = WM_APP + 1;
HWND queueWindow = nullptr;
DWORD uiThread = 0;
std::deque<std::function<void()>> tasks;
std::map<UINT_PTR, std::function<void()>> timers;
UINT_PTR nextTimer = 1;

LRESULT CALLBACK queueProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunTask) {
    if (tasks.empty()) return 0;
    auto task = std::move(tasks.front());
    tasks.pop_front();
    task();
    return 0;
  }
  if (message == WM_TIMER) {
    KillTimer(window, wParam);
    auto found = timers.find(wParam);
    if (found == timers.end()) return 0;
    auto task = std::move(found->second);
    timers.erase(found);
    task();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HMODULE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

void createQueue() {
  if (queueWindow) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = queueProc;
  windowClass.hInstance = thisModule();
  windowClass.lpszClassName = L"LumarinStandInWebView2Queue";
  RegisterClassExW(&windowClass);
  queueWindow = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
  uiThread = GetCurrentThreadId();
}

void post(std::function<void()> task) {
  tasks.push_back(std::move(task));
  PostMessageW(queueWindow, kRunTask, 0, 0);
}

void after(int ms, std::function<void()> task) {
  if (ms <= 0) return post(std::move(task));
  UINT_PTR id = nextTimer++;
  timers[id] = std::move(task);
  SetTimer(queueWindow, id, static_cast<UINT>(ms), nullptr);
}

// ---- event subscriptions ----------------------------------------------------------------------

struct Subscriptions {
  std::map<std::string, std::map<std::int64_t, IUnknown*>> handlers;
  std::map<std::string, int> added, removed;
  std::int64_t nextToken = 1;

  HRESULT add(const char* name, IUnknown* handler, EventRegistrationToken* token) {
    if (!handler || !token) return E_POINTER;
    handler->AddRef();
    token->value = nextToken++;
    handlers[name][token->value] = handler;
    ++added[name];
    Log("add").str("name", name).num("token", token->value);
    return S_OK;
  }
  HRESULT remove(const char* name, EventRegistrationToken token) {
    auto& list = handlers[name];
    auto found = list.find(token.value);
    bool known = found != list.end();
    if (known) {
      found->second->Release();
      list.erase(found);
      ++removed[name];
    }
    Log("remove").str("name", name).num("token", token.value).flag("known", known);
    return S_OK;
  }
  template <class Handler, class Sender, class Args>
  int raise(const char* name, Sender* sender, Args* args) {
    std::vector<Ref<IUnknown>> list;
    for (auto& [token, handler] : handlers[name]) list.emplace_back(handler, true);
    for (auto& handler : list) static_cast<Handler*>(handler.get())->Invoke(sender, args);
    return static_cast<int>(list.size());
  }
  std::string activeJson() {
    std::string out = "{";
    for (auto& [name, list] : handlers)
      if (!list.empty()) out += (out.size() > 1 ? "," : "") + quote(name) + ":" + std::to_string(list.size());
    return out + "}";
  }
};

Subscriptions subscriptions;

// ---- event arguments and resources ------------------------------------------------------------

// Lets the stand-in recognise its own response objects (to read the header text back).
constexpr GUID kStandInResponse{0x7d1e6a52, 0x3f0b, 0x4c55, {0x9a, 0x61, 0x20, 0x5b, 0x8e, 0x11, 0xc2, 0x0d}};

class Response final : public Com<Response, ICoreWebView2WebResourceResponse> {
 public:
  Response(IStream* content, int status, const wchar_t* reason, const wchar_t* headers)
      : content_(content, true), status_(status), reason_(reason ? reason : L""), headers_(headers ? headers : L"") {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out && IsEqualGUID(riid, kStandInResponse)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    return Com::QueryInterface(riid, out);
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    *content = content_.get();
    if (*content) (*content)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override {
    content_ = Ref<IStream>(content, true);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(IUnknown** headers) override {
    *headers = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override {
    status_ = status;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override {
    *reason = taskString(reason_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override {
    reason_ = reason ? reason : L"";
    return S_OK;
  }
  const std::wstring& headerText() const { return headers_; }

 private:
  Ref<IStream> content_;
  int status_;
  std::wstring reason_, headers_;
};

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// The request's headers, from the scenario step; names compare without regard to ASCII case.
class RequestHeaders final : public Com<RequestHeaders, ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override {
    *value = nullptr;
    const std::wstring* found = find(name);
    if (!found) return E_INVALIDARG;
    *value = taskString(*found);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR, IUnknown** iterator) override {
    *iterator = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override {
    *contains = find(name) != nullptr;
    return S_OK;
  }

 private:
  const std::wstring* find(LPCWSTR name) const {
    for (const auto& [key, value] : headers_)
      if (name && _wcsicmp(key.c_str(), name) == 0) return &value;
    return nullptr;
  }
  HeaderList headers_;
};

class Request final : public Com<Request, ICoreWebView2WebResourceRequest> {
 public:
  Request(std::wstring uri, HeaderList headers) : uri_(std::move(uri)), headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = taskString(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override {
    Log("requestPutUri").wstr("uri", uri);
    uri_ = uri ? uri : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
    *method = taskString(L"GET");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    *content = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override {
    *headers = new RequestHeaders(headers_);
    return S_OK;
  }

 private:
  std::wstring uri_;
  HeaderList headers_;
};

class ResourceRequestedArgs final : public Com<ResourceRequestedArgs, ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  ResourceRequestedArgs(const std::wstring& uri, int context, HeaderList headers)
      : request_(new Request(uri, std::move(headers)), false), context_(context) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    *request = request_.get();
    request_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override {
    *response = response_.get();
    if (*response) (*response)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    response_ = Ref<ICoreWebView2WebResourceResponse>(response, true);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(IUnknown** deferral) override {
    *deferral = nullptr;
    Log("getDeferral");
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override {
    *context = context_;
    return S_OK;
  }
  const Ref<ICoreWebView2WebResourceResponse>& response() const { return response_; }

 private:
  Ref<ICoreWebView2WebResourceRequest> request_;
  Ref<ICoreWebView2WebResourceResponse> response_;
  int context_;
};

class WebMessageArgs final : public Com<WebMessageArgs, ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  WebMessageArgs(std::wstring json, std::wstring source) : json_(std::move(json)), source_(std::move(source)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
    *source = taskString(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override {
    *json = taskString(json_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
    Json value;
    if (parseJson(utf8(json_), value) && value.kind == Json::String) {
      *text = taskString(wide(value.text));
      return S_OK;
    }
    *text = nullptr;
    return E_INVALIDARG;
  }

 private:
  std::wstring json_, source_;
};

class NewWindowArgs final : public Com<NewWindowArgs, ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit NewWindowArgs(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = taskString(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override {
    *window = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    *handled = handled_;
    return S_OK;
  }
  BOOL handled() const { return handled_; }

 private:
  std::wstring uri_;
  BOOL handled_ = FALSE;
};

class PermissionArgs final : public Com<PermissionArgs, ICoreWebView2PermissionRequestedEventArgs> {
 public:
  PermissionArgs(std::wstring uri, int kind) : uri_(std::move(uri)), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = taskString(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) override {
    *kind = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    *value = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* state) override {
    *state = state_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) override {
    state_ = state;
    return S_OK;
  }
  int state() const { return state_; }

 private:
  std::wstring uri_;
  int kind_;
  int state_ = 0;
};

class NavigationStartingArgs final : public Com<NavigationStartingArgs, ICoreWebView2NavigationStartingEventArgs> {
 public:
  explicit NavigationStartingArgs(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = taskString(uri_);
    return S_OK;
  }

 private:
  std::wstring uri_;
};

class NavigationCompletedArgs final : public Com<NavigationCompletedArgs, ICoreWebView2NavigationCompletedEventArgs> {
 public:
  NavigationCompletedArgs(bool success, UINT64 id) : success_(success), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override {
    *value = success_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override {
    *status = success_ ? 0 : 13;  // 13: connection aborted
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    *id = id_;
    return S_OK;
  }

 private:
  bool success_;
  UINT64 id_;
};

class AcceleratorKeyArgs final : public Com<AcceleratorKeyArgs, ICoreWebView2AcceleratorKeyPressedEventArgs> {
 public:
  AcceleratorKeyArgs(int kind, UINT key, INT lParam) : kind_(kind), key_(key), lParam_(lParam) {}
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override {
    *kind = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override {
    *key = key_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lParam) override {
    *lParam = lParam_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) override {
    *status = {};
    status->RepeatCount = 1;
    status->ScanCode = (static_cast<UINT32>(lParam_) >> 16) & 0xFF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    *handled = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled;
    return S_OK;
  }
  BOOL handled() const { return handled_; }

 private:
  int kind_;
  UINT key_;
  INT lParam_;
  BOOL handled_ = FALSE;
};

// Reads a response body the way the browser does: later, from the stream's current position.
void logResponse(const char* event, const std::wstring& uri, ICoreWebView2WebResourceResponse* response) {
  Log line(event);
  line.str("uri", utf8(uri));
  if (!response) {
    line.flag("response", false);
    return;
  }
  line.flag("response", true);
  int status = 0;
  response->get_StatusCode(&status);
  line.num("status", status);
  LPWSTR reason = nullptr;
  response->get_ReasonPhrase(&reason);
  line.wstr("reason", reason);
  CoTaskMemFree(reason);
  Response* own = nullptr;
  if (SUCCEEDED(response->QueryInterface(kStandInResponse, reinterpret_cast<void**>(&own)))) {
    line.str("headers", utf8(own->headerText()));
    own->Release();
  } else {
    line.raw("headers", "null");
  }
  IStream* stream = nullptr;
  response->get_Content(&stream);
  if (!stream) {
    line.raw("body", "null");
    return;
  }
  STATSTG stat{};
  HRESULT statResult = E_FAIL, tellResult = E_FAIL, seekResult = E_FAIL, readResult = S_OK;
  ULARGE_INTEGER position{}, rewound{};
  std::string body;
  auto read = [&] {
    statResult = stream->Stat(&stat, STATFLAG_NONAME);
    tellResult = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position);
    char buffer[8192];
    for (;;) {
      ULONG got = 0;
      HRESULT r = stream->Read(buffer, sizeof buffer, &got);
      body.append(buffer, got);
      readResult = r;
      if (FAILED(r) || got == 0) break;
    }
    seekResult = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, &rewound);
    stream->Release();
  };
  if (options.bodiesReadOnOtherThread) {
    std::thread(read).join();
  } else {
    read();
  }
  line.flag("readOnOtherThread", options.bodiesReadOnOtherThread);
  line.flag("statOk", SUCCEEDED(statResult))
      .num("statSize", static_cast<long long>(stat.cbSize.QuadPart))
      .flag("seekOk", SUCCEEDED(tellResult) && SUCCEEDED(seekResult) && rewound.QuadPart == 0)
      .num("startPosition", static_cast<long long>(position.QuadPart))
      .num("bodyLength", static_cast<long long>(body.size()))
      .flag("readFailed", FAILED(readResult))
      .str("bodyBase64", base64(body));
  if (validUtf8(body)) line.str("body", body);
  else line.raw("body", "null");
}

// ---- the browser objects ----------------------------------------------------------------------

class Settings final : public Com<Settings, ICoreWebView2Settings> {
 public:
#define SETTING(Name)                                                   \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override {          \
    *value = values_[#Name];                                            \
    Log("getSetting").str("name", #Name).flag("value", *value);         \
    return S_OK;                                                        \
  }                                                                     \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {           \
    values_[#Name] = value;                                             \
    Log("setting").str("name", #Name).flag("value", value != FALSE);    \
    return S_OK;                                                        \
  }
  SETTING(IsScriptEnabled)
  SETTING(IsWebMessageEnabled)
  SETTING(AreDefaultScriptDialogsEnabled)
  SETTING(IsStatusBarEnabled)
  SETTING(AreDevToolsEnabled)
  SETTING(AreDefaultContextMenusEnabled)
  SETTING(AreHostObjectsAllowed)
  SETTING(IsZoomControlEnabled)
  SETTING(IsBuiltInErrorPageEnabled)
#undef SETTING

 private:
  // The browser's defaults: everything on.
  std::map<std::string, BOOL> values_{
      {"IsScriptEnabled", TRUE},        {"IsWebMessageEnabled", TRUE},           {"AreDefaultScriptDialogsEnabled", TRUE},
      {"IsStatusBarEnabled", TRUE},     {"AreDevToolsEnabled", TRUE},            {"AreDefaultContextMenusEnabled", TRUE},
      {"AreHostObjectsAllowed", TRUE},  {"IsZoomControlEnabled", TRUE},          {"IsBuiltInErrorPageEnabled", TRUE},
  };
};

class WebView;
class Controller;
class Environment;
WebView* theWebView = nullptr;
Controller* theController = nullptr;
Environment* theEnvironment = nullptr;
HWND parentWindow = nullptr;
bool controllerRequested = false;
LONG stepsStarted = 0;
bool navigated = false;
bool controllerClosed = false;  // the page is gone with it
void startSteps(const char* reason);

#define EVENT(Name, Handler)                                                                               \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* handler, EventRegistrationToken* token) override {         \
    return subscriptions.add(#Name, handler, token);                                                       \
  }                                                                                                        \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken token) override {                         \
    return subscriptions.remove(#Name, token);                                                             \
  }

class WebView final : public Com<WebView, ICoreWebView2> {
 public:
  WebView() : settings_(new Settings, false) {}

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    Log("getSettings").hr("result", options.getSettings);
    if (FAILED(options.getSettings)) {
      *settings = nullptr;
      return options.getSettings;
    }
    *settings = settings_.get();
    settings_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    *uri = taskString(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    std::wstring address = uri ? uri : L"";
    Log("navigate").str("uri", utf8(address)).flag("onUiThread", GetCurrentThreadId() == uiThread);
    navigated = true;
    UINT64 id = ++navigationId_;
    post([this, address, id] {
      source_ = address;
      Ref<NavigationStartingArgs> args(new NavigationStartingArgs(address), false);
      int n = subscriptions.raise<ICoreWebView2NavigationStartingEventHandler>("NavigationStarting", this, args.get());
      Log("navigationStarting").str("uri", utf8(address)).num("handlers", n);
      post([this, address, id] {
        resourceRequested(address, 1, [this, id](bool answered) {
          post([this, id, answered] {
            Ref<NavigationCompletedArgs> completed(new NavigationCompletedArgs(answered, id), false);
            int handlers =
                subscriptions.raise<ICoreWebView2NavigationCompletedEventHandler>("NavigationCompleted", this, completed.get());
            Log("navigationCompleted").flag("isSuccess", answered).num("handlers", handlers);
            startSteps("navigationCompleted");
          });
        });
      });
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override {
    Log("navigateToString").wstr("html", html);
    return S_OK;
  }
  EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler)
  EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler)
  EVENT(HistoryChanged, ICoreWebView2HistoryChangedEventHandler)
  EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler)
  EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)
  EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR script, IUnknown* handler) override {
    Log("addScriptToExecuteOnDocumentCreated").wstr("script", script).flag("handler", handler != nullptr);
    documentScript_ = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override {
    Log("removeScriptToExecuteOnDocumentCreated").wstr("id", id);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    Log("executeScript").wstr("script", script).flag("handler", handler != nullptr);
    if (handler) {
      Ref<ICoreWebView2ExecuteScriptCompletedHandler> held(handler, true);
      post([held] { held->Invoke(S_OK, L"null"); });
    }
    // The default close handler of the injected page script: app.close, as soon as the page runs.
    if (options.pageClosesOnRequest && documentScript_ && script && std::wcscmp(script, L"vimo.events.onCloseQuery();") == 0) {
      post([this] {
        if (source_.empty() || controllerClosed) return;  // no page (yet), so no page script
        receiveMessage(L"{\"id\":50001,\"uuid\":\"page-close-" + std::to_wstring(++pageCloses_) + L"\",\"data\":{}}",
                       source_, "pageCloseHandler");
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*, IUnknown*) override {
    Log("capturePreview");
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    Log("reload");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR text) override {
    std::string json = utf8(text);
    Json value;
    bool valid = parseJson(json, value);
    Log("postWebMessageAsJson").str("json", json).flag("valid", valid);
    return valid ? S_OK : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
    Log("postWebMessageAsString").wstr("text", text);
    return S_OK;
  }
  EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR method, LPCWSTR, IUnknown*) override {
    Log("callDevToolsProtocolMethod").wstr("method", method);
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) override {
    *value = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* value) override {
    *value = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* value) override {
    *value = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GoBack() override {
    Log("goBack");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GoForward() override {
    Log("goForward");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR name, IUnknown** receiver) override {
    Log("getDevToolsProtocolEventReceiver").wstr("name", name);
    *receiver = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Stop() override {
    Log("stop");
    return S_OK;
  }
  EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
  EVENT(DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler)
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override {
    *title = taskString(title_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT*) override {
    Log("addHostObjectToScript").wstr("name", name);
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override {
    Log("openDevToolsWindow");
    return S_OK;
  }
  EVENT(ContainsFullScreenElementChanged, ICoreWebView2ContainsFullScreenElementChangedEventHandler)
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) override {
    *value = FALSE;
    return S_OK;
  }
  EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
    Log("addWebResourceRequestedFilter").wstr("uri", uri).num("context", context);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
    Log("removeWebResourceRequestedFilter").wstr("uri", uri).num("context", context);
    return S_OK;
  }
  EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)

  // Raises WebResourceRequested; after the handler has returned and one more loop turn, reads
  // and logs the response, then calls done with whether there was one.
  void resourceRequested(const std::wstring& uri, int context, std::function<void(bool)> done, HeaderList headers = {}) {
    Ref<ResourceRequestedArgs> args(new ResourceRequestedArgs(uri, context, std::move(headers)), false);
    int n = subscriptions.raise<ICoreWebView2WebResourceRequestedEventHandler>("WebResourceRequested", this, args.get());
    Ref<ICoreWebView2WebResourceResponse> response = args->response();
    Log("webResourceRequested").str("uri", utf8(uri)).num("context", context).num("handlers", n)
        .flag("answered", static_cast<bool>(response));
    args = Ref<ResourceRequestedArgs>();
    post([uri, response, done] {
      post([uri, response, done] {
        logResponse("response", uri, response.get());
        done(static_cast<bool>(response));
      });
    });
  }

  // Raises WebMessageReceived; `by` names a sender other than the scenario.
  void receiveMessage(const std::wstring& json, const std::wstring& source, const char* by) {
    Ref<WebMessageArgs> args(new WebMessageArgs(json, source), false);
    {  // written before the handlers run, so that the host's replies follow it
      Log received("webMessageReceived");
      received.str("json", utf8(json)).str("source", utf8(source));
      if (by) received.str("by", by);
    }
    int n = subscriptions.raise<ICoreWebView2WebMessageReceivedEventHandler>("WebMessageReceived", this, args.get());
    Log("webMessageHandled").num("handlers", n);
  }

  void setTitle(const std::wstring& title) { title_ = title; }
  const std::wstring& source() const { return source_; }

 private:
  Ref<ICoreWebView2Settings> settings_;
  std::wstring source_, title_;
  UINT64 navigationId_ = 0;
  bool documentScript_ = false;
  int pageCloses_ = 0;
};

class Controller final : public Com<Controller, ICoreWebView2Controller> {
 public:
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override {
    *visible = visible_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    visible_ = visible;
    Log("putIsVisible").flag("value", visible != FALSE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override {
    *bounds = bounds_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    bounds_ = bounds;
    Log("putBounds").raw("bounds", rectJson(bounds));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) override {
    *zoom = zoom_;
    Log("getZoomFactor").real("value", zoom_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override {
    Log("putZoomFactor").real("value", zoom);
    if (zoom == zoom_) return S_OK;
    zoom_ = zoom;
    post([this] {
      int n = subscriptions.raise<ICoreWebView2ZoomFactorChangedEventHandler, ICoreWebView2Controller, IUnknown>(
          "ZoomFactorChanged", this, nullptr);
      Log("zoomFactorChanged").real("value", zoom_).num("handlers", n);
    });
    return S_OK;
  }
  EVENT(ZoomFactorChanged, ICoreWebView2ZoomFactorChangedEventHandler)
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoom) override {
    Log("setBoundsAndZoomFactor").raw("bounds", rectJson(bounds)).real("zoom", zoom);
    bounds_ = bounds;
    zoom_ = zoom;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    Log("moveFocus").num("reason", reason);
    return S_OK;
  }
  EVENT(MoveFocusRequested, ICoreWebView2MoveFocusRequestedEventHandler)
  EVENT(GotFocus, ICoreWebView2FocusChangedEventHandler)
  EVENT(LostFocus, ICoreWebView2FocusChangedEventHandler)
  EVENT(AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler)
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    *parent = parentWindow;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override {
    Log("putParentWindow").num("hwnd", reinterpret_cast<std::intptr_t>(parent));
    parentWindow = parent;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    Log("notifyParentWindowPositionChanged");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    Log("controllerClose").raw("subscriptions", subscriptions.activeJson());
    closed_ = true;
    controllerClosed = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webView) override {
    Log("getCoreWebView2").hr("result", options.getCoreWebView2);
    if (FAILED(options.getCoreWebView2) || closed_) {
      *webView = nullptr;
      return closed_ ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE) : options.getCoreWebView2;
    }
    *webView = theWebView;
    theWebView->AddRef();
    return S_OK;
  }

 private:
  BOOL visible_ = TRUE;
  RECT bounds_{};
  double zoom_ = 1.0;
  bool closed_ = false;
};

#undef EVENT

class Environment final : public Com<Environment, ICoreWebView2Environment> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND parent,
                                                         ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    DWORD parentThread = IsWindow(parent) ? GetWindowThreadProcessId(parent, nullptr) : 0;
    Log("createController")
        .num("parent", reinterpret_cast<std::intptr_t>(parent))
        .flag("parentIsWindow", IsWindow(parent) != FALSE)
        .flag("onParentThread", parentThread == GetCurrentThreadId());
    controllerRequested = true;
    if (!handler) return E_POINTER;
    createQueue();
    parentWindow = parent;
    Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> held(handler, true);
    post([held] {
      HRESULT result = options.controllerCompletes;
      if (SUCCEEDED(result) && !theController) {
        theController = new Controller;
        theWebView = new WebView;
      }
      Log("controllerCompleted").hr("result", result);
      held->Invoke(result, SUCCEEDED(result) ? theController : nullptr);
      Log("controllerHandlerReturned").flag("navigated", navigated);
      // A host that does not navigate still gets its steps, a little later.
      after(options.idleTimeout, [] {
        if (!navigated) startSteps("noNavigation");
      });
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override {
    if (!response) return E_POINTER;
    *response = new Response(content, status, reason, headers);
    return S_OK;
  }
  // The library's own version (stand_in_version.rc).
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    *version = taskString(L"120.0.2210.91");
    return S_OK;
  }
};

// ---- steps ------------------------------------------------------------------------------------

HWND topLevelWindow() {
  if (parentWindow && IsWindow(parentWindow)) return GetAncestor(parentWindow, GA_ROOT);
  // Without a controller: the process's visible top-level window.
  struct Search {
    HWND found = nullptr;
  } search;
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
        reinterpret_cast<Search*>(data)->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void logWindow() {
  HWND window = topLevelWindow();
  Log line("window");
  if (!window) {
    line.raw("hwnd", "null");
    return;
  }
  wchar_t text[512] = {}, className[256] = {};
  GetWindowTextW(window, text, 512);
  GetClassNameW(window, className, 256);
  RECT rect{}, client{}, work{};
  GetWindowRect(window, &rect);
  GetClientRect(window, &client);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  std::string bars = "[";
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (_wcsicmp(name, L"msctls_progress32") != 0) return TRUE;
        auto& out = *reinterpret_cast<std::string*>(data);
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(HWND_DESKTOP, GetAncestor(child, GA_ROOT), reinterpret_cast<POINT*>(&r), 2);
        out += (out.size() > 1 ? "," : "") + std::string("{\"visible\":") + (IsWindowVisible(child) ? "true" : "false") +
               ",\"style\":" + std::to_string(static_cast<unsigned long>(GetWindowLongW(child, GWL_STYLE))) +
               ",\"rect\":" + rectJson(r) + "}";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&bars));
  bars += "]";
  line.num("hwnd", reinterpret_cast<std::intptr_t>(window))
      .str("caption", utf8(text))
      .str("class", utf8(className))
      .num("style", static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)))
      .num("exStyle", static_cast<unsigned long>(exStyle))
      .raw("rect", rectJson(rect))
      .raw("client", rectJson(client))
      .flag("maximized", IsZoomed(window) != FALSE)
      .flag("minimized", IsIconic(window) != FALSE)
      .flag("visible", IsWindowVisible(window) != FALSE)
      .flag("topmost", (exStyle & WS_EX_TOPMOST) != 0)
      .num("screenWidth", GetSystemMetrics(SM_CXSCREEN))
      .num("screenHeight", GetSystemMetrics(SM_CYSCREEN))
      .raw("workArea", rectJson(work))
      .raw("progressBars", bars)
      .num("dpi", GetDpiForWindow(window));
}

// Chooses the menu-bar item at a path of positions ("0,2": the third item of the first menu) as a
// click would: logs its caption and posts its command to the window.
void chooseMenuItem(const std::string& path) {
  HWND window = topLevelWindow();
  HMENU menu = window ? GetMenu(window) : nullptr;
  std::vector<int> positions;
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t comma = path.find(',', at);
    positions.push_back(std::atoi(path.substr(at, comma == std::string::npos ? std::string::npos : comma - at).c_str()));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  for (std::size_t i = 0; menu && i + 1 < positions.size(); ++i) menu = GetSubMenu(menu, positions[i]);
  wchar_t caption[256] = {};
  const UINT id = menu ? GetMenuItemID(menu, positions.back()) : static_cast<UINT>(-1);
  if (menu) GetMenuStringW(menu, static_cast<UINT>(positions.back()), caption, 256, MF_BYPOSITION);
  Log("menuCommand").str("path", path).str("caption", utf8(caption)).flag("found", id != static_cast<UINT>(-1));
  if (id != static_cast<UINT>(-1)) PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

std::size_t nextStep = 0;

// Steps that need the browser; the others run on any thread.
bool needsBrowser(const std::string& kind) {
  return kind == "request" || kind == "message" || kind == "title" || kind == "newWindow" || kind == "permission" ||
         kind == "acceleratorKey";
}

// Runs one step and calls next once its effects are logged.
void runStep(const Json& step, const std::function<void()>& next) {
  const std::string kind = step.str("step");
  WebView* view = theWebView;
  if (needsBrowser(kind) && (!view || GetCurrentThreadId() != uiThread)) {
    Log("stepSkipped").str("step", kind).str("why", "no web view");
    return next();
  }
  if (kind == "request") {
    std::wstring uri = wide(step.str("uri"));
    HeaderList headers;
    if (const Json* given = step.get("headers"))
      for (const auto& [name, value] : given->members) headers.emplace_back(wide(name), wide(value.text));
    view->resourceRequested(uri, static_cast<int>(step.num("context", 0)), [next](bool) { next(); }, std::move(headers));
    return;
  }
  if (kind == "message" && step.flag("overlap", false)) {
    // The next step is queued before the host handles this one, so it runs inside any message
    // loop the host enters meanwhile (a dialog, a wait).
    next();
    view->receiveMessage(wide(step.str("json")), step.get("source") ? wide(step.str("source")) : view->source(), nullptr);
    return;
  }
  if (kind == "message") {
    view->receiveMessage(wide(step.str("json")), step.get("source") ? wide(step.str("source")) : view->source(), nullptr);
  } else if (kind == "title") {
    view->setTitle(wide(step.str("title")));
    int n = subscriptions.raise<ICoreWebView2DocumentTitleChangedEventHandler, ICoreWebView2, IUnknown>(
        "DocumentTitleChanged", view, nullptr);
    Log("documentTitleChanged").str("title", step.str("title")).num("handlers", n);
  } else if (kind == "newWindow") {
    Ref<NewWindowArgs> args(new NewWindowArgs(wide(step.str("uri"))), false);
    int n = subscriptions.raise<ICoreWebView2NewWindowRequestedEventHandler>("NewWindowRequested", view, args.get());
    Log("newWindowRequested").str("uri", step.str("uri")).num("handlers", n).flag("handled", args->handled() != FALSE);
  } else if (kind == "permission") {
    Ref<PermissionArgs> args(new PermissionArgs(view->source(), static_cast<int>(step.num("kind", 0))), false);
    int n = subscriptions.raise<ICoreWebView2PermissionRequestedEventHandler>("PermissionRequested", view, args.get());
    Log("permissionRequested").num("kind", static_cast<long long>(step.num("kind", 0))).num("handlers", n)
        .num("state", args->state());
  } else if (kind == "acceleratorKey") {
    Ref<AcceleratorKeyArgs> args(new AcceleratorKeyArgs(static_cast<int>(step.num("kind", 0)),
                                                        static_cast<UINT>(step.num("key", 0)),
                                                        static_cast<INT>(step.num("lParam", 0))),
                                 false);
    int n = subscriptions.raise<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller>(
        "AcceleratorKeyPressed", theController, args.get());
    Log("acceleratorKeyPressed").num("kind", static_cast<long long>(step.num("kind", 0)))
        .num("key", static_cast<long long>(step.num("key", 0))).num("handlers", n)
        .flag("handled", args->handled() != FALSE);
  } else if (kind == "userClose") {
    HWND window = topLevelWindow();
    Log("userClose").num("hwnd", reinterpret_cast<std::intptr_t>(window));
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (kind == "window") {
    logWindow();
  } else if (kind == "dpiChanged") {
    // As Windows tells a window moved to a monitor of another scale: the new DPI in both words of
    // wParam (X low, Y high) and a pointer to the suggested RECT in lParam, as the Win32 reference
    // for WM_DPICHANGED gives them (0x02E0 in MinGW's winuser.h as well).
    HWND window = topLevelWindow();
    const UINT dpi = static_cast<UINT>(step.num("dpi", 96));
    RECT suggested{static_cast<LONG>(step.num("left", 0)), static_cast<LONG>(step.num("top", 0)),
                   static_cast<LONG>(step.num("right", 0)), static_cast<LONG>(step.num("bottom", 0))};
    Log("dpiChanged").num("dpi", dpi).raw("suggested", rectJson(suggested));
    if (window) SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  } else if (kind == "menuCommand") {
    chooseMenuItem(step.str("path"));
  } else if (kind == "wait") {
    Log("wait").num("ms", static_cast<long long>(step.num("ms", 0)));
    if (GetCurrentThreadId() == uiThread) return after(static_cast<int>(step.num("ms", 0)), next);
    Sleep(static_cast<DWORD>(step.num("ms", 0)));
  } else if (kind == "end") {
    Log("scenarioEnd").raw("subscriptions", subscriptions.activeJson());
  } else {
    Log("stepSkipped").str("step", kind).str("why", "unknown step");
  }
  next();
}

// On the UI thread: one step per posted message (after its delay).
void scheduleNextOnUi() {
  if (nextStep >= steps.size()) return;
  const Json& step = steps[nextStep++];
  after(static_cast<int>(step.num("delay", 0)), [&step] { runStep(step, [] { post(scheduleNextOnUi); }); });
}

DWORD WINAPI stepsWithoutBrowser(void*) {
  while (nextStep < steps.size()) {
    const Json& step = steps[nextStep++];
    Sleep(static_cast<DWORD>(step.num("delay", 0)));
    runStep(step, [] {});
  }
  return 0;
}

void startSteps(const char* reason) {
  if (InterlockedExchange(&stepsStarted, 1) != 0) return;
  Log("stepsStart").str("reason", reason).flag("onUiThread", queueWindow && GetCurrentThreadId() == uiThread);
  if (queueWindow && GetCurrentThreadId() == uiThread) {
    post(scheduleNextOnUi);
  } else {
    CloseHandle(CreateThread(nullptr, 0, stepsWithoutBrowser, nullptr, 0, nullptr));
  }
}

// ---- start-up of the stand-in -----------------------------------------------------------------

bool environmentRequested = false;
INIT_ONCE firstCall = INIT_ONCE_STATIC_INIT;

// Steps without a browser when the host never gets as far as asking for a controller.
DWORD WINAPI watchdog(void*) {
  Sleep(static_cast<DWORD>(options.hostTimeout));
  if (!controllerRequested) {
    Log("noControllerRequest").num("ms", options.hostTimeout).flag("environmentRequested", environmentRequested);
    startSteps("noControllerRequest");
  }
  return 0;
}

BOOL CALLBACK onFirstCall(PINIT_ONCE, PVOID, PVOID*) {
  // Stays loaded whatever the loader makes of DllCanUnloadNow: its windows, timers and threads run
  // code of this library.
  HMODULE pinned;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&onFirstCall), &pinned);
  loadScenario();
  CloseHandle(CreateThread(nullptr, 0, watchdog, nullptr, 0, nullptr));
  return TRUE;
}

void firstLibraryCall() { InitOnceExecuteOnce(&firstCall, onFirstCall, nullptr, nullptr); }

// No controller will come: the steps run on a thread of their own, a little later.
void stepsAfterFailedEnvironment() {
  CloseHandle(CreateThread(
      nullptr, 0,
      [](void*) -> DWORD {
        Sleep(static_cast<DWORD>(options.idleTimeout));
        startSteps("environmentFailed");
        return 0;
      },
      nullptr, 0, nullptr));
}

// The browser variables as this process shows them (null: not set).
std::string browserVariables() {
  std::string out;
  for (const wchar_t* name : {L"WEBVIEW2_USER_DATA_FOLDER", L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                              L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"}) {
    const bool set = GetEnvironmentVariableW(name, nullptr, 0) != 0;
    out += (out.empty() ? "{" : ",") + quote(utf8(name)) + ":" + (set ? quote(utf8(environment(name))) : "null");
  }
  return out + "}";
}

}  // namespace

// Runs work from the calling thread's message loop, through a message-only window of that thread.
void runOnThisThreadLater(std::function<void()> work) {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message != WM_APP) return DefWindowProcW(window, message, wParam, lParam);
      std::unique_ptr<std::function<void()>> job(reinterpret_cast<std::function<void()>*>(lParam));
      DestroyWindow(window);
      (*job)();
      return 0;
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"StandInCallingThread";
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
  HWND window = CreateWindowExW(0, L"StandInCallingThread", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  PostMessageW(window, WM_APP, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(work))));
}

// The library's entry point, called by the loader (see the top of this file for the sources).
// Seen from Microsoft's loader: checkRunningInstance true, runtimeType 0 for a registered runtime,
// the user data folder from WEBVIEW2_USER_DATA_FOLDER, no options, a handler of the loader's own.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool checkRunningInstance, int runtimeType, LPCWSTR userDataFolder, IUnknown* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  firstLibraryCall();
  environmentRequested = true;
  const HRESULT returns = options.createEnvironmentReturns;
  Log("createEnvironment")
      .hr("returns", returns)
      .hr("completes", options.environmentCompletes)
      .flag("checkRunningInstance", checkRunningInstance)
      .num("runtimeType", runtimeType)
      .wstr("userDataFolder", userDataFolder)
      .flag("options", environmentOptions != nullptr)
      .raw("variables", browserVariables());
  if (FAILED(returns)) {
    stepsAfterFailedEnvironment();
    return returns;
  }
  if (!handler) return E_POINTER;
  auto complete = [](ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* h) {
    if (FAILED(options.environmentCompletes)) {
      h->Invoke(options.environmentCompletes, nullptr);
      Log("environmentHandlerReturned");
      stepsAfterFailedEnvironment();
      return;
    }
    if (!theEnvironment) theEnvironment = new Environment;
    h->Invoke(S_OK, theEnvironment);
    Log("environmentHandlerReturned");
  };
  if (!options.environmentCompletesLater) {
    complete(handler);  // inside the call
    return S_OK;
  }
  // Later, from the calling thread's message loop.
  handler->AddRef();
  runOnThisThreadLater([complete, handler] {
    complete(handler);
    handler->Release();
  });
  return S_OK;
}

// Looked up by the loader beside the entry point. The library pins itself on the first call, so it
// never agrees to be unloaded.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  Log("dllCanUnloadNow");
  return S_FALSE;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) InitializeCriticalSection(&logLock);
  if (reason == DLL_PROCESS_DETACH && reserved && processLogged) {
    // The process is ending (not a FreeLibrary): what the host left subscribed.
    Log("processDetach").raw("subscriptions", subscriptions.activeJson());
  }
  return TRUE;
}
