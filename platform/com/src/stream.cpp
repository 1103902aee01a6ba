// Streams on memory.
#include "com/stream.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "com/server.h"

namespace {

// The bytes that a stream and its clones share.
struct Buffer {
  std::mutex mutex;
  std::vector<BYTE> bytes;
};

// Sizes above this answer STG_E_MEDIUMFULL (the 32-bit counts of Read and
// Write could not reach them anyway).
constexpr ULONGLONG kMaxSize = 0x7FFFFFFFull;

class MemoryStream : public zc::ComClass<MemoryStream, IStream> {
 public:
  static constexpr bool kAggregatable = false;
  explicit MemoryStream(std::shared_ptr<Buffer> buffer, ULONGLONG position = 0)
      : buffer_(std::move(buffer)), position_(position) {}

  HRESULT Read(void* pv, ULONG cb, ULONG* read) override {
    if (read) *read = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    const auto& bytes = buffer_->bytes;
    ULONG n = 0;
    if (position_ < bytes.size()) n = static_cast<ULONG>(std::min<ULONGLONG>(cb, bytes.size() - position_));
    if (n) std::memcpy(pv, bytes.data() + position_, n);
    position_ += n;
    if (read) *read = n;
    return S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* written) override {
    if (written) *written = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    auto& bytes = buffer_->bytes;
    ULONGLONG end = position_ + cb;
    if (end > kMaxSize) return STG_E_MEDIUMFULL;
    try {
      if (end > bytes.size()) bytes.resize(end);  // a gap after the old end is zeros
    } catch (const std::bad_alloc&) {
      return STG_E_MEDIUMFULL;
    }
    if (cb) std::memcpy(bytes.data() + position_, pv, cb);
    position_ = end;
    if (written) *written = cb;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    LONGLONG base;
    switch (origin) {
      case STREAM_SEEK_SET:
        base = 0;
        break;
      case STREAM_SEEK_CUR:
        base = static_cast<LONGLONG>(position_);
        break;
      case STREAM_SEEK_END:
        base = static_cast<LONGLONG>(buffer_->bytes.size());
        break;
      default:
        return STG_E_INVALIDFUNCTION;
    }
    // Positions are at most kMaxSize plus a 32-bit write, so the sum
    // cannot overflow for a move within LONGLONG range checked here.
    if ((move.QuadPart < 0 && base + move.QuadPart < 0) ||
        (move.QuadPart > 0 && move.QuadPart > static_cast<LONGLONG>(kMaxSize) - base))
      return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONGLONG>(base + move.QuadPart);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    if (size.QuadPart > kMaxSize) return STG_E_MEDIUMFULL;
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    try {
      buffer_->bytes.resize(size.QuadPart);
    } catch (const std::bad_alloc&) {
      return STG_E_MEDIUMFULL;
    }
    return S_OK;
  }

  HRESULT CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override {
    if (read) read->QuadPart = 0;
    if (written) written->QuadPart = 0;
    if (!to) return STG_E_INVALIDPOINTER;
    std::vector<BYTE> chunk;
    {
      std::lock_guard<std::mutex> lock(buffer_->mutex);
      const auto& bytes = buffer_->bytes;
      if (position_ < bytes.size()) {
        ULONGLONG n = std::min<ULONGLONG>(cb.QuadPart, bytes.size() - position_);
        chunk.assign(bytes.begin() + static_cast<std::ptrdiff_t>(position_),
                     bytes.begin() + static_cast<std::ptrdiff_t>(position_ + n));
        position_ += n;
      }
    }
    if (read) read->QuadPart = chunk.size();
    // Written outside the lock: the target may be a clone of this stream.
    ULONG done = 0;
    HRESULT hr = to->Write(chunk.data(), static_cast<ULONG>(chunk.size()), &done);
    if (written) written->QuadPart = done;
    return hr;
  }

  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    if (flags & ~static_cast<DWORD>(STATFLAG_NONAME | STATFLAG_NOOPEN)) return STG_E_INVALIDFLAG;
    std::memset(stat, 0, sizeof *stat);
    stat->pwcsName = nullptr;  // a memory stream has no name
    stat->type = STGTY_STREAM;
    std::lock_guard<std::mutex> lock(buffer_->mutex);
    stat->cbSize.QuadPart = buffer_->bytes.size();
    stat->grfMode = STGM_READWRITE;
    return S_OK;
  }

  HRESULT Clone(IStream** clone) override {
    if (!clone) return STG_E_INVALIDPOINTER;
    *clone = nullptr;
    ULONGLONG at;
    {
      std::lock_guard<std::mutex> lock(buffer_->mutex);
      at = position_;
    }
    auto copy = zc::MakeObject<MemoryStream>(buffer_, at);
    if (!copy) return E_OUTOFMEMORY;
    *clone = copy.Detach();
    return S_OK;
  }

 private:
  std::shared_ptr<Buffer> buffer_;
  ULONGLONG position_;  // guarded by buffer_->mutex
};

}  // namespace

namespace zc {

HRESULT CreateMemoryStream(IStream** stream) { return CreateMemoryStream(nullptr, 0, stream); }

HRESULT CreateMemoryStream(const void* bytes, ULONG size, IStream** stream) {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  if (!bytes && size) return E_INVALIDARG;
  std::shared_ptr<Buffer> buffer;
  try {
    buffer = std::make_shared<Buffer>();
    if (size) buffer->bytes.assign(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  auto s = MakeObject<MemoryStream>(std::move(buffer));
  if (!s) return E_OUTOFMEMORY;
  *stream = s.Detach();
  return S_OK;
}

}  // namespace zc
