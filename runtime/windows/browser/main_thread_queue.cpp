#include "runtime/windows/browser/main_thread_queue.h"

#include <windows.h>

#include <deque>
#include <exception>
#include <mutex>

#include "runtime/windows/message_dialog.h"
#include "platform/windows/window_class.h"

namespace lumarin {

namespace {

constexpr wchar_t kClassName[] = L"LumarinMainThreadQueue";
constexpr UINT kRunQueued = WM_APP + 1;

std::mutex queueLock;
std::deque<std::function<void()>> pending;
HWND queueWindow = nullptr;

void runPending() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(queueLock);
      if (pending.empty()) return;
      work = std::move(pending.front());
      pending.pop_front();
    }
    try {
      work();
    } catch (const std::exception& e) {
      showErrorMessage(e.what());
    } catch (...) {
      showErrorMessage("Unknown error.");
    }
  }
}

LRESULT CALLBACK queueProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunQueued) {
    runPending();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void initMainThreadQueue() {
  if (queueWindow) return;
  queueWindow = win::createMessageWindow({kClassName, queueProc});
}

void queueToMainThread(std::function<void()> work) {
  {
    std::lock_guard lock(queueLock);
    pending.push_back(std::move(work));
  }
  PostMessageW(queueWindow, kRunQueued, 0, 0);
}

}  // namespace lumarin
