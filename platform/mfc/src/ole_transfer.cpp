// COleStreamFile, COleDataObject, COleDataSource, COleDropSource.
#include <cstring>

#include "com/comptr.h"
#include "com/server.h"
#include "mfc/exception.h"
#include "mfc/ole.h"
#include "mfc/wnd.h"
#include "shell/clipboard.h"

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)
IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

// ---- COleStreamFile ----

COleStreamFile::COleStreamFile(LPSTREAM lpStream) : m_lpStream(lpStream) {}

COleStreamFile::~COleStreamFile() { Abort(); }

void COleStreamFile::Attach(LPSTREAM lpStream) {
  Abort();
  m_lpStream = lpStream;
}

LPSTREAM COleStreamFile::Detach() { return std::exchange(m_lpStream, nullptr); }

BOOL COleStreamFile::CreateMemoryStream(CFileException* pError) {
  Abort();
  HRESULT hr = zc::CreateMemoryStream(&m_lpStream);
  if (FAILED(hr)) {
    if (pError) pError->m_cause = CFileException::genericException;
    return FALSE;
  }
  return TRUE;
}

ULONGLONG COleStreamFile::GetPosition() const {
  ULARGE_INTEGER pos{};
  LARGE_INTEGER zero{};
  if (m_lpStream) m_lpStream->Seek(zero, STREAM_SEEK_CUR, &pos);
  return pos.QuadPart;
}

ULONGLONG COleStreamFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (!m_lpStream) AfxThrowFileException(CFileException::genericException);
  LARGE_INTEGER move{};
  move.QuadPart = lOff;
  ULARGE_INTEGER pos{};
  DWORD origin = nFrom == begin ? STREAM_SEEK_SET : nFrom == current ? STREAM_SEEK_CUR : STREAM_SEEK_END;
  if (FAILED(m_lpStream->Seek(move, origin, &pos))) AfxThrowFileException(CFileException::badSeek);
  return pos.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG dwNewLen) {
  if (!m_lpStream) AfxThrowFileException(CFileException::genericException);
  ULARGE_INTEGER size{};
  size.QuadPart = dwNewLen;
  if (FAILED(m_lpStream->SetSize(size))) AfxThrowFileException(CFileException::diskFull);
}

ULONGLONG COleStreamFile::GetLength() const {
  STATSTG st{};
  if (!m_lpStream || FAILED(m_lpStream->Stat(&st, STATFLAG_NONAME))) return 0;
  return st.cbSize.QuadPart;
}

UINT COleStreamFile::Read(void* lpBuf, UINT nCount) {
  if (!m_lpStream) AfxThrowFileException(CFileException::genericException);
  ULONG read = 0;
  if (FAILED(m_lpStream->Read(lpBuf, nCount, &read))) AfxThrowFileException(CFileException::genericException);
  return read;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount) {
  if (!m_lpStream) AfxThrowFileException(CFileException::genericException);
  ULONG written = 0;
  if (FAILED(m_lpStream->Write(lpBuf, nCount, &written)) || written != nCount)
    AfxThrowFileException(CFileException::diskFull);
}

void COleStreamFile::Close() { Abort(); }

void COleStreamFile::Abort() {
  if (m_lpStream) m_lpStream->Release();
  m_lpStream = nullptr;
}

// ---- COleDataObject ----

COleDataObject::~COleDataObject() { Release(); }

void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease) {
  Release();
  m_lpDataObject = lpDataObject;
  m_bAutoRelease = bAutoRelease;
}

LPDATAOBJECT COleDataObject::Detach() {
  if (m_lpEnumerator) {
    m_lpEnumerator->Release();
    m_lpEnumerator = nullptr;
  }
  return std::exchange(m_lpDataObject, nullptr);
}

void COleDataObject::Release() {
  LPDATAOBJECT p = Detach();
  if (p && m_bAutoRelease) p->Release();
}

BOOL COleDataObject::AttachClipboard() {
  LPDATAOBJECT p = nullptr;
  if (FAILED(OleGetClipboard(&p)) || !p) return FALSE;
  Attach(p, TRUE);
  return TRUE;
}

void COleDataObject::BeginEnumFormats() {
  if (m_lpEnumerator) m_lpEnumerator->Release();
  m_lpEnumerator = nullptr;
  if (m_lpDataObject) m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc) {
  if (!m_lpEnumerator || !lpFormatEtc) return FALSE;
  return m_lpEnumerator->Next(1, lpFormatEtc, nullptr) == S_OK;
}

namespace {

FORMATETC FormatFor(CLIPFORMAT cf, LPFORMATETC given, DWORD tymed) {
  if (given) {
    FORMATETC f = *given;
    f.cfFormat = cf;
    return f;
  }
  return FORMATETC{cf, nullptr, DVASPECT_CONTENT, -1, tymed};
}

}  // namespace

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (!m_lpDataObject) return FALSE;
  FORMATETC f = FormatFor(cfFormat, lpFormatEtc, 0xFFFFFFFFu);
  return m_lpDataObject->QueryGetData(&f) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (!m_lpDataObject || !lpStgMedium) return FALSE;
  FORMATETC f = FormatFor(cfFormat, lpFormatEtc, 0xFFFFFFFFu);
  return m_lpDataObject->GetData(&f, lpStgMedium) == S_OK;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (!m_lpDataObject) return HGLOBAL();
  FORMATETC f = FormatFor(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
  f.tymed = TYMED_HGLOBAL;
  STGMEDIUM m{};
  if (m_lpDataObject->GetData(&f, &m) != S_OK) return HGLOBAL();
  if (m.tymed != TYMED_HGLOBAL) {
    ReleaseStgMedium(&m);
    return HGLOBAL();
  }
  if (!m.pUnkForRelease) return m.hGlobal;  // ours now
  SIZE_T size = GlobalSize(m.hGlobal);
  HGLOBAL copy = zw::GlobalFromBytes(GlobalLock(m.hGlobal), size);
  GlobalUnlock(m.hGlobal);
  ReleaseStgMedium(&m);
  return copy;
}

CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (!m_lpDataObject) return nullptr;
  FORMATETC f = FormatFor(cfFormat, lpFormatEtc, TYMED_ISTREAM | TYMED_HGLOBAL);
  STGMEDIUM m{};
  if (m_lpDataObject->GetData(&f, &m) != S_OK) return nullptr;
  auto* file = new COleStreamFile;
  if (m.tymed == TYMED_ISTREAM) {
    if (m.pUnkForRelease) {
      m.pstm->AddRef();
      ReleaseStgMedium(&m);
    }
    file->Attach(m.pstm);
  } else if (m.tymed == TYMED_HGLOBAL) {
    IStream* s = nullptr;
    const void* p = GlobalLock(m.hGlobal);
    zc::CreateMemoryStream(p, static_cast<ULONG>(GlobalSize(m.hGlobal)), &s);
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    file->Attach(s);
  } else {
    ReleaseStgMedium(&m);
    delete file;
    return nullptr;
  }
  file->SeekToBegin();
  return file;
}

// ---- COleDropSource ----

namespace {

class DropSourceImpl : public zc::ComClass<DropSourceImpl, IDropSource> {
 public:
  explicit DropSourceImpl(COleDropSource* owner) : owner_(owner) {}
  HRESULT QueryContinueDrag(BOOL escape, DWORD keyState) override {
    return owner_ ? owner_->QueryContinueDrag(escape, keyState) : DRAGDROP_S_CANCEL;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    return owner_ ? owner_->GiveFeedback(effect) : DRAGDROP_S_USEDEFAULTCURSORS;
  }
  COleDropSource* owner_;
};

}  // namespace

COleDropSource::COleDropSource() : m_xDropSource(zc::MakeObject<DropSourceImpl>(this).Detach()) {}

COleDropSource::~COleDropSource() {
  static_cast<zc::ComObject<DropSourceImpl>*>(m_xDropSource)->owner_ = nullptr;
  m_xDropSource->Release();
}

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
  if (bEscapePressed) return DRAGDROP_S_CANCEL;
  if (!(dwKeyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
  return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

BOOL COleDropSource::OnBeginDrag(CWnd*) { return TRUE; }

IDropSource* COleDropSource::GetInterface() { return m_xDropSource; }

// ---- COleDataSource ----

namespace {

COleDataSource* g_clipboardOwner = nullptr;

class DataSourceImpl : public zc::ComClass<DataSourceImpl, IDataObject> {
 public:
  explicit DataSourceImpl(COleDataSource* owner) : owner_(owner) {}
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_INVALIDARG;
    return owner_ ? owner_->Render(format, medium) : E_UNEXPECTED;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    return owner_ ? owner_->Query(format) : E_UNEXPECTED;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override {
    if (!in || !out) return E_INVALIDARG;
    *out = *in;
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override {
    if (!enumerator) return E_POINTER;
    *enumerator = nullptr;
    if (direction != DATADIR_GET || !owner_) return E_NOTIMPL;
    return zsh::CreateEnumFormats(owner_->Formats(), enumerator);
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
  COleDataSource* owner_;
};

}  // namespace

COleDataSource::COleDataSource() : m_xDataObject(zc::MakeObject<DataSourceImpl>(this).Detach()) {}

COleDataSource::~COleDataSource() {
  if (g_clipboardOwner == this) {
    // The clipboard keeps a copy of what can be copied.
    g_clipboardOwner = nullptr;
    if (OleIsCurrentClipboard(m_xDataObject) == S_OK) OleFlushClipboard();
  }
  Empty();
  static_cast<zc::ComObject<DataSourceImpl>*>(m_xDataObject)->owner_ = nullptr;
  m_xDataObject->Release();
}

LPDATAOBJECT COleDataSource::GetDataObject() { return m_xDataObject; }

void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (!lpStgMedium) return;
  Entry e;
  e.format = FormatFor(cfFormat, lpFormatEtc, lpStgMedium->tymed);
  e.format.tymed = lpStgMedium->tymed;
  e.medium = *lpStgMedium;
  for (Entry& x : m_entries) {
    if (x.format.cfFormat == cfFormat && x.format.tymed == e.format.tymed) {
      ReleaseStgMedium(&x.medium);
      x = e;
      return;
    }
  }
  m_entries.push_back(e);
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
  STGMEDIUM m{};
  m.tymed = TYMED_HGLOBAL;
  m.hGlobal = hGlobal;
  CacheData(cfFormat, &m, lpFormatEtc);
}

void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  Entry e;
  e.format = FormatFor(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
  e.medium = STGMEDIUM{};
  e.medium.tymed = TYMED_NULL;
  m_entries.push_back(e);
}

void COleDataSource::Empty() {
  for (Entry& e : m_entries) ReleaseStgMedium(&e.medium);
  m_entries.clear();
}

std::vector<FORMATETC> COleDataSource::Formats() const {
  std::vector<FORMATETC> out;
  for (const Entry& e : m_entries) out.push_back(e.format);
  return out;
}

HRESULT COleDataSource::Query(FORMATETC* format) {
  bool seen = false;
  for (const Entry& e : m_entries) {
    if (e.format.cfFormat != format->cfFormat) continue;
    seen = true;
    if (e.format.tymed & format->tymed) return S_OK;
  }
  return seen ? DV_E_TYMED : DV_E_FORMATETC;
}

HRESULT COleDataSource::Render(FORMATETC* format, STGMEDIUM* medium) {
  for (Entry& e : m_entries) {
    if (e.format.cfFormat != format->cfFormat || !(e.format.tymed & format->tymed)) continue;
    if (e.medium.tymed == TYMED_NULL) {
      FORMATETC f = e.format;
      f.tymed &= format->tymed;
      *medium = STGMEDIUM{};
      return OnRenderData(&f, medium) ? S_OK : DV_E_FORMATETC;
    }
    return zsh::CopyMedium(e.medium, medium);
  }
  return Query(format) == DV_E_TYMED ? DV_E_TYMED : DV_E_FORMATETC;
}

BOOL COleDataSource::OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium) {
  if (lpFormatEtc->tymed & TYMED_HGLOBAL) {
    HGLOBAL h = HGLOBAL();
    if (OnRenderGlobalData(lpFormatEtc, &h) && h) {
      lpStgMedium->tymed = TYMED_HGLOBAL;
      lpStgMedium->hGlobal = h;
      return TRUE;
    }
  }
  if (lpFormatEtc->tymed & TYMED_ISTREAM) {
    COleStreamFile file;
    if (file.CreateMemoryStream() && OnRenderFileData(lpFormatEtc, &file)) {
      file.SeekToBegin();
      lpStgMedium->tymed = TYMED_ISTREAM;
      lpStgMedium->pstm = file.Detach();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*) { return FALSE; }
BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*) { return FALSE; }

void COleDataSource::SetClipboard() {
  if (OleSetClipboard(m_xDataObject) == S_OK) g_clipboardOwner = this;
}

void COleDataSource::FlushClipboard() {
  if (g_clipboardOwner) {
    g_clipboardOwner = nullptr;
    OleFlushClipboard();
  }
}

COleDataSource* COleDataSource::GetClipboardOwner() {
  if (g_clipboardOwner && OleIsCurrentClipboard(g_clipboardOwner->m_xDataObject) != S_OK) g_clipboardOwner = nullptr;
  return g_clipboardOwner;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT, COleDropSource* pDropSource) {
  COleDropSource defaultSource;
  COleDropSource* source = pDropSource ? pDropSource : &defaultSource;
  if (!source->OnBeginDrag(nullptr)) return DROPEFFECT_NONE;
  DWORD effect = DROPEFFECT_NONE;
  HRESULT hr = ::DoDragDrop(m_xDataObject, source->GetInterface(), dwEffects, &effect);
  return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}
