/*
 * Builds the wizard's two pages and runs them as one modal sheet. RunSelectCpuWizard fills the
 * sheet with the file names, shows it and copies the choices back into a WizardChoice. The sheet
 * is the state the pages share: the processor page writes familyFolder and variant when Next is
 * pressed, and the finish page reads familyFolder to list the template's files, so the finish page
 * depends on that step having run. The group and ROM-size boxes are shown according to the
 * families installed, but enabled according to the family chosen.
 */
#include "win/text.h"
#include "wizardsheet.h"

#include <algorithm>

#include "mfc/app.h"
#include "mfc/msgmap.h"
#include "mfc/resscope.h"
#include "oleaut/ccomvariant.h"
#include "projecttemplate.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "wizardkit/wizardpages.h"

namespace blankprojwizard {

namespace {

// The entries of the group and ROM-size boxes (selection 0: no variant).
constexpr UINT kGroupEntries[] = {7070, 7071, 7072, 7073, 7074};
constexpr UINT kRomEntries[] = {7075, 7076, 7077, 7078};

// Null when the page sits on another kind of sheet or on none; callers test for it.
CPropertySheetSelectCPU* SheetOf(CPropertyPage& page) {
  return dynamic_cast<CPropertySheetSelectCPU*>(page.GetSheet());
}

void ShowHelp(const char* topic) { ShowWizardHelp(topic); }

// The order of ids becomes the box's index, which OnWizardNext hands to VariantFor, so the entry
// arrays must keep step with that function.
void Fill(HWND combo, const UINT* ids, size_t count) {
  for (size_t i = 0; i < count; ++i)
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wizardkit::LoadWizardString(ids[i]).c_str()));
  ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

}  // namespace

// ---- the sheet

CPropertySheetSelectCPU::CPropertySheetSelectCPU(CWnd* parent) : CFamilySheet("Property", parent) {}

std::string CPropertySheetSelectCPU::FindTemplateFolder() { return wizardkit::TemplateFolder(); }

// ---- the processor page

BEGIN_MESSAGE_MAP(CPropertyPageSelectCPU, wizardkit::CFamilyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CPropertyPageSelectCPU::OnInitDialog() {
  const BOOL answer = CPropertyPage::OnInitDialog();
  CPropertySheetSelectCPU* sheet = SheetOf(*this);
  // Selected() uses the family box's index as an index into folders, so folders, displayNames and
  // the box must hold the same families in the same order.
  folders.clear();
  displayNames.clear();
  if (sheet) {
    folders = wizardkit::FamilyList(sheet->templateFolder);
    for (const std::string& folder : folders)
      displayNames.push_back(wizardkit::FamilyDisplayName(sheet->templateFolder, folder));
  }
  HWND family = ::GetDlgItem(m_hWnd, kFamilyCombo);
  for (const std::string& name : displayNames)
    ::SendMessageA(family, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  if (!displayNames.empty()) ::SendMessageA(family, CB_SETCURSEL, 0, 0);
  Fill(::GetDlgItem(m_hWnd, kGroupCombo), kGroupEntries, std::size(kGroupEntries));
  Fill(::GetDlgItem(m_hWnd, kRomCombo), kRomEntries, std::size(kRomEntries));

  bool groups = false, romSizes = false;
  // One matching family is enough to show a pair, whichever is selected: with Quor and Vorn
  // installed the group pair shows and the ROM-size pair is hidden.
  for (const std::string& name : displayNames) {
    groups = groups || zw::EqualNoCase(name, "Vorn Family") || zw::EqualNoCase(name, "DKavelSA1");
    romSizes = romSizes || zw::EqualNoCase(name, "Kavel/C1 Series") || zw::EqualNoCase(name, "DKavelSA1");
  }
  for (int id : {kGroupCombo, kGroupLabel}) ::ShowWindow(::GetDlgItem(m_hWnd, id), groups ? SW_SHOW : SW_HIDE);
  for (int id : {kRomCombo, kRomLabel}) ::ShowWindow(::GetDlgItem(m_hWnd, id), romSizes ? SW_SHOW : SW_HIDE);
  if (romSizes && !groups) {
    // The ROM-size pair takes the group pair's place.
    for (auto [from, to] : {std::pair{kGroupCombo, kRomCombo}, std::pair{kGroupLabel, kRomLabel}}) {
      // GetWindowRect answers in screen coordinates while MoveWindow wants the page's client
      // coordinates, so both corners are converted. The moved control keeps its own width and
      // height.
      RECT r{};
      ::GetWindowRect(::GetDlgItem(m_hWnd, from), &r);
      ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r.left));
      ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r.right));
      RECT own{};
      ::GetWindowRect(::GetDlgItem(m_hWnd, to), &own);
      ::MoveWindow(::GetDlgItem(m_hWnd, to), r.left, r.top, own.right - own.left, own.bottom - own.top, TRUE);
    }
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the first selection must be followed up by hand.
  FamilyChanged();
  SetButtons();
  return answer;
}

// An empty box answers CB_ERR (-1), which comes back as -1, as does an index beyond folders.
int CPropertyPageSelectCPU::Selected() const {
  const LRESULT at = ::SendDlgItemMessageA(m_hWnd, kFamilyCombo, CB_GETCURSEL, 0, 0);
  return at >= 0 && static_cast<size_t>(at) < folders.size() ? static_cast<int>(at) : -1;
}

void CPropertyPageSelectCPU::FamilyChanged() {
  const int at = Selected();
  // Index 0 is Vorn and 4 is KavelC1; with no selection the -1 disables both pairs.
  const int index = at < 0 ? -1 : FamilyIndex(folders[static_cast<size_t>(at)]);
  for (int id : {kGroupCombo, kGroupLabel}) ::EnableWindow(::GetDlgItem(m_hWnd, id), index == 0);
  for (int id : {kRomCombo, kRomLabel}) ::EnableWindow(::GetDlgItem(m_hWnd, id), index == 4);
}

void CPropertyPageSelectCPU::SetButtons() {
  if (CPropertySheet* sheet = GetSheet()) sheet->SetWizardButtons(Selected() >= 0 ? PSWIZB_NEXT : 0);
}

// There is no page before this one, so Back ends the sheet as cancelled; -1 keeps the sheet from
// changing pages itself.
LRESULT CPropertyPageSelectCPU::OnWizardBack() {
  if (CPropertySheet* sheet = GetSheet()) sheet->EndDialog(IDCANCEL);
  return -1;
}

LRESULT CPropertyPageSelectCPU::OnWizardNext() {
  CPropertySheetSelectCPU* sheet = SheetOf(*this);
  const int at = Selected();
  if (!sheet || at < 0) return -1;
  sheet->familyFolder = folders[static_cast<size_t>(at)];
  const int index = FamilyIndex(sheet->familyFolder);
  // A family without a box of its own passes selection 0. Vorn with entry 3 gives "VornH", KavelC1
  // with entry 2 gives "96k", Quor gives "".
  const int combo = index == 0 ? kGroupCombo : index == 4 ? kRomCombo : 0;
  const int selection = combo ? static_cast<int>(::SendDlgItemMessageA(m_hWnd, combo, CB_GETCURSEL, 0, 0)) : 0;
  sheet->variant = VariantFor(index, selection);
  return 0;
}

BOOL CPropertyPageSelectCPU::OnHelpInfo(HELPINFO*) {
  ShowHelp("html\\BLD_WIZ_SelectProcessor.htm");
  return TRUE;
}

// ---- the finish page

BEGIN_MESSAGE_MAP(CPropertyPageFinish, wizardkit::CFinishPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CPropertyPageFinish::CPropertyPageFinish()
    : CFinishPage(
          {kTemplate, kList, kOpenReadme, kColumnText, &wizardkit::LoadWizardString, /*alwaysScrollBar=*/true}) {}

bool CPropertyPageFinish::FilesToMake(wizardkit::CFamilySheet& shown, std::vector<std::string>& rows) {
  auto* sheet = dynamic_cast<CPropertySheetSelectCPU*>(&shown);
  if (!sheet) return false;
  rows = {sheet->profileFile};
  // A name is empty when the caller gave fewer than three files; it gets no row.
  for (const std::string* file : {&sheet->projectFile, &sheet->workspaceFile})
    if (!file->empty()) rows.push_back(*file);
  const size_t slash = sheet->profileFile.find_last_of('\\');
  // The backslash is kept: "C:\w\prog\prog.ZBP" gives "C:\w\prog\", and main.c is listed as
  // "C:\w\prog\main.c". A profile name without a backslash leaves the template names bare.
  const std::string folder = slash == std::string::npos ? std::string() : sheet->profileFile.substr(0, slash + 1);
  for (const std::string& file : wizardkit::BlankProjectFiles(sheet->templateFolder, sheet->familyFolder))
    rows.push_back(folder + file);
  return true;
}

BOOL CPropertyPageFinish::OnHelpInfo(HELPINFO*) {
  ShowHelp("html\\BLD_WIZ_Finish.htm");
  return TRUE;
}

// ---- running it

WizardChoice RunSelectCpuWizard(const std::string&, const std::vector<std::string>& files) {
  // The folder argument is not used: the sheet finds the template folder itself through
  // FindTemplateFolder. The sheet and pages are locals that outlive DoModal, so the choices can
  // still be read afterwards.
  CPropertySheetSelectCPU sheet(AfxGetMainWnd());
  CPropertyPageSelectCPU processor;
  CPropertyPageFinish finish;
  // The order of files is fixed: build profile, project, workspace.
  sheet.profileFile = files.size() > 0 ? files[0] : std::string();
  sheet.projectFile = files.size() > 1 ? files[1] : std::string();
  sheet.workspaceFile = files.size() > 2 ? files[2] : std::string();
  sheet.AddPage(&processor);
  sheet.AddPage(&finish);
  INT_PTR result;
  {
    zmfc::ResourceHandleScope resources(wizardkit::ResourceInstance());
    result = sheet.DoModal();
  }
  WizardChoice choice;
  // Family and variant may be filled even after a cancel, because Next has stored them already;
  // callers must look at finished first.
  choice.finished = result == ID_WIZFINISH;
  choice.family = sheet.familyFolder;
  choice.variant = sheet.variant;
  choice.openReadme = sheet.finishFlag;
  return choice;
}

}  // namespace blankprojwizard
