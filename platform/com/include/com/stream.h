// Streams: ISequentialStream and IStream, and a stream on memory
// (zc::CreateMemoryStream, the counterpart of a stream on global memory).
#pragma once

// The system's LOCK_WRITE (a flock() flag, 128) gives way to the lock type
// below; <fcntl.h> is read first so that a later include cannot bring it back.
#include <fcntl.h>

#include "com/base.h"

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

#define STGTY_STORAGE 1
#define STGTY_STREAM 2
#define STGTY_LOCKBYTES 3
#define STGTY_PROPERTY 4

#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STATFLAG_NOOPEN 2

#define STGC_DEFAULT 0

#undef LOCK_WRITE
enum LOCKTYPE { LOCK_WRITE = 1, LOCK_EXCLUSIVE = 2, LOCK_ONLYONCE = 4 };

#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
#define STGM_SHARE_EXCLUSIVE 0x00000010L

struct STATSTG {
  LPOLESTR pwcsName;  // freed by the caller with CoTaskMemFree
  DWORD type;         // STGTY_*
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

struct ISequentialStream : public IUnknown {
  // Reads up to cb bytes; fewer (even 0) at the end of the stream, still
  // with S_OK.  read may be NULL.
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* read) = 0;
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* written) = 0;

 protected:
  ~ISequentialStream() = default;
};

struct IStream : public ISequentialStream {
  // A position before the start answers STG_E_INVALIDFUNCTION and leaves
  // the position; one past the end is allowed (a write there fills the gap
  // with zeros).
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER newSize) = 0;
  virtual HRESULT CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* read, ULARGE_INTEGER* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD lockType) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
  virtual HRESULT Clone(IStream** clone) = 0;

 protected:
  ~IStream() = default;
};
using LPSTREAM = IStream*;

extern const IID IID_ISequentialStream;
extern const IID IID_IStream;
ZC_DECLARE_IID(ISequentialStream, IID_ISequentialStream);
ZC_DECLARE_INTERFACE(IStream, ISequentialStream, IID_IStream);

namespace zc {
// A new, empty stream on growable memory (with one reference).  Clones
// share the bytes and have their own positions.  Commit and Revert do
// nothing; regions cannot be locked (STG_E_INVALIDFUNCTION).
HRESULT CreateMemoryStream(IStream** stream);
// A stream holding a copy of bytes, positioned at the start.
HRESULT CreateMemoryStream(const void* bytes, ULONG size, IStream** stream);
}  // namespace zc
