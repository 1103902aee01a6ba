// Data objects with global-memory and stream media, and ReleaseStgMedium.
#include <cstring>
#include <vector>

#include "com/comptr.h"
#include "com/enumcursor.h"
#include "com/objbase.h"
#include "com/server.h"
#include "shell/oledd.h"
#include "shell_internal.h"

// Stores data as pairs of format and medium and hands out copies of them. SetData takes over,
// shares or copies the caller's medium; GetData looks an entry up with Find and duplicates it
// through CopyMedium, and the receiver frees the result with ReleaseStgMedium. The same function
// frees an entry when it is replaced or when the object dies. Format enumerators work on their own
// list, so later changes to the object do not reach them.
constinit const IID IID_IDataObject = zc::MakeGuid("{0000010E-0000-0000-C000-000000000046}");
constinit const IID IID_IEnumFORMATETC = zc::MakeGuid("{00000103-0000-0000-C000-000000000046}");
constinit const IID IID_IDropSource = zc::MakeGuid("{00000121-0000-0000-C000-000000000046}");
constinit const IID IID_IDropTarget = zc::MakeGuid("{00000122-0000-0000-C000-000000000046}");

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  if (medium->pUnkForRelease) {
    medium->pUnkForRelease->Release();
  } else {
    switch (medium->tymed) {
      case TYMED_HGLOBAL:
        if (medium->hGlobal) GlobalFree(medium->hGlobal);
        break;
      case TYMED_ISTREAM:
        if (medium->pstm) medium->pstm->Release();
        break;
      case TYMED_FILE:
        if (medium->lpszFileName) CoTaskMemFree(medium->lpszFileName);
        break;
      default:
        break;
    }
  }
  // Clearing the fields makes a second call on the same medium do nothing.
  medium->tymed = TYMED_NULL;
  medium->hGlobal = HGLOBAL();
  medium->pUnkForRelease = nullptr;
}

namespace zsh {

HGLOBAL CopyGlobal(HGLOBAL src) {
  SIZE_T size = GlobalSize(src);
  const void* p = GlobalLock(src);
  // A block that cannot be locked gives a null handle, which CopyMedium reports as E_OUTOFMEMORY.
  if (!p) return HGLOBAL();
  HGLOBAL copy = zw::GlobalFromBytes(p, size);
  GlobalUnlock(src);
  return copy;
}

HRESULT CopyMedium(const STGMEDIUM& src, STGMEDIUM* out) {
  *out = STGMEDIUM{};
  // No outside owner: the receiver frees the copy itself. tymed is set only after a copy succeeds,
  // so a failure leaves TYMED_NULL and nothing to free.
  out->pUnkForRelease = nullptr;
  switch (src.tymed) {
    case TYMED_HGLOBAL:
      out->hGlobal = CopyGlobal(src.hGlobal);
      if (!out->hGlobal) return E_OUTOFMEMORY;
      out->tymed = TYMED_HGLOBAL;
      return S_OK;
    case TYMED_ISTREAM: {
      // A clone shares the bytes and has its own position, at the start.
      IStream* clone = nullptr;
      HRESULT hr = src.pstm->Clone(&clone);
      if (FAILED(hr)) return hr;
      LARGE_INTEGER zero{};
      // Clone starts at the source's current position. After 10 bytes have been written that is
      // offset 10, and a reader would find nothing without this seek.
      clone->Seek(zero, STREAM_SEEK_SET, nullptr);
      out->pstm = clone;
      out->tymed = TYMED_ISTREAM;
      return S_OK;
    }
    default:
      return DV_E_TYMED;
  }
}

namespace {

class FormatEnum : public zc::ComClass<FormatEnum, IEnumFORMATETC> {
 public:
  FormatEnum(std::vector<FORMATETC> formats, size_t pos) : formats_(std::move(formats)), at_{pos} {}
  // With three formats and the cursor at 2, Next(2) writes one, sets fetched to 1 and returns
  // S_FALSE. Asking for zero gives S_OK.
  HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
    if (!out) return E_POINTER;
    ULONG n = 0;
    while (n < count && at_.pos < formats_.size()) out[n++] = formats_[at_.pos++];
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override { return at_.Skip(count, formats_.size()); }
  HRESULT Reset() override { return at_.Reset(); }
  HRESULT Clone(IEnumFORMATETC** clone) override {
    if (!clone) return E_POINTER;
    // The clone gets its own list and goes on from the current position, not from the start.
    auto e = zc::MakeObject<FormatEnum>(formats_, at_.pos);
    if (!e) return E_OUTOFMEMORY;
    *clone = e.Detach();
    return S_OK;
  }

 private:
  std::vector<FORMATETC> formats_;
  zc::EnumCursor at_;
};

class DataObject : public zc::ComClass<DataObject, IDataObject> {
 public:
  ~DataObject() {
    for (Entry& e : entries_) ReleaseStgMedium(&e.medium);
  }
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_INVALIDARG;
    const Entry* e = nullptr;
    HRESULT hr = Find(*format, &e);
    if (FAILED(hr)) return hr;
    return CopyMedium(e->medium, medium);
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  // Uses the same lookup as GetData without copying, so GetData can still fail afterwards, for
  // example when memory runs out.
  HRESULT QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    const Entry* e = nullptr;
    return Find(*format, &e);
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override {
    if (!in || !out) return E_INVALIDARG;
    *out = *in;
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
    if (!format || !medium) return E_INVALIDARG;
    // Accepts just the media that CopyMedium can duplicate, since GetData must be able to hand
    // them out again.
    if (medium->tymed != TYMED_HGLOBAL && medium->tymed != TYMED_ISTREAM) return DV_E_TYMED;
    Entry e;
    e.format = *format;
    // The device pointer belongs to the caller and could dangle once this call returns.
    e.format.ptd = nullptr;
    // Records the medium's actual kind instead of the caller's mask, so that an entry stands for a
    // single kind.
    e.format.tymed = medium->tymed;
    if (release) {
      // Ownership passes to this object together with pUnkForRelease, so the caller must not free
      // the medium after success. On the error returns it still belongs to the caller.
      e.medium = *medium;
    } else if (medium->tymed == TYMED_ISTREAM) {
      e.medium = *medium;
      e.medium.pUnkForRelease = nullptr;
      // The stream is shared, not cloned, so what the caller writes to it later shows up here. The
      // added reference pairs with the Release in ReleaseStgMedium, which is reached because
      // pUnkForRelease was cleared.
      e.medium.pstm->AddRef();
    } else {
      HRESULT hr = CopyMedium(*medium, &e.medium);
      if (FAILED(hr)) return hr;
    }
    // Setting a format again replaces it.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->format.cfFormat == e.format.cfFormat && it->format.tymed == e.format.tymed &&
          it->format.dwAspect == e.format.dwAspect) {
        // Must come before the assignment, which overwrites the old handle without freeing it. The
        // entry keeps its place in the enumeration order.
        ReleaseStgMedium(&it->medium);
        *it = e;
        return S_OK;
      }
    }
    entries_.push_back(e);
    return S_OK;
  }
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override {
    if (!enumerator) return E_POINTER;
    *enumerator = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const Entry& e : entries_) formats.push_back(e.format);
    return CreateEnumFormats(std::move(formats), enumerator);
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  // Copying an Entry copies bare handles and adds no reference, so just one copy may ever be
  // released.
  struct Entry {
    FORMATETC format;
    STGMEDIUM medium;
  };
  HRESULT Find(const FORMATETC& f, const Entry** out) const {
    bool formatSeen = false;
    for (const Entry& e : entries_) {
      if (e.format.cfFormat != f.cfFormat) continue;
      formatSeen = true;
      // The request may name several kinds: a stored TYMED_HGLOBAL (1) matches a request for 1|4
      // but not one for TYMED_ISTREAM (4) alone.
      if (!(e.format.tymed & f.tymed)) continue;
      if (f.dwAspect && e.format.dwAspect != f.dwAspect) return DV_E_DVASPECT;
      *out = &e;
      return S_OK;
    }
    // Tells a caller whether asking for another medium could help or the format is absent
    // altogether.
    return formatSeen ? DV_E_TYMED : DV_E_FORMATETC;
  }
  // Owns the media. Pointers from Find hold only until SetData next changes the vector.
  std::vector<Entry> entries_;
};

}  // namespace

// out must not be null; EnumFormatEtc checks its argument before calling.
HRESULT CreateEnumFormats(std::vector<FORMATETC> formats, IEnumFORMATETC** out) {
  auto en = zc::MakeObject<FormatEnum>(std::move(formats), 0);
  if (!en) return E_OUTOFMEMORY;
  *out = en.Detach();
  return S_OK;
}

// The new object is empty; its reference goes to the caller, who fills it through SetData.
HRESULT CreateDataObject(IDataObject** data) {
  if (!data) return E_POINTER;
  auto obj = zc::MakeObject<DataObject>();
  if (!obj) return E_OUTOFMEMORY;
  *data = obj.Detach();
  return S_OK;
}

}  // namespace zsh
