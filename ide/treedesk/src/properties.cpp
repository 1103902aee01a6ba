#include "properties.h"

#include <algorithm>

#include "fileinfo.h"
#include "fileview.h"
#include "internal.h"
#include "kitbag/cpufamily.h"
#include "langtool.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"
#include "prjsvc.h"
#include "projectdialogs.h"
#include "projectdialogs.h"
#include "projhub/fileitem.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"

namespace treedesk {

namespace {

CPrjSvc* g_front = nullptr;

void Exchange(CDataExchange* dx, int id, std::string& value) {
  if (!::GetDlgItem(dx->m_pDlgWnd->GetSafeHwnd(), id)) return;
  CString text(value.c_str());
  DDX_Text(dx, id, text);
  if (dx->m_bSaveAndValidate) value = text.GetString();
}

void Show(HWND dialog, int id, bool shown) {
  if (HWND item = ::GetDlgItem(dialog, id)) ::ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
}

void Hide(HWND dialog, std::initializer_list<int> ids) {
  for (int id : ids) Show(dialog, id, false);
}

void Label(HWND dialog, int id, UINT textId) { ::SetDlgItemTextA(dialog, id, LoadText(textId).c_str()); }

// A control's rectangle in its dialog's client coordinates.
RECT ItemRect(HWND dialog, int id) {
  RECT r{};
  HWND item = ::GetDlgItem(dialog, id);
  if (!item) return r;
  ::GetWindowRect(item, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(dialog, &corners[0]);
  ::ScreenToClient(dialog, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void MoveItem(HWND dialog, int id, int left, int top, int width, int height) {
  if (HWND item = ::GetDlgItem(dialog, id)) ::MoveWindow(item, left, top, width, height, TRUE);
}

bool IsFileDisplayKind(int kind) {
  return kind == 7 || kind == 9 || kind == 17 || kind == 19 || kind == 21 || kind == 23;
}

std::string Normalized(const std::string& family) {
  for (const char* vorn : {"Vorn/L", "Vorn/L1", "Vorn/H", "Vorn/H2"})
    if (family == vorn) return "Vorn";
  for (const char* quor : {"QuorG0", "QuorG1", "QuorG2", "QuorH2"})
    if (family == quor) return "Quor";
  return family;
}

LRESULT HelpTopic(const std::string& topic) {
  if (g_front) g_front->ShowHelpTopic(topic);
  return 1;
}

std::string TimeOf(const std::string& path, const std::string& base) {
  std::string text;
  GetFileTimeText(path, text, base);
  return text;
}

// A file name's extension, lower case, with its dot.
std::string DotExtension(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

void SetPropertyFront(CPrjSvc* front) { g_front = front; }

// ---- CPPCommon

std::string CPPCommon::HelpTopic() const {
  switch (displayKind) {
    case 1:
      return "html\\BLD_DLG_WorkspaceCommon.htm";
    case 3:
      return "html\\BLD_DLG_ProjectCommon.htm";
    case 4:
    case 5:
      return "html\\BLD_DLG_FolderCommon.htm";
    default:
      return "html\\BLD_DLG_FileCommon.htm";
  }
}

void CPPCommon::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  switch (displayKind) {
    case 1:
      Exchange(dx, kValue, workspaceName);
      Exchange(dx, kFolder, workspaceFolder);
      break;
    case 3:
      Exchange(dx, kValue, path);
      Exchange(dx, kTime, timeText_);
      Exchange(dx, kFolder, targetCpu);
      Exchange(dx, kFamily, cpuFamily);
      break;
    case 4:
    case 5:
      Exchange(dx, kValue, folderName);
      Exchange(dx, kFilter, filter);
      break;
    default:
      Exchange(dx, kValue, path);
      Exchange(dx, kTime, timeText_);
      break;
  }
}

BOOL CPPCommon::OnInitDialog() {
  const BOOL answer = CPropertyPage::OnInitDialog();
  HWND page = m_hWnd;
  switch (displayKind) {
    case 1:
      Label(page, kFirstLabel, 4411);
      Label(page, kSecondLabel, 4412);
      Hide(page, {kFilter, kFamilyLabel, kFamily, kFamilyCombo, kTime});
      break;
    case 4:
    case 5:
      Label(page, kFirstLabel, 4409);
      Label(page, kThirdLabel, 4410);
      ::SendDlgItemMessageA(page, kValue, EM_SETREADONLY, FALSE, 0);
      Hide(page, {kTime, kSecondLabel, kFolder, kFamilyLabel, kFamily, kFamilyCombo});
      break;
    case 3:
      LayOutProject();
      break;
    default:
      if (IsFileDisplayKind(displayKind) || displayKind == 14 || displayKind == 15) {
        Label(page, kFirstLabel, 4404);
        Label(page, kSecondLabel, 4405);
        timeText_ = TimeOf(path, "");
        if (IsFileDisplayKind(displayKind)) ::SendDlgItemMessageA(page, kFilter, EM_SETREADONLY, TRUE, 0);
        Hide(page, {kFilter, kThirdLabel, kFolder, kFamilyLabel, kFamily, kFamilyCombo});
      }
      break;
  }
  UpdateData(FALSE);
  return answer;
}

void CPPCommon::LayOutProject() {
  HWND page = m_hWnd;
  HWND combo = ::GetDlgItem(page, kFamilyCombo);
  ::ShowWindow(combo, SW_SHOW);
  const std::string family = Normalized(cpuFamily);
  CStringArray names, displays;
  GetCpuList(names, displays);
  familyNames.clear();
  familyDisplayNames.clear();
  std::string remembered;
  for (INT_PTR i = 0; i < names.GetSize() && i < displays.GetSize(); ++i) {
    familyNames.push_back(names[i].GetString());
    familyDisplayNames.push_back(displays[i].GetString());
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(familyDisplayNames.back().c_str()));
    if (EqualNoCase(family, familyNames.back())) remembered = familyDisplayNames.back();
  }
  const LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; !remembered.empty() && i < count; ++i) {
    char text[256] = {};
    ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    if (EqualNoCase(text, remembered)) {
      ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      break;
    }
  }
  Label(page, kFirstLabel, 4413);
  Label(page, kThirdLabel, 4405);
  timeText_ = TimeOf(path, "");
  // Three rows: path, family, time.
  const RECT label = ItemRect(page, kFirstLabel), value = ItemRect(page, kValue);
  const int h = value.bottom - value.top, e = h + 4;
  const int labelWidth = label.right - label.left, labelHeight = label.bottom - label.top;
  const int valueWidth = value.right - value.left;
  MoveItem(page, kFamilyLabel, label.left, label.top + e - 2, labelWidth, labelHeight);
  MoveItem(page, kThirdLabel, label.left, label.top + h + e, labelWidth, labelHeight);
  MoveItem(page, kFamilyCombo, value.left, value.top + e, valueWidth, h);
  MoveItem(page, kTime, value.left, value.top + 2 * e, valueWidth, h);
  Hide(page, {kSecondLabel, kFolder, kFilter, kFamily});
}

BOOL CPPCommon::GetSelectedFamily(std::string& name) {
  if (displayKind != 3 || !m_hWnd) return 0;
  HWND combo = ::GetDlgItem(m_hWnd, kFamilyCombo);
  if (!combo) return 0;
  const LRESULT index = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return 0;
  char text[256] = {};
  ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  for (size_t i = 0; i < familyDisplayNames.size() && i < familyNames.size(); ++i) {
    if (EqualNoCase(familyDisplayNames[i], text)) {
      name = familyNames[i];
      break;
    }
  }
  return 1;
}

LRESULT CPPCommon::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) return treedesk::HelpTopic(HelpTopic());
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// ---- the file list pages

std::vector<std::string> CPPFileList::Tools() const { return ListEntries(::GetDlgItem(m_hWnd, kTool)); }
std::vector<std::string> CPPFileList::Files() const { return ListEntries(::GetDlgItem(m_hWnd, kFiles)); }
std::string CPPFileList::TimeText() const { return ItemText(m_hWnd, kTime); }

void CPPFileList::ReadProject() {
  projectName_.clear();
  projectFolder_.clear();
  if (view) view->GetProjectNameOfItem(node, projectName_);
  std::string projectPath;
  if (g_front) g_front->GetProjectData(50, projectName_, "", projectPath);
  const size_t slash = projectPath.find_last_of('\\');
  if (slash != std::string::npos) projectFolder_ = projectPath.substr(0, slash + 1);
}

std::string CPPFileList::ToolAnswer() {
  std::string answer;
  if (g_front) g_front->GetFileData(200, HandleArg(node), answer);
  return answer;
}

void CPPFileList::Fill(const std::string& tool, const std::vector<std::string>& files, const std::string& timeOf,
                       const std::string& base) {
  HWND tools = ::GetDlgItem(m_hWnd, kTool), list = ::GetDlgItem(m_hWnd, kFiles);
  if (!tool.empty()) ::SendMessageA(tools, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tool.c_str()));
  int widest = 0;
  HDC dc = ::GetDC(list);
  for (const std::string& file : files) {
    ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(file.c_str()));
    SIZE size{};
    if (dc && ::GetTextExtentPoint32A(dc, file.c_str(), static_cast<int>(file.size()), &size))
      widest = std::max(widest, static_cast<int>(size.cx));
  }
  if (dc) ::ReleaseDC(list, dc);
  if (widest > 0) ::SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  if (::SendMessageA(tools, LB_GETCOUNT, 0, 0) > 0) ::SendMessageA(tools, LB_SETCURSEL, 0, 0);
  if (::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) ::SendMessageA(list, LB_SETCURSEL, 0, 0);
  ::SetDlgItemTextA(m_hWnd, kTime, timeOf.empty() ? "" : TimeOf(timeOf, base).c_str());
}

LRESULT CPPFileList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) return HelpTopic(topic_);
  if (message == WM_COMMAND && followsSelection_ && LOWORD(wParam) == kFiles && HIWORD(wParam) == LBN_SELCHANGE) {
    HWND list = ::GetDlgItem(m_hWnd, kFiles);
    const LRESULT at = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at >= 0)
      ::SetDlgItemTextA(
          m_hWnd, kTime,
          TimeOf(ListText(list, LB_GETTEXTLEN, LB_GETTEXT, static_cast<int>(at)), projectFolder_).c_str());
    return 0;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

bool CPPFileList::ReadTool(const std::string& lookup, std::string& tool) {
  ReadProject();
  tool = ToolAnswer();
  if (tool.empty()) return false;
  if (tool == "Lang Tool") {
    tool.clear();
    if (g_front) FindToolForFile(*g_front, projectName_, lookup, tool);
  }
  return true;
}

void CPPFileList::FillFiles(LONG code, const std::string& tool) {
  std::string list;
  if (g_front) g_front->GetFileData(code, HandleArg(node), list);
  const std::vector<std::string> files = SplitList(list);
  Fill(tool, files, files.empty() ? std::string() : files.front(), projectFolder_);
}

BOOL CPPFileList::OnInitDialog() {
  const BOOL answer = CPropertyPage::OnInitDialog();
  std::string tool;
  switch (role_) {
    case Role::Input:
      if (ReadTool(path, tool) && !tool.empty()) Fill(tool, {path}, path, "");
      break;
    case Role::Output: {
      followsSelection_ = true;
      // A macro or preprocessor source ends as assembler source: its
      // assembler decides.
      std::string lookup = path;
      const std::string ext = DotExtension(path);
      if (ext == ".mac" || ext == ".app" || ext == ".mpp") lookup = path.substr(0, path.size() - ext.size()) + ".asm";
      if (ReadTool(lookup, tool) && !tool.empty()) FillFiles(201, tool);
      break;
    }
    case Role::Dependency:
      followsSelection_ = true;
      if (ReadTool(path, tool)) FillFiles(202, tool);
      break;
  }
  return answer;
}

// ---- CPPFuncCommon

BOOL CPPFuncCommon::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const auto* record = reinterpret_cast<const projhub::CBuilderFileInfo*>(itemData);
  const auto* place = record ? static_cast<const projhub::CFunctionPlace*>(record->m_pData) : nullptr;
  if (!place) return 0;
  std::string parameters;
  for (size_t i = 0; i < place->m_parameters.size(); ++i) {
    if (i > 0 && !parameters.empty()) parameters += ", ";
    parameters += place->m_parameters[i];
  }
  ::SetDlgItemTextA(m_hWnd, kName, place->m_name.c_str());
  ::SetDlgItemTextA(m_hWnd, kType, place->m_type.c_str());
  ::SetDlgItemTextA(m_hWnd, kParameters, parameters.c_str());
  ::SetDlgItemTextA(m_hWnd, kSource, place->m_path.c_str());
  ::SetDlgItemTextA(m_hWnd, kTime, TimeOf(place->m_path, "").c_str());
  ::SetDlgItemTextA(m_hWnd, kLine, std::to_string(place->m_line).c_str());
  return 1;
}

LRESULT CPPFuncCommon::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) return HelpTopic("html\\BLD_DLG_FunctionCommon.htm");
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// ---- CPSExtend

CPSExtend::CPSExtend(CWnd* parent, UINT selectPage) : CPropertySheet(LoadText(kCaption).c_str(), parent, selectPage) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

BOOL CPSExtend::OnInitDialog() {
  const BOOL answer = CPropertySheet::OnInitDialog();
  HWND sheet = m_hWnd;
  Hide(sheet, {ID_APPLY_NOW, IDHELP});
  RECT client{};
  ::GetClientRect(sheet, &client);
  if (showButtons == 1) {
    const RECT cancel = ItemRect(sheet, IDCANCEL);
    const int width = cancel.right - cancel.left, height = cancel.bottom - cancel.top;
    const int cancelLeft = client.right - 10 - width;
    MoveItem(sheet, IDCANCEL, cancelLeft, cancel.top, width, height);
    MoveItem(sheet, IDOK, cancelLeft - 4 - width, cancel.top, width, height);
  } else {
    const RECT ok = ItemRect(sheet, IDOK);
    Hide(sheet, {IDOK, IDCANCEL});
    RECT frame{};
    ::GetWindowRect(sheet, &frame);
    ::SetWindowPos(sheet, HWND(), 0, 0, frame.right - frame.left, frame.bottom - frame.top - (ok.bottom - ok.top),
                   SWP_NOMOVE | SWP_NOZORDER);
  }
  ::SetWindowLongPtrA(sheet, GWL_EXSTYLE, ::GetWindowLongPtrA(sheet, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  return answer;
}

bool CPSExtend::CloseCheck() {
  if (GetPageCount() == 0) return true;
  auto* common = dynamic_cast<CPPCommon*>(GetPage(0));
  if (!common || !common->GetSafeHwnd()) return true;
  if (common->nodeKind == kNodeFolder) {
    common->UpdateData(TRUE);
    if (common->folderName.empty()) {
      if (g_front) g_front->ShowMessage(m_hWnd, kEmptyFolderText, 0, MB_ICONEXCLAMATION);
      common->folderName = common->oldFolderName;
      common->UpdateData(FALSE);
      return false;
    }
  } else if (common->nodeKind == kNodeProject) {
    std::string family;
    common->newFamily = common->GetSelectedFamily(family) ? family : std::string();
  }
  return true;
}

BOOL CPSExtend::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0 && !CloseCheck()) return TRUE;
  return CPropertySheet::OnCommand(wParam, lParam);
}

LRESULT CPSExtend::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE && !CloseCheck()) return 0;
  if (message == WM_HELP) {
    if (CPropertyPage* page = GetActivePage())
      if (page->GetSafeHwnd()) ::SendMessageA(page->GetSafeHwnd(), WM_HELP, 0, lParam);
    return TRUE;
  }
  return CPropertySheet::WindowProc(message, wParam, lParam);
}

// ---- CDlgProperty

INT_PTR CDlgProperty::DoModal() {
  zmfc::ResourceHandleScope resources(ResourceModule());
  if (sheet.GetPageCount() > 0) return sheet.DoModal();
  return CDialog::DoModal();
}

BOOL CDlgProperty::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  MoveItem(m_hWnd, kFrame, 3, 3, client.right - 6, client.bottom - 6);
  MoveItem(m_hWnd, kPlaceholder, 6, 6, client.right - 12, client.bottom - 12);
  Hide(m_hWnd, {kPlaceholder});
  Show(m_hWnd, kFrame, true);
  Show(m_hWnd, kNodeText, node != HTREEITEM());
  Show(m_hWnd, kNoNodeText, node == HTREEITEM());
  return 1;
}

}  // namespace treedesk

namespace treedesk {

INT_PTR CFileView::ShowProperties(int kind, int selectedImage) {
  if (!front) return IDCANCEL;
  CPrjSvc& f = *front;
  SetPropertyFront(&f);
  CDlgProperty dialog(this);
  dialog.node = contextNode;
  CPPCommon common;
  CPPFileList input(CPPFileList::Role::Input, 4416, "html\\BLD_DLG_FileInput.htm");
  CPPFileList output(CPPFileList::Role::Output, 4417, "html\\BLD_DLG_FileOutput.htm");
  CPPFileList dependency(CPPFileList::Role::Dependency, 4418, "html\\BLD_DLG_FileDependency.htm");
  CPPFuncCommon function;
  for (PropertyNode* page : std::initializer_list<PropertyNode*>{&common, &input, &output, &dependency, &function}) {
    page->node = contextNode;
    page->nodeKind = kind;
    page->displayKind = selectedImage;
  }
  std::string projectName;
  GetProjectNameOfItem(contextNode, projectName);
  switch (kind) {
    case kNodeWorkspace:
      f.GetProjectData(52, "", "", common.workspaceName);
      f.GetProjectData(53, "", "", common.workspaceFolder);
      dialog.sheet.AddPage(&common);
      break;
    case kNodeProject:
      f.GetProjectData(50, projectName, "", common.path);
      f.GetProjectKey(projectName, "PROJECT", "CPUFAMILY", common.cpuFamily);
      f.GetProjectKey(projectName, "PROJECT", "TARGET_CPU", common.targetCpu);
      dialog.sheet.showButtons = 1;
      dialog.sheet.AddPage(&common);
      break;
    case kNodeFolder:
      common.folderName = common.oldFolderName = NodeText(contextNode);
      f.GetProjectData(9, projectName, common.folderName, common.filter);
      dialog.sheet.AddPage(&common);
      break;
    case kNodeDependency:
      f.GetItemPath(HandleArg(contextNode), common.path);
      dialog.sheet.AddPage(&common);
      break;
    case kNodeFunction:
      function.itemData = GetItemData(contextNode);
      dialog.sheet.AddPage(&function);
      break;
    default:
      if (IsFileKind(kind)) {
        std::string path;
        f.GetItemPath(HandleArg(contextNode), path);
        common.path = path;
        dialog.sheet.AddPage(&common);
        std::string configurations;
        f.GetProjectData(6, projectName, "", configurations);
        const std::vector<std::string> names = SplitList(configurations);
        if (std::find(names.begin(), names.end(), f.activeTarget) != names.end()) {
          for (CPPFileList* page : std::initializer_list<CPPFileList*>{&input, &output, &dependency}) {
            page->view = this;
            page->path = path;
            dialog.sheet.AddPage(page);
          }
        }
      }
      break;
  }
  contextKind = kind;
  const INT_PTR result = dialog.DoModal();
  if (kind == kNodeProject && result == IDOK && !common.newFamily.empty())
    f.PutProjectData(21, projectName, "", common.newFamily);
  if (kind == kNodeFolder) {
    std::string name = common.folderName;
    const size_t first = name.find_first_not_of(" \t");
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(" \t") - first + 1);
    std::string unique = name;
    if (name != common.oldFolderName && !f.RenameFolder(projectName, common.oldFolderName, unique))
      unique = common.oldFolderName;
    f.SetFolderFilter(projectName, unique, common.filter);
  }
  SetPropertyFront(nullptr);
  SetFocus();
  return result;
}

}  // namespace treedesk
