/*
 * Edits the converter options of the selected project's configuration and keeps three forms of
 * them in step: the option list, the option text and the control members. LoadOptions goes from
 * the project's stored text to the list and on to the controls; the handlers change the list and
 * pass through SaveOptions, which composes the text and stores it. Range options are also kept per
 * configuration in the project, so they can return after their check box was cleared.
 */
#include "convertpage.h"

#include <mfc/commdlg.h>
#include <mfc/ddx.h>
#include <win/filesys.h>

#include <sstream>

#include "dlgpsheet.h"
#include "optdeck.h"
#include "prjsetdlg.h"

namespace settings {

namespace {

// Controls of the converter page (Kavel numbers).
enum : UINT {
  // Some of these numbers, such as 7705 and 7716, also occur in the section dialog; control ids
  // need to be unique only within one dialog.
  kConvertText = 7566,
  kConvertDefault = 7567,
  kConvertFormatLabel = 7578,
  kConvertPathLabel = 7579,
  kConvertPath = 7705,
  kConvertFormat = 7716,
  kConvertPathCheck = 7717,
  kConvertCheck = 7718,
  kConvertRangeCheck = 7719,
  kConvertBrowse = 7720,
  kConvertRanges = 7721,
};

// Matches whole words between blanks: "-H" is found in "-F x -H" but not in "-Hx".
bool HoldsWord(const CString& text, const char* word) {
  std::istringstream words(text.str());
  for (std::string w; words >> w;)
    if (w == word) return true;
  return false;
}

}  // namespace

// The page owns this list and deletes it in the destructor.
CpCombart::CpCombart() : m_options(new CProjOPtString(ConverterOptionTable())) { Construct(Number(7707)); }

CpCombart::~CpCombart() { delete m_options; }

void CpCombart::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, Id(kConvertText), m_text);
  DDX_Check(dx, Id(kConvertPathCheck), m_pathCheck);
  DDX_Check(dx, Id(kConvertRangeCheck), m_rangeCheck);
  DDX_Text(dx, Id(kConvertPath), m_path);
  DDX_Check(dx, Id(kConvertCheck), m_convertCheck);
  DDX_CBIndex(dx, Id(kConvertFormat), m_format);
}

BOOL CpCombart::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_pathEdit.SubclassDlgItem(Id(kConvertPath), this);
  m_textEdit.SubclassDlgItem(Id(kConvertText), this);
  // The format box must have its entries before LoadNode runs, because the format is selected by
  // position.
  if (CComboBox* box = static_cast<CComboBox*>(Item(kConvertFormat)); box && box->GetCount() == 0)
    for (const std::string& entry : TemplateComboEntries(Number(7707), Number(kConvertFormat)))
      box->AddString(entry.c_str());
  LoadNode();
  return TRUE;
}

BOOL CpCombart::OnSetActive() {
  // Reads the project again on each activation, since the selection or the stored text may have
  // changed while another page was shown.
  LoadNode();
  return COptionPage::OnSetActive();
}

BOOL CpCombart::OnKillActive() { return CPropertyPage::OnKillActive(); }

BOOL CpCombart::PreTranslateMessage(MSG* msg) {
  // Clearing bit 0x20 makes 0x61 match as well as 0x41, the code of "A". SetCheck sends no click
  // notification, so the handler is called directly after it.
  if (msg->message == WM_SYSKEYDOWN && (static_cast<int>(msg->wParam) & ~0x20) == 'A') {
    if (CButton* box = static_cast<CButton*>(Item(kConvertCheck))) {
      box->SetFocus();
      box->SetCheck(box->GetCheck() ? BST_UNCHECKED : BST_CHECKED);
      OnConvertCheck();
    }
    return TRUE;
  }
  if (msg->message == kPageReload) {
    LoadNode();
    return TRUE;
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CpCombart::OnHelpInfo(HELPINFO*) { return HelpTopic("html\\BLD_DLG_ProfileConvert.htm"); }

// The position among the project's configuration names is also the index into m_keptRanges. The
// result is -1 without a project or for an unknown name.
int CpCombart::ConfigurationIndex() const {
  if (!m_project) return -1;
  const std::vector<CString>& names = m_project->GetConfigurations();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == m_configuration) return static_cast<int>(i);
  return -1;
}

BOOL CpCombart::LoadNode() {
  m_project = SelectedProject(m_configuration);
  const int index = ConfigurationIndex();
  // The kept ranges may be fewer than the configurations, so the index is checked against their
  // own size. The current range has to be set here because OnRangeCheck restores from it.
  if (m_project && index >= 0 && index < static_cast<int>(m_project->m_keptRanges.size()))
    m_project->m_currentRange = m_project->m_keptRanges[static_cast<std::size_t>(index)];
  LoadOptions();
  EnableControls();
  return TRUE;
}

// The button is enabled only while the text and the default differ as option sets.
void CpCombart::UpdateDefaultButton() {
  CString defaults;
  if (m_project) m_project->GetValue(kPvDefaultConvert, m_configuration, defaults);
  Enable(kConvertDefault, CProjectData().IsSameOptionSet(m_text, defaults) ? FALSE : TRUE);
}

BOOL CpCombart::LoadOptions() {
  CProjOPtString defaults(ConverterOptionTable());
  if (!m_project) return FALSE;
  CString text, defaultText;
  m_project->GetValue(kPvProjectConvert, m_configuration, text);
  m_project->GetValue(kPvDefaultConvert, m_configuration, defaultText);
  if (!m_options->ParseEx(text, FALSE)) PostWarning(7980);
  defaults.ParseEx(defaultText, FALSE);
  m_convertCheck = 0;
  CString value;
  int choice = -1;
  // Only a valid "-F" of the project turns the conversion box on. A "-F" found only in the
  // defaults just preselects the format, ready for when the user ticks the box.
  if (m_options->GetOptionValue("-F", value) && (choice = m_options->FindChoice("-F", value)) != -1) {
    m_convertCheck = 1;
    m_format = choice;
  } else if (defaults.GetOptionValue("-F", value) && (choice = defaults.FindChoice("-F", value)) != -1) {
    m_format = choice;
  }
  m_pathCheck = 0;
  // "-cc" takes precedence: if both options are present, "-cf" is dropped from the list.
  if (m_options->HasOption("-cc")) {
    m_options->GetOptionList(m_path, "-cc");
    m_options->DeleteOption("-cf");
    m_pathCheck = 1;
  } else if (m_options->HasOption("-cf")) {
    m_options->GetOptionList(m_path, "-cf");
    m_pathCheck = 1;
  } else {
    m_path.Empty();
  }
  m_rangeCheck = m_options->HasOption("-ra") ? 1 : 0;
  // The text shown is composed from the parsed list, so it can differ in form from the stored one.
  // It reaches the project only with the next SaveOptions.
  m_options->Compose(m_text);
  UpdateDefaultButton();
  if (GetSafeHwnd()) Refresh();
  // Filling the text box is not an edit by the user; with the mark left on, the next loss of focus
  // could parse and store the text again.
  ResetModified();
  return TRUE;
}

BOOL CpCombart::SaveOptions() {
  // Take must come before Compose, since it also overwrites m_text with the old content of the
  // box. Text typed there is therefore lost unless it was parsed into the list beforehand, as
  // OnOptionTextKillFocus does.
  if (GetSafeHwnd()) Take();
  m_options->Compose(m_text);
  if (m_project) m_project->SetValue(kPvProjectConvert, m_configuration, m_text);
  UpdateDefaultButton();
  ResetModified();
  if (GetSafeHwnd()) Refresh();
  return TRUE;
}

// The controls depend on each other in two steps: the conversion box governs the format and both
// check boxes, and the path and range controls also need their own box ticked. The controls are
// read first, so member changes must have been shown before this call.
BOOL CpCombart::EnableControls() {
  if (!GetSafeHwnd()) return TRUE;
  Take();
  const BOOL on = m_convertCheck != 0;
  for (UINT id : {kConvertFormat, kConvertFormatLabel, kConvertPathCheck, kConvertRangeCheck}) Enable(id, on);
  for (UINT id : {kConvertPath, kConvertPathLabel, kConvertBrowse}) Enable(id, on && m_pathCheck);
  Enable(kConvertRanges, on && m_rangeCheck);
  return TRUE;
}

BOOL CpCombart::ResetModified() {
  ClearModified(kConvertText);
  return TRUE;
}

void CpCombart::OnConvertCheck() {
  Take();
  EnableControls();
  // Turning conversion on runs the three handlers, so that what the controls still show goes back
  // into the list. Turning it off saves the range options before ClearLists would lose them.
  if (m_convertCheck) {
    OnFormatChange();
    OnPathCheck();
    OnRangeCheck();
  } else {
    CString ranges;
    if (CollectRangeOptions(ranges)) KeepRangeOptions(ranges);
    m_options->ClearLists();
  }
  SaveOptions();
}

void CpCombart::OnFormatChange() {
  Take();
  m_options->SetOptionChoice("-F", m_format);
  SaveOptions();
}

void CpCombart::OnPathCheck() {
  Take();
  EnableControls();
  ApplyPathOption();
}

// An existing file gives "-cf"; a folder or a path that is not found gives "-cc". Quotes are
// removed only for this lookup and stay in the option. A ticked box with an empty path writes
// neither option, so the next load shows it cleared.
BOOL CpCombart::ApplyPathOption() {
  Take();
  m_options->DeleteOption("-cc");
  m_options->DeleteOption("-cf");
  if (m_pathCheck && !m_path.IsEmpty()) {
    CString plain = m_path;
    plain.Remove('"');
    const DWORD attributes = GetFileAttributesA(plain);
    const bool file = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!m_options->SetOptionList(file ? "-cf" : "-cc", m_path)) PostWarning(7980);
    Refresh();
  }
  SaveOptions();
  CommitIfCommitted();
  return TRUE;
}

void CpCombart::OnPathKillFocus() {
  if (IsModified(kConvertPath)) ApplyPathOption();
}

void CpCombart::OnBrowse() {
  // Moving the focus lets the path box handle a pending edit before the values are taken.
  if (CWnd* button = Item(kConvertBrowse)) button->SetFocus();
  Take();
  if (!m_pathCheck) return;
  const CString extension = Text(7937);
  CFileDialog dialog(TRUE, extension, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, Text(7936),
                     this);
  // The dialog structure holds only a pointer to the title, so the string has to live until
  // DoModal returns.
  const CString title = Text(7938);
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return;
  if (CWnd* edit = Item(kConvertPath)) edit->SetWindowText(dialog.GetPathName());
  // Setting the text from code clears the edit box's modified mark, so the kill-focus handler
  // would not pick the new path up; it is applied here.
  ApplyPathOption();
  if (CWnd* edit = Item(kConvertPath)) edit->SetFocus();
}

// Joins the "-ra" and "-P" entries in list order: "-ra" with the value "10,20" gives "-ra 10,20".
// The result tells whether there were any, so callers can avoid replacing kept ranges with an
// empty text.
BOOL CpCombart::CollectRangeOptions(CString& out) const {
  out.Empty();
  bool any = false;
  for (int i = 0; i < m_options->GetCount(); ++i) {
    CString option, value;
    DWORD blank = 0;
    m_options->GetOptionAt(i, option, value, blank);
    if (option != "-ra" && option != "-P") continue;
    out += option + " " + value + " ";
    any = true;
  }
  out.TrimRight(' ');
  return any ? TRUE : FALSE;
}

// Updates the configuration's slot, if it has one, and the current range, so that both agree. The
// vector is not extended here.
BOOL CpCombart::KeepRangeOptions(const CString& text) {
  if (!m_project) return FALSE;
  const int index = ConfigurationIndex();
  if (index >= 0 && index < static_cast<int>(m_project->m_keptRanges.size()))
    m_project->m_keptRanges[static_cast<std::size_t>(index)] = text;
  m_project->m_currentRange = text;
  return TRUE;
}

void CpCombart::OnRangeCheck() {
  Take();
  CString ranges;
  // When the box is being ticked the list usually holds no ranges, and the kept text must survive
  // for the restore below. When it is cleared, this saves the ranges before they are deleted.
  if (CollectRangeOptions(ranges)) KeepRangeOptions(ranges);
  m_options->DeleteOption("-ra");
  m_options->DeleteOption("-P");
  // Adds the kept ranges to the list, whose other options have to stay.
  if (m_rangeCheck && m_project) m_options->ParseEx(m_project->m_currentRange, TRUE);
  SaveOptions();
  EnableControls();
}

void CpCombart::OnHexSettings() {
  if (CWnd* button = Item(kConvertRanges)) button->SetFocus();
  if (!m_rangeCheck) return;
  Take();
  CString ranges, whole;
  CollectRangeOptions(ranges);
  m_options->Compose(whole);
  m_hexDialog.m_project = m_project;
  m_hexDialog.m_rangeText = ranges;
  m_hexDialog.m_suffixNotation = HoldsWord(whole, "-H");
  if (m_hexDialog.DoModal() != IDOK) return;
  Refresh();
  // Only after OK are the old ranges replaced by the dialog's result; cancelling leaves the list
  // alone.
  m_options->DeleteOption("-ra");
  m_options->DeleteOption("-P");
  m_options->ParseEx(m_hexDialog.m_result, TRUE);
  SaveOptions();
}

void CpCombart::OnDefault() {
  if (!m_project) return;
  // The kept ranges are emptied too, or ticking the range box later would bring back the ranges
  // from before the reset.
  m_project->m_currentRange.Empty();
  KeepRangeOptions(CString());
  CString defaults;
  m_project->GetValue(kPvDefaultConvert, m_configuration, defaults);
  m_project->SetValue(kPvProjectConvert, m_configuration, defaults);
  LoadOptions();
  EnableControls();
  if (CWnd* box = Item(kConvertCheck)) box->SetFocus();
}

void CpCombart::OnOptionTextKillFocus() {
  if (!IsModified(kConvertText) || !m_project) return;
  Take();
  CString text = m_text;
  // The box can hold several lines, but the options are stored as one line with blanks between
  // them.
  text.Replace("\r\n", " ");
  text.Trim();
  // The raw text is stored first because LoadOptions reads from the project. It parses the text
  // and sets the controls, and SaveOptions then stores the composed form.
  m_project->SetValue(kPvProjectConvert, m_configuration, text);
  LoadOptions();
  SaveOptions();
  EnableControls();
}

BOOL CpCombart::OnCommand(WPARAM wParam, LPARAM lParam) {
  static const CommandRoute<CpCombart> kRoutes[] = {
      {BN_CLICKED, kConvertBrowse, &CpCombart::OnBrowse},
      {BN_CLICKED, kConvertRanges, &CpCombart::OnHexSettings},
      {BN_CLICKED, kConvertDefault, &CpCombart::OnDefault},
      {BN_CLICKED, kConvertPathCheck, &CpCombart::OnPathCheck},
      {BN_CLICKED, kConvertRangeCheck, &CpCombart::OnRangeCheck},
      {BN_CLICKED, kConvertCheck, &CpCombart::OnConvertCheck},
      {CBN_SELCHANGE, kConvertFormat, &CpCombart::OnFormatChange},
      {EN_KILLFOCUS, kConvertPath, &CpCombart::OnPathKillFocus},
      {EN_KILLFOCUS, kConvertText, &CpCombart::OnOptionTextKillFocus},
  };
  // Commands without a route go on to the base page.
  return RouteCommand(*this, kRoutes, wParam) ? TRUE : COptionPage::OnCommand(wParam, lParam);
}

}  // namespace settings
