#include "mfc/cmdtarget.h"

#include <unordered_map>

#include "mfc_internal.h"
#include "shell/waitcursor.h"

namespace {

struct RouteHeld {
  int depth = 0;
  bool deleteAfter = false;
};

// The targets an update is routed through on this thread.
std::unordered_map<const CCmdTarget*, RouteHeld>& HeldTargets() {
  thread_local std::unordered_map<const CCmdTarget*, RouteHeld> held;
  return held;
}

}  // namespace

zmfc::UpdateRouteHold::UpdateRouteHold(CCmdTarget* target, int nCode) {
  if (nCode != CN_UPDATE_COMMAND_UI || !target) return;
  target_ = target;
  ++HeldTargets()[target].depth;
}

zmfc::UpdateRouteHold::~UpdateRouteHold() {
  if (!target_) return;
  auto& held = HeldTargets();
  auto it = held.find(target_);
  if (it == held.end() || --it->second.depth > 0) return;
  const bool deleteAfter = it->second.deleteAfter;
  held.erase(it);
  if (deleteAfter) delete target_;
}

void zmfc::DeleteWindowObject(CCmdTarget* object) {
  auto& held = HeldTargets();
  if (auto it = held.find(object); it != held.end()) {
    it->second.deleteAfter = true;
    return;
  }
  delete object;
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr, false}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::OnFinalRelease() { delete this; }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID, bool threadMsg) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      UINT msg = e->pnMessage ? *e->pnMessage : e->nMessage;
      if (msg != nMessage || e->nCode != nCode || e->bThreadMsg != threadMsg) continue;
      if (nID >= e->nID && nID <= e->nLastID) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT nMsg = 0;
  UINT code;
  if (nCode == CN_UPDATE_COMMAND_UI) {
    code = static_cast<UINT>(CN_UPDATE_COMMAND_UI);
  } else {
    nMsg = HIWORD(static_cast<UINT>(nCode));
    code = LOWORD(static_cast<UINT>(nCode));
  }
  if (nMsg == 0) nMsg = WM_COMMAND;
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(nMsg, code, nID);
  if (!entry) return FALSE;
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    pHandlerInfo->pEntry = entry;
    return TRUE;
  }
  zmfc::MsgCall call;
  call.message = nMsg;
  call.nID = nID;
  call.nCode = nCode;
  call.pExtra = pExtra;
  if (nCode == CN_UPDATE_COMMAND_UI) {
    CCmdUI* ui = static_cast<CCmdUI*>(pExtra);
    ui->m_bContinueRouting = FALSE;
    const zmfc::UpdateRouteHold hold(this, nCode);
    entry->pfn(this, call);
    BOOL handled = !ui->m_bContinueRouting;
    ui->m_bContinueRouting = FALSE;
    return handled;
  }
  return entry->pfn(this, call);
}

void CCmdTarget::BeginWaitCursor() { zsh::BeginWaitCursor(); }
void CCmdTarget::EndWaitCursor() { zsh::EndWaitCursor(); }
void CCmdTarget::RestoreWaitCursor() { zsh::RestoreWaitCursor(); }
