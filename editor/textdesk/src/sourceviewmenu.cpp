// The source view's context menu, its context commands and the bookmark
// command.
#include "addin/addin.h"
#include "mfc/app.h"
#include "mfc/cmdtarget.h"
#include "textdesk/bookmarkdlg.h"
#include "textdesk/bookmarks.h"
#include "textdesk/contextmenu.h"
#include "textdesk/dbglink.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceview.h"
#include "ui/window.h"

namespace {

// The commands that run as another context command.
UINT MappedCommand(CSourceView& view, UINT id) {
  switch (id) {
    case 39173:
      return 39127;
    case 39174:
      return 39124;
    case 39175:
      return 39137;
    case 39510:
      return 39145;
    default:
      return static_cast<UINT>(view.TranslateCommand(static_cast<LONG>(id)));
  }
}

}  // namespace

void CSourceView::OnContextMenu(CWnd*, CPoint point) { textdesk::ShowSourceContextMenu(*this, point); }

void CSourceView::OnContextCommand(UINT id) { textdesk::RunContextCommand(*this, id); }

void CSourceView::OnUpdateContextCommand(CCmdUI* cmd) { textdesk::UpdateContextCommand(*this, cmd, cmd->m_nID); }

void CSourceView::OnMappedContextCommand(UINT id) { textdesk::RunContextCommand(*this, MappedCommand(*this, id)); }

void CSourceView::OnUpdateMappedContextCommand(CCmdUI* cmd) {
  if (cmd->m_nID == 39173) {
    CSourceDocument* doc = GetSourceDocument();
    VARIANT none;
    VariantInit(&none);
    cmd->Enable(doc && !doc->AreDebuggerCommandsDisabled() && textdesk::IsEventSetRunEnabled(none));
    return;
  }
  if (cmd->m_nID == 39510) {
    CWnd* main = AfxGetMainWnd();
    if (!main || ::GetForegroundWindow() != main->GetSafeHwnd()) {
      cmd->Enable(TRUE);
      return;
    }
  }
  textdesk::UpdateContextCommand(*this, cmd, MappedCommand(*this, cmd->m_nID));
}

void CSourceView::OnBookmarks() { textdesk::RunBookmarkCommand(*this); }

void CSourceView::OnUpdateBookmarks(CCmdUI* cmd) { cmd->Enable(textdesk::IsProjectOpen()); }
