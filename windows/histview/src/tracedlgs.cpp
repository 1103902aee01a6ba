/*
 * Lets the user choose the trace mode or the trace trigger and writes the choice to the trace
 * command. Each dialog reads the present setting in its constructor, enables the radios the target
 * offers, and keeps the choice in members while it is open. Run shows it and, on OK, writes the
 * mode and then its details through TdWrite. The trigger dialog may pause recording meanwhile, so
 * its destructor also resumes it.
 */
#include "tracedlgs.h"

#include <algorithm>
#include <functional>
#include <string>

#include "addin.h"
#include "dbgwin/profile.h"
#include "mfc/ctrl.h"
#include "pilothub/manager.h"
#include "tracesettings.h"

namespace histview {

namespace {

// The index is the target's record mode code 0 to 2; m_choice is one higher.
constexpr UINT kTdModeRadios[3] = {CTraceModeDialog::kFirst, CTraceModeDialog::kSecond, CTraceModeDialog::kThird};
// The radio of trigger states 1..4.
constexpr UINT kTdStateRadios[4] = {CTraceTriggerDialog::kState1, CTraceTriggerDialog::kState2,
                                    CTraceTriggerDialog::kState3, CTraceTriggerDialog::kState4};

LONG TdConfig(const char* key) { return dbgwin::ConfigInt(dbgwin::ManagerOf(Addin().trace).Get(), "Trace", key, 0); }

bool TdRunning() {
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  return manager && manager->IsStopped() == 0;
}

// The second write after SetTraceMode answered 0 (or, with anyNonNegative,
// did not fail); a negative result is reported.
BOOL TdWrite(SHORT kind, const std::function<HRESULT()>& second, bool anyNonNegative = false) {
  // This check covers the lambdas too: they use the trace command without testing it and run only
  // after it.
  pilothub::ITraceCommand* trace = Addin().trace;
  if (!trace) return FALSE;
  HRESULT hr = trace->SetTraceMode(kind);
  if (hr == S_OK || (anyNonNegative && SUCCEEDED(hr))) hr = second();
  if (FAILED(hr)) {
    ReportTraceFailure(hr);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// --- trace mode ---

CTraceModeDialog::CTraceModeDialog(CWnd* parent) : CHistDialog(IDD, parent) {
  pilothub::ITraceCommand* trace = Addin().trace;
  SHORT kind = 0, mode = 0;
  if (trace) trace->GetTraceKind(&kind);
  // The record mode matters only in kind 0; for the other kinds mode stays 0 and the first radio
  // is chosen.
  if (trace && kind == 0) trace->GetRecordMode(&mode);
  m_choice = mode == 1 ? 2 : mode == 2 ? 3 : 1;
}

BOOL CTraceModeDialog::OnInitDialog() {
  CHistDialog::OnInitDialog();
  for (UINT id : kTdModeRadios) EnableDlgControl(this, id, false);
  NumberList modes;
  GetRecordModes(modes);
  // The list also holds codes for the trigger dialog, which uses 3 to 6; the limit keeps them from
  // indexing past the three radios.
  for (DWORD code : modes)
    if (code <= 2) EnableDlgControl(this, kTdModeRadios[code], true);
  CheckRadioButton(kFirst, kThird, kTdModeRadios[std::clamp(m_choice, 1, 3) - 1]);
  return TRUE;
}

BOOL CTraceModeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The choice is noted at each click because the radios no longer exist when DoModal returns to
  // Run.
  for (int i = 0; i < 3; ++i)
    if (id == kTdModeRadios[i] && HIWORD(wParam) == BN_CLICKED) m_choice = i + 1;
  return CHistDialog::OnCommand(wParam, lParam);
}

BOOL CTraceModeDialog::Run() {
  if (DoModal() != IDOK) return FALSE;
  return TdWrite(
      0, [&] { return Addin().trace->SetRecordMode(static_cast<SHORT>(m_choice - 1)); }, true);
}

// --- trace trigger ---

CTraceTriggerDialog::CTraceTriggerDialog(CWnd* parent) : CHistDialog(IDD, parent) {
  pilothub::ITraceCommand* trace = Addin().trace;
  // Recording is paused only on a running target with SyncEvent set, and only if it was on;
  // m_resume remembers that it must be restarted.
  if (trace && TdRunning() && TdConfig("SyncEvent") != 0) {
    LONG on = 0;
    trace->GetTraceRecording(&on);
    if (on) {
      trace->SetTraceRecording(0);
      m_resume = true;
    }
  }
  ReadSetting();
}

CTraceTriggerDialog::~CTraceTriggerDialog() { Resume(); }

void CTraceTriggerDialog::Resume() {
  if (!m_resume) return;
  // Cleared before the restart, so Run followed by the destructor resumes only once.
  m_resume = false;
  if (Addin().trace) Addin().trace->SetTraceRecording(1);
}

void CTraceTriggerDialog::ReadSetting() {
  pilothub::ITraceCommand* trace = Addin().trace;
  if (!trace) return;
  SHORT kind = 0;
  trace->GetTraceKind(&kind);
  m_count = 1;
  if (kind == 0) {
    m_state = 1;
    m_samplingOn = 0;
    m_samplingCode = 0;
    return;
  }
  SHORT position = 0;
  if (kind == 1) {
    LONG count = 0;
    trace->GetTraceMode(&position, &count);
    m_samplingOn = 0;
    // Position 3 is the delay, state 4; only then is the count taken over, otherwise it stays 1.
    if (position == 3) {
      m_state = 4;
      m_count = count;
    }
  } else {
    LONG code = 0;
    trace->GetTraceModeAndSize(&position, &code);
    m_samplingOn = 1;
    m_samplingCode = code;
  }
  // States run opposite to positions: 0, 1 and 2 become states 3, 2 and 1. Run turns them back
  // with the same subtraction.
  if (position >= 0 && position <= 2) m_state = 3 - position;
}

BOOL CTraceTriggerDialog::OnInitDialog() {
  CHistDialog::OnInitDialog();
  for (UINT id : kTdStateRadios) EnableDlgControl(this, id, false);
  NumberList modes;
  GetRecordModes(modes);
  // Codes 3 to 6 enable states 1 to 4; lower ones belong to the trace mode dialog.
  for (DWORD code : modes)
    if (code >= 3 && code <= 6) EnableDlgControl(this, kTdStateRadios[code - 3], true);
  auto* codes = static_cast<CComboBox*>(GetDlgItem(kSamplingCode));
  GetSamplingModes(m_codes);
  // The code travels as item data, so later lookups do not depend on the order of the list.
  for (DWORD code : m_codes)
    if (codes) codes->SetItemData(codes->AddString(std::to_string(code).c_str()), code);
  m_samplingAvailable = !m_codes.empty();
  m_twoCodes = m_codes.size() == 2;
  // Without triggers only sampling is left, so it is switched on and its check box hidden.
  if (IsTriggerDisabled() == 1) {
    m_samplingOn = 1;
    if (CWnd* box = GetDlgItem(kSampling)) box->ShowWindow(SW_HIDE);
  }
  m_maximum = TraceDelayLimit(1);
  // Without a delay limit the number of trace frames serves as the maximum.
  if (m_maximum <= 0 && Addin().trace) Addin().trace->GetTraceFrameCount(&m_maximum);
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(kSpin)))
    spin->SetRange32(static_cast<int>(m_minimum), static_cast<int>(std::max(m_minimum, m_maximum)));
  // Filling the controls sends notifications such as EN_CHANGE; the flag keeps OnCommand from
  // taking them for input.
  m_showing = true;
  CheckRadioButton(kState3, kState4, kTdStateRadios[std::clamp(m_state, 1, 4) - 1]);
  CheckDlgButton(kSampling, m_samplingOn ? BST_CHECKED : BST_UNCHECKED);
  if (codes) {
    codes->SetCurSel(-1);
    // Selects the stored code if it is listed; otherwise nothing is selected and OnOK asks for a
    // choice.
    for (int i = 0; i < codes->GetCount(); ++i)
      if (static_cast<LONG>(codes->GetItemData(i)) == m_samplingCode) codes->SetCurSel(i);
    if (IsTriggerDisabled() == 1 && codes->GetCurSel() < 0 && codes->GetCount() > 0) codes->SetCurSel(0);
  }
  SetDlgItemInt(kCount, static_cast<UINT>(m_count), FALSE);
  m_showing = false;
  Enable();
  return TRUE;
}

void CTraceTriggerDialog::Enable() {
  const bool delay = m_state == 4;
  for (UINT id : {kCountLabel, kCount, kSpin}) EnableDlgControl(this, id, delay);
  bool box = false, code = false;
  // With exactly two codes, sampling can be chosen only in state 2; otherwise in each state but
  // the delay.
  if (m_twoCodes) {
    box = m_state == 2 && m_samplingAvailable;
    code = m_state == 2 && m_samplingOn;
  } else if (!delay) {
    box = m_samplingAvailable;
    code = m_samplingOn != 0;
  }
  if (IsTriggerDisabled() == 1) box = false;
  EnableDlgControl(this, kSampling, box);
  EnableDlgControl(this, kSamplingCode, code);
  EnableDlgControl(this, kCodeLabel, code);
}

BOOL CTraceTriggerDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), notice = HIWORD(wParam);
  if (!m_showing) {
    for (int s = 0; s < 4; ++s)
      if (id == kTdStateRadios[s] && notice == BN_CLICKED) {
        m_state = s + 1;
        Enable();
      }
    if (id == kSampling && notice == BN_CLICKED) {
      m_samplingOn = IsDlgButtonChecked(kSampling) == BST_CHECKED ? 1 : 0;
      Enable();
    }
    if (id == kCount && notice == EN_CHANGE) {
      BOOL ok = FALSE;
      const LONG typed = static_cast<LONG>(GetDlgItemInt(kCount, &ok, FALSE));
      // An empty field does not convert, and m_count keeps its last value while the user is
      // typing.
      if (ok) {
        const LONG kept = std::max<LONG>(1, std::min(typed, std::max(m_minimum, m_maximum)));
        m_count = kept;
        // With a maximum of 1000, typing 5000 keeps 1000 and rewrites the field; the flag stops
        // that write from coming back here.
        if (kept != typed) {
          m_showing = true;
          SetDlgItemInt(kCount, static_cast<UINT>(kept), FALSE);
          m_showing = false;
        }
      }
    }
  }
  return CHistDialog::OnCommand(wParam, lParam);
}

BOOL CTraceTriggerDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == kSpin && header->code == UDN_DELTAPOS) {
    const auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
    // The dialog does the step itself, against the sign of iDelta: 5 with a delta of 1 becomes 4.
    // The result 1 tells the control not to apply its own change.
    m_count = std::clamp<LONG>(m_count - step->iDelta, m_minimum, std::max(m_minimum, m_maximum));
    SetDlgItemInt(kCount, static_cast<UINT>(m_count), FALSE);
    *pResult = 1;
    return TRUE;
  }
  return CHistDialog::OnNotify(wParam, lParam, pResult);
}

void CTraceTriggerDialog::OnOK() {
  auto* codes = static_cast<CComboBox*>(GetDlgItem(kSamplingCode));
  // A code is demanded only while its list is enabled; returning without the base call keeps the
  // dialog open.
  if (codes && codes->IsWindowEnabled() && codes->GetCurSel() < 0) {
    if (zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace))
      manager->ShowErrorMessage(static_cast<LONG>(0xE1119123), nullptr);
    return;
  }
  if (codes && codes->GetCurSel() >= 0) m_samplingCode = static_cast<LONG>(codes->GetItemData(codes->GetCurSel()));
  m_samplingOn = IsDlgButtonChecked(kSampling) == BST_CHECKED || IsTriggerDisabled() == 1 ? 1 : 0;
  CHistDialog::OnOK();
}

BOOL CTraceTriggerDialog::Run() {
  const INT_PTR answer = DoModal();
  BOOL written = FALSE;
  if (answer == IDOK) {
    pilothub::ITraceCommand* trace = Addin().trace;
    // States 1, 2 and 3 give positions 2, 1 and 0; state 4 does not use it and writes position 3
    // with the count.
    const LONG position = 3 - m_state;
    if (m_state == 4)
      written = TdWrite(1, [&] { return trace->SetTraceModeAndSize(3, m_count); });
    else if (m_samplingOn)
      written = TdWrite(2, [&] { return trace->SetTraceTrigger(position, m_samplingCode); });
    else
      written = TdWrite(1, [&] { return trace->SetTraceModeAndSize(position, 0); });
  }
  // Recording resumes after the write, and also on cancel, so the new setting is in place first.
  Resume();
  return written;
}

BOOL RunTraceModeDialog() {
  CTraceModeDialog dialog;
  return dialog.Run();
}

BOOL RunTraceTriggerDialog() {
  CTraceTriggerDialog dialog;
  return dialog.Run();
}

}  // namespace histview
