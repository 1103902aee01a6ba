/*
 * Fills, stretches and paints the two dialogs that show a distribution result. The base class
 * writes the first class into the template's own row, clones that row's controls for the later
 * classes and enlarges the dialog by the rows added. Both derived dialogs run that step first,
 * because they rely on the row pitch, the last cloned control or the stretched frame it leaves
 * behind. The bar chart then records its geometry once and paints from it, while the list chart
 * clones further controls for counts and percentages.
 */
#include "charts.h"

#include <algorithm>
#include <cstdio>

#include "addin/addin.h"
#include "mfc/msgmap.h"
#include "mfc/resscope.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "win/syscolor.h"

namespace timingview {

namespace {

enum : UINT {
  kTitle = 10287,
  kSampling = 10288,
  kFrame = 10289,
  kFrom = 10290,
  kSeparator = 10291,
  kTo = 10292,
  kCount = 10293,
  kPercent = 10294,
  kMinimum = 10295,
  kMaximum = 10296,
};

// GetWindowRect reports screen coordinates, but moving or creating a child takes the parent's
// client coordinates, so both corners are converted.
RECT ChildRect(HWND dialog, HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ::ScreenToClient(dialog, &a);
  ::ScreenToClient(dialog, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

// The longest text for a 32-bit count, "(4294967295)", has 12 characters and fits the buffer;
// snprintf would cut anything longer.
std::string ChartFormat(const char* format, unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

CPerformanceChart::CPerformanceChart(UINT templateId, const Distribution& data, CWnd* parent)
    : CAddinDialog(templateId, parent), data_(data), rows_(ChartRows(data)) {}

// Returns the new control, or the given one when the model is missing or creation fails, so
// callers can chain calls without checking each result.
HWND CPerformanceChart::RowControl(UINT templateId, const std::string& text, int row, HWND after) {
  HWND dialog = GetSafeHwnd();
  HWND model = ::GetDlgItem(dialog, static_cast<int>(templateId));
  if (!model) return after;
  RECT r = ChildRect(dialog, model);
  // Row 0 is the template's own position; with a pitch of 26, row 3 lies 78 pixels below it.
  r.top += pitch_ * row;
  r.bottom += pitch_ * row;
  const DWORD style = (static_cast<DWORD>(::GetWindowLongA(model, GWL_STYLE)) | WS_CHILD | WS_VISIBLE);
  // The clones do not reuse the model's id, so GetDlgItem with a template id still finds the
  // template's control, which later rows are measured from.
  HWND made = ::CreateWindowExA(0, "Static", text.c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                dialog, HMENU(static_cast<std::uint32_t>(0xFFFF)), HINSTANCE(), nullptr);
  if (!made) return after;
  ::SendMessageA(made, WM_SETFONT, ::SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
  // Only the z-order changes here; it also sets the order in which the dialog manager walks the
  // controls.
  if (after) ::SetWindowPos(made, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return made;
}

BOOL CPerformanceChart::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND dialog = GetSafeHwnd();
  SetDlgItemText(kTitle, data_.title.c_str());
  SetDlgItemText(kSampling, (data_.sampling + "ms").c_str());
  SetDlgItemText(kMinimum, MeasuredText(data_.minValue, data_.in100ns).c_str());
  SetDlgItemText(kMaximum, MeasuredText(data_.maxValue, data_.in100ns).c_str());
  // The row height is given in dialog units, so the pixel pitch follows the dialog's font: with a
  // base unit height of 16, 13 units become 13 * 16 / 8 = 26 pixels.
  RECT unit{0, 0, 0, 13};
  MapDialogRect(&unit);
  pitch_ = std::max<int>(1, unit.bottom - unit.top);
  // The template's own row shows row 0; the rows below it are new
  // controls, placed after the previous ones.
  HWND after = ::GetDlgItem(dialog, static_cast<int>(kTo));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const int row = static_cast<int>(i);
    if (i == 0) {
      SetDlgItemText(kFrom, rows_[i].from.c_str());
      SetDlgItemText(kSeparator, rows_[i].separator.c_str());
      SetDlgItemText(kTo, rows_[i].to.c_str());
      continue;
    }
    after = RowControl(kFrom, rows_[i].from, row, after);
    after = RowControl(kSeparator, rows_[i].separator, row, after);
    after = RowControl(kTo, rows_[i].to, row, after);
  }
  lastRowControl_ = after;
  // The template already has room for one row, so 8 rows at a pitch of 26 add 26 * 7 = 182 pixels.
  const int grow = pitch_ * (static_cast<int>(rows_.size()) - 1);
  if (HWND frameWnd = ::GetDlgItem(dialog, static_cast<int>(kFrame))) {
    RECT r = ChildRect(dialog, frameWnd);
    ::MoveWindow(frameWnd, r.left, r.top, r.right - r.left, r.bottom - r.top + grow, TRUE);
  }
  // The buttons below the rows move down with the dialog's growth.
  for (UINT id : {1u, 2u, 9u}) {
    // An id that this template does not have is skipped, which lets both charts share the loop.
    if (HWND button = ::GetDlgItem(dialog, static_cast<int>(id))) {
      RECT r = ChildRect(dialog, button);
      ::MoveWindow(button, r.left, r.top + grow, r.right - r.left, r.bottom - r.top, TRUE);
    }
  }
  RECT outer{};
  ::GetWindowRect(dialog, &outer);
  ::MoveWindow(dialog, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top + grow, TRUE);
  return TRUE;
}

// --- CPerformanceBarChart ---

BEGIN_MESSAGE_MAP(CPerformanceBarChart, CDialog)
ON_WM_PAINT()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPerformanceBarChart::CPerformanceBarChart(const Distribution& data, CWnd* parent)
    : CPerformanceChart(IDD, data, parent) {}

BOOL CPerformanceBarChart::OnInitDialog() {
  CPerformanceChart::OnInitDialog();
  HWND dialog = GetSafeHwnd();
  // The frame control only marks the place: its stretched rectangle is kept for painting, and it
  // is hidden because PaintChart draws its own border there.
  if (HWND frameWnd = ::GetDlgItem(dialog, static_cast<int>(kFrame))) {
    frame = ChildRect(dialog, frameWnd);
    ::ShowWindow(frameWnd, SW_HIDE);
  }
  barLeft = frame.left;
  barWidth = frame.Width();
  if (HWND from = ::GetDlgItem(dialog, static_cast<int>(kFrom))) firstTop = ChildRect(dialog, from).top - 2;
  // The bar is shorter than the pitch, which leaves a gap of 4 pixels before the next one.
  barHeight = pitch_ - 4;
  return TRUE;
}

void CPerformanceBarChart::OnPaint() {
  CPaintDC dc(this);
  PaintChart(dc);
}

void CPerformanceBarChart::PaintChart(CDC& dc) {
  CFont* old = dc.SelectObject(GetFont());
  CPen shadow, light;
  shadow.CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_BTNSHADOW));
  light.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  // The original pen is remembered because the local pens must be out of the DC before their
  // destructors delete them.
  CPen* oldPen = dc.SelectObject(&shadow);
  dc.MoveTo(frame.left, frame.bottom);
  dc.LineTo(frame.left, frame.top);
  dc.LineTo(frame.right, frame.top);
  // LineTo continues from the top right corner, so the highlight pen draws just the right and
  // bottom edges and the frame looks sunken.
  dc.SelectObject(&light);
  dc.LineTo(frame.right, frame.bottom);
  dc.LineTo(frame.left, frame.bottom);
  dc.SelectObject(oldPen);
  CRect inside = frame;
  inside.DeflateRect(1, 1);
  dc.FillSolidRect(&inside, RGB(255, 255, 255));
  // The text of the largest count sets the width of the count column for all rows.
  std::uint32_t widest = 0;
  for (const ChartRow& r : rows_) widest = std::max(widest, r.count);
  const std::string widestText = ChartFormat("(%lu)", widest);
  const CSize countSize = dc.GetTextExtent(widestText.c_str(), static_cast<int>(widestText.size()));
  const CSize m = dc.GetTextExtent("M", 1);
  CPen outline;
  outline.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  // Transparent mode keeps the texts from painting a background box over a long bar.
  dc.SetBkMode(TRANSPARENT);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::uint32_t p = Percentage(rows_[i].count, data_.total);
    // The 64-bit product cannot overflow before the division; a width of 300 at 25 percent ends
    // the bar 75 pixels right of barLeft, with fractions dropped.
    const int right = barLeft + static_cast<int>(static_cast<std::int64_t>(barWidth) * p / 100);
    const int top = firstTop + static_cast<int>(i) * pitch_;
    // A share too small for one pixel gets no bar, but its texts are still drawn.
    if (right > barLeft) {
      CPen* before = dc.SelectObject(&outline);
      dc.MoveTo(barLeft, top);
      dc.LineTo(right, top);
      dc.LineTo(right, top + barHeight);
      dc.LineTo(barLeft, top + barHeight);
      dc.SelectObject(before);
      // The fill starts one pixel inside the outline so that it does not cover it.
      dc.FillSolidRect(barLeft + 1, top + 1, right - barLeft - 1, barHeight - 1, RGB(0, 255, 0));
    }
    char percent[16];
    std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(p));
    // Both columns are right-aligned with one "M" between them: with the frame's right edge at
    // 400, "M" 10 wide and counts 50 wide, percentages end at 330 and counts span 340 to 390.
    CRect box(frame.left, top, frame.right - 2 * m.cx - countSize.cx, top + pitch_);
    dc.DrawText(percent, -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    CRect countBox(frame.right - m.cx - countSize.cx, top, frame.right - m.cx, top + pitch_);
    dc.DrawText(ChartFormat("(%lu)", rows_[i].count).c_str(), -1, &countBox, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  dc.SelectObject(old);
}

BOOL CPerformanceBarChart::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_DLG_PfmGraph.htm");
  return TRUE;
}

// --- CPerformanceListChart ---

BEGIN_MESSAGE_MAP(CPerformanceListChart, CDialog)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPerformanceListChart::CPerformanceListChart(const Distribution& data, CWnd* parent)
    : CPerformanceChart(IDD, data, parent) {}

BOOL CPerformanceListChart::OnInitDialog() {
  CPerformanceChart::OnInitDialog();
  HWND after = lastRowControl_;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    char count[16], percent[16];
    // Ten places hold the largest 32-bit count, 4294967295.
    std::snprintf(count, sizeof count, "%10lu", static_cast<unsigned long>(rows_[i].count));
    std::snprintf(percent, sizeof percent, "%3d %%", static_cast<int>(Percentage(rows_[i].count, data_.total)));
    if (i == 0) {
      SetDlgItemText(kCount, count);
      SetDlgItemText(kPercent, percent);
      continue;
    }
    // These controls follow all the range controls in z-order, since the chain starts at the last
    // one the base class made.
    after = RowControl(kCount, count, static_cast<int>(i), after);
    after = RowControl(kPercent, percent, static_cast<int>(i), after);
  }
  return TRUE;
}

BOOL CPerformanceListChart::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_DLG_PfmList.htm");
  return TRUE;
}

}  // namespace timingview
