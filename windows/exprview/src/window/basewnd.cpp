/*
 * Keeps a tree control and a set of watch items in step. Rows hold no text of their own:
 * InsertVariable stores the item in the row's node and the row handle in the item, and names,
 * values, colours and icons are fetched through that pair whenever the control asks or paints.
 * Changes flow in from the page as InsertEntry, RemoveEntry and ClearEntries, and user edits flow
 * out through EditValue and EditExpression. The page exists from the end of CreateWatchWindow
 * until OnDestroy, so code using page_ has to allow for null. Errors travel in the shared
 * WatchErrorState, which is reset before an operation and read right after it.
 */
#include "window/basewnd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "addin.h"
#include "addin/addin.h"
#include "addin/fontcolor.h"
#include "dbgwin/fontcolor.h"
#include "dbgwin/protecterrdlg.h"
#include "mfc/dialog.h"
#include "mfc/gdi.h"
#include "model/composite.h"
#include "model/texts.h"
#include "model/variable.h"
#include "watch/watchmanager.h"
#include "window/page.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace exprview {

// Walks the text character by character in the ANSI code page, so a double-byte character that
// would straddle the limit is left out whole. With limit 4, three single-byte characters followed
// by a two-byte one make 5 bytes; the walk stops at 3, because the next step would reach 5. Text
// within the limit comes back unchanged.
std::string CutAtCharacter(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  const char* begin = text.c_str();
  const char* p = begin;
  while (*p) {
    const char* next = CharNextA(p);
    if (static_cast<std::size_t>(next - begin) > limit) break;
    p = next;
  }
  return std::string(begin, p);
}

// Several commands are listed under two ids with the same handler, so a new command pair needs
// both its action and its update entry for each id. The ranges with equal ends are there because
// ON_COMMAND_RANGE passes the id to the handler, which the shared option and radix handlers take
// as their argument.
BEGIN_MESSAGE_MAP(CWatchBaseWnd, SECTreeCtrl)
ON_NOTIFY_REFLECT(TVN_GETDISPINFO, OnGetDispInfo)
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_WM_PAINT()
ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
ON_WM_DESTROY()
ON_WM_MOUSEMOVE()
ON_WM_CONTEXTMENU()
ON_WM_RBUTTONDOWN()
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCopy)
ON_COMMAND(ID_EDIT_UNDO, OnUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndo)
ON_COMMAND(ID_EDIT_REDO, OnRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateRedo)
ON_COMMAND(38951, OnClearMarks)
ON_UPDATE_COMMAND_UI(38951, OnUpdateClearMarks)
ON_COMMAND(39177, OnClearMarks)
ON_UPDATE_COMMAND_UI(39177, OnUpdateClearMarks)
ON_COMMAND_RANGE(kCmdShowType, kCmdShowType, OnDisplayOption)
ON_COMMAND_RANGE(kCmdShowAddress, kCmdShowAddress, OnDisplayOption)
ON_COMMAND_RANGE(kCmdShowScope, kCmdShowScope, OnDisplayOption)
ON_UPDATE_COMMAND_UI(kCmdShowType, OnUpdateDisplayOption)
ON_UPDATE_COMMAND_UI(kCmdShowAddress, OnUpdateDisplayOption)
ON_UPDATE_COMMAND_UI(kCmdShowScope, OnUpdateDisplayOption)
ON_COMMAND_RANGE(kCmdRadixNatural, kCmdRadixNatural, OnRadix)
ON_COMMAND_RANGE(kCmdRadixBinary, kCmdRadixHex, OnRadix)
ON_UPDATE_COMMAND_UI(kCmdRadixNatural, OnUpdateRadix)
ON_UPDATE_COMMAND_UI_RANGE(kCmdRadixBinary, kCmdRadixHex, OnUpdateRadix)
ON_COMMAND(38942, OnAddEvent)
ON_UPDATE_COMMAND_UI(38942, OnUpdateAddEvent)
ON_COMMAND(39175, OnAddEvent)
ON_UPDATE_COMMAND_UI(39175, OnUpdateAddEvent)
ON_COMMAND(38940, OnAddToWatch)
ON_UPDATE_COMMAND_UI(38940, OnUpdateAddToWatch)
ON_COMMAND(39178, OnAddToWatch)
ON_UPDATE_COMMAND_UI(39178, OnUpdateAddToWatch)
ON_COMMAND(38932, OnShowMemory)
ON_UPDATE_COMMAND_UI(38932, OnUpdateShowMemory)
ON_COMMAND(39179, OnShowMemory)
ON_UPDATE_COMMAND_UI(39179, OnUpdateShowMemory)
ON_COMMAND(39182, OnShowCoverage)
ON_UPDATE_COMMAND_UI(39182, OnUpdateShowCoverage)
ON_COMMAND(38933, OnShowCoverage)
ON_UPDATE_COMMAND_UI(38933, OnUpdateShowCoverage)
ON_COMMAND(38961, OnEditName)
ON_UPDATE_COMMAND_UI(38961, OnUpdateEditName)
ON_COMMAND(38962, OnEditValueCommand)
ON_UPDATE_COMMAND_UI(38962, OnUpdateEditValue)
ON_COMMAND(ID_FILE_SAVE_AS, OnSaveRowsAs)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateAlways)
ON_COMMAND(ID_FILE_PRINT, OnPrint)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateAlways)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPreview)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateAlways)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateSelectAll)
END_MESSAGE_MAP()

CWatchBaseWnd::CWatchBaseWnd(int kind, UINT headingsId) : kind_(kind), headingsId_(headingsId) {}

// OnDestroy clears page_ when it releases the list, so this releases it only if the window still
// had its page.
CWatchBaseWnd::~CWatchBaseWnd() {
  if (page_) WatchManager::Get().ReleaseList(this);
}

namespace {

// One font for every window of the add-in.
CFont& SharedFont() {
  // Built on the first call and kept until the program ends, so the handle given to the windows by
  // WM_SETFONT does not go away with one of them.
  static CFont font;
  return font;
}

// The absolute character height of a font on the screen.
int CharHeight(HGDIOBJ font) {
  HDC screen = ::GetDC(HWND());
  // The previous font has to be selected back before the DC is released, since a font must not
  // stay selected in a DC that is given up.
  HGDIOBJ old = ::SelectObject(screen, font);
  TEXTMETRICA tm{};
  ::GetTextMetricsA(screen, &tm);
  ::SelectObject(screen, old);
  ::ReleaseDC(HWND(), screen);
  return std::abs(static_cast<int>(tm.tmHeight));
}

}  // namespace

// Can be called again whenever the settings change, and does nothing before the window exists. The
// row height is 20 pixels plus the difference between the chosen font and the default GUI font:
// heights of 16 and 13 give 20 + 16 - 13 = 23. The lower bound of 1 keeps a very small font from
// giving a zero or negative height.
void CWatchBaseWnd::ApplyFontAndColors() {
  if (!m_hWnd) return;
  CFont& font = SharedFont();
  dbgwin::LoadWindowFont(Addin().fontColor, font);
  if (font.GetSafeHandle()) {
    // WM_SETFONT does not hand over ownership of the font. FALSE leaves out the redraw, as the
    // Invalidate at the end covers it.
    SendMessage(WM_SETFONT, font.GetSafeHandle().v, FALSE);
    const int height = 20 + CharHeight(font.GetSafeHandle()) - CharHeight(::GetStockObject(DEFAULT_GUI_FONT));
    SetItemHeight(static_cast<SHORT>(std::max(1, height)));
  }
  COLORREF text = 0, back = 0;
  // No item means change state 0, which selects colour pair 0.
  GetItemColors(nullptr, text, back);
  SetTextColor(text);
  SetBkColor(back);
  Invalidate();
}

// Returns FALSE as soon as the control, the tip or the page cannot be made. The page comes last,
// so the window it is given already has its columns, font and tip.
BOOL CWatchBaseWnd::CreateWatchWindow(CWnd* parent, const CRect& rect, UINT id) {
  if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | 0x2D, rect, parent, id)) return FALSE;
  ApplyFontAndColors();
  SetListCtrlStyle(0x500000 | 0x2000000);
  std::string headings = headingsId_ ? zaddin::LoadAddinString(headingsId_) : std::string();
  if (headings.empty()) headings = "Name\nValue";
  // The resource holds both headings in one string, split at the first line feed: "Name\nValue"
  // splits at 4 into "Name" and "Value". Without a line feed the whole text heads the first column
  // and the second heading is empty.
  const std::size_t lf = headings.find('\n');
  const std::string name = headings.substr(0, lf);
  const std::string value = lf == std::string::npos ? std::string() : headings.substr(lf + 1);
  SetColumnHeading(0, name.c_str());
  SetColumnWidth(0, 200);
  InsertColumn(1, value.c_str(), LVCFMT_LEFT, 200);
  InsertColumn(2, "", LVCFMT_LEFT, 0);
  // The value tips: one tool over the whole window, its text asked when it
  // shows, inactive until the mouse comes to a row.
  if (!tip_.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) return FALSE;
  // With TTF_IDISHWND the id is the window handle itself, and TTF_SUBCLASS lets the tip watch the
  // window's mouse messages. The callback text makes the tip send TTN_GETDISPINFO, which OnNotify
  // answers.
  TOOLINFO tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = m_hWnd;
  tool.uId = static_cast<UINT_PTR>(m_hWnd.v);
  tool.lpszText = LPSTR_TEXTCALLBACK;
  if (!tip_.SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool))) return FALSE;
  tip_.Activate(FALSE);
  tipRow_ = HTREEITEM();
  page_ = WatchManager::Get().CreateList(kind_, this);
  return page_ != nullptr;
}

void CWatchBaseWnd::OnMouseMove(UINT nFlags, CPoint point) {
  UINT where = 0;
  const HTREEITEM row = HitTest(point, &where);
  // Leaving the rows counts as a change too: HitTest then gives no row, tipRow_ becomes null and
  // OnNotify answers with an empty text. Moves within one row leave the tip alone, so it does not
  // flicker.
  if (tip_.m_hWnd && row != tipRow_) {
    // Another row: the shown tip goes and the next rest asks for the new text.
    tipRow_ = row;
    tip_.Activate(FALSE);
    tip_.Activate(TRUE);
    // Raises the tip in the window order without moving, sizing or activating it, so the focus
    // stays where it is.
    tip_.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The tip was just reactivated, so it is handed the current move to start its timing from. The
    // message carries client coordinates in lParam and screen coordinates in pt.
    MSG msg{m_hWnd, WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y), 0, POINT{}};
    ::GetCursorPos(&msg.pt);
    tip_.RelayEvent(&msg);
  }
  SECTreeCtrl::OnMouseMove(nFlags, point);
}

// Collapsed members are not measured, because the walk follows only rows whose parents are
// expanded. In the name column the indentation is added: a text of 50 pixels at depth 1 with an
// indent of 19 wants 50 + 16 + 19 * 3 = 123.
int CWatchBaseWnd::FittingColumnWidth(int column) {
  CClientDC dc(this);
  CFont* font = GetFont();
  // Text must be measured in the control's own font, as a new DC starts with the system font. The
  // old font goes back before the DC is destroyed.
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  const auto width = [&dc](const CString& text) {
    return text.IsEmpty() ? 0 : static_cast<int>(dc.GetTextExtent(text).cx);
  };
  int widest = width(GetColumnHeading(column)) + 16;
  const int indent = static_cast<int>(GetIndent());
  for (HTREEITEM row = GetRootItem(); row; row = GetNextVisibleItem(row)) {
    int wanted = width(OnGetItemText(row, column)) + 16;
    if (column == 0) {
      int depth = 0;
      for (HTREEITEM up = GetParentItem(row); up; up = GetParentItem(up)) ++depth;
      wanted += indent * (depth + 2);
    }
    widest = std::max(widest, wanted);
  }
  if (old) dc.SelectObject(old);
  return widest;
}

// The heading control and the tip both send their notifications here; everything else goes on to
// the base class.
BOOL CWatchBaseWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  CHeaderCtrl* heading = GetHeadingCtrl();
  if (header && heading && header->hwndFrom == heading->m_hWnd &&
      header->code == static_cast<UINT>(HDN_DIVIDERDBLCLICKA)) {
    const int column = reinterpret_cast<NMHEADERA*>(lParam)->iItem;
    // A double click on another column's divider is still reported as handled, but changes no
    // width, so the third column keeps its zero width.
    if (column == 0 || column == 1) {
      SetColumnWidth(column, FittingColumnWidth(column));
      Invalidate();
    }
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (header && tip_.m_hWnd && header->hwndFrom == tip_.m_hWnd && header->code == static_cast<UINT>(TTN_GETDISPINFOA)) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    // The tip reads the text through the pointer after this handler returns, so it has to live in
    // a member and not in a local string. An empty text shows no tip.
    tipText_ = IsRealRow(tipRow_) ? TipOf(tipRow_) : std::string();
    info->lpszText = const_cast<LPSTR>(tipText_.c_str());
    info->szText[0] = '\0';
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return SECTreeCtrl::OnNotify(wParam, lParam, pResult);
}

// Without a page or a window the matching fields keep the defaults of ViewSettings.
ViewSettings CWatchBaseWnd::SaveViewSettings() {
  ViewSettings settings;
  if (page_) {
    settings.showType = page_->ShowType() ? 1 : 0;
    settings.showAddress = page_->ShowAddress() ? 1 : 0;
    settings.showScope = page_->ShowScope() ? 1 : 0;
  }
  if (m_hWnd) {
    settings.nameWidth = GetColumnWidth(0);
    settings.valueWidth = GetColumnWidth(1);
  }
  return settings;
}

void CWatchBaseWnd::RestoreViewSettings(const ViewSettings& settings) {
  if (page_) {
    page_->SetShowType(settings.showType != 0);
    page_->SetShowAddress(settings.showAddress != 0);
    page_->SetShowScope(settings.showScope != 0);
  }
  if (m_hWnd) {
    SetColumnWidth(0, settings.nameWidth);
    SetColumnWidth(1, settings.valueWidth);
  }
  RedrawItems();
}

// page_ is cleared before the release, so anything that runs during ReleaseList finds no page, and
// the destructor does not release the list a second time.
void CWatchBaseWnd::OnDestroy() {
  if (tip_.m_hWnd) tip_.DestroyWindow();
  tipRow_ = HTREEITEM();
  if (page_) {
    page_ = nullptr;
    WatchManager::Get().ReleaseList(this);
  }
  SECTreeCtrl::OnDestroy();
}

// Every row's node is made here, which is what makes the static_cast to _Node in the other methods
// valid.
SECTreeNode* CWatchBaseWnd::CreateTreeNode(HTREEITEM) { return new _Node; }

VariableDecorator* CWatchBaseWnd::DecoratorOf(HTREEITEM row) const {
  auto* node = static_cast<_Node*>(GetTreeNode(row));
  return node ? node->decorator : nullptr;
}

// Null both for no item and for an item whose window entry is 0, the value RemoveEntry leaves
// behind.
HTREEITEM CWatchBaseWnd::RowOf(const VariableDecorator* item) const {
  return item ? HTREEITEM(item->GetWindowEntry()) : HTREEITEM();
}

// The two low bits of the state decide first: 1 gives pair 3, 2 gives pair 2 and 3 gives pair 4.
// Only when both are clear does kMarkChanged choose between pair 1 and pair 0, so a state with low
// bits 3 and that mark still gives pair 4.
void CWatchBaseWnd::GetItemColors(VariableDecorator* item, COLORREF& text, COLORREF& back) const {
  const USHORT state = item ? item->GetChangeState() : 0;
  std::size_t pair = 0;
  switch (state & 3) {
    case 1:
      pair = 3;
      break;
    case 2:
      pair = 2;
      break;
    case 3:
      pair = 4;
      break;
    default:
      pair = (state & kMarkChanged) ? 1 : 0;
      break;
  }
  const std::vector<zaddin::ColorItem>& items = ColorItems();
  // A shorter list falls back to the plain pair, so the list must have at least one entry.
  if (pair >= items.size()) pair = 0;
  const zaddin::ColorItem& c = items[pair];
  // Each colour is settled on its own: the configured one, else the item's default, else the
  // system colour. A row can therefore mix a chosen text colour with the system background.
  auto pick = [](COLORREF configured, COLORREF fallback, int system) {
    if (configured != zaddin::kAutoColor) return configured;
    if (fallback != zaddin::kAutoColor) return fallback;
    return ::GetSysColor(system);
  };
  text = pick(c.foreColor, c.defaultForeColor, c.autoForeIndex);
  back = pick(c.backColor, c.defaultBackColor, c.autoBackIndex);
}

// IsRealRow has to come first, as it guarantees that the row has an item to ask.
bool CWatchBaseWnd::CanEditValue(HTREEITEM row) { return IsRealRow(row) && DecoratorOf(row)->HasValue(); }

// Edited expressions have no effect until a derived window overrides this.
void CWatchBaseWnd::ChangeExpression(HTREEITEM, const std::string&) {}

// -1 means no icon; DrawItem draws one only from index 0 up.
void CWatchBaseWnd::GetItemImages(HTREEITEM, int& image, int& selectedImage) { image = selectedImage = -1; }

std::string CWatchBaseWnd::GetTipText(HTREEITEM) { return {}; }

std::string CWatchBaseWnd::TipOf(HTREEITEM row) {
  if (!IsRealRow(row)) return {};
  return CutAtCharacter(GetTipText(row), kTipTextLimit);
}

// Cuts at 259 bytes, which leaves room for the terminating zero in a buffer of 260. Columns other
// than 0 and 1 are empty, and suppressValues blanks the values while the names stay.
CString CWatchBaseWnd::OnGetItemText(HTREEITEM hItem, int nCol) const {
  VariableDecorator* item = DecoratorOf(hItem);
  if (!item || hItem == blankRow_) return CString();
  std::string text;
  if (nCol == 0)
    item->GetName(text, true);
  else if (nCol == 1 && !suppressValues)
    item->GetValueText(text, true);
  return CString(CutAtCharacter(text, kRowTextBuffer - 1).c_str());
}

void CWatchBaseWnd::DrawItem(SECTreePaintContext& pc) {
  VariableDecorator* item = DecoratorOf(pc.hItem);
  // Selected rows and the blank row skip this and keep the colours already in the paint context.
  if (item && pc.hItem != blankRow_ && !(pc.nState & TVIS_SELECTED)) {
    GetItemColors(item, pc.rgbText, pc.rgbBk);
    // The row's colour also fills its indentation.
    CRect indent(pc.rectLabel.left - pc.xOffset, pc.rectLabel.top, pc.rectLabel.left, pc.rectLabel.bottom);
    if (indent.Width() > 0) pc.pDC->FillSolidRect(&indent, pc.rgbBk);
    // The icon lies in that part, just left of the label.
    int image = -1, selected = -1;
    GetItemImages(pc.hItem, image, selected);
    CImageList* images = GetImageList(TVSIL_NORMAL);
    int cx = 0, cy = 0;
    // With the label at 60 and an icon 16 wide, drawing starts at 60 - 16 - 1 = 43, leaving one
    // pixel free before the label. A row 20 high puts a 16 high icon 2 pixels down.
    if (image >= 0 && images && images->GetIconSize(&cx, &cy))
      ImageList_Draw(images->GetSafeHandle(), image, pc.pDC->GetSafeHdc(), pc.rectLabel.left - cx - 1,
                     pc.rectLabel.top + (pc.rectLabel.Height() - cy) / 2, ILD_TRANSPARENT);
  }
  DrawItemBase(pc);
}

void CWatchBaseWnd::InsertBlankRow() {
  TVINSERTSTRUCT insert = {};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<LPSTR>("");
  // No icon: the window answers none for the blank row.
  insert.item.iImage = I_IMAGECALLBACK;
  insert.item.iSelectedImage = I_IMAGECALLBACK;
  blankRow_ = InsertItem(&insert);
  // Stays true even when the row itself is deleted, which tells DeleteAllRows to make a new one.
  hasBlankRow_ = true;
}

// Inserts the item and, by recursion, the members it already has. A null parent means the top
// level and a null predecessor means the end. Returns null when the control refuses the row, in
// which case the item is left unlinked.
HTREEITEM CWatchBaseWnd::InsertVariable(VariableDecorator* item, HTREEITEM parent, HTREEITEM after) {
  if (!parent) parent = TVI_ROOT;
  if (!after) after = TVI_LAST;
  // New top-level rows stay above the blank row.
  if (parent == TVI_ROOT && hasBlankRow_ && blankRow_ && (after == TVI_LAST || after == blankRow_)) {
    // The control can only insert after a row, so going above the blank row means going after its
    // previous sibling, or first when it has none.
    HTREEITEM previous = GetPrevSiblingItem(blankRow_);
    after = previous ? previous : TVI_FIRST;
  }
  TVINSERTSTRUCT insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = LPSTR_TEXTCALLBACK;
  // A composite gets its expand button even with no members yet; OnItemExpanding fetches them when
  // the button is used.
  insert.item.cChildren = item->AsComposite() ? 1 : 0;
  insert.item.iImage = I_IMAGECALLBACK;
  insert.item.iSelectedImage = I_IMAGECALLBACK;
  HTREEITEM row = InsertItem(&insert);
  if (!row) return row;
  if (auto* node = static_cast<_Node*>(GetTreeNode(row))) node->decorator = item;
  item->SetWindowEntry(static_cast<std::uint32_t>(row));
  if (CompositeVariable* composite = item->AsComposite()) {
    // The predecessor advances only when a member's row was made, so one failure does not disturb
    // the order of the rest.
    HTREEITEM previous = TVI_FIRST;
    for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i)
      if (VariableDecorator* member = composite->Member(i)->item) {
        HTREEITEM made = InsertVariable(member, row, previous);
        if (made) previous = made;
      }
  }
  // Has to follow the members, since a tree row without child rows cannot be expanded.
  if (item->GetExpandState()) Expand(row, TVE_EXPAND);
  return row;
}

// Only edits of the name column count, because OnBeginLabelEdit is what sets editRow_.
bool CWatchBaseWnd::EditingBlankRow() const {
  return hasBlankRow_ && blankRow_ && GetEditControl() && editRow_ == blankRow_;
}

void CWatchBaseWnd::EndEditForRowChange() {
  // A new expression being typed stays open while the rows around it change.
  if (GetEditControl() && !EditingBlankRow()) EndEditLabelNow(TRUE);
}

void CWatchBaseWnd::InsertEntry(VariableDecorator* item, VariableDecorator* parent, VariableDecorator* after,
                                bool head) {
  EndEditForRowChange();
  // A given predecessor takes precedence over head, which only matters without one. A parent or
  // predecessor that has no row gives a null handle, which InsertVariable reads as the top level
  // or the end.
  HTREEITEM parentRow = parent ? RowOf(parent) : TVI_ROOT;
  HTREEITEM afterRow = after ? RowOf(after) : head ? TVI_FIRST : TVI_LAST;
  InsertVariable(item, parentRow, afterRow);
}

void CWatchBaseWnd::RemoveEntry(VariableDecorator* item) {
  EndEditForRowChange();
  HTREEITEM row = RowOf(item);
  if (!row) return;
  // Both directions of the link are cut before the row is deleted, so a notification sent during
  // the deletion finds no item, and RowOf no longer returns the dead handle.
  if (auto* node = static_cast<_Node*>(GetTreeNode(row))) node->decorator = nullptr;
  item->SetWindowEntry(0);
  DeleteItem(row);
}

void CWatchBaseWnd::RedrawItems() {
  if (m_hWnd) Invalidate();
}

void CWatchBaseWnd::ExpandStateChanged(VariableDecorator* item) {
  if (HTREEITEM row = RowOf(item)) Expand(row, item->GetExpandState() ? TVE_EXPAND : TVE_COLLAPSE);
}

void CWatchBaseWnd::ClearEntries() { DeleteAllRows(); }

BOOL CWatchBaseWnd::DeleteAllRows() {
  if (EditingBlankRow()) {
    // The blank row and its open edit stay; every other row goes.
    for (HTREEITEM row = GetRootItem(); row;) {
      // The sibling must be fetched first, as a deleted row can no longer be asked for it.
      const HTREEITEM next = GetNextSiblingItem(row);
      if (row != blankRow_ && !DeleteItem(row)) return FALSE;
      row = next;
    }
    return TRUE;
  }
  if (GetEditControl()) EndEditLabelNow(TRUE);
  if (!DeleteAllItems()) return FALSE;
  // The old handle died with the rows, so it is forgotten before the blank row is made anew.
  blankRow_ = HTREEITEM();
  if (hasBlankRow_) InsertBlankRow();
  return TRUE;
}

// Null when the control is empty or when the blank row is at the top.
VariableDecorator* CWatchBaseWnd::GetTopEntry() { return DecoratorOf(GetFirstVisibleItem()); }

void CWatchBaseWnd::SetTopEntry(VariableDecorator* item) {
  if (HTREEITEM row = RowOf(item)) SelectSetFirstVisible(row);
}

// False means the user declined and the operation must not start. The question comes from 64 items
// up: 63 start at once, 64 ask. A running script gets neither question nor progress dialog.
bool CWatchBaseWnd::BeginBulk(std::uint32_t count) {
  if (WatchScriptRuns()) return true;
  if (count >= 64) {
    const std::string text = ReplaceMarker(zaddin::LoadAddinString(BulkQuestionId()), "%d", std::to_string(count));
    if (AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      const std::string stopped = zaddin::LoadAddinString(11044);
      if (!stopped.empty()) AfxMessageBox(stopped.c_str());
      return false;
    }
  }
  progress_ = std::make_unique<CProgressDialog>(this);
  // A dialog that cannot be made does not stop the operation; StepBulk then answers true without
  // showing anything.
  if (!progress_->Create(zaddin::LoadAddinString(11031).c_str(), 0, static_cast<int>(count))) progress_.reset();
  return true;
}

// False tells the caller to stop, and comes only after the user has pressed cancel and confirmed
// it.
bool CWatchBaseWnd::StepBulk(std::uint32_t done) {
  if (!progress_) return true;
  if (progress_->CheckCancelButton()) {
    if (AfxMessageBox(zaddin::LoadAddinString(BulkCancelQuestionId()).c_str(), MB_YESNO) == IDYES) {
      const std::string stopped = zaddin::LoadAddinString(11044);
      if (!stopped.empty()) AfxMessageBox(stopped.c_str());
      return false;
    }
    // Without this the cancel would still be pending and the question would return at the next
    // step.
    progress_->ClearCancel();
  }
  progress_->SetPos(static_cast<int>(done));
  return true;
}

void CWatchBaseWnd::EndBulk() {
  if (!progress_) return;
  progress_->DestroyProgress();
  progress_.reset();
  // Closing the dialog leaves the focus elsewhere, so it is brought back to the rows.
  if (GetSafeHwnd()) SetFocus();
}

VariableDecorator* CWatchBaseWnd::AddExpression(const std::string& text, VariableDecorator* after, SHORT radix) {
  return AddExpressionAt(text, ItemPosition::After(after), radix);
}

VariableDecorator* CWatchBaseWnd::AddExpressionAt(const std::string& text, ItemPosition position, SHORT radix) {
  WatchErrorState& errors = WatchErrorState::Instance();
  // Clears what an earlier operation left, so that the check below sees only this one's error.
  // Errors other than an unreadable target are dropped without a message, and the item is returned
  // in either case.
  errors.Reset();
  if (!page_) return nullptr;
  VariableDecorator* item = page_->AddItem(text, radix, position);
  if (errors.IsNotReadable())
    ShowAccessError(errors.Code());
  else
    errors.Reset();
  return item;
}

// Success codes are ignored. 0x80042800 has facility 4 and second byte 0x28, so the protection
// dialog opens with kind 1; 0x80042900 opens it with kind 0. 0x80070005 has facility 7 and goes to
// ReportDebuggerError. The lowest byte plays no part in the choice.
void CWatchBaseWnd::ShowAccessError(HRESULT code) {
  if (code >= 0) return;
  // The debugger's protection codes (facility 4, byte 0x28 write, 0x29
  // read) have their own dialog; the server words every other one.
  const auto value = static_cast<DWORD>(code);
  const DWORD number = (value >> 8) & 0xFF;
  if ((value & 0x7F0000) == 0x40000 && (number == 0x28 || number == 0x29)) {
    CMemoryProtectErrDlg dialog(kProtectDialog, this);
    dialog.m_nKind = number == 0x28 ? 1 : 0;
    dialog.DoModal();
    return;
  }
  ReportDebuggerError(code);
}

void CWatchBaseWnd::EditValue(HTREEITEM row, const std::string& text) {
  if (text.empty() || !CanEditValue(row) || Addin().linkDown) return;
  WatchErrorState& errors = WatchErrorState::Instance();
  errors.Reset();
  VariableDecorator* item = DecoratorOf(row);
  item->SetValueText(text);
  // The code is saved before the refresh, which reads the target again and could replace it.
  const HRESULT written = errors.Code();
  // The row shows what the target holds now, not what it held before.
  item->Refresh(kRefreshSample);
  if (FAILED(written)) ShowAccessError(written);
  RedrawItems();
}

// An empty text changes nothing. Members are refused because their expression follows from their
// parent, and an unchanged text is dropped so that merely opening and closing the editor does not
// replace the item. The blank row has no item to compare with and goes straight on.
void CWatchBaseWnd::EditExpression(HTREEITEM row, const std::string& text) {
  if (text.empty() || !row) return;
  if (row != blankRow_) {
    VariableDecorator* item = DecoratorOf(row);
    if (!item || item->GetParent()) return;
    std::string entered;
    item->GetEnteredText(entered);
    if (entered == text) return;
  }
  ChangeExpression(row, text);
}

BOOL CWatchBaseWnd::OnEndEditItem(HTREEITEM hItem, int nCol, const CString& text) {
  // Only values are taken here; an edit of the name column ends in OnEndLabelEdit.
  if (nCol == 1) EditValue(hItem, std::string(text));
  return FALSE;  // the rows' texts come from their items
}

void CWatchBaseWnd::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
  *pResult = 0;
  // One request can ask for icons, text or both, so the icons are filled in before the text check
  // returns.
  if (info->item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
    int image = -1, selected = -1;
    GetItemImages(info->item.hItem, image, selected);
    if (info->item.mask & TVIF_IMAGE) info->item.iImage = image;
    if (info->item.mask & TVIF_SELECTEDIMAGE) info->item.iSelectedImage = selected;
  }
  if (!(info->item.mask & TVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
  // The size given includes the terminating zero: with cchTextMax 10 at most 9 bytes are kept, and
  // the copy of size + 1 brings the zero along.
  const std::string text = CutAtCharacter(std::string(OnGetItemText(info->item.hItem, 0)),
                                          static_cast<std::size_t>(info->item.cchTextMax - 1));
  std::memcpy(info->item.pszText, text.c_str(), text.size() + 1);
}

// The tree paints its rows and names; the rows are then drawn again with
// their colours and every column.
void CWatchBaseWnd::OnPaint() { PaintRowsOverTree(); }

void CWatchBaseWnd::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
  HTREEITEM row = info->item.hItem;
  // Names can be edited only in windows with a blank row, and only at the top level. A nonzero
  // result makes the control give up the edit.
  const bool allowed = hasBlankRow_ && row && !GetParentItem(row);
  *pResult = allowed ? 0 : 1;
  if (!allowed) return;
  editRow_ = row;
  std::string entered;
  if (VariableDecorator* item = DecoratorOf(row)) item->GetEnteredText(entered);
  if (CEdit* edit = GetEditControl()) {
    // The editor opens with the expression as it was entered, which can differ from the name the
    // row displays. The blank row has no item and starts empty.
    edit->SetWindowText(entered.c_str());
    edit->SetSel(0, -1);
    // The editor reaches to the name cell's right edge or the client's,
    // whichever is nearer; its height stays.
    CRect at, client;
    edit->GetWindowRect(&at);
    ScreenToClient(&at);
    GetClientRect(&client);
    const int right = std::min(static_cast<int>(client.right), GetColumnWidth(0));
    if (right > at.left) edit->MoveWindow(at.left, at.top, right - at.left, at.Height(), FALSE);
  }
}

void CWatchBaseWnd::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
  *pResult = 0;  // the control keeps no text of its own
  // Cleared before the text is used, so that row changes caused by the new expression no longer
  // see an open edit of the blank row.
  editRow_ = HTREEITEM();
  // The control gives a null text when the edit was cancelled.
  if (info->item.pszText) EditExpression(info->item.hItem, info->item.pszText);
}

void CWatchBaseWnd::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* tree = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  *pResult = 0;
  VariableDecorator* item = DecoratorOf(tree->itemNew.hItem);
  if (!item || !page_) return;
  const bool expand = (tree->action & TVE_EXPAND) != 0;
  // Members are fetched only on an expansion that finds no child rows, so opening a filled row
  // again costs no new read. A failure shows its message if there is one, and the expand state is
  // recorded all the same.
  if (expand && !GetChildItem(tree->itemNew.hItem)) {
    WatchErrorState& errors = WatchErrorState::Instance();
    errors.Reset();
    if (!page_->ExpandAll(item) && !errors.Message().empty()) AfxMessageBox(errors.Message().c_str());
  }
  item->SetExpandState(expand ? 1 : 0);
}

}  // namespace exprview
