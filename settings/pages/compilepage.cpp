#include "compilepage.h"

#include <mfc/ddx.h>
#include <ui/dialog.h>

#include <cstdlib>

#include "compilesection.h"
#include "dlgpsheet.h"
#include "kitbag/cpufamily.h"
#include "oleaut/bstr.h"
#include "optdeck.h"
#include "pagebase.h"
#include "prjsetdlg.h"
#include "res/res.h"

namespace settings {

namespace {

// The controls of each category (Kavel numbers).
const std::vector<UINT> kCategoryControls[6] = {
    {7726, 7728, 7742, 7744, 7746, 7741, 7743, 7745, 7782, 7985, 7986, 7983, 7984},
    {7727, 7987, 7988, 7752, 7754, 7757, 7758, 7747, 7753, 7755, 7756},
    {7760, 7738, 7737, 7749, 7759, 7989},
    {7769, 7761, 7762},
    {7740, 7771, 7774, 7776, 7773, 7775, 7777},
    {7778, 7780, 7781},
};

const char* const kCategoryTopics[6] = {
    "html\\BLD_DLG_ProfileCompile.htm",
    "html\\BLD_DLG_ProfileCompileCustomize.htm",
    "html\\BLD_DLG_ProfileCompileCode.htm",
    "html\\BLD_DLG_ProfileCompileListting.htm",
    "html\\BLD_DLG_ProfileCompilePreprocessor.htm",
    "html\\BLD_DLG_ProfileCompileOptimize.htm",
};

int DecimalOf(const CString& text) { return std::atoi(text); }

// The Vorn page: the code bank "-Nb" (controls 7483, 7484 of its own
// numbering, Kavel numbers 7983, 7984) in place of the memory model, and
// the code placement box (Kavel number 7738).
bool VornPage() { return &CurrentVariant() == &kVornVariant; }
constexpr UINT kCodeBankBox = 7984;
constexpr UINT kPlacementBox = 7738;

bool SameNumber(const CString& a, const CString& b) { return DecimalOf(a) == DecimalOf(b); }

// Posted by a committed option text to its page.
constexpr UINT kListingFocusCheck = WM_APP + 0x102;

// The switch options of check boxes and two-entry combo boxes.
struct SwitchControl {
  UINT id;
  const char* option;
  int CpCompile::*value;
};

const SwitchControl kSwitchChecks[] = {
    {7727, "-A", &CpCompile::m_ansi},        {7987, "-XE", &CpCompile::m_extended},
    {7988, "-Xec", &CpCompile::m_extendedC}, {7989, "-Xns", &CpCompile::m_noStack},
    {7740, "-u", &CpCompile::m_undefineAll}, {7781, "-XS", &CpCompile::m_optimiseSize},
    {7730, "-Xs", &CpCompile::m_small},
};
// The check boxes every variant's page has ("-u", "-XS", "-Xs").
bool IsCommonSwitch(UINT id) { return id == 7740 || id == 7781 || id == 7730; }
const SwitchControl kSwitchCombos[] = {
    {7747, "-Xw", &CpCompile::m_wide},
    {7753, "-J", &CpCompile::m_j},
    {7755, "-Xub", &CpCompile::m_unsignedB},
    {7756, "-Xuc", &CpCompile::m_unsignedC},
};

}  // namespace

CString CpCompile::CompileText(UINT id) {
  std::string text;
  zres::LoadText(ResourceModule(), id, text);
  return CString(text.c_str());
}

std::vector<std::string> TemplateComboEntries(UINT templateId, UINT controlId) {
  std::vector<std::string> out;
  zui::DialogTemplateLoader loader = zui::GetDialogTemplateLoader();
  const zui::DLGDEF* def = loader ? loader(ResourceModule(), MAKEINTRESOURCEA(templateId)) : nullptr;
  if (!def) return out;
  for (const zui::DLGITEMDEF& item : def->items) {
    if (item.id != controlId) continue;
    std::string entry;
    for (char c : item.text) {
      if (c == '|') {
        out.push_back(entry);
        entry.clear();
      } else {
        entry += c;
      }
    }
    if (!item.text.empty()) out.push_back(entry);
  }
  return out;
}

CpCompile::CpCompile() : m_options(CurrentVariant().compilerTable()) {
  Construct(VariantResource(CurrentVariant(), 7703));
  if (!IsSupportCPP()) m_options.SetOptionCpuMask("-cpp", 0);
}

CpCompile::~CpCompile() = default;

UINT CpCompile::Number(UINT kavelNumber) const { return CSettingsPage::Number(kavelNumber); }

CZeltPrjSetDlg* CpCompile::Dialog() const { return DialogOfPage(*this); }

CAllProjectData* CpCompile::Data() const { return ProjectDataOfPage(*this); }

COneProject* CpCompile::OwnerProject() const { return m_owner; }

void CpCompile::PostWarning(UINT number) {
  if (CZeltPrjSetDlg* dialog = Dialog()) dialog->PostMessage(kDeferredWarning, number, 0);
}

void CpCompile::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  ExchangeCommon(dx);
  if (!VornPage()) DDX_CBIndex(dx, Id(7986), m_model);
  if (VornPage()) {
    DDX_CBIndex(dx, Id(kCodeBankBox), m_codeBank);
    DDX_CBIndex(dx, Id(kPlacementBox), m_placement);
  }
  for (const SwitchControl& s : kSwitchChecks)
    if (!IsCommonSwitch(s.id)) DDX_Check(dx, Id(s.id), this->*s.value);
  DDX_CBIndex(dx, Id(7759), m_code);
}

void CpCompile::ExchangeCommon(CDataExchange* dx) {
  DDX_CBIndex(dx, Id(7709), m_category);
  DDX_Check(dx, Id(7726), m_warningToError);
  DDX_CBIndex(dx, Id(7741), m_warningLevel);
  DDX_CBIndex(dx, Id(7743), m_optimise);
  DDX_CBIndex(dx, Id(7780), m_optimise2);
  DDX_CBIndex(dx, Id(7745), m_debug);
  for (const SwitchControl& s : kSwitchChecks)
    if (IsCommonSwitch(s.id)) DDX_Check(dx, Id(s.id), this->*s.value);
  for (const SwitchControl& s : kSwitchCombos) DDX_CBIndex(dx, Id(s.id), this->*s.value);
  DDX_CBIndex(dx, Id(7762), m_listing);
  DDX_Check(dx, Id(7769), m_listingX);
  DDX_Text(dx, Id(7783), m_text);
  DDX_Text(dx, Id(7782), m_defines);
  DDX_Text(dx, Id(7773), m_defines2);
  DDX_Text(dx, Id(7775), m_includes);
  DDX_Text(dx, Id(7777), m_undefines);
}

void CpCompile::FillCombo(UINT combo, std::initializer_list<UINT> texts, bool ownNumbers) {
  CComboBox* box = static_cast<CComboBox*>(GetDlgItem(ownNumbers ? combo : Number(combo)));
  if (!box) return;
  box->ResetContent();
  for (UINT text : texts) box->AddString(CompileText(ownNumbers ? text : Number(text)));
}

void CpCompile::FillFromTemplate(UINT combo, bool always) {
  CComboBox* box = static_cast<CComboBox*>(GetDlgItem(combo));
  if (!box || (!always && box->GetCount() > 0)) return;
  box->ResetContent();
  for (const std::string& entry : TemplateComboEntries(Number(7703), combo)) box->AddString(entry.c_str());
}

void CpCompile::ShowControl(UINT id, bool show) {
  if (CWnd* control = GetDlgItem(id)) {
    control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    control->EnableWindow(show);
  }
}

void CpCompile::FillCombos() {
  auto fill = [this](UINT combo, std::initializer_list<UINT> strings) { FillCombo(combo, strings, false); };
  fill(7709, {7944, 7945, 7946, 7947, 7948, 7949});
  fill(7741, {7910, 7911, 7912, 7913, 7977});
  // The Vorn boxes take their middle entries from 7483 and 7484.
  const UINT level1 = VornPage() ? 7983 : 7984, level2 = VornPage() ? 7984 : 7985;
  fill(7743, {7919, level1, level2, 7921, 7977});
  fill(7780, {7919, level1, level2, 7921, 7977});
  fill(7745, {7922, 7924});
  fill(7762, {7926, 7927, 7928, 7929, 7930});
  for (UINT combo : {7747u, 7753u, 7755u, 7756u, 7759u, 7986u, kCodeBankBox, kPlacementBox})
    if ((combo != kCodeBankBox && combo != kPlacementBox) || VornPage()) FillFromTemplate(Number(combo));
  m_category = 0;
  m_listing = 0;
}

BOOL CpCompile::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (auto [edit, id] :
       {std::pair<CEditExtend*, UINT>{&m_definesEdit, 7782}, {&m_defines2Edit, 7773}, {&m_undefinesEdit, 7777}}) {
    edit->SubclassDlgItem(Id(id), this);
    edit->m_refused = {' ', '\t'};
  }
  m_textEdit.SubclassDlgItem(Id(7783), this);
  m_includesEdit.SubclassDlgItem(Id(7775), this);
  if (CWnd* button = GetDlgItem(Id(7568))) button->EnableWindow(FALSE);
  FillCombos();
  Refresh();
  return TRUE;
}

BOOL CpCompile::OnSetActive() {
  LoadSelection();
  return COptionPage::OnSetActive();
}

void CpCompile::LoadSelection() {
  m_project = nullptr;
  m_folder = nullptr;
  m_source = nullptr;
  m_owner = nullptr;
  CZeltPrjSetDlg* dialog = Dialog();
  CAllProjectData* data = Data();
  if (!dialog || !data || !dialog->GetTree()) return;
  CFileTreeCtrl& tree = *dialog->GetTree();
  const HTREEITEM item = tree.GetSelectedItem();
  m_configuration = dialog->GetConfiguration();
  if (!item) return;
  data->FindNode(item, m_project, m_folder, m_source);
  m_owner = m_project ? m_project : data->FindByTreeItem(tree, item);
  if (!m_owner) return;
  m_options.SetCpuKind(m_owner->GetCpu());
  m_widthChecked = TRUE;
  LoadNode();
  OnCategoryChange();
}

void CpCompile::OnCategoryChange() {
  CString text;
  if (CWnd* box = GetDlgItem(Id(7709))) box->GetWindowText(text);
  int category = -1;
  for (int i = 0; i < 6; ++i)
    if (text == CompileText(Number(7944 + i))) category = i;
  if (category < 0) return;
  for (int i = 0; i < 6; ++i)
    for (UINT id : kCategoryControls[i]) ShowControl(Number(id), i == category);
  if (category == 0) {
    const bool models = m_options.GetCpuKind() == kCpuKavelC1;
    for (UINT id : {7985u, 7986u}) ShowControl(Number(id), models);
  } else if (category == 2) {
    if (CWnd* control = GetDlgItem(Id(7730)); control && !VornPage()) control->ShowWindow(SW_HIDE);
  } else if (category == 3) {
    UpdateListingXEnabled();
  }
}

void CpCompile::ComposeText() { m_options.Compose(m_text); }

void CpCompile::StartReading(const CString& options, const CString& warning) {
  CString text = options;
  CProjectData().SplitLetterOptions(0, text, kCompilerLetters);
  if (!m_options.ParseEx(text, FALSE)) PostWarning(Number(7980));
  m_warningToError = DecimalOf(warning);
}

int CpCompile::LevelOf(const char* option) const {
  CString value;
  if (!m_options.GetOptionValue(option, value)) return 4;
  return DecimalOf(value);
}

void CpCompile::ReadSwitchCombos() {
  for (const SwitchControl& s : kSwitchCombos) this->*s.value = m_options.HasOption(s.option) ? 1 : 0;
}

void CpCompile::ReadListing() {
  const bool xf = m_options.HasOption("-XF"), l = m_options.HasOption("-l");
  m_listing = xf && l ? 3 : xf ? 1 : l ? 2 : m_options.HasOption("-P") ? 4 : 0;
  if (xf || l) m_options.RemoveOptionValue("-P", "");
  m_listingX = m_options.HasOption("-lx") ? 1 : 0;
}

void CpCompile::ReadLists() {
  m_options.GetOptionList(m_defines, "-D");
  m_defines2 = m_defines;
  m_options.GetOptionList(m_undefines, "-U");
  m_undefineAll = m_options.HasOption("-u") ? 1 : 0;
  m_options.GetOptionList(m_includes, "-I");
  m_optimiseSize = m_options.HasOption("-XS") ? 1 : 0;
}

void CpCompile::FinishReading() {
  if (m_options.HasOption("-lx")) m_options.DeleteOption("-l");
  ComposeText();
  Refresh();
  ApplyDefinitions();
  ApplyUndefinitions();
}

void CpCompile::ReadOptions(const CString& options, const CString&, const CString& warning) {
  StartReading(options, warning);
  m_warningLevel = LevelOf("-w");
  m_optimise = m_optimise2 = LevelOf("-O");
  m_debug = m_options.HasOption("-g") ? 1 : 0;
  ReadSwitchCombos();
  m_ansi = m_options.HasOption("-A") ? 1 : 0;
  {
    CString value;
    m_code = m_options.GetOptionValue("-X", value) ? m_options.FindChoice("-X", value) : 2;
    if (m_code < 0) m_code = 2;
  }
  if (VornPage()) {
    // "-Xp1" wins over "-Xp2", which then goes.
    if (m_options.HasOption("-Xp1")) {
      m_placement = 0;
      m_options.DeleteOption("-Xp2");
    } else {
      m_placement = m_options.HasOption("-Xp2") ? 1 : 2;
    }
  }
  m_small = m_options.HasOption("-Xs") ? 1 : 0;
  CCompileSection::DropDefaultModels(m_options);
  m_extendedC = m_options.HasOption("-Xec") ? 1 : 0;
  m_extended = m_options.HasOption("-XE") ? 1 : 0;
  m_noStack = m_options.HasOption("-Xns") ? 1 : 0;
  ReadListing();
  ReadLists();
  if (m_options.GetCpuKind() == kCpuKavelC1) {
    CString value;
    m_model = 0;
    if (m_options.GetOptionValue("-Nc", value)) m_model = DecimalOf(value);
  }
  if (VornPage()) {
    CString value;
    m_codeBank = m_options.GetOptionValue("-Nb", value) ? DecimalOf(value) + 1 : 0;
  }
  FinishReading();
}

CString CpCompile::ProjectCompile() const {
  CString value;
  if (m_owner) m_owner->GetEffectiveValue(kPvProjectCompile, m_configuration, value);
  return value;
}

CString CpCompile::ProjectWarning() const {
  CString value;
  if (m_owner) m_owner->GetEffectiveValue(kPvWarningToError, m_configuration, value);
  return value;
}

CString CpCompile::DebugText() const {
  CString text;
  if (m_debug >= 0) text.Format("%d", m_debug);
  return text;
}

void CpCompile::SetEditTexts() {
  for (auto [id, text] : {std::pair<UINT, CString*>{7783, &m_text},
                          {7782, &m_defines},
                          {7775, &m_includes},
                          {7777, &m_undefines},
                          {7773, &m_defines2}})
    if (CWnd* edit = GetDlgItem(Id(id))) {
      edit->SetWindowText(*text);
      edit->SendMessage(EM_SETMODIFY, 0, 0);
    }
}

void CpCompile::LoadNode() {
  if (m_project)
    LoadProject();
  else if (m_folder)
    LoadFolder();
  else if (m_source)
    LoadSource();
  SetEditTexts();
}

void CpCompile::LoadProject() {
  CString text, warning, defaults;
  m_project->GetEffectiveValue(kPvProjectCompile, m_configuration, text);
  m_project->GetEffectiveValue(kPvWarningToError, m_configuration, warning);
  m_project->GetValue(kPvDefaultCompile, m_configuration, defaults);
  UpdateDefaultButton(text, CString(), warning);
  ReadOptions(text, defaults, warning);
}

void CpCompile::LoadSource() {
  CString text, blank, warning;
  m_source->GetValue(kFvCompile, m_configuration, text);
  m_source->GetValue(kFvBlankCompileOption, m_configuration, blank);
  if (text.IsEmpty() && DecimalOf(blank) == 0) text = ProjectCompile();
  m_source->GetValue(kFvWarningToError, m_configuration, warning);
  if (warning.IsEmpty()) warning = ProjectWarning();
  UpdateDefaultButton(text, CString(), warning);
  ReadOptions(text, ProjectCompile(), warning);
}

void CpCompile::LoadFolder() {
  int all = 0, sources = 0, headers = 0, others = 0;
  if (!m_folder->CountSources(3, m_configuration, all, sources, headers, others)) {
    if (CWnd* button = GetDlgItem(Id(7568))) button->EnableWindow(FALSE);
    Refresh();
    return;
  }
  CString text, blank, warning;
  m_folder->GetValue(kFvCompile, m_configuration, text);
  m_folder->GetValue(kFvBlankCompileOption, m_configuration, blank);
  m_folder->GetValue(kFvWarningToError, m_configuration, warning);
  const CString projectText = ProjectCompile(), projectWarning = ProjectWarning();
  std::vector<CString> commonCompile;
  const bool sameCompile = m_folder->GetCommonValueOfSources(kFvCompile, m_configuration, commonCompile) != FALSE;
  CString commonBlank, commonWarning;
  const bool sameBlank = m_folder->IsValueUniform(kFvBlankCompileOption, m_configuration, commonBlank, TRUE) != FALSE;
  const bool sameWarning = m_folder->IsValueUniform(kFvWarningToError, m_configuration, commonWarning, FALSE) != FALSE;
  const CString sourcesText = commonCompile.empty() ? CString() : commonCompile.front();
  bool rewrite = false;
  if ((!text.IsEmpty() || DecimalOf(blank) == 1) && sameCompile && sameBlank) {
    text = sourcesText;
    blank = commonBlank;
    rewrite = true;
  }
  if (text.IsEmpty() && DecimalOf(blank) == 0) {
    if (sameCompile && sameBlank && sources > 0) {
      text = sourcesText;
      blank = commonBlank;
      if (text.IsEmpty() && DecimalOf(blank) == 0) text = projectText;
    } else {
      text = projectText;
    }
  }
  if (warning.IsEmpty()) {
    warning = sameWarning && !commonWarning.IsEmpty() ? commonWarning : projectWarning;
  } else if (sameWarning) {
    warning = commonWarning;
    m_warningToError = DecimalOf(warning);
  }
  if (rewrite) {
    m_options.ParseEx(text, FALSE);
    Store();
  }
  UpdateDefaultButton(text, CString(), warning);
  ReadOptions(text, projectText, warning);
}

BOOL CpCompile::InheritsCompileOptions(const CString& text) {
  if (m_folder) return text == ProjectCompile();
  if (!m_source) return FALSE;
  CString own, blank;
  m_source->GetValue(kFvCompile, m_configuration, own);
  m_source->GetValue(kFvBlankCompileOption, m_configuration, blank);
  return own.IsEmpty() && DecimalOf(blank) != 1 && text == ProjectCompile();
}

BOOL CpCompile::InheritsWarningToError(const CString& warning) {
  CString project;
  if (m_owner) m_owner->GetValue(kPvWarningToError, m_configuration, project);
  if (m_folder) return warning == project;
  if (!m_source) return FALSE;
  CString own;
  m_source->GetValue(kFvWarningToError, m_configuration, own);
  return own.IsEmpty() && warning == project;
}

void CpCompile::UpdateDefaultButton(const CString& text, const CString&, const CString& warning) {
  CString referenceText, referenceWarning;
  if (m_project) {
    m_project->GetValue(kPvDefaultCompile, m_configuration, referenceText);
    referenceWarning = "0";
  } else {
    referenceText = ProjectCompile();
    referenceWarning = ProjectWarning();
  }
  CWnd* button = GetDlgItem(Id(7568));
  bool differs = false;
  if (text == referenceText) {
    if (m_source && button && button->IsWindowEnabled()) {
      m_source->SetValue(kFvBlankCompileOption, m_configuration, "0");
      m_source->SetValue(kFvDebugInfo, m_configuration, "");
      m_source->SetValue(kFvCompile, m_configuration, "");
    }
  } else {
    differs = true;
  }
  if (SameNumber(warning, referenceWarning)) {
    if (m_source) m_source->SetValue(kFvWarningToError, m_configuration, "");
  } else {
    differs = true;
  }
  if (button) button->EnableWindow(differs);
}

BOOL CpCompile::StoreProject(const CString& text, const CString& debug, const CString& warning) {
  CString defaults, defaultDebug;
  m_project->GetValue(kPvDefaultCompile, m_configuration, defaults);
  m_project->GetValue(kPvDefaultProjectDebugInfo, m_configuration, defaultDebug);
  CString blank = text.IsEmpty() ? "1" : "0";
  if (text == defaults && debug == defaultDebug) {
    m_project->SetValue(kPvProjectCompile, m_configuration, "");
    m_project->SetValue(kPvProjectDebugInfo, m_configuration, "");
    blank = "0";
  } else {
    m_project->SetValue(kPvProjectCompile, m_configuration, text);
    m_project->SetValue(kPvProjectDebugInfo, m_configuration, debug);
  }
  m_project->SetValue(kPvBlankCompileOption, m_configuration, blank);
  m_project->SetValue(kPvWarningToError, m_configuration, DecimalOf(warning) == 1 ? "1" : "");
  return TRUE;
}

BOOL CpCompile::StoreFolder(const CString& text, const CString& debug, const CString& warning) {
  auto setAll = [this](int id, const char* value) {
    m_folder->SetValue(id, m_configuration, value);
    m_folder->SetValueOfSources(id, m_configuration, value, TRUE);
  };
  CString own, ownBlank, ownWarning;
  m_folder->GetValue(kFvCompile, m_configuration, own);
  m_folder->GetValue(kFvBlankCompileOption, m_configuration, ownBlank);
  m_folder->GetValue(kFvWarningToError, m_configuration, ownWarning);
  const CString blank = text.IsEmpty() ? "1" : "0";
  BOOL answer = TRUE;
  if (!(own == text && SameNumber(ownBlank, blank))) {
    answer = FALSE;
    if (InheritsCompileOptions(text)) {
      if (!(own.IsEmpty() && DecimalOf(ownBlank) == 0)) {
        setAll(kFvBlankCompileOption, "0");
        setAll(kFvCompile, "");
        setAll(kFvDebugInfo, "");
      }
    } else {
      setAll(kFvBlankCompileOption, blank);
      setAll(kFvCompile, text);
      setAll(kFvDebugInfo, debug);
    }
  }
  if (ownWarning != warning) {
    if (InheritsWarningToError(warning)) {
      if (!ownWarning.IsEmpty()) setAll(kFvWarningToError, "");
    } else {
      setAll(kFvWarningToError, warning);
    }
  }
  return answer;
}

void CpCompile::Store() {
  if (GetSafeHwnd()) Take();
  const CString debug = DebugText();
  ComposeText();
  const CString text = m_text;
  const CString blank = text.IsEmpty() ? "1" : "0";
  CString warning;
  warning.Format("%d", m_warningToError);
  if (m_project) {
    StoreProject(text, debug, warning);
    SyncLinkOptions();
  } else if (m_folder) {
    if (!StoreFolder(text, debug, warning)) SyncLinkOptions();
  } else if (m_source) {
    if (!InheritsCompileOptions(text)) {
      m_source->SetValue(kFvBlankCompileOption, m_configuration, blank);
      m_source->SetValue(kFvDebugInfo, m_configuration, debug);
      m_source->SetValue(kFvCompile, m_configuration, text);
    }
    if (!InheritsWarningToError(warning)) m_source->SetValue(kFvWarningToError, m_configuration, warning);
    SyncLinkOptions();
  } else {
    return;
  }
  UpdateDefaultButton(text, debug, warning);
  CZeltPrjSetDlg* dialog = Dialog();
  if (m_project && dialog && dialog->GetTree())
    m_project->DropInheritedCompileOptions(*dialog->GetTree(), m_configuration, HTREEITEM());
  if (GetSafeHwnd()) {
    Refresh();
    SetEditTexts();
  }
  if (dialog && dialog->IsCommitted()) dialog->WriteAllChanges();
}

COneProject* CpCompile::ReadLinkOptions(CProjOPtString& links) {
  CZeltPrjSetDlg* dialog = Dialog();
  CAllProjectData* data = Data();
  if (!dialog || !data || !dialog->GetTree()) return nullptr;
  COneProject* project = data->FindByTreeItem(*dialog->GetTree(), dialog->GetTree()->GetSelectedItem());
  if (!project) return nullptr;
  int found = 0;
  data->HasDebugInfo(*dialog->GetTree(), project, m_configuration, found);
  CString link;
  project->GetEffectiveValue(kPvProjectLink, m_configuration, link);
  if (link.IsEmpty()) return nullptr;
  links.SetCpuKind(project->GetCpu());
  links.ParseEx(link, FALSE);
  if (found)
    links.ReplaceOption("-ga", "");
  else
    links.DeleteOption("-ga");
  return project;
}

BOOL CpCompile::SyncLinkOptions() {
  CProjOPtString links(CurrentVariant().linkerTable());
  COneProject* project = ReadLinkOptions(links);
  if (!project) return FALSE;
  CString composed;
  if (VornPage()) {
    // The Vorn link step touches "-ga" only: the converter options and the
    // user's "-H" stay as they are.
    links.Compose(composed);
    project->SetValue(kPvProjectLink, m_configuration, composed);
    return TRUE;
  }
  CString convert;
  project->GetValue(kPvProjectConvert, m_configuration, convert);
  CProjOPtString converts(ConverterOptionTable());
  converts.SetCpuKind(project->GetCpu());
  converts.ParseEx(convert, FALSE);
  if (m_project == project) {
    const CString* libraries[] = {&LibraryNameNc0, &LibraryNameNc1, &LibraryNameNc2, &LibraryNameNc3};
    const CString* converters[] = {&ConvertOptionNc0, &ConvertOptionNc1, &ConvertOptionNc2, &ConvertOptionNc3};
    if (m_options.GetCpuKind() == kCpuKavelC) {
      links.DeleteOption("-Nc0");
      links.RemoveOptionValue("", LibraryNameNc0);
      converts.DeleteOption("-F");
      converts.Compose(convert);
      if (m_options.HasOption("-Nc0")) {
        links.AppendOption("-Nc0", "", 0);
        links.AppendOption("", LibraryNameNc0, 0);
        convert = ConvertOptionNc0 + " " + convert;
      }
    } else if (m_options.GetCpuKind() == kCpuKavelC1) {
      links.DeleteOption("-Nc");
      for (int n = 1; n <= 3; ++n) links.RemoveOptionValue("", *libraries[n]);
      converts.DeleteOption("-F");
      converts.Compose(convert);
      CString model;
      if (m_options.GetOptionValue("-Nc", model) && (model == "1" || model == "2" || model == "3")) {
        const int n = DecimalOf(model);
        links.AppendOption("-Nc", model, 0);
        links.AppendOption("", *libraries[n], 0);
        convert = *converters[n] + " " + convert;
      }
    }
  }
  project->SetValue(kPvProjectConvert, m_configuration, convert);
  links.Compose(composed);
  project->SetValue(kPvProjectLink, m_configuration, composed);
  return TRUE;
}

void CpCompile::ApplyDefinitions() {
  if (GetSafeHwnd()) Take();
  if (!m_options.SetOptionList("-D", m_defines)) PostWarning(Number(7980));
  if (m_options.LimitOptionCount("-D"))
    ShowMessageWithHelp(m_hWnd, CompileText(Number(7942)), MB_ICONWARNING,
                        m_category == 0 ? Number(7978) : Number(7942), "");
  m_options.GetOptionList(m_defines, "-D");
  m_defines2 = m_defines;
  if (GetSafeHwnd()) Refresh();
}

void CpCompile::ApplyUndefinitions() {
  if (GetSafeHwnd()) Take();
  if (!m_options.SetOptionList("-U", m_undefines)) PostWarning(Number(7980));
  if (m_options.LimitOptionCount("-U"))
    ShowMessageWithHelp(m_hWnd, CompileText(Number(7953)), MB_ICONWARNING, Number(7953), "");
  m_options.GetOptionList(m_undefines, "-U");
  if (GetSafeHwnd()) Refresh();
}

void CpCompile::ApplyListingX() {
  if (m_listing == 2 || m_listing == 3)
    m_options.SetSwitch("-lx", m_listingX);
  else
    m_options.DeleteOption("-lx");
  if (m_options.HasOption("-lx")) m_options.DeleteOption("-l");
  if (!m_options.HasOption("-lx") && !m_options.HasOption("-l") && (m_listing == 2 || m_listing == 3))
    m_options.AppendOption("-l", "", 0);
}

void CpCompile::UpdateListingXEnabled() {
  CWnd* kind = GetDlgItem(Id(7762));
  CWnd* box = GetDlgItem(Id(7769));
  if (kind && box && kind->IsWindowEnabled())
    box->EnableWindow(m_options.HasOption("-l") || m_options.HasOption("-lx"));
}

BOOL CpCompile::Modified(int id) {
  CWnd* edit = GetDlgItem(id);
  return edit && edit->SendMessage(EM_GETMODIFY, 0, 0) != 0;
}

void CpCompile::OnSelchangeCategory() {
  Take();
  OnCategoryChange();
}

void CpCompile::OnWarningToError() { Store(); }

void CpCompile::OnSelchangeWarningLevel() {
  Take();
  if (m_warningLevel == 4)
    m_options.DeleteOption("-w");
  else if (m_warningLevel >= 0)
    m_options.SetOptionNumber("-w", m_warningLevel);
  Store();
}

void CpCompile::TakeOptimiseLevel() {
  Take();
  if (m_optimise == 4)
    m_options.DeleteOption("-O");
  else if (m_optimise >= 0)
    m_options.SetOptionNumber("-O", m_optimise);
  m_optimise2 = m_optimise;
}

void CpCompile::OnSelchangeOptimise() {
  TakeOptimiseLevel();
  Refresh();
  Store();
}

void CpCompile::OnSelchangeOptimise2() {
  Take();
  m_optimise = m_optimise2;
  Refresh();
  OnSelchangeOptimise();
}

void CpCompile::OnSelchangeDebug() {
  Take();
  m_options.SetSwitch("-g", m_debug == 1);
  Store();
}

void CpCompile::OnSelchangeModel() {
  Take();
  if (m_options.GetCpuKind() != kCpuKavelC1) return;
  m_options.DeleteOption("-Nc");
  if (m_model > 0) {
    CString value;
    value.Format("%d", m_model);
    m_options.UpdateOption("-Nc", value);
  }
  Store();
}

void CpCompile::OnSelchangeCodeBank() {
  Take();
  m_options.DeleteOption("-Nb");
  if (m_codeBank > 0) {
    CString value;
    value.Format("%d", m_codeBank - 1);
    m_options.UpdateOption("-Nb", value);
  }
  Store();
}

void CpCompile::OnSelchangePlacement() {
  Take();
  m_options.DeleteOption("-Xp1");
  m_options.DeleteOption("-Xp2");
  if (m_placement == 0 || m_placement == 1) m_options.AppendOption(m_placement == 0 ? "-Xp1" : "-Xp2", "", 0);
  Store();
}

void CpCompile::OnSwitchClicked(UINT id) {
  Take();
  for (const SwitchControl& s : kSwitchChecks)
    if (s.id == id) m_options.SetSwitch(s.option, this->*s.value);
  Store();
}

void CpCompile::OnSelchangeSwitchCombo(UINT id) {
  Take();
  for (const SwitchControl& s : kSwitchCombos)
    if (s.id == id) m_options.SetSwitch(s.option, this->*s.value == 1);
  Store();
}

void CpCompile::OnSelchangeCode() {
  Take();
  if (m_code == 2)
    m_options.DeleteOption("-X");
  else if (m_code >= 0)
    m_options.SetOptionChoice("-X", m_code);
  Store();
}

void CpCompile::OnSelchangeListing() {
  Take();
  for (const char* option : {"-XF", "-l", "-P", "-lx"}) m_options.DeleteOption(option);
  switch (m_listing) {
    case 1:
      m_options.AppendOption("-XF", "", 0);
      break;
    case 2:
      m_options.AppendOption("-l", "", 0);
      break;
    case 3:
      m_options.AppendOption("-XF", "", 0);
      m_options.AppendOption("-l", "", 0);
      break;
    case 4:
      m_options.AppendOption("-P", "", 0);
      break;
    default:
      break;
  }
  UpdateListingXEnabled();
  ApplyListingX();
  Store();
  UpdateListingXEnabled();
}

void CpCompile::OnListingX() {
  Take();
  ApplyListingX();
  Store();
  if (CWnd* box = GetDlgItem(Id(7769))) box->SetFocus();
}

void CpCompile::OnKillfocusDefines() {
  if (!Modified(Id(7782))) return;
  ApplyDefinitions();
  Store();
}

void CpCompile::OnKillfocusDefines2() {
  if (!Modified(Id(7773))) return;
  Take();
  m_defines = m_defines2;
  Refresh();
  ApplyDefinitions();
  Store();
}

void CpCompile::OnKillfocusIncludes() {
  if (!Modified(Id(7775))) return;
  Take();
  if (!m_options.SetOptionList("-I", m_includes)) PostWarning(Number(7980));
  Refresh();
  Store();
}

void CpCompile::OnKillfocusUndefines() {
  if (!Modified(Id(7777))) return;
  ApplyUndefinitions();
  Store();
}

void CpCompile::OnKillfocusText() {
  if (!Modified(Id(7783))) return;
  WriteCommittedText();
  Reload();
  UpdateListingXEnabled();
  Store();
  SyncLinkOptions();
  CheckListingFocusLater();
}

void CpCompile::CheckListingFocusLater() {
  // The focus is still leaving the text: look where it went once it is there.
  if (GetSafeHwnd()) PostMessage(kListingFocusCheck, 0, 0);
}

void CpCompile::ApplyListingFocus(CWnd* focus) {
  CString category;
  if (CWnd* box = GetDlgItem(Id(7709))) box->GetWindowText(category);
  if (!focus || category != CompileText(Number(7947))) return;
  CWnd* target = ListingFocusTarget(static_cast<UINT>(focus->GetDlgCtrlID()));
  if (target && target != focus) target->SetFocus();
}

CWnd* CpCompile::ListingFocusTarget(UINT focusId) {
  // The extended-listing box keeps the focus while the listing kind lets it
  // stand alone ("-l", or "-P" where the box is another's).
  if (focusId != Number(7769) || m_listing == 2 || m_listing == 4) return nullptr;
  return GetDlgItem(Id(7762));
}

void CpCompile::WriteCommittedText() {
  Take();
  CString text = m_text;
  text.Replace("\r\n", " ");
  text.Trim();
  CProjectData().SplitLetterOptions(0, text, kCompilerLetters);
  const CString debug = DebugText();
  const CString blank = text.IsEmpty() ? "1" : "0";
  CString warning;
  warning.Format("%d", m_warningToError);
  if (m_project) {
    StoreProject(text, debug, warning);
  } else if (m_folder) {
    StoreFolder(text, debug, warning);
  } else if (m_source) {
    if (!InheritsCompileOptions(text)) {
      m_source->SetValue(kFvBlankCompileOption, m_configuration, blank);
      m_source->SetValue(kFvCompile, m_configuration, text);
    }
    if (!InheritsWarningToError(warning)) m_source->SetValue(kFvWarningToError, m_configuration, warning);
  }
}

void CpCompile::OnDefault() { OnReset(); }

void CpCompile::OnReset() {
  const std::pair<int, const char*> fileDefaults[] = {
      {kFvWarningToError, ""}, {kFvBlankCompileOption, "0"}, {kFvCompile, ""}, {kFvDebugInfo, ""}};
  if (m_project) {
    m_project->SetValue(kPvProjectCompile, m_configuration, "");
    m_project->SetValue(kPvProjectDebugInfo, m_configuration, "");
    m_project->SetValue(kPvBlankCompileOption, m_configuration, "0");
    m_project->SetValue(kPvWarningToError, m_configuration, "");
  } else if (m_folder) {
    for (auto [id, value] : fileDefaults) m_folder->SetValue(id, m_configuration, value);
    for (auto [id, value] : fileDefaults) m_folder->SetValueOfSources(id, m_configuration, value, TRUE);
  } else if (m_source) {
    for (auto [id, value] : fileDefaults) m_source->SetValue(id, m_configuration, value);
  } else {
    return;
  }
  Reload();
  UpdateListingXEnabled();
  SyncLinkOptions();
  CZeltPrjSetDlg* dialog = Dialog();
  if (m_project && dialog && dialog->GetTree())
    m_project->DropInheritedCompileOptions(*dialog->GetTree(), m_configuration, HTREEITEM());
  if (CWnd* box = GetDlgItem(Id(7709))) box->SetFocus();
}

void CpCompile::OnSections() {
  if (CWnd* button = GetDlgItem(Id(7760))) button->SetFocus();
  Store();
  CCompileSection sections;
  sections.SetOptions(m_options);
  if (sections.DoModal() == IDOK) {
    sections.Options().CopyTo(&m_options);
    Store();
    LoadNode();
  }
}

BOOL CpCompile::OnKillActive() {
  CWnd* focus = CWnd::GetFocus();
  m_widthChecked = TRUE;
  if (VornPage() && !m_options.HasOption("-Nb")) {
    ShowMessageWithHelp(m_hWnd, CompileText(Number(7982)), MB_ICONWARNING, Number(7982), "");
    if (focus) focus->SetFocus();
    return FALSE;
  }
  if (m_options.GetCpuKind() == kCpuKavelC1) {
    CString model;
    if (!(m_options.GetOptionValue("-Nc", model) && (model == "1" || model == "2" || model == "3"))) {
      ShowMessageWithHelp(m_hWnd, CompileText(Number(7983)), MB_ICONWARNING, Number(7983), "");
      if (focus) focus->SetFocus();
      return FALSE;
    }
  }
  if (CWnd* box = GetDlgItem(Id(7709))) box->SetFocus();
  if (m_widthChecked) return CPropertyPage::OnKillActive();
  if (focus) focus->SetFocus();
  m_widthChecked = TRUE;
  return FALSE;
}

BOOL CpCompile::OnHelpInfo(HELPINFO*) {
  const char* topic = m_category >= 0 && m_category < 6 ? kCategoryTopics[m_category] : kCategoryTopics[0];
  return ShowHelpTopicOf(topic);
}

BOOL CpCompile::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_SYSKEYDOWN) {
    const int key = static_cast<int>(msg->wParam) & ~0x20;  // letters without case
    auto toggle = [this](UINT id) -> bool {
      CButton* box = static_cast<CButton*>(GetDlgItem(Id(id)));
      if (!box || !box->IsWindowEnabled()) return false;
      box->SetCheck(box->GetCheck() ? BST_UNCHECKED : BST_CHECKED);
      return true;
    };
    Take();
    if (key == 'F' && m_category == 1 && toggle(7988)) {
      OnSwitchClicked(7988);
      return TRUE;
    }
    if (key == 'F' && m_category == 3 && toggle(7769)) {
      OnListingX();
      return TRUE;
    }
    if (key == 'H' && toggle(7726)) {
      Store();
      return TRUE;
    }
    for (auto [letter, id] : {std::pair<int, UINT>{'P', 7989}, {'S', 7987}, {'T', 7727}})
      if (key == letter && toggle(id)) {
        OnSwitchClicked(id);
        return TRUE;
      }
  }
  if (msg->message == kPageReload) {
    if (CWnd* button = GetDlgItem(Id(7568))) button->EnableWindow(FALSE);
    LoadSelection();
    return TRUE;
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CpCompile::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT code = HIWORD(wParam);
  const UINT id = Number(7703) == 7703 ? LOWORD(wParam) : LOWORD(wParam) + (7703 - Number(7703));
  bool handled = true;
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case 7709:
        OnSelchangeCategory();
        break;
      case 7741:
        OnSelchangeWarningLevel();
        break;
      case 7743:
        OnSelchangeOptimise();
        break;
      case 7780:
        OnSelchangeOptimise2();
        break;
      case 7745:
        OnSelchangeDebug();
        break;
      case 7986:
        OnSelchangeModel();
        break;
      case kCodeBankBox:
        if (VornPage()) OnSelchangeCodeBank();
        break;
      case kPlacementBox:
        if (VornPage()) OnSelchangePlacement();
        break;
      case 7759:
        OnSelchangeCode();
        break;
      case 7762:
        OnSelchangeListing();
        break;
      case 7747:
      case 7753:
      case 7755:
      case 7756:
        OnSelchangeSwitchCombo(id);
        break;
      default:
        handled = false;
    }
  } else if (code == BN_CLICKED) {
    switch (id) {
      case 7726:
        OnWarningToError();
        break;
      case 7769:
        OnListingX();
        break;
      case 7568:
      case 7784:
        OnDefault();
        break;
      case 7760:
        OnSections();
        break;
      case 7727:
      case 7987:
      case 7988:
      case 7989:
      case 7740:
      case 7781:
      case 7730:
        OnSwitchClicked(id);
        break;
      default:
        handled = false;
    }
  } else if (code == EN_KILLFOCUS) {
    switch (id) {
      case 7782:
        OnKillfocusDefines();
        break;
      case 7773:
        OnKillfocusDefines2();
        break;
      case 7775:
        OnKillfocusIncludes();
        break;
      case 7777:
        OnKillfocusUndefines();
        break;
      case 7783:
        OnKillfocusText();
        break;
      default:
        handled = false;
    }
  } else {
    handled = false;
  }
  return handled ? TRUE : COptionPage::OnCommand(wParam, lParam);
}

LRESULT CpCompile::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kListingFocusCheck) {
    ApplyListingFocus(CWnd::GetFocus());
    return 0;
  }
  if (message == kPageReload) {
    PreTranslateArrived(*this, message, wParam, lParam);
    return 0;
  }
  if (message == WM_HELP && OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam))) return TRUE;
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

}  // namespace settings
