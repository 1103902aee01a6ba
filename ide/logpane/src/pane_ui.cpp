// The output pane's context menu and status-bar panes.
#include <cstdio>
#include <string>

#include "addin/addin.h"
#include "addin/menukeys.h"
#include "idekit/hostobject.h"
#include "mfc/ctlbar.h"
#include "oleaut/bstr.h"
#include "outputwnd.h"
#include "pane.h"
#include "res/res.h"
#include "zelt/statusbar.h"

namespace logpane {

namespace {

constexpr UINT kContextMenu = 4101;

// The host's status-bar object, or null.
zelt::IStatusBarEx* StatusBar() {
  // The caller owns the reference that comes back and has to Release it after its null check, as
  // the three users below do.
  return idekit::HostObject<zelt::IStatusBarEx>(zaddin::State().app, "Zelt.StatusBarEx", zelt::IID_IStatusBarEx);
}

void SetActiveDock(HWND wnd) {
  if (zaddin::IApplication* app = zaddin::State().app)
    app->put_ActiveDockWnd(static_cast<LONG>(static_cast<DWORD>(wnd.v)));
}

}  // namespace

void SECEditCtrlCustom::RegisterIndicators() {
  zelt::IStatusBarEx* bar = StatusBar();
  if (!bar) return;
  // ShowPosition writes to pane 6, which is the index of ID_OUTPUT_STATUS_POS here counting from
  // 0, so a change of order has to be made in both places. The 8 passed below is the length of
  // this array.
  LONG ids[8] = {
      0, 0xE701, 0xE702, 0xE703, 0xE706, ID_OUTPUT_STATUS_GREY, ID_OUTPUT_STATUS_POS, ID_OUTPUT_STATUS_EMPTY};
  LONG result = 0;
  bar->SetIndicatorsEx(zaddin::State().cookie, ids, 8, &result);
  bar->Release();
}

void SECEditCtrlCustom::ShowPosition() {
  zelt::IStatusBarEx* bar = StatusBar();
  if (!bar) return;
  LONG result = 0;
  bar->RestorePane(zaddin::State().cookie, &result);
  const std::string format = LogPaneText(ID_OUTPUT_STATUS_POS);
  char text[128] = {};
  // The resource text is the printf format and has to take two ints, line then column. The column
  // is kept from 0 and shown from 1, so caret column 0 reads as 1. Without a format the pane gets
  // an empty text.
  if (!format.empty()) std::snprintf(text, sizeof text, format.c_str(), m_nCaretLine, m_nCaretCol + 1);
  BSTR body = zo::BstrFromAnsi(text);
  bar->SetPaneText(zaddin::State().cookie, 6, body, &result);
  SysFreeString(body);
  bar->Release();
}

void SECEditCtrlCustom::OnSetFocus(CWnd* oldWnd) {
  SECEditCtrl::OnSetFocus(oldWnd);
  // Focus changes during an internal refresh stop at the base class, so they touch neither the
  // scroll bars nor the status bar.
  if (m_bInternalRefresh) return;
  DropScrollStyles();
  SyncScrollBars(TRUE);
  ShowPosition();
  SetActiveDock(GetSafeHwnd());
}

void SECEditCtrlCustom::OnKillFocus(CWnd* newWnd) {
  SECEditCtrl::OnKillFocus(newWnd);
  if (m_bInternalRefresh) return;
  if (zelt::IStatusBarEx* bar = StatusBar()) {
    LONG result = 0;
    bar->RestorePane(-1, &result);
    bar->Release();
  }
}

void SECEditCtrlCustom::RewriteShortcuts(HMENU menu) {
  // Dock and hide show the keys of their shared commands.
  zaddin::SetMenuKeyTexts(
      menu, zaddin::State().app,
      [](UINT id) -> UINT {
        return id == ID_OUTPUT_DOCK ? ID_OUTPUT_DOCK_ALT : id == ID_OUTPUT_HIDE ? ID_OUTPUT_HIDE_ALT : id;
      },
      true);
}

// A right-click on a line puts the caret where the engine's hit test says; past the
// end of the text (column -10) it goes two characters before the line's end.
void SECEditCtrlCustom::PlaceCaretForMenu(int x, int y) {
  int column = 0;
  int line = 0;
  if (!HitTest(x, y, &column, &line) || line < 1) return;
  SECEdit* edit = GetEdit();
  EditLine* record = edit ? edit->GetLine(line) : nullptr;
  if (record == nullptr) return;
  if (column == -10) {
    // A length of 10 asks for the offset of column 8; lengths 0 to 2 take offset 0, so the
    // subtraction never goes negative.
    const int length = LineLengthNoEol(record);
    const int offset = length < 3 ? 0 : edit->ColumnToOffset(record, length - 2);
    column = edit->OffsetToColumn(record, offset);
  } else if (column < 0) {
    column = 0;
  }
  SetCaretLineColumn(line, column, TRUE);
}

void SECEditCtrlCustom::OnContextMenu(CWnd*, CPoint point) {
  SetActiveDock(GetSafeHwnd());
  // Windows sends (-1, -1) when the menu is asked for from the keyboard. The caret then stays put
  // and the menu opens at the client area's top left corner.
  if (point.x == -1 && point.y == -1) {
    point = CPoint(0, 0);
    ClientToScreen(&point);
  } else {
    CPoint client = point;
    ScreenToClient(&client);
    PlaceCaretForMenu(client.x, client.y);
  }
  SetFocus();
  HINSTANCE resources = LogPaneResources();
  HMENU menu = resources ? ::LoadMenuA(resources, MAKEINTRESOURCEA(kContextMenu)) : HMENU();
  HMENU popup = menu ? ::GetSubMenu(menu, 0) : HMENU();
  if (!popup) {
    // The popup belongs to the loaded menu, so destroying the menu is enough here and at the end.
    if (menu) ::DestroyMenu(menu);
    return;
  }
  RewriteShortcuts(popup);
  bool check = true;
  if (CControlBar* bar = OutputWindow::Get().Bar()) {
    const DWORD style = bar->GetBarStyle();
    // Only 0x0001 set with 0x2000 clear removes the check: style 0x0001 gives unchecked, 0x2001
    // checked. Without a bar it stays checked.
    check = !((style & 0x0001) && !(style & 0x2000));
  }
  ::CheckMenuItem(popup, ID_OUTPUT_DOCK, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
  CWnd* main = AfxGetMainWnd();
  ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, main ? main->GetSafeHwnd() : GetSafeHwnd(), nullptr);
  SetFocus();
  ::DestroyMenu(menu);
}

}  // namespace logpane
