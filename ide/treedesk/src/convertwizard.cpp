#include "convertwizard.h"

#include <cstdlib>

#include "internal.h"
#include "kitbag/cpufamily.h"
#include "mfc/app.h"
#include "mfc/resscope.h"
#include "mfc/waitcursor.h"
#include "oleaut/ccomvariant.h"
#include "prjsvc.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "wizardkit/wizardkit.h"

namespace treedesk {

namespace {

CPropertySheetSelectCPU* SheetOf(CPropertyPage& page) {
  return dynamic_cast<CPropertySheetSelectCPU*>(page.GetSheet());
}

std::string IniText(const std::string& file, const char* section, const char* key) {
  char text[512] = {};
  ::GetPrivateProfileStringA(section, key, "", text, sizeof text, file.c_str());
  return text;
}

// "QRHOME" with a two-character suffix, by key or by name.
bool IsHomeSection(const CCpuSection& section) {
  for (const CString* value : {&section.m_strSectionKey, &section.m_strName}) {
    const std::string text = value->GetString();
    if (text.size() == 8 && EqualNoCase(text.substr(0, 6), "QRHOME")) return true;
  }
  return false;
}

}  // namespace

// ---- the sheet

CPropertySheetSelectCPU::CPropertySheetSelectCPU(CPrjSvc* owner, const char* caption, CWnd* parent)
    : CFamilySheet(caption, parent), front(owner) {}

std::string CPropertySheetSelectCPU::FindTemplateFolder() {
  CString folder;
  GetCPUInfoFolder(folder);
  return folder.GetString();
}

// ---- the family page

BOOL CPropertyPageSelectCPU::OnInitDialog() {
  const BOOL answer = CPropertyPage::OnInitDialog();
  CPropertySheetSelectCPU* sheet = SheetOf(*this);
  folders.clear();
  displayNames.clear();
  HWND combo = ::GetDlgItem(m_hWnd, kFamilyCombo);
  if (sheet) {
    for (const std::string& name : wizardkit::SubFolders(sheet->templateFolder)) {
      const std::string ini = sheet->templateFolder + name + "\\" + name + ".INI";
      if (::GetFileAttributesA(ini.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
      folders.push_back(name);
      displayNames.push_back(IniText(ini, "SYSTEM", "DisplayName"));
    }
  }
  for (size_t i = 0; i < displayNames.size(); ++i) {
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(displayNames[i].c_str()));
    if (EqualNoCase(folders[i], preselected)) ::SendMessageA(combo, CB_SETCURSEL, i, 0);
  }
  return answer;
}

void CPropertyPageSelectCPU::SetButtons() {
  CPropertySheet* sheet = GetSheet();
  if (!sheet) return;
  DWORD buttons = 0;
  if (::SendDlgItemMessageA(m_hWnd, kFamilyCombo, CB_GETCURSEL, 0, 0) >= 0) buttons |= PSWIZB_NEXT;
  if (sheet->GetPageIndex(this) > 0) buttons |= PSWIZB_BACK;
  sheet->SetWizardButtons(buttons);
}

LRESULT CPropertyPageSelectCPU::OnWizardBack() {
  CPropertySheet* sheet = GetSheet();
  if (sheet && sheet->GetPageIndex(this) == 0) {
    sheet->EndDialog(IDCANCEL);
    return -1;
  }
  return CPropertyPage::OnWizardBack();
}

LRESULT CPropertyPageSelectCPU::OnWizardNext() {
  CPropertySheetSelectCPU* sheet = SheetOf(*this);
  const LRESULT at = ::SendDlgItemMessageA(m_hWnd, kFamilyCombo, CB_GETCURSEL, 0, 0);
  if (!sheet || at < 0 || static_cast<size_t>(at) >= folders.size()) return -1;
  const std::string& folder = folders[static_cast<size_t>(at)];
  sheet->familyFolder = folder;
  sheet->familyIni = sheet->templateFolder + folder + "\\" + folder + ".ini";
  const std::string name = IniText(sheet->familyIni, "SYSTEM", "Name");
  CCpuFamilyInReg family(0, name.c_str());
  family.Load();
  sheet->toolchainHome.clear();
  for (const auto& section : family.m_sections) {
    if (!IsHomeSection(*section) || section->m_arrEntries.GetSize() == 0 || section->m_arrEntries[0].IsEmpty())
      continue;
    sheet->toolchainHome = section->m_arrEntries[0].GetString();
    break;
  }
  if (sheet->toolchainHome.empty() && sheet->front)
    sheet->front->ShowMessage(m_hWnd, kNoHomeText, kNoHomeCaption, MB_ICONEXCLAMATION);
  return 0;
}

// ---- the finish page

CPropertyPageFinish::CPropertyPageFinish()
    : CFinishPage({kTemplate, kList, kOption, kColumnText, &LoadText, /*alwaysScrollBar=*/false}) {}

bool CPropertyPageFinish::FilesToMake(wizardkit::CFamilySheet& shown, std::vector<std::string>& rows) {
  auto* sheet = dynamic_cast<CPropertySheetSelectCPU*>(&shown);
  CWaitCursor wait;
  if (!sheet || !sheet->front || !sheet->front->project) return false;
  StringArrayArg files;
  CComBSTR path(sheet->oldProjectPath), folder(sheet->familyFolder);
  if (sheet->front->project->GetConvertFileList(path.m_str, folder.m_str, files.arg) == S_FALSE) return false;
  rows = files.Items();
  return true;
}

// ---- the conversion

bool CPrjSvc::ConvertProject(const std::string& path) {
  if (!project) return false;
  CWnd* main = AfxGetMainWnd();
  CPropertySheetSelectCPU sheet(this, "sheet", main);
  CPropertyPageSelectCPU family;
  CPropertyPageFinish finish;
  sheet.oldProjectPath = path;
  BSTR answered = nullptr;
  CComBSTR file(path);
  if (project->GetProjectCPU(0, file.m_str, &answered) == S_FALSE) {
    SysFreeString(answered);
    ReadServiceError();
    return false;
  }
  family.preselected = zo::TakeText(answered);
  sheet.AddPage(&family);
  sheet.AddPage(&finish);
  INT_PTR result;
  {
    zmfc::ResourceHandleScope resources(ResourceModule());
    result = sheet.DoModal();
  }
  if (result != ID_WIZFINISH) return true;
  CWaitCursor wait;
  busyCall = 1;
  CComBSTR folder(sheet.familyFolder), home(sheet.toolchainHome);
  const HRESULT converted =
      project->ConvertProject(file.m_str, folder.m_str, home.m_str, std::atol(sheet.finishFlag.c_str()));
  busyCall = 0;
  ShowDependencyView(static_cast<LONG>(BuilderValue("DependencyView", 0)));
  if (converted == S_FALSE) {
    ReadServiceError();
    return false;
  }
  return true;
}

}  // namespace treedesk
