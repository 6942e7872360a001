#include "runtime/windows/browser/body_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace lumarin {

namespace {

class BodyStream final : public IStream {
 public:
  BodyStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::uint64_t position)
      : bytes_(std::move(bytes)), position_(position) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // Agile: the browser may read the body from any thread; the bytes never change and the
    // position is guarded.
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
    std::lock_guard lock(positionLock_);
    const std::uint64_t available = position_ < bytes_->size() ? bytes_->size() - position_ : 0;
    const ULONG count = static_cast<ULONG>(std::min<std::uint64_t>(size, available));
    if (count) std::memcpy(buffer, bytes_->data() + position_, count);
    position_ += count;
    if (read) *read = count;
    return count == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
    if (written) *written = 0;
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::lock_guard lock(positionLock_);
    std::int64_t base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
      case STREAM_SEEK_END: base = static_cast<std::int64_t>(bytes_->size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const std::int64_t target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::uint64_t>(target);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                   ULARGE_INTEGER* written) override {
    if (!target) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(positionLock_);
    const std::uint64_t available = position_ < bytes_->size() ? bytes_->size() - position_ : 0;
    std::uint64_t left = std::min<std::uint64_t>(size.QuadPart, available);
    std::uint64_t done = 0;
    while (left > 0) {
      const ULONG chunk = static_cast<ULONG>(std::min<std::uint64_t>(left, 1u << 20));
      ULONG n = 0;
      const HRESULT result = target->Write(bytes_->data() + position_, chunk, &n);
      position_ += n;
      done += n;
      left -= n;
      if (FAILED(result) || n == 0) break;
    }
    if (read) read->QuadPart = done;
    if (written) written->QuadPart = done;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_->size();
    stat->grfMode = STGM_READ;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override {
    if (!clone) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(positionLock_);
    *clone = new BodyStream(bytes_, position_);
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::mutex positionLock_;
  std::uint64_t position_;
};

}  // namespace

ComRef<IStream> makeBodyStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
  if (!bytes) bytes = std::make_shared<const std::vector<std::uint8_t>>();
  return ComRef<IStream>::adopt(new BodyStream(std::move(bytes), 0));
}

}  // namespace lumarin
