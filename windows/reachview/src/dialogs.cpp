/*
 * Runs the coverage window's modal dialogs over controls addressed by numeric id. The settings,
 * filter and selection dialogs take copies of the current values when constructed, load their
 * controls in OnInitDialog and leave the results in public members for the caller to read after
 * IDOK. The bus-cycle dialog instead sends its choice to the coverage command itself before it
 * closes. The settings dialog opens the bus-cycle dialog and the selection dialog opens the filter
 * editor, each taking the result back only on IDOK. StopRecordingRequest puts the warning dialog,
 * and its program-wide flag, in front of switching recording off.
 */
#include "dialogs.h"

#include <algorithm>
#include <cstdlib>

#include "addin/addin.h"
#include "mfc/gdi.h"
#include "mfc/resscope.h"
#include "resources.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "window.h"

namespace reachview {

namespace {

constexpr UINT kDescriptionId = 10178, kKindButtonId = 10173, kAutoUpdateId = 10402, kFixedId = 10642,
               kRowWidthId = 10643, kRowSpinId = 10644, kRowLabelId = 10645, kFormRadio0 = 10171, kFormRadio1 = 10172,
               kWarningIconId = 10429, kDoNotAskId = 10399, kFilterListId = 10158, kDeleteId = 10159, kAddId = 10170,
               kLinesCheckId = 10160, kRateCheckId = 10165, kSelectComboId = 10156, kEditButtonId = 10157;

// Tells a blank field from a typed 0, which FieldValue cannot do because it returns 0 for both.
bool FieldEmpty(CWnd* dialog, UINT id) {
  CString text;
  dialog->GetDlgItemText(static_cast<int>(id), text);
  return text.IsEmpty();
}

// The value is preset to 0, so it stays 0 if the reader stores nothing. A negative number also
// becomes 0, which a UserFilter takes as no bound.
std::uint32_t FieldValue(CWnd* dialog, UINT id) {
  CString text;
  dialog->GetDlgItemText(static_cast<int>(id), text);
  long value = 0;
  zaddin::ReadCoverageField(static_cast<LPCSTR>(text), value);
  return static_cast<std::uint32_t>(std::max(0L, value));
}

// Measures each text in pixels and sets the widest, plus the width of a vertical scroll bar, as
// the scrollable width, so that a long name can be scrolled into view. Without a device context
// the widest stays 0 and just the scroll bar width is set.
void FitHorizontalExtent(CWnd* box, const std::vector<std::string>& texts, bool combo) {
  CDC* dc = box->GetDC();
  int widest = 0;
  for (const std::string& t : texts)
    if (dc) widest = std::max<int>(widest, dc->GetTextExtent(t.c_str(), static_cast<int>(t.size())).cx);
  if (dc) box->ReleaseDC(dc);
  box->SendMessage(combo ? CB_SETHORIZONTALEXTENT : LB_SETHORIZONTALEXTENT,
                   static_cast<WPARAM>(widest + ::GetSystemMetrics(SM_CXVSCROLL)));
}

}  // namespace

// --- CBusCycleSetDlg ---

CBusCycleSetDlg::CBusCycleSetDlg(CoverageModel& model, CReachView* view, SHORT enabled, SHORT kind, CWnd* parent)
    : CReachDialog(IDD, parent), m_nEnable(enabled), m_nKind(kind), model_(model), view_(view) {}

// The bits of m_nEnable decide which radios can be used: 0x08, 0x01 and 0x04 enable 10177, 10174
// and 10176. Bit 0x10 shows 10646 in place of 10176, and bit 0x20 shows 10647. With 0x19, for
// instance, 10177 and 10174 are enabled, 10176 is hidden, 10646 is shown, and 10647 is hidden with
// 10177 moved to its place.
BOOL CBusCycleSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto item = [&](UINT id) { return GetDlgItem(static_cast<int>(id)); };
  const bool bit4 = (m_nEnable & 0x10) != 0, bit5 = (m_nEnable & 0x20) != 0;
  if (CWnd* w = item(10177)) w->EnableWindow((m_nEnable & 0x08) != 0);
  if (CWnd* w = item(10174)) w->EnableWindow((m_nEnable & 0x01) != 0);
  if (CWnd* w = item(10176)) {
    w->EnableWindow((m_nEnable & 0x04) != 0);
    w->ShowWindow(bit4 ? SW_HIDE : SW_SHOW);
  }
  if (CWnd* w = item(10646)) w->ShowWindow(bit4 ? SW_SHOW : SW_HIDE);
  if (CWnd* w = item(10647)) {
    w->ShowWindow(bit5 ? SW_SHOW : SW_HIDE);
    if (!bit5)
      if (CWnd* one = item(10177)) {
        // GetWindowRect answers in screen coordinates while MoveWindow takes a child's place in
        // the client coordinates of its parent, hence the conversion in between.
        CRect place;
        w->GetWindowRect(&place);
        ScreenToClient(&place);
        one->MoveWindow(&place);
      }
  }
  // The range check protects the index into kBusCycleKinds; a kind outside 0 to 5 leaves the
  // radios and the description as the template has them.
  if (m_nKind >= 0 && m_nKind < 6) CheckDlgButton(static_cast<int>(kBusCycleKinds[m_nKind].radio), BST_CHECKED);
  ShowDescription();
  return TRUE;
}

void CBusCycleSetDlg::ShowDescription() {
  if (m_nKind >= 0 && m_nKind < 6)
    SetDlgItemText(static_cast<int>(kDescriptionId), AddinText(kBusCycleKinds[m_nKind].text).c_str());
}

// A radio's position in kBusCycleKinds is its kind, so a click on 10174 gives kind 2. All six
// buttons are set by hand to keep exactly one checked. The choice stays in m_nKind and reaches the
// coverage command in OnOK.
BOOL CBusCycleSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  for (SHORT kind = 0; kind < 6; ++kind)
    if (kBusCycleKinds[kind].radio == id && HIWORD(wParam) == BN_CLICKED) {
      m_nKind = kind;
      for (const BusCycleKind& k : kBusCycleKinds)
        CheckDlgButton(static_cast<int>(k.radio), k.radio == id ? BST_CHECKED : BST_UNCHECKED);
      ShowDescription();
      return TRUE;
    }
  return CDialog::OnCommand(wParam, lParam);
}

// Closes at once when the kind is unchanged or the current one cannot be read. Otherwise the user
// is asked first: Cancel returns to the open dialog, Yes saves the coverage through the view and
// then changes the kind, and No changes it without saving. The save has to stay ahead of
// SetCoverageKind, because the question is about the data recorded under the old kind.
void CBusCycleSetDlg::OnOK() {
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  SHORT current = -1;
  if (!coverage || FAILED(coverage->GetCoverageKind(&current)) || current == m_nKind) {
    CDialog::OnOK();
    return;
  }
  const int answer = ::MessageBoxA(m_hWnd, AddinText(kTextKindQuestion).c_str(), AddinText(kBarId).c_str(),
                                   MB_YESNOCANCEL | MB_ICONEXCLAMATION);
  if (answer == IDCANCEL) return;
  if (answer == IDYES && view_) view_->SaveCoverage(std::string(), 0);
  const HRESULT hr = coverage->SetCoverageKind(m_nKind);
  // A refused kind is reported and the dialog stays open, so IDOK is not returned for a change
  // that failed.
  if (FAILED(hr)) {
    model_.ShowError(hr);
    return;
  }
  CDialog::OnOK();
}

// --- CCoverageProperty ---

CCoverageProperty::CCoverageProperty(CoverageModel& model, CReachView* view, CWnd* parent)
    : CReachDialog(IDD, parent), model_(model), view_(view) {
  // Copies the current settings. Without a view or a coverage command the members concerned keep
  // their header defaults, such as a row width of 32 and no data view.
  m_nDisplayForm = model.displayForm;
  if (view) {
    m_bFixed = view->list.fixDisp != 0;
    m_nRowWidth = view->list.fixDispLen;
  }
  if (pilothub::ICoverageCommand* coverage = model.Coverage()) {
    // Compared with S_OK because S_FALSE is a success code too and would pass a SUCCEEDED test.
    m_bKindAvailable = coverage->HasBusCycle() == S_OK;
    if (m_bKindAvailable) {
      coverage->GetEnableCycle(&m_nEnable);
      coverage->GetCoverageKind(&m_nKind);
    }
    LONG automatic = 0;
    coverage->GetAutoUpdate(&automatic);
    m_bAutoUpdate = automatic != 0;
    SHORT image = 0;
    // The data view counts as available only if the call succeeds and also reports a nonzero
    // value.
    m_bDataView = SUCCEEDED(coverage->IsImageDisplayEnabled(&image)) && image;
  }
}

// The width controls need both the data view and the fixed box, while the fixed box needs just the
// data view. Called at start and after each click on the box, since m_bFixed changes there.
void CCoverageProperty::EnableRowWidth() {
  for (UINT id : {kRowWidthId, kRowSpinId, kRowLabelId})
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(m_bDataView && m_bFixed);
  if (CWnd* w = GetDlgItem(static_cast<int>(kFixedId))) w->EnableWindow(m_bDataView);
}

BOOL CCoverageProperty::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckRadioButton(static_cast<int>(kFormRadio0), static_cast<int>(kFormRadio1),
                   static_cast<int>(m_nDisplayForm == 0 ? kFormRadio0 : kFormRadio1));
  if (CWnd* w = GetDlgItem(static_cast<int>(kKindButtonId))) w->EnableWindow(m_bKindAvailable);
  CheckDlgButton(static_cast<int>(kAutoUpdateId), m_bAutoUpdate ? BST_CHECKED : BST_UNCHECKED);
  // Without the data view both fields are left alone here and skipped again in OnOK, so m_bFixed
  // and m_nRowWidth come out with the values they went in with.
  if (m_bDataView) {
    CheckDlgButton(static_cast<int>(kFixedId), m_bFixed ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(static_cast<int>(kRowWidthId), static_cast<UINT>(m_nRowWidth));
  }
  EnableRowWidth();
  return TRUE;
}

BOOL CCoverageProperty::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == kFixedId) {
      m_bFixed = IsDlgButtonChecked(static_cast<int>(kFixedId)) == BST_CHECKED;
      EnableRowWidth();
      return TRUE;
    }
    if (id == kKindButtonId) {
      CBusCycleSetDlg dialog(model_, view_, m_nEnable, m_nKind, this);
      // The new kind is kept so that opening the dialog again starts from it. By then the nested
      // dialog has already sent a changed kind, so cancelling this dialog does not take it back.
      if (dialog.DoModal() == IDOK) m_nKind = dialog.m_nKind;
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Does the spin button's arithmetic itself: the delta is subtracted, so -1 turns 32 into 33, and
// the result is held to 1 to 64. A blank or unreadable field counts as 0 and becomes 1. The result
// 1 tells the control not to change its own position as well.
BOOL CCoverageProperty::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->idFrom == kRowSpinId && header->code == static_cast<UINT>(UDN_DELTAPOS)) {
    auto* spin = reinterpret_cast<NMUPDOWN*>(lParam);
    BOOL ok = FALSE;
    const int value = static_cast<int>(GetDlgItemInt(static_cast<int>(kRowWidthId), &ok, TRUE));
    SetDlgItemInt(static_cast<int>(kRowWidthId), static_cast<UINT>(std::clamp(value - spin->iDelta, 1, 64)));
    if (pResult) *pResult = 1;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// Collects the controls into the members and sends nothing to the coverage command; that is left
// to whoever opened the dialog.
void CCoverageProperty::OnOK() {
  m_nDisplayForm = IsDlgButtonChecked(static_cast<int>(kFormRadio0)) == BST_CHECKED ? 0 : 1;
  m_bAutoUpdate = IsDlgButtonChecked(static_cast<int>(kAutoUpdateId)) == BST_CHECKED;
  if (m_bDataView) {
    m_bFixed = IsDlgButtonChecked(static_cast<int>(kFixedId)) == BST_CHECKED;
    BOOL ok = FALSE;
    const int value = static_cast<int>(GetDlgItemInt(static_cast<int>(kRowWidthId), &ok, TRUE));
    // A fixed width is held to 1 to 64, so 100 becomes 64. With the box off the number is passed
    // on as read, and the list then takes its row width from the column instead.
    m_nRowWidth = m_bFixed ? std::clamp(value, 1, 64) : value;
  }
  CDialog::OnOK();
}

// --- CCoverageClearDlg ---

CCoverageClearDlg::CCoverageClearDlg(CWnd* parent) : CReachDialog(IDD, parent) {}

// One flag shared by all instances. It is returned by reference so that OnOK can clear it and
// StopRecordingRequest can test it before any dialog exists.
bool& CCoverageClearDlg::AskFlag() {
  static bool ask = true;
  return ask;
}

BOOL CCoverageClearDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* icon = GetDlgItem(static_cast<int>(kWarningIconId)))
    icon->SendMessage(STM_SETICON, static_cast<WPARAM>(LoadIcon(HINSTANCE(), IDI_EXCLAMATION).v), 0);
  return TRUE;
}

// The box counts only on OK: ticking it and then cancelling leaves the question on for the next
// request.
void CCoverageClearDlg::OnOK() {
  if (IsDlgButtonChecked(static_cast<int>(kDoNotAskId)) == BST_CHECKED) AskFlag() = false;
  CDialog::OnOK();
}

// Without a coverage command, with an unreadable mode or with mode 0 this ends with S_OK and no
// question. The warning needs both the caller's wish and AskFlag. S_FALSE is a success code, so
// callers must compare with S_OK and not use SUCCEEDED.
HRESULT StopRecordingRequest(CoverageModel& model, CReachView* view, bool ask) {
  pilothub::ICoverageCommand* coverage = model.Coverage();
  SHORT mode = 0;
  if (!coverage || FAILED(coverage->GetCoverageMode(&mode)) || mode == 0) return S_OK;
  if (ask && CCoverageClearDlg::AskFlag()) {
    CCoverageClearDlg dialog(view);
    if (dialog.DoModal() != IDOK) return S_FALSE;
  }
  // With a view the switch goes through it; the coverage command is called directly only when
  // there is none.
  if (view) return view->SetRecording(false) ? S_OK : S_FALSE;
  return coverage->SetCoverageMode(0) == S_OK ? S_OK : S_FALSE;
}

// --- CFilterEditDlg ---

CFilterEditDlg::CFilterEditDlg(const std::vector<UserFilter>& filters, CWnd* parent)
    : CReachDialog(IDD, parent), m_filters(filters), fields_(this) {}

// Both groups start unticked but with 1 and 10 ready in their lower fields. UpdateEnabling follows
// the boxes here as it does after each later click on them.
BOOL CFilterEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(10161, "1");
  SetDlgItemText(10166, "10");
  CheckDlgButton(static_cast<int>(kLinesCheckId), BST_UNCHECKED);
  CheckDlgButton(static_cast<int>(kRateCheckId), BST_UNCHECKED);
  fields_.UpdateEnabling();
  FillList(-1);
  if (CWnd* w = GetDlgItem(static_cast<int>(kDeleteId))) w->EnableWindow(FALSE);
  return TRUE;
}

// Rebuilds the list in the order of m_filters, giving an empty filter a blank row instead of
// leaving it out, because Delete uses the row number as the index. Resetting the content also
// drops the selection, so UpdateDelete has to run last. A select of -1 leaves nothing selected.
void CFilterEditDlg::FillList(int select) {
  CWnd* box = GetDlgItem(static_cast<int>(kFilterListId));
  if (!box) return;
  box->SendMessage(LB_RESETCONTENT);
  std::vector<std::string> names;
  for (const UserFilter& f : m_filters) {
    names.push_back(f.Empty() ? std::string() : FilterName(f));
    box->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names.back().c_str()));
  }
  FitHorizontalExtent(box, names, false);
  if (select >= 0) box->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(select));
  UpdateDelete();
}

// LB_GETCURSEL answers LB_ERR, which is -1, when no row is selected.
void CFilterEditDlg::UpdateDelete() {
  CWnd* box = GetDlgItem(static_cast<int>(kFilterListId));
  const bool selected = box && static_cast<int>(box->SendMessage(LB_GETCURSEL)) >= 0;
  if (CWnd* w = GetDlgItem(static_cast<int>(kDeleteId))) w->EnableWindow(selected);
}

// A ticked group needs at least one of its two fields filled, or the user gets a message and
// nothing is added. An unticked group leaves its bounds at 0 whatever its fields hold.
void CFilterEditDlg::Add() {
  const bool lines = IsDlgButtonChecked(static_cast<int>(kLinesCheckId)) == BST_CHECKED;
  const bool rate = IsDlgButtonChecked(static_cast<int>(kRateCheckId)) == BST_CHECKED;
  if ((lines && FieldEmpty(this, 10161) && FieldEmpty(this, 10163)) ||
      (rate && FieldEmpty(this, 10166) && FieldEmpty(this, 10168))) {
    ::MessageBoxA(m_hWnd, AddinText(kTextFilterEmpty).c_str(), AddinText(kBarId).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  UserFilter f;
  if (lines) {
    f.linesMin = FieldValue(this, 10161);
    f.linesMax = FieldValue(this, 10163);
  }
  if (rate) {
    // The rate is capped at 100 before it is narrowed to 16 bits; 70000 would otherwise turn into
    // 4464.
    f.rateMin = static_cast<std::uint16_t>(std::min<std::uint32_t>(FieldValue(this, 10166), 100));
    f.rateMax = static_cast<std::uint16_t>(std::min<std::uint32_t>(FieldValue(this, 10168), 100));
  }
  // A typed 0 passes the blank test above but sets no bound, and a filter without bounds is
  // dropped without a message.
  if (f.Empty()) return;
  m_filters.push_back(f);
  m_bModified = true;
  FillList(-1);
}

void CFilterEditDlg::Delete() {
  CWnd* box = GetDlgItem(static_cast<int>(kFilterListId));
  const int at = box ? static_cast<int>(box->SendMessage(LB_GETCURSEL)) : -1;
  if (at < 0 || at >= static_cast<int>(m_filters.size())) return;
  m_filters.erase(m_filters.begin() + at);
  m_bModified = true;
  // Keeps the selection at the same position, or on the new last row: deleting row 2 of three
  // selects row 1.
  FillList(m_filters.empty() ? -1 : std::min(at, static_cast<int>(m_filters.size()) - 1));
}

// The control id is tested along with the code because notification codes have a meaning only for
// their own kind of control.
BOOL CFilterEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kLinesCheckId || id == kRateCheckId)) {
    fields_.UpdateEnabling();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kAddId) {
    Add();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kDeleteId) {
    Delete();
    return TRUE;
  }
  if (id == kFilterListId && (code == LBN_SELCHANGE || code == LBN_KILLFOCUS)) {
    UpdateDelete();
    return TRUE;
  }
  if (code == EN_KILLFOCUS && (id == 10161 || id == 10163 || id == 10166 || id == 10168)) {
    fields_.KillFocus(id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CFilterEditDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->code == static_cast<UINT>(UDN_DELTAPOS)) {
    // Each pair is a spin button and the field it drives. The result 1 keeps the button from
    // applying the delta itself.
    static constexpr std::pair<UINT, UINT> kSpins[] = {{10162, 10161}, {10164, 10163}, {10167, 10166}, {10169, 10168}};
    for (const auto& [spin, field] : kSpins)
      if (header->idFrom == spin) {
        fields_.Spin(field, reinterpret_cast<NMUPDOWN*>(lParam)->iDelta);
        if (pResult) *pResult = 1;
        return TRUE;
      }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// --- CSelectFilter ---

CSelectFilter::CSelectFilter(const std::vector<UserFilter>& filters, int selection, CWnd* parent)
    : CReachDialog(IDD, parent), m_filters(filters), m_nSelection(selection) {
  // Valid indices are the four built-in filters and then the user's: with two user filters 0 to 5
  // are kept, and 6 falls back to 0, the filter that lets everything through.
  if (m_nSelection < 0 || m_nSelection >= 4 + static_cast<int>(filters.size())) m_nSelection = 0;
}

// Runs at start and again after an edit. The edited list may be shorter than before, so the
// selection is checked against the new texts before it is set.
void CSelectFilter::FillCombo() {
  CWnd* combo = GetDlgItem(static_cast<int>(kSelectComboId));
  if (!combo) return;
  combo->SendMessage(CB_RESETCONTENT);
  const std::vector<std::string> texts = FilterComboTexts(m_filters);
  for (const std::string& t : texts) combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  FitHorizontalExtent(combo, texts, true);
  if (m_nSelection >= static_cast<int>(texts.size())) m_nSelection = 0;
  combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(m_nSelection));
}

BOOL CSelectFilter::OnInitDialog() {
  CDialog::OnInitDialog();
  FillCombo();
  return TRUE;
}

BOOL CSelectFilter::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kSelectComboId && code == CBN_SELCHANGE) {
    if (CWnd* combo = GetDlgItem(static_cast<int>(kSelectComboId)))
      m_nSelection = static_cast<int>(combo->SendMessage(CB_GETCURSEL));
    return TRUE;
  }
  if (id == kEditButtonId && code == BN_CLICKED) {
    // The editor works on its own copy of the filters, so cancelling it leaves this dialog's list
    // and combo untouched.
    CFilterEditDlg editor(m_filters, this);
    if (editor.DoModal() == IDOK) {
      m_filters = editor.m_filters;
      FillCombo();
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CSelectFilter::OnOK() {
  if (CWnd* combo = GetDlgItem(static_cast<int>(kSelectComboId)))
    m_nSelection = std::max(0, static_cast<int>(combo->SendMessage(CB_GETCURSEL)));
  // CB_GETCURSEL gives -1 when nothing is chosen, which has been turned into filter 0 by now.
  CDialog::OnOK();
}

}  // namespace reachview
