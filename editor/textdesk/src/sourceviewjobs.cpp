// The source view's print jobs, the host's find, replace and jump
// requests, its help, the bookmark dialog and the include-file jump; the
// source service's printing members.
#include "addin/addin.h"
#include "internal.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "mfc/print.h"
#include "mfc/resids.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "textdesk/dbglink.h"
#include "textdesk/doctemplates.h"
#include "textdesk/editjump.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "textdesk/sourceview.h"
#include "win/filesys.h"

namespace textdesk {

namespace {

HRESULT PrintThroughTemplate(BSTR pathName, BSTR titleText, int kind) {
  auto* templ = dynamic_cast<CSourceDocTemplate*>(DocTemplates().source);
  if (!templ) return S_FALSE;
  CString path = AnsiText(pathName);
  char full[MAX_PATH + 1] = {};
  const DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
  if (n > 0 && n < sizeof full) path = full;
  templ->PrintFile(path, AnsiText(titleText), kind);
  return S_OK;
}

}  // namespace

HRESULT CSourceService::FilePrint(BSTR path, BSTR title) { return PrintThroughTemplate(path, title, 1); }

HRESULT CSourceService::FilePrintPreView(BSTR path, BSTR title) { return PrintThroughTemplate(path, title, 2); }

}  // namespace textdesk

BOOL CSourceView::OnPreparePrinting(CPrintInfo* info) {
  CSourceDocument* doc = GetSourceDocument();
  const bool job = doc && doc->m_printJob.mark != 0;
  if (job) m_bOfferSelectionPrint = FALSE;
  const BOOL ok = SECStreamView::OnPreparePrinting(info);
  if (!ok && job) EndPrintJob();
  return ok;
}

void CSourceView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (CSourceDocument* doc = GetSourceDocument(); doc && doc->m_printJob.mark != 0) doc->ClearPathName();
  SECStreamView::OnPrint(dc, info);
}

void CSourceView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  SECStreamView::OnEndPrinting(dc, info);
  EndPrintJob();
}

void CSourceView::EndPrintJob() {
  CSourceDocument* doc = GetSourceDocument();
  if (!doc || doc->m_printJob.mark == 0) return;
  const CSourceDocument::PrintJob job = doc->m_printJob;
  doc->m_printJob.mark = 0;
  if (CFrameWnd* frame = GetParentFrame()) frame->PostMessage(WM_CLOSE);
  if (job.mark == 1) textdesk::DeletePrintedFile(job.path);
  if (zaddin::IApplication* app = zaddin::State().app) app->put_ActiveDockWnd(job.dockWnd);
}

void CSourceView::OnPrintCommand() {
  CSourceDocument* doc = GetSourceDocument();
  auto* templ = dynamic_cast<CSourceDocTemplate*>(DocTemplates().source);
  if (doc && doc->m_printJob.mark == 2 && templ && !templ->m_strPrintedPath.IsEmpty()) {
    const CString path = templ->m_strPrintedPath;
    const CString title = templ->m_strPrintedTitle;
    templ->PrintFile(path, title, 1);
    return;
  }
  OnFilePrint();
}

LRESULT CSourceView::OnEditJumpRequest(WPARAM type, LPARAM editJump) {
  return textdesk::HandleEditJumpRequest(this, static_cast<int>(type), reinterpret_cast<IDispatch*>(editJump));
}

BOOL CSourceView::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_WIN_Edit.htm");
  return TRUE;
}

void CSourceView::OnIncludeJump() { textdesk::JumpToIncludeFile(this); }

void CSourceView::OnOutputMessage(UINT id) { textdesk::StepOutputMessage(id == 35850); }

void CSourceView::OnUpdateIncludeJump(CCmdUI* cmd) {
  CString name;
  LONG kind = 0;
  cmd->Enable(textdesk::IncludeFileAtCaret(this, name, kind));
}
