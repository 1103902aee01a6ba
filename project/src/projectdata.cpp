#include "projhub/projectdata.h"

#include <algorithm>

#include "hostcalls.h"
#include "kitbag/pathutil.h"
#include "mfc/cstring.h"
#include "oleaut/safearray.h"
#include "oleaut/bstr.h"
#include "projhub/pathhelpers.h"
#include "projhub/projutil.h"
#include "projinternal.h"
#include "ui/msgbox.h"
#include "win/env.h"
#include "win/error.h"
#include "win/identity.h"
#include "win/text.h"
#include "win/textfile.h"

namespace projhub {

namespace {

// Name and extension of a path: the text after its last "\", "/" or ":".
std::string FileName(const std::string& path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size();) {
    std::size_t len = zw::CharLengthAt(path, i);
    if (len == 0) len = 1;
    if (len == 1 && (path[i] == '\\' || path[i] == '/' || path[i] == ':')) start = i + 1;
    i += len;
  }
  return path.substr(start);
}

COneProjectData* FromMap(const std::map<std::string, COneProjectData*>& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

// An environment variable of any length; empty when unset.
std::string ReadEnvironment(const char* name) {
  DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
  if (n == 0) return std::string();
  std::string value(n, '\0');
  n = GetEnvironmentVariableA(name, value.data(), n);
  if (n >= value.size()) return std::string();
  value.resize(n);
  return value;
}

}  // namespace

CProjectData::CProjectData() {
  // PATH is kept whole, however long it is.
  m_bPathSaved = GetEnvironmentVariableA("PATH", nullptr, 0) != 0;
  m_szSavedPath = ReadEnvironment("PATH");
  char name[1024] = {};
  DWORD size = sizeof name;
  if (GetUserNameA(name, &size)) m_strUserName = name;
  if (m_strUserName.empty()) m_strUserName = "Default";
  char computer[1024] = {};
  size = sizeof computer;
  if (GetComputerNameA(computer, &size)) m_strComputerName = computer;
  if (m_strComputerName.empty()) m_strComputerName = "Default";
  // Working copies are named from TEMP and TMP as they are now.
  if (m_tempAtStart.empty()) m_tempAtStart = ReadEnvironment("TEMP");
  if (m_tmpAtStart.empty()) m_tmpAtStart = ReadEnvironment("TMP");
  m_workspaceModified = FALSE;
  m_nCurrentTree = 1;
  DWORD update = 0;
  GetBuilderRegValue("UpdateDependencyFile", &update, 0);
  m_bUpdateDependencyFile = update;
  m_nSelectAfterRedraw = -1;
}

CProjectData::~CProjectData() {
  DeleteAllProjects();
  // Tools may have changed PATH meanwhile.
  SetEnvironmentVariableA("PATH", m_bPathSaved ? m_szSavedPath.c_str() : nullptr);
}

void CProjectData::SetLastError(DWORD code, UINT textId) {
  m_lastErrorCode = code;
  m_lastErrorTextId = textId;
  m_lastErrorText = LoadResourceText(textId);
}

void CProjectData::ClearLastError() {
  m_lastErrorCode = 0;
  m_lastErrorTextId = 0;
  m_lastErrorText.clear();
}

BOOL CProjectData::WriteTextFile(const char* path, const char* text) {
  if (!path || !*path) {
    SetLastError(kErrorWriteFile, 5051);
    return FALSE;
  }
  ClearReadOnly(path);
  if (!zw::WriteTextFile(path, text ? text : "", true)) {
    SetLastError(kErrorWriteFile, 5051);
    return FALSE;
  }
  return TRUE;
}

COneProjectData* CProjectData::AddProject(std::unique_ptr<COneProjectData> project) {
  COneProjectData* p = project.get();
  m_projects.push_back(std::move(project));
  if (!p->m_projectFile.empty()) m_keyMap[p->m_projectFile] = p;
  if (!p->m_workingCopy.empty()) m_workingCopyMap[p->m_workingCopy] = p;
  return p;
}

COneProjectData* CProjectData::AddOtherProject(std::unique_ptr<COneProjectData> project) {
  m_otherProjects.push_back(std::move(project));
  return m_otherProjects.back().get();
}

CProjectData& GetProjectData() {
  static CProjectData data;
  return data;
}

COneProjectData* CProjectData::OpenProject(const char* name) {
  if (!IsWorkspaceOpen()) {
    SetLastError(kErrorNoWorkspace, 5031);
    return nullptr;
  }
  COneProjectData* p = FindProject(name);
  if (!p) SetLastError(kErrorNoProject, 5036);
  return p;
}

COneProjectData* FindProject(const char* name) {
  if (!name) return nullptr;
  CProjectData& data = GetProjectData();
  for (const auto& p : data.m_projects)
    if (SameNoCase(p->m_output, name)) return p.get();
  for (const auto& p : data.m_projects)
    if (SameNoCase(kbg::StemOf(FileName(p->m_projectFile)), name)) return p.get();
  for (const auto& p : data.m_otherProjects)
    if (SameNoCase(p->m_output, name)) return p.get();
  return nullptr;
}

COneProjectData* FindProjectByKey(const char* key) {
  if (!key) return nullptr;
  CProjectData& data = GetProjectData();
  if (COneProjectData* p = FromMap(data.m_keyMap, key)) return p;
  if (COneProjectData* p = FromMap(data.m_workingCopyMap, key)) return p;
  for (const auto& p : data.m_otherProjects)
    if (SameNoCase(p->m_projectFile, key)) return p.get();
  return nullptr;
}

BOOL QueryArchiveState(const char* folder, const char* projectPath, std::string& info, int* state) {
  if (state) *state = 0;
  info.clear();
  IArchiveStatus* vc = GetProjectData().m_pVersionControl;
  if (!vc) return FALSE;
  const std::string file = std::string(folder ? folder : "") + "\\" + FileName(projectPath ? projectPath : "");
  BSTR name = zo::BstrFromAnsi(file);
  BSTR answer = nullptr;
  HRESULT hr = vc->GetFileInfo(name, &answer);
  info = zo::TakeText(answer);
  if (hr != S_OK) {
    info.clear();
    SysFreeString(name);
    return FALSE;
  }
  if (!info.empty()) {
    answer = nullptr;
    vc->QueryFileStatus(name, &answer);
    const std::string lockedBy = zo::TakeText(answer);
    if (state) *state = lockedBy.empty() ? 1 : 2;
  }
  SysFreeString(name);
  return TRUE;
}

int ShowFileListMessage(UINT messageId, const StringArray& files, const char* caption, UINT style) {
  if (files.empty()) return 0;
  std::string text;
  const std::size_t n = files.size();
  if (n > 10) {
    text = files[0] + "\n" + files[1] + "\n" + "...\n" + files[n - 2] + "\n" + files[n - 1] + "\n";
  } else {
    for (const std::string& file : files) text += file + "\n";
  }
  CString message;
  message.LoadString(messageId);
  text += message.str();
  if (IMessageHelp* help = GetProjectData().m_pMessageHelp)
    return help->ShowMessageBox(caption, text.c_str(), nullptr, style, messageId);
  return MessageBoxA(zui::QuestionOwner(), text.c_str(), caption, style);
}

}  // namespace projhub

namespace projhub {

namespace {

// One file question to the version-control service; FALSE when none is
// bound or it fails.
BOOL AskArchive(const char* file, std::string& text, bool lockName) {
  text.clear();
  IArchiveStatus* vc = GetProjectData().m_pVersionControl;
  if (!vc) return FALSE;
  BSTR name = zo::BstrFromAnsi(file ? file : "");
  BSTR answer = nullptr;
  const HRESULT hr = lockName ? vc->QueryFileStatus(name, &answer) : vc->GetFileInfo(name, &answer);
  SysFreeString(name);
  text = zo::TakeText(answer);
  if (hr != S_OK) text.clear();
  return hr == S_OK ? TRUE : FALSE;
}

}  // namespace

namespace {

BOOL HandToVault(HRESULT (IVaultService::*member)(const std::vector<std::string>&), const std::string& file) {
  IVaultService* vault = GetProjectData().m_pVault;
  return vault && (vault->*member)({file}) == S_OK ? TRUE : FALSE;
}

}  // namespace

BOOL ArchiveCheckOutFile(const std::string& file) { return HandToVault(&IVaultService::CheckOut, file); }
BOOL ArchiveCheckInFile(const std::string& file) { return HandToVault(&IVaultService::CheckIn, file); }
BOOL ArchiveCancelCheckOutFile(const std::string& file) { return HandToVault(&IVaultService::CancelCheckOut, file); }
BOOL ArchiveGetFileInfo(const char* file, std::string& text) { return AskArchive(file, text, false); }
BOOL ArchiveQueryStatus(const char* file, std::string& text) { return AskArchive(file, text, true); }

void CProjectData::RefreshWorkspaceArchiveStatus() {
  m_nWorkspaceArchiveStatus = 0;
  m_strWorkspaceArchiveSettings = GetWorkspaceArchiveFileName();
  std::string folder =
      HostGetWorkspaceString(m_pWorkspace, "Arcive", "ArcivePath", 1024, m_strWorkspaceArchiveSettings);
  if (folder.empty()) return;
  if (folder.back() == '\\') folder.pop_back();
  m_strWorkspaceArchivePath = folder + "\\" + FileName(m_workspacePath);
  std::string info;
  int state = 0;
  if (QueryArchiveState(folder.c_str(), m_workspacePath.c_str(), info, &state)) m_nWorkspaceArchiveStatus = state;
}

BOOL CProjectData::GetFileArchiveStatus(const char* project, const char* file, LONG* status) {
  COneProjectData* p = FindProject(project ? project : "");
  if (!p) return FALSE;
  const std::string name = file ? file : "";
  if (SameNoCase(name, p->m_projectFile) || SameNoCase(name, FileName(p->m_projectFile))) {
    *status = p->m_vcState;
    return TRUE;
  }
  COneSourceFile* source = p->FindSourceFile(name.c_str());
  if (!source) source = p->FindSourceByName(name.c_str());
  if (!source) {
    for (const auto& each : p->m_sources)
      if (SameNoCase(each->m_nameWithExt, name)) source = each.get();
  }
  if (!source) return FALSE;
  *status = static_cast<LONG>(source->m_archiveStatus);
  return TRUE;
}

BOOL CProjectData::FillArchiveStatusTable(const StringArray& projects, const StringArray& files, SAFEARRAY* table) {
  if (!table) return FALSE;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(table, 1, &lower);
  SafeArrayGetUBound(table, 1, &upper);
  const std::size_t count = std::min(projects.size(), files.size());
  for (std::size_t i = 0; i < count; ++i) {
    LONG index = lower + static_cast<LONG>(i);
    if (index > upper) break;
    LONG status = 0;
    if (GetFileArchiveStatus(projects[i].c_str(), files[i].c_str(), &status))
      SafeArrayPutElement(table, &index, &status);
  }
  return TRUE;
}

}  // namespace projhub
