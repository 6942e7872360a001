// Handler objects for the browser's completions and events, made from a function: the object
// answers QueryInterface for IUnknown and its own interface and counts references across threads.
#pragma once
#include <unknwn.h>

#include <atomic>
#include <functional>

#include "runtime/windows/browser/com_ref.h"

namespace lumarin {

namespace detail {

template <class Interface, class Invoke>
class Callback;

template <class Interface, class... Args>
class Callback<Interface, HRESULT (Interface::*)(Args...)> final : public Interface {
 public:
  explicit Callback(std::function<HRESULT(Args...)> function) : function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID wanted, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(wanted, IID_IUnknown) || IsEqualIID(wanted, Interface::iid)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // No exception may unwind into the browser: one that escapes the handler fails the call.
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return function_(args...);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  std::atomic<ULONG> references_{1};
  std::function<HRESULT(Args...)> function_;
};

}  // namespace detail

// A new handler object implementing Interface whose Invoke calls function.
template <class Interface, class Function>
ComRef<Interface> makeCallback(Function&& function) {
  using Object = detail::Callback<Interface, decltype(&Interface::Invoke)>;
  return ComRef<Interface>::adopt(new Object(std::forward<Function>(function)));
}

}  // namespace lumarin
