// The host program's application: start-up, shut-down, the add-in
// connection at start, DDE and the services the application object and
// the add-in manager ask of the host.
#pragma once

#include <memory>
#include <string>

#include "com/comptr.h"
#include "mfc/app.h"
#include "zelt/application.h"
#include "zelt/editjump.h"
#include "zelt/servermgr.h"
#include "zelt/statusbar.h"
#include "zelt/workspace.h"
#include "zelt/zeltauto.h"
#include "zelt/zeltdoc.h"

namespace zelt {

class CMainFrame;

class CZeltCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
  // "/ExitAfterStart": close the host as soon as start-up is done, after
  // reporting each connected add-in on standard output.
  BOOL m_bExitAfterStart = FALSE;
};

// The recent-file list whose size the Options sheet reads and sets;
// writing the list also writes its size.
class CMyRecentFileList : public CRecentFileList {
 public:
  CMyRecentFileList(UINT nStart, LPCSTR section, LPCSTR format, int nSize, int nMaxDispLen);
  void SetSize(int nSize);
  // The count the list gets at the next start: written with the list,
  // while the list keeps its present length.
  void SetNextSize(int nSize) { nextSize_ = nSize; }
  int NextSize() const { return nextSize_ > 0 ? nextSize_ : m_nSize; }
  void WriteList() override;

 private:
  int nextSize_ = 0;
};

class CZeltApp : public CWinApp, public HostServices, public ManagerSite {
 public:
  CZeltApp();
  ~CZeltApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL OnDDECommand(LPSTR lpszCommand) override;
  CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  // Opens entry (id - 57616) of the recent-file list through the host
  // document; an entry that fails to open stays in the list.
  afx_msg BOOL OnRecentFile(UINT nID);
  afx_msg void OnSaveDataAs();
  // File New: workspace, project and file pages; the project page is
  // active while no project is.
  afx_msg void OnFileNew();
  // File Open: the host document's open dialog.
  afx_msg void OnOpenFile();
  afx_msg void OnUpdateSaveDataAs(CCmdUI* pCmdUI);

  // Start-up steps that tests drive one by one.
  // Loads "ZeltRes.dll"; FALSE after the "Not Found ZeltRes.dll" box.
  BOOL LoadResourceLibrary();
  // "<installation>\SYSTEM\LIB;<old PATH>", with its line on stdout.
  static void ExtendPath(const std::string& programFile);
  void ResolveFolders();
  void CreateDocumentTemplates();
  // The program's full file name (Windows form).
  virtual std::string ProgramFile() const;
  BOOL ConnectAddins();
  std::string LoadString(UINT id) const;
  // The full path of the loaded resource library ("" before it is).
  std::string ResourceLibraryPath() const;

  const std::string& GetProgramFolder() const { return programFolder_; }
  const std::string& RootFolder() const { return rootFolder_; }
  CServerManager* GetManager() const { return manager_.get(); }
  CApplication* GetApplication() const { return application_.Get(); }
  CEditJump* GetEditJump() const { return editJump_.Get(); }
  CWorkspace* GetWorkspace() const { return workspace_.Get(); }
  CZeltAuto* GetZeltAuto() const { return zeltAuto_.Get(); }
  CZeltDoc* GetDocument() const { return doc_.get(); }
  CMainFrame* GetMainFrame() const;
  BOOL ExitAfterStart() const { return exitAfterStart_; }
  // The exit of a headless /ExitAfterStart run was refused by a question
  // that nobody could answer: the program ends anyway, with status 1.
  void EndUnanswered() { endedUnanswered_ = TRUE; }
  // The program (not a test driving the application object) shows its
  // windows on the X display named by DISPLAY, unless /ExitAfterStart is
  // given or ZELT_DISPLAY is "0".
  void AllowDisplay() { displayAllowed_ = TRUE; }

  // HostServices
  CServerManager* Manager() override { return manager_.get(); }
  HWND MainWindow() override;
  std::string HelpFilePath() override { return helpFilePath_; }
  std::string StartFolder() override { return startFolder_; }
  // The folders of the open workspace's and the active project's files.
  std::string WorkspacePath() override;
  std::string ProjectPath() override;
  std::string OffsetPathName(const std::string& base, const std::string& path) override;
  IDispatch* HostObject(const std::string& name) override;
  BOOL OpenFile(const std::string& path, LONG typeId) override;
  void SetRecentPathName(const std::string& path) override;
  void ShowNewDialog(LONG pageSet, LONG activePages, LONG value, bool inProject) override;
  HWND ActiveDockWnd() override;
  void SetActiveDockWnd(HWND hwnd) override;
  MenuContext Menus() override;
  void RedrawMenuBar() override;
  void RemoveCommandItems(LONG id) override;
  BOOL HasButtonImage(LONG id) override;
  BOOL RegisterBitmaps(LONG bitmapId, LONG bitmapId2, const LONG* ids, LONG count, LONG module = 0) override;
  BOOL AddToolButton(const std::string& name, LONG position, LONG style, LONG id) override;
  BOOL ShowToolBarByName(const std::string& name, BOOL show) override;
  std::vector<HWND> ComboBoxes(LONG id) override;
  BOOL AddComboButton(LONG id, LONG style, LONG width, LONG a, LONG b) override;
  BOOL AddSystemToolButton(LONG barId, const std::string& name, LONG position, LONG id) override;
  BOOL CreateSystemToolButton(LONG id) override;
  BOOL DeleteSystemToolButton(LONG id) override;
  BOOL LoadShortcuts(SECShortcutTable& table) override;
  // The stored shortcut table, applied again when there is one.
  void ReloadShortcuts();
  // The add-in connection sheet (54011) and the About box (57664).
  afx_msg void OnConnections();
  afx_msg void OnAbout();
  void SaveAndApplyShortcuts(SECShortcutTable& table) override;
  std::string AccelKeyString(LONG id) override;

  // ManagerSite
  IDispatch* ApplicationDispatch() override;
  std::string String(UINT id) override { return LoadString(id); }
  int ShowMessage(const std::string& text, UINT type) override;
  DWORD UiThreadId() override { return uiThreadId_; }
  void StoreShortcuts(SECShortcutTable& table) override { SaveAndApplyShortcuts(table); }

 private:
  HINSTANCE resources_;
  std::string programFolder_;
  std::string rootFolder_;
  std::string startFolder_;
  std::string helpFilePath_;
  zc::ComPtr<CApplication> application_;
  zc::ComPtr<CEditJump> editJump_;
  zc::ComPtr<CWorkspace> workspace_;
  zc::ComPtr<zc::ComObject<CZeltAuto>> zeltAuto_;
  std::unique_ptr<CZeltDoc> doc_;
  std::unique_ptr<CServerManager> manager_;
  zc::ComPtr<CStatusBarEx> statusBar_;
  DWORD uiThreadId_ = 0;
  BOOL exitAfterStart_ = FALSE;
  BOOL endedUnanswered_ = FALSE;
  BOOL displayAllowed_ = FALSE;
  // The parsed command line; the framework keeps a pointer to it.
  CZeltCommandLineInfo cmdInfo_;
  DECLARE_MESSAGE_MAP()
};

CZeltApp* GetZeltApp();
// A string of the host's resources; "" without the application.
std::string HostString(UINT id);
// The add-in manager and the main frame; null without the application.
CServerManager* AppManager();
CMainFrame* AppFrame();

// Shows the resource string id with a line feed and text appended when
// text is given.
int ShowMessageWithText(UINT id, UINT type, const std::string& text = {});

}  // namespace zelt
