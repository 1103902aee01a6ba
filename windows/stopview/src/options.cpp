/*
 * Runs the add-in's modal dialogs and help topics, asks before event changes, and supplies the
 * break and external trigger pages of the debug option sheet. AddOptionPages chooses the pages
 * from the processor definition; each is kept in a static slot and reaches the sheet as a token,
 * until DeleteOptionPages clears the slots. A page loads its values from the event command in
 * OnInitDialog and writes them back in OnApply. On the external pages a refused output time keeps
 * the page open.
 */
#include "options.h"

#include <cstdlib>
#include <memory>

#include "addin.h"
#include "addin/debugoption.h"
#include "dbgwin/profile.h"
#include "eventdlg.h"
#include "events.h"
#include "mfc/ctrl.h"
#include "mfc/resscope.h"
#include "shell/htmlhelp.h"
#include "win/handles.h"

namespace stopview {

INT_PTR RunModal(CDialog& dialog) {
  // Must live until DoModal returns, because the dialog template is loaded from the add-in's
  // resources inside that call.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return dialog.DoModal();
}

void OpenHelp(const char* topic) {
  const std::string path = zaddin::GetCpuHelpPath(Addin().app, topic);
  if (!path.empty()) HtmlHelp(nullptr, path.c_str(), HH_DISPLAY_TOPIC, 0);
}

// True means the message was handled, and the caller must not pass it on to its base class.
bool AnswerHelp(UINT message, const char* topic) {
  if (message != WM_HELP) return false;
  OpenHelp(topic);
  return true;
}

namespace {

constexpr const char* kExternalTopic = "html\\DBG_DLG_DbgOptExternal.htm";

}  // namespace

// --- the warning dialog ---

CBreakWarningDlg::CBreakWarningDlg(const std::string& text, bool singleButton, CWnd* parent)
    : CDialog(IDD, parent), m_text(text), m_singleButton(singleButton) {}

BOOL CBreakWarningDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(10097, m_text.c_str());
  if (CWnd* icon = GetDlgItem(10098))
    icon->SendMessage(STM_SETICON, static_cast<WPARAM>(LoadIcon(HINSTANCE(), IDI_WARNING).v), 0);
  // The notice form loses Cancel and keeps button 9, which opens the help topic; the confirmation
  // form keeps Cancel and loses button 9.
  if (CWnd* hidden = GetDlgItem(m_singleButton ? IDCANCEL : 9)) hidden->ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CBreakWarningDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == 9 && HIWORD(wParam) == BN_CLICKED) {
    OpenHelp("html\\DBG_DLG_SoftBrkPntResource.htm");
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void ShowBreakWarning(UINT textId) {
  CBreakWarningDlg dialog(Text(textId), true);
  RunModal(dialog);
}

bool ConfirmEventChange(const HandleList& handles, int type) {
  VARIANT list = HandleArray(handles);
  // Only S_OK leads to the question. Without an event command the result is preset to S_OK, so the
  // user is asked then as well.
  const HRESULT inUse = Events() ? Events()->HasBreakKindEvent(list) : S_OK;
  VariantClear(&list);
  if (inUse != S_OK) return true;
  const UINT word = type == 0 ? 11157 : type == 1 ? 11158 : type == 2 ? 11159 : 0;
  CString text;
  // String 11155 serves as the format and receives exactly one text argument, so its resource text
  // may hold no more than one %s.
  text.Format(Text(11155).c_str(), word ? Text(word).c_str() : "");
  CBreakWarningDlg dialog(static_cast<const char*>(text), false);
  return RunModal(dialog) == IDOK;
}

// --- the pages of the option sheet ---

namespace {

// Owns a page together with the token that stands for its pointer; a token of 0 means none is
// held.
struct PageSlot {
  std::unique_ptr<CPropertyPage> page;
  std::uint32_t token = 0;
};

PageSlot& Slot(int n) {
  static PageSlot slots[3];
  return slots[n];
}

// The sheet's places of the break page and of an external trigger page.
constexpr SHORT kBreakPagePosition = 3, kExternalPagePosition = 4;

// Expects an empty slot, since an earlier token would be overwritten without being released.
// AddOptionPages ensures this by calling DeleteOptionPages first.
void Insert(int n, std::unique_ptr<CPropertyPage> page, SHORT position) {
  PageSlot& slot = Slot(n);
  slot.page = std::move(page);
  slot.token = zw::TokenFromPointer(slot.page.get());
  // Dispatch failures of the sheet are not the page's to report.
  zaddin::InsertDebugOptionPage(Addin().app, slot.token, position);
}

}  // namespace

void AddOptionPages() {
  if (!Manager() || dbgwin::ConfigInt(Manager(), "BreakPoint", "HardBreakNum", 1) == 0) return;
  DeleteOptionPages();
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  Insert(0, std::make_unique<CBreakOptionPage>(), kBreakPagePosition);
  // 1 gives the page of fixed durations and 2 to 4 the detailed page, which keeps the number as
  // its kind. Any other value adds no external page, so the two never compete for their shared
  // position.
  const LONG out = EventCapability("TriggerOutTime");
  if (out == 1) Insert(1, std::make_unique<CExternalOptionPage>(), kExternalPagePosition);
  if (out >= 2 && out <= 4) {
    auto page = std::make_unique<CExternalOptionICEVornPage>();
    page->m_kind = static_cast<int>(out);
    Insert(2, std::move(page), kExternalPagePosition);
  }
}

void DeleteOptionPages() {
  if (Manager() && dbgwin::ConfigInt(Manager(), "BreakPoint", "HardBreakNum", 1) == 0) return;
  for (int n = 0; n < 3; ++n) {
    PageSlot& slot = Slot(n);
    // The token goes first, while the page it stands for still exists; then the window is
    // destroyed, and last the object. Empty slots pass through unchanged, so repeated calls do no
    // harm.
    if (slot.token) zw::ReleasePointerToken(slot.token);
    slot.token = 0;
    if (slot.page && slot.page->m_hWnd) slot.page->DestroyWindow();
    slot.page.reset();
  }
}

// --- CBreakOptionPage ---

CTopicPage::CTopicPage(UINT templateId, const char* topic) : CPropertyPage(templateId), m_topic(topic) {
  // Help is answered through WM_HELP in WindowProc, so the sheet's own Help button is not
  // requested for these pages.
  m_psp.dwFlags &= ~PSP_HASHELP;
}

LRESULT CTopicPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerHelp(message, m_topic)) return TRUE;
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

CBreakOptionPage::CBreakOptionPage() : CTopicPage(IDD, "html\\DBG_DLG_DbgOptBreakEvent.htm") {}

BOOL CBreakOptionPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The stored action is the reverse of the box: 0 checks 10414 and 1 clears it. The preset 1
  // leaves it clear when there is no event command.
  LONG action = 1;
  if (Events()) Events()->GetResourceShortageAction(&action);
  CheckDlgButton(10414, action == 0 ? BST_CHECKED : BST_UNCHECKED);
  if (Events() && Events()->IsNextBreakKindScarce() == 0) {
    LONG kind = 0;
    Events()->IsNextBreakReserved(&kind);
    CheckDlgButton(10413, kind != 0 ? BST_CHECKED : BST_UNCHECKED);
  } else {
    CheckDlgButton(10413, BST_UNCHECKED);
    if (CWnd* box = GetDlgItem(10413)) box->EnableWindow(FALSE);
  }
  return TRUE;
}

BOOL CBreakOptionPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if ((id == 10413 || id == 10414) && HIWORD(wParam) == BN_CLICKED) {
    m_modified = true;
    SetModified(TRUE);
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CBreakOptionPage::OnApply() {
  if (m_modified && Events()) {
    // Repeats the test made in OnInitDialog, so the reservation is not written while its box is
    // disabled for that reason.
    if (Events()->IsNextBreakKindScarce() == 0) {
      const HRESULT hr = Events()->ReserveNextBreak(IsDlgButtonChecked(10413) == BST_CHECKED ? 1 : 0);
      if (FAILED(hr)) ReportFailure(hr);
    }
    Events()->SetResourceShortageAction(IsDlgButtonChecked(10414) == BST_CHECKED ? 0 : 1);
    m_modified = false;
  }
  return CPropertyPage::OnApply();
}

// --- CExternalOptionPage ---

namespace {

const struct {
  UINT id;
  LONG duration;
} kDurations[] = {{10422, 16}, {10423, 256}, {10424, 4096}, {10425, 65536}};

}  // namespace

CExternalOptionPage::CExternalOptionPage() : CTopicPage(IDD, kExternalTopic) {}

BOOL CExternalOptionPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  LONG stored = 0;
  if (Events()) Events()->GetTriggerOutTime(&stored);
  // A stored duration outside the table falls back to the first button: 4096 checks 10424, while 0
  // or 100 checks 10422. This changes only the display, because m_duration is set by a click.
  UINT checked = 10422;
  for (const auto& d : kDurations)
    if (d.duration == stored && d.id != 10422) checked = d.id;
  for (const auto& d : kDurations)
    CheckDlgButton(static_cast<int>(d.id), d.id == checked ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

BOOL CExternalOptionPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED)
    for (const auto& d : kDurations)
      if (d.id == LOWORD(wParam)) {
        m_duration = d.duration;
        m_modified = true;
        SetModified(TRUE);
      }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CExternalOptionPage::OnApply() {
  if (m_modified && Events()) {
    // A refused duration is reported and keeps the page open, as on the
    // detailed page.
    const HRESULT hr = Events()->SetTriggerOutTime(m_duration);
    // Returning before m_modified is cleared lets the next Apply send the duration again. The
    // profile is marked modified only after success.
    if (FAILED(hr)) {
      ReportFailure(hr);
      return FALSE;
    }
    if (Manager()) Manager()->SetProfileModified(1);
    m_modified = false;
  }
  return CPropertyPage::OnApply();
}

// --- CExternalOptionICEVornPage ---

CExternalOptionICEVornPage::CExternalOptionICEVornPage() : CTopicPage(IDD, kExternalTopic) {}

// Packs a duration into 31 bits, with the top bit set when it is off. Number 5 with unit 1 gives
// 5000, or 0x80001388 when off. The product is formed unsigned and masked, so a large or negative
// number cannot set the off bit by itself.
LONG CExternalOptionICEVornPage::EncodeDuration(bool on, LONG number, int unit) {
  const LONG scale = unit == 2 ? 1000000 : unit == 1 ? 1000 : 1;
  auto value = static_cast<std::uint32_t>(number) * static_cast<std::uint32_t>(scale);
  value &= 0x7FFFFFFFu;
  if (!on) value |= 0x80000000u;
  return static_cast<LONG>(value);
}

// Reverses EncodeDuration by taking the largest unit that gives at least 1: 5000 becomes 5 with
// unit 1, and 999 stays 999 with unit 0. Integer division drops the remainder, so 2500 shows as 2
// with unit 1.
void CExternalOptionICEVornPage::DecodeDuration(LONG stored, bool& on, LONG& number, int& unit) {
  const auto value = static_cast<std::uint32_t>(stored);
  on = (value & 0x80000000u) == 0;
  const std::uint32_t rest = value & 0x7FFFFFFFu;
  if (rest >= 1000000) {
    unit = 2;
    number = static_cast<LONG>(rest / 1000000);
  } else if (rest < 1000) {
    unit = 0;
    number = static_cast<LONG>(rest);
  } else {
    unit = 1;
    number = static_cast<LONG>(rest / 1000);
  }
}

BOOL CExternalOptionICEVornPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The initial values are kept apart from the edited ones so that OnApply can tell whether the
  // profile changed.
  m_initialLevel = 0;
  m_initialTime = 0;
  if (Events()) {
    Events()->GetTriggerOutLevel(&m_initialLevel);
    Events()->GetTriggerOutTime(&m_initialTime);
  }
  m_level = m_initialLevel;
  // Kind 4 has no adjustable duration: the box is cleared and disabled, which also disables the
  // number and unit through UpdateEnable. The level stays selectable.
  if (m_kind == 4) {
    m_enable = FALSE;
    m_number = 0;
    m_unit = 0;
    if (CWnd* box = GetDlgItem(10673)) box->EnableWindow(FALSE);
  } else {
    bool on = false;
    DecodeDuration(m_initialTime, on, m_number, m_unit);
    m_enable = on ? TRUE : FALSE;
  }
  CheckDlgButton(10673, m_enable ? BST_CHECKED : BST_UNCHECKED);
  CString number;
  number.Format("%ld", static_cast<long>(m_number));
  SetDlgItemText(10674, number);
  if (auto* unit = static_cast<CComboBox*>(GetDlgItem(10675))) {
    // The entries must be present before SetCurSel, which cannot select anything in an empty list.
    FillFromTemplateText(unit);
    unit->SetCurSel(m_unit);
  }
  if (auto* level = static_cast<CComboBox*>(GetDlgItem(10676))) {
    FillFromTemplateText(level);
    level->SetCurSel(m_level);
  }
  UpdateEnable();
  return TRUE;
}

void CExternalOptionICEVornPage::ReadControls() {
  m_enable = IsDlgButtonChecked(10673) == BST_CHECKED ? TRUE : FALSE;
  CString number;
  GetDlgItemText(10674, number);
  // Text that does not begin with a number reads as 0.
  m_number = static_cast<LONG>(std::strtol(static_cast<const char*>(number), nullptr, 10));
  // GetCurSel gives -1 without a selection, which is stored as the first entry.
  if (auto* unit = static_cast<CComboBox*>(GetDlgItem(10675))) m_unit = unit->GetCurSel() < 0 ? 0 : unit->GetCurSel();
  if (auto* level = static_cast<CComboBox*>(GetDlgItem(10676)))
    m_level = level->GetCurSel() < 0 ? 0 : level->GetCurSel();
}

void CExternalOptionICEVornPage::UpdateEnable() {
  for (int id : {10674, 10675, 10677})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_enable);
}

BOOL CExternalOptionICEVornPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == 10673 && HIWORD(wParam) == BN_CLICKED) {
    // UpdateEnable works from m_enable, so the new box state has to be read first.
    ReadControls();
    UpdateEnable();
    SetModified(TRUE);
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CExternalOptionICEVornPage::OnApply() {
  if (!Events()) return CPropertyPage::OnApply();
  // Without a window there are no controls to read, and the members are used as they stand.
  if (m_hWnd) ReadControls();
  // The level is sent before the duration, so it has already been passed on when a refused
  // duration returns FALSE below.
  Events()->SetTriggerOutLevel(m_level);
  if (m_level != m_initialLevel && Manager()) Manager()->SetProfileModified(1);
  const LONG duration =
      m_kind == 4 ? static_cast<LONG>(0x80000000u) : EncodeDuration(m_enable != FALSE, m_number, m_unit);
  const HRESULT hr = Events()->SetTriggerOutTime(duration);
  if (FAILED(hr)) {
    ReportFailure(hr);
    return FALSE;
  }
  if (duration != m_initialTime && Manager()) Manager()->SetProfileModified(1);
  return CPropertyPage::OnApply();
}

}  // namespace stopview
