// Commands of the mixed and current-PC views that stand for context
// commands of the source view, and the current-PC frame's refusal of its
// own activation while hidden.
#include "mfc/app.h"
#include "mfc/frame.h"
#include "textdesk/currentpc.h"
#include "textdesk/currentpcwnd.h"
#include "textdesk/exteditor.h"
#include "textdesk/mixview.h"
#include "textdesk/profile.h"

namespace {

constexpr UINT kCmdBrowseSource = 39143;
constexpr UINT kCmdOpenSourceWindow = 39144;
constexpr UINT kCmdAddressBrowse = 39140;
constexpr UINT kCmdSourceBrowse = 39145;

// Passes an update to the state of another command of the same target.
class ForwardedCmdUI : public CCmdUI {
 public:
  ForwardedCmdUI(CCmdUI* to, UINT id) : to_(to) { m_nID = id; }
  void Enable(BOOL on) override {
    to_->Enable(on);
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int check) override { to_->SetCheck(check); }

 private:
  CCmdUI* to_;
};

void UpdateAs(CCmdTarget* target, UINT id, CCmdUI* cmd) {
  ForwardedCmdUI forwarded(cmd, id);
  forwarded.DoUpdate(target, TRUE);
}

UINT SourceOrAddressBrowse(CCurrentPCView* view) {
  CCurrentPCDocument* doc = view->GetCurrentPCDocument();
  return doc && doc->GetDisplayItem() == 2 ? kCmdAddressBrowse : kCmdSourceBrowse;
}

}  // namespace

void CMixView::OnSwapSource() { SendMessage(WM_COMMAND, kCmdBrowseSource); }
void CMixView::OnUpdateSwapSource(CCmdUI* cmd) { UpdateAs(this, kCmdBrowseSource, cmd); }

void CMixView::OnExternalEditor() {
  CString path;
  LONG line = 0;
  CMixDocument* doc = GetMixDocument();
  if (doc && doc->IsMixedMode() && GetSourcePosition(path, line))
    OpenInExternalEditor(path, static_cast<int>(line));
  else
    SendMessage(WM_COMMAND, kCmdOpenSourceWindow);
}

void CCurrentPCView::OnBrowseSource() { SendMessage(WM_COMMAND, kCmdBrowseSource); }

void CCurrentPCView::OnUpdateBrowseSource(CCmdUI* cmd) {
  CCurrentPCDocument* doc = GetCurrentPCDocument();
  if (!doc || !doc->ShowsSource()) {
    cmd->Enable(FALSE);
    return;
  }
  UpdateAs(this, kCmdBrowseSource, cmd);
}

void CCurrentPCView::OnBrowseItem() { SendMessage(WM_COMMAND, SourceOrAddressBrowse(this)); }
void CCurrentPCView::OnUpdateBrowseItem(CCmdUI* cmd) { UpdateAs(this, SourceOrAddressBrowse(this), cmd); }

void CCurrentPCWndMDI::OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd) {
  if (m_bHidden && activate && activateWnd == this) return;
  CMixChildWndMDI::OnMDIActivate(activate, activateWnd, deactivateWnd);
}
