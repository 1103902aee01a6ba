/*
 * Shows the modeless sheet with its find, replace and jump pages and turns button presses into
 * requests. A page first stores text, options and direction in the shared CEditJump object, and
 * then the request goes out by SendMessage, to the edit target or, for a jump item with an owner,
 * to the main frame. The call is synchronous, so answers are read from the object right after it.
 * CEditJump opens or reuses the sheet in OpenDialog; the sheet deletes itself when its window goes
 * and reports that through SheetGone.
 */
#include "zelt/editjumpsheet.h"

#include <cstdio>

#include "addin/notifysend.h"
#include "addin/scriptargs.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "shell/htmlhelp.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/itemtext.h"
#include "ui/messages.h"
#include "ui/zui.h"
#include "zelt/editjump.h"
#include "zelt/mainframe.h"
#include "zelt/notify.h"
#include "zelt/zeltapp.h"

namespace zelt {

namespace {

constexpr int kFindBox = 13354;
constexpr int kReplaceBox = 13355;
// The five option check boxes have consecutive ids in the order of m_options: whole word, match
// case, regular expression, whole document, set bookmark.
constexpr int kFirstOption = 13349;
constexpr int kItemList = 13356;
constexpr int kValueEdit = 13357;
constexpr int kValueCombo = 13358;
constexpr int kLabel1 = 13359;
constexpr int kLabel2 = 13360;
constexpr int kJumpButton = 54028;
constexpr int kPreviousButton = 54027;

// The combo's text, or its selected item's text when the edit part is
// empty.
std::string ComboValue(HWND combo) {
  std::string text = zui::WindowText(combo);
  if (!text.empty()) return text;
  // While a selection change is being reported, the edit part may not show the new choice yet, so
  // an empty text does not mean that nothing was picked.
  LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  return sel == CB_ERR ? std::string() : zui::ItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WPARAM>(sel));
}

// Escape closes the sheet; Enter on a find page presses its default
// button unless that has the focus.
BOOL HandleSheetKey(CPropertyPage* page, CEditJumpPropSheet* sheet, MSG* msg, bool enter) {
  if (msg->message != WM_KEYDOWN) return FALSE;
  if (msg->wParam == VK_ESCAPE) {
    // Destroying the sheet also deletes it and its pages, so neither may be used after this line.
    // Returning TRUE makes the caller stop as well.
    if (sheet && sheet->GetSafeHwnd()) sheet->DestroyWindow();
    return TRUE;
  }
  if (!enter || msg->wParam != VK_RETURN) return FALSE;
  HWND focus = ::GetFocus();
  for (HWND child = ::GetWindow(page->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char cls[64] = {};
    ::GetClassNameA(child, cls, sizeof cls);
    std::string lower = cls;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("button") == std::string::npos) continue;
    // The low byte of the style has to equal the default push button type. A default button that
    // already has the focus is passed over, and the key is left to normal handling.
    if ((::GetWindowLongA(child, GWL_STYLE) & 0xFF) != BS_DEFPUSHBUTTON || child == focus) continue;
    // Posted and not sent, so the click is handled after the key message is finished.
    page->PostMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(child), BN_CLICKED), 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// ------------------------------------------------------------------ find page

BEGIN_MESSAGE_MAP(CEditFindPropPage, CHelpPage)
ON_BN_CLICKED(54029, OnFindNext)
ON_BN_CLICKED(54030, OnFindPrevious)
ON_CBN_EDITCHANGE(kFindBox, OnFindTextChange)
ON_CBN_SELCHANGE(kFindBox, OnFindTextChange)
END_MESSAGE_MAP()

CEditFindPropPage::CEditFindPropPage(CEditJump* editJump, CEditJumpPropSheet* sheet, UINT templateId)
    : CHelpPage(templateId), m_pEditJump(editJump), m_pSheet(sheet) {}

BOOL CEditFindPropPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const CEditJump::Options& o = m_pEditJump->GetOptions();
  const BOOL values[5] = {o.wordOnly, o.matchCase, o.regularExpr, o.documentAll, o.setBookmark};
  // The order of values[] has to match the option check boxes and the indexes DoFind reads.
  for (int i = 0; i < 5; ++i) m_pSheet->m_options[i] = values[i] ? 1 : 0;
  ShowOptions();
  CMainFrame* frame = AppFrame();
  FillCombo(kFindBox, frame ? frame->FindHistory() : std::vector<std::string>(), m_pEditJump->FindString());
  UpdateButtons();
  return TRUE;
}

BOOL CEditFindPropPage::OnSetActive() {
  BOOL ok = CPropertyPage::OnSetActive();
  Refresh();
  return ok;
}

BOOL CEditFindPropPage::PreTranslateMessage(MSG* pMsg) {
  if (HandleSheetKey(this, m_pSheet, pMsg, true)) return TRUE;
  return CPropertyPage::PreTranslateMessage(pMsg);
}

// Resetting the combo box empties its edit part as well, so the text is set last. Callers that
// want to keep what was typed have to read it before the call.
void CEditFindPropPage::FillCombo(int id, const std::vector<std::string>& items, const std::string& text) {
  HWND combo = ::GetDlgItem(m_hWnd, id);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  ::SetWindowTextA(combo, text.c_str());
}

void CEditFindPropPage::Refresh() {
  if (!m_hWnd) return;
  // What the user typed is kept; the object's find string is used only if the field is empty.
  std::string typed = zui::WindowText(::GetDlgItem(m_hWnd, kFindBox));
  CMainFrame* frame = AppFrame();
  FillCombo(kFindBox, frame ? frame->FindHistory() : std::vector<std::string>(),
            typed.empty() ? m_pEditJump->FindString() : typed);
  UpdateButtons();
}

void CEditFindPropPage::FocusFindText() {
  HWND combo = ::GetDlgItem(m_hWnd, kFindBox);
  if (!combo) return;
  // A find string in the object, such as one stored by the target while the dialog was opening,
  // replaces the text in the field. An empty one leaves the field alone.
  if (!m_pEditJump->FindString().empty()) {
    ::SetWindowTextA(combo, m_pEditJump->FindString().c_str());
    UpdateButtons();
  }
  ::SetFocus(combo);
  ::SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

std::string CEditFindPropPage::FindText() const { return ComboValue(::GetDlgItem(m_hWnd, kFindBox)); }

void CEditFindPropPage::UpdateButtons() {
  BOOL on = FindText().empty() ? FALSE : TRUE;
  ::EnableWindow(::GetDlgItem(m_hWnd, 54029), on);
  ::EnableWindow(::GetDlgItem(m_hWnd, 54030), on);
}

void CEditFindPropPage::OnFindTextChange() { UpdateButtons(); }

void CEditFindPropPage::TakeOptions() {
  for (int i = 0; i < 5; ++i)
    m_pSheet->m_options[i] = ::SendMessageA(::GetDlgItem(m_hWnd, kFirstOption + i), BM_GETCHECK, 0, 0) ? 1 : 0;
}

void CEditFindPropPage::ShowOptions() {
  for (int i = 0; i < 5; ++i)
    ::SendMessageA(::GetDlgItem(m_hWnd, kFirstOption + i), BM_SETCHECK, m_pSheet->m_options[i] ? BST_CHECKED : 0, 0);
}

// Stores direction, options and text in the object, adds the text to the history and sends the
// request. The kind is 0 for find and 1 for replace. Storing has to come first, because the
// receiver reads the request from the object during the call.
void CEditFindPropPage::DoFind(BOOL previous, LONG kind) {
  TakeOptions();
  m_pEditJump->SetPrev(previous);
  CEditJump::Options o;
  o.wordOnly = m_pSheet->m_options[0];
  o.matchCase = m_pSheet->m_options[1];
  o.regularExpr = m_pSheet->m_options[2];
  o.documentAll = m_pSheet->m_options[3];
  o.setBookmark = m_pSheet->m_options[4];
  m_pEditJump->SetOptions(o);
  std::string text = FindText();
  m_pEditJump->SetFindString(text);
  CMainFrame* frame = AppFrame();
  if (frame && !text.empty()) frame->AddFindHistory(text);
  if (frame) frame->SendFindRequest(kind, EDITJUMP_EXECUTE);
  // Shows the history with the new entry, provided the page still has a window after the request.
  if (m_hWnd) FillCombo(kFindBox, frame ? frame->FindHistory() : std::vector<std::string>(), m_pEditJump->FindString());
}

void CEditFindPropPage::OnFindNext() { DoFind(FALSE, 0); }
void CEditFindPropPage::OnFindPrevious() { DoFind(TRUE, 0); }

// ------------------------------------------------------------------ replace page

BEGIN_MESSAGE_MAP(CEditReplacePropPage, CEditFindPropPage)
ON_BN_CLICKED(54031, OnReplace)
ON_BN_CLICKED(54032, OnReplaceAll)
END_MESSAGE_MAP()

CEditReplacePropPage::CEditReplacePropPage(CEditJump* editJump, CEditJumpPropSheet* sheet)
    : CEditFindPropPage(editJump, sheet, 13163) {}

void CEditReplacePropPage::Refresh() {
  if (!m_hWnd) return;
  CEditFindPropPage::Refresh();
  // Read before FillCombo empties the field, and put back at the end.
  std::string typed = zui::WindowText(::GetDlgItem(m_hWnd, kReplaceBox));
  TakeOptions();
  CMainFrame* frame = AppFrame();
  FillCombo(kReplaceBox, frame ? frame->ReplaceHistory() : std::vector<std::string>(), "");
  ShowOptions();
  if (!typed.empty()) ::SetWindowTextA(::GetDlgItem(m_hWnd, kReplaceBox), typed.c_str());
}

void CEditReplacePropPage::UpdateButtons() {
  CEditFindPropPage::UpdateButtons();
  BOOL on = FindText().empty() ? FALSE : TRUE;
  ::EnableWindow(::GetDlgItem(m_hWnd, 54031), on);
  ::EnableWindow(::GetDlgItem(m_hWnd, 54032), on);
}

// Adds the replace part of the request and leaves the rest, including the sending, to DoFind with
// kind 1. A replace runs forward.
void CEditReplacePropPage::DoReplace(BOOL all) {
  TakeOptions();
  m_pEditJump->SetReplaceAll(all);
  std::string with = ComboValue(::GetDlgItem(m_hWnd, kReplaceBox));
  m_pEditJump->SetReplaceString(with);
  // An empty replacement is valid and is passed on, but it does not enter the history.
  if (CMainFrame* frame = AppFrame(); frame && !with.empty()) frame->AddReplaceHistory(with);
  DoFind(FALSE, 1);
}

void CEditReplacePropPage::OnReplace() { DoReplace(FALSE); }
void CEditReplacePropPage::OnReplaceAll() { DoReplace(TRUE); }

// ------------------------------------------------------------------ jump page

BEGIN_MESSAGE_MAP(CEditJumpPropPage, CHelpPage)
ON_LBN_SELCHANGE(kItemList, OnItemChange)
ON_EN_CHANGE(kValueEdit, OnValueChange)
ON_CBN_EDITCHANGE(kValueCombo, OnValueChange)
ON_CBN_SELCHANGE(kValueCombo, OnValueChange)
ON_BN_CLICKED(kJumpButton, OnJump)
ON_BN_CLICKED(kPreviousButton, OnPrevious)
ON_MESSAGE(kFocusValueMessage, OnFocusValue)
END_MESSAGE_MAP()

CEditJumpPropPage::CEditJumpPropPage(CEditJump* editJump, CEditJumpPropSheet* sheet)
    : CHelpPage(13164), m_pEditJump(editJump), m_pSheet(sheet) {}

BOOL CEditJumpPropPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  HWND edit = ::GetDlgItem(m_hWnd, kValueEdit);
  HWND combo = ::GetDlgItem(m_hWnd, kValueCombo);
  // The edit field is laid over the combo box's rectangle, since OnSelectItem shows one or the
  // other. The two corners are converted from screen to page coordinates.
  RECT rc{};
  ::GetWindowRect(combo, &rc);
  ::MapWindowPoints(HWND(), m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
  ::MoveWindow(edit, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
  ::ShowWindow(edit, SW_HIDE);
  HWND list = ::GetDlgItem(m_hWnd, kItemList);
  // SelectedJumpItem uses the row number as an index into JumpItems, so the list has to keep this
  // order and must not sort.
  for (const CEditJump::JumpItemRow& row : m_pEditJump->JumpItems())
    ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.name.c_str()));
  if (!m_pEditJump->JumpItems().empty()) ::SendMessageA(list, LB_SETCURSEL, 0, 0);
  OnSelectItem();
  return TRUE;
}

BOOL CEditJumpPropPage::OnSetActive() {
  BOOL ok = CPropertyPage::OnSetActive();
  OnSelectItem();
  // The sheet gives the focus to its own first control once the page is
  // shown: the value takes it back after that.
  PostMessage(kFocusValueMessage);
  return ok;
}

LRESULT CEditJumpPropPage::OnFocusValue(WPARAM, LPARAM) {
  // The message was posted, so another window may be active by now; in that case the focus is left
  // where it is.
  if (m_pSheet->GetSafeHwnd() && ::GetActiveWindow() == m_pSheet->GetSafeHwnd()) FocusValue();
  return 0;
}

BOOL CEditJumpPropPage::PreTranslateMessage(MSG* pMsg) {
  // Enter presses the page's default button (Jump, once there is a value),
  // not the sheet's OK.
  if (HandleSheetKey(this, m_pSheet, pMsg, true)) return TRUE;
  return CPropertyPage::PreTranslateMessage(pMsg);
}

void CEditJumpPropPage::OnItemChange() { OnSelectItem(); }

// Gives -1 for no selection and for a row beyond the known items, so a result of 0 or more is a
// valid index.
int CEditJumpPropPage::SelectedJumpItem() const {
  const LRESULT sel = ::SendMessageA(::GetDlgItem(m_hWnd, kItemList), LB_GETCURSEL, 0, 0);
  return sel == LB_ERR || static_cast<size_t>(sel) >= m_pEditJump->JumpItems().size() ? -1 : static_cast<int>(sel);
}

// Asks the selected item's owner for its values and rebuilds the value field from the answer. It
// runs when the selection changes, when the page is shown and when the sheet's activation changes,
// so the values follow the owner's current state.
void CEditJumpPropPage::OnSelectItem() {
  if (!m_hWnd) return;
  const int sel = SelectedJumpItem();
  if (sel < 0) return;
  // A copy and not a reference: the request below runs other code, and an AddJumpItem call from
  // there could move the vector's storage.
  const CEditJump::JumpItemRow row = m_pEditJump->JumpItems()[static_cast<size_t>(sel)];
  m_pEditJump->SetJumpItem(row.name);
  // Clears the previous answer, so an owner that does not respond leaves the field empty and
  // disabled.
  m_pEditJump->ClearJumpData();
  m_pEditJump->SetJumpType(2);
  // The answer is read right after this call, so the receiver has to call SetJumpData before it
  // returns.
  m_pSheet->SendJumpRequest(row.owner, EDITJUMP_QUERY_JUMP_DATA);

  m_bListMode = FALSE;
  std::vector<std::string> strings;
  m_itemData.clear();
  const VARIANT& values = m_pEditJump->JumpValues();
  // An array of any type selects the combo box, but only an array of strings fills it. A single
  // string goes to the edit field, and any other type leaves that field empty.
  if (values.vt & VT_ARRAY) {
    m_bListMode = TRUE;
    if (values.vt == (VT_ARRAY | VT_BSTR) && values.parray) {
      // These bounds describe an empty range, so the loop does not run if the calls below fail.
      LONG lower = 0, upper = -1;
      SafeArrayGetLBound(values.parray, 1, &lower);
      SafeArrayGetUBound(values.parray, 1, &upper);
      for (LONG i = lower; i <= upper; ++i) {
        BSTR text = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(values.parray, &i, &text))) strings.push_back(zo::AnsiFromBstr(text));
        // SafeArrayGetElement returns a copy of the string that the caller has to free; freeing a
        // null one does nothing.
        SysFreeString(text);
      }
    }
    const VARIANT& data = m_pEditJump->JumpItemData();
    // The numbers belong to the strings by position. OnJump sends the number in place of the text.
    if (data.vt == (VT_ARRAY | VT_I4) && data.parray) {
      LONG lower = 0, upper = -1;
      SafeArrayGetLBound(data.parray, 1, &lower);
      SafeArrayGetUBound(data.parray, 1, &upper);
      for (LONG i = lower; i <= upper; ++i) {
        LONG v = 0;
        if (SUCCEEDED(SafeArrayGetElement(data.parray, &i, &v))) m_itemData.push_back(v);
      }
    }
  } else if (values.vt == VT_BSTR) {
    strings.push_back(zo::AnsiFromBstr(values.bstrVal));
  }
  const BOOL enable = m_pEditJump->JumpDataEnabled();
  ::SetWindowTextA(::GetDlgItem(m_hWnd, kLabel1), row.label1.c_str());
  ::SetWindowTextA(::GetDlgItem(m_hWnd, kLabel2), row.label2.c_str());
  ::EnableWindow(::GetDlgItem(m_hWnd, kLabel1), enable);
  ::EnableWindow(::GetDlgItem(m_hWnd, kLabel2), enable);
  HWND combo = ::GetDlgItem(m_hWnd, kValueCombo);
  HWND edit = ::GetDlgItem(m_hWnd, kValueEdit);
  if (m_bListMode) {
    ::ShowWindow(combo, SW_SHOW);
    ::EnableWindow(combo, enable);
    ::ShowWindow(edit, SW_HIDE);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (enable) {
      for (size_t i = 0; i < strings.size(); ++i) {
        // The returned position is used for the item data, because a sorting combo box may put the
        // string elsewhere than at i.
        LRESULT at = ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strings[i].c_str()));
        if (i < m_itemData.size())
          ::SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(m_itemData[i]));
      }
    } else {
      // Without entries in the combo box there is nothing the numbers could belong to.
      m_itemData.clear();
    }
  } else {
    ::ShowWindow(combo, SW_HIDE);
    ::ShowWindow(edit, SW_SHOW);
    ::EnableWindow(edit, enable);
    std::string first = strings.empty() ? std::string() : strings[0];
    ::SetWindowTextA(edit, first.c_str());
    FocusValue();
  }
  UpdateJumpButtons();
}

void CEditJumpPropPage::FocusValue() {
  HWND edit = ::GetDlgItem(m_hWnd, kValueEdit);
  // Leaves the focus alone in list mode and when the edit field is hidden or empty.
  if (m_bListMode || !::IsWindowVisible(edit) || ::GetWindowTextLengthA(edit) == 0) return;
  ::SetFocus(edit);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

std::string CEditJumpPropPage::ValueText() const {
  if (m_bListMode) return ComboValue(::GetDlgItem(m_hWnd, kValueCombo));
  return zui::WindowText(::GetDlgItem(m_hWnd, kValueEdit));
}

void CEditJumpPropPage::OnValueChange() { UpdateJumpButtons(); }

// With a value the page offers a jump to it and disables Previous. Without one the main button
// takes another caption, and both buttons depend on whether the item's owner allows stepping to
// the next and previous place.
void CEditJumpPropPage::UpdateJumpButtons() {
  if (!m_hWnd) return;
  CZeltApp* app = GetZeltApp();
  HWND jump = ::GetDlgItem(m_hWnd, kJumpButton);
  HWND previous = ::GetDlgItem(m_hWnd, kPreviousButton);
  std::string value = ValueText();
  BOOL jumpOn;
  if (!value.empty()) {
    if (app) ::SetWindowTextA(jump, app->LoadString(13247).c_str());
    if (m_bListMode) {
      HWND combo = ::GetDlgItem(m_hWnd, kValueCombo);
      // In list mode, text that was typed has to equal an entry, apart from case, before Jump is
      // enabled.
      jumpOn = ::SendMessageA(combo, CB_GETCURSEL, 0, 0) != CB_ERR ||
               ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(value.c_str())) != CB_ERR;
    } else {
      jumpOn = TRUE;
    }
    ::EnableWindow(jump, jumpOn);
    ::EnableWindow(previous, FALSE);
  } else {
    // Set to FALSE before asking, so the buttons stay disabled unless the receiver allows stepping
    // during the call.
    m_pEditJump->SetJumpNextPrevEnabled(FALSE);
    const int sel = SelectedJumpItem();
    if (sel >= 0) {
      m_pEditJump->SetJumpType(2);
      m_pSheet->SendJumpRequest(m_pEditJump->JumpItems()[static_cast<size_t>(sel)].owner, EDITJUMP_QUERY_NEXT_PREV);
    }
    if (app) ::SetWindowTextA(jump, app->LoadString(13248).c_str());
    jumpOn = m_pEditJump->JumpNextPrevEnabled();
    ::EnableWindow(jump, jumpOn);
    ::EnableWindow(previous, jumpOn);
  }
  // Makes Jump the default button, which is the one HandleSheetKey presses for Enter.
  if (jumpOn) SetDefID(kJumpButton);
}

// Sends the chosen value to the item's owner. In list mode with item data the value is the entry's
// number as text: picking "main" with the number 120 sends "120". With no value the object gets an
// empty find string and Prev set to FALSE.
void CEditJumpPropPage::OnJump() {
  const int sel = SelectedJumpItem();
  if (sel < 0) return;
  m_pEditJump->SetJumpType(2);
  m_pEditJump->SetPrev(FALSE);
  std::string value;
  if (m_bListMode) {
    HWND combo = ::GetDlgItem(m_hWnd, kValueCombo);
    value = ComboValue(combo);
    if (!m_itemData.empty()) {
      LRESULT item = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
      // Nothing is picked from the list, so the typed text is looked up. Without a match no
      // request is sent.
      if (item == CB_ERR)
        item =
            ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
      if (item == CB_ERR) return;
      LRESULT data = ::SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
      if (data != CB_ERR) {
        char number[32];
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(data));
        value = number;
      }
    }
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SetWindowTextA(combo, "");
  } else {
    value = zui::WindowText(::GetDlgItem(m_hWnd, kValueEdit));
  }
  m_pEditJump->SetFindString(value);
  m_pSheet->SendJumpRequest(m_pEditJump->JumpItems()[static_cast<size_t>(sel)].owner, EDITJUMP_EXECUTE);
  // In list mode the combo box was just emptied, so this turns the buttons to next and previous.
  UpdateJumpButtons();
  // The receiver may have activated its own window, so the sheet is made active again.
  if (m_pSheet->GetSafeHwnd()) ::SetActiveWindow(m_pSheet->GetSafeHwnd());
}

void CEditJumpPropPage::OnPrevious() {
  const int sel = SelectedJumpItem();
  if (sel < 0) return;
  m_pEditJump->SetJumpType(2);
  m_pEditJump->SetPrev(TRUE);
  // The empty find string leaves the receiver with the Prev flag and the jump item as the request.
  m_pEditJump->SetFindString("");
  m_pSheet->SendJumpRequest(m_pEditJump->JumpItems()[static_cast<size_t>(sel)].owner, EDITJUMP_EXECUTE);
  OnSelectItem();
  if (m_pSheet->GetSafeHwnd()) ::SetActiveWindow(m_pSheet->GetSafeHwnd());
}

// ------------------------------------------------------------------ sheet

CEditJumpPropSheet::CEditJumpPropSheet(CEditJump* editJump) : CPropertySheet(13253, AppFrame()), m_pEditJump(editJump) {
  // The sheet owns its pages and deletes them in its destructor.
  m_pFind = new CEditFindPropPage(editJump, this);
  m_pReplace = new CEditReplacePropPage(editJump, this);
  m_pJump = new CEditJumpPropPage(editJump, this);
  // The order gives the pages the indexes 0, 1 and 2 that OpenDialog passes to SetActivePage.
  AddPage(m_pFind);
  AddPage(m_pReplace);
  AddPage(m_pJump);
}

CEditJumpPropSheet::~CEditJumpPropSheet() {
  delete m_pFind;
  delete m_pReplace;
  delete m_pJump;
}

void CEditJumpPropSheet::PostNcDestroy() {
  CPropertySheet::PostNcDestroy();
  // The object has to drop its pointer before the sheet deletes itself. The sheet must therefore
  // be created with new, and nothing may use it after its window is gone.
  if (m_pEditJump) m_pEditJump->SheetGone(this);
  delete this;
}

LRESULT CEditJumpPropSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
  // Arrives both when the sheet gains and when it loses activation, and the active page is brought
  // up to date in both cases.
  if (message == WM_NCACTIVATE) {
    if (CPropertyPage* page = GetActivePage()) {
      if (page == m_pJump)
        m_pJump->OnSelectItem();
      else
        static_cast<CEditFindPropPage*>(page)->Refresh();
    }
  }
  return result;
}

BOOL CEditJumpPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDCANCEL && (HIWORD(wParam) == BN_CLICKED || lParam == 0)) {
    // A modeless sheet is closed by destroying its window. The command may come from the button
    // or, with an lParam of 0, from code such as CloseSheet.
    DestroyWindow();
    return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

LRESULT CEditJumpPropSheet::SendToTarget(LONG kind, WPARAM request) {
  CMainFrame* frame = AppFrame();
  HWND target = frame ? frame->GetEditTarget() : HWND();
  if (!target) return 0;
  m_pEditJump->SetJumpType(kind);
  // Holds the object for the length of the call, in case the receiver lets go of the last other
  // reference.
  zc::ComPtr<CEditJump> hold(m_pEditJump);
  return ::SendMessageA(target, WM_EDITJUMP_REQUEST, request,
                        reinterpret_cast<LPARAM>(static_cast<IDispatch*>(static_cast<IEditJump*>(m_pEditJump))));
}

void CEditJumpPropSheet::FocusField() {
  CPropertyPage* page = GetActivePage();
  if (!page || !page->GetSafeHwnd()) return;
  if (page == m_pFind || page == m_pReplace)
    static_cast<CEditFindPropPage*>(page)->FocusFindText();
  else if (page == m_pJump)
    m_pJump->FocusValue();
}

// Routes a jump request: without an owner it goes straight to the edit target, otherwise the main
// frame gets a notification naming the owner, with the request code and the object as its data.
// Owner requests return 0, so results have to be read from the object.
LRESULT CEditJumpPropSheet::SendJumpRequest(const std::string& owner, WPARAM request) {
  if (owner.empty()) return SendToTarget(2, request);
  CMainFrame* frame = AppFrame();
  if (!frame) return 0;
  const CComVariant value =
      zaddin::VariantArray({CComVariant(static_cast<LONG>(request)),
                            CComVariant(static_cast<IDispatch*>(static_cast<IEditJump*>(m_pEditJump)))});
  // An empty variant means the argument array could not be built, and nothing is sent.
  if (value.vt == VT_EMPTY) return 0;
  WPARAM first = 0;
  LPARAM second = 0;
  if (zaddin::NewNamedNotify(NOTIFY_JUMP_TARGET, {owner}, &value, first, second))
    ::SendMessageA(frame->GetSafeHwnd(), WM_HOST_NOTIFY_NAMED, first, second);
  return 0;
}

// ------------------------------------------------------------------ the object's side

HRESULT CEditJump::OpenDialog(SHORT page, SHORT* result) {
  // Page 1 is replace and 2 is jump; any other number, such as 7, opens the find page.
  int index = page == 1 ? 1 : page == 2 ? 2 : 0;
  if (index < 2) {
    // For find and replace the target is asked to prepare first. It can store a new find string
    // during the call, which FocusFindText then shows.
    findString_.clear();
    if (CMainFrame* frame = AppFrame(); frame && frame->GetEditTarget()) {
      jumpType_ = 0;
      zc::ComPtr<CEditJump> hold(this);
      ::SendMessageA(frame->GetEditTarget(), WM_EDITJUMP_REQUEST, EDITJUMP_PREPARE,
                     reinterpret_cast<LPARAM>(static_cast<IDispatch*>(static_cast<IEditJump*>(this))));
    }
  }
  if (sheet_ && sheet_->GetSafeHwnd()) {
    sheet_->SetActivePage(index);
    sheet_->ShowWindow(SW_SHOW);
    sheet_->SetActiveWindow();
    sheet_->FocusField();
  } else {
    sheet_ = new CEditJumpPropSheet(this);
    // Chosen before the window exists, so the sheet opens on this page.
    sheet_->SetActivePage(index);
    if (!sheet_->Create(AppFrame(), static_cast<DWORD>(-1), WS_EX_CONTEXTHELP)) {
      // The sheet has no window that would lead to its own deletion, so it is deleted here. The
      // failure is reported through result, while the call itself still returns S_OK.
      delete sheet_;
      sheet_ = nullptr;
      if (result) *result = VARIANT_FALSE;
      return S_OK;
    }
    sheet_->FocusField();
  }
  if (result) *result = VARIANT_TRUE;
  return S_OK;
}

void CEditJump::SheetGone(CEditJumpPropSheet* sheet) {
  // Compares first, so a notice from an older sheet does not clear the pointer to a newer one.
  if (sheet_ == sheet) sheet_ = nullptr;
}

void CEditJump::CloseSheet() {
  if (sheet_ && sheet_->GetSafeHwnd()) sheet_->SendMessage(WM_COMMAND, IDCANCEL, 0);
  // The command above normally closes the sheet, and SheetGone then sets sheet_ to null. The
  // pointer is therefore tested afresh, and this line acts only if the window is still there.
  if (sheet_ && sheet_->GetSafeHwnd()) sheet_->DestroyWindow();
}

}  // namespace zelt
