/*
 * Shows the recording mode of the trace on a property page and writes the user's choice back.
 * OnInitDialog loads the lists, gets the current state through ReadBack, hides what does not
 * apply, and then has Show and EnableForMode set the controls; Take goes the other way, from
 * controls to members. One mode number covers several trace calls: 0 to 2 are plain record modes,
 * 3 to 5 are positions 0 to 2 with or without sampling, and 6 is position 3 with a delay count.
 * OnCommand notes edits in two modified flags, and OnApply sends what they mark.
 */
#include "modepage.h"
#include "pagekit.h"

#include <algorithm>
#include <string>

#include "addin.h"
#include "mfc/comboextent.h"
#include "dbgwin/profile.h"
#include "mfc/ctrl.h"
#include "pilothub/manager.h"
#include "tracesettings.h"

namespace histview {

namespace {

// The entries, and the box's horizontal extent fitted to them.
void Fill(CWnd* page, UINT id, const NumberList& codes, bool labels) {
  FillComboCodes(page, id, codes,
                 [labels](LONG code) { return labels ? GetRecordModeLabel(code) : std::to_string(code); });
  zmfc::FitComboExtentToEntries(static_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(id))));
}

}  // namespace

CTraceModePage::CTraceModePage() : CPropertyPage(IDD) {}

// The kind decides which getter is asked: 1 gives position and delay count, 2 gives position and
// sampling code, and other kinds give the record mode. For kinds 1 and 2 a position out of range
// leaves m_recordMode as it was. The delay count is 1 unless position 3 supplies one.
void CTraceModePage::ReadBack() {
  pilothub::ITraceCommand* trace = Addin().trace;
  if (!trace) return;
  SHORT kind = 0;
  trace->GetTraceKind(&kind);
  m_delayCount = 1;
  if (kind == 1) {
    SHORT position = 0;
    LONG count = 0;
    trace->GetTraceMode(&position, &count);
    m_samplingOn = 0;
    m_samplingCode = 0;
    if (position >= 0 && position <= 2) m_recordMode = 3 + position;
    if (position == 3) {
      m_recordMode = 6;
      m_delayCount = count;
    }
  } else if (kind == 2) {
    SHORT position = 0;
    LONG code = 0;
    trace->GetTraceModeAndSize(&position, &code);
    if (position >= 0 && position <= 2) m_recordMode = 3 + position;
    m_samplingCode = code;
    m_samplingOn = 1;
  } else {
    SHORT mode = 0;
    trace->GetRecordMode(&mode);
    m_recordMode = mode == 1 || mode == 2 ? mode : 0;
    m_samplingOn = 0;
    m_samplingCode = 0;
  }
}

BOOL CTraceModePage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_delayLimit = TraceDelayLimit(1);
  NumberList modes;
  GetRecordModes(modes);
  Fill(this, kMode, modes, true);
  m_hasSampling = GetSamplingModes(m_samplingCodes) && !m_samplingCodes.empty();
  Fill(this, kSamplingCode, m_samplingCodes, false);
  m_hasSizes = GetRecordingSizes(m_sizes) && !m_sizes.empty();
  // The 2 stays in place when there is no manager, which keeps m_mode6Rule off.
  SHORT word0 = 2;
  if (zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace)) manager->GetTargetInfoWord0(&word0);
  m_mode6Rule = word0 != 2 && std::find(modes.begin(), modes.end(), 6u) != modes.end();
  ReadBack();
  if (!m_hasSizes)
    for (UINT id : {kSize, kSizeLabel, kSizeUnit}) HidePageControl(this, id);
  // The delay count stays visible when mode 6 can use it, or when there is sampling and no size
  // list to take its place.
  if ((!m_hasSampling || m_hasSizes) && !m_mode6Rule)
    for (UINT id : {kCount, kCountLabel, kSpin}) HidePageControl(this, id);
  if (!m_hasSampling)
    for (UINT id : {kSampling, kSamplingCode, kSamplingLabel}) HidePageControl(this, id);
  if (m_hasSizes) {
    // The recording size takes the place of the delay count.
    CRect count, label, size, unit;
    const auto rectOf = [&](UINT id, CRect& r) {
      if (CWnd* w = GetDlgItem(static_cast<int>(id))) {
        w->GetWindowRect(&r);
        ScreenToClient(&r);
        return w;
      }
      return static_cast<CWnd*>(nullptr);
    };
    rectOf(kCount, count);
    rectOf(kCountLabel, label);
    if (CWnd* s = rectOf(kSize, size))
      s->SetWindowPos(nullptr, count.left, count.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* l = rectOf(kSizeLabel, unit))
      l->SetWindowPos(nullptr, label.left, label.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // With the count box at 100 and a size box 60 wide, the unit lands at 164.
    if (CWnd* u = rectOf(kSizeUnit, unit))
      u->SetWindowPos(nullptr, count.left + size.Width() + 4, count.top, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto* sizes = static_cast<CComboBox*>(GetDlgItem(kSize));
    for (DWORD code : m_sizes)
      if (sizes) sizes->SetItemData(sizes->AddString(std::to_string(code).c_str()), code);
  }
  if (IsTriggerDisabled() == 1) {
    HidePageControl(this, kSampling);
    auto* codes = static_cast<CComboBox*>(GetDlgItem(kSamplingCode));
    if (codes && codes->GetCurSel() < 0 && codes->GetCount() > 0) codes->SetCurSel(0);
  }
  GetTraceNamed("get_RecordingSize", m_sizeCode);
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(kSpin)))
    spin->SetRange32(1, std::max<LONG>(1, m_delayLimit));
  Show();
  EnableForMode(m_recordMode);
  SetUpTree();
  // Comes last because it overrides the enabling done above. The loop disables the tree's buttons
  // too, so UpdateTreeButtons has to set them again.
  if (TraceTargetRunning()) {
    const bool modeStays = IsModeChangeSetRun() != 0;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
      const UINT id = static_cast<UINT>(child->GetDlgCtrlID());
      const bool stays = id == kMode || id == kModeLabel || id == kFilter || id == kTree;
      child->EnableWindow(modeStays && stays ? TRUE : FALSE);
    }
    if (modeStays) UpdateTreeButtons();
  }
  return TRUE;
}

// While m_showing is set, OnCommand ignores the notifications these calls cause, such as EN_CHANGE
// from SetDlgItemInt, which would otherwise mark the page as modified.
void CTraceModePage::Show() {
  m_showing = true;
  SelectComboData(this, kMode, m_recordMode);
  SetDlgItemInt(kCount, static_cast<UINT>(m_delayCount), FALSE);
  CheckDlgButton(kSampling, m_samplingOn ? BST_CHECKED : BST_UNCHECKED);
  SelectComboData(this, kSamplingCode, m_samplingCode);
  SelectComboData(this, kSize, m_sizeCode);
  m_showing = false;
}

void CTraceModePage::Take() {
  if (const LONG mode = ComboData(this, kMode); mode >= 0) m_recordMode = mode;
  BOOL ok = FALSE;
  // An empty or unreadable box keeps the old count; with a limit of 1000, 0 becomes 1 and 5000
  // becomes 1000.
  const UINT count = GetDlgItemInt(kCount, &ok, FALSE);
  if (ok) m_delayCount = std::clamp<LONG>(static_cast<LONG>(count), 1, std::max<LONG>(1, m_delayLimit));
  m_samplingOn = IsDlgButtonChecked(kSampling) == BST_CHECKED ? 1 : 0;
  if (const LONG code = ComboData(this, kSamplingCode); code >= 0) m_samplingCode = code;
  if (const LONG size = ComboData(this, kSize); size >= 0) m_sizeCode = size;
}

// Modes 3 to 5 can use sampling and mode 6 uses the delay count, so the two groups are not enabled
// together; modes below 3 use neither.
void CTraceModePage::EnableForMode(LONG mode) {
  if (!m_hasSampling && !m_mode6Rule) return;
  const bool triggerDisabled = IsTriggerDisabled() == 1;
  if (mode < 3 || mode >= 6) {
    for (UINT id : {kCount, kCountLabel, kSpin}) EnablePageControl(this, id, mode == 6);
    if (triggerDisabled) CheckDlgButton(kSampling, BST_UNCHECKED);
    for (UINT id : {kSampling, kSamplingCode, kSamplingLabel}) EnablePageControl(this, id, false);
    return;
  }
  for (UINT id : {kCount, kCountLabel, kSpin}) EnablePageControl(this, id, false);
  // With exactly two sampling codes, only mode 4 of these three offers sampling.
  if (m_samplingCodes.size() == 2 && (mode == 3 || mode == 5)) {
    EnablePageControl(this, kSampling, false);
    EnablePageControl(this, kSamplingCode, false);
    return;
  }
  // OnInitDialog hides the box in this case, so the mode checks it instead of the user. The state
  // is read afterwards so that the code list follows it.
  if (triggerDisabled) CheckDlgButton(kSampling, BST_CHECKED);
  EnablePageControl(this, kSampling, m_hasSampling);
  const bool checked = IsDlgButtonChecked(kSampling) == BST_CHECKED;
  EnablePageControl(this, kSamplingCode, checked);
  EnablePageControl(this, kSamplingLabel, checked);
}

BOOL CTraceModePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (m_showing) return CPropertyPage::OnCommand(wParam, lParam);
  if ((!lParam || code == BN_CLICKED) && OnTreeCommand(id)) return TRUE;
  if (id == kMode && code == CBN_SELCHANGE) {
    const LONG before = m_recordMode;
    Take();
    EnableForMode(m_recordMode);
    if (m_recordMode != before) m_modified = true;
  } else if (id == kSampling && code == BN_CLICKED) {
    EnableForMode(ComboData(this, kMode));
    m_modified = true;
  } else if (id == kCount && code == EN_CHANGE) {
    // A typed count is limited to 1..maximum and the limited value shown.
    BOOL ok = FALSE;
    const UINT typed = GetDlgItemInt(kCount, &ok, FALSE);
    Take();
    // Typing 5000 with a limit of 1000 stores 1000 and shows it; m_showing keeps the rewrite from
    // being handled as another edit. An emptied box is left alone so that a new number can be
    // typed.
    if (ok && static_cast<LONG>(typed) != m_delayCount) {
      m_showing = true;
      SetDlgItemInt(kCount, static_cast<UINT>(m_delayCount), FALSE);
      m_showing = false;
    }
    m_modified = true;
  } else if (id == kSamplingCode && code == CBN_SELCHANGE) {
    const LONG before = m_samplingCode;
    Take();
    if (m_samplingCode != before) m_modified = true;
  } else if (id == kSize && code == CBN_SELCHANGE) {
    m_sizeModified = true;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CTraceModePage::OnApply() {
  if (!m_modified && !m_sizeModified) return CPropertyPage::OnApply();
  // Reads the controls again, because a click on the sampling box, or EnableForMode checking it,
  // is not followed by a Take.
  Take();
  const auto refuse = [&](HRESULT hr) { return RefuseApply(this, hr); };
  if (m_sizeModified) {
    // A refused recording size is reported and keeps the page open.
    const HRESULT hr = PutTraceNamed("put_RecordingSize", m_sizeCode);
    if (FAILED(hr)) return refuse(hr);
  }
  if (m_modified && Addin().trace) {
    pilothub::ITraceCommand* trace = Addin().trace;
    const LONG m = m_recordMode;
    SHORT kind = 0;
    if (m >= 3 && m <= 5)
      kind = m_samplingOn ? 2 : 1;
    else if (m == 6)
      kind = 1;
    // The kind is set before its parameters. Mode 4 with sampling sends kind 2 and
    // SetTraceTrigger(1, code), without sampling kind 1 and SetTraceModeAndSize(1, 0); mode 6 with
    // a count of 500 sends kind 1 and SetTraceModeAndSize(3, 500).
    HRESULT hr = trace->SetTraceMode(kind);
    if (hr == S_OK) {
      if (kind == 0)
        hr = trace->SetRecordMode(static_cast<SHORT>(m));
      else if (kind == 2)
        hr = trace->SetTraceTrigger(m - 3, static_cast<SHORT>(m_samplingCode));
      else
        hr = trace->SetTraceModeAndSize(m == 6 ? 3 : m - 3, m == 6 ? m_delayCount : 0);
    }
    if (FAILED(hr)) return refuse(hr);
  }
  m_modified = m_sizeModified = false;
  MarkTraceSettingsWritten();
  return CPropertyPage::OnApply();
}

}  // namespace histview
