/*
 * Runs a dialog that evaluates the expression in a combo box and shows the value in an embedded
 * watch window. Evaluating trims the text, moves it to the front of the dialog's own copy of the
 * history, refills the combo from that copy and replaces the result page's content. Selecting a
 * result row puts its name back into the combo, ready to be evaluated or handed to the watch
 * window. Closing the dialog reads the combo's list back into the history. Evaluating and adding
 * share one error state, which is reset before and after each use.
 */
#include "window/evaldlg.h"

#include "addin.h"
#include "addin/addin.h"
#include "mfc/ctrl.h"
#include "mfc/resscope.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "ui/commctrl.h"
#include "ui/messages.h"
#include "watch/watchmanager.h"

namespace exprview {

// Returns the stored list itself, so a caller that assigns to it changes what later calls see.
std::vector<std::string>& EvalHistory() {
  static std::vector<std::string> history;
  return history;
}

void PushHistory(std::vector<std::string>& list, const std::string& text) {
  // The comparison is exact, so entries that differ in case both stay. With a,b,c,d,e in the list,
  // pushing c gives c,a,b,d,e, and pushing f drops e and gives f,a,b,c,d. The text must not refer
  // to an element of the list, because erasing shifts the elements.
  std::erase(list, text);
  while (list.size() > 4) list.erase(list.begin() + 4);
  list.insert(list.begin(), text);
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Text that is empty or all blanks has no first character to cut from and yields an empty
  // string, which the callers test for.
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  // For two blanks, "a+b" and one blank, first is 2 and last is 4, so three characters are taken.
  return text.substr(first, last - first + 1);
}

// --- CEvalWnd ---

CEvalWnd::CEvalWnd() : CWatchBaseWnd(WatchManager::kEvaluation, 11022) {}

BOOL CEvalWnd::OnEndEditItem(HTREEITEM hItem, int nCol, const CString& text) {
  const BOOL result = CWatchBaseWnd::OnEndEditItem(hItem, nCol, text);
  // The base class finishes the edit first. The whole page is then refreshed, because other rows
  // may depend on the value just written.
  if (page_) page_->RefreshAll(kRefreshSample);
  return result;
}

// --- CEvalDlg ---

BEGIN_MESSAGE_MAP(CEvalDlg, dbgwin::CAddinDialog)
ON_BN_CLICKED(kEvalButton, OnEvaluate)
ON_BN_CLICKED(kEvalAddWatch, OnAddToWatch)
ON_CBN_EDITCHANGE(kEvalCombo, OnEditChange)
ON_CBN_SELCHANGE(kEvalCombo, OnComboSelect)
ON_NOTIFY(TVN_SELCHANGED, kEvalResult, OnResultSelected)
ON_WM_SIZE()
END_MESSAGE_MAP()

CEvalDlg::CEvalDlg(const std::string& expression, const std::vector<std::string>& history, CWnd* parent)
    : CAddinDialog(kEvalDialog, parent, "html\\DBG_DLG_Eval.htm"), expression_(expression), history_(history) {}

CEvalDlg::~CEvalDlg() = default;

// Null when the dialog has no such control, so each caller tests the result.
CComboBox* CEvalDlg::Combo() { return static_cast<CComboBox*>(GetDlgItem(kEvalCombo)); }

std::string CEvalDlg::EditText() {
  CString text;
  if (CComboBox* combo = Combo()) combo->GetWindowText(text);
  return static_cast<const char*>(text);
}

// Works on the untrimmed text, so blanks alone enable the buttons; the two handlers trim again and
// return early.
void CEvalDlg::EnableButtons(const std::string& text) {
  for (UINT id : {kEvalAddWatch, kEvalButton})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(!text.empty());
}

BOOL CEvalDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The result window takes the place of its placeholder.
  CRect area(6, 26, 274, 146);
  if (CWnd* holder = GetDlgItem(kEvalResult)) {
    // The position has to be read before the placeholder is destroyed. The new window then takes
    // over its control id, which the layout and the selection notification rely on.
    holder->GetWindowRect(&area);
    ScreenToClient(&area);
    holder->DestroyWindow();
  }
  result_ = std::make_unique<CEvalWnd>();
  if (!result_->CreateWatchWindow(this, area, kEvalResult)) return TRUE;
  result_->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  CRect client;
  GetClientRect(&client);
  // Mode 0 leaves a control alone on that axis, 1 moves it and 2 stretches it. The distances to
  // the right and bottom client edges are taken once here and kept by OnSize.
  for (Layout entry : std::initializer_list<Layout>{
           {kEvalResult, 2, 2}, {kEvalCombo, 2, 0}, {kEvalButton, 1, 0}, {kEvalAddWatch, 1, 0}, {IDCANCEL, 1, 0}})
    if (CWnd* w = GetDlgItem(entry.id)) {
      CRect r;
      w->GetWindowRect(&r);
      ScreenToClient(&r);
      entry.right = client.right - r.right;
      entry.bottom = client.bottom - r.bottom;
      layout_.push_back(entry);
    }
  if (CComboBox* combo = Combo()) {
    for (const std::string& entry : history_) combo->AddString(entry.c_str());
    combo->SetWindowText(expression_.c_str());
  }
  CRect inner;
  result_->GetClientRect(&inner);
  result_->SetColumnWidth(0, inner.Width() / 2);
  result_->SetColumnWidth(1, inner.Width() / 2);
  EnableButtons(expression_);
  if (HICON icon = ::LoadIconA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(kEvalIcon))) SetIcon(icon, TRUE);
  return TRUE;
}

void CEvalDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Before OnInitDialog has filled the list, a size message moves nothing. For example, a right
  // edge at 274 in a client width of 280 stores 6. At width 400, mode 1 shifts the control by 120
  // and mode 2 sets its right edge to 394.
  for (const Layout& entry : layout_) {
    CWnd* w = GetDlgItem(entry.id);
    if (!w) continue;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    if (entry.horizontal == 1) r.OffsetRect(cx - entry.right - r.right, 0);
    if (entry.horizontal == 2) r.right = cx - entry.right;
    if (entry.vertical == 1) r.OffsetRect(0, cy - entry.bottom - r.bottom);
    if (entry.vertical == 2) r.bottom = cy - entry.bottom;
    w->MoveWindow(&r);
  }
}

BOOL CEvalDlg::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The result window gets the first chance at a command, so its own handlers work inside the
  // dialog. The ids of the dialog's own controls are held back from it.
  if (result_ && result_->m_hWnd && nID != IDCANCEL && nID != IDOK && nID != kEvalButton && nID != kEvalAddWatch &&
      nID != kEvalCombo && result_->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CEvalDlg::OnEvaluate() {
  const std::string text = Trimmed(EditText());
  if (text.empty()) return;
  PushHistory(history_, text);
  if (CComboBox* combo = Combo()) {
    combo->ResetContent();
    for (const std::string& entry : history_) combo->AddString(entry.c_str());
    combo->SetCurSel(0);
  }
  if (!result_ || !result_->Page()) return;
  // The old result goes first, so the page holds just the new expression.
  result_->Page()->RemoveAll();
  WatchErrorState& errors = WatchErrorState::Instance();
  // Clears what an earlier operation left, so the check after AddItem speaks for this expression
  // alone.
  errors.Reset();
  result_->Page()->AddItem(text, WatchManager::Get().GetDefaultRadix(), ItemPosition::Tail());
  if (errors.IsNotReadable()) result_->ShowAccessError(errors.Code());
  errors.Reset();
  result_->RedrawItems();
}

void CEvalDlg::OnAddToWatch() {
  const std::string text = Trimmed(EditText());
  if (text.empty()) return;
  WatchErrorState& errors = WatchErrorState::Instance();
  errors.Reset();
  int page = -1;
  WatchManager::Get().AddItemToPage(text, page);
  if (errors.IsNotReadable() && result_) result_->ShowAccessError(errors.Code());
  errors.Reset();
}

void CEvalDlg::OnEditChange() { EnableButtons(EditText()); }

void CEvalDlg::OnComboSelect() {
  CComboBox* combo = Combo();
  const int index = combo ? combo->GetCurSel() : -1;
  CString text;
  // During the selection notification the edit field still holds the old text, so the chosen entry
  // is read from the list.
  if (index >= 0) combo->GetLBText(index, text);
  EnableButtons(static_cast<const char*>(text));
}

void CEvalDlg::OnResultSelected(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  auto* tree = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  VariableDecorator* item = result_ ? result_->DecoratorOf(tree->itemNew.hItem) : nullptr;
  if (!item) return;
  std::string name;
  item->GetName(name, false);
  if (CComboBox* combo = Combo()) combo->SetWindowText(name.c_str());
  EnableButtons(name);
}

void CEvalDlg::OnCancel() {
  // The list must be read while the combo still exists. History() then returns it to whoever
  // opened the dialog.
  history_.clear();
  if (CComboBox* combo = Combo())
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString entry;
      combo->GetLBText(i, entry);
      history_.push_back(static_cast<const char*>(entry));
    }
  if (result_ && result_->m_hWnd) result_->DestroyWindow();
  CDialog::OnCancel();
}

}  // namespace exprview
