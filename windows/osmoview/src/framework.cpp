/*
 * Builds the kernel windows as MDI children from one table of templates, opens, closes and
 * refreshes them by command number, and swaps the form view inside a frame when another tab is
 * chosen. CreateWindowTemplates fills the parallel vectors in Shell() and the index of each
 * command; the window functions find their template through TemplateOf until
 * DestroyWindowTemplates empties the vectors. Page classes must be registered before SelectViewTab
 * can find them. A click on a tab travels from OnTabChange through a posted message to the frame's
 * OnSelectPage and on to SelectViewTab, which makes the new view before it destroys the old one.
 */
#include "framework.h"

#include "trackview.h"

#include <algorithm>
#include <vector>

#include "addin/addin.h"
#include "addin/menukeys.h"
#include "kernelcodes.h"
#include "mfc/app.h"
#include "mfc/ctlbar.h"
#include "res/res.h"
#include "mfc/dialog.h"
#include "mfc/gdi.h"
#include "mfc/resscope.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "proppages.h"
#include "rtosmessage.h"
#include "shell.h"
#include "ui/menu.h"

namespace {

// Lies in the range from WM_USER up that window classes keep for themselves; wParam carries the
// page number.
constexpr UINT kSelectPageMessage = 0x1F02;
constexpr UINT kTabControl = 14064;
constexpr UINT kContextMenus = 14016;
constexpr UINT kToggleToolBar = 54172;

// The add-in's resource module as the framework's, while its windows are made.
class OsmoResources : public zmfc::ResourceHandleScope {
 public:
  OsmoResources() : ResourceHandleScope(zaddin::AddinResourceHandle()) {}
};

// Null for a null document and for one whose window is closed, so callers can chain it without a
// test.
CView* FirstView(CDocument* doc) {
  if (!doc) return nullptr;
  POSITION pos = doc->GetFirstViewPosition();
  return pos ? doc->GetNextView(pos) : nullptr;
}

}  // namespace

// --- template ---

IMPLEMENT_DYNAMIC(ACBaseDocTemplate, CZeltBaseDocTemplate)

ACBaseDocTemplate::ACBaseDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CZeltBaseDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

// After DestroyWindowTemplates this is the second call; it then finds an empty document list and
// does nothing.
ACBaseDocTemplate::~ACBaseDocTemplate() { CloseAndDeleteDocuments(); }

// noAttempt is the lowest confidence, so a search of the templates for a file's type passes this
// one by.
CDocTemplate::Confidence ACBaseDocTemplate::MatchDocType(LPCSTR, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  return noAttempt;
}

// Leaves the template without documents and windows, whatever the documents' m_bAutoDelete says.
void ACBaseDocTemplate::CloseAndDeleteDocuments() {
  // Copied first, because a document that deletes itself with its last view also leaves the
  // template's list during the loop.
  std::vector<CDocument*> docs;
  for (POSITION pos = GetFirstDocPosition(); pos;) docs.push_back(GetNextDoc(pos));
  for (CDocument* doc : docs) {
    // Without asking: the frames go, then the document.
    std::vector<CFrameWnd*> frames;
    for (POSITION v = doc->GetFirstViewPosition(); v;)
      if (CFrameWnd* frame = doc->GetNextView(v)->GetParentFrame()) frames.push_back(frame);
    for (CFrameWnd* frame : frames)
      if (::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
  }
  // Read afresh: documents with m_bAutoDelete set are gone by now and the first list may hold dead
  // pointers. Those still listed, such as the ones NewTemplateDocument makes, are deleted here.
  docs.clear();
  for (POSITION pos = GetFirstDocPosition(); pos;) docs.push_back(GetNextDoc(pos));
  for (CDocument* doc : docs) {
    RemoveDocument(doc);
    delete doc;
  }
}

// Stops at the first document that answers 0, which ACBaseDoc does when it has no visible frame.
// Without documents the answer is 1.
int ACBaseDocTemplate::CloseViews(int arg) {
  for (POSITION pos = GetFirstDocPosition(); pos;)
    if (auto* doc = dynamic_cast<ACBaseDoc*>(GetNextDoc(pos)); doc && doc->CloseViews(arg) == 0) return 0;
  return 1;
}

int ACBaseDocTemplate::RefreshViews(int arg) {
  for (POSITION pos = GetFirstDocPosition(); pos;)
    if (auto* doc = dynamic_cast<ACBaseDoc*>(GetNextDoc(pos)); doc && doc->RefreshViews(arg) == 0) return 0;
  return 1;
}

// Three cases: without a document, a new one is made with its window; a document with a view has
// its window restored or brought to the front; a document whose window was closed gets a new
// frame. The result may be a document that still has no view, so callers look at FirstView before
// they use it.
CDocument* ACBaseDocTemplate::OpenOrActivate() {
  POSITION pos = GetFirstDocPosition();
  if (!pos) return OpenDocumentFile(nullptr, TRUE);
  CDocument* doc = GetNextDoc(pos);
  if (CView* view = FirstView(doc)) {
    if (CFrameWnd* frame = view->GetParentFrame()) {
      // The parent of an MDI child is the MDI client window, and that is the window which handles
      // WM_MDIACTIVATE.
      if (frame->IsIconic())
        frame->ShowWindow(SW_RESTORE);
      else if (CWnd* client = frame->GetParent())
        client->SendMessage(WM_MDIACTIVATE, frame->m_hWnd.v, 0);
    }
    return doc;
  }
  // A frame that fails half made takes its view down with it, and losing the last view would
  // delete the document. The flag is off for that time and then gets its old value back.
  const BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (frame) InitialUpdateFrame(frame, doc);
  return doc;
}

// --- document ---

IMPLEMENT_DYNCREATE(ACBaseDoc, CDocument)

BOOL ACBaseDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  m_modified = 0;
  return TRUE;
}

BOOL ACBaseDoc::OnOpenDocument(LPCSTR) { return FALSE; }

// Answers 0 when there is no visible window to close. WM_CLOSE is sent, not posted, so the frame
// has handled it on return; a document with m_bAutoDelete off stays and can get a new frame from
// OpenOrActivate.
int ACBaseDoc::CloseViews(int) {
  CView* view = FirstView(this);
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  if (!frame || !::IsWindow(frame->GetSafeHwnd()) || !frame->IsWindowVisible()) return 0;
  frame->SendMessage(WM_CLOSE);
  return 1;
}

int ACBaseDoc::RefreshViews(int) {
  UpdateAllViews(nullptr, 0, nullptr);
  return 1;
}

// --- frames ---

IMPLEMENT_DYNCREATE(ACBaseFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(ACBaseFrame, CMDIChildWnd)
ON_WM_GETMINMAXINFO()
ON_WM_MOUSEACTIVATE()
ON_WM_MDIACTIVATE()
ON_COMMAND(kToggleToolBar, OnToggleToolBar)
ON_MESSAGE(kSelectPageMessage, OnSelectPage)
END_MESSAGE_MAP()

BOOL ACBaseFrame::ShowToolBar(BOOL show) {
  // Answers whether the bar was visible before the call, so a caller can put the old state back;
  // FALSE also stands for a frame without a bar.
  CControlBar* bar = m_toolBarId ? GetControlBar(m_toolBarId) : nullptr;
  if (!bar) return FALSE;
  const BOOL was = bar->IsWindowVisible();
  if (was != (show ? TRUE : FALSE)) {
    ShowControlBar(bar, show, FALSE);
    CRect rect;
    GetWindowRect(&rect);
    // The size stays the same; SWP_FRAMECHANGED is what makes the window work out its frame and
    // client area again.
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  return was;
}

BOOL ACBaseFrame::ShowToolBar2(BOOL) { return FALSE; }

// -1 keeps a dimension as it is, and 0 lifts the limit because OnGetMinMaxInfo skips zeros: (300,
// -1) sets the width alone.
void ACBaseFrame::SetMinTrackSize(int width, int height) {
  if (width != -1) m_minTrackWidth = width;
  if (height != -1) m_minTrackHeight = height;
}

// InitialUpdateFrame comes through here as well, so a new window gets this update just as an
// activated one does.
void ACBaseFrame::ActivateFrame(int nCmdShow) {
  CMDIChildWnd::ActivateFrame(nCmdShow);
  if (CDocument* doc = GetActiveDocument()) doc->UpdateAllViews(nullptr, 0, nullptr);
}

void ACBaseFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  if (lpMMI) {
    if (m_minTrackWidth) lpMMI->ptMinTrackSize.x = m_minTrackWidth;
    if (m_minTrackHeight) lpMMI->ptMinTrackSize.y = m_minTrackHeight;
  }
  // Default hands on the message being handled, so the window procedure sees the same structure
  // with the minimum sizes already in it.
  Default();
}

int ACBaseFrame::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  const int result = CMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (zaddin::IApplication* app = osmo::Shell().app) app->put_ActiveDockWnd(0);
  return result;
}

void ACBaseFrame::OnToggleToolBar() {
  if (CControlBar* bar = m_toolBarId ? GetControlBar(m_toolBarId) : nullptr)
    ShowToolBar(bar->IsWindowVisible() ? FALSE : TRUE);
  if (CDocument* doc = GetActiveDocument()) doc->UpdateAllViews(nullptr, 0, nullptr);
}

// By the time this returns, the view that held the clicked tab may be destroyed.
LRESULT ACBaseFrame::OnSelectPage(WPARAM wParam, LPARAM) {
  osmo::SelectViewTab(this, static_cast<int>(wParam));
  return 0;
}

void ACBaseFrame::OnMDIActivate(BOOL bActivate, CWnd*, CWnd*) {
  // The host's menu stays: only the window system's own handling and the view's activation.
  Default();
  if (CView* view = GetActiveView()) view->OnActivateView(bActivate, view, view);
}

IMPLEMENT_DYNCREATE(ACTaskListFrame, ACBaseFrame)
IMPLEMENT_DYNCREATE(ACTaskStateFrame, ACBaseFrame)
IMPLEMENT_DYNCREATE(ACSystemStateFrame, ACBaseFrame)
IMPLEMENT_DYNCREATE(ACEventListFrame, ACBaseFrame)

BEGIN_MESSAGE_MAP(ACEventListFrame, ACBaseFrame)
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

void ACEventListFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  // Set again at each query, so a width given through SetMinTrackSize does not last here; a height
  // does.
  m_minTrackWidth = 300;
  ACBaseFrame::OnGetMinMaxInfo(lpMMI);
}

// --- views ---

IMPLEMENT_DYNCREATE(ACBaseView, CFormView)

BEGIN_MESSAGE_MAP(ACBaseView, CFormView)
ON_WM_CONTEXTMENU()
ON_UPDATE_COMMAND_UI(57603, OnUpdateSave)
ON_UPDATE_COMMAND_UI(57604, OnUpdateSave)
END_MESSAGE_MAP()

ACBaseView::ACBaseView() : CFormView(0u) { m_lpszTemplateName = nullptr; }

// A null template name is the mark by which Create knows to take the form from the document
// template.
ACBaseView::ACBaseView(UINT nIDTemplate) : CFormView(nIDTemplate) {
  if (nIDTemplate == 0) m_lpszTemplateName = nullptr;
}

BOOL ACBaseView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID, CCreateContext* pContext) {
  // Only the creation context knows the document template, so the form is chosen here and not in
  // the constructor. A view made from template 14005 loads dialog 14005.
  if (!m_lpszTemplateName && pContext && pContext->m_pNewDocTemplate)
    m_lpszTemplateName = MAKEINTRESOURCEA(pContext->m_pNewDocTemplate->m_nIDResource);
  OsmoResources resources;
  return CFormView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

void ACBaseView::OnInitialUpdate() {
  // Stays 1 through the font change and the base class's update, so handlers that run meanwhile
  // can tell set-up from later changes.
  initialising = 1;
  // SelectViewTab can run this function again on the same view, and the font is made once only. It
  // is a member because WM_SETFONT does not copy it: the controls use the handle for as long as
  // they live.
  if (!font.GetSafeHandle()) {
    CClientDC dc(this);
    if (osmo::CreateRtosFont(font, &dc)) SendMessageToDescendants(WM_SETFONT, font.GetSafeHandle().v, TRUE);
  }
  CFormView::OnInitialUpdate();
  initialising = 0;
}

// Sizes the frame so that the view gets width by height, keeping what the frame needs around it.
// With a frame of 420 x 340 around a view of 400 x 300, a request for 500 x 300 makes the frame
// 520 x 340. A maximized frame is left alone.
void ACBaseView::ResizeFrameToView(int width, int height) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame || frame->IsZoomed()) return;
  CRect view, outer;
  GetWindowRect(&view);
  frame->GetWindowRect(&outer);
  frame->SetWindowPos(nullptr, 0, 0, outer.Width() + width - view.Width(), outer.Height() + height - view.Height(),
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Code 0 shows nothing, and a code without a case of its own gets text 133; code 3, for one, gets
// text 137.
void ACBaseView::ReportError(int code) {
  UINT n = 133;
  switch (code) {
    case 0:
      return;
    case 2:
      n = 145;
      break;
    case 3:
      n = 137;
      break;
    case 4:
      n = 64;
      break;
    case -10:
      n = 135;
      break;
    case -9:
      n = 136;
      break;
    case -8:
      n = 132;
      break;
    case -4:
      n = 128;
      break;
    case -2:
      n = 134;
      break;
    default:
      break;
  }
  CRtosMessage reporter;
  reporter.ReportRtosMessage(97, n, static_cast<const char*>(objectName), nullptr, 3);
}

void ACBaseView::OnContextMenu(CWnd*, CPoint point) {
  // Both coordinates are -1 when the menu was asked for from the keyboard; it then opens 5 pixels
  // inside the view's top left corner.
  if (point.x == -1 && point.y == -1) {
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    point = CPoint(client.left + 5, client.top + 5);
  }
  // The base class answers -1, so a view has no menu until its class names a submenu. The popup
  // belongs to the loaded menu and is destroyed together with it.
  const int index = GetContextMenuIndex();
  if (index == -1) return;
  HMENU menu = LoadMenuA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(kContextMenus));
  if (!menu) return;
  HMENU popup = ::GetSubMenu(menu, index);
  if (popup) {
    osmo::LocalizeMenuAccelerators(popup);
    // The chosen command goes to the main window, whose command routing then finds the handler;
    // the view takes it only if there is no main window.
    CWnd* main = AfxGetMainWnd();
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, main ? main->GetSafeHwnd() : m_hWnd, nullptr);
  }
  ::DestroyMenu(menu);
}

void ACBaseView::OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

UINT ACBaseView::GetPageGroupId() {
  CDocument* doc = GetDocument();
  CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
  return tmpl ? tmpl->m_nIDResource : 0;
}

IMPLEMENT_DYNAMIC(ACFormTabBase, ACBaseView)

BEGIN_MESSAGE_MAP(ACFormTabBase, ACBaseView)
ON_WM_SIZE()
ON_NOTIFY(TCN_SELCHANGE, kTabControl, OnTabChange)
END_MESSAGE_MAP()

void ACFormTabBase::OnInitialUpdate() {
  // The control is attached once, since OnInitialUpdate can run again for the same view and an
  // attached CWnd must not be attached twice. A form without a tab control is allowed: tabs then
  // has no window, and its users test for that.
  if (!tabs.m_hWnd && GetDlgItem(kTabControl)) tabs.SubclassDlgItem(kTabControl, this);
  ACBaseView::OnInitialUpdate();
  LayoutControls(0, 0);
}

// Keeps a margin of 8 pixels on each side: a client area of 300 x 200 gives a tab control of 284 x
// 184. Below 16 pixels the size is held at 0. WM_SIZE can arrive before the control is attached,
// hence the first test. Both arguments are ignored in favour of the real client area.
void ACFormTabBase::LayoutControls(int, int) {
  if (!tabs.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  tabs.MoveWindow(8, 8, std::max<int>(0, client.Width() - 16), std::max<int>(0, client.Height() - 16));
}

// The 16 added pixels are the two margins of LayoutControls, so width and height here mean the tab
// control's size.
void ACFormTabBase::ResizeFrameToView(int width, int height) { ACBaseView::ResizeFrameToView(width + 16, height + 16); }

void ACFormTabBase::OnSize(UINT nType, int cx, int cy) {
  ACBaseView::OnSize(nType, cx, cy);
  LayoutControls(cx, cy);
}

// Posted, not sent: the page change destroys this view together with the tab control that is still
// waiting for its notification to return.
void ACFormTabBase::OnTabChange(NMHDR*, LRESULT* pResult) {
  if (CFrameWnd* frame = GetParentFrame())
    frame->PostMessage(kSelectPageMessage, static_cast<WPARAM>(tabs.GetCurSel()), 0);
  if (pResult) *pResult = 0;
}

// --- property sheet ---

IMPLEMENT_DYNAMIC(CUPropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CUPropertySheet, CPropertySheet)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CUPropertySheet::CUPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {
  // The flags must be set before the sheet's window exists, because they are read when it is
  // created.
  m_psh.dwFlags = osmo::SheetFlags(m_psh.dwFlags);
}

BOOL CUPropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  if (CWnd* help = GetDlgItem(9)) help->ShowWindow(SW_HIDE);
  if (CWnd* apply = GetDlgItem(12321)) apply->ShowWindow(SW_HIDE);
  CRect client;
  GetClientRect(&client);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  CWnd* ok = GetDlgItem(IDOK);
  if (cancel) {
    CRect r;
    cancel->GetWindowRect(&r);
    // Lines the buttons up from the right edge. In a client area 400 wide with buttons 75 wide,
    // Cancel starts at 317 and OK at 234. OK is placed by Cancel's position and stays where it is
    // without a Cancel button.
    const int x = client.right - 8 - r.Width();
    cancel->SetWindowPos(nullptr, x, client.bottom - 6 - r.Height(), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (ok) {
      CRect o;
      ok->GetWindowRect(&o);
      ok->SetWindowPos(nullptr, x - 8 - o.Width(), client.bottom - 6 - o.Height(), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
  }
  // This style adds the question mark to the caption; a click made with it arrives as WM_HELP and
  // so reaches OnHelpInfo.
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  return result;
}

// The page gets a fresh HELPINFO without control or position, so it can only answer for the page
// as a whole. TRUE ends the handling even when no page is active.
BOOL CUPropertySheet::OnHelpInfo(HELPINFO*) {
  if (CPropertyPage* page = GetActivePage()) {
    HELPINFO info{};
    info.cbSize = 28;
    page->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  }
  return TRUE;
}

namespace osmo {
namespace {

// Within each set the numbers must run from 1 without gaps or repeats: CreateWindowTemplates
// appends the rows in this order and stores number - 1 as the index into the vector. A gap would
// send later commands to the wrong window.
struct TemplateRow {
  UINT resource;
  CRuntimeClass* frame;
  LONG command;
  int quorNumber, vornNumber;     // 0: not in that set
  CRuntimeClass* doc = nullptr;   // ACBaseDoc when null
  CRuntimeClass* view = nullptr;  // ACBaseView when null
};

// Resource 14010 stands in two rows because its command differs between the sets: 54154 in the
// one, 54153 in the other. Each set takes just one of them, as its number 4.
std::vector<TemplateRow> TemplateRows() {
  return {
      {14005, RUNTIME_CLASS(ACTaskListFrame), 54150, 1, 1},
      {14020, RUNTIME_CLASS(ACTaskStateFrame), 54151, 2, 2},
      {14006, RUNTIME_CLASS(ACEventListFrame), 54152, 3, 3},
      {14010, RUNTIME_CLASS(ACBaseFrame), 54154, 4, 0},
      {14010, RUNTIME_CLASS(ACBaseFrame), 54153, 0, 4},
      {14017, RUNTIME_CLASS(ACBaseFrame), 54155, 5, 0},
      {14008, RUNTIME_CLASS(ACBaseFrame), 54156, 6, 5},
      {14009, RUNTIME_CLASS(ACBaseFrame), 54157, 7, 6},
      {14018, RUNTIME_CLASS(ACBaseFrame), 54158, 8, 0},
      {14019, RUNTIME_CLASS(ACBaseFrame), 54159, 9, 0},
      {14021, RUNTIME_CLASS(ACSystemStateFrame), 54160, 10, 7},
      {14011, RUNTIME_CLASS(ACTrackerFrame), 54162, 11, 8, RUNTIME_CLASS(ACTrackerDoc), RUNTIME_CLASS(ACTrackerView)},
  };
}

struct PageClass {
  UINT group;
  DWORD kernelKind;
  int page;
  CRuntimeClass* viewClass;
};
// Made at the first call, so a class can be registered even while other static objects are still
// being set up.
std::vector<PageClass>& PageClasses() {
  static std::vector<PageClass> classes;
  return classes;
}

// Null for a negative index, such as the -2 of commands without a window, and for one past the
// end, which is what a stored index becomes once the vectors are cleared.
ACBaseDocTemplate* TemplateOf(LONG command) {
  const LONG index = FindTemplateIndex(command);
  auto& templates = Shell().templates;
  return index >= 0 && index < static_cast<LONG>(templates.size()) ? templates[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

CView* FirstViewOf(ACBaseDocTemplate* tmpl) {
  if (!tmpl) return nullptr;
  POSITION pos = tmpl->GetFirstDocPosition();
  return pos ? FirstView(tmpl->GetNextDoc(pos)) : nullptr;
}

// The first match in order of registration wins, so a row for any kernel hides a later row for one
// kernel with the same group and page.
CRuntimeClass* FindPageClass(UINT group, int page) {
  const DWORD kind = Shell().env.kernelKind;
  for (const PageClass& c : PageClasses())
    if (c.group == group && c.page == page && (c.kernelKind == 0 || c.kernelKind == kind)) return c.viewClass;
  return nullptr;
}

}  // namespace

DWORD SheetFlags(DWORD flags) { return (flags & ~static_cast<DWORD>(PSH_HASHELP)) | PSH_NOAPPLYNOW; }

// Makes a document without a frame; its window comes later from OpenOrActivate. Null when the
// document cannot be made or refuses to start.
CDocument* NewTemplateDocument(CDocTemplate* pTemplate) {
  if (!pTemplate) return nullptr;
  CDocument* doc = pTemplate->CreateNewDocument();
  if (!doc) {
    AfxMessageBox(61700u);
    return nullptr;
  }
  if (auto* multi = dynamic_cast<CMultiDocTemplate*>(pTemplate)) multi->SetDefaultTitle(doc);
  if (!doc->OnNewDocument()) {
    // CreateNewDocument has already put the document in the template's list, so it leaves the list
    // before it is deleted.
    pTemplate->RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  // Keeps the document when its window closes, so that the window can be opened again;
  // CloseAndDeleteDocuments has to free it.
  doc->m_bAutoDelete = FALSE;
  return doc;
}

// The vectors in Shell() must be empty on entry, since the stored indexes count from their start;
// a second call needs DestroyWindowTemplates before it.
BOOL CreateWindowTemplates() {
  ShellState& s = Shell();
  // Two kernel kinds share the first set; any other value gets the second.
  const bool quor = s.env.kernelKind == kKernelQuor || s.env.kernelKind == kKernelQuori4;
  std::vector<TemplateRow> rows;
  for (const TemplateRow& row : TemplateRows())
    if ((quor ? row.quorNumber : row.vornNumber) != 0) rows.push_back(row);
  std::sort(rows.begin(), rows.end(), [quor](const TemplateRow& a, const TemplateRow& b) {
    return (quor ? a.quorNumber : a.vornNumber) < (quor ? b.quorNumber : b.vornNumber);
  });
  OsmoResources resources;
  for (const TemplateRow& row : rows) {
    const int number = quor ? row.quorNumber : row.vornNumber;
    auto* tmpl = new ACBaseDocTemplate(row.resource, row.doc ? row.doc : RUNTIME_CLASS(ACBaseDoc), row.frame,
                                       row.view ? row.view : RUNTIME_CLASS(ACBaseView));
    CString name;
    // 275 is 113 in hexadecimal, so window number 11 is named "11300B". DestroyWindowTemplates
    // hands the same name to the host.
    name.Format("%03X%03X", 275, number);
    tmpl->SetTemplateName(name);
    if (CWinApp* app = AfxGetApp()) app->AddDocTemplate(tmpl);
    s.templates.push_back(tmpl);
    s.templateNames.push_back(static_cast<const char*>(name));
    s.documents.push_back(NewTemplateDocument(tmpl));
    SetTemplateIndex(row.command, number - 1);
  }
  return TRUE;
}

void DestroyWindowTemplates() {
  ShellState& s = Shell();
  // templates and templateNames are filled side by side, so one index serves both.
  for (std::size_t i = 0; i < s.templates.size(); ++i) {
    ACBaseDocTemplate* tmpl = s.templates[i];
    tmpl->CloseAndDeleteDocuments();
    if (s.app) {
      CComBSTR name(s.templateNames[i].c_str());
      LONG result = 0;
      s.app->RemoveDocumentTemplate(name, &result);
    }
    // The application's list must not keep a template that is deleted.
    if (CWinApp* app = AfxGetApp(); app && app->m_pDocManager) {
      CPtrList& list = app->m_pDocManager->m_templateList;
      if (POSITION at = list.Find(tmpl)) list.RemoveAt(at);
    }
    delete tmpl;
  }
  // The indexes stored for the commands remain, but TemplateOf finds them out of range from here
  // on and answers null.
  s.templates.clear();
  s.templateNames.clear();
  s.documents.clear();
}

// 0 means that the command is not one of these; 1 means that it was taken, even if no window could
// be opened.
int OpenKernelWindow(LONG command) {
  if (!IsRtosCommand(command)) return 0;
  const LONG index = FindTemplateIndex(command);
  // -2 marks a command without a window template. The settings command among them opens the
  // property sheet.
  if (index == -2) {
    if (command == 54163) ShowRtosProperties(0);
    return 1;
  }
  ACBaseDocTemplate* tmpl = TemplateOf(command);
  if (!tmpl) return 1;
  OsmoResources resources;
  CDocument* doc = tmpl->OpenOrActivate();
  if (auto* page = dynamic_cast<ACBaseView*>(FirstView(doc)))
    SelectViewTab(page->GetParentFrame(), static_cast<int>(GetCommandTab(command)));
  return 1;
}

// 1 says that the command has a template, not that a window was open to be closed.
int CloseKernelWindow(LONG command) {
  ACBaseDocTemplate* tmpl = TemplateOf(command);
  if (!tmpl) return 0;
  tmpl->CloseViews(0);
  return 1;
}

void RefreshAllKernelWindows() {
  for (ACBaseDocTemplate* tmpl : Shell().templates) tmpl->RefreshViews(0);
}

void CloseAllKernelWindows() {
  for (ACBaseDocTemplate* tmpl : Shell().templates) tmpl->CloseViews(0);
}

bool KernelWindowVisible(LONG command) {
  CView* view = FirstViewOf(TemplateOf(command));
  return view && ::IsWindow(view->GetSafeHwnd()) && view->IsWindowVisible();
}

void ShowTaskState(DWORD taskId) {
  ACBaseDocTemplate* tmpl = TemplateOf(54151);
  if (!tmpl) return;
  OsmoResources resources;
  CDocument* doc = tmpl->OpenOrActivate();
  // The window's first view becomes its page before the task is shown.
  if (auto* page = dynamic_cast<ACBaseView*>(FirstView(doc)))
    SelectViewTab(page->GetParentFrame(), static_cast<int>(GetCommandTab(54151)));
  // The view is looked up again because SelectViewTab may have replaced it. The task id travels as
  // the hint pointer's value beside hint 100; it is no object, and a view must cast it back and
  // never follow it.
  if (dynamic_cast<ACBaseView*>(FirstView(doc)))
    doc->UpdateAllViews(nullptr, 100, reinterpret_cast<CObject*>(static_cast<std::uintptr_t>(taskId)));
}

void ShowTimeoutQueue() {
  ACBaseDocTemplate* tmpl = TemplateOf(54150);
  if (!tmpl) return;
  OsmoResources resources;
  CDocument* doc = tmpl->OpenOrActivate();
  // The page is fixed here instead of coming from GetCommandTab. If no class is registered for
  // page 2, the window opens and keeps its present page.
  if (auto* page = dynamic_cast<ACBaseView*>(FirstView(doc))) SelectViewTab(page->GetParentFrame(), 2);
}

void ShowRtosProperties(int page) {
  // Declared first, so that the resources are in place while the sheet and the pages are built and
  // until they are gone.
  OsmoResources resources;
  CUPropertySheet sheet(zaddin::LoadAddinString(14268).c_str(), AfxGetMainWnd(), static_cast<UINT>(page));
  ACPropertyEditName names;
  ACPropertyRtosDebugger debugger;
  ACPropertyTracker tracker;
  ACPropertyVornDepend vorn;
  ACPropertyQuorDepend quor;
  const DWORD kind = Shell().env.kernelKind;
  if (kind == kKernelNone) return;
  sheet.AddPage(&names);
  sheet.AddPage(&debugger);
  sheet.AddPage(&tracker);
  // The page that depends on the kernel comes last, so numbers 0 to 2 select the same pages for
  // every kernel. The sheet keeps pointers to these local pages, which is sound because DoModal
  // returns only when it is closed.
  if (kind == kKernelVorn)
    sheet.AddPage(&vorn);
  else
    sheet.AddPage(&quor);
  sheet.DoModal();
}

void PassTraceToTracker(const VARIANT&, const VARIANT&) {
  ACBaseDocTemplate* tmpl = TemplateOf(54162);
  // The test is for a document, not for a view: OpenOrActivate gives a document without a view a
  // new frame, and brings a window that is already open to the front.
  if (!tmpl || !tmpl->GetFirstDocPosition()) return;
  OsmoResources resources;
  if (auto* view = dynamic_cast<ACTrackerView*>(FirstView(tmpl->OpenOrActivate()))) view->OnTraceReady();
}

// Registering the same row twice changes nothing. A different class for the same group and page is
// added behind the first, where FindPageClass will not reach it if the first one fits the kernel.
void RegisterPageClass(UINT groupId, DWORD kernelKind, int page, CRuntimeClass* viewClass) {
  for (const PageClass& c : PageClasses())
    if (c.group == groupId && c.kernelKind == kernelKind && c.page == page && c.viewClass == viewClass) return;
  PageClasses().push_back({groupId, kernelKind, page, viewClass});
}

void ClearPageClasses() { PageClasses().clear(); }

// Shows a page in the frame, by setting up the present view again or by putting a new one in its
// place. Without an active ACBaseView or a class for the page, the window stays as it is.
void SelectViewTab(CFrameWnd* frame, int page) {
  if (!frame) return;
  auto* old = dynamic_cast<ACBaseView*>(frame->GetActiveView());
  if (!old) return;
  CRuntimeClass* viewClass = FindPageClass(old->GetPageGroupId(), page);
  if (!viewClass) return;
  if (viewClass == old->GetRuntimeClass()) {
    // SetCurSel sends no TCN_SELCHANGE, so marking the tab from here does not start another page
    // change.
    if (auto* tabbed = dynamic_cast<ACFormTabBase*>(old); tabbed && tabbed->tabs.m_hWnd) tabbed->tabs.SetCurSel(page);
    auto* base = dynamic_cast<ACBaseFrame*>(frame);
    const bool other = base && base->m_currentPage != page;
    if (base) base->m_currentPage = page;
    // One class for two tabs (the interrupt list): the page is set up for its new tab.
    if (other) {
      OsmoResources resources;
      old->OnInitialUpdate();
    }
    return;
  }
  CWaitCursor wait;
  OsmoResources resources;
  CCreateContext context;
  context.m_pNewViewClass = viewClass;
  context.m_pCurrentDoc = old->GetDocument();
  context.m_pNewDocTemplate = old->GetDocument() ? old->GetDocument()->GetDocTemplate() : nullptr;
  context.m_pCurrentFrame = frame;
  // The frame lays out the child with the id AFX_IDW_PANE_FIRST as its main pane. The old view
  // gives the id up so that the new one can take it.
  old->SetDlgCtrlID(0);
  frame->SetRedraw(FALSE);
  CWnd* made = frame->CreateView(&context, AFX_IDW_PANE_FIRST);
  auto* view = dynamic_cast<ACBaseView*>(made);
  if (!view) {
    // The old view becomes the pane again and drawing is switched back on; otherwise the frame
    // would stay without a main pane and frozen.
    old->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    frame->SetRedraw(TRUE);
    return;
  }
  view->ShowWindow(SW_SHOW);
  frame->RecalcLayout();
  auto* tabbed = dynamic_cast<ACFormTabBase*>(view);
  // This and m_currentPage are set before OnInitialUpdate so that the page's set-up can already
  // read them; CreateView does not call OnInitialUpdate itself.
  if (tabbed) tabbed->switchedIn = 1;
  if (auto* base = dynamic_cast<ACBaseFrame*>(frame)) base->m_currentPage = page;
  view->OnInitialUpdate();
  if (tabbed && tabbed->tabs.m_hWnd) tabbed->tabs.SetCurSel(page);
  frame->SetActiveView(view);
  if (tabbed && tabbed->tabs.m_hWnd) tabbed->tabs.SetFocus();
  // Destroyed last: the new view is by now attached to the document and active in the frame, so
  // the document is never without a view, which could delete it, and the frame never points to a
  // dead one.
  old->DestroyWindow();
  frame->SetRedraw(TRUE);
  // Nothing was painted while redraw was off, so the frame and all its children are drawn at once.
  frame->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void SetFrameMinTrackSize(CView* view, int width, int height) {
  if (!view) return;
  if (auto* frame = dynamic_cast<ACBaseFrame*>(view->GetParentFrame())) frame->SetMinTrackSize(width, height);
}

bool CreateRtosFont(CFont& font, CDC* dc) {
  auto* fontColor = static_cast<zaddin::IFontColor*>(Shell().fontColor);
  if (!fontColor) return false;
  VARIANT_BOOL fixed = VARIANT_FALSE;
  BSTR face = nullptr;
  LONG points = 0;
  // CreatePointFont counts in tenths of a point, so 9 points are passed as 90. A size of 0 or less
  // counts as failure, and the name is freed on either outcome.
  const bool made = SUCCEEDED(fontColor->GetFontAndSize(&fixed, &face, &points)) && points > 0 &&
                    font.CreatePointFont(static_cast<int>(points * 10), zo::AnsiFromBstr(face).c_str(), dc);
  SysFreeString(face);
  return made;
}

// Measures one letter in the RTOS font, or in the device context's own font if that cannot be
// made. Without a window the size is 0 x 0, so a caller must not divide by it unchecked.
CSize GetCharSize(CWnd* view) {
  CSize size(0, 0);
  if (!view || !view->m_hWnd) return size;
  CClientDC dc(view);
  CFont font;
  CFont* previous = CreateRtosFont(font, &dc) ? dc.SelectObject(&font) : nullptr;
  size = dc.GetTextExtent("C", 1);
  // The font is destroyed before dc, being declared after it, and a font still selected in a
  // device context cannot be deleted.
  if (previous) dc.SelectObject(previous);
  return size;
}

void LocalizeMenuAccelerators(HMENU menu) { zaddin::SetMenuKeyTexts(menu, Shell().app, {}, true); }

}  // namespace osmo
