// The memory view's geometry, cell texts, colours and painting.
#include <cctype>
#include <cstdio>

#include "context.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/fontcolor.h"
#include "dumpview.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "oleaut/variant.h"
#include "ui/messages.h"
#include "win/syscolor.h"
#include "ui/window.h"

using namespace dumpview;

// Lays the memory out in lines of an address, unit cells and an optional ASCII column, and paints
// it. RecalcLayout turns window size, character size and cell width into the counts that reading,
// painting and scrolling share, so it has to run after a change to any of them. PaintView then
// draws either the dump, from the display buffer, or the RAM monitor, from its collected bytes and
// access attributes. The message map routes menu, key and window messages to the handlers, and the
// last part takes dropped debugger objects as new top addresses.
BEGIN_MESSAGE_MAP(CDumpView, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMsg)
ON_WM_MOUSEWHEEL()
ON_WM_HSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDBLCLK()
ON_WM_VSCROLL()
ON_EN_KILLFOCUS(CMemoryEdit::kControlId, OnEditKillFocus)
ON_COMMAND(0xE12B, OnEditUndo)
ON_COMMAND(0xE12C, OnEditRedo)
ON_UPDATE_COMMAND_UI(0xE12B, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(0xE12C, OnUpdateEditRedo)
ON_COMMAND(38919, OnCopyFill)
ON_COMMAND(39564, OnMemoryLock)
ON_COMMAND(39565, OnMemoryUnlock)
ON_COMMAND_RANGE(38916, 38918, OnUnit)
ON_UPDATE_COMMAND_UI_RANGE(38916, 38918, OnUpdateUnit)
ON_COMMAND(38920, OnAscii)
ON_UPDATE_COMMAND_UI(38920, OnUpdateAscii)
ON_COMMAND(39513, OnFreeze)
ON_UPDATE_COMMAND_UI(39513, OnUpdateFreeze)
ON_COMMAND(39514, OnNewWindow)
ON_UPDATE_COMMAND_UI(39514, OnUpdateNewWindow)
ON_COMMAND(39561, OnReadNow)
ON_UPDATE_COMMAND_UI(39561, OnUpdateReadNow)
ON_COMMAND(54000, OnRefresh)
ON_UPDATE_COMMAND_UI(54000, OnUpdateRefresh)
ON_COMMAND(38951, OnClearMarks)
ON_COMMAND(39177, OnClearMarks)
ON_UPDATE_COMMAND_UI(38951, OnUpdateClearMarks)
ON_UPDATE_COMMAND_UI(39177, OnUpdateClearMarks)
ON_UPDATE_COMMAND_UI(38919, OnUpdateCopyFill)
ON_UPDATE_COMMAND_UI(38921, OnUpdateStartAddress)
ON_UPDATE_COMMAND_UI(39176, OnUpdateStartAddress)
ON_COMMAND(39512, OnRunTimeDisplay)
ON_COMMAND(39582, OnTriggerMode)
ON_UPDATE_COMMAND_UI(39512, OnUpdateRunTimeDisplay)
ON_UPDATE_COMMAND_UI(39582, OnUpdateTriggerMode)
ON_COMMAND(54002, OnProperties)
ON_UPDATE_COMMAND_UI(54002, OnUpdateProperties)
ON_COMMAND(0xE122, OnEditCopy)
ON_COMMAND(0xE104, OnFileSaveAs)
ON_COMMAND(0xE107, OnFilePrint)
ON_COMMAND(0xE109, OnFilePrintPreview)
ON_UPDATE_COMMAND_UI(0xE122, OnUpdateCopy)
ON_UPDATE_COMMAND_UI(0xE104, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(0xE107, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(0xE109, OnUpdateAlways)
ON_COMMAND_RANGE(0xE123, 0xE123, OnEditorCommand)
ON_COMMAND_RANGE(0xE125, 0xE125, OnEditorCommand)
ON_COMMAND_RANGE(0xE120, 0xE120, OnEditorCommand)
ON_COMMAND_RANGE(0xE12A, 0xE12A, OnEditorCommand)
ON_UPDATE_COMMAND_UI(0xE123, OnUpdateEditorCommand)
ON_UPDATE_COMMAND_UI(0xE125, OnUpdateEditorCommand)
ON_UPDATE_COMMAND_UI(0xE120, OnUpdateEditorCommand)
ON_UPDATE_COMMAND_UI(0xE12A, OnUpdateEditorCommand)
ON_WM_CONTEXTMENU()
ON_COMMAND(38921, OnStartAddress)
ON_COMMAND(39176, OnStartAddress)
ON_COMMAND(IDOK, OnAddressBoxOK)
ON_CBN_DROPDOWN(10001, OnAddressDropDown)
ON_CBN_SELENDOK(10001, OnAddressSelected)
ON_MESSAGE(0x1C01, OnJumpRequest)
END_MESSAGE_MAP()

int CDumpView::GetUnitBytes() const {
  switch (m_nUnitSize) {
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      return 1;
  }
}

// The widths hold the longest text of each kind: for a byte 255, -128 and ff, for two bytes 65535,
// -32768 and ffff, for four bytes 4294967295, -2147483648 and ffffffff.
int CDumpView::UpdateCellWidth() {
  static const int kChars[3][3] = {{3, 4, 2}, {5, 6, 4}, {10, 11, 8}};  // [unit][format]
  const int unit = m_nUnitSize >= 0 && m_nUnitSize <= 2 ? m_nUnitSize : 0;
  // An unknown format gets the hexadecimal width, which FormatUnit then fills with blanks.
  const int format = m_nDisplayFormat >= 0 && m_nDisplayFormat <= 2 ? m_nDisplayFormat : 2;
  m_nCellChars = kChars[unit][format];
  return m_nCellChars;
}

void CDumpView::UpdateTextMetrics() {
  if (!m_hWnd) return;
  dbgwin::FontMetrics(this, &WindowFont(), m_nCharWidth, m_nLineHeight);
}

void CDumpView::ApplyFontAndColours() {
  zaddin::IFontColor* fc = Addin().fontColor;
  dbgwin::LoadWindowFont(fc, WindowFont());
  // The cells use 0 as the normal colours, 1 for changed units, 2 to 4 for monitor accesses, 5 for
  // mark ranges and 6 for the access check in CellColours.
  for (int i = 0; i < 7; ++i) dbgwin::ItemColours(fc, i, m_crFore[i], m_crBack[i]);
}

// The last address the view may show: the end of the monitored range, or of the address space.
DWORD CDumpView::Limit() const { return m_bRamMonitor ? m_nRangeEnd : m_nAddressMax; }

// Works in this order: units per line, lines, units on screen cut at the limit, then the scroll
// bars, which need all three. It only sets members and scroll bars; reading and painting are left
// to the callers.
void CDumpView::RecalcLayout() {
  if (!m_hWnd) return;
  if (!m_bReady) {
    SetScrollRange(SB_HORZ, 0, 0, FALSE);
    SetScrollRange(SB_VERT, 0, 0, FALSE);
    return;
  }
  CRect rc;
  GetClientRect(&rc);
  const int W = rc.Width(), H = rc.Height();
  // A window without area, as when it is minimised, keeps its former layout.
  if (W <= 0 || H <= 0) return;
  const int cw = m_nCharWidth > 0 ? m_nCharWidth : 1;
  const int lh = m_nLineHeight > 0 ? m_nLineHeight : 1;
  const int ub = m_nUnitBytes;
  const int C = W / cw;
  // A is the address with its colon. G is what one unit costs on a line: its cell, a blank and,
  // with the ASCII column, one character per byte.
  const int A = m_nAddressChars + 1;
  const int G = m_nCellChars + 1 + (m_bShowAscii ? ub : 0);
  if (!m_bFixedWidth) {
    // With 80 characters, A of 11 and G of 4, a byte in hexadecimal with ASCII, 69 / 4 gives 17
    // units, which the power of two below brings down to 16.
    int units = C > A ? (C - A) / G : 0;
    // A unit that lacks just one character still counts: 71 characters at G of 3 give 23 with 2
    // left over, so 24.
    if (C > A && (C - A) % G == G - 1) ++units;
    // As many as fit, in a power of two (8, 16, 32 bytes ...): each line
    // starts at a round address, as a person reads a memory dump.
    int round = 1;
    while (round * 2 <= units) round *= 2;
    m_nUnitsPerLine = round;
    // Keeps the length of the line in bytes, from which the fixed-width branch starts if it is
    // switched on.
    m_nFixedBytesPerLine = m_nUnitBytes * m_nUnitsPerLine;
    // At least one unit is laid out even where none fits; the content is then wider than the
    // window and gets a horizontal scroll bar.
    m_nContentWidth = C < G + A ? cw * (G + A) : W;
  } else {
    // Rounded up to whole units: 10 bytes per line in units of four give 3 units.
    m_nUnitsPerLine = (m_nFixedBytesPerLine + m_nUnitBytes - 1) / m_nUnitBytes;
    if (m_nUnitsPerLine < 1) m_nUnitsPerLine = 1;
    m_nContentWidth = (G * m_nUnitsPerLine + A) * cw;
  }
  m_nLinesOnScreen = H / lh;
  // A line cut off by the lower edge is laid out too: 100 pixels with lines of 16 give 6 full
  // lines and a seventh in part.
  if (H % lh != 0) {
    ++m_nLinesOnScreen;
    m_nUnitsOnPartialLine = m_nUnitsPerLine;
  } else {
    m_nUnitsOnPartialLine = 0;
  }
  m_nUnitsOnScreen = m_nLinesOnScreen * m_nUnitsPerLine;
  const DWORD L = Limit();
  const std::uint64_t screenBytes = static_cast<std::uint64_t>(m_nUnitsOnScreen) * ub;
  // The sum is made in 64 bits, since a screen at the top of the address space would wrap in 32.
  // With the limit FFFF and the top FFF0, 32 single bytes are cut to 16.
  if (static_cast<std::uint64_t>(m_nTopAddress) + screenBytes - 1 > L) {
    m_nUnitsOnScreen =
        m_nTopAddress > L ? 0 : static_cast<int>((static_cast<std::uint64_t>(L) - m_nTopAddress + 1) / ub);
    m_nUnitsOnPartialLine = m_nUnitsOnScreen - (m_nLinesOnScreen - 1) * m_nUnitsPerLine;
  }
  if (!m_bRamMonitor) {
    // The dump has a fixed scroll range whatever the size of the address space; the monitor's
    // range follows its span, rounded down to a multiple of the units per line, so 100 at 16 per
    // line gives 96.
    m_nScrollMax = 0x7FFF;
  } else {
    const std::uint64_t span = static_cast<std::uint64_t>(m_nRangeEnd) - m_nRangeStart + 1;
    m_nScrollMax = static_cast<int>((span / m_nUnitsPerLine) * m_nUnitsPerLine);
    if (m_nScrollMax < 1) m_nScrollMax = 1;
  }
  // Pages are whole characters, one fewer than would fit when the content is wider: 643 pixels at
  // 8 per character give 632, that is 79 characters.
  const int hPage = m_nContentWidth <= W ? m_nContentWidth : ((W - cw) / cw) * cw;
  int vPage;
  if (!m_bRamMonitor) {
    // A space smaller than the scroll range still pages by at least one.
    DWORD divisor = m_nAddressMax / static_cast<DWORD>(m_nScrollMax);
    if (divisor < 1) divisor = 1;
    // One scroll step stands for divisor bytes. A last address of FFFF gives 65535 / 32767 = 2, so
    // 21 lines page by 10; for FFFFFFFF the quotient is 0 and is raised to 1.
    vPage = static_cast<int>(static_cast<DWORD>(m_nLinesOnScreen - 1) / divisor);
    if (vPage < 1) vPage = 1;
  } else {
    vPage = (m_nLinesOnScreen - 2) * m_nUnitsPerLine;
    // A small range can hold less than a screen, and a window of one or two lines gives no
    // positive page, so both ends are limited.
    if (vPage > m_nScrollMax) vPage = m_nScrollMax;
    if (vPage < 1) vPage = 1;
  }
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // The mask leaves the position out; the checks after each call pull it back if the range has
  // shrunk.
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMin = 0;
  si.nMax = m_nContentWidth / cw;
  si.nPage = static_cast<UINT>(hPage / cw);
  SetScrollInfo(SB_HORZ, &si, FALSE);
  if (GetScrollPos(SB_HORZ) > si.nMax) SetScrollPos(SB_HORZ, si.nMax, FALSE);
  si.nMax = m_nScrollMax;
  si.nPage = static_cast<UINT>(vPage);
  SetScrollInfo(SB_VERT, &si, FALSE);
  if (GetScrollPos(SB_VERT) > m_nScrollMax) SetScrollPos(SB_VERT, m_nScrollMax, FALSE);
  ShowScrollBar(SB_VERT, TRUE);
  if (W < m_nContentWidth) {
    ShowScrollBar(SB_HORZ, TRUE);
  } else {
    ShowScrollBar(SB_HORZ, FALSE);
    // Painting shifts by this position, so it must return to 0 when the bar goes, or the left part
    // would stay out of view.
    SetScrollPos(SB_HORZ, 0, FALSE);
  }
}

void CDumpView::Redraw(BOOL bRecalc) {
  if (bRecalc) RecalcLayout();
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

// Takes the unit as raw bits, and size and format decide how they are read: the byte FF is 255 in
// format 0, -1 in format 1 and ff in format 2. Decimals are padded on the left to the width, while
// hexadecimal texts already have their full length.
void CDumpView::FormatUnit(CString& out, DWORD value, int unitSize, int format, int width) {
  char buf[32];
  buf[0] = '\0';
  switch (format) {
    case 0:
      if (unitSize == 1)
        std::snprintf(buf, sizeof buf, "%u", value & 0xFFFFu);
      else if (unitSize == 2)
        std::snprintf(buf, sizeof buf, "%u", value);
      else
        std::snprintf(buf, sizeof buf, "%u", value & 0xFFu);
      break;
    case 1:
      // Narrowing to the signed type of the unit's size brings out the sign: FFFE becomes -2, not
      // 65534.
      if (unitSize == 1)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<std::int16_t>(value & 0xFFFF)));
      else if (unitSize == 2)
        std::snprintf(buf, sizeof buf, "%d", static_cast<std::int32_t>(value));
      else
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<std::int8_t>(value & 0xFF)));
      break;
    case 2:
      if (unitSize == 1)
        std::snprintf(buf, sizeof buf, "%04x", value & 0xFFFFu);
      else if (unitSize == 2)
        std::snprintf(buf, sizeof buf, "%08x", value);
      else
        std::snprintf(buf, sizeof buf, "%02x", value & 0xFFu);
      out = buf;
      return;
    default:
      out = CString(' ', width > 0 ? width : 0);
      return;
  }
  const int len = static_cast<int>(std::strlen(buf));
  // A text that is too long is kept whole rather than cut.
  out = len < width ? CString(' ', width - len) + buf : CString(buf);
}

// Gives exactly one character for each byte, which keeps the column aligned. A tab becomes a
// blank, and bytes from 80 hexadecimal up are ruled out before isprint, whose answer for them
// depends on the locale.
char CDumpView::AsciiOf(BYTE b) {
  if (b == 9) return ' ';
  if (b >= 0x80 || !std::isprint(b)) return '.';
  return static_cast<char>(b);
}

// A unit counts as mapped only if each of its bytes is; one unmapped byte out of four makes the
// whole cell dashes.
BOOL CDumpView::IsUnitMapped(DWORD address) {
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return FALSE;
  for (int i = 0; i < m_nUnitBytes; ++i) {
    // The found entry is a token (dbgfunc/mapentry.h): nothing to release.
    IUnknown* info = nullptr;
    if (memory->FindMappingInfo(static_cast<LONG>(address + i), 1, &info) != S_OK) return FALSE;
  }
  return TRUE;
}

// Returns a pointer only if the whole run lies in the bytes held. With 16 bytes held from 100
// hexadecimal, four bytes at 10E would need offset 14 + 4 = 18 and give null.
const BYTE* CDumpView::DisplayBytes(DWORD address, int count) const {
  if (!m_pDisplay || address < m_nDisplayAddress) return nullptr;
  const std::uint64_t offset = address - m_nDisplayAddress;
  if (offset + static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(m_nDisplayLength)) return nullptr;
  return m_pDisplay + offset;
}

DWORD CDumpView::UnitValue(const BYTE* p, int bytes) const {
  DWORD value = 0;
  for (int i = 0; i < bytes; ++i) {
    const DWORD b = p[i];
    // The shift puts the first byte lowest for a little-endian target and highest otherwise.
    value |= m_bLittleEndian ? b << (8 * i) : b << (8 * (bytes - 1 - i));
  }
  return value;
}

// The first match wins: mark range, then the access check, then a changed value. A changed cell
// inside a mark range therefore shows the mark colours.
void CDumpView::CellColours(DWORD address, int size, BOOL readable, BOOL changed, COLORREF& fore, COLORREF& back) {
  int item = 0;
  VARIANT_BOOL inside = VARIANT_FALSE;
  if (Addin().service2 && Addin().service2->IsInMarkRange(static_cast<LONG>(address), &inside) == S_OK && inside)
    item = 5;
  else if (Addin().memoryCommand &&
           Addin().memoryCommand->CheckMemoryAccess(static_cast<LONG>(address), size, 4) == S_OK)
    item = 6;
  else if (readable && changed)
    item = 1;
  fore = m_crFore[item];
  back = m_crBack[item];
}

void CDumpView::PaintView(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, m_crBack[0]);
  // The highlight starts empty at each paint; the copy command reads a right edge of 0 as no
  // selection.
  m_rcHighlight.SetRect(0, 0, 0, 0);
  CFont* old = WindowFont().GetSafeHandle() ? pDC->SelectObject(&WindowFont()) : nullptr;
  if (m_bReady) {
    if (m_bRamMonitor)
      DrawRamMonitor(pDC);
    else
      DrawDump(pDC);
  }
  // The view's font is taken out of the device context again, and only if it was selected above.
  if (old) pDC->SelectObject(old);
}

void CDumpView::OnPaint() {
  CPaintDC dc(this);
  PaintView(&dc);
}

void CDumpView::DrawDump(CDC* pDC) {
  if (m_nUnitsOnScreen == 0) return;
  // Getting the buffer can cost the view its focus; it is taken back only if the view had it
  // before.
  const bool hadFocus = ::GetFocus() == m_hWnd;
  const BYTE* buffer = GetDisplayBuffer(m_nTopAddress, m_nUnitsOnScreen);
  if (hadFocus && ::GetFocus() != m_hWnd) SetFocus();
  if (!buffer) return;
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;

  const COLORREF oldFore = pDC->SetTextColor(m_crFore[0]);
  const COLORREF oldBack = pDC->SetBkColor(m_crBack[0]);
  const int ub = m_nUnitBytes;
  const int cw = m_nCharWidth;
  const int x0 = -GetScrollPos(SB_HORZ) * cw;
  const std::uint64_t lineBytes = static_cast<std::uint64_t>(m_nUnitsPerLine) * ub;
  const std::uint64_t last = m_nAddressMax;
  const UINT fmt = DT_NOCLIP | DT_NOPREFIX;
  bool ended = false;
  CString cell;
  for (int line = 0; line < m_nLinesOnScreen && !ended; ++line) {
    const std::uint64_t lineAddress = m_nTopAddress + lineBytes * line;
    if (lineAddress > last) break;
    const int y = line * m_nLineHeight;
    const CString addressText = FormatAddressText(static_cast<DWORD>(lineAddress)) + ":";
    pDC->TextOut(x0, y, addressText);
    int column = m_nAddressChars + 1;
    for (int k = 0; k < m_nUnitsPerLine; ++k, column += m_nCellChars + 1) {
      const std::uint64_t a64 = lineAddress + static_cast<std::uint64_t>(k) * ub;
      CRect cellRect(x0 + column * cw, y, x0 + (column + m_nCellChars + 1) * cw, y + m_nLineHeight);
      if (a64 + ub - 1 > last) {
        // Past the end of the address space: blanks, and no further line.
        ended = true;
        pDC->DrawText(CString(' ', m_nCellChars) + " ", &cellRect, fmt);
        // Goes on rather than leaving the loop, so that column still advances and the ASCII part
        // starts in its usual place.
        continue;
      }
      const DWORD a = static_cast<DWORD>(a64);
      const BOOL readProtected = memory && memory->CheckMemoryAccess(static_cast<LONG>(a), ub, 1) == S_OK;
      // Access protection is tested first, then the mapping, and only then are the bytes held
      // used; the X therefore wins over dashes.
      if (readProtected) {
        cell = CString('X', m_nCellChars);
      } else if (!IsUnitMapped(a)) {
        cell = CString('-', m_nCellChars);
      } else if (const BYTE* p = DisplayBytes(a, ub)) {
        FormatUnit(cell, UnitValue(p, ub), m_nUnitSize, m_nDisplayFormat, m_nCellChars);
      } else {
        cell = CString(' ', m_nCellChars);  // outside the bytes read (a frozen range that the window outgrew)
      }
      COLORREF fore, back;
      // A protected unit is passed as neither readable nor changed, so it does not get the colour
      // for changes.
      CellColours(a, ub, !readProtected, !readProtected && IsUnitChanged(a), fore, back);
      const bool coloured = fore != m_crFore[0] || back != m_crBack[0];
      if (coloured) {
        pDC->SetTextColor(fore);
        pDC->SetBkColor(back);
      }
      pDC->DrawText(cell + " ", &cellRect, fmt);
      if (coloured) {
        pDC->SetTextColor(m_crFore[0]);
        pDC->SetBkColor(m_crBack[0]);
      }
    }
    if (!m_bShowAscii) continue;
    // The cell loop left column just behind the last cell, so the characters follow on from there.
    for (std::uint64_t j = 0; j < lineBytes; ++j, ++column) {
      const std::uint64_t a64 = lineAddress + j;
      if (a64 > last) break;
      const DWORD a = static_cast<DWORD>(a64);
      const BYTE* p = DisplayBytes(a, 1);
      const char text[2] = {p ? AsciiOf(*p) : ' ', '\0'};
      const BOOL readable = !(memory && memory->CheckMemoryAccess(static_cast<LONG>(a), 1, 1) == S_OK);
      COLORREF fore, back;
      // Tested byte by byte, so within a changed unit of four only the characters of the changed
      // bytes take the colour.
      CellColours(a, 1, readable, readable && IsByteChanged(a), fore, back);
      pDC->SetTextColor(fore);
      pDC->SetBkColor(back);
      CRect charRect(x0 + column * cw, y, x0 + (column + 1) * cw, y + m_nLineHeight);
      pDC->DrawText(text, 1, &charRect, fmt);
    }
    // The next line begins with its address, which must appear in the normal colours.
    pDC->SetTextColor(m_crFore[0]);
    pDC->SetBkColor(m_crBack[0]);
  }
  pDC->SetTextColor(oldFore);
  pDC->SetBkColor(oldBack);
}

// Gives -1 for a unit not wholly inside the monitored range, 0 where nothing can be shown, and
// otherwise the attribute bits of its bytes joined.
int CDumpView::GetRamMonitorAttribute(DWORD address, int size, int buffer) {
  // The lowest bit picks one of the two collected buffers, so any number is a valid index.
  const std::vector<BYTE>& attr = m_aMonitorAttr[buffer & 1];
  if (attr.empty()) return 0;
  if (address < m_nRangeStart ||
      static_cast<std::uint64_t>(address) + size - 1 > static_cast<std::uint64_t>(m_nRangeStart) + attr.size() - 1)
    return -1;
  if (Addin().memoryCommand && Addin().memoryCommand->CheckMemoryAccess(static_cast<LONG>(address), size, 1) == S_OK)
    return 0;
  int value = 0;
  for (int i = 0; i < size; ++i) {
    const BYTE b = attr[address - m_nRangeStart + i];
    // One byte without an attribute makes the whole unit 0, even if its neighbours have one.
    if (b == 0) return 0;
    // Joined with OR, so bytes with 3 and 5 make 7, which GetAccessColours shows in the colours
    // for both access bits.
    value |= b;
  }
  return value;
}

void CDumpView::FormatRamMonitorCell(CString& out, DWORD address, int bytes, int buffer) {
  const int attribute = GetRamMonitorAttribute(address, bytes, buffer);
  const bool ascii = bytes == 1 && m_nUnitBytes != 1 ? true : false;
  (void)ascii;
  if (attribute < 1) {
    // The two results that are not positive look different: X for 0 and dashes for -1.
    out = attribute == 0 ? CString('X', m_nCellChars) : CString('-', m_nCellChars);
    return;
  }
  const std::vector<BYTE>& data = m_aMonitorData[buffer & 1];
  // Cannot go below zero: a positive attribute means that the address is not before the range.
  const std::size_t offset = address - m_nRangeStart;
  // The data and attribute buffers have sizes of their own, so passing the attribute test does not
  // prove that the data reaches this far.
  if (offset + bytes > data.size()) {
    out = CString('-', m_nCellChars);
    return;
  }
  FormatUnit(out, UnitValue(data.data() + offset, bytes), m_nUnitSize, m_nDisplayFormat, m_nCellChars);
}

void CDumpView::GetAccessColours(int attribute, COLORREF& fore, COLORREF& back) const {
  int item = 0;
  if (attribute >= 0) {
    // Only bits 1 and 2 choose the colour. Attributes 2 and 3 give item 3, 4 and 5 give item 2, 6
    // and 7 give item 4, and 1 keeps the normal colours.
    switch ((attribute >> 1) & 3) {
      case 1:
        item = 3;
        break;
      case 2:
        item = 2;
        break;
      case 3:
        item = 4;
        break;
      default:
        break;
    }
  }
  fore = m_crFore[item];
  back = m_crBack[item];
}

// Paints like DrawDump but takes its bytes from monitor buffer 0, and its colours show the kind of
// access, not changes.
void CDumpView::DrawRamMonitor(CDC* pDC) {
  const int ub = m_nUnitBytes;
  const int cw = m_nCharWidth;
  const int x0 = -GetScrollPos(SB_HORZ) * cw;
  const std::uint64_t lineBytes = static_cast<std::uint64_t>(m_nUnitsPerLine) * ub;
  const UINT fmt = DT_NOCLIP | DT_NOPREFIX;
  const COLORREF oldFore = pDC->SetTextColor(m_crFore[0]);
  const COLORREF oldBack = pDC->SetBkColor(m_crBack[0]);
  CString cell;
  for (int line = 0; line < m_nLinesOnScreen; ++line) {
    const std::uint64_t lineAddress = m_nTopAddress + lineBytes * line;
    // Ends at the first line that starts beyond the range. Units past the end on the last line get
    // attribute -1 and show dashes.
    if (lineAddress > m_nRangeEnd) break;
    const int y = line * m_nLineHeight;
    pDC->SetTextColor(m_crFore[0]);
    pDC->SetBkColor(m_crBack[0]);
    pDC->TextOut(x0, y, FormatAddressText(static_cast<DWORD>(lineAddress)) + ":");
    int column = m_nAddressChars + 1;
    for (int k = 0; k < m_nUnitsPerLine; ++k, column += m_nCellChars + 1) {
      const DWORD a = static_cast<DWORD>(lineAddress + static_cast<std::uint64_t>(k) * ub);
      FormatRamMonitorCell(cell, a, ub, 0);
      COLORREF fore, back;
      GetAccessColours(GetRamMonitorAttribute(a, ub, 0), fore, back);
      pDC->SetTextColor(fore);
      pDC->SetBkColor(back);
      CRect cellRect(x0 + column * cw, y, x0 + (column + m_nCellChars + 1) * cw, y + m_nLineHeight);
      pDC->DrawText(cell + " ", &cellRect, fmt);
    }
    if (!m_bShowAscii) continue;
    for (std::uint64_t j = 0; j < lineBytes; ++j, ++column) {
      const DWORD a = static_cast<DWORD>(lineAddress + j);
      const int attribute = GetRamMonitorAttribute(a, 1, 0);
      char ch = '.';
      const std::vector<BYTE>& data = m_aMonitorData[0];
      // The attribute is tested first: a positive one means that the address is not before the
      // range, so the unsigned subtraction cannot wrap.
      if (attribute >= 1 && a - m_nRangeStart < data.size()) ch = AsciiOf(data[a - m_nRangeStart]);
      COLORREF fore, back;
      GetAccessColours(attribute, fore, back);
      pDC->SetTextColor(fore);
      pDC->SetBkColor(back);
      CRect charRect(x0 + column * cw, y, x0 + (column + 1) * cw, y + m_nLineHeight);
      pDC->DrawText(&ch, 1, &charRect, fmt);
    }
  }
  pDC->SetTextColor(oldFore);
  pDC->SetBkColor(oldBack);
}

// Keeps the newest text first and each text once, ignoring case. Entering b into the list a, b, c
// gives b, a, c.
void CDumpView::AddToHistory(const CString& text) {
  if (text.IsEmpty()) return;
  CStringArray& history = History();
  for (int i = 0; i < history.GetSize(); ++i) {
    // The old entry is removed and the new spelling stored. Returning at once also keeps the loop
    // from going on over a list that has shifted.
    if (history[i].CompareNoCase(text) == 0) {
      history.RemoveAt(i);
      history.InsertAt(0, text);
      return;
    }
  }
  // Only a new text can make the list longer, so only here does the oldest entry make room.
  if (history.GetSize() >= MaxHistory()) history.RemoveAt(history.GetSize() - 1);
  history.InsertAt(0, text);
}

using dbgwin::ItemInt;

// Decides during the drag whether the object can yield one address: a register, an item with a
// valid address, or an overloaded function whose choice is left to the drop.
BOOL CDumpView::CanDropObject(IUnknown* object, CWnd*) {
  if (!CanUseAddressBox() || !object) return FALSE;
  zc::ComPtr<IDispatch> item;
  if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(item.GetAddressOf()))) || !item)
    return FALSE;
  LONG probe = 0;
  // ItemValue reports whether the property can be read at all, which tells a foreign object from
  // one whose value is 0.
  if (!dbgwin::ItemValue(item.Get(), "MultiSelect", probe)) return FALSE;  // not a debugger object
  if (ItemInt(item.Get(), "MultiSelect") != 0) return FALSE;
  if (ItemInt(item.Get(), "RegisterData") != 0) return TRUE;
  if (ItemInt(item.Get(), "DataOk") != 0) return static_cast<DWORD>(ItemInt(item.Get(), "Address")) != 0xFFFFFFFF;
  return ItemInt(item.Get(), "OverloadFunction") == VARIANT_TRUE;
}

// A register leads to the address it contains, any other item to its own address. Both set the top
// and take the focus, but only the second enters the history.
BOOL CDumpView::OnDropObject(IUnknown* object, CWnd*) {
  zc::ComPtr<IDispatch> item;
  if (!object || FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(item.GetAddressOf()))) || !item)
    return FALSE;
  LONG probe = 0;
  if (!dbgwin::ItemValue(item.Get(), "RegisterData", probe)) return FALSE;  // not a debugger object
  if (ItemInt(item.Get(), "RegisterData") != 0) {
    DWORD address = static_cast<DWORD>(ItemInt(item.Get(), "RegisterValue"));
    // The address is again carried in a LONG and compared as DWORD, since 80000000 would be
    // negative as a signed number. A register value beyond the end leads to address 0.
    LONG maxLong = static_cast<LONG>(m_nAddressMax);
    if (zc::ComPtr<pilothub::IManager> manager = Manager()) manager->GetMaxAddress(&maxLong);
    if (address > static_cast<DWORD>(maxLong)) address = 0;
    SetTopAddress(address, TRUE);
    return TRUE;
  }
  // The number behind VARIANT_TRUE is -1, so this is the same case that CanDropObject accepts
  // last.
  if (ItemInt(item.Get(), "OverloadFunction") == -1) {
    VARIANT picked;
    VariantInit(&picked);
    if (FAILED(zo::Invoke(item.Get(), "ShowFunctionDialog", DISPATCH_METHOD, {}, &picked))) return FALSE;
    VARIANT n;
    VariantInit(&n);
    // Only a result of 0 goes on; any other number, or one that cannot be converted, ends the drop
    // with the view unmoved.
    const bool refused = FAILED(VariantChangeType(&n, &picked, 0, VT_I4)) || n.lVal != 0;
    VariantClear(&picked);
    if (refused) return FALSE;
  }
  const DWORD address = static_cast<DWORD>(ItemInt(item.Get(), "Address"));
  SetTopAddress(address, TRUE);
  AddToHistory(FormatAddressText(address));
  return TRUE;
}

// Windows has one caret for all windows of a thread, so the view makes its own when it gets the
// focus and destroys it in OnKillFocus.
void CDumpView::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  m_bCaretEnabled = TRUE;
  SetCaret(m_nCaretAddress, m_bCaretInAscii);
}

void CDumpView::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  DestroyViewCaret();
}

UINT CDumpView::OnGetDlgCode() {
  // Without these flags a dialog-style parent would use the arrows, Tab and Enter for moving
  // between controls.
  return static_cast<UINT>(Default()) | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

LRESULT CDumpView::OnSysColorChangeMsg(WPARAM, LPARAM) {
  // m_crFore and m_crBack hold copies of the colours, so they are loaded afresh before the default
  // handling.
  ApplyFontAndColours();
  return Default();
}
