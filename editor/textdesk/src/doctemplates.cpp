// The source template: name completion, second windows on open files,
// hidden openings, the idle check of files, print jobs and the
// continuation of the host's find and replace requests.
#include "textdesk/doctemplates.h"

#include <string>

#include "addin/addin.h"
#include "internal.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "textdesk/dbglink.h"
#include "textdesk/editjump.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "textdesk/sourceview.h"
#include "ui/window.h"
#include "win/filesys.h"

namespace textdesk {

namespace {

CString FullPath(const CString& path) {
  char buffer[MAX_PATH * 4] = {};
  const DWORD n = GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
  return n == 0 || n >= sizeof buffer ? path : CString(buffer);
}

bool IsAbsolute(const char* p) { return (p[0] && p[1] == ':') || p[0] == '\\' || p[0] == '/'; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The host's folders in completion order: project, workspace, work folder.
std::vector<CString> CompletionFolders() {
  std::vector<CString> folders;
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return folders;
  using Getter = HRESULT (zaddin::IApplication::*)(BSTR*);
  for (Getter get : {&zaddin::IApplication::get_ProjectPath, &zaddin::IApplication::get_WorkspacePath,
                     &zaddin::IApplication::get_WorkfolderPath}) {
    CString folder(HostFolder(get).c_str());
    // A project or workspace path names its file; its folder is meant.
    const char* p = folder;
    const char* slash = nullptr;
    for (const char* q = p; *q; ++q)
      if (IsSeparator(*q)) slash = q;
    if (!folder.IsEmpty() && get != &zaddin::IApplication::get_WorkfolderPath && slash && FileExists(folder) &&
        !(GetFileAttributesA(folder) & FILE_ATTRIBUTE_DIRECTORY))
      folder = CString(p, static_cast<int>(slash - p));
    folders.push_back(folder);
  }
  return folders;
}

CString CompletePath(const CString& path) {
  const std::vector<CString> folders = CompletionFolders();
  for (const CString& folder : folders) {
    if (folder.IsEmpty()) continue;
    const CString full = GetFullPathFromFolder(path, folder);
    if (FileExists(full)) return full;
  }
  for (const CString& folder : folders)
    if (!folder.IsEmpty()) return GetFullPathFromFolder(path, folder);
  return IsAbsolute(path) ? FullPath(path) : CString();
}

// One continuation of the find and replace requests runs at a time.
bool g_continuing = false;

}  // namespace

CString GetFullPathFromFolder(const CString& path, const CString& folder) {
  if (IsAbsolute(path) || folder.IsEmpty()) return FullPath(path);
  std::string joined(static_cast<const char*>(folder));
  if (!IsSeparator(joined.back())) joined += '\\';
  joined += static_cast<const char*>(path);
  return FullPath(CString(joined.c_str()));
}

BOOL IsInTempFolder(const CString& path) {
  char temp[MAX_PATH * 4] = {};
  const DWORD n = GetTempPathA(sizeof temp, temp);
  if (n == 0 || n >= sizeof temp || path.IsEmpty()) return FALSE;
  std::string folder(static_cast<const char*>(FullPath(CString(temp))));
  std::string file(static_cast<const char*>(FullPath(path)));
  for (std::string* s : {&folder, &file})
    for (char& c : *s)
      if (c == '/') c = '\\';
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  if (folder.empty() || file.size() <= folder.size() + 1 || file[folder.size()] != '\\') return FALSE;
  return CString(file.substr(0, folder.size()).c_str()).CompareNoCase(folder.c_str()) == 0;
}

void DeletePrintedFile(const CString& path) {
  if (IsInTempFolder(path) && FileExists(path)) DeleteFileA(path);
}

void CheckTemplateFiles(CDocTemplate* templ) {
  const BOOL connected = IsTargetConnected();
  for (CSourceDocument* doc : SourceDocumentsOf(templ)) {
    doc->CheckFileOnDisk(0);
    if (IsTargetConnected() != connected) break;
  }
}

BOOL CloseTemplateDocuments(CDocTemplate* templ, BOOL askToSave) {
  if (!templ) return TRUE;
  std::vector<CDocument*> docs;
  POSITION pos = templ->GetFirstDocPosition();
  while (pos) docs.push_back(templ->GetNextDoc(pos));
  for (CDocument* doc : docs) {
    if (askToSave && !doc->SaveModified()) return FALSE;
    doc->OnCloseDocument();
  }
  return TRUE;
}

LONG ContinueEditJumpRequest(CDocTemplate* templ, CDocument* except, IDispatch* editJump) {
  if (g_continuing || !templ || !editJump) return 0;
  g_continuing = true;
  const bool replace = PropertyLong(editJump, "JumpType") == 1;
  const bool every = replace ? PropertyLong(editJump, "ReplaceAll") != 0 : PropertyLong(editJump, "SetBookmark") != 0;
  std::vector<CDocument*> docs;
  POSITION pos = templ->GetFirstDocPosition();
  while (pos) docs.push_back(templ->GetNextDoc(pos));
  LONG result = 0;
  for (CDocument* doc : docs) {
    if (doc == except) continue;
    POSITION vp = doc->GetFirstViewPosition();
    auto* view = vp ? dynamic_cast<CSourceView*>(doc->GetNextView(vp)) : nullptr;
    if (!view) continue;
    const LONG answer = HandleEditJumpRequest(view, 1, editJump);
    if (answer == 0) continue;
    result = answer;
    if (!every) {
      if (auto* source = dynamic_cast<CSourceDocument*>(doc)) source->ActivateFrame();
      break;
    }
  }
  g_continuing = false;
  return result;
}

}  // namespace textdesk

using textdesk::DeletePrintedFile;

CSourceDocTemplate::~CSourceDocTemplate() { RememberPrintedFile(CString(), CString()); }

CDocument* CSourceDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  const CString given(lpszPathName ? lpszPathName : "");
  if (!bMakeVisible) {
    const CString full = given.IsEmpty() ? given : textdesk::GetFullPathFromFolder(given, CString());
    POSITION pos = GetFirstDocPosition();
    while (pos && !full.IsEmpty()) {
      CDocument* doc = GetNextDoc(pos);
      auto* source = dynamic_cast<CSourceDocument*>(doc);
      const CString open = source && !source->m_strFilePath.IsEmpty() ? source->m_strFilePath : doc->GetPathName();
      if (!open.IsEmpty() && textdesk::GetFullPathFromFolder(open, CString()).CompareNoCase(full) == 0) return nullptr;
    }
    return CZeltBaseDocTemplate::OpenDocumentFile(full.IsEmpty() ? nullptr : static_cast<const char*>(full), FALSE);
  }
  const CString completed = given.IsEmpty() ? given : textdesk::CompletePath(given);
  if (!completed.IsEmpty() && textdesk::FileExists(completed)) {
    for (CSourceDocument* doc : textdesk::SourceDocumentsOf(this)) {
      if (!doc->MatchesPath(completed)) continue;
      auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
      CFrameWnd* frame = CreateNewFrame(doc, main ? main->MDIGetActive() : nullptr);
      if (!frame) return nullptr;
      InitialUpdateFrame(frame, doc, TRUE);
      frame->ActivateFrame();
      return doc;
    }
  }
  return CZeltBaseDocTemplate::OpenDocumentFile(completed.IsEmpty() ? nullptr : static_cast<const char*>(completed),
                                                TRUE);
}

void CSourceDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  CZeltBaseDocTemplate::InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
  if (!bMakeVisible && pFrame) pFrame->SetActiveView(nullptr);
}

void CSourceDocTemplate::OnIdle() {
  CZeltBaseDocTemplate::OnIdle();
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd() == ::GetForegroundWindow()) textdesk::CheckTemplateFiles(this);
}

int CSourceDocTemplate::CountDocuments() const {
  int n = 0;
  POSITION pos = GetFirstDocPosition();
  while (pos) {
    GetNextDoc(pos);
    ++n;
  }
  return n;
}

CDocument* CSourceDocTemplate::PrintFile(const CString& path, const CString& title, int kind) {
  LONG dock = 0;
  zaddin::IApplication* app = zaddin::State().app;
  if (app) app->get_ActiveDockWnd(&dock);
  m_nPrinting = 0;
  auto* doc = dynamic_cast<CSourceDocument*>(CZeltBaseDocTemplate::OpenDocumentFile(path, TRUE));
  if (!doc) {
    m_nPrinting = 1;
    return nullptr;
  }
  doc->m_printJob.mark = kind;
  doc->m_printJob.path = path;
  doc->m_printJob.title = title;
  doc->m_printJob.dockWnd = dock;
  doc->SetTitle(title);
  RememberPrintedFile(path, title);
  if (kind == 1) {
    if (CFrameWnd* frame = doc->GetDocumentFrame()) {
      frame->ShowWindow(SW_HIDE);
      frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    }
  } else if (CView* view = doc->GetCurrentView()) {
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  }
  m_nPrinting = 1;
  return doc;
}

void CSourceDocTemplate::RememberPrintedFile(const CString& path, const CString& title) {
  const CString full = path.IsEmpty() ? path : textdesk::GetFullPathFromFolder(path, CString());
  if (!m_strPrintedPath.IsEmpty() && m_strPrintedPath.CompareNoCase(full) != 0) DeletePrintedFile(m_strPrintedPath);
  m_strPrintedPath = full;
  m_strPrintedTitle = title;
}
