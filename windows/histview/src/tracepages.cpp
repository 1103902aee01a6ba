/*
 * These property pages load trace settings from the debugger's trace object into members when they
 * open, and write them back in OnApply once a control has marked the page modified. Some settings
 * have their own methods; others go by name through TpRead and TpWrite, which tolerate a name that
 * no module knows. While the target runs, the pages disable controls, and the whole-trace and
 * PC/PD pages also write fewer settings. A failed write ends OnApply through RefuseApply with the
 * modified mark still set, and a completed one calls MarkTraceSettingsWritten.
 */
#include "tracepages.h"

#include <algorithm>
#include <string>

#include "addin.h"
#include "oleaut/ccomvariant.h"
#include "pagekit.h"
#include "addrgrouppage.h"
#include "pdareadlg.h"
#include "pdpatterndlg.h"
#include "pilothub/manager.h"
#include "tracedoc.h"
#include "tracesettings.h"
#include "traceview.h"
#include "ui/msgbox.h"

namespace histview {

namespace {

// A named PC/PD getter: only a VT_UI4 answer counts.
bool TpRead(const char* name, LONG& value) {
  CComVariant in, out;
  bool known = false;
  // On an unknown name, a failure or another type, value stays untouched, so callers set their
  // default before the call and may ignore the result.
  if (FAILED(CallNamed(Addin().trace, name, in, &out, &known)) || !known || out.vt != VT_UI4) return false;
  value = static_cast<LONG>(out.ulVal);
  return true;
}

// A named setter; known tells whether a module has the name.
HRESULT TpWrite(const char* name, LONG value, bool* known = nullptr) {
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_UI4;
  in.ulVal = static_cast<ULONG>(value);
  CComVariant out;
  bool k = false;
  const HRESULT hr = CallNamed(Addin().trace, name, in, &out, &k);
  if (known) *known = k;
  // A name that no module knows counts as success, so a unit without the setting does not stop
  // OnApply. A caller that must tell the two apart passes known.
  return k ? hr : S_OK;
}

void TpDisableChildren(CWnd* page) {
  // Labels and frames are children too and are disabled with the rest, so a caller re-enables what
  // stays usable afterwards.
  for (CWnd* child = page->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
    child->EnableWindow(FALSE);
}

void TpEnableWithLabel(CWnd* page, UINT id, bool on) {
  EnablePageControl(page, id, on);
  if (CWnd* label = ControlBefore(page, id)) label->EnableWindow(on ? TRUE : FALSE);
}

}  // namespace

// --- Kavel/C1 mode page ---

BOOL CTraceModePageOCDKavelC1::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  NumberList modes;
  GetRecordModes(modes);
  FillComboCodes(this, kMode, modes, [](LONG code) { return GetRecordModeLabel(code); });
  pilothub::ITraceCommand* trace = Addin().trace;
  SHORT state = 0, option = -1;
  if (trace) trace->GetRecordMode(&state);
  // States other than 1 and 2, and a failed read, are shown as mode 0.
  m_recordMode = state == 1 || state == 2 ? state : 0;
  // The option counts as available only when the read succeeds with something other than -1.
  // OnApply relies on this flag and does not write a type that could not be read here.
  m_optionAvailable = trace && SUCCEEDED(trace->GetTraceType(&option)) && option != -1;
  if (m_optionAvailable) m_option = option;
  if (TraceTargetRunning())
    for (UINT id : {kLabel, kMode, kOptionLabel, kOption0, kOption1}) EnablePageControl(this, id, false);
  if (!m_optionAvailable)
    for (UINT id : {kOptionLabel, kOption0, kOption1}) HidePageControl(this, id);
  SelectComboData(this, kMode, m_recordMode);
  CheckRadioButton(kOption0, kOption1, m_option == 0 ? kOption0 : kOption1);
  return TRUE;
}

BOOL CTraceModePageOCDKavelC1::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kMode && code == CBN_SELCHANGE) {
    const LONG mode = ComboData(this, kMode);
    // Choosing the mode already held does not mark the page, so OnApply then writes nothing.
    if (mode >= 0 && mode != m_recordMode) {
      m_recordMode = mode;
      m_modified = true;
    }
  } else if ((id == kOption0 || id == kOption1) && code == BN_CLICKED) {
    const LONG option = id == kOption0 ? 0 : 1;
    if (option != m_option) {
      m_option = option;
      m_modified = true;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CTraceModePageOCDKavelC1::OnApply() {
  pilothub::ITraceCommand* trace = Addin().trace;
  if (m_modified && trace) {
    // The trace mode is set to 0 before the record mode and the type, and each write runs only
    // after S_OK from the one before.
    HRESULT hr = trace->SetTraceMode(0);
    if (hr == S_OK) hr = trace->SetRecordMode(static_cast<SHORT>(m_recordMode));
    if (hr == S_OK && m_optionAvailable) hr = trace->SetTraceType(static_cast<SHORT>(m_option));
    if (FAILED(hr)) return RefuseApply(this, hr);
    m_modified = false;
    MarkTraceSettingsWritten();
  }
  return CPropertyPage::OnApply();
}

// --- Vorn PC/PD page ---

BOOL CTracePCPDVornPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The label table starts at 1, so codes 0 and 1 take the labels of 1 and 2.
  FillComboCodes(this, kFunction, {0, 1}, [](LONG code) { return GetBrixTraceFunctionLabel(code + 1); });
  SHORT function = 1;
  if (Addin().trace && SUCCEEDED(Addin().trace->GetTraceSettingC(&function))) m_function = function;
  SelectComboData(this, kFunction, m_function);
  return TRUE;
}

BOOL CTracePCPDVornPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kFunction && HIWORD(wParam) == CBN_SELCHANGE) {
    m_function = ComboData(this, kFunction);
    m_modified = true;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CTracePCPDVornPage::OnApply() {
  if (m_modified && Addin().trace) {
    // This is the write side of the value that GetTraceSettingC reads; the whole-trace page uses
    // the same pair for its scope.
    const HRESULT hr = Addin().trace->SelectAvailableStatus(static_cast<SHORT>(m_function));
    if (FAILED(hr)) return RefuseApply(this, hr);
    m_modified = false;
    MarkTraceSettingsWritten();
  }
  return CPropertyPage::OnApply();
}

// --- whole-trace page ---

BOOL CTraceWholePage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  pilothub::ITraceCommand* trace = Addin().trace;
  // These defaults stand in when there is no trace object.
  SHORT item = 0, clock = 0, scope = 0, radix = 3;
  LONG option = 0;
  if (trace) {
    trace->GetTraceSettingA(&item);
    trace->GetTraceSettingB(&clock);
    trace->GetTraceSettingC(&scope);
    trace->GetDisplayRadix(&radix);
    trace->GetShowCodeBytes(&option);
  }
  // The opening values are kept beside the current ones, so that OnApply can tell a changed item,
  // clock or option from one that was only shown.
  m_item = m_openItem = item;
  m_clock = m_openClock = clock;
  m_scope = scope;
  m_radix = radix;
  m_option = m_openOption = option != 0 ? 1 : 0;
  NumberList items, clocks, scopes, radixes;
  GetRecordingItems(items);
  GetTagTimerClocks(clocks);
  GetScopes(scopes);
  const bool hasRadix = GetWholePageItems(radixes);
  TpEnableWithLabel(this, kItem, !items.empty());
  FillComboCodes(this, kItem, items, [](LONG c) { return GetRecordingItemLabel(c); });
  // The clock has no use with recording item 1; OnCommand repeats this choice whenever the item
  // changes.
  TpEnableWithLabel(this, kClock, m_item != 1 && !clocks.empty());
  FillComboCodes(this, kClock, clocks, [](LONG c) { return GetTagTimerClockLabel(c); });
  TpEnableWithLabel(this, kScope, !scopes.empty());
  FillComboCodes(this, kScope, scopes, [](LONG c) { return GetScopeLabel(c); });
  // With all three lists empty the surrounding frame is greyed as well. It is found as the window
  // just before the item's label, so this depends on the order of the controls in the dialog.
  if (items.empty() && clocks.empty() && scopes.empty())
    if (CWnd* label = ControlBefore(this, kItem))
      if (CWnd* frame = label->GetWindow(GW_HWNDPREV)) frame->EnableWindow(FALSE);
  if (hasRadix) {
    TpEnableWithLabel(this, kRadix, true);
    FillComboCodes(this, kRadix, radixes, [](LONG c) { return GetDataRadixLabel(c); });
  } else {
    HidePageControl(this, kRadix);
    if (CWnd* label = ControlBefore(this, kRadix)) label->ShowWindow(SW_HIDE);
  }
  if (!IsOnChipDebugQuorAH()) {
    for (UINT id : {kMcuLabel, kMcuBuiltin, kMcuOutput}) {
      EnablePageControl(this, id, false);
      HidePageControl(this, id);
    }
  } else {
    const bool builtin = HasBuiltinMcu();
    if (!builtin) EnablePageControl(this, kMcuBuiltin, false);
    LONG level = 0;
    // The level is asked by name and then through GetTraceNamed. When neither answers, no radio
    // button is checked and m_mcuMode keeps its value.
    if (TpRead("get_DebugLevel", level) || GetTraceNamed("get_DebugLevel", level)) {
      const bool output = level != 0 && HasTpcTpdOut();
      if (!output) EnablePageControl(this, kMcuOutput, false);
      // The mode is read only when at least one of the two choices is possible.
      if (builtin || output) m_mcuMode = GetTraceMcuMode();
      CheckRadioButton(kMcuBuiltin, kMcuOutput, m_mcuMode == 1 ? kMcuBuiltin : kMcuOutput);
    }
  }
  SelectComboData(this, kItem, m_item);
  SelectComboData(this, kClock, m_clock);
  SelectComboData(this, kScope, m_scope);
  SelectComboData(this, kRadix, m_radix);
  CheckDlgButton(kOption, m_option ? BST_CHECKED : BST_UNCHECKED);
  // This comes after the fills above because they enable controls again. While the target runs
  // only the option and its label stay usable; when IsModeChangeSetRun gives 2, the item, its
  // label, its frame and the clock's label stay too. Unused places in keep are null and match no
  // child.
  if (TraceTargetRunning()) {
    const bool two = IsModeChangeSetRun() == 2;
    CWnd* keep[6] = {GetDlgItem(kOption), ControlBefore(this, kOption)};
    if (two) {
      keep[2] = GetDlgItem(kItem);
      keep[3] = ControlBefore(this, kItem);
      keep[4] = keep[3] ? keep[3]->GetWindow(GW_HWNDPREV) : nullptr;
      keep[5] = ControlBefore(this, kClock);
    }
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
      if (std::find(std::begin(keep), std::end(keep), child) == std::end(keep)) child->EnableWindow(FALSE);
    // The clock's combo is not in keep, so the loop has just disabled it; it comes back only for
    // item 0.
    if (two) EnablePageControl(this, kClock, m_item == 0);
  }
  return TRUE;
}

void CTraceWholePage::Take() {
  // A combo that answers with a negative code leaves its member alone, so the earlier value
  // survives and is what OnApply writes.
  for (auto [id, field] :
       {std::pair<UINT, LONG*>{kItem, &m_item}, {kClock, &m_clock}, {kScope, &m_scope}, {kRadix, &m_radix}})
    if (const LONG v = ComboData(this, id); v >= 0) *field = v;
  m_option = IsDlgButtonChecked(kOption) == BST_CHECKED ? 1 : 0;
}

BOOL CTraceWholePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // The values before and after are compared, so choosing the same entry again does not mark the
  // page modified.
  const LONG before[5] = {m_item, m_clock, m_scope, m_radix, m_option};
  if ((code == CBN_SELCHANGE && (id == kItem || id == kClock || id == kScope || id == kRadix)) ||
      (id == kOption && code == BN_CLICKED)) {
    Take();
    if (id == kItem) TpEnableWithLabel(this, kClock, m_item == 0);
    const LONG after[5] = {m_item, m_clock, m_scope, m_radix, m_option};
    if (!std::equal(std::begin(before), std::end(before), std::begin(after))) m_modified = true;
  } else if (id == kMcuOutput && code == BN_CLICKED) {
    m_mcuMode = 2;
    m_modified = true;
  } else if (id == kMcuBuiltin && code == BN_CLICKED) {
    // Switching to the built-in mode drops every PD recording setting at once.
    AfxMessageBox(zaddin::LoadAddinString(17742).c_str(), MB_OK | MB_ICONWARNING);
    CComVariant in;
    // The settings are cleared on the click itself, whereas the mode chosen below is sent only by
    // OnApply.
    CallNamed(Addin().trace, "ClearAllPDRecSetting", in, nullptr);
    m_mcuMode = 1;
    m_modified = true;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CTraceWholePage::OnApply() {
  pilothub::ITraceCommand* trace = Addin().trace;
  if (!m_modified || !trace) return CPropertyPage::OnApply();
  Take();
  // While the target runs and IsModeChangeSetRun is not 2, the item, clock, scope and radix are
  // skipped; only the option and the MCU mode are written.
  if (!TraceTargetRunning() || IsModeChangeSetRun() == 2) {
    // Item and clock are written as a pair, item first, even when just one of them changed.
    if (m_item != m_openItem || m_clock != m_openClock) {
      if (const HRESULT hr = trace->SetTraceSettingA(static_cast<SHORT>(m_item)); FAILED(hr)) {
        // After a refusal the value in force is read back, so the combo shows what the debugger
        // holds and not the refused choice. The blocks for the clock and the scope do the same.
        SHORT v = 0;
        if (SUCCEEDED(trace->GetTraceSettingA(&v))) m_item = v;
        SelectComboData(this, kItem, m_item);
        return RefuseApply(this, hr);
      }
      if (const HRESULT hr = trace->SetTraceSettingB(static_cast<SHORT>(m_clock)); FAILED(hr)) {
        SHORT v = 0;
        if (SUCCEEDED(trace->GetTraceSettingB(&v))) m_clock = v;
        SelectComboData(this, kClock, m_clock);
        return RefuseApply(this, hr);
      }
    }
    if (const HRESULT hr = trace->SelectAvailableStatus(static_cast<SHORT>(m_scope)); FAILED(hr)) {
      SHORT v = 0;
      if (SUCCEEDED(trace->GetTraceSettingC(&v))) m_scope = v;
      SelectComboData(this, kScope, m_scope);
      return RefuseApply(this, hr);
    }
    // A refused radix is reported like the writes before it.
    if (const HRESULT hr = trace->SetDisplayRadix(static_cast<SHORT>(m_radix)); FAILED(hr))
      return RefuseApply(this, hr);
  }
  if (const HRESULT hr = trace->SetShowCodeBytes(m_option == 1 ? TRUE : FALSE); FAILED(hr))
    return RefuseApply(this, hr);
  // The mode is compared with the one in force now, not with an opening value, so an unchanged
  // mode is not sent.
  if (IsOnChipDebugQuorAH() && GetTraceMcuMode() != m_mcuMode) {
    const HRESULT hr = TpWrite("put_TraceMCUMode", m_mcuMode);
    if (FAILED(hr)) {
      m_mcuMode = GetTraceMcuMode();
      CheckRadioButton(kMcuBuiltin, kMcuOutput, m_mcuMode == 1 ? kMcuBuiltin : kMcuOutput);
      return RefuseApply(this, hr);
    }
  }
  // The option changes the records' texts, so the cached ones are dropped. This is done only on a
  // change, since all held records are fetched again.
  if (m_option != m_openOption) {
    if (CTraceDoc* doc = Addin().traceDoc) doc->DropRecordTexts();
    m_openOption = m_option;
  }
  // The written values become the new baseline, so a second Apply on the open page compares
  // against them.
  m_openItem = m_item;
  m_openClock = m_clock;
  m_modified = false;
  MarkTraceSettingsWritten();
  return CPropertyPage::OnApply();
}

// --- PC/PD page ---

void CTracePCPDPage::Enable() {
  const bool running = TraceTargetRunning();
  // Bit 1 of the distinction governs the TPC mode and the suppression, bit 2 the reports, the PD
  // buttons and the segments; a value of 3 opens both groups. The suppression and the PD recording
  // button do not depend on whether the target runs.
  const LONG d = m_distinction;
  TpEnableWithLabel(this, kTpcMode, (d & 1) && !running);
  TpEnableWithLabel(this, kSuppress, (d & 1) != 0);
  const bool b = !running && (d & 2);
  TpEnableWithLabel(this, kCpuReport, b);
  if (CWnd* label = ControlBefore(this, kCpuReport))
    if (CWnd* before = label->GetWindow(GW_HWNDPREV)) before->EnableWindow(b ? TRUE : FALSE);
  TpEnableWithLabel(this, kDmaReport, b && IsDmaSettingDisabled() == 0);
  if (IsOnChipDebugQuorAH()) {
    EnablePageControl(this, kPdSettings, false);
    EnablePageControl(this, kPdRecording, (d & 2) != 0);
  } else {
    EnablePageControl(this, kPdSettings, b);
    EnablePageControl(this, kPdRecording, false);
  }
  EnablePageControl(this, kSegments, b);
}

BOOL CTracePCPDPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const bool quor = IsOnChipDebugQuorAH();
  NumberList levels, tpc, cpu, dma;
  GetTraceLevels(levels);
  TpRead("get_PcPdDistinction", m_distinction);
  // With no levels offered, the value in force becomes the only entry so that the combo can show
  // it. It also counts for pcLevel below: a distinction of 1 then still has its TPC mode read.
  if (levels.empty() && m_distinction != 0) levels.push_back(static_cast<DWORD>(m_distinction));
  FillComboCodes(this, kDistinction, levels, [](LONG c) { return GetBrixTraceFunctionLabel(c); });
  if (quor && GetTraceMcuMode() == 1) {
    HidePageControl(this, kTpcMode);
    if (CWnd* label = ControlBefore(this, kTpcMode)) label->ShowWindow(SW_HIDE);
  } else {
    GetTpcOutputs(tpc);
    FillComboCodes(this, kTpcMode, tpc, [](LONG c) { return GetTpcOutputLabel(c); });
  }
  GetCpuAccessKinds(cpu);
  GetDmaAccessKinds(dma);
  FillComboCodes(this, kCpuReport, cpu, [](LONG c) { return GetAccessStateLabel(c); });
  FillComboCodes(this, kDmaReport, dma, [](LONG c) { return GetAccessStateLabel(c); });
  // Only an entry of exactly 1 counts here; a list holding just 3 leaves the TPC mode and the
  // suppression at their member values.
  const bool pcLevel = std::find(levels.begin(), levels.end(), 1u) != levels.end();
  LONG value = 0;
  if (TpRead("get_TraceMode", value)) m_traceMode = value != 0 ? 1 : 0;
  if (pcLevel) TpRead("get_TpcMode", m_tpcMode);
  if (quor) {
    TpRead("get_PdCpuReport", m_cpuReport);
    TpRead("get_PdDmaReport", m_dmaReport);
  } else if ((m_distinction & 2) && TpRead("get_CpuAndDmaTrace", value)) {
    // Here one flag stands for both reports: 0 shows the DMA report as 3, and anything else shows
    // it as 0. OnApply turns this round and writes 0 for a DMA report of 3 and 1 otherwise.
    m_cpuReport = 0;
    m_dmaReport = value == 0 ? 3 : 0;
  }
  if (pcLevel) TpRead("get_StlNonDisplay", m_suppress);
  SelectComboData(this, kDistinction, m_distinction);
  SelectComboData(this, kTpcMode, m_tpcMode);
  SelectComboData(this, kCpuReport, m_cpuReport);
  SelectComboData(this, kDmaReport, m_dmaReport);
  CheckRadioButton(kTraceMode0, kTraceMode1, m_traceMode ? kTraceMode1 : kTraceMode0);
  CheckDlgButton(kSuppress, m_suppress ? BST_CHECKED : BST_UNCHECKED);
  CWnd* settings = GetDlgItem(kPdSettings);
  CWnd* recording = GetDlgItem(kPdRecording);
  if (quor) {
    // The recording button takes the place of the settings button. GetWindowRect gives screen
    // coordinates, which must become client coordinates before MoveWindow.
    if (settings && recording) {
      CRect place;
      settings->GetWindowRect(&place);
      ScreenToClient(&place);
      recording->MoveWindow(&place);
    }
    if (settings) settings->ShowWindow(SW_HIDE);
  } else if (recording) {
    recording->ShowWindow(SW_HIDE);
  }
  // Enable must run before the block below, which disables everything and then opens the few
  // controls that may change; the other way round it would open more of them again.
  Enable();
  if (TraceTargetRunning() || m_distinction == 0) {
    // Only what may change now stays usable.
    TpDisableChildren(this);
    if (m_distinction != 0 && GetMaskTraceControl() == 1) TpEnableWithLabel(this, kDistinction, true);
    TpEnableWithLabel(this, kSuppress, (m_distinction & 1) != 0);
    if (quor) EnablePageControl(this, kPdRecording, (m_distinction & 2) != 0);
  }
  return TRUE;
}

void CTracePCPDPage::Take() {
  for (auto [id, field] : {std::pair<UINT, LONG*>{kDistinction, &m_distinction},
                           {kTpcMode, &m_tpcMode},
                           {kCpuReport, &m_cpuReport},
                           {kDmaReport, &m_dmaReport}})
    if (const LONG v = ComboData(this, id); v >= 0) *field = v;
  // The trace mode's radio buttons only mark the page when clicked; their state reaches the member
  // here.
  m_traceMode = IsDlgButtonChecked(kTraceMode1) == BST_CHECKED ? 1 : 0;
  m_suppress = IsDlgButtonChecked(kSuppress) == BST_CHECKED ? 1 : 0;
}

BOOL CTracePCPDPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == CBN_SELCHANGE && (id == kDistinction || id == kTpcMode || id == kCpuReport || id == kDmaReport)) {
    m_modified = true;
    if (id == kDistinction) {
      // Enable decides by m_distinction and not by the combo, so the new choice must be taken over
      // first.
      Take();
      Enable();
    }
  } else if ((id == kTraceMode0 || id == kTraceMode1) && code == BN_CLICKED) {
    m_modified = true;
  } else if (id == kSuppress && code == BN_CLICKED) {
    // The suppression has its own mark because OnApply can write it alone, also while the target
    // runs.
    m_suppressModified = true;
  } else if (id == kPdSettings && code == BN_CLICKED) {
    CPDTraceSettings dialog(this);
    dialog.DoModal();
    // The page is marked however the dialog ends; the segment and recording dialogs below do not
    // mark it.
    m_modified = true;
  } else if (id == kSegments && code == BN_CLICKED) {
    CTraceSelectSegment dialog(this);
    dialog.DoModal();
  } else if (id == kPdRecording && code == BN_CLICKED) {
    CPDTraceRecording dialog(this);
    dialog.DoModal();
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CTracePCPDPage::OnApply() {
  // The suppression is written before everything else. If nothing else changed, the upload command
  // is posted to the view, so it is handled after this call and not inside it.
  if (m_suppressModified) {
    Take();
    // A refused suppression is reported and keeps the page.
    if (const HRESULT hr = TpWrite("put_StlNonDisplay", m_suppress); FAILED(hr)) return RefuseApply(this, hr);
    m_suppressModified = false;
    MarkTraceSettingsWritten();
    if (!m_modified) {
      if (m_view && m_view->m_hWnd) m_view->PostMessage(WM_COMMAND, 39393, 0);
      return CPropertyPage::OnApply();
    }
  }
  if (!m_modified) return CPropertyPage::OnApply();
  Take();
  if (TraceTargetRunning()) {
    // While the target runs the distinction is the only one of the remaining settings that is
    // written.
    if (const HRESULT hr = TpWrite("put_PcPdDistinction", m_distinction); FAILED(hr)) return RefuseApply(this, hr);
    m_modified = false;
    MarkTraceSettingsWritten();
    return CPropertyPage::OnApply();
  }
  const bool quor = IsOnChipDebugQuorAH();
  // The writes run in this order and stop at the first failure; those already done stay in force,
  // and the page keeps its modified mark, so the next Apply sends them all again.
  const std::pair<const char*, LONG> writes[] = {
      {"put_TraceMode", m_traceMode}, {"put_PcPdDistinction", m_distinction}, {"put_TpcMode", m_tpcMode}};
  for (const auto& [name, value] : writes)
    if (const HRESULT hr = TpWrite(name, value); FAILED(hr)) return RefuseApply(this, hr);
  if (quor) {
    bool cpuKnown = false;
    if (const HRESULT hr = TpWrite("put_PdCpuReport", m_cpuReport, &cpuKnown); FAILED(hr)) return RefuseApply(this, hr);
    // A unit without the CPU report has no reports to write; with it the
    // DMA report must be known.
    if (cpuKnown) {
      bool known = false;
      HRESULT hr = TpWrite("put_PdDmaReport", m_dmaReport, &known);
      if (!known) {
        // When the DMA report is not known, the call is repeated with an empty value to obtain an
        // error code to report. Should that call succeed, E_FAIL takes its place, so the page is
        // refused either way.
        CComVariant in;
        hr = CallNamed(Addin().trace, "put_PdDmaReport", in, nullptr);
        if (SUCCEEDED(hr)) hr = E_FAIL;
      }
      if (FAILED(hr)) return RefuseApply(this, hr);
    }
  } else if (const HRESULT hr = TpWrite("put_CpuAndDmaTrace", m_dmaReport != 3 ? 1 : 0); FAILED(hr)) {
    return RefuseApply(this, hr);
  }
  // A refusal of the target option is reported and keeps the page.
  if (const HRESULT option = ApplyPdOptions(); FAILED(option)) return RefuseApply(this, option);
  m_modified = false;
  MarkTraceSettingsWritten();
  return CPropertyPage::OnApply();
}

}  // namespace histview
