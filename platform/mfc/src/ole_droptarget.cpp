// COleDropTarget: the window's IDropTarget calling the overridables.
#include "com/server.h"
#include "mfc/ole.h"
#include "mfc/wnd.h"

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

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  return static_cast<DROPEFFECT>(-1);
}
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }
IDropTarget* COleDropTarget::GetInterface() { return m_xDropTarget; }
