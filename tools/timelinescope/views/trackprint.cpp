// The time chart's printing and preview: the page layout of the job, the
// mapping of screen pixels onto the printer, the title line and each page's
// object column, scale strip and chart part.
#include <algorithm>
#include <cstring>
#include <memory>

#include "mfc/print.h"
#include "shell/commdlg.h"
#include "timeline/scalebar.h"
#include "timeline/trackobjview.h"
#include "timeline/trackview.h"

#include "timeline/tsdialogs.h"
#include "win/syscolor.h"

namespace timeline {

namespace {
// The layout travels through the job in m_lpUserData: OnBeginPrinting stores it and OnEndPrinting
// deletes it. A null pInfo, as in an ordinary screen paint, gives null, which the callers take as
// no job running.
TrackPrintState* TlPrintState(CPrintInfo* pInfo) {
  return pInfo ? static_cast<TrackPrintState*>(pInfo->m_lpUserData) : nullptr;
}
}  // namespace

// The job's own print dialog carries a copy of the application's options;
// "More Settings..." changes them for this job only.
BOOL CTrackView::OnPreparePrinting(CPrintInfo* pInfo) {
  // The framework's dialog is replaced by the job's own, so its flags and page limits are copied
  // across before it is deleted.
  CPrintDialog* framework = pInfo->m_pPD;
  auto* dialog = new CTrackPrintDlg(FALSE, framework->m_pd.Flags, this);
  dialog->m_pd.nMinPage = framework->m_pd.nMinPage;
  dialog->m_pd.nMaxPage = framework->m_pd.nMaxPage;
  dialog->m_pd.nFromPage = framework->m_pd.nFromPage;
  dialog->m_pd.nToPage = framework->m_pd.nToPage;
  delete framework;
  pInfo->m_pPD = dialog;
  pInfo->m_pPD->m_pd.Flags |= PD_USEDEVMODECOPIESANDCOLLATE;
  if (ViewHooks().printOptions) dialog->m_options = ViewHooks().printOptions();
  // Stored before the dialog runs, so after a cancel m_printOptions holds the application's
  // options and not the abandoned edits; once the dialog is accepted they are read again with the
  // user's changes.
  m_printOptions = dialog->m_options;
  if (!DoPreparePrinting(pInfo)) return FALSE;
  m_printOptions = dialog->m_options;
  return TRUE;
}

// Makes one logical unit on the printer as large as one screen pixel, so the window's drawing code
// works on paper too. With a 96 dpi screen and a 600 dpi page of 4800 by 6400 pixels the window
// extent is 768 by 1024, and a unit covers 6.25 printer pixels. In MM_ISOTROPIC the window extent
// has to be set before the viewport extent.
void CTrackView::SetPrintMapping(CDC* pDC, CPrintInfo*) {
  CClientDC screen(m_hWnd ? this : nullptr);
  const int sy = std::max(1, screen.GetDeviceCaps(LOGPIXELSY));
  const int py = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY));
  const int h = pDC->GetDeviceCaps(HORZRES), v = pDC->GetDeviceCaps(VERTRES);
  pDC->SetMapMode(MM_ISOTROPIC);
  pDC->SetWindowExt(100 * (h * sy / py) / 100, 100 * (v * sy / py) / 100);
  pDC->SetViewportExt(h, v);
  pDC->SetViewportOrg(0, 0);
}

void CTrackView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  delete TlPrintState(pInfo);
  pInfo->m_lpUserData = nullptr;
  PrintLayoutInput in;
  in.border = 1;
  LOGFONTA font{};
  if (m_pObjView) m_pObjView->GetTreeFont()->GetLogFont(&font);
  // A negative lfHeight is a character height, so -12 reserves 24 units for the title. Without an
  // object view the font stays zeroed and the header has no height.
  in.headerHeight = -2 * font.lfHeight;
  CClientDC screen(m_hWnd ? this : nullptr);
  const int sy = std::max(1, screen.GetDeviceCaps(LOGPIXELSY));
  const int py = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY));
  // The same conversion as in SetPrintMapping; layout and mapping must agree or the pages would
  // not meet.
  in.printableWidth = pDC->GetDeviceCaps(HORZRES) * sy / py;
  in.printableHeight = pDC->GetDeviceCaps(VERTRES) * sy / py;
  in.columnWidth = m_nColumnWidth;
  in.rowHeight = m_pObjView ? m_pObjView->GetRowHeight() : 0;
  in.treeWidth = m_pObjView ? m_pObjView->GetTotalExtent().cx : 0;
  in.chartHeight = GetTotalSize().cy;
  in.chartWidth = GetTotalSize().cx - m_nMargin;
  if (CScaleBar* bar = ScaleBar(); bar && bar->m_pScaleWnd && bar->m_pScaleWnd->m_hWnd) {
    CRect client;
    bar->m_pScaleWnd->GetClientRect(&client);
    in.scaleStripHeight = client.Height();
  }
  auto* state = new TrackPrintState(LayOutPrintJob(in, m_printOptions));
  pInfo->m_lpUserData = state;
  pInfo->SetMaxPage(static_cast<UINT>(std::max(1, state->PageCount())));
}

void CTrackView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CScrollView::OnPrepareDC(pDC, pInfo);
  TrackPrintState* state = TlPrintState(pInfo);
  if (!pDC || !state || !pDC->IsPrinting()) return;
  if (pInfo->m_nCurPage > pInfo->GetToPage() || pInfo->m_nCurPage > pInfo->GetMaxPage()) {
    pInfo->m_bContinuePrinting = FALSE;
    return;
  }
  pInfo->m_bContinuePrinting = TRUE;
  const CPoint origin = PlacePrintPage(*state, static_cast<int>(pInfo->m_nCurPage));
  SetPrintMapping(pDC, pInfo);
  // The page's corner lies one border left of the origin and a header plus border above it: origin
  // (500, 300), border 1 and header 24 give (499, 275). Its device position, negated, becomes the
  // viewport origin, which moves that corner to the edge of the page. The conversion needs the
  // mapping set just before, with its origin still at 0.
  CPoint corner(origin.x - state->border, origin.y - state->headerHeight - state->border);
  pDC->LPtoDP(&corner);
  pDC->SetViewportOrg(-corner.x, -corner.y);
}

void CTrackView::PrintHeader(CDC* pDC, CPrintInfo* pInfo) {
  TrackPrintState* state = TlPrintState(pInfo);
  CTrackDoc* doc = GetDocument();
  if (!state || !doc) return;
  CRect r = pInfo->m_rectDraw;
  LOGFONTA lf{};
  if (m_pObjView) m_pObjView->GetTreeFont()->GetLogFont(&lf);
  lf.lfHeight = lf.lfHeight * 3 / 2;
  lf.lfWidth = 0;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = pDC->SelectObject(&font);
  TEXTMETRICA tm{};
  pDC->GetTextMetrics(&tm);
  const CString label = PrintPageLabel(state->pageRow, state->pageColumn);
  const int ave = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  CString text = doc->GetTitleText(std::max(1, r.Width() / ave - 16)) + label;
  const CSize size = pDC->GetTextExtent(text, text.GetLength());
  // If the measured text is still too wide, its own average width gives a smaller budget: on a
  // width of 768, 90 characters measuring 900 units count 10 each, so the title is asked for again
  // with 60.
  if (size.cx >= r.Width() && text.GetLength() > 0) {
    const int c = size.cx / text.GetLength();
    if (c > ave) text = doc->GetTitleText(std::max(1, r.Width() / c - 16)) + label;
  }
  const UINT align = pDC->SetTextAlign(TA_CENTER | TA_TOP);
  pDC->TextOut((r.left + r.right) / 2, r.top + 1, text, text.GetLength());
  pDC->SetTextAlign(align);
  pDC->SelectObject(old);
}

void CTrackView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  TrackPrintState* state = TlPrintState(pInfo);
  if (!state) {
    OnDraw(pDC);
    return;
  }
  const int b = state->border;
  // The page in logical units, from the layout (the framework's rectangle
  // is in the printer's pixels, also when a preview draws the page).
  CRect r = PrintPageRect(*state);
  pInfo->m_rectDraw = r;
  // DrawGrid derives its pale pen from this colour.
  const COLORREF text = pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  PrintHeader(pDC, pInfo);
  // Shrinks the frame to the page's own part of the chart; the title is already centred on the
  // full width.
  if (state->options.alignPageBreak) {
    r.right = r.left + 2 * b + state->pageWidth;
    r.bottom = r.top + state->headerHeight + 2 * b + state->pageHeight;
  }
  auto frame = [&](const CRect& box) {
    CPen pen(PS_INSIDEFRAME, b, ::GetSysColor(COLOR_WINDOWTEXT));
    CPen* oldPen = pDC->SelectObject(&pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(box);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
  };
  CRect body(r.left, r.top + state->headerHeight, r.right, r.bottom);
  frame(body);
  body.DeflateRect(b, b);
  // These two edges split the page into object column, scale strip and chart. Column and strip are
  // cut to the body, so one that does not reach this page becomes empty and is skipped.
  const int columnRight = state->objColumnX - b + state->objColumnWidth;
  const int scaleBottom = state->scaleY + state->scaleStripHeight;
  // The object column.
  CRect column(body.left, std::max(body.top, scaleBottom), std::min(body.right, columnRight), body.bottom);
  if (m_pObjView && !column.IsRectEmpty()) {
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&column);
    CPoint shift(state->objColumnX, state->objColumnY);
    // Converted as a size, because a point would also pick up the viewport origin; the signs are
    // then put back by hand.
    CSize dev(shift.x, shift.y);
    pDC->LPtoDP(&dev);
    if (shift.x < 0) dev.cx = -dev.cx;
    if (shift.y < 0) dev.cy = -dev.cy;
    pDC->OffsetViewportOrg(dev.cx, dev.cy);
    for (TreeNode* item = m_pObjView->GetRootItem(); item; item = m_pObjView->GetNextVisibleItem(item, FALSE))
      m_pObjView->DrawItem(pDC, item);
    pDC->RestoreDC(saved);
  }
  // The scale strip.
  CRect strip(std::max(body.left, columnRight), body.top, body.right, std::min(body.bottom, scaleBottom));
  CScaleBar* bar = ScaleBar();
  if (bar && bar->m_pScaleWnd && !strip.IsRectEmpty()) {
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&strip);
    CSize dev(state->scaleX, state->scaleY);
    pDC->LPtoDP(&dev);
    if (state->scaleY < 0) dev.cy = -dev.cy;
    pDC->OffsetViewportOrg(dev.cx, dev.cy);
    bar->m_pScaleWnd->DrawScale(pDC);
    pDC->RestoreDC(saved);
  }
  // The chart part: everything but the cursor.
  CRect chart(columnRight, scaleBottom, r.right, r.bottom);
  chart.left = std::max(chart.left, body.left - b);
  chart.top = std::max(chart.top, body.top - b);
  frame(chart);
  chart.DeflateRect(b, b);
  if (!chart.IsRectEmpty()) {
    const int saved = pDC->SaveDC();
    // OnDraw works out its events and rows from the clip box, so this clip also limits what it
    // visits.
    pDC->IntersectClipRect(&chart);
    OnDraw(pDC);
    pDC->RestoreDC(saved);
  }
  pDC->SetTextColor(text);
}

void CTrackView::OnEndPrinting(CDC*, CPrintInfo* pInfo) {
  delete TlPrintState(pInfo);
  if (pInfo) pInfo->m_lpUserData = nullptr;
}

}  // namespace timeline
