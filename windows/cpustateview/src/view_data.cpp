// The register window's data: fetching both groups, change marks, banks,
// the refresh timer, the stored properties and the text forms.

#include <algorithm>
#include <cstdlib>

#include "addin/addin.h"
#include "context.h"
#include "dbgwin/arrays.h"
#include "dbgwin/fontcolor.h"
#include "dbgwin/profile.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "registerbar.h"
#include "view.h"
#include "win/textfile.h"
#include "win/text.h"

using namespace cpustateview;

namespace {

// The names of a VT_ARRAY|VT_BSTR answer.
std::vector<std::string> BstrArray(const VARIANT& v) {
  std::vector<std::string> out;
  if (!(v.vt & VT_ARRAY) || !v.parray) return out;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    if ((v.vt & VT_TYPEMASK) == VT_BSTR) {
      BSTR item = nullptr;
      if (FAILED(SafeArrayGetElement(v.parray, &i, &item))) break;
      out.push_back(zo::TakeText(item));
    } else {
      CComVariant item;
      if (FAILED(SafeArrayGetElement(v.parray, &i, &item)) || FAILED(VariantChangeType(&item, &item, 0, VT_BSTR)))
        break;
      out.push_back(zo::AnsiFromBstr(item.bstrVal));
    }
  }
  return out;
}

bool ContainsCurrent(const std::vector<std::string>& names) {
  for (std::string name : names) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.find("current") != std::string::npos) return true;
  }
  return false;
}

// One element of an integer array answer (VT_UI1 .. VT_I4, VT_VARIANT).
bool ArrayInteger(SAFEARRAY* array, VARTYPE vt, LONG i, LONG& out) {
  switch (vt) {
    case VT_UI1:
    case VT_I1: {
      BYTE b = 0;
      if (FAILED(SafeArrayGetElement(array, &i, &b))) return false;
      out = b;
      return true;
    }
    case VT_I2:
    case VT_UI2: {
      SHORT s = 0;
      if (FAILED(SafeArrayGetElement(array, &i, &s))) return false;
      out = static_cast<USHORT>(s);
      return true;
    }
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT: {
      LONG l = 0;
      if (FAILED(SafeArrayGetElement(array, &i, &l))) return false;
      out = l;
      return true;
    }
    case VT_VARIANT: {
      CComVariant item;
      if (FAILED(SafeArrayGetElement(array, &i, &item)) || FAILED(VariantChangeType(&item, &item, 0, VT_I4)))
        return false;
      out = item.lVal;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

VARIANT CCpuStateView::FormatVariant(int format) const {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI4;
  v.ulVal = static_cast<ULONG>(format) | (m_prop.floatDisplay ? 0x80u : 0u);
  return v;
}

bool CCpuStateView::ShowsCurrentBank(int group) const {
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  return command && BankOf(group) == -1 && command->IsBankNameEmpty(group) == S_OK;
}

bool CCpuStateView::GroupShown(int group) const {
  return group == 0 ? m_prop.showRegisters != 0 : (m_prop.showExtension != 0 && m_bHasBanks);
}

bool CCpuStateView::GroupBlocked(int group) const {
  return TargetRunning() && !(m_bRunningAccess && !ShowsCurrentBank(group));
}

bool CCpuStateView::CanSelectBank(int group) const { return !GroupBlocked(group); }

bool CCpuStateView::PeriodicRefreshAllowed() const {
  auto manager = Manager();
  return dbgwin::ConfigInt(manager.Get(), "Register", "AutoUpdate", m_bRunningAccess ? 1 : 0) != 0 &&
         !ShowsCurrentBank(0);
}

void CCpuStateView::ReloadBankLists() {
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  if (!command) return;
  for (int kind = 0; kind < 2; ++kind) {
    CComVariant names;
    m_banks[kind].clear();
    if (SUCCEEDED(command->GetBankNameList(kind, &names))) m_banks[kind] = BstrArray(names);
    m_hasCurrent[kind] = ContainsCurrent(m_banks[kind]);
    int& index = kind == 0 ? m_prop.bankIndex : m_prop.extBankIndex;
    if (index >= BankCount(kind)) index = 0;
  }
  m_bHasBanks = HasRegisterBanks();
  if (m_pBar) m_pBar->FillBankCombos();
}

bool CCpuStateView::IsChanged(int group, int index, const std::string& name) {
  RegisterGroup& g = m_groups[group];
  if (g.serverChanged.size() <= static_cast<std::size_t>(index)) g.serverChanged.resize(index + 1, 0);
  bool changed;
  if (!m_bAutoRefresh && !m_prop.keepMarks) {
    CComBSTR n(name.c_str());
    changed =
        Addin().registerCommand && Addin().registerCommand->IsRegisterValueChanged(group, BankOf(group), n) == S_OK;
  } else {
    const int width = index < static_cast<int>(g.widths.size()) && g.widths[index] ? g.widths[index] : 32;
    const std::string before = index < static_cast<int>(g.snapshot.size()) ? g.snapshot[index] : std::string();
    const std::string now = index < static_cast<int>(g.values.size()) ? g.values[index] : std::string();
    changed = !zw::EqualNoCase(NormaliseValue(before, width, m_prop.format), NormaliseValue(now, width, m_prop.format));
    if (m_prop.keepMarks && g.serverChanged[index] == 1) changed = true;
  }
  g.serverChanged[index] = changed ? 1 : 0;
  return changed;
}

void CCpuStateView::FetchRegisters() {
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  if (!command) return;
  const bool running = TargetRunning();
  if (!m_bRunningAccess && running) return;
  for (int g = 0; g < 2; ++g) {
    RegisterGroup& group = m_groups[g];
    group.localCompare = BankOf(g) == group.snapshotIndex;
    if (group.localCompare) group.snapshot = group.values;
  }
  if (m_bAutoRefresh || (running && m_bRunningAccess)) {
    const HRESULT hr =
        command->LoadRegisters(static_cast<SHORT>(m_prop.bankIndex), static_cast<SHORT>(m_prop.extBankIndex));
    if (FAILED(hr)) {
      ReportError(hr);
      return;
    }
  }
  for (RegisterGroup& group : m_groups) {
    group.names.clear();
    group.values.clear();
    group.changed.clear();
  }
  const bool banks = HasRegisterBanks();
  m_bHasBanks = banks;
  for (int g = 0; g < (banks ? 2 : 1); ++g) {
    RegisterGroup& group = m_groups[g];
    VARIANT format = FormatVariant(m_prop.format);
    BSTR text = nullptr;
    const bool pack = m_bTimerRefresh && (g == 0 || m_bAutoRefresh);
    const HRESULT hr = pack ? command->GetRegisterPackText(g, BankOf(g), format, &text)
                            : command->GetRegisterDisplayText(g, BankOf(g), format, &text);
    const std::string answer = zo::TakeText(text);
    if (FAILED(hr)) {
      ReportError(hr);
      continue;
    }
    for (auto& [name, value] : ParseRegisterText(answer)) {
      group.names.push_back(name);
      group.values.push_back(value);
      const int index = group.Count() - 1;
      bool changed;
      if (group.localCompare) {
        changed = IsChanged(g, index, name);
      } else {
        CComBSTR n(name.c_str());
        changed = command->IsRegisterValueChanged(g, BankOf(g), n) == S_OK;
        if (group.serverChanged.size() <= static_cast<std::size_t>(index)) group.serverChanged.resize(index + 1, 0);
        group.serverChanged[index] = changed ? 1 : 0;
      }
      group.changed.push_back(changed ? 1 : 0);
    }
  }
  for (int g = 0; g < 2; ++g) {
    RegisterGroup& group = m_groups[g];
    if (group.localCompare) continue;
    group.snapshot = group.values;
    group.snapshotIndex = BankOf(g);
  }
}

void CCpuStateView::FetchWidths() {
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  if (!command) return;
  const bool banks = HasRegisterBanks();
  for (int g = 0; g < (banks ? 2 : 1); ++g) {
    RegisterGroup& group = m_groups[g];
    VARIANT list = dbgwin::MakeNameArray(group.names);
    if (list.vt == VT_EMPTY) continue;
    CComVariant answer;
    const HRESULT hr = command->GetRegisterWidths(g, BankOf(g), list, &answer);
    VariantClear(&list);
    if (FAILED(hr) || !(answer.vt & VT_ARRAY) || !answer.parray) continue;
    group.widths.assign(group.names.size(), 0);
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(answer.parray, 1, &lo);
    SafeArrayGetUBound(answer.parray, 1, &hi);
    for (LONG i = lo; i <= hi && i - lo < group.Count(); ++i) {
      LONG width = 0;
      if (!ArrayInteger(answer.parray, static_cast<VARTYPE>(answer.vt & VT_TYPEMASK), i, width)) break;
      group.widths[i - lo] = static_cast<BYTE>(width);
    }
  }
}

void CCpuStateView::Refresh(BOOL bReread, BOOL bClearUndo) {
  if (bReread && Addin().linkSuspended) return;
  if (TargetRunning() && !m_bRunningAccess) return;
  if (bReread) {
    if (!m_bAutoRefresh) ReloadBankLists();
    if (Addin().registerCommand) Addin().registerCommand->RefreshRegisters();
    FetchRegisters();
    FetchWidths();
  }
  if (bClearUndo) {
    m_undoNames.clear();
    m_undoValues.clear();
    m_nRedoDepth = 0;
  }
  ComputeMaxLengths();
  RecalcLayout();
  if (m_hWnd) Invalidate(TRUE);
}

void CCpuStateView::SetFormat(int format) {
  m_prop.format = format;
  FetchRegisters();
  Refresh(FALSE, FALSE);
}

void CCpuStateView::ToggleGroup(int group) {
  int& mine = group == 0 ? m_prop.showRegisters : m_prop.showExtension;
  int& other = group == 0 ? m_prop.showExtension : m_prop.showRegisters;
  // At least one group stays shown.
  if (mine && !other) other = 1;
  mine = !mine;
  if (m_wndEdit.m_hWnd) m_wndEdit.ShowWindow(SW_HIDE);
  if (m_pBar) m_pBar->EnableCombos();
  Refresh(FALSE, FALSE);
}

void CCpuStateView::SetShowExtension(BOOL bOn) {
  if ((m_prop.showExtension != 0) != (bOn != 0)) ToggleGroup(1);
}

void CCpuStateView::SetShowRegisters(BOOL bOn) {
  if ((m_prop.showRegisters != 0) != (bOn != 0)) ToggleGroup(0);
}

void CCpuStateView::SetAutoRefresh(BOOL bOn) {
  m_bAutoRefresh = bOn;
  if (m_nTimer && m_hWnd) KillTimer(m_nTimer);
  m_nTimer = 0;
  if (!bOn || !m_hWnd) return;
  double seconds = std::strtod(m_prop.refreshCycle.c_str(), nullptr);
  if (!(seconds >= 0.1)) seconds = 0.1;
  m_nTimer = SetTimer(1, static_cast<UINT>(seconds * 1000.0 + 0.5), nullptr);
}

void CCpuStateView::SetRefreshCycle(const std::string& text) {
  m_prop.refreshCycle = text;
  if (m_bAutoRefresh) SetAutoRefresh(TRUE);
}

void CCpuStateView::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != m_nTimer || m_nTimer == 0) return;
  if (!IsWindowVisible() || !TargetRunning()) return;
  m_bTimerRefresh = TRUE;
  Refresh(TRUE, FALSE);
  m_bTimerRefresh = FALSE;
}

void CCpuStateView::ChooseBank(int group, int index) {
  (group == 0 ? m_prop.bankIndex : m_prop.extBankIndex) = index;
  FetchRegisters();
  FetchWidths();
  Refresh(FALSE, TRUE);
  if (group == 0 && m_bAutoRefresh && !PeriodicRefreshAllowed()) SetAutoRefresh(FALSE);
}

void CCpuStateView::ClearMarks() {
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  if (command) {
    zc::ComPtr<pilothub::IDebugCommon> common;
    if (SUCCEEDED(
            command->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(common.GetAddressOf()))) &&
        common) {
      CComBSTR name("ClearCache");
      LONG id = -1;
      if (SUCCEEDED(common->GetFunctionIdByName(name, &id)) && id >= 0) {
        VARIANT in, out;
        VariantInit(&in);
        VariantInit(&out);
        common->CallFunction(id, in, &out);
        VariantClear(&out);
      }
    }
  }
  for (RegisterGroup& group : m_groups) {
    std::fill(group.serverChanged.begin(), group.serverChanged.end(), 0);
    group.snapshot = group.values;
  }
  Refresh(TRUE, FALSE);
}

void CCpuStateView::UpdateEnableState(BOOL bRunning) {
  auto blocked = [&](int g) { return bRunning && !(m_bRunningAccess && !ShowsCurrentBank(g)); };
  if ((blocked(0) || blocked(1)) && m_wndEdit.m_hWnd) m_wndEdit.ShowWindow(SW_HIDE);
  if (m_pBar) m_pBar->EnableCombos(!blocked(0), !blocked(1));
}

std::string CCpuStateView::BuildText(BOOL bTableForm, BOOL bUseCurrentBank, int bankIndex) {
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  if (!command) return std::string();
  std::string out;
  const bool banks = HasRegisterBanks();
  for (int g = 0; g < 2; ++g) {
    if (g == 0 ? !m_prop.showRegisters : (!m_prop.showExtension || !banks)) continue;
    const int bank = g == 0 ? (bUseCurrentBank ? m_prop.bankIndex : bankIndex) : m_prop.extBankIndex;
    VARIANT format = FormatVariant(m_prop.format);
    BSTR text = nullptr;
    if (FAILED(command->GetRegisterDisplayText(g, bank, format, &text))) {
      SysFreeString(text);
      continue;
    }
    const auto regs = ParseRegisterText(zo::TakeText(text));
    out += bTableForm ? TableText(regs) : ScriptText(regs, bank);
  }
  return out;
}

BOOL CCpuStateView::SaveToFile(const std::string& path, BOOL bTableForm, BOOL bUseCurrentBank, int bankIndex) {
  std::string text = BuildText(bTableForm, bUseCurrentBank, bankIndex);
  if (text.empty()) return FALSE;
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  // Written whole through a temporary file: a failed save keeps the old one.
  return zw::WriteTextFile(path, text, true) ? TRUE : FALSE;
}

void CCpuStateView::StoreProperties() {
  auto manager = Manager();
  if (!manager || !dbgwin::SaveWindowState(manager.Get())) return;
  const std::string key = dbgwin::KeyOf("RegisterWindowProperty%d", m_nNumber);
  const std::string text = FormatProperty(m_prop);
  if (zw::EqualNoCase(text, dbgwin::ProfileString(manager.Get(), key))) return;
  dbgwin::WriteProfileString(manager.Get(), key, text.c_str());
  dbgwin::SetProfileModified(manager.Get());
}

void CCpuStateView::ApplyFontAndColours() {
  zaddin::IFontColor* fc = Addin().fontColor;
  dbgwin::LoadWindowFont(fc, m_font);
  dbgwin::ItemColours(fc, 0, m_crText, m_crBack);
  dbgwin::ItemColours(fc, 1, m_crChangedText, m_crChangedBack);
  if (m_wndEdit.m_hWnd) m_wndEdit.SetFont(&m_font, FALSE);
  dbgwin::FontMetrics(this, &m_font, m_nCharWidth, m_nLineHeight);
  RecalcLayout();
  if (m_hWnd) Invalidate(TRUE);
}
