// COleDropTarget: the window's IDropTarget calling the overridables.
#include "com/server.h"
#include "mfc/ole.h"
#include "mfc/doc.h"
#include "mfc/wnd.h"
#include "ui/messages.h"
#include "win/clock.h"

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace {

class DropTargetImpl : public zc::ComClass<DropTargetImpl, IDropTarget> {
 public:
  explicit DropTargetImpl(COleDropTarget* owner) : owner_(owner) {}

  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    CWnd* wnd = Window();
    if (!wnd || !data) return Refuse(effect);
    data->AddRef();
    owner_->m_dataObject.Attach(data, TRUE);
    *effect = Ask(wnd, keyState, pt, *effect, true);
    return S_OK;
  }
  HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    CWnd* wnd = Window();
    if (!wnd || !owner_->m_dataObject.m_lpDataObject) return Refuse(effect);
    *effect = Ask(wnd, keyState, pt, *effect, false);
    return S_OK;
  }
  HRESULT DragLeave() override {
    if (CWnd* wnd = Window()) owner_->OnDragLeave(wnd);
    if (owner_) {
      owner_->m_dataObject.Release();
      owner_->m_dropEffectCurrent = DROPEFFECT_NONE;
    }
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    CWnd* wnd = Window();
    if (!wnd || !data) return Refuse(effect);
    if (owner_->m_dataObject.m_lpDataObject != data) {
      data->AddRef();
      owner_->m_dataObject.Attach(data, TRUE);
    }
    CPoint point = Client(wnd, pt);
    DWORD allowed = *effect;
    // The effect chosen is the last one the target answered, within what
    // the source allows.
    DROPEFFECT chosen = owner_->m_dropEffectCurrent & allowed;
    DROPEFFECT result = owner_->OnDropEx(wnd, &owner_->m_dataObject, chosen, allowed, point);
    if (result == static_cast<DROPEFFECT>(-1)) {
      result = owner_->OnDrop(wnd, &owner_->m_dataObject, chosen, point) ? chosen : DROPEFFECT_NONE;
    }
    owner_->m_dataObject.Release();
    owner_->m_dropEffectCurrent = DROPEFFECT_NONE;
    *effect = result;
    return S_OK;
  }

  COleDropTarget* owner_;

 private:
  CWnd* Window() const {
    if (!owner_ || !owner_->m_hWnd || !::IsWindow(owner_->m_hWnd)) return nullptr;
    return CWnd::FromHandle(owner_->m_hWnd);
  }
  static HRESULT Refuse(DWORD* effect) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  static CPoint Client(CWnd* wnd, POINTL pt) {
    POINT p{pt.x, pt.y};
    ::ScreenToClient(wnd->m_hWnd, &p);
    return CPoint(p);
  }
  DWORD Ask(CWnd* wnd, DWORD keyState, POINTL pt, DWORD allowed, bool enter) {
    CPoint point = Client(wnd, pt);
    DROPEFFECT e = owner_->OnDragScroll(wnd, keyState, point);
    if (e == DROPEFFECT_NONE) {
      e = enter ? owner_->OnDragEnter(wnd, &owner_->m_dataObject, keyState, point)
                : owner_->OnDragOver(wnd, &owner_->m_dataObject, keyState, point);
    }
    owner_->m_dropEffectCurrent = e & ~DROPEFFECT_SCROLL;
    return e & (allowed | DROPEFFECT_SCROLL);
  }
};

}  // namespace

COleDropTarget::COleDropTarget() : m_xDropTarget(zc::MakeObject<DropTargetImpl>(this).Detach()) {}

COleDropTarget::~COleDropTarget() {
  Revoke();
  static_cast<zc::ComObject<DropTargetImpl>*>(m_xDropTarget)->owner_ = nullptr;
  m_xDropTarget->Release();
}

BOOL COleDropTarget::Register(CWnd* pWnd) {
  if (!pWnd || !pWnd->m_hWnd || m_hWnd) return FALSE;
  if (FAILED(RegisterDragDrop(pWnd->m_hWnd, m_xDropTarget))) return FALSE;
  m_hWnd = pWnd->m_hWnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  RevokeDragDrop(m_hWnd);
  m_hWnd = HWND();
}

namespace {

CView* ViewOf(CWnd* pWnd) {
  return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(pWnd) : nullptr;
}

// The Alt key in a drag's key state.
constexpr DWORD kKeyStateAlt = 0x0020;

BOOL ViewScroll(CWnd* pWnd, UINT code, BOOL doScroll) { return ViewOf(pWnd)->OnScroll(code, 0, doScroll); }

}  // namespace

// Over a view the defaults are the view's own drag members.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CView* view = ViewOf(pWnd);
  return view != nullptr ? view->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}
DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CView* view = ViewOf(pWnd);
  return view != nullptr ? view->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}
BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  CView* view = ViewOf(pWnd);
  return view != nullptr ? view->OnDrop(pDataObject, dropEffect, point) : FALSE;
}
DROPEFFECT COleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                    DROPEFFECT dropList, CPoint point) {
  CView* view = ViewOf(pWnd);
  return view != nullptr ? view->OnDropEx(pDataObject, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}
void COleDropTarget::OnDragLeave(CWnd* pWnd) {
  if (CView* view = ViewOf(pWnd)) view->OnDragLeave();
}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) {
  CView* view = ViewOf(pWnd);
  if (view == nullptr) return DROPEFFECT_NONE;
  const DROPEFFECT own = view->OnDragScroll(dwKeyState, point);
  if (own != static_cast<DROPEFFECT>(-1)) return own;
  return ScrollStep(pWnd, dwKeyState, point, &ViewScroll);
}

DROPEFFECT COleDropTarget::ScrollStep(CWnd* pWnd, DWORD dwKeyState, CPoint point,
                                      BOOL (*canScroll)(CWnd*, UINT, BOOL)) {
  CRect client;
  pWnd->GetClientRect(&client);
  CRect inner = client;
  inner.InflateRect(-kScrollInset, -kScrollInset);
  const BOOL inClient = client.PtInRect(point);
  const BOOL inInner = inner.PtInRect(point);
  UINT code = 0xFFFF;
  if (inClient && !inInner) {
    const UINT h = point.x < inner.left ? 0u : point.x >= inner.right ? 1u : 0xFFu;
    const UINT v = point.y < inner.top ? 0u : point.y >= inner.bottom ? 1u : 0xFFu;
    code = h | v << 8;
  }
  if (code != 0xFFFF && canScroll(pWnd, code, FALSE)) {
    const DWORD now = ::GetTickCount();
    if (code != m_nTimerID) {
      m_dwLastTick = now;
      m_nScrollDelay = kScrollDelay;
    }
    if (now - m_dwLastTick > m_nScrollDelay) {
      canScroll(pWnd, code, TRUE);
      m_dwLastTick = now;
      m_nScrollDelay = kScrollInterval;
    }
    if (m_nTimerID == 0xFFFF) OnDragLeave(pWnd);
    m_nTimerID = code;
    const bool ctrl = (dwKeyState & MK_CONTROL) != 0;
    const bool alt = (dwKeyState & kKeyStateAlt) != 0;
    return DROPEFFECT_SCROLL | (ctrl && alt ? DROPEFFECT_LINK : ctrl ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
  }
  if (m_nTimerID != 0xFFFF) {
    OnDragEnter(pWnd, &m_dataObject, dwKeyState, point);
    m_nTimerID = 0xFFFF;
  }
  return DROPEFFECT_NONE;
}

IDropTarget* COleDropTarget::GetInterface() { return m_xDropTarget; }
