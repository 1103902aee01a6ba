// Printing and print preview of views.
#include <memory>

#include "gdi/print.h"
#include "mfc/app.h"
#include "mfc/dialog.h"
#include "mfc/doc.h"
#include "mfc/exception.h"
#include "mfc/frame.h"
#include "mfc/msgmap.h"
#include "mfc/print.h"
#include "mfc/resids.h"

namespace {

// The drawing area of a page: the printable area of the device.
CRect PageRect(CDC* dc) { return CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)); }

CString JobName(CView* view) {
  CDocument* doc = view->GetDocument();
  CString name = doc != nullptr ? doc->GetTitle() : CString();
  if (name.IsEmpty()) view->GetWindowText(name);
  return name;
}

}  // namespace

// ------------------------------------------------------------ CPrintInfo

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
  if (m_pPD != nullptr && m_pPD->m_pd.hDC) ::DeleteDC(m_pPD->m_pd.hDC);
  delete m_pPD;
}

// -------------------------------------------------------- CView's printing

BOOL CView::OnPreparePrinting(CPrintInfo*) { return TRUE; }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
  if (pInfo != nullptr) pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo) { OnEndPrinting(pDC, pInfo); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  PRINTDLGA& pd = pInfo->m_pPD->m_pd;
  if (pd.hDC) {
    ::DeleteDC(pd.hDC);
    pd.hDC = HDC();
  }
  if (pInfo->m_bPreview || pInfo->m_bDirect) {
    // The default printer, no dialog.
    PRINTDLGA defaults{};
    defaults.lStructSize = sizeof defaults;
    defaults.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (!::PrintDlgA(&defaults)) return FALSE;
    pd.hDC = defaults.hDC;
    pd.hDevMode = defaults.hDevMode;
    pd.hDevNames = defaults.hDevNames;
  } else {
    pd.Flags |= PD_RETURNDC;
    pd.hwndOwner = GetSafeHwnd() ? ::GetAncestor(GetSafeHwnd(), GA_ROOT) : zui::QuestionOwner();
    CWinApp* app = AfxGetApp();
    if ((app ? app->DoPrintDialog(pInfo->m_pPD) : pInfo->m_pPD->DoModal()) != IDOK) return FALSE;
  }
  return pd.hDC ? TRUE : FALSE;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG* msg = GetCurrentMessage();
  if (msg != nullptr && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT)
    info.m_bDirect = TRUE;
  if (!OnPreparePrinting(&info) || !info.m_pPD->m_pd.hDC) return;

  CDC printer;
  printer.Attach(info.m_pPD->m_pd.hDC);
  printer.m_bPrinting = TRUE;
  const CString name = JobName(this);
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = name;
  OnBeginPrinting(&printer, &info);
  if (::StartDocA(printer, &doc) == SP_ERROR) {
    OnEndPrinting(&printer, &info);
    printer.Detach();
    AfxMessageBox("Could not start print job.");
    return;
  }

  UINT first = info.GetFromPage();
  UINT last = info.GetToPage();
  if (first < info.GetMinPage()) first = info.GetMinPage();
  if (last > info.GetMaxPage()) last = info.GetMaxPage();
  bool failed = false;
  try {
    for (info.m_nCurPage = first; info.m_nCurPage <= last; ++info.m_nCurPage) {
      OnPrepareDC(&printer, &info);
      if (!info.m_bContinuePrinting) break;
      info.m_rectDraw = PageRect(&printer);
      if (::StartPage(printer) < 0) {
        failed = true;
        break;
      }
      OnPrepareDC(&printer, &info);
      OnPrint(&printer, &info);
      if (::EndPage(printer) < 0) {
        failed = true;
        break;
      }
    }
  } catch (CException* e) {
    // A page that cannot be drawn ends the job; what was printed is dropped.
    char text[256] = {};
    if (e->GetErrorMessage(text, sizeof text)) TRACE("printing: %s\n", text);
    e->Delete();
    failed = true;
  }
  bool unwritten = false;
  if (failed)
    ::AbortDoc(printer);
  else
    unwritten = ::EndDoc(printer) < 0;
  OnEndPrinting(&printer, &info);
  printer.Detach();
  if (unwritten) AfxMessageBox("Could not write the printed pages.");
}

void CView::OnFilePrintPreview() {
  auto info = std::make_unique<CPrintInfo>();
  info->m_bPreview = TRUE;
  if (!OnPreparePrinting(info.get()) || !info->m_pPD->m_pd.hDC) return;
  auto* preview = new CPrintPreviewWnd;
  const HDC printer = info->m_pPD->m_pd.hDC;
  if (!preview->Create(this, info.release(), printer)) delete preview;
}

// ------------------------------------------------------- the preview window

IMPLEMENT_DYNAMIC(CPrintPreviewWnd, CWnd)

BEGIN_MESSAGE_MAP(CPrintPreviewWnd, CWnd)
ON_WM_PAINT()
ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
END_MESSAGE_MAP()

BOOL CPrintPreviewWnd::Create(CView* view, CPrintInfo* info, HDC printer) {
  m_pView = view;
  m_pInfo = info;
  m_pPrinter = new CDC;
  m_pPrinter->Attach(printer);
  m_pPrinter->m_bPrinting = TRUE;
  m_pView->OnBeginPrinting(m_pPrinter, m_pInfo);
  m_pInfo->m_nCurPage = m_pInfo->GetMinPage();
  CWnd* owner = view->GetParentFrame() != nullptr ? static_cast<CWnd*>(view->GetParentFrame()) : AfxGetMainWnd();
  CRect rc(0, 0, 640, 800);
  if (!CreateEx(0, AfxRegisterWndClass(0), "Print Preview", WS_POPUP | WS_CAPTION | WS_VISIBLE, rc, owner, 0)) {
    EndJob();
    return FALSE;
  }
  return TRUE;
}

CPrintPreviewWnd::~CPrintPreviewWnd() { EndJob(); }

void CPrintPreviewWnd::EndJob() {
  if (m_pPrinter != nullptr) {
    if (m_pView != nullptr) m_pView->OnEndPrintPreview(m_pPrinter, m_pInfo);
    m_pPrinter->Detach();
    delete m_pPrinter;
    m_pPrinter = nullptr;
  }
  delete m_pInfo;
  m_pInfo = nullptr;
}

void CPrintPreviewWnd::PostNcDestroy() { delete this; }

void CPrintPreviewWnd::OnPaint() {
  CPaintDC dc(this);
  if (m_pView == nullptr || m_pInfo == nullptr || m_pPrinter == nullptr) return;
  // The page as printed: the printer's drawing area and the view's own
  // page drawing.
  dc.m_bPrinting = TRUE;
  dc.m_hAttribDC = m_pPrinter->GetSafeHdc();
  m_pView->OnPrepareDC(&dc, m_pInfo);
  m_pInfo->m_rectDraw = PageRect(m_pPrinter);
  try {
    m_pView->OnPrint(&dc, m_pInfo);
  } catch (CException* e) {
    e->Delete();
  }
}

void CPrintPreviewWnd::OnNextPage() {
  if (m_pInfo == nullptr || m_pInfo->m_nCurPage >= m_pInfo->GetMaxPage()) return;
  ++m_pInfo->m_nCurPage;
  Invalidate(TRUE);
}

void CPrintPreviewWnd::OnPrevPage() {
  if (m_pInfo == nullptr || m_pInfo->m_nCurPage <= m_pInfo->GetMinPage()) return;
  --m_pInfo->m_nCurPage;
  Invalidate(TRUE);
}

void CPrintPreviewWnd::OnPreviewPrint() {
  CView* view = m_pView;
  DestroyWindow();
  if (view != nullptr) view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}

void CPrintPreviewWnd::OnPreviewClose() { DestroyWindow(); }
