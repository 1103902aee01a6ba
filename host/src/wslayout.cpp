// Window layout of a workspace: the toolkit's persistent tree of the
// frame, its bars and the MDI child frames, kept in a profile file.
#include <cstdlib>
#include <cstring>

#include "addin/doctemplate.h"
#include "mfc/app.h"
#include "toolkit/mdiframe.h"
#include "win/profile.h"
#include "zelt/hostutil.h"
#include "zelt/workspacemgr.h"
#include "zelthost/filecheck.h"
#include "zelthost/layoutprofile.h"
#include "zelthost/wspath.h"

namespace zelt {

namespace {

constexpr const char* kDefaultRoot = "WorkState_v1_1";
constexpr int kFloatingDockBar = 59423;

// The toolkit's strategy interface over the host's layout profile.
class ProfileStrategy : public SECPTNStrategy {
 public:
  explicit ProfileStrategy(const std::string& file) : profile_(file.c_str()) {}
  BOOL DeleteNode(const std::string& nodePath) override { return profile_.DeleteNode(nodePath); }
  BOOL WriteNodeValue(const std::string& nodePath, const char* key, const char* value) override {
    return profile_.WriteNodeValue(nodePath, key, value);
  }
  BOOL WriteNodeChildren(const std::string& nodePath, const std::vector<std::string>& children) override {
    return profile_.WriteNodeChildren(nodePath, children);
  }
  BOOL ReadNode(const std::string& nodePath, std::vector<std::string>& children, std::vector<std::string>& keys,
                std::vector<std::string>& values) override {
    return profile_.ReadNode(nodePath, children, keys, values);
  }
  BOOL GetNodeKeys(const std::string& nodePath, std::vector<std::string>& keys) override {
    return profile_.GetNodeKeys(nodePath, keys);
  }
  BOOL Load() { return profile_.Load(); }
  BOOL Save() { return profile_.Save(); }

 private:
  zhost::CMySECPTNStrategyProfile profile_;
};

// A frame made for a restored document whose view lies deeper than its
// first pane (in a splitter) has no active view yet: the document's view in
// it becomes the active one, which the title and the keyboard follow.
void TakeFirstView(CFrameWnd* frame, CDocument* doc) {
  if (!frame || !doc || frame->GetActiveView()) return;
  POSITION pos = doc->GetFirstViewPosition();
  while (pos) {
    CView* view = doc->GetNextView(pos);
    if (view && view->GetParentFrame() == frame) {
      frame->SetActiveView(view, FALSE);
      break;
    }
  }
  frame->OnUpdateFrameTitle(TRUE);
}

CZeltBaseDocTemplate* FindZeltDocTemplate(const std::string& name) {
  CWinApp* app = AfxGetApp();
  if (!app) return nullptr;
  POSITION pos = app->GetFirstDocTemplatePosition();
  while (pos) {
    CDocTemplate* t = app->GetNextDocTemplate(pos);
    CRuntimeClass* rc = t ? t->GetRuntimeClass() : nullptr;
    if (!rc || std::strcmp(rc->m_lpszClassName, "CZeltBaseDocTemplate") != 0) continue;
    auto* zt = static_cast<CZeltBaseDocTemplate*>(t);
    if (std::string(static_cast<LPCSTR>(zt->GetTemplateName())) == name) return zt;
  }
  return nullptr;
}

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

// Whether a document's path names a file: a full path.  A window that holds
// no file names itself (the trace window's "Trace").
bool IsFilePath(const std::string& path) { return HasDrive(path) || (!path.empty() && path[0] == '\\'); }

}  // namespace

BOOL CMySECWorkspaceMgrEx::SaveFrameState(const std::string& rootName, const std::string& file) {
  if (!workspaceOpen_ || file.empty()) return FALSE;
  std::string name = rootName.empty() ? kDefaultRoot : rootName;
  SECPTNFactory factory;
  SECPersistentTreeNode* root = factory.CreateNode(name.c_str());
  WriteFrameState(root);
  WriteDockState(root);
  WriteChildFrames(root);
  ProfileStrategy strategy(file);
  root->SaveTree(strategy);
  if (!strategy.Save()) return FALSE;
  // Whether the active child is maximised: the restore maximises the active
  // child by it.  A child maximised behind it keeps that in its own
  // placement.
  BOOL maximized = FALSE;
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(m_pFrame); mdi && mdi->m_hWndMDIClient) mdi->MDIGetActive(&maximized);
  WritePrivateProfileStringA("WindowPlacement", "ExistMaximizedMDIChildWindow", maximized ? "TRUE" : "FALSE",
                             file.c_str());
  WritePrivateProfileStringA("Format Version", "Version", "2.0", file.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  return TRUE;
}

void CMySECWorkspaceMgrEx::RemoveEmptyFloatingBars(SECPersistentTreeNode* pRoot) {
  SECPersistentTreeNode* dock = pRoot ? pRoot->FindChild("DockState") : nullptr;
  if (!dock) return;
  int bars = 0;
  if (!dock->GetIntValue("Bars", bars)) return;
  for (int i = 0; i < bars; ++i) {
    SECPersistentTreeNode* node = dock->FindChild(("Bar-" + std::to_string(i)).c_str());
    int id = 0, inside = 0;
    if (!node || !node->GetIntValue("BarID", id) || id != kFloatingDockBar) continue;
    node->GetIntValue("Bars", inside);
    if (inside <= 0) dock->RemoveChild(node);
  }
}

BOOL CMySECWorkspaceMgrEx::LoadFrameState(const std::string& rootName, const std::string& file) {
  if (!workspaceOpen_ || file.empty()) return FALSE;
  // A layout that is no settings file (the open told it) is not applied: as one of an older format.
  if (const zhost::FileProblem problem = zhost::CheckSettingsFile(file, nullptr);
      problem != zhost::FileProblem::None && problem != zhost::FileProblem::Missing &&
      problem != zhost::FileProblem::Empty)
    return TRUE;
  std::string name = rootName.empty() ? kDefaultRoot : rootName;
  SECPTNFactory factory;
  SECPersistentTreeNode* root = factory.CreateNode(name.c_str());
  ProfileStrategy strategy(file);
  strategy.Load();
  root->LoadTree(strategy);
  RemoveEmptyFloatingBars(root);
  char version[257] = {};
  GetPrivateProfileStringA("Format Version", "Version", "", version, 256, file.c_str());
  if (std::strtod(version, nullptr) < 2.0) return TRUE;
  LoadChildFrames(root);
  ReadFrameState(root);
  HideAddinBars(m_pFrame);
  ReadDockState(root);
  CFrameWnd* active = m_pActiveRestored;
  if (active) {
    ActivateSavedFrame(active);
  } else if (auto* frame = dynamic_cast<SECMDIFrameWnd*>(m_pFrame)) {
    POSITION pos = frame->m_listControlBars.GetHeadPosition();
    while (pos) {
      auto* bar = static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos));
      auto* sec = dynamic_cast<SECControlBar*>(bar);
      SECControlBarMDIChildWnd* child = sec ? sec->GetMDIChildFrame() : nullptr;
      if (child && child->GetSafeHwnd()) {
        child->MDIActivate();
        break;
      }
    }
  }
  char maximized[257] = {};
  GetPrivateProfileStringA("WindowPlacement", "ExistMaximizedMDIChildWindow", "FALSE", maximized, 256, file.c_str());
  if (active && std::strcmp(maximized, "TRUE") == 0)
    if (auto* child = dynamic_cast<CMDIChildWnd*>(active)) child->MDIMaximize();
  FinishRestore(root, file.c_str());
  return TRUE;
}

BOOL CMySECWorkspaceMgrEx::AcceptChildFrame(CFrameWnd*) { return TRUE; }

BOOL CMySECWorkspaceMgrEx::SaveChildFrame(CDocument* pDoc, CFrameWnd* pFrame, CFrameWnd* pActiveFrame,
                                          SECPersistentTreeNode* pParent, int nIndex) {
  CDocTemplate* docTemplate = SECDocTemplateUtils::FindDocTemplate(pFrame);
  if (!docTemplate || !pDoc || !pParent || !AcceptChildFrame(pFrame) || pDoc->GetPathName().IsEmpty()) return FALSE;
  SECPersistentTreeNode* node = pParent->AddChild(("ViewFrame-" + std::to_string(nIndex)).c_str());
  // A document without a file comes back as a new document of its
  // template, never as a file beside the workspace.
  const std::string path = static_cast<LPCSTR>(pDoc->GetPathName());
  node->SetStringValue("DocPathName", IsFilePath(path) ? zhost::MakeRelativePath(workspacePath_, path).c_str() : "");
  CString docString;
  docTemplate->GetDocString(docString, CDocTemplate::regFileTypeName);
  node->SetStringValue("DocumentString", docString);
  CString templateName;
  if (auto* zt = dynamic_cast<CZeltBaseDocTemplate*>(docTemplate)) templateName = zt->GetTemplateName();
  node->SetStringValue("DocTemplateName", templateName);
  if (!m_bPlacementSaved) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (pFrame->GetWindowPlacement(&wp)) node->SetBinaryValue("WindowPlacement", &wp, sizeof wp);
  }
  node->SetIntValue("IsActiveChildFrame", pFrame == pActiveFrame ? 1 : 0);
  return TRUE;
}

BOOL CMySECWorkspaceMgrEx::OpenFrameDocument(CDocTemplate* pTemplate, const std::string& path, CDocument*& pDoc,
                                             CFrameWnd*& pFrame) {
  pDoc = nullptr;
  pFrame = nullptr;
  if (!pTemplate) return FALSE;
  std::string full = path;
  if (!full.empty() && !HasDrive(full) && full[0] != '\\') full = zhost::ResolvePath(workspacePath_, full);
  pDoc = pTemplate->OpenDocumentFile(full.empty() ? nullptr : full.c_str(), FALSE);
  if (!pDoc) return FALSE;
  POSITION pos = pDoc->GetFirstViewPosition();
  CView* view = pos ? pDoc->GetNextView(pos) : nullptr;
  pFrame = view ? view->GetParentFrame() : nullptr;
  return pFrame ? TRUE : FALSE;
}

BOOL CMySECWorkspaceMgrEx::LoadChildFrame(SECPersistentTreeNode* pNode, CDocument*& pDoc, CFrameWnd*& pFrame,
                                          CFrameWnd*& pActiveFrame) {
  if (!pNode) return FALSE;
  CString docString, templateName, path;
  pNode->GetStringValue("DocumentString", docString);
  pNode->GetStringValue("DocTemplateName", templateName);
  if (templateName.IsEmpty()) return FALSE;
  CZeltBaseDocTemplate* docTemplate = FindZeltDocTemplate(static_cast<LPCSTR>(templateName));
  if (!docTemplate) return FALSE;
  pNode->GetStringValue("DocPathName", path);
  if (pDoc) {
    pFrame = CreateFrameForDocument(pDoc);
    if (!pFrame) pFrame = docTemplate->CreateNewFrame(pDoc, nullptr);
  } else {
    if (CDocument* restored = RestoreDocument(pNode)) {
      pDoc = restored;
      POSITION pos = restored->GetFirstViewPosition();
      CView* view = pos ? restored->GetNextView(pos) : nullptr;
      if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr) {
        frame->InitialUpdateFrame(restored, TRUE);
        TakeFirstView(frame, restored);
      }
      return TRUE;
    }
    OpenFrameDocument(docTemplate, static_cast<LPCSTR>(path), pDoc, pFrame);
  }
  if (!pFrame) return FALSE;
  pFrame->InitialUpdateFrame(pDoc, TRUE);
  TakeFirstView(pFrame, pDoc);
  std::vector<BYTE> data;
  if (pNode->GetBinaryValue("WindowPlacement", data) && data.size() == sizeof(WINDOWPLACEMENT)) {
    WINDOWPLACEMENT wp;
    std::memcpy(&wp, data.data(), sizeof wp);
    wp.length = sizeof wp;
    pFrame->SetWindowPlacement(&wp);
  }
  int active = 0;
  if (pNode->GetIntValue("IsActiveChildFrame", active) && active) pActiveFrame = pFrame;
  for (int i = 0; i < pNode->GetChildCount(); ++i) RestoreViewState(pNode->GetChildAt(i), pDoc, pFrame);
  return TRUE;
}

BOOL CMySECWorkspaceMgrEx::HideAddinBars(CFrameWnd* pFrame) {
  if (!pFrame) return TRUE;
  for (UINT id = 59424; id <= 59647; ++id) {
    CControlBar* bar = pFrame->GetControlBar(id);
    if (bar && dynamic_cast<SECControlBar*>(bar)) pFrame->ShowControlBar(bar, FALSE, FALSE);
  }
  return TRUE;
}

}  // namespace zelt
