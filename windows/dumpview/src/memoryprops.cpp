#include "memoryprops.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "addin/addin.h"
#include "context.h"
#include "dbgwin/split.h"
#include "dumpview.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"
#include "ui/commctrl.h"
#include "ui/messages.h"

using namespace dumpview;

namespace {

// The interval text of seconds brought into 0.1..20.0.
CString IntervalText(double seconds) {
  if (!(seconds >= 0.1)) seconds = 0.1;
  if (seconds > 20.0) seconds = 20.0;
  char text[16];
  std::snprintf(text, sizeof text, "%1.1f", seconds);
  return text;
}

void EnableItem(HWND item, BOOL enable) {
  if (item) ::EnableWindow(item, enable);
}

HWND Item(CWnd* dialog, UINT id) { return ::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(id)); }

}  // namespace

// --- the sheet ---

BEGIN_MESSAGE_MAP(CMemoryPropertySheet, CPropertySheet)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMemoryPropertySheet::CMemoryPropertySheet(CWnd* pParent) {
  Construct(zaddin::LoadAddinString(kCaption).c_str(), pParent);
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
}

INT_PTR CMemoryPropertySheet::DoModal() {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return CPropertySheet::DoModal();
}

BOOL CMemoryPropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  return result;
}

BOOL CMemoryPropertySheet::OnHelpInfo(HELPINFO*) { return TRUE; }

// --- the display page ---

BEGIN_MESSAGE_MAP(CMemoryDisplayUpdatePage, CPropertyPage)
ON_BN_CLICKED(10470, OnManualRefresh)
ON_BN_CLICKED(10560, OnFixedWidth)
ON_NOTIFY(UDN_DELTAPOS, 10341, OnIntervalSpin)
ON_NOTIFY(UDN_DELTAPOS, 10562, OnBytesPerLineSpin)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMemoryDisplayUpdatePage::CMemoryDisplayUpdatePage() : CPropertyPage(IDD) {
  m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP);
}

void CMemoryDisplayUpdatePage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, kInterval, m_strInterval);
  DDX_CBIndex(pDX, kFormat, m_nFormat);
  DDX_Check(pDX, kKeepMarks, m_bKeepMarks);
  DDX_Check(pDX, kManualRefresh, m_bManualRefresh);
  DDX_Check(pDX, kFixedWidth, m_bFixedWidth);
  DDX_Text(pDX, kBytesPerLine, m_nBytesPerLine);
  DDV_MinMaxInt(pDX, m_nBytesPerLine, 1, 64);
}

BOOL CMemoryDisplayUpdatePage::OnInitDialog() {
  // The format list: unsigned decimal, signed decimal, hexadecimal.
  if (HWND list = Item(this, kFormat); list && ::SendMessageA(list, CB_GETCOUNT, 0, 0) == 0) {
    for (const std::string& name : dbgwin::SplitAt(zaddin::LoadAddinString(kFormatNames), ';'))
      if (!name.empty()) ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  CPropertyPage::OnInitDialog();
  if (!m_bAccessRun && !(m_pView && m_pView->m_nRamMonitorType)) {
    EnableItem(::GetWindow(Item(this, kIntervalGroup), GW_HWNDPREV), FALSE);
    EnableItem(Item(this, kManualRefresh), FALSE);
  }
  OnManualRefresh();
  OnFixedWidth();
  return TRUE;
}

void CMemoryDisplayUpdatePage::OnManualRefresh() {
  const BOOL manual = ::IsDlgButtonChecked(GetSafeHwnd(), kManualRefresh) == BST_CHECKED;
  const HWND caption = ::GetWindow(Item(this, kIntervalGroup), GW_HWNDPREV);
  const BOOL enable = caption && ::IsWindowEnabled(caption) && !manual;
  EnableItem(Item(this, kIntervalGroup), enable);
  EnableItem(Item(this, kInterval), enable);
  EnableItem(Item(this, kIntervalSpin), enable);
  EnableItem(::GetWindow(Item(this, kIntervalSpin), GW_HWNDNEXT), enable);
}

void CMemoryDisplayUpdatePage::OnFixedWidth() {
  const BOOL fixed = ::IsDlgButtonChecked(GetSafeHwnd(), kFixedWidth) == BST_CHECKED;
  EnableItem(Item(this, kBytesPerLine), fixed);
  EnableItem(Item(this, kBytesPerLineSpin), fixed);
  EnableItem(::GetWindow(Item(this, kBytesPerLine), GW_HWNDPREV), fixed);
}

void CMemoryDisplayUpdatePage::OnIntervalSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* spin = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  UpdateData(TRUE);
  m_strInterval = IntervalText(std::strtod(m_strInterval, nullptr) - spin->iDelta / 10.0);
  UpdateData(FALSE);
  *pResult = 0;
}

void CMemoryDisplayUpdatePage::OnBytesPerLineSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* spin = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  UpdateData(TRUE);
  m_nBytesPerLine = std::clamp(m_nBytesPerLine - spin->iDelta, 1, 64);
  UpdateData(FALSE);
  *pResult = 0;
}

BOOL CMemoryDisplayUpdatePage::OnApply() {
  const int wasManual = m_bManualRefresh;
  const HWND page = GetSafeHwnd();
  m_bKeepMarks = ::IsDlgButtonChecked(page, kKeepMarks) == BST_CHECKED;
  m_bManualRefresh = ::IsDlgButtonChecked(page, kManualRefresh) == BST_CHECKED;
  m_bFixedWidth = ::IsDlgButtonChecked(page, kFixedWidth) == BST_CHECKED;
  GetDlgItemText(kInterval, m_strInterval);
  m_strInterval = IntervalText(std::strtod(m_strInterval, nullptr));
  UpdateData(FALSE);
  // Without reading while running, manual refresh is the RAM monitor's switch.
  if (m_pView && !m_bAccessRun) {
    if (m_pView->m_bRamMonitor && wasManual) m_pView->SetRamMonitor(FALSE);
    if (!m_pView->m_bRamMonitor && m_bManualRefresh) {
      m_pView->SetRamMonitor(TRUE);
      if (!m_pView->m_bRamMonitor) {
        m_bManualRefresh = FALSE;
        ::CheckDlgButton(page, kManualRefresh, BST_UNCHECKED);
      }
    }
  }
  return CPropertyPage::OnApply();
}

BOOL CMemoryDisplayUpdatePage::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_DLG_MemoryProp.htm");
  return TRUE;
}

// --- the RAM-monitor page ---

BEGIN_MESSAGE_MAP(CMemoryRammonitorPage, CPropertyPage)
ON_BN_CLICKED(10418, OnLayout)
ON_BN_CLICKED(10419, OnLayout)
ON_BN_CLICKED(10420, OnLayout)
ON_BN_CLICKED(10479, OnLayout)
ON_CBN_SELCHANGE(10480, OnStepChanged)
ON_NOTIFY(UDN_DELTAPOS, 10481, OnSizeSpin)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMemoryRammonitorPage::CMemoryRammonitorPage() : CPropertyPage(IDD) {
  m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP);
  if (pilothub::IRamtraceCommand* ram = Addin().ramtraceCommand) {
    SHORT minimum = 0, total = 0;
    ram->GetRamMonitorMinSize(&minimum);
    ram->GetRamMonitorSize(&total);
    m_nMinSize = static_cast<std::uint16_t>(minimum);
    m_nTotalSize = static_cast<std::uint16_t>(total);
  }
}

void CMemoryRammonitorPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  UINT size = m_nSize;
  DDX_Text(pDX, kSize, size);
  m_nSize = size;
  DDX_CBIndex(pDX, kStepList, m_nStepIndex);
}

BOOL CMemoryRammonitorPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SHORT mask = 0;
  if (Addin().ramtraceCommand) Addin().ramtraceCommand->GetEnableAutoSetting(&mask);
  EnableItem(Item(this, kQuarter), (mask & 1) != 0);
  EnableItem(Item(this, kHalf), (mask & 2) != 0);
  EnableItem(Item(this, kWhole), (mask & 4) != 0);
  EnableItem(Item(this, kCustom), (mask & 8) != 0);

  const HWND list = Item(this, kStepList);
  ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
  m_nStepIndex = 0;
  for (const std::string& text : dbgwin::SplitAt(ConfigString("RamTrace", "UserSelectPage", "1"), ',')) {
    const int index = static_cast<int>(::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    const int step = std::atoi(text.c_str());
    ::SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(index), step);
    if (static_cast<DWORD>(step) == m_nStep) m_nStepIndex = index;
  }
  UINT radio = kCustom;
  if (m_nStep == 1 && m_nSize == m_nTotalSize && (mask & 4))
    radio = kWhole;
  else if (m_nStep == 2 && m_nSize == m_nTotalSize / 2 && (mask & 2))
    radio = kHalf;
  else if (m_nStep == 4 && m_nSize == m_nTotalSize / 4 && (mask & 1))
    radio = kQuarter;
  for (UINT id : {kQuarter, kHalf, kWhole, kCustom})
    ::CheckDlgButton(GetSafeHwnd(), id, id == radio ? BST_CHECKED : BST_UNCHECKED);
  UpdateData(FALSE);
  EnableCustom();
  return TRUE;
}

void CMemoryRammonitorPage::EnableCustom() {
  const BOOL custom = ::IsDlgButtonChecked(GetSafeHwnd(), kCustom) == BST_CHECKED;
  for (UINT id : {kSize, kSizeSpin, kCustomGroup, kStepList}) EnableItem(Item(this, id), custom);
}

void CMemoryRammonitorPage::OnLayout() {
  UpdateData(TRUE);
  EnableCustom();
}

void CMemoryRammonitorPage::OnStepChanged() {
  UpdateData(TRUE);
  const HWND list = Item(this, kStepList);
  const LRESULT selection = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (selection < 0) return;
  m_nStep = static_cast<DWORD>(::SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
  if (m_nStep != 0) m_nSize = std::min(m_nSize, m_nTotalSize / m_nStep);
  m_nSize = std::max(m_nSize, m_nMinSize);
  UpdateData(FALSE);
}

void CMemoryRammonitorPage::OnSizeSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* spin = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  CString text;
  GetDlgItemText(kSize, text);
  char* end = nullptr;
  const unsigned long typed = std::strtoul(text, &end, 10);
  if (text.IsEmpty() || !end || *end != '\0' || m_nStep == 0) {
    *pResult = 1;  // the spin's change is refused
    return;
  }
  const std::int64_t limit = m_nTotalSize / m_nStep;
  const std::int64_t minimum = m_nMinSize;
  std::int64_t size = std::clamp<std::int64_t>(static_cast<std::int64_t>(typed), minimum, std::max(minimum, limit));
  std::int64_t next = size - static_cast<std::int64_t>(spin->iDelta) * minimum;
  if (next > limit) next = limit;
  if (next < minimum) next = minimum;
  if (minimum > 0) next = next / minimum * minimum;
  m_nSize = static_cast<DWORD>(next);
  char shown[16];
  std::snprintf(shown, sizeof shown, "%d", static_cast<int>(m_nSize));
  SetDlgItemText(kSize, shown);
  *pResult = 0;
}

BOOL CMemoryRammonitorPage::OnApply() {
  UpdateData(TRUE);
  const HWND page = GetSafeHwnd();
  if (::IsDlgButtonChecked(page, kCustom) != BST_CHECKED) {
    if (::IsDlgButtonChecked(page, kQuarter) == BST_CHECKED)
      m_nStep = 4;
    else if (::IsDlgButtonChecked(page, kHalf) == BST_CHECKED)
      m_nStep = 2;
    else if (::IsDlgButtonChecked(page, kWhole) == BST_CHECKED)
      m_nStep = 1;
    if (m_nStep != 0) m_nSize = m_nTotalSize / m_nStep;
  } else {
    const HWND list = Item(this, kStepList);
    const LRESULT selection = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (selection >= 0)
      m_nStep = static_cast<DWORD>(::SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
  }
  return CPropertyPage::OnApply();
}

BOOL CMemoryRammonitorPage::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_DLG_MemoryRammonitor.htm");
  return TRUE;
}

// --- the view's options command ---

void CDumpView::OnProperties() {
  CMemoryPropertySheet sheet(this);
  CMemoryDisplayUpdatePage display;
  display.m_strInterval = m_strRefreshCycle;
  display.m_nFormat = m_nDisplayFormat;
  display.m_bKeepMarks = m_bKeepMarks;
  display.m_bManualRefresh = m_bManualRefresh;
  display.m_bFixedWidth = m_bFixedWidth;
  display.m_nBytesPerLine = m_nFixedBytesPerLine;
  display.m_bAccessRun = m_bAccessRun;
  display.m_pView = this;
  sheet.AddPage(&display);

  pilothub::IRamtraceCommand* ram = Addin().ramtraceCommand;
  SHORT size = 0, step = 0, mask = 0;
  if (ram) {
    ram->GetRamMonitorPageSize(&size);
    ram->GetRamMonitorPageCount(&step);
    ram->GetEnableAutoSetting(&mask);
  }
  CMemoryRammonitorPage monitor;
  monitor.m_nSize = static_cast<std::uint16_t>(size);
  monitor.m_nStep = static_cast<std::uint16_t>(step);
  monitor.m_nMonitorType = m_nRamMonitorType;
  if (m_nRamMonitorType > 0 && mask != 0) sheet.AddPage(&monitor);
  if (sheet.DoModal() != IDOK) return;

  if (display.m_nFormat != m_nDisplayFormat) {
    m_nDisplayFormat = display.m_nFormat;
    SetUnitWidth(m_nUnitSize);
    ClearUndo();
  }
  const BOOL relayout = SetFixedWidth(display.m_nBytesPerLine, display.m_bFixedWidth);
  const BOOL marksOff = SetKeepMarks(display.m_bKeepMarks);
  if (relayout || marksOff) Redraw(relayout);
  m_bKeepMarks = display.m_bKeepMarks;
  m_bMarksCleared = FALSE;
  m_bManualRefresh = display.m_bManualRefresh;
  if (display.m_strInterval.CompareNoCase(m_strRefreshCycle) != 0) {
    m_strRefreshCycle = display.m_strInterval;
    if (m_bRunTimeDisplay && m_nRefreshTimer != 0) StartRefreshTimer();
  }
  if (m_nRamMonitorType > 0 &&
      (static_cast<SHORT>(monitor.m_nSize) != size || static_cast<SHORT>(monitor.m_nStep) != step)) {
    const BOOL wasOn = m_bRamMonitor;
    StopAllRamMonitors(FALSE);
    if (ram) {
      ram->SetRamMonitorPageCount(static_cast<SHORT>(monitor.m_nStep));
      ram->SetRamMonitorPageSize(static_cast<SHORT>(monitor.m_nSize));
    }
    if (wasOn) {
      m_bRamMonitor = TRUE;
      RestartRamMonitor();
    }
    if (auto manager = Manager()) manager->SetProfileModified(1);
  }
}
