#include "runtime/windows/browser/body_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace lumarin {

namespace {

class BodyStream final : public IStream {
 public:
  explicit BodyStream(std::shared_ptr<ResponseBody> body) : body_(std::move(body)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // Agile: the browser may read the body from any thread; every call on the body is guarded.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) || IsEqualIID(iid, IID_IStream) ||
        IsEqualIID(iid, IID_IAgileObject)) {
      *object = static_cast<IStream*>(this);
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

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    if (!buffer && size) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(lock_);
    const BodyRead result = body_->read({static_cast<std::uint8_t*>(buffer), size});
    if (read) *read = static_cast<ULONG>(result.count);
    if (result.failed()) return STG_E_READFAULT;
    return result.count == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
    if (written) *written = 0;
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::lock_guard lock(lock_);
    std::int64_t base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(body_->position()); break;
      case STREAM_SEEK_END: base = static_cast<std::int64_t>(body_->size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const std::int64_t target = base + move.QuadPart;
    // The body ends where it ends: no position past it.
    if (target < 0 || static_cast<std::uint64_t>(target) > body_->size()) return STG_E_INVALIDFUNCTION;
    if (!body_->seek(static_cast<std::uint64_t>(target))) return STG_E_READFAULT;
    if (newPosition) newPosition->QuadPart = body_->position();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                   ULARGE_INTEGER* written) override {
    if (!target) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(lock_);
    std::vector<std::uint8_t> buffer(64 * 1024);
    std::uint64_t left = size.QuadPart, done = 0;
    HRESULT outcome = S_OK;
    while (left > 0) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
      const BodyRead got = body_->read({buffer.data(), want});
      if (got.failed()) {
        outcome = STG_E_READFAULT;
        break;
      }
      if (got.count == 0) break;
      ULONG n = 0;
      const HRESULT result = target->Write(buffer.data(), static_cast<ULONG>(got.count), &n);
      done += n;
      left -= got.count;
      if (FAILED(result) || n < got.count) {
        outcome = FAILED(result) ? result : STG_E_MEDIUMFULL;
        break;
      }
    }
    if (read) read->QuadPart = done;
    if (written) written->QuadPart = done;
    return outcome;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = body_->size();
    stat->grfMode = STGM_READ;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override {
    if (!clone) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(lock_);
    std::unique_ptr<ResponseBody> copy = body_->clone();
    *clone = nullptr;
    if (!copy) return E_NOTIMPL;  // a body read as it goes has one reader
    *clone = new BodyStream(std::move(copy));
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
  std::shared_ptr<ResponseBody> body_;
  std::mutex lock_;
};

}  // namespace

ComRef<IStream> makeBodyStream(std::shared_ptr<ResponseBody> body) {
  if (!body) body = memoryBody(nullptr, 0, 0);
  return ComRef<IStream>::adopt(new BodyStream(std::move(body)));
}

}  // namespace lumarin
