#include "buildoptions.h"

#include "dirpage.h"
#include "grepshell.h"
#include "kitbag/program.h"
#include "kitbag/settings.h"
#include "mfc/coll.h"
#include "mfc/resscope.h"
#include "ui/messages.h"
#include "win/filesys.h"

namespace greppane {

namespace {

void SendBuilderNotify(LONG id) { zaddin::NotifyAddins(zaddin::State().app, id); }

struct ViewSwitches {
  DWORD dependencyView;
  DWORD functionTree;
  DWORD systemInclude;
};

ViewSwitches ReadViewSwitches() {
  return {ReadBuilderSwitch("DependencyView", 0), ReadBuilderSwitch("TreeViewFunction", 1),
          ReadBuilderSwitch("TreeViewSystemInclude", 1)};
}

}  // namespace

DWORD ReadBuilderSwitch(const char* name, DWORD fallback) {
  DWORD value = fallback;
  GetRegInt(name, &value);
  return value;
}

CBuildSwitchPage::CBuildSwitchPage(UINT templateId, std::vector<BuilderSwitch> switches, const char* helpTopic)
    : CPropertyPage(templateId), switches_(std::move(switches)), helpTopic_(helpTopic) {}

BOOL CBuildSwitchPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  for (const BuilderSwitch& s : switches_)
    CheckDlgButton(s.control, ReadBuilderSwitch(s.value, s.fallback) ? BST_CHECKED : BST_UNCHECKED);
  return result;
}

void CBuildSwitchPage::OnOK() {
  for (const BuilderSwitch& s : switches_) SetRegInt(s.value, IsDlgButtonChecked(s.control) == BST_CHECKED ? 1 : 0);
  CPropertyPage::OnOK();
}

LRESULT CBuildSwitchPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) {
    ShowGrepHelpTopic(helpTopic_);
    return TRUE;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

CPropertyPageBld::CPropertyPageBld()
    : CBuildSwitchPage(4203,
                       {{4206, "BuildLog", 1},
                        {4201, "UpdateDependencyFile", 0},
                        {4207, "ExecuteDependency", 0},
                        {4202, "StopBuild", 1}},
                       "html\\BLD_DLG_OptionBuild_Build.htm") {}

CPropertyPageSave::CPropertyPageSave()
    : CBuildSwitchPage(4204, {{4200, "SaveWorkspace", 1}, {4208, "BuildMake", 0}, {4209, "BuildDepend", 0}},
                       "html\\BLD_DLG_OptionBuild_Save.htm") {}

CPropertyPageView::CPropertyPageView()
    : CBuildSwitchPage(4205,
                       {{4210, "DependencyView", 0}, {4211, "TreeViewSystemInclude", 1}, {4223, "TreeViewFunction", 1}},
                       "html\\BLD_DLG_OptionBuild_View.htm") {}

BOOL CPropertySheetBld::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  for (int id : {ID_APPLY_NOW, 9}) {
    if (HWND button = ::GetDlgItem(m_hWnd, id)) {
      ::ShowWindow(button, SW_HIDE);
      ::SetWindowTextA(button, "");
    }
  }
  RECT sheet{}, cancel{}, ok{};
  HWND cancelButton = ::GetDlgItem(m_hWnd, IDCANCEL);
  HWND okButton = ::GetDlgItem(m_hWnd, IDOK);
  if (cancelButton && okButton) {
    ::GetClientRect(m_hWnd, &sheet);
    ::GetWindowRect(cancelButton, &cancel);
    ::GetWindowRect(okButton, &ok);
    // Both corners into the sheet's client coordinates, so the widths stay.
    ::MapWindowPoints(HWND(), m_hWnd, reinterpret_cast<POINT*>(&cancel), 2);
    ::MapWindowPoints(HWND(), m_hWnd, reinterpret_cast<POINT*>(&ok), 2);
    const int cancelWidth = static_cast<int>(cancel.right - cancel.left);
    const int okWidth = static_cast<int>(ok.right - ok.left);
    const int cancelLeft = static_cast<int>(sheet.right) - 10 - cancelWidth;
    ::SetWindowPos(cancelButton, HWND(), cancelLeft, static_cast<int>(cancel.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::SetWindowPos(okButton, HWND(), cancelLeft - 4 - okWidth, static_cast<int>(ok.top), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
  }
  ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, ::GetWindowLongA(m_hWnd, GWL_EXSTYLE) | 0x400);
  return result;
}

LRESULT CPropertySheetBld::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) {
    if (CPropertyPage* page = GetActivePage()) return page->SendMessage(WM_HELP, wParam, lParam);
    return TRUE;
  }
  return CPropertySheet::WindowProc(message, wParam, lParam);
}

std::vector<std::unique_ptr<CCpuFamily>> LoadCpuFamilies() {
  std::vector<std::unique_ptr<CCpuFamily>> families;
  if (GetCPUInfoInRegister()) {
    CStringArray names;
    GetCPUNameInRegister(names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
      auto family = std::make_unique<CCpuFamilyInReg>(0, names[i]);
      family->Load();
      families.push_back(std::move(family));
    }
    return families;
  }
  std::string folder = KbgGetProgramPath();
  folder = folder.substr(0, folder.find_last_of('\\') + 1);  // the program's folder
  if (!folder.empty()) folder.pop_back();
  folder = folder.substr(0, folder.find_last_of('\\') + 1) + "Config\\Builder\\Template\\";
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((folder + "*.ini").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return families;
  do {
    auto family = std::make_unique<CCpuFamily>((folder + data.cFileName).c_str());
    family->Load();
    families.push_back(std::move(family));
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return families;
}

void BuildOptionsCommand() {
  // The sheet's pages come from the add-in's resources.
  zmfc::ResourceHandleScope resources(ResourceModule());
  CPropertySheetBld sheet(GrepText(4222).c_str());
  CPropertyPageBld build;
  CPropertyPageSave save;
  CPropertyPageView view;
  CPropertyPageDir folders(LoadCpuFamilies());
  sheet.AddPage(&build);
  sheet.AddPage(&save);
  sheet.AddPage(&view);
  sheet.AddPage(&folders);
  const ViewSwitches before = ReadViewSwitches();
  if (sheet.DoModal() != IDOK) return;
  const ViewSwitches after = ReadViewSwitches();
  SendBuilderNotify(NOTIFY_BUILD_OPTIONS_CHANGED);
  if (after.dependencyView != before.dependencyView) SendBuilderNotify(NOTIFY_DEPENDENCY_VIEW_CHANGED);
  if (after.systemInclude != before.systemInclude) SendBuilderNotify(NOTIFY_SYSTEM_INCLUDE_CHANGED);
  if (after.functionTree != before.functionTree) SendBuilderNotify(NOTIFY_FUNCTION_TREE_CHANGED);
}

}  // namespace greppane
