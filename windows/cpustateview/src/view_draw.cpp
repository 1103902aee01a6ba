// The register window's creation, layout, drawing, hit test and scrolling.
#include <algorithm>

#include "context.h"
#include "dbgwin/profile.h"
#include "mfc/cmdtarget.h"
#include "shell/clipboard.h"
#include "registerbar.h"
#include "ui/input.h"
#include "ui/inspect.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "view.h"

using namespace cpustateview;

// Input reaches the view through this map. Sizing, scrolling and painting share m_nTopLine and
// m_nLeftColumn, and commands are paired with an update handler that decides whether they are
// enabled. The ids 38951 and 39177 both lead to the same mark clearing, so a change to one pair of
// entries belongs in the other as well.
BEGIN_MESSAGE_MAP(CCpuStateView, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_KEYDOWN()
ON_EN_KILLFOCUS(CRegisterEdit::kControlId, OnEditKillFocus)
ON_COMMAND(54000, OnRefresh)
ON_UPDATE_COMMAND_UI(54000, OnUpdateRefresh)
ON_COMMAND(39527, OnShowRegisters)
ON_UPDATE_COMMAND_UI(39527, OnUpdateShowRegisters)
ON_COMMAND(38935, OnShowExtension)
ON_UPDATE_COMMAND_UI(38935, OnUpdateShowExtension)
ON_COMMAND(39511, OnPeriodic)
ON_UPDATE_COMMAND_UI(39511, OnUpdatePeriodic)
ON_COMMAND(38951, OnClearMarks)
ON_COMMAND(39177, OnClearMarks)
ON_UPDATE_COMMAND_UI(38951, OnUpdateClearMarks)
ON_UPDATE_COMMAND_UI(39177, OnUpdateClearMarks)
ON_COMMAND(57643, OnUndo)
ON_UPDATE_COMMAND_UI(57643, OnUpdateUndo)
ON_COMMAND(57644, OnRedo)
ON_UPDATE_COMMAND_UI(57644, OnUpdateRedo)
ON_COMMAND(57607, OnPrint)
ON_COMMAND(57609, OnPreview)
ON_COMMAND(57604, OnSaveAs)
ON_COMMAND(39520, OnRedraw)
ON_UPDATE_COMMAND_UI(57607, OnAlways)
ON_UPDATE_COMMAND_UI(57609, OnAlways)
ON_UPDATE_COMMAND_UI(57604, OnAlways)
ON_UPDATE_COMMAND_UI(39520, OnAlways)
ON_COMMAND(54002, OnProperties)
ON_UPDATE_COMMAND_UI(54002, OnAlways)
ON_COMMAND(38937, OnBankDialog)
ON_UPDATE_COMMAND_UI(38937, OnUpdateBankDialog)
ON_COMMAND(38938, OnExtBankDialog)
ON_UPDATE_COMMAND_UI(38938, OnUpdateExtBankDialog)
ON_WM_CONTEXTMENU()
ON_COMMAND(57632, OnEditClear)
ON_COMMAND(57634, OnEditCopy)
ON_COMMAND(57635, OnEditCut)
ON_COMMAND(57637, OnEditPaste)
ON_COMMAND(57642, OnEditSelectAll)
ON_UPDATE_COMMAND_UI(57632, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(57634, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(57635, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(57637, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(57642, OnUpdateEditCommand)
ON_CBN_SELENDOK(11012, OnBankSelected)
ON_CBN_SELENDOK(11013, OnExtBankSelected)
ON_COMMAND(39547, OnAddWatch)
ON_COMMAND(38932, OnShowMemory)
ON_UPDATE_COMMAND_UI(39547, OnUpdateHandOver)
ON_UPDATE_COMMAND_UI(38932, OnUpdateHandOver)
END_MESSAGE_MAP()

namespace {

constexpr const char* kRegisterWindowClass = "RegisterWindow";

// The static initialiser runs on the first call and its result is kept, so creating a second view
// does not register the class again.
bool RegisterWindowClass() {
  static const bool done = [] {
    // Zero-filled, so the class has no background brush and Windows erases nothing; PaintGroups
    // has to fill the whole client area itself.
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.lpszClassName = kRegisterWindowClass;
    return AfxRegisterClass(&wc) != FALSE;
  }();
  return done;
}

}  // namespace

CCpuStateView::CCpuStateView() = default;

CCpuStateView::~CCpuStateView() {
  // Destroying the window here, while the members still exist, lets OnDestroy stop the timer and
  // reset the groups. From the base class destructor that handler would no longer be reached.
  if (m_hWnd) DestroyWindow();
}

BOOL CCpuStateView::CreateView(const RECT& rect, CWnd* pParent, UINT nID, int number) {
  m_nNumber = number;
  RegisterWindowClass();
  if (!CWnd::Create(kRegisterWindowClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rect, pParent, nID))
    return FALSE;
  // A bank index starts at -1 when the server answers S_OK to the empty-name question, and at 0
  // otherwise, which includes having no server object. Saved properties may replace both below.
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  m_prop.bankIndex = command && command->IsBankNameEmpty(0) == S_OK ? -1 : 0;
  m_prop.extBankIndex = command && command->IsBankNameEmpty(1) == S_OK ? -1 : 0;
  // Starts as a copy of the defaults, so a field the parser leaves alone keeps its default.
  RegisterWindowProperty saved = m_prop;
  auto manager = Manager();
  const bool haveSaved =
      ParseProperty(dbgwin::ProfileString(manager.Get(), dbgwin::KeyOf("RegisterWindowProperty%d", number)), saved);
  if (haveSaved) {
    // The first fetch runs with the default keepMarks; the saved value is put in place once
    // FetchRegisters has returned.
    const int keep = m_prop.keepMarks;
    m_prop = saved;
    m_prop.keepMarks = keep;
  }
  ReloadBankLists();
  m_bRunningAccess = RunningAccess();
  FetchRegisters();
  if (haveSaved) m_prop.keepMarks = saved.keepMarks;
  FetchWidths();

  // Created without WS_VISIBLE: OpenEdit sizes, places and shows it over a value cell.
  m_wndEdit.Create(WS_CHILD | ES_RIGHT, CRect(0, 0, 10, 10), this, CRegisterEdit::kControlId);
  ApplyFontAndColours();
  ShowScrollBar(SB_BOTH, FALSE);
  // Lengths come first, because RecalcLayout turns maxName and maxValue into column widths.
  ComputeMaxLengths();
  RecalcLayout();
  if (m_pBar) m_pBar->EnableCombos();
  ::RegisterClipboardFormatA("Zelt Debugger");
  // A missing tooltip does not fail the creation: OnMouseMove checks its handle. Setting a maximum
  // width lets a tip break into several lines, and it stays inactive until there is text to show.
  if (m_wndTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
    m_wndTip.AddTool(this, "");
    m_wndTip.SetMaxTipWidth(1000);
    m_wndTip.SetFont(&m_font, FALSE);
    m_wndTip.Activate(FALSE);
  }
  return TRUE;
}

void CCpuStateView::OnDestroy() {
  ShowWindow(SW_HIDE);
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  for (RegisterGroup& group : m_groups) group = RegisterGroup();
  CWnd::OnDestroy();
}

// Has to run after names or values change and before layout or painting, which both measure in
// these lengths. A group without registers ends with 0 for both.
void CCpuStateView::ComputeMaxLengths() {
  for (RegisterGroup& group : m_groups) {
    group.maxName = group.maxValue = 0;
    for (const std::string& name : group.names) group.maxName = std::max(group.maxName, static_cast<int>(name.size()));
    for (const std::string& value : group.values)
      group.maxValue = std::max(group.maxValue, static_cast<int>(value.size()));
  }
}

// The 2 stands for the colon after the name and the blank after the value: names up to 3 and
// values up to 10 characters give a column of 15.
int CCpuStateView::GroupColumnChars(int group) const { return m_groups[group].maxName + m_groups[group].maxValue + 2; }

int CCpuStateView::TotalLines() const {
  int total = 0;
  for (int g = 0; g < 2; ++g)
    if (GroupShown(g)) total += m_nLines[g];
  return total;
}

// Fits as many columns as the width allows, then rounds the lines up. With columns of 120 pixels,
// a width of 600 gives 5 columns and 13 registers take (13 + 4) / 5 = 3 lines. If the lines
// overflow the height, the second pass gives up the scroll bar's width: at 583 pixels there are 4
// columns and 4 lines. At least one column is kept, even when it is wider than the window.
void CCpuStateView::Layout(int width, int height) {
  for (int pass = 0; pass < 2; ++pass) {
    const int w = width - (pass ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    for (int g = 0; g < 2; ++g) {
      const int columnPixels = std::max(1, GroupColumnChars(g) * m_nCharWidth);
      m_nColumns[g] = std::max(1, w / columnPixels);
      const int count = m_groups[g].Count();
      m_nLines[g] = (count + m_nColumns[g] - 1) / m_nColumns[g];
    }
    if (TotalLines() * m_nLineHeight <= height) break;
  }
}

void CCpuStateView::RecalcLayout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // Showing or hiding a bar changes the client area and can bring OnSize back here. Adding visible
  // bars back in makes such a nested call start from the same full size, so the result does not
  // flip between two states.
  int width = client.Width(), height = client.Height();
  // The size without the bars, so that the layout decides them again.
  if (GetStyle() & WS_VSCROLL) width += ::GetSystemMetrics(SM_CXVSCROLL);
  if (GetStyle() & WS_HSCROLL) height += ::GetSystemMetrics(SM_CYHSCROLL);
  Layout(width, height);
  // A narrower width gives as many lines or more, so an overflow that sent Layout into its second
  // pass is still an overflow here.
  const bool vertical = TotalLines() * m_nLineHeight > height;
  if (vertical) width -= ::GetSystemMetrics(SM_CXVSCROLL);
  const int widest = std::max(GroupColumnChars(0), GroupColumnChars(1));
  const int contentChars = std::max(m_nColumns[0], m_nColumns[1]) * widest;
  const bool horizontal = contentChars * m_nCharWidth > width;
  if (horizontal) {
    // The horizontal range counts characters, not pixels: 90 characters of content in 583 pixels
    // at 8 per character show 72 and leave a range of 18.
    SetScrollRange(SB_HORZ, 0, contentChars - std::max(1, width / m_nCharWidth), FALSE);
    ShowScrollBar(SB_HORZ, TRUE);
  } else {
    m_nLeftColumn = 0;
    ShowScrollBar(SB_HORZ, FALSE);
  }
  if (vertical) {
    const int visibleLines =
        std::max(1, (height - (horizontal ? ::GetSystemMetrics(SM_CYHSCROLL) : 0)) / m_nLineHeight);
    // Pulls the top line back when the window grew or lines went away: with 30 lines and 12
    // visible, a top line of 25 becomes 18.
    m_nTopLine = std::clamp(m_nTopLine, 0, std::max(0, TotalLines() - visibleLines));
    // The vertical range counts pixels, in multiples of the line height; OnVScroll divides the
    // thumb position back into lines.
    SetScrollRange(SB_VERT, 0, TotalLines() * m_nLineHeight - visibleLines * m_nLineHeight, FALSE);
    SetScrollPos(SB_VERT, m_nTopLine * m_nLineHeight, TRUE);
    ShowScrollBar(SB_VERT, TRUE);
  } else {
    m_nTopLine = 0;
    ShowScrollBar(SB_VERT, FALSE);
  }
  if (horizontal) SetScrollPos(SB_HORZ, m_nLeftColumn, TRUE);
}

void CCpuStateView::OnSize(UINT, int, int) { RecalcLayout(); }

void CCpuStateView::OnPaint() {
  // Constructing the CPaintDC validates the update region; without it Windows would keep sending
  // WM_PAINT.
  CPaintDC dc(this);
  PaintGroups(&dc);
}

void CCpuStateView::PaintGroups(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, m_crBack);
  // Without a created font the DC keeps its own. The previous font is selected back at the end, so
  // m_font does not stay selected in the caller's DC.
  CFont* old = m_font.GetSafeHandle() ? pDC->SelectObject(&m_font) : nullptr;
  const int cw = m_nCharWidth, lh = m_nLineHeight;
  // Starts negative when scrolled: with a top line of 3 and 16-pixel lines the first register is
  // drawn at y = -48 and clipped by the DC.
  int line = -m_nTopLine;
  for (int g = 0; g < 2; ++g) {
    if (!GroupShown(g)) continue;
    const RegisterGroup& group = m_groups[g];
    const int columnChars = GroupColumnChars(g);
    for (int i = 0; i < group.Count(); ++i) {
      // Registers run row by row: with 5 columns, index 7 lands in column 2 of the group's row 1.
      const int col = i % m_nColumns[g];
      const int y = (line + i / m_nColumns[g]) * lh;
      const int x = (col * columnChars - m_nLeftColumn) * cw;
      std::string name = group.names[i];
      // Padding to the longest name lines up the colons: "R1" becomes "R1 :" when the longest name
      // has 3 characters.
      name.resize(static_cast<std::size_t>(group.maxName), ' ');
      name += ":";
      pDC->SetTextColor(m_crText);
      pDC->SetBkColor(m_crBack);
      CRect nameCell(x, y, x + (group.maxName + 1) * cw, y + lh);
      pDC->DrawText(name.c_str(), static_cast<int>(name.size()), &nameCell, DT_LEFT | DT_NOPREFIX | DT_NOCLIP);
      // The marks may be fewer than the registers; one without a mark is drawn as unchanged.
      const bool changed = i < static_cast<int>(group.changed.size()) && group.changed[i];
      pDC->SetTextColor(changed ? m_crChangedText : m_crText);
      pDC->SetBkColor(changed ? m_crChangedBack : m_crBack);
      // The blank fills the last character of the right-aligned cell, so values end one character
      // before the next column and carry their background across it.
      const std::string value = group.values[i] + " ";
      CRect valueCell(nameCell.right, y, nameCell.right + (group.maxValue + 1) * cw, y + lh);
      pDC->DrawText(value.c_str(), static_cast<int>(value.size()), &valueCell, DT_RIGHT | DT_NOPREFIX | DT_NOCLIP);
    }
    line += m_nLines[g];
  }
  if (old) pDC->SelectObject(old);
}

// Inverts the arithmetic of PaintGroups and must change together with it. The group and index are
// set only on success, but cell may already be overwritten when a point on a name is refused.
bool CCpuStateView::HitTest(int x, int y, bool includeName, int& group, int& index, CRect& cell, bool& onName) const {
  onName = false;
  // Negative points are refused first because division truncates towards zero: x = -5 would
  // otherwise count as character 0.
  if (x < 0 || y < 0) return false;
  const int cw = m_nCharWidth, lh = m_nLineHeight;
  int line = y / lh + m_nTopLine;
  int top = -m_nTopLine;
  for (int g = 0; g < 2; ++g) {
    if (!GroupShown(g)) continue;
    if (line >= m_nLines[g]) {
      line -= m_nLines[g];
      top += m_nLines[g];
      continue;
    }
    const RegisterGroup& regs = m_groups[g];
    const int columnChars = GroupColumnChars(g);
    const int charX = x / cw + m_nLeftColumn;
    const int col = charX / columnChars;
    if (col >= m_nColumns[g]) return false;
    const int i = line * m_nColumns[g] + col;
    // The last row may be partly filled; the space after its last register hits nothing.
    if (i >= regs.Count()) return false;
    const int offset = charX - col * columnChars;
    const int valueLeft = (col * columnChars + regs.maxName + 1 - m_nLeftColumn) * cw;
    const int cellTop = (top + line) * lh;
    cell = CRect(valueLeft, cellTop, valueLeft + (regs.maxValue + 1) * cw, cellTop + lh);
    // The name part includes its colon.
    if (offset < regs.maxName + 1) {
      if (!includeName) return false;
      onName = true;
    }
    group = g;
    index = i;
    return true;
  }
  return false;
}

void CCpuStateView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  const int page = std::max(1, client.Height() / m_nLineHeight);
  int top = m_nTopLine;
  switch (nSBCode) {
    case SB_LINEUP:
      --top;
      break;
    case SB_LINEDOWN:
      ++top;
      break;
    case SB_PAGEUP:
      top -= page;
      break;
    case SB_PAGEDOWN:
      top += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      top = (static_cast<int>(nPos) + m_nLineHeight - 1) / m_nLineHeight;
      break;
    case SB_TOP:
      top = 0;
      break;
    case SB_BOTTOM:
      // Deliberately past the end; the clamp below brings it back to the last full page.
      top = TotalLines();
      break;
    default:
      return;
  }
  m_nTopLine = std::clamp(top, 0, std::max(0, TotalLines() - page));
  SetScrollPos(SB_VERT, m_nTopLine * m_nLineHeight, TRUE);
  Invalidate(TRUE);
}

void CCpuStateView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  int lo = 0, hi = 0;
  // The upper limit is the one RecalcLayout set, in characters, so the steps here are characters
  // too.
  GetScrollRange(SB_HORZ, &lo, &hi);
  int left = m_nLeftColumn;
  switch (nSBCode) {
    case SB_LINELEFT:
      --left;
      break;
    case SB_LINERIGHT:
      ++left;
      break;
    case SB_PAGELEFT:
      left -= 8;
      break;
    case SB_PAGERIGHT:
      left += 8;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      left = static_cast<int>(nPos);
      break;
    default:
      return;
  }
  m_nLeftColumn = std::clamp(left, 0, std::max(0, hi));
  SetScrollPos(SB_HORZ, m_nLeftColumn, TRUE);
  Invalidate(TRUE);
}

namespace {

// The inspection's view of a register window: one "register" item per
// register shown (text: its name, accel: its value, hot: shown in the change
// colour), the rectangle of its value cell.
void RegisterInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  // A handle without a permanent CWnd, or one of another class, gives null and adds no items.
  auto* view = dynamic_cast<CCpuStateView*>(CWnd::FromHandlePermanent(hwnd));
  if (!view) return;
  const int cw = view->m_nCharWidth, lh = view->m_nLineHeight;
  int line = -view->m_nTopLine;
  for (int g = 0; g < 2; ++g) {
    if (!view->GroupShown(g)) continue;
    const cpustateview::RegisterGroup& group = view->m_groups[g];
    // Keeps the division below valid if no layout has set the column count yet.
    const int columns = std::max(1, view->m_nColumns[g]);
    int columnChars = group.maxName + 1 + group.maxValue + 1;
    for (int i = 0; i < group.Count(); ++i) {
      // The same place PaintGroups gives the value cell. Registers scrolled out of view are listed
      // too, with rectangles outside the client area.
      const int x = ((i % columns) * columnChars - view->m_nLeftColumn) * cw + (group.maxName + 1) * cw;
      const int y = (line + i / columns) * lh;
      zui::InspectItem item;
      item.kind = "register";
      item.index = i;
      item.text = group.names[static_cast<std::size_t>(i)];
      item.accel = group.values[static_cast<std::size_t>(i)];
      item.hot = i < static_cast<int>(group.changed.size()) && group.changed[static_cast<std::size_t>(i)];
      CRect rc(x, y, x + (group.maxValue + 1) * cw, y + lh);
      view->ClientToScreen(&rc);
      item.rect = rc;
      items->push_back(std::move(item));
    }
    line += view->m_nLines[g];
  }
}

// The comma expression registers the callback during static initialisation; the constant itself
// only gives that call a place to run.
const bool kRegistersInspected = (zui::AddInspectItems(&RegisterInspectItems), true);

}  // namespace
