#include "linkpage.h"

#include <mfc/ddx.h>

#include <cstdlib>

#include "dlgpsheet.h"
#include "hexparse.h"
#include "kitbag/cpufamily.h"
#include "optdeck.h"
#include "prjsetdlg.h"

namespace settings {

namespace {

// The Vorn link page: a mapping group of the -la box alone.
bool VornLink() { return &CurrentVariant() == &kVornVariant; }
// The Quor link page: the byte order of the compile options, "-k" in the
// general group, "-ims" in none, and QuorA's "-FPU".
bool QuorLink() { return &CurrentVariant() == &kQuorVariant; }
// The QuorA link page: its no-T box follows the category alone.
bool QuorALink(const CProjOPtString& options) { return QuorLink() && options.GetCpuKind() == kCpuQuorA; }

// Controls of the link page (Kavel numbers).
enum : UINT {
  kLinkCategory = 7750,
  kLinkOutputLabel = 7751,
  kLinkOutput = 7752,
  kLinkInputsLabel = 7753,
  kLinkInputs = 7754,
  kLinkLaGeneral = 7755,
  kLinkWLabel = 7756,
  kLinkW = 7757,
  kLinkFCheck = 7760,
  kLinkFLabel = 7761,
  kLinkFValue = 7762,
  kLinkSpin = 7763,
  kLinkULabel = 7764,
  kLinkU = 7765,
  kLinkLLabel = 7766,
  kLinkL = 7767,
  kLinkLaMapping = 7768,
  kLinkNoT = 7769,
  kLinkText = 7770,
  kLinkDefault = 7771,
  kLinkK = 7772,    // Quor
  kLinkIms = 7773,  // Quor
};

const UINT kLinkGroups[4][6] = {
    {kLinkOutputLabel, kLinkOutput, kLinkInputsLabel, kLinkInputs, kLinkLaGeneral, kLinkWLabel},
    {kLinkFCheck, kLinkFLabel, kLinkFValue, kLinkSpin, 0, 0},
    {kLinkULabel, kLinkU, kLinkLLabel, kLinkL, 0, 0},
    {kLinkLaMapping, kLinkNoT, 0, 0, 0, 0},
};

const char* const kLinkTopics[4] = {
    "html\\BLD_DLG_ProfileLink.htm",
    "html\\BLD_DLG_ProfileLinkOutput.htm",
    "html\\BLD_DLG_ProfileLinkInput.htm",
    "html\\BLD_DLG_ProfileLinkMapping.htm",
};

CString Hex4(std::uint32_t value) {
  CString text;
  text.Format("0x%04X", value);
  return text;
}

}  // namespace

CpLink::CpLink() : m_options(new CProjOPtString(CurrentVariant().linkerTable())) { Construct(Number(7705)); }

CpLink::~CpLink() { delete m_options; }

void CpLink::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, Id(kLinkText), m_text);
  DDX_Text(dx, Id(kLinkOutput), m_output);
  DDX_Text(dx, Id(kLinkInputs), m_inputs);
  DDX_CBIndex(dx, Id(kLinkW), m_w);
  DDX_Check(dx, Id(kLinkLaGeneral), m_laGeneral);
  DDX_Check(dx, Id(kLinkLaMapping), m_laMapping);
  if (!VornLink()) DDX_Check(dx, Id(kLinkNoT), m_noT);
  if (QuorLink()) {
    DDX_Check(dx, Id(kLinkK), m_k);
    DDX_Check(dx, Id(kLinkIms), m_ims);
  }
  DDX_Check(dx, Id(kLinkFCheck), m_f);
  DDX_Text(dx, Id(kLinkL), m_l);
  DDX_Text(dx, Id(kLinkU), m_u);
}

BOOL CpLink::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_value.SubclassDlgItem(Id(kLinkFValue), this);
  m_value.SetLimitText(6);
  m_lEdit.SubclassDlgItem(Id(kLinkL), this);
  m_uEdit.SubclassDlgItem(Id(kLinkU), this);
  m_inputsEdit.SubclassDlgItem(Id(kLinkInputs), this);
  m_textEdit.SubclassDlgItem(Id(kLinkText), this);
  m_outputEdit.SubclassDlgItem(Id(kLinkOutput), this);
  if (CSpinButtonCtrl* spin = static_cast<CSpinButtonCtrl*>(Item(kLinkSpin))) {
    spin->SetBase(16);
    spin->SetRange32(0, 0xFFFF);
    spin->SetBuddy(&m_value);
  }
  for (UINT combo : {kLinkCategory, kLinkW})
    if (CComboBox* box = static_cast<CComboBox*>(Item(combo)); box && box->GetCount() == 0)
      for (const std::string& entry : TemplateComboEntries(Number(7705), Number(combo))) box->AddString(entry.c_str());
  if (CComboBox* box = static_cast<CComboBox*>(Item(kLinkCategory))) box->SetCurSel(0);
  m_rememberedValue = "0x0000";
  return TRUE;
}

BOOL CpLink::OnSetActive() {
  Reload();
  return COptionPage::OnSetActive();
}

BOOL CpLink::PreTranslateMessage(MSG* msg) {
  if (msg->message == kPageReload) {
    m_rememberedValue = "0x0000";
    Reload();
    return TRUE;
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CpLink::Suffix() const { return m_options->HasOption("-H"); }

CString CpLink::FillOption(const CString& shown) const { return FillOptionValue(shown, Suffix()); }

void CpLink::Reload() {
  m_project = SelectedProject(m_configuration);
  m_debug = m_stop = 0;
  if (CZeltPrjSetDlg* dialog = Dialog(); dialog && m_project && dialog->GetTree())
    m_stop = Data()->HasDebugInfo(*dialog->GetTree(), m_project, m_configuration, m_debug);
  m_byteOrder.Empty();
  m_widthChecked = TRUE;
  if (!m_project) return;
  if (QuorLink()) {
    CString compileText, value;
    m_project->GetEffectiveValue(kPvProjectCompile, m_configuration, compileText);
    CProjOPtString compile(CurrentVariant().compilerTable());
    compile.ParseEx(compileText, FALSE);
    if (compile.GetOptionValue("-R", value)) m_byteOrder = value;
  }
  m_options->SetCpuKind(m_project->GetCpu());
  LoadOptions();
  if (m_value.GetSafeHwnd() && m_value.GetWindowTextLength() == 0) m_value.SetWindowText(m_rememberedValue);
  OnSelchangeCategory();
}

void CpLink::LoadOptions() {
  if (!m_project) return;
  CString text;
  m_project->GetEffectiveValue(kPvProjectLink, m_configuration, text);
  CProjectData().SplitLetterOptions(1, text, kLinkerLetters);
  if (!m_options->ParseEx(text, FALSE)) PostWarning(7980);
  m_options->GetOptionList(m_inputs, "");
  m_options->GetOptionList(m_output, "-o");

  CString s;
  if (m_options->GetOptionValue("-F", s)) {
    const BOOL suffix = Suffix();
    const CString value = s;
    if (ReadFillValue(value, suffix, s)) {
      m_f = 1;
      m_options->UpdateOption("-F", FillOptionValue(s, suffix));
    } else {
      m_f = 0;
      m_options->DeleteOption("-F");
    }
    if (m_value.GetSafeHwnd()) m_value.SetWindowText(s);
    m_rememberedValue = s;
  } else {
    m_f = 0;
    if (m_value.GetSafeHwnd()) m_value.SetWindowText(m_rememberedValue);
  }
  if (IsEnabled(kLinkFCheck))
    for (UINT id : {kLinkSpin, kLinkFLabel, kLinkFValue}) Enable(id, m_f == 1);

  m_options->GetOptionList(m_l, "-L");
  m_options->GetOptionList(m_u, "-u");
  CString w;
  m_w = m_options->GetOptionValue("-w", w) ? std::atoi(w) : 2;
  if (m_debug)
    m_options->ReplaceOption("-ga", "");
  else
    m_options->DeleteOption("-ga");
  CString unused;
  if (QuorLink()) m_k = m_options->GetOptionValue("-k", unused) ? 1 : 0;
  if (m_options->GetOptionValue("-la", unused)) {
    m_laGeneral = m_laMapping = 1;
    m_noT = m_options->GetOptionValue("-T", unused) ? 0 : 1;
  } else {
    m_laGeneral = m_laMapping = 0;
    m_noT = 1;
  }
  if (IsEnabled(kLinkLaMapping) && !VornLink() && !QuorALink(*m_options)) Enable(kLinkNoT, m_laMapping == 1);
  if (QuorLink()) {
    if (!m_byteOrder.IsEmpty()) m_options->ReplaceOption("-R", m_byteOrder);
    // "-FPU" once, behind the other entries of its group.
    CString fpu;
    const BOOL present = m_options->GetOptionValue("-FPU", fpu);
    m_options->DeleteOption("-FPU");
    if (present) m_options->AppendOption("-FPU", fpu, 0);
  }
  if (m_options->GetCpuKind() == kCpuKavelC1) {
    const CString* libraries[] = {&LibraryNameNc1, &LibraryNameNc2, &LibraryNameNc3};
    for (const CString* name : libraries) m_options->RemoveOptionValue("", *name);
    CString model;
    if (m_options->GetOptionValue("-Nc", model) && (model == "1" || model == "2" || model == "3"))
      m_options->AppendOption("", *libraries[std::atoi(model) - 1], 0);
    m_options->GetOptionList(m_inputs, "");
  }
  m_options->Compose(m_text);
  Enable(kLinkDefault, DiffersFromDefault());
  if (GetSafeHwnd()) {
    Refresh();
    for (UINT edit : {kLinkText, kLinkOutput, kLinkInputs, kLinkL, kLinkU}) ClearModified(edit);
  }
}

void CpLink::StoreOptionText() {
  if (!m_project) return;
  if (GetSafeHwnd()) Take();
  m_options->Compose(m_text);
  const int count = m_options->GetCount();
  const CString blank = (m_debug ? count == 1 : count == 0) ? "1" : "0";
  m_project->SetValue(kPvProjectLink, m_configuration, m_text);
  m_project->SetValue(kPvBlankLinkOption, m_configuration, blank);
  Enable(kLinkDefault, DiffersFromDefault());
  if (GetSafeHwnd()) Refresh();
}

BOOL CpLink::DiffersFromDefault() {
  if (!m_project) return FALSE;
  CProjOPtString mine(m_options->GetOptionTable());
  m_options->CopyTo(&mine);
  CString defaults;
  m_project->GetValue(kPvDefaultLink, m_configuration, defaults);
  CProjOPtString other(CurrentVariant().linkerTable());
  other.ParseEx(defaults, FALSE);
  mine.DeleteOption("-ga");
  other.DeleteOption("-ga");
  // A byte order the compile options impose is no difference of its own.
  if (!m_byteOrder.IsEmpty() && !other.HasOption("-R")) mine.DeleteOption("-R");
  return mine.IsEqual(&other) ? FALSE : TRUE;
}

void CpLink::OnSelchangeCategory() {
  CComboBox* box = static_cast<CComboBox*>(Item(kLinkCategory));
  const int index = box ? box->GetCurSel() : 0;
  ShowCategory(index);
  EnableCategory(index);
  if (QuorLink()) {
    Show(kLinkK, index == 0);
    Enable(kLinkK, index == 0);
    if (m_options->GetCpuKind() == kCpuQuorA) {
      if (index == 0) Enable(kLinkK, FALSE);
      if (index == 3) Enable(kLinkNoT, FALSE);
    }
  }
}

void CpLink::ShowCategory(int index) {
  for (int group = 0; group < 4; ++group)
    for (UINT id : kLinkGroups[group])
      if (id) Show(id, group == index);
  Show(kLinkW, index == 0);
}

void CpLink::EnableCategory(int index) {
  if (!GetSafeHwnd()) return;
  Take();
  for (int group = 0; group < 4; ++group)
    for (UINT id : kLinkGroups[group])
      if (id) Enable(id, group == index);
  Enable(kLinkW, index == 0);
  if (index == 1)
    for (UINT id : {kLinkFLabel, kLinkFValue, kLinkSpin}) Enable(id, m_f == 1);
  if (index == 3) Enable(kLinkNoT, m_laMapping == 1);
  Refresh();
}

void CpLink::OnSelchangeW() {
  Take();
  if (m_w == 2)
    m_options->DeleteOption("-w");
  else if (m_w >= 0)
    m_options->SetOptionNumber("-w", m_w);
  Refresh();
  StoreOptionText();
}

void CpLink::OnLaGeneral() {
  Take();
  m_laMapping = m_laGeneral;
  m_options->SetSwitch("-la", m_laGeneral);
  if (VornLink()) {
    // The Vorn linker has no "-T": the two boxes touch "-la" alone.
    Refresh();
    StoreOptionText();
    return;
  }
  if (IsEnabled(kLinkLaMapping) && !QuorALink(*m_options)) Enable(kLinkNoT, m_laGeneral == 1);
  if (m_laGeneral == 1) {
    Refresh();
    OnNoTCheck();
    return;
  }
  m_noT = 1;
  m_options->DeleteOption("-T");
  Refresh();
  StoreOptionText();
}

void CpLink::OnLaMapping() {
  Take();
  m_laGeneral = m_laMapping;
  Refresh();
  OnLaGeneral();
}

void CpLink::OnKCheck() {
  Take();
  m_options->SetSwitch("-k", m_k);
  Refresh();
  StoreOptionText();
}

void CpLink::OnImsCheck() {
  Take();
  m_options->SetSwitch("-ims", m_ims);
  Refresh();
  StoreOptionText();
}

void CpLink::SyncFpuOption() {
  CString configuration;
  COneProject* project = SelectedProject(configuration);
  if (!m_project || !project || m_options->GetCpuKind() != kCpuQuorA) return;
  CString compileText, fpu;
  project->GetEffectiveValue(kPvProjectCompile, m_configuration, compileText);
  CProjOPtString compile(CurrentVariant().compilerTable());
  compile.ParseEx(compileText, FALSE);
  if (m_options->GetOptionValue("-FPU", fpu))
    compile.ReplaceOption("-FPU", fpu);
  else
    compile.DeleteOption("-FPU");
  compile.Compose(compileText);
  project->SetValue(kPvProjectCompile, m_configuration, compileText);
}

void CpLink::OnNoTCheck() {
  Take();
  m_options->SetSwitch("-T", m_noT == 0);
  StoreOptionText();
}

void CpLink::OnFCheck() {
  Take();
  if (IsEnabled(kLinkFCheck))
    for (UINT id : {kLinkSpin, kLinkFValue, kLinkFLabel}) Enable(id, m_f == 1);
  CString s;
  m_value.GetWindowText(s);
  if (s.IsEmpty()) {
    s = "0x0000";
    m_value.SetWindowText(s);
  }
  m_rememberedValue = s;
  m_options->SetOptionIf("-F", m_f, FillOption(s));
  Refresh();
  StoreOptionText();
}

void CpLink::OnKillfocusFValue() {
  Take();
  CString s;
  m_value.GetWindowText(s);
  if (s.GetLength() == 2) {
    s = "0x0000";
    m_value.SetWindowText(s);
    m_rememberedValue = s;
  }
  std::uint32_t value = 0;
  if (ParseHex(s, value)) {
    s = Hex4(value);
    m_value.SetWindowText(s);
  }
  m_options->SetOptionIf("-F", m_f, FillOption(s));
  Refresh();
  StoreOptionText();
}

void CpLink::OnDeltaposFValue(NMHDR* header, LRESULT* result) {
  if (result) *result = 0;
  const NMUPDOWN* updown = reinterpret_cast<const NMUPDOWN*>(header);
  CString text;
  m_value.GetWindowText(text);
  std::uint32_t v = 0;
  ParseHex(text, v);
  const int d = updown ? updown->iDelta : 0;
  if (d > 0) {
    v = v + static_cast<std::uint32_t>(d) > 0xFFFF ? 0xFFFF : v + static_cast<std::uint32_t>(d);
  } else {
    const std::uint32_t magnitude = static_cast<std::uint32_t>(-static_cast<std::int64_t>(d));
    v = v < magnitude ? 0 : v - magnitude;
  }
  const CString s = Hex4(v);
  m_value.SetWindowText(s);
  m_rememberedValue = s;
  m_options->SetOptionIf("-F", m_f, FillOption(s));
  StoreOptionText();
}

void CpLink::CommitEdit(UINT edit, const char* option, CString& text) {
  if (!IsModified(edit)) return;
  Take();
  if (!m_options->SetOptionList(option, text)) PostWarning(7980);
  const bool output = edit == kLinkOutput;
  if (output && m_options->LimitOptionCount("-o")) m_options->GetOptionList(m_output, "-o");
  Refresh();
  StoreOptionText();
  if (output) {
    SyncOutputPaths();
    SyncMemoryModel();
  }
  if (output || edit == kLinkInputs) CommitIfCommitted();
}

void CpLink::OnKillfocusOutputFile() { CommitEdit(kLinkOutput, "-o", m_output); }
void CpLink::OnKillfocusInputFiles() { CommitEdit(kLinkInputs, "", m_inputs); }
void CpLink::OnKillfocusU() { CommitEdit(kLinkU, "-u", m_u); }
void CpLink::OnKillfocusL() { CommitEdit(kLinkL, "-L", m_l); }

void CpLink::OnKillfocusOptionText() {
  if (!IsModified(kLinkText) || !m_project) return;
  Take();
  CString text = m_text;
  text.Replace("\r\n", " ");
  CProjectData().SplitLetterOptions(1, text, kLinkerLetters);
  text.Trim();
  m_project->SetValue(kPvProjectLink, m_configuration, text);
  m_project->SetValue(kPvBlankLinkOption, m_configuration, text.IsEmpty() ? "1" : "0");
  LoadOptions();
  StoreOptionText();
  SyncOutputPaths();
  SyncMemoryModel();
}

void CpLink::OnDefault() {
  if (!m_project) return;
  CString defaults;
  m_project->GetValue(kPvDefaultLink, m_configuration, defaults);
  m_project->SetValue(kPvProjectLink, m_configuration, defaults);
  m_project->SetValue(kPvBlankLinkOption, m_configuration, "0");
  m_rememberedValue = "0x0000";
  LoadOptions();
  SyncOutputPaths();
  SyncMemoryModel();
  if (CWnd* box = Item(kLinkCategory)) box->SetFocus();
  m_project->SetValue(kPvProjectLink, m_configuration, defaults);
  m_project->SetValue(kPvBlankLinkOption, m_configuration, "0");
}

void CpLink::SyncOutputPaths() {
  if (!m_project) return;
  CString folder;
  m_project->GetValue(kPvOutput, m_configuration, folder);
  if (folder.IsEmpty()) m_project->GetValue(kPvDefaultOutput, m_configuration, folder);
  const CString output = m_options->GetToken("-o");
  CString file;
  if (output.IsEmpty())
    m_project->GetValue(kPvDefaultDebug, m_configuration, file);
  else
    MakeAbsolutePath(m_project->GetProjectFolder(), output, file);
  CString debug;
  m_project->GetValue(kPvDebug, m_configuration, debug);
  if (debug != file) m_project->SetValue(kPvDebug, m_configuration, file);
  if (output.IsEmpty()) return;
  const CString dir = PathFolderPart(output);
  if (dir != folder) m_project->SetValue(kPvOutput, m_configuration, dir);
}

void CpLink::SyncMemoryModel() {
  if (QuorLink()) {
    SyncFpuOption();
    return;
  }
  CString configuration;
  COneProject* project = SelectedProject(configuration);
  if (!m_project || !project) return;
  CString compileText, convertText;
  project->GetEffectiveValue(kPvProjectCompile, m_configuration, compileText);
  project->GetValue(kPvProjectConvert, m_configuration, convertText);
  CProjOPtString compile(CurrentVariant().compilerTable());
  compile.ParseEx(compileText, FALSE);
  CProjOPtString convert(ConverterOptionTable());
  convert.ParseEx(convertText, FALSE);
  const int kind = m_options->GetCpuKind();
  if (kind != kCpuKavelC && kind != kCpuKavelC1) return;
  const CString* converters[] = {&ConvertOptionNc0, &ConvertOptionNc1, &ConvertOptionNc2, &ConvertOptionNc3};
  CString c;
  compile.DeleteOption(kind == kCpuKavelC ? "-Nc0" : "-Nc");
  convert.DeleteOption("-F");
  convert.Compose(c);
  if (kind == kCpuKavelC) {
    if (m_options->HasOption("-Nc0")) {
      compile.AppendOption("-Nc0", "", 0);
      c = ConvertOptionNc0 + " " + c;
    }
  } else {
    CString model;
    if (m_options->GetOptionValue("-Nc", model) && (model == "1" || model == "2" || model == "3")) {
      compile.AppendOption("-Nc", model, 0);
      c = *converters[std::atoi(model)] + " " + c;
    }
  }
  c.TrimRight();
  project->SetValue(kPvProjectConvert, m_configuration, c);
  CString composed;
  compile.Compose(composed);
  project->SetValue(kPvProjectCompile, m_configuration, composed);
}

BOOL CpLink::OnKillActive() {
  CWnd* focus = CWnd::GetFocus();
  m_widthChecked = TRUE;
  if (CWnd* box = Item(kLinkCategory)) box->SetFocus();
  if (m_widthChecked) return CPropertyPage::OnKillActive();
  if (focus) focus->SetFocus();
  m_widthChecked = TRUE;
  return FALSE;
}

BOOL CpLink::OnHelpInfo(HELPINFO*) {
  CComboBox* box = static_cast<CComboBox*>(Item(kLinkCategory));
  const int index = box ? box->GetCurSel() : 0;
  return HelpTopic(index >= 0 && index < 4 ? kLinkTopics[index] : kLinkTopics[0]);
}

BOOL CpLink::OnCommand(WPARAM wParam, LPARAM lParam) {
  static const CommandRoute<CpLink> kRoutes[] = {
      {CBN_SELCHANGE, kLinkCategory, &CpLink::OnSelchangeCategory},
      {CBN_SELCHANGE, kLinkW, &CpLink::OnSelchangeW},
      {BN_CLICKED, kLinkDefault, &CpLink::OnDefault},
      {BN_CLICKED, kLinkLaGeneral, &CpLink::OnLaGeneral},
      {BN_CLICKED, kLinkLaMapping, &CpLink::OnLaMapping},
      {BN_CLICKED, kLinkNoT, &CpLink::OnNoTCheck},
      {BN_CLICKED, kLinkFCheck, &CpLink::OnFCheck},
      {EN_KILLFOCUS, kLinkOutput, &CpLink::OnKillfocusOutputFile},
      {EN_KILLFOCUS, kLinkInputs, &CpLink::OnKillfocusInputFiles},
      {EN_KILLFOCUS, kLinkU, &CpLink::OnKillfocusU},
      {EN_KILLFOCUS, kLinkL, &CpLink::OnKillfocusL},
      {EN_KILLFOCUS, kLinkFValue, &CpLink::OnKillfocusFValue},
      {EN_KILLFOCUS, kLinkText, &CpLink::OnKillfocusOptionText},
  };
  // The Quor linker's own switches.
  static const CommandRoute<CpLink> kQuorRoutes[] = {
      {BN_CLICKED, kLinkK, &CpLink::OnKCheck},
      {BN_CLICKED, kLinkIms, &CpLink::OnImsCheck},
  };
  if (RouteCommand(*this, kRoutes, wParam) || (QuorLink() && RouteCommand(*this, kQuorRoutes, wParam))) return TRUE;
  return COptionPage::OnCommand(wParam, lParam);
}

BOOL CpLink::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->code == UDN_DELTAPOS && KavelNumber(static_cast<UINT>(header->idFrom)) == kLinkSpin) {
    OnDeltaposFValue(header, result);
    return TRUE;
  }
  return COptionPage::OnNotify(wParam, lParam, result);
}

}  // namespace settings
