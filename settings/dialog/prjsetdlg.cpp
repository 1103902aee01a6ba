#include "prjsetdlg.h"

#include <mfc/ddx.h>
#include <mfc/waitcursor.h>
#include <ui/input.h>
#include <win/syscolor.h>

#include <vector>

#include "faulthelp/service.h"
#include "oleaut/bstr.h"
#include "optdeck.h"
#include "res/res.h"
#include "projhub/iservice.h"
#include "quorcompile.h"

namespace settings {

namespace {

// Alt letters the Quor compile page takes while one of its controls is
// enabled (the Quor add-in's numbers).
constexpr QuorLetter kQuorCompileLetters[] = {
    {'H', 6226, 0},    {'N', 6290, 0}, {'D', 6232, 6270}, {'W', 6234, 0}, {'S', 6235, 6298},
    {'G', 6289, 6294}, {'E', 6286, 0}, {'U', 6292, 0},    {'L', 6293, 0}, {'M', 6230, 6297},
};

}  // namespace

namespace {

std::vector<CString> SplitConfigurations(const CString& text) {
  std::vector<CString> out;
  CString item;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == ';') {
      if (!item.IsEmpty()) out.push_back(item);
      item.Empty();
    } else {
      item += text[i];
    }
  }
  if (!item.IsEmpty()) out.push_back(item);
  return out;
}

// "The settings of %s could not be written."
constexpr UINT kWriteFailedText = 7991;

CString LoadResourceText(UINT id) {
  std::string text;
  zres::LoadText(ResourceModule(), id, text);
  return CString(text.c_str());
}

bool IsOne(const CString& value) { return value == "1"; }
bool IsNoCount(const CString& value) { return value.IsEmpty() || value == "0"; }

}  // namespace

BOOL ShowHelpTopicOf(const char* topic) {
  faulthelp::IService* help = MessageHelpService();
  if (!help) return FALSE;
  BSTR text = zo::BstrFromAnsi(topic);
  const HRESULT hr = help->ShowHelpTopic(text);
  SysFreeString(text);
  return hr != S_OK;
}

BOOL PreTranslateArrived(CWnd& window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = window.GetSafeHwnd();
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return window.PreTranslateMessage(&msg);
}

BEGIN_MESSAGE_MAP(CZeltPrjSetDlg, CDialog)
ON_CBN_SELCHANGE(7734, OnSelchangeCombo)
ON_NOTIFY(TVN_SELCHANGED, 7730, OnSelchangedTreelist)
ON_NOTIFY(NM_CLICK, 7730, OnClickTreelist)
END_MESSAGE_MAP()

CZeltPrjSetDlg::CZeltPrjSetDlg(CWnd* owner)
    : CDialog(CurrentVariant().dialogTemplate, owner), m_tree(new CFileTreeCtrl), m_sheet(nullptr, 0) {
  SetDialogTree(m_tree);
}

CZeltPrjSetDlg::~CZeltPrjSetDlg() {
  if (DialogTree() == m_tree) SetDialogTree(nullptr);
  if (m_sheet.GetSafeHwnd()) m_sheet.DestroyWindow();
  delete m_tree;
}

CString CZeltPrjSetDlg::GetConfiguration() const {
  CString text;
  if (m_configurations.GetSafeHwnd()) m_configurations.GetWindowText(text);
  return text;
}

void CZeltPrjSetDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_CBIndex(dx, CurrentVariant().configurationBox, m_configurationIndex);
}

BOOL CZeltPrjSetDlg::OnInitDialog() {
  const AddinVariant& variant = CurrentVariant();
  m_configurations.SubclassDlgItem(variant.configurationBox, this);
  CDialog::OnInitDialog();
  CWaitCursor wait;
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  m_currentItem = HTREEITEM();
  m_mode = 0;
  m_tree->SubclassDlgItem(variant.treeControl, this);
  if (m_images.Create(variant.treeBitmap, 16, 0, RGB(255, 0, 255))) {
    m_images.SetBkColor(GetSysColor(COLOR_WINDOW));
    m_tree->SetImageList(&m_images, TVSIL_NORMAL);
    m_tree->m_markImages = &m_images;
  }
  m_tree->SetRedraw(FALSE);
  FillTree();
  m_tree->SetRedraw(TRUE);

  m_currentItem = m_tree->GetSelectedItem();
  BOOL found = FALSE;
  if (m_data && m_currentItem) {
    m_data->CreateProject(*m_tree, m_currentItem);
    if (COneProject* project = m_data->FindByTreeItem(*m_tree, m_currentItem))
      found = FillConfigurationBox(project->GetName());
  }

  // The sheet over its placeholder.
  m_sheet.Create(this, WS_CHILD, 0);
  m_sheet.ModifyStyle(0, WS_TABSTOP);
  m_sheet.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  m_sheet.ShowWindow(SW_SHOW);
  if (CWnd* placeholder = GetDlgItem(variant.sheetPlaceholder)) {
    CRect rect;
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_sheet.SetWindowPos(nullptr, rect.left - 13, rect.top - 10, rect.Width() + 8, rect.Height() + 2,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    if (CTabCtrl* tabs = m_sheet.GetTabControl())
      tabs->SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height() - 5, SWP_NOZORDER | SWP_NOMOVE);
  }
  m_sheet.SetActivePage(m_sheet.GetActiveIndex());
  m_tree->SetFocus();

  if (found) {
    PropertySheetDispChange();
  } else {
    m_configurationIndex = -1;
    if (m_configurations.GetCount() > 0) m_configurations.SetCurSel(0);
    OnSelchangeCombo();
  }
  if (m_sheet.m_path.GetSafeHwnd())
    if (CWnd* first = m_sheet.m_path.GetNextDlgTabItem(nullptr)) {
      // The focus stays where it was put: on the path page's first field.
      first->SetFocus();
      return FALSE;
    }
  return TRUE;
}

void CZeltPrjSetDlg::FillTree() {
  // The tree travels as its window's 32-bit token.
  if (projhub::IService* service = ProjectService()) service->DrawFileView(static_cast<LONG>(m_tree->GetSafeHwnd().v));
}

CString CZeltPrjSetDlg::ProjectDataText(long command, const CString& project) const {
  return m_data ? m_data->GetStore().ProjectData(command, project) : CString();
}

BOOL CZeltPrjSetDlg::FillConfigurationBox(const CString& project) {
  m_projectName = project;
  const CString active = ProjectDataText(1, project);
  const std::vector<CString> names = SplitConfigurations(ProjectDataText(6, project));
  m_configurations.ResetContent();
  int selected = -1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    m_configurations.AddString(names[i]);
    if (selected < 0 && names[i] == active) selected = static_cast<int>(i);
  }
  m_lastProject = project;
  if (selected < 0) {
    m_configurations.SetCurSel(0);
    return FALSE;
  }
  m_configurations.SetCurSel(selected);
  m_configurationIndex = selected;
  return TRUE;
}

int CZeltPrjSetDlg::ModeOfItem(HTREEITEM item, int selectedImage) {
  const CString configuration = GetConfiguration();
  switch (selectedImage) {
    case 0:
    case 1:
    case 10:
    case 11:
      return 0;
    case 2:
    case 3:
      return m_project && m_project->GetKind() == 1 ? 6 : 0;
    case 4:
    case 5: {
      if (!m_folder) return -1;
      if (CheckCustomBuild(1, configuration)) return 5;
      int all = 0, sources = 0, headers = 0, others = 0;
      m_folder->CountSources(3, configuration, all, sources, headers, others);
      return sources > 0 ? 1 : 3;
    }
    case 6:
    case 7:
    case 16:
    case 17:
      if (m_file && m_file->IsSourceKind()) return CheckCustomBuild(4, configuration) ? 5 : 1;
      return CheckCustomBuild(2, configuration) ? 5 : 3;
    case 8:
    case 9:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
      return CheckCustomBuild(2, configuration) ? 5 : 3;
    default:
      (void)item;
      return 3;
  }
}

void CZeltPrjSetDlg::FindCurrentNode() {
  m_project = nullptr;
  m_folder = nullptr;
  m_file = nullptr;
  if (!m_data || !m_currentItem) return;
  m_project = m_data->FindByTreeItem(*m_tree, m_currentItem);
  if (!m_project) return;
  COneProject* owner = nullptr;
  m_project->FindNode(m_currentItem, owner, m_folder, m_file);
}

void CZeltPrjSetDlg::PropertySheetDispChange() {
  if (m_configurationIndex == -1) return;
  m_currentItem = m_tree->GetSelectedItem();
  if (!m_currentItem) {
    m_mode = 3;
    return;
  }
  int image = 0, selectedImage = 0;
  m_tree->GetItemImage(m_currentItem, image, selectedImage);
  FindCurrentNode();
  CString configuration = GetConfiguration();
  if (m_project && m_project->GetName().CompareNoCase(m_lastProject) != 0) {
    const std::vector<CString> names = SplitConfigurations(ProjectDataText(6, m_project->GetName()));
    m_configurations.ResetContent();
    int selected = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      m_configurations.AddString(names[i]);
      if (names[i] == configuration) selected = static_cast<int>(i);
    }
    m_configurations.SetCurSel(selected);
    m_configurationIndex = selected;
    const CString now = GetConfiguration();
    m_lastProject = m_project->GetName();
    if (now != configuration) m_configurationChanged = TRUE;
    configuration = now;
  }
  const bool isFolder = selectedImage == 4 || selectedImage == 5;
  const int mode = ModeOfItem(m_currentItem, selectedImage);
  if (mode < 0 || (isFolder && !m_folder)) return;  // a folder the model does not hold
  const int active = m_sheet.GetActiveIndex();
  const int previous = m_sheet.GetMode();
  m_sheet.ShowPages(mode);
  const int next = PageAfterModeChange(previous, active, mode);
  if (next != m_sheet.GetActiveIndex()) m_sheet.SetActivePage(next);
  m_tree->SetFocus();
  m_mode = mode;
}

void CZeltPrjSetDlg::PostToPages(WPARAM reason) {
  for (int i = 0; i < m_sheet.GetPageCount(); ++i)
    if (CPropertyPage* page = m_sheet.GetPage(i); page && page->GetSafeHwnd())
      page->PostMessage(kPageReload, reason, 0);
}

void CZeltPrjSetDlg::OnSelchangedTreelist(NMHDR*, LRESULT* result) {
  const HTREEITEM item = m_tree->GetSelectedItem();
  if (m_data && item) m_data->CreateProject(*m_tree, item);
  if (item && m_currentItem && item != m_currentItem && !LinkActiveCheck(FALSE)) {
    m_reselecting = TRUE;
    m_tree->Select(m_currentItem, TVGN_CARET);
    if (result) *result = 0;
    return;
  }
  if (!m_currentItem || m_reselecting) {
    m_reselecting = FALSE;
    if (result) *result = 0;
    return;
  }
  m_reselecting = FALSE;
  PropertySheetDispChange();
  PostToPages(0);
  if (result) *result = 0;
}

void CZeltPrjSetDlg::OnClickTreelist(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
}

void CZeltPrjSetDlg::OnSelchangeCombo() {
  const int selection = m_configurations.GetCurSel();
  if (selection == m_configurationIndex) return;
  if (m_data)
    for (HTREEITEM root = m_tree->GetRootItem(); root; root = m_tree->GetNextSiblingItem(root))
      if (m_tree->IsExpanded(root)) m_data->CreateProject(*m_tree, root);
  if (!LinkActiveCheck(FALSE)) {
    m_configurations.SetCurSel(m_configurationIndex);
    return;
  }
  m_configurationIndex = selection;
  PropertySheetDispChange();
  m_configurationChanged = TRUE;
  PostToPages(1);
}

BOOL CZeltPrjSetDlg::CheckCustomBuild(int kind, const char* configuration) {
  CString config = configuration && *configuration ? CString(configuration) : GetConfiguration();
  CString value;
  switch (kind) {
    case 1: {
      if (!m_folder) return FALSE;
      CString common;
      if (m_folder->GetValueFromSources(kFvCustomBuild, config, common) && IsOne(common)) {
        CString comment, commandCount, outputCount;
        std::vector<CString> commands, outputs;
        if (m_folder->GetCommonCustomBuild(config, comment, commandCount, outputCount, commands, outputs)) {
          m_folder->SetValue(kFvCBuildComment, config, comment);
          m_folder->SetValue(kFvCBuildCommandCount, config, commandCount);
          m_folder->SetValue(kFvCBuildOutputCount, config, outputCount);
          m_folder->SetValueList(kFvCBuildCommand, config, commands);
          m_folder->SetValueList(kFvCBuildOutput, config, outputs);
        }
      }
      return IsOne(common);
    }
    case 2:
    case 4: {
      if (!m_file) return FALSE;
      m_file->GetValue(kFvCustomBuild, config, value);
      if (!IsOne(value)) return FALSE;
      if (kind == 4) {
        CString outputs;
        m_file->GetValue(kFvCBuildOutputCount, config, outputs);
        if (IsNoCount(outputs)) {
          m_file->SetValue(kFvCustomBuild, config, "");
          return FALSE;
        }
      }
      return TRUE;
    }
    case 3: {
      if (!m_folder) return FALSE;
      m_folder->GetValueFromSources(kFvCustomBuild, config, value);
      CString outputs;
      m_folder->GetValue(kFvCBuildOutputCount, config, outputs);
      if (IsOne(value) && IsNoCount(outputs)) m_folder->SetValue(kFvCustomBuild, config, "");
      return FALSE;
    }
    default:
      return FALSE;
  }
}

BOOL CZeltPrjSetDlg::LinkActiveCheck(BOOL force) {
  FindCurrentNode();
  CPropertyPage* active = m_sheet.GetActivePage();
  // The custom-build page: commands without outputs keep it; neither
  // switches the node's custom build off.
  if (active == &m_sheet.m_customBuild && active->GetSafeHwnd()) {
    const int state = m_sheet.m_customBuild.Validate();
    if (state == 1) {
      if (CWnd* outputs = m_sheet.m_customBuild.OutputsEdit()) outputs->SetFocus();
      return FALSE;
    }
    const CString configuration = GetConfiguration();
    if (state == 2 && (m_file || m_folder)) {
      if (m_file) m_file->SetValue(kFvCustomBuild, configuration, "");
      if (m_folder) m_folder->SetValue(kFvCustomBuild, configuration, "");
      m_sheet.m_path.UpdateTreeImage(FALSE, m_currentItem, 3);
    } else if (state == 0 && m_folder) {
      m_sheet.m_path.UpdateTreeImage(FALSE, m_currentItem, 2);
    }
  }
  // A custom build ticked on the path page whose node has no outputs is
  // dropped; the item then shows its plain image.
  if (active == &m_sheet.m_path && active->GetSafeHwnd()) {
    CButton* custom = static_cast<CButton*>(active->GetDlgItem(VariantResource(CurrentVariant(), 7577)));
    const int kind = m_file ? 4 : m_folder ? 3 : 0;
    if (custom && custom->IsWindowEnabled() && custom->GetCheck() && kind && !CheckCustomBuild(kind))
      m_sheet.m_path.UpdateTreeImage(FALSE, m_currentItem, 3);
  }
  BOOL* checked = nullptr;
  if (active == &m_sheet.m_compile)
    checked = &m_sheet.m_compile.m_widthChecked;
  else if (active == &m_sheet.m_link)
    checked = &m_sheet.m_link.m_widthChecked;
  if (checked && active->GetSafeHwnd()) {
    if (force || *checked) return active->OnKillActive();
    *checked = TRUE;
    return FALSE;
  }
  return TRUE;
}

int CZeltPrjSetDlg::SwitchCustomBuildPage(BOOL on, BOOL compilable) {
  m_mode = m_sheet.SetCustomBuildPage(on, compilable);
  return m_mode;
}

BOOL CZeltPrjSetDlg::Commit() {
  if (!m_data) return FALSE;
  return m_data->WriteChanges() ? TRUE : FALSE;
}

BOOL CZeltPrjSetDlg::WriteAllChanges() {
  Commit();
  return 1;
}

void CZeltPrjSetDlg::OnOK() {
  if (!LinkActiveCheck(TRUE)) return;
  CWaitCursor wait;
  if (!Commit()) {
    // Settings that did not reach a project file are not reported as
    // saved: the dialog stays open with them.
    CString projects;
    if (m_data)
      for (const CString& name : m_data->GetFailedProjects()) projects += (projects.IsEmpty() ? "" : ", ") + name;
    CString text;
    text.Format(LoadResourceText(VariantResource(CurrentVariant(), kWriteFailedText)),
                static_cast<const char*>(projects));
    ::MessageBoxA(m_hWnd, text, LoadResourceText(CurrentVariant().warningCaption), MB_OK | MB_ICONWARNING);
    return;
  }
  m_committed = TRUE;
  EndDialog(IDOK);
}

void CZeltPrjSetDlg::OnCancel() { EndDialog(IDCANCEL); }

BOOL CZeltPrjSetDlg::HandleOwnMessage(const MSG& msg) {
  // Ctrl+Tab pages the sheet; a plain Tab keeps moving between controls.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_CONTROL) < 0) {
    const int count = m_sheet.GetPageCount();
    if (count > 0) {
      const int active = m_sheet.GetActiveIndex();
      const int next =
          GetKeyState(VK_SHIFT) < 0 ? (active <= 0 ? count - 1 : active - 1) : (active + 1 >= count ? 0 : active + 1);
      m_sheet.SetActivePage(next);
    }
    return TRUE;
  }
  if (msg.message == WM_SYSKEYDOWN) {
    // Alt+H and Alt+A reach the page's check boxes from anywhere in the
    // dialog; the key is then handled as usual.
    const int key = static_cast<int>(msg.wParam) & ~0x20;
    CPropertyPage* active = m_sheet.GetActivePage();
    if (!active || !active->GetSafeHwnd() || active->IsChild(CWnd::GetFocus())) return FALSE;
    // The controls (Kavel numbers) whose being enabled lets the letter through.
    std::vector<UINT> boxes;
    if (active == &m_sheet.m_converter && key == 'A') boxes = {7718};
    if (active == &m_sheet.m_compile) {
      if (&CurrentVariant() == &kQuorVariant) {
        for (const QuorLetter& letter : kQuorCompileLetters)
          if (letter.key == key) boxes = {letter.first + 1500, letter.second ? letter.second + 1500 : 0};
      } else if (key == 'H') {
        boxes = {7726};
      }
    }
    for (UINT box : boxes)
      if (CWnd* check = box ? active->GetDlgItem(VariantResource(CurrentVariant(), box)) : nullptr;
          check && check->IsWindowEnabled()) {
        MSG copy = msg;
        active->PreTranslateMessage(&copy);
        break;
      }
    return FALSE;
  }
  if (msg.message == kDeferredWarning) {
    PostMessage(kShowWarning, msg.wParam, msg.lParam);
    return TRUE;
  }
  if (msg.message == kShowWarning) {
    ShowWarningMessage(m_hWnd, static_cast<UINT>(msg.wParam));
    return TRUE;
  }
  return FALSE;
}

BOOL CZeltPrjSetDlg::PreTranslateMessage(MSG* msg) {
  if (msg && HandleOwnMessage(*msg)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

LRESULT CZeltPrjSetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A warning posted to the dialog is shown from the message loop whether
  // or not the loop pre-translates.
  if (message == WM_HELP && ShowHelpTopicOf("html\\BLD_DLG_ProfilePath.htm")) return TRUE;
  // The Help button asks for the same topic as F1 on the dialog.
  if (message == WM_COMMAND && LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) {
    ShowHelpTopicOf("html\\BLD_DLG_ProfilePath.htm");
    return 0;
  }
  // The message map names the Kavel add-in's tree and configuration box;
  // the other variants' controls carry their own numbers.
  if (const AddinVariant& variant = CurrentVariant(); &variant != &kKavelVariant) {
    if (message == WM_NOTIFY && lParam) {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom == variant.treeControl && (header->code == TVN_SELCHANGED || header->code == NM_CLICK)) {
        LRESULT result = 0;
        if (header->code == TVN_SELCHANGED)
          OnSelchangedTreelist(header, &result);
        else
          OnClickTreelist(header, &result);
        return result;
      }
    }
    if (message == WM_COMMAND && LOWORD(wParam) == variant.configurationBox && HIWORD(wParam) == CBN_SELCHANGE) {
      OnSelchangeCombo();
      return 0;
    }
  }
  if (message == kDeferredWarning || message == kShowWarning) {
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    HandleOwnMessage(msg);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace settings
