#include "conn/filepage.h"

#include "mfc/commdlg.h"
#include "mfc/ddx.h"
#include "runctl/service.h"

namespace runctl::conn {

namespace {

constexpr UINT IDS_LOADFILE_FILTER = 11329;
constexpr UINT IDS_SCRIPT_FILTER = 17345;
constexpr const char* kProgram = "Program";

// Folder part and name part of a path (either separator).
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

CSelectFile::CSelectFile(ConnHost& host, PagePartners& partners, const std::string& profile)
    : CConnectionPage(host, profile, 9197, "html\\DBG_DLG_ConnectionFile.htm"), partners_(partners) {}

void CSelectFile::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FILE_LOADFILE, m_loadFile);
  DDX_Check(pDX, IDC_FILE_SYNCBUILDER, m_syncBuilder);
  DDX_Text(pDX, IDC_FILE_PRESCRIPT, m_preScript);
  DDX_Text(pDX, IDC_FILE_POSTSCRIPT, m_postScript);
  DDX_Check(pDX, IDC_FILE_RELOADSCRIPT, m_reloadScript);
}

void CSelectFile::InitPage() {
  std::string loadFile, pre, post;
  LONG sync = 1, reload = 0;
  if (IsLive()) {
    if (FAILED(partners_.GetLoadFile(loadFile))) loadFile.clear();
    if (FAILED(partners_.GetLoadFileSyncBuilder(sync))) sync = 0;
    if (FAILED(partners_.GetLoadScriptFile(1, pre))) pre.clear();
    if (FAILED(partners_.GetLoadScriptFile(0, post))) post.clear();
    if (FAILED(partners_.GetReloadScript(1, reload))) reload = 0;
  } else {
    loadFile = host_.GetProfileString(Profile(), kProgram, "LoadFile", "");
    sync = host_.GetProfileInt(Profile(), kProgram, "LoadFileSyncBuilder", 1);
    pre = host_.GetProfileString(Profile(), kProgram, "PreloadScriptFile", "");
    post = host_.GetProfileString(Profile(), kProgram, "PostloadScriptFile", "");
    reload = host_.GetProfileInt(Profile(), kProgram, "ReloadScript", 0);
  }
  m_syncBuilder = sync != 0;
  m_reloadScript = reload != 0;
  m_preScript = pre.c_str();
  m_postScript = post.c_str();

  const std::string output = partners_.ProjectOutputFile();
  if (output.empty()) {
    m_syncBuilder = FALSE;
    if (CWnd* box = GetDlgItem(IDC_FILE_SYNCBUILDER)) box->EnableWindow(FALSE);
  } else if (m_syncBuilder) {
    loadFile = output;
  }
  m_loadFile = loadFile.c_str();
  EnableLoadFileEdit(!m_syncBuilder);
  UpdateData(FALSE);
  UpdateLoadButton();
}

void CSelectFile::EnableLoadFileEdit(bool enable) {
  if (CWnd* edit = GetDlgItem(IDC_FILE_LOADFILE)) edit->EnableWindow(enable);
  if (CWnd* button = GetDlgItem(IDC_FILE_BROWSE)) button->EnableWindow(enable);
}

void CSelectFile::UpdateLoadButton() {
  // Only the edit's text: a full exchange here would run inside another.
  char text[MAX_PATH * 2] = {};
  GetDlgItemTextA(m_hWnd, IDC_FILE_LOADFILE, text, sizeof text);
  m_loadFile = text;
  if (CWnd* button = GetDlgItem(IDC_FILE_LOADSETTINGS)) button->EnableWindow(GetLoadFileKind(m_loadFile.str()) != -1);
}

void CSelectFile::BrowseFile(int editId) {
  UpdateData(TRUE);
  const bool loadFile = editId == IDC_FILE_LOADFILE;
  CString& field = loadFile ? m_loadFile : editId == IDC_FILE_PRESCRIPT ? m_preScript : m_postScript;
  const std::string filter = ResourceText(loadFile ? IDS_LOADFILE_FILTER : IDS_SCRIPT_FILTER);
  const auto [folder, name] = SplitPath(field.str());
  CFileDialog dialog(TRUE, loadFile ? "abs" : "zis", name.empty() ? nullptr : name.c_str(),
                     OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter.c_str(), this);
  if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return;
  field = dialog.GetPathName();
  UpdateData(FALSE);
  if (loadFile) UpdateLoadButton();
}

void CSelectFile::OnSyncBuilder() {
  UpdateData(TRUE);
  if (m_syncBuilder) {
    const std::string output = partners_.ProjectOutputFile();
    if (m_loadFile.IsEmpty()) m_loadFile = output.c_str();
    EnableLoadFileEdit(false);
    if (CWnd* button = GetDlgItem(IDC_FILE_LOADSETTINGS)) button->EnableWindow(!output.empty());
  } else {
    EnableLoadFileEdit(true);
  }
  UpdateData(FALSE);
}

void CSelectFile::OnLoadSettings() {
  UpdateData(TRUE);
  const std::string file = m_syncBuilder ? partners_.ProjectOutputFile() : m_loadFile.str();
  const int kind = GetLoadFileKind(file);
  partners_.GetLoadFileSettings(Profile(), kind);
  if (partners_.ShowLoadSettingsDialog(m_hWnd, file) == 0) partners_.SetLoadFileSettings(Profile(), kind);
}

bool CSelectFile::ApplyPage() {
  UpdateData(TRUE);
  if (m_syncBuilder) m_loadFile = partners_.ProjectOutputFile().c_str();
  const std::string loadFile = m_loadFile.str();
  if (IsLive()) {
    partners_.SetLoadFile(loadFile);
    partners_.SetLoadFileSyncBuilder(m_syncBuilder ? 1 : 0);
    partners_.SetLoadScriptFile(1, m_preScript.str());
    partners_.SetLoadScriptFile(0, m_postScript.str());
    partners_.SetReloadScript(1, m_reloadScript ? 1 : 0);
    partners_.ServiceSetLoadFile(loadFile, m_syncBuilder != FALSE);
    host_.SetProfileModified(true);
  } else {
    host_.WriteProfileString(Profile(), kProgram, "LoadFile", loadFile);
    host_.WriteProfileInt(Profile(), kProgram, "LoadFileSyncBuilder", m_syncBuilder ? 1 : 0);
    host_.WriteProfileString(Profile(), kProgram, "PreloadScriptFile", m_preScript.str());
    host_.WriteProfileString(Profile(), kProgram, "PostloadScriptFile", m_postScript.str());
    host_.WriteProfileInt(Profile(), kProgram, "ReloadScript", m_reloadScript ? 1 : 0);
  }
  return true;
}

BOOL CSelectFile::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_FILE_BROWSE:
        BrowseFile(IDC_FILE_LOADFILE);
        return TRUE;
      case IDC_FILE_PREBROWSE:
        BrowseFile(IDC_FILE_PRESCRIPT);
        return TRUE;
      case IDC_FILE_POSTBROWSE:
        BrowseFile(IDC_FILE_POSTSCRIPT);
        return TRUE;
      case IDC_FILE_SYNCBUILDER:
        OnSyncBuilder();
        return TRUE;
      case IDC_FILE_LOADSETTINGS:
        OnLoadSettings();
        return TRUE;
      default:
        break;
    }
  } else if (code == EN_CHANGE && id == IDC_FILE_LOADFILE && IsInitialised()) {
    UpdateLoadButton();
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

}  // namespace runctl::conn
