// The simulator option sheet: configuration and logger pages.
#include "pages.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include "mfc/commdlg.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "rllink/rllink.h"
#include "ui/msgbox.h"
#include "win/kernel.h"
#include "win/text.h"

namespace issoptions {

// ------------------------------------------------------------ CEditCustom

BEGIN_MESSAGE_MAP(CEditCustom, CEdit)
ON_WM_CHAR()
ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
ON_CONTROL_REFLECT_EX(EN_UPDATE, OnChange)
ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

void CEditCustom::SetUp(UINT flags, int limit) {
  flags_ = flags;
  if (limit > 0) LimitText(static_cast<UINT>(limit));
}

void CEditCustom::SetCallback(std::function<void(LPARAM)> onChange, LPARAM user) {
  onChange_ = std::move(onChange);
  user_ = user;
}

bool CEditCustom::Allows(UINT flags, char c, const std::string& text) {
  const auto u = static_cast<unsigned char>(c);
  const bool digit = std::isdigit(u) != 0, alnum = std::isalnum(u) != 0;
  if ((flags & 1) && !digit) return false;
  if ((flags & 2) && !alnum) return false;
  if ((flags & 4) && !(alnum || c == '-' || c == '.' || c == '@')) return false;
  if ((flags & 8) && !(digit || (c == '.' && text.find('.') == std::string::npos))) return false;
  if ((flags & 0x10) && !(digit || c == '/')) return false;
  return true;
}

void CEditCustom::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar >= 0x20 && nChar < 0x7F) {
    CString text;
    GetWindowText(text);
    if (!Allows(flags_, static_cast<char>(nChar), text.GetString())) return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CEditCustom::OnChange() {
  if (onChange_) onChange_(user_);
  return TRUE;
}

BOOL CEditCustom::OnKillFocus() {
  if (onKillFocus_) onKillFocus_();
  return TRUE;
}

long CNumber(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 0);
  return end && *end == '\0' ? value : 0;
}

// ------------------------------------------------------ configuration page

namespace {

constexpr UINT kSpinInitial = 14724, kSpinTrace = 14725;
constexpr UINT kEditInitial = 14729, kEditTrace = 14730;

std::string HexByte(long value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(value));
  return text;
}

void Enable(CWnd* page, UINT id, bool on) {
  if (CWnd* control = page->GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPageConfig, CPropertyPage)
ON_NOTIFY(UDN_DELTAPOS, kSpinInitial, OnInitialValueDelta)
ON_EN_KILLFOCUS(kEditInitial, OnInitialValueKillFocus)
ON_EN_UPDATE(kEditInitial, OnChanged)
ON_BN_CLICKED(14726, OnChanged)
ON_BN_CLICKED(14727, OnChanged)
ON_BN_CLICKED(14728, OnChanged)
ON_BN_CLICKED(14734, OnChanged)
ON_BN_CLICKED(14615, OnChanged)
ON_BN_CLICKED(9, OnHelpButton)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPageConfig::CPageConfig(bool loggerAllowed, bool traceAllowed)
    : CPropertyPage(IDD), loggerAllowed_(loggerAllowed), traceAllowed_(traceAllowed) {}

BOOL CPageConfig::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (IIssSettings* settings = Iss().settings.Get()) {
    VARIANT_BOOL on = VARIANT_FALSE;
    settings->get_Message(&on), message = on ? 1 : 0;
    settings->get_Warn(&on), warn = on ? 1 : 0;
    settings->get_Error(&on), error = on ? 1 : 0;
    settings->get_Logger(&on), logger = on ? 1 : 0;
    settings->get_LowPriority(&on), lowPriority = on ? 1 : 0;
    BYTE value = 205;
    settings->get_InitialValue(&value);
    initialValue = value;
    LONG size = 1;
    settings->get_TraceBufferSize(&size);
    traceBufferSize = size;
  }
  initialValueText = HexByte(initialValue).c_str();
  SendDlgItemMessage(kSpinInitial, UDM_SETBASE, 10, 0);
  SendDlgItemMessage(kSpinInitial, UDM_SETRANGE32, 0, 255);
  SendDlgItemMessage(kSpinInitial, UDM_SETPOS32, 0, initialValue);
  SendDlgItemMessage(kSpinTrace, UDM_SETBASE, 10, 0);
  SendDlgItemMessage(kSpinTrace, UDM_SETRANGE32, 0, 100);
  SendDlgItemMessage(kSpinTrace, UDM_SETPOS32, 0, traceBufferSize);
  traceEdit_.SubclassDlgItem(kEditTrace, this);
  UpdateData(FALSE);
  traceEdit_.SetUp(1, 3);
  traceEdit_.SetCallback([this](LPARAM) { CheckTraceBuffer(); }, 0);
  if (!loggerAllowed_) Enable(this, 14734, false);
  if (!traceAllowed_)
    for (UINT id : {14723u, kEditTrace, kSpinTrace}) Enable(this, id, false);
  if (Iss().connected)
    for (UINT id :
         {14726u, 14727u, 14728u, 14722u, kEditInitial, kSpinInitial, 14723u, kEditTrace, kSpinTrace, 14734u, 14615u})
      Enable(this, id, false);
  return TRUE;
}

void CPageConfig::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, 14726, message);
  DDX_Check(pDX, 14727, warn);
  DDX_Check(pDX, 14728, error);
  DDX_Check(pDX, 14734, logger);
  DDX_Check(pDX, 14615, lowPriority);
  DDX_Text(pDX, kEditInitial, initialValueText);
  if (pDX->m_bSaveAndValidate) {
    initialValue = static_cast<int>(CNumber(initialValueText.GetString()));
    DDV_MinMaxInt(pDX, initialValue, 0, 255);
  } else {
    SetDlgItemInt(kEditTrace, static_cast<UINT>(traceBufferSize), FALSE);
  }
}

void CPageConfig::OnInitialValueDelta(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
  CString text;
  GetDlgItemText(kEditInitial, text);
  long value = CNumber(text.GetString()) + change->iDelta;
  value = value < 0 ? 0 : value > 255 ? 255 : value;
  initialValueText = HexByte(value).c_str();
  SetDlgItemText(kEditInitial, initialValueText);
  *result = 0;
}

void CPageConfig::OnInitialValueKillFocus() {
  GetDlgItemText(kEditInitial, initialValueText);
  SetDlgItemText(kEditInitial, initialValueText);
}

void CPageConfig::OnChanged() { SetModified(TRUE); }

void CPageConfig::CheckTraceBuffer() {
  CString text;
  traceEdit_.GetWindowText(text);
  const std::string digits = text.GetString();
  bool number = digits.size() <= 9;
  for (char c : digits) number = number && std::isdigit(static_cast<unsigned char>(c));
  const long value = number && !digits.empty() ? std::strtol(digits.c_str(), nullptr, 10) : 0;
  if (!number || value > 100) {
    MessageBeep(0);
    char previous[16];
    std::snprintf(previous, sizeof previous, "%d", traceBufferSize);
    traceEdit_.SetWindowText(previous);
    traceEdit_.SetSel(0, -1);
    return;
  }
  traceBufferSize = static_cast<int>(value);
  SetModified(TRUE);
}

BOOL CPageConfig::OnApply() {
  if (IIssSettings* settings = Iss().settings.Get()) {
    settings->put_Message(message ? VARIANT_TRUE : VARIANT_FALSE);
    settings->put_Warn(warn ? VARIANT_TRUE : VARIANT_FALSE);
    settings->put_Error(error ? VARIANT_TRUE : VARIANT_FALSE);
    settings->put_InitialValue(CNumber(initialValueText.GetString()));
    settings->put_TraceBufferSize(traceBufferSize);
    settings->put_Logger(logger ? VARIANT_TRUE : VARIANT_FALSE);
    settings->put_LowPriority(lowPriority ? VARIANT_TRUE : VARIANT_FALSE);
  }
  return CPropertyPage::OnApply();
}

BOOL CPageConfig::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\SIM_DLG_Config_Config.htm");
  return TRUE;
}

void CPageConfig::OnHelpButton() { zaddin::ShowCpuHelp("html\\SIM_DLG_Config_Config.htm"); }

// ------------------------------------------------------------- logger page

namespace {

constexpr UINT kEditExec = 14703, kEditData = 14704, kEditMsg = 14705, kEditSize = 14706;
constexpr UINT kSpinExec = 14708, kSpinData = 14709, kSpinMsg = 14710;
constexpr UINT kStartViewer = 14713;
constexpr UINT kLimitExec = 0xFFFFFDB, kLimitData = 0x5555549, kLimitMsg = 0x7878776;

UINT LimitOf(UINT control) {
  switch (control) {
    case kEditExec:
    case kSpinExec:
      return kLimitExec;
    case kEditData:
    case kSpinData:
      return kLimitData;
    default:
      return kLimitMsg;
  }
}

}  // namespace

bool ViewerRunning() {
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, rllink::kViewerMutex);
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

BEGIN_MESSAGE_MAP(CPageLogger, CPropertyPage)
ON_NOTIFY_RANGE(UDN_DELTAPOS, kSpinExec, kSpinMsg, OnCountDelta)
ON_CONTROL_RANGE(EN_UPDATE, kEditExec, kEditMsg, OnCountEdited)
ON_EN_UPDATE(14702, OnTextEdited)
ON_EN_UPDATE(14707, OnTextEdited)
ON_BN_CLICKED(14711, OnBrowseLog)
ON_BN_CLICKED(14712, OnBrowseTool)
ON_BN_CLICKED(kStartViewer, OnStartViewer)
ON_WM_TIMER()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPageLogger::CPageLogger(bool connected) : CPropertyPage(IDD), connected_(connected) {}

BOOL CPageLogger::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (ISimulatorLogger* logger = Iss().logger.Get()) {
    LONG value = 0;
    if (logger->get_MaxExecTrk(&value) == S_OK) maxExecTrk = static_cast<UINT>(value);
    if (logger->get_MaxDataTrk(&value) == S_OK) maxDataTrk = static_cast<UINT>(value);
    if (logger->get_MaxMsgTrk(&value) == S_OK) maxMsgTrk = static_cast<UINT>(value);
    if (logger->get_LogSize(&value) == S_OK) logSize = static_cast<UINT>(value);
    BSTR text = nullptr;
    logger->get_LogFileName(&text);
    logFileName = zo::AnsiFromBstr(text).c_str();
    SysFreeString(text);
    text = nullptr;
    logger->get_Tool(&text);
    tool = zo::AnsiFromBstr(text).c_str();
    SysFreeString(text);
  }
  for (UINT spin : {kSpinExec, kSpinData, kSpinMsg}) {
    SendDlgItemMessage(spin, UDM_SETBASE, 10, 0);
    SendDlgItemMessage(spin, UDM_SETRANGE32, 0, static_cast<LPARAM>(LimitOf(spin)));
  }
  filling_ = true;
  UpdateData(FALSE);
  filling_ = false;
  if (connected_)
    for (UINT id :
         {14740u, kEditData, kSpinData, 14741u, kEditExec, kSpinExec, 14742u, kEditMsg, kSpinMsg, 14743u, kEditSize})
      Enable(this, id, false);
  SetTimer(1, 50, nullptr);
  return TRUE;
}

void CPageLogger::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, kEditExec, maxExecTrk);
  DDV_MinMaxUInt(pDX, maxExecTrk, 0, kLimitExec);
  DDX_Text(pDX, kEditMsg, maxMsgTrk);
  DDV_MinMaxUInt(pDX, maxMsgTrk, 0, kLimitMsg);
  DDX_Text(pDX, kEditData, maxDataTrk);
  DDV_MinMaxUInt(pDX, maxDataTrk, 0, kLimitData);
  DDX_Text(pDX, kEditSize, logSize);
  DDX_Text(pDX, 14702, logFileName);
  DDX_Text(pDX, 14707, tool);
}

UINT& CPageLogger::CountOf(UINT control) {
  switch (control) {
    case kEditExec:
    case kSpinExec:
      return maxExecTrk;
    case kEditData:
    case kSpinData:
      return maxDataTrk;
    default:
      return maxMsgTrk;
  }
}

void CPageLogger::Recompute() {
  logSize = static_cast<UINT>(
      LogSizeOf(static_cast<LONG>(maxExecTrk), static_cast<LONG>(maxDataTrk), static_cast<LONG>(maxMsgTrk)));
  filling_ = true;
  UpdateData(FALSE);
  filling_ = false;
  SetModified(TRUE);
}

// The counts are read from the controls without the range message: the
// changed one is clamped to its limit.
void CPageLogger::OnCountDelta(UINT id, NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
  for (UINT edit : {kEditExec, kEditData, kEditMsg}) CountOf(edit) = GetDlgItemInt(edit, nullptr, FALSE);
  const long long value = static_cast<long long>(CountOf(id)) + change->iDelta;
  CountOf(id) = static_cast<UINT>(value < 0 ? 0 : value > LimitOf(id) ? LimitOf(id) : value);
  Recompute();
  *result = 0;
}

void CPageLogger::OnCountEdited(UINT id) {
  if (filling_) return;
  for (UINT edit : {kEditExec, kEditData, kEditMsg}) CountOf(edit) = GetDlgItemInt(edit, nullptr, FALSE);
  if (CountOf(id) > LimitOf(id)) CountOf(id) = LimitOf(id);
  Recompute();
}

void CPageLogger::OnTextEdited() {
  if (!filling_) SetModified(TRUE);
}

void CPageLogger::Browse(CString& field, const char* extension, const char* filter) {
  GetDlgItemText(14702, logFileName);
  GetDlgItemText(14707, tool);
  CFileDialog dialog(TRUE, extension, field, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  if (dialog.DoModal() != IDOK) return;
  field = dialog.GetPathName();
  filling_ = true;
  UpdateData(FALSE);
  filling_ = false;
  SetModified(TRUE);
}

void CPageLogger::OnBrowseLog() { Browse(logFileName, "lvf", "Log File(*.lvf)|*.lvf||"); }
void CPageLogger::OnBrowseTool() { Browse(tool, "exe", "Executable File(*.exe)|*.exe||"); }

void CPageLogger::OnStartViewer() {
  if (!Iss().connected) return;
  if (ISimulatorLogger* logger = Iss().logger.Get()) logger->StartViewer();
  for (int i = 0; i < 250; ++i) {
    if (ViewerRunning()) {
      Enable(this, kStartViewer, false);
      return;
    }
    Sleep(20);
  }
}

void CPageLogger::OnTimer(UINT_PTR id) {
  if (id != 1) {
    CPropertyPage::OnTimer(id);
    return;
  }
  Enable(this, kStartViewer, Iss().connected && !ViewerRunning());
}

BOOL CPageLogger::OnApply() {
  if (ISimulatorLogger* logger = Iss().logger.Get()) {
    logger->put_MaxExecTrk(static_cast<LONG>(maxExecTrk));
    logger->put_MaxDataTrk(static_cast<LONG>(maxDataTrk));
    logger->put_MaxMsgTrk(static_cast<LONG>(maxMsgTrk));
    logger->put_LogSize(static_cast<LONG>(logSize));
    logger->put_LogFileName(CComBSTR(logFileName.GetString()));
    logger->put_Tool(CComBSTR(tool.GetString()));
  }
  return CPropertyPage::OnApply();
}

BOOL CPageLogger::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\SIM_DLG_Config_Log.htm");
  return TRUE;
}

// --------------------------------------------------------------- data page

BEGIN_MESSAGE_MAP(CDlgAddSymble, CDialog)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

void CDlgAddSymble::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 14701, text);
}

BOOL CDlgAddSymble::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\SIM_DLG_Config_Data_Add.htm");
  return TRUE;
}

namespace {

constexpr UINT kAddCommand = 54223, kDeleteCommand = 54224;
constexpr UINT kDataList = 14700;

}  // namespace

BEGIN_MESSAGE_MAP(CPageData, CPropertyPage)
ON_COMMAND(kAddCommand, OnAdd)
ON_COMMAND(kDeleteCommand, OnDelete)
ON_NOTIFY(LVN_ITEMCHANGED, kDataList, OnSelectionChanged)
ON_WM_CONTEXTMENU()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPageData::CPageData(bool connected) : CPropertyPage(IDD), connected_(connected) {}

CPageData::~CPageData() = default;

BOOL CPageData::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  list.SubclassDlgItem(kDataList, this);
  if (images_.Create(14722, 16, 0, RGB(255, 0, 255))) list.SetImageList(&images_, LVSIL_SMALL);
  if (toolbar_.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, CRect(0, 0, 0, 0),
                        0xE800)) {
    toolbar_.LoadBitmap(14735);
    const UINT buttons[] = {kAddCommand, kDeleteCommand};
    toolbar_.SetButtons(buttons, 2);
    CRect client;
    GetClientRect(&client);
    const CSize size = toolbar_.CalcFixedLayout(FALSE, TRUE);
    toolbar_.MoveWindow(0, 0, client.Width(), size.cy);
  }
  list.InsertColumn(0, zaddin::LoadAddinString(14736).c_str(), LVCFMT_LEFT, 80);
  list.InsertColumn(1, zaddin::LoadAddinString(14737).c_str(), LVCFMT_LEFT, 140);
  list.InsertColumn(2, zaddin::LoadAddinString(14738).c_str(), LVCFMT_LEFT, 200);
  if (Iss().connected) {
    auto* logger = static_cast<CSimulatorLogger*>(Iss().logger.Get());
    if (logger)
      for (const auto& entry : logger->Entries())
        if (entry) AddEntry(*entry, kFromLogger);
  }
  FillList();
  EnableButton(kAddCommand, connected_);
  EnableButton(kDeleteCommand, false);
  return TRUE;
}

void CPageData::EnableButton(UINT id, bool on) {
  const int index = toolbar_.GetSafeHwnd() ? toolbar_.CommandToIndex(id) : -1;
  if (index < 0) return;
  const UINT style = toolbar_.GetButtonStyle(index);
  toolbar_.SetButtonStyle(index, on ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED));
}

bool CPageData::ButtonEnabled(UINT id) const {
  const int index = toolbar_.GetSafeHwnd() ? toolbar_.CommandToIndex(id) : -1;
  return index >= 0 && !(toolbar_.GetButtonStyle(index) & TBBS_DISABLED);
}

bool CPageData::AddEntry(const CVariableInfo& entry, SlotState state) {
  for (const Slot& slot : slots_)
    if (slot.entry && slot.state != kDeleted && zw::EqualNoCase(slot.entry->variableName, entry.variableName) &&
        slot.entry->functionName == entry.functionName && zw::EqualNoCase(slot.entry->fileName, entry.fileName))
      return false;
  for (Slot& slot : slots_) {
    if (slot.entry) continue;
    slot.entry = std::make_unique<CVariableInfo>(entry);
    slot.state = state;
    return true;
  }
  return false;
}

void CPageData::FillList() {
  list.DeleteAllItems();
  int row = 0;
  for (const Slot& slot : slots_) {
    if (!slot.entry || slot.state == kDeleted) continue;
    const int at = list.InsertItem(row++, slot.entry->variableName.c_str(), slot.entry->resolved == 1 ? 0 : 1);
    list.SetItemText(at, 1, slot.entry->functionName.c_str());
    list.SetItemText(at, 2, slot.entry->moduleName.c_str());
    list.SetItemData(at, reinterpret_cast<DWORD_PTR>(slot.entry.get()));
  }
}

// The name dialog comes back with the same text until a name resolves and
// is taken; Cancel ends without change.
void CPageData::OnAdd() {
  CDlgAddSymble dialog(this);
  for (;;) {
    const INT_PTR answer = dialog.DoModal();
    if (answer != IDOK) return;
    std::unique_ptr<CVariableInfo> entry = SymbolLookup().Resolve(dialog.text.GetString());
    if (entry && AddEntry(*entry, kAdded)) {
      FillList();
      SetModified(TRUE);
      return;
    }
  }
}

void CPageData::OnDelete() {
  std::vector<std::pair<int, std::string>> chosen;
  POSITION at = list.GetFirstSelectedItemPosition();
  while (at) {
    const int item = list.GetNextSelectedItem(at);
    std::string text;
    const std::string module = list.GetItemText(item, 2).GetString();
    const std::string function = list.GetItemText(item, 1).GetString();
    if (!module.empty()) text += module + ":";
    if (!function.empty()) text += function + ":";
    text += list.GetItemText(item, 0).GetString();
    chosen.emplace_back(item, text);
  }
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    const std::unique_ptr<CVariableInfo> parsed = CVariableInfo::Parse(it->second);
    for (Slot& slot : slots_) {
      if (!slot.entry || !zw::EqualNoCase(slot.entry->variableName, parsed->variableName) ||
          slot.entry->functionName != parsed->functionName ||
          !zw::EqualNoCase(slot.entry->moduleName, parsed->moduleName))
        continue;
      if (slot.state == kAdded)
        slot.entry.reset();
      else
        slot.state = kDeleted;
    }
    list.DeleteItem(it->first);
    SetModified(TRUE);
  }
  EnableButton(kDeleteCommand, list.GetSelectedCount() > 0);
}

void CPageData::OnSelectionChanged(NMHDR*, LRESULT* result) {
  EnableButton(kDeleteCommand, list.GetSelectedCount() > 0);
  *result = 0;
}

void CPageData::OnContextMenu(CWnd*, CPoint point) {
  CMenu menu;
  if (!menu.LoadMenu(14739)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  const bool selected = list.GetSelectedCount() > 0;
  popup->EnableMenuItem(kAddCommand, MF_BYCOMMAND | (!connected_ || selected ? MF_GRAYED : MF_ENABLED));
  popup->EnableMenuItem(kDeleteCommand, MF_BYCOMMAND | (!connected_ || !selected ? MF_GRAYED : MF_ENABLED));
  popup->TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CPageData::OnApply() {
  if (Iss().connected) {
    std::vector<const CVariableInfo*> entries;
    for (int i = 0; i < list.GetItemCount(); ++i)
      entries.push_back(reinterpret_cast<const CVariableInfo*>(list.GetItemData(i)));
    VARIANT given;
    VariantInit(&given);
    given.vt = VT_BYREF;
    given.byref = &entries;
    if (ISimulatorLogger* logger = Iss().logger.Get()) logger->SetVariableList(given);
  }
  return CPropertyPage::OnApply();
}

BOOL CPageData::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\SIM_DLG_Config_Data.htm");
  return TRUE;
}

// ------------------------------------------------------------------ sheet

std::string ActiveCpuName() {
  std::string name;
  zc::ComPtr<IDispatch> service = HostObject("TreeDesk.Service");
  TextOf(service.Get(), "GetCPUName", name);
  return name;
}

bool IsVornOrKavel(const std::string& cpu) {
  return zw::EqualNoCase(cpu, "Vorn") || cpu == "DKavelSA1" || cpu == "Kavel/C" || cpu == "Kavel/C1";
}

namespace {

class CPropertySheetSimOption : public CPropertySheet {
 public:
  CPropertySheetSimOption() : CPropertySheet(14727u) {}
  BOOL OnInitDialog() override {
    const BOOL result = CPropertySheet::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return result;
  }
};

}  // namespace

void ShowOptionSheet() {
  const bool vornOrKavel = IsVornOrKavel(ActiveCpuName());
  const bool connected = Iss().connected;
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  CPropertySheetSimOption sheet;
  CPageConfig config(!vornOrKavel, vornOrKavel);
  CPageLogger logger(connected);
  CPageData data(connected);
  sheet.AddPage(&config);
  if (!vornOrKavel) {
    sheet.AddPage(&logger);
    sheet.AddPage(&data);
  }
  sheet.DoModal();
}

}  // namespace issoptions
