// The source document's windows and contents: its frame and current view,
// clearing, loading another file, the views' line records after the
// buffer was replaced, and the text of a range of lines.
#include <algorithm>
#include <cstdlib>

#include "engine/editview.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "textdesk/dbglink.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceprofile.h"
#include "textdesk/sourceview.h"
#include "dbgcall.h"
#include "internal.h"

// Finds and steers the views over a document's buffer and keeps their line records valid. A view
// holds line numbers as well as pointers into the buffer's line list, so code that replaces the
// lines has to renew both, as ResyncViewLines and ClearDocument do. LoadSource joins the steps in
// order: offer to save, clear, open, then name, resync, font and tags. EditViewsOf, which leaves
// out views of other classes, supplies the views to these loops.
std::vector<SECEditView*> textdesk::EditViewsOf(CDocument& doc) {
  std::vector<SECEditView*> views;
  POSITION pos = doc.GetFirstViewPosition();
  while (pos)
    if (auto* edit = dynamic_cast<SECEditView*>(doc.GetNextView(pos))) views.push_back(edit);
  return views;
}

namespace {

using textdesk::EditViewsOf;

// The application's active view, when there is one.
CView* AppActiveView() {
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!main) return nullptr;
  CFrameWnd* frame = main->GetActiveFrame();
  return frame ? frame->GetActiveView() : nullptr;
}

}  // namespace

LONG CSourceDocument::AddressOfLine(LONG line) {
  auto source = GetSourceObject();
  // The value -1 stands for no address: no source object, no statement on the line, or a failed
  // call.
  if (!source || !textdesk::LineHasStatement(source.Get(), line)) return -1;
  LONG address = -1;
  if (FAILED(textdesk::dbgcall::Call(
          source.Get(), "GetLineAddress",
          {textdesk::dbgcall::Long(line), textdesk::dbgcall::Long(0), textdesk::dbgcall::Ref(&address)})))
    return -1;
  return address;
}

int CSourceDocument::GetFrameTagStyle(LONG, LONG, LONG) { return 0; }

CFrameWnd* CSourceDocument::GetDocumentFrame() {
  CView* active = AppActiveView();
  // The application's active view is preferred, so a document with several windows gives the one
  // in use. Otherwise the first view's frame is taken.
  if (active && active->GetDocument() == this) return active->GetParentFrame();
  POSITION pos = GetFirstViewPosition();
  CView* first = pos ? GetNextView(pos) : nullptr;
  return first ? first->GetParentFrame() : nullptr;
}

CView* CSourceDocument::GetCurrentView() {
  CFrameWnd* frame = GetDocumentFrame();
  CView* view = frame ? frame->GetActiveView() : nullptr;
  // The frame's active view may belong to another document, in which case the first view of this
  // one is used.
  if (view && view->GetDocument() == this) return view;
  POSITION pos = GetFirstViewPosition();
  return pos ? GetNextView(pos) : nullptr;
}

void CSourceDocument::ActivateView(CView* view) {
  if (!view) return;
  CFrameWnd* frame = view->GetParentFrame();
  if (!frame) return;
  if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) child->MDIActivate();
  // Activating the child window can bring back the view it last had active, so the wanted view is
  // set afterwards.
  frame->SetActiveView(view);
}

void CSourceDocument::RepaintActiveView() {
  auto* view = dynamic_cast<SECEditView*>(GetCurrentView());
  if (!view) return;
  view->Invalidate();
  view->UpdateWindow();
  view->OnUpdate(nullptr, 0, nullptr);
}

void CSourceDocument::GoToLineInView(LONG line, DWORD flags) {
  // The source view's own go-to places a hidden line a quarter down the
  // window (or at its top); the edit engine's would leave it on the last row.
  CView* current = GetCurrentView();
  if (auto* source = dynamic_cast<CSourceView*>(current))
    source->GoToViewLine(line, flags);
  else if (auto* view = dynamic_cast<SECEditView*>(current))
    view->GoToLine(line, 0, FALSE);
  // The move comes first, so that a reload started by the check saves the new caret line and
  // returns to it.
  ActivateAndCheckFile();
}

void CSourceDocument::ResyncViewLines() {
  const int count = std::max<int>(1, m_edit.m_lineCount);
  for (SECEditView* view : EditViewsOf(*this)) {
    const int top = std::clamp(view->m_nTopLine, 1, count);
    const int caret = std::clamp(view->m_nCaretLine, 1, count);
    view->m_pTopLine = m_edit.GetLine(top);
    view->m_pCaretLine = m_edit.GetLine(caret);
    view->m_nTopLine = view->m_pTopLine ? m_edit.GetLineNumber(view->m_pTopLine) : 1;
    view->m_nCaretLine = view->m_pCaretLine ? m_edit.GetLineNumber(view->m_pCaretLine) : 1;
    view->GoToLine(view->m_nCaretLine, view->m_nCaretCol, FALSE);
  }
}

BOOL CSourceDocument::GetLinesText(LONG firstLine, LONG lastLine, CString& text) {
  text.Empty();
  for (LONG n = firstLine; n <= lastLine; ++n) {
    const LONG viewLine = ViewLineOfSourceLine(n);
    // The first line that cannot be mapped or read ends the loop, and the text gathered so far is
    // kept. FALSE means that nothing was gathered, as with a first line past the last.
    if (viewLine < 1 || viewLine > m_edit.m_lineCount) break;
    EditLine* line = m_edit.GetLine(static_cast<int>(viewLine));
    if (!line) break;
    int length = 0;
    char* expanded = m_edit.ExpandTabs(line->m_pText, line->m_length, m_edit.m_tabSize, m_edit.m_lineEndLength, length);
    if (!expanded) break;
    text += CString(expanded, length);
    // ExpandTabs hands back a heap buffer that is this loop's to free. CString has copied the
    // characters by now.
    std::free(expanded);
  }
  return text.IsEmpty() ? FALSE : TRUE;
}

void CSourceDocument::RefreshViews() {
  struct Place {
    SECEditView* view;
    int top, line, column;
  };
  std::vector<Place> places;
  // The places are noted before RebuildTags, so they show where each view stood before the tags
  // were rebuilt.
  for (SECEditView* view : EditViewsOf(*this))
    places.push_back({view, view->m_nTopLine, view->m_nCaretLine, view->m_nCaretCol});
  RebuildTags();
  const int count = std::max<int>(1, m_edit.m_lineCount);
  for (const Place& p : places) {
    p.view->SetTopLine(std::min(p.top, count), FALSE, FALSE);
    if (p.line > 0) p.view->GoToLine(std::min(p.line, count), p.column, FALSE);
    p.view->Invalidate();
  }
}

void CSourceDocument::ClearDocument() {
  const BOOL readOnly = m_edit.IsReadOnly();
  // Read-only is lifted for the deletion and then put back as it was.
  m_edit.SetReadOnly(FALSE);
  EditLine* first = m_edit.GetLine(1);
  EditLine* last = first ? m_edit.GetLastLine(first) : nullptr;
  if (first && last) {
    TextPos start{first, 0};
    TextPos end{last, last->m_length};
    m_edit.DeleteRange(start, end, FALSE);
  }
  m_edit.SetReadOnly(readOnly);
  m_edit.SetModified(FALSE);
  SetModifiedFlag(FALSE);
  // The records are reset before UpdateAllViews, so that a redraw does not start from positions in
  // the deleted text.
  for (SECEditView* view : EditViewsOf(*this)) {
    view->m_pTopLine = view->m_pCaretLine = m_edit.GetLine(1);
    view->m_nTopLine = 1;
    view->m_nCaretLine = 1;
    view->m_nCaretCol = 0;
    view->m_bSelection = FALSE;
  }
  UpdateAllViews(nullptr);
  RemoveAllTags();
  m_aMatchingPaths.RemoveAll();
  m_aNonMatchingPaths.RemoveAll();
}

BOOL CSourceDocument::LoadSource(const CString& path) {
  // Cancelling the save question leaves the document as it was. Once past this point the old text
  // is gone, even if opening the new file fails.
  if (!SaveModified()) return FALSE;
  ClearDocument();
  // ClearDocument restores the old read-only state, which must not carry over to the next file or
  // to the empty document left by an empty path.
  m_edit.SetReadOnly(FALSE);
  if (path.IsEmpty()) return TRUE;
  if (!OnOpenDocument(path)) return FALSE;
  SetPathName(path, TRUE);
  ChangeDocument(path);
  ResyncViewLines();
  ApplyProfileFont();
  m_tags.RefreshAll();
  UpdateAllViews(nullptr);
  if (CWnd* main = AfxGetMainWnd()) main->Invalidate();
  return TRUE;
}
