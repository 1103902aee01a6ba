// Printing and print preview of views: the print job's state (CPrintInfo)
// and the preview window.  CView::OnFilePrint runs a job: OnPreparePrinting
// (normally through DoPreparePrinting and the print dialog),
// OnBeginPrinting, per page OnPrepareDC and OnPrint between StartPage and
// EndPage, OnEndPrinting; a page that throws aborts the job.
// CView::OnFilePrintPreview shows the same pages in a CPrintPreviewWnd.
#pragma once

#include "mfc/commdlg.h"
#include "mfc/geometry.h"
#include "mfc/wnd.h"

// Commands of the preview window.
#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304

class CView;

struct CPrintInfo {
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
  void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  // The range chosen in the dialog, else the whole document.
  UINT GetFromPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage(); }
  UINT GetToPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage(); }

  CPrintDialog* m_pPD;
  BOOL m_bDirect = FALSE;   // no dialog (ID_FILE_PRINT_DIRECT)
  BOOL m_bPreview = FALSE;  // the job feeds the preview
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;
};

// The preview of a view's pages: a pop-up window over the view's frame
// that draws the current page with the view's OnPrint.  It deletes itself
// when closed.
class CPrintPreviewWnd : public CWnd {
  DECLARE_DYNAMIC(CPrintPreviewWnd)
 public:
  // Takes the job's state; FALSE when the window cannot be made.
  BOOL Create(CView* view, CPrintInfo* info, HDC printer);
  UINT GetCurrentPage() const { return m_pInfo != nullptr ? m_pInfo->m_nCurPage : 0; }
  CView* GetPrintView() const { return m_pView; }

  afx_msg void OnPaint();
  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();
  afx_msg void OnPreviewPrint();
  afx_msg void OnPreviewClose();

  ~CPrintPreviewWnd() override;

 protected:
  void PostNcDestroy() override;
  // Ends the preview job (OnEndPrinting) once.
  void EndJob();
  CView* m_pView = nullptr;
  CPrintInfo* m_pInfo = nullptr;
  CDC* m_pPrinter = nullptr;
  DECLARE_MESSAGE_MAP()
};
