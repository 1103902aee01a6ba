#include "tree/droptarget.h"

#include "addin/dbgdialogs.h"
#include "com/objbase.h"
#include "mfc/wnd.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "shell/clipboard.h"

namespace runctl {
namespace {

ULONGLONG Position(IStream* stream) {
  LARGE_INTEGER none{};
  ULARGE_INTEGER at{};
  stream->Seek(none, STREAM_SEEK_CUR, &at);
  return at.QuadPart;
}

}  // namespace

CDebuggrDropTarget::CDebuggrDropTarget()
    : m_cfFormat(static_cast<CLIPFORMAT>(::RegisterClipboardFormatA(kFormatName))) {}

int CDebuggrDropTarget::Pass(CWnd* pWnd, COleDataObject* pDataObject, CPoint point, bool dropping) {
  if (!pDataObject) return 0;
  if (pDataObject->IsDataAvailable(CF_HDROP)) {
    if (!dropping) return DROPEFFECT_COPY;
    HGLOBAL drop = pDataObject->GetGlobalData(CF_HDROP);
    const int taken = drop && m_pfnFiles && m_pfnFiles(static_cast<HDROP>(drop)) != 0 ? 1 : 0;
    if (drop) GlobalFree(drop);
    return taken;
  }
  STGMEDIUM medium;
  IStream* stream = zaddin::TakeDebuggerItemStream(pDataObject, m_cfFormat, medium);
  if (!stream) return 0;
  LARGE_INTEGER zero{};
  ULARGE_INTEGER end{};
  stream->Seek(zero, STREAM_SEEK_END, &end);
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  const std::string service = m_serviceAt ? m_serviceAt(point) : std::string();
  if (service.empty()) {
    ReleaseStgMedium(&medium);
    return 0;
  }
  const HWND window = pWnd ? pWnd->GetSafeHwnd() : HWND();
  if (dropping && m_pfnBegin) m_pfnBegin(window, point, service);
  int answer = 0;
  for (;;) {
    IDispatch* item = nullptr;
    if (FAILED(CoCreateInstance(zaddin::kClsidDebuggerObject, nullptr, CLSCTX_ALL, zaddin::kIidDebuggerObject,
                                reinterpret_cast<void**>(&item))) ||
        !item) {
      answer = 0;
      break;
    }
    const ULONGLONG before = Position(stream);
    const HRESULT read = zo::Invoke(
        item, "ReadStream", DISPATCH_METHOD,
        {CComVariant(static_cast<IUnknown*>(stream)), CComVariant(dropping ? VARIANT_TRUE : VARIANT_FALSE, VT_BOOL)});
    CComVariant cookie;
    const bool own = SUCCEEDED(zo::Invoke(item, "Cookie", DISPATCH_PROPERTYGET, {}, &cookie)) &&
                     SUCCEEDED(cookie.ChangeType(VT_UI4)) && cookie.ulVal == m_dwOwnCookie;
    // A failed or non-advancing read ends the pass: the rest is unreadable.
    if (FAILED(read) || Position(stream) <= before || own) {
      item->Release();
      answer = 0;
      break;
    }
    const ItemCallback& callback = dropping ? m_pfnDrop : m_pfnDragOver;
    if (callback) {
      answer = callback(item, window, point, service);
      if (answer == 0) {
        item->Release();
        break;
      }
    }
    item->Release();
    if (Position(stream) >= end.QuadPart) break;
  }
  ReleaseStgMedium(&medium);
  if (dropping && m_pfnEnd) m_pfnEnd(window, point, service);
  return answer;
}

DROPEFFECT CDebuggrDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD, CPoint point) {
  return static_cast<DROPEFFECT>(Pass(pWnd, pDataObject, point, false));
}

DROPEFFECT CDebuggrDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD, CPoint point) {
  const int answer = Pass(pWnd, pDataObject, point, false);
  if (answer == 0 && m_pfnIdle) m_pfnIdle(point);
  return static_cast<DROPEFFECT>(answer);
}

void CDebuggrDropTarget::OnDragLeave(CWnd*) {
  if (m_pfnLeave) m_pfnLeave();
}

DROPEFFECT CDebuggrDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) {
  if (!pWnd || !m_canScroll) return DROPEFFECT_NONE;
  return ScrollStep(pWnd, dwKeyState, point, m_canScroll);
}

BOOL CDebuggrDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT, CPoint point) {
  return Pass(pWnd, pDataObject, point, true);
}

DROPEFFECT CDebuggrDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT, DROPEFFECT, CPoint point) {
  return static_cast<DROPEFFECT>(Pass(pWnd, pDataObject, point, true));
}

}  // namespace runctl
