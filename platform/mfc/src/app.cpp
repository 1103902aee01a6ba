/*
 * Runs an application object from start to exit: AfxWinMain takes the registered CWinApp through
 * InitApplication, InitInstance and Run. The CWinApp constructor does the registering, so the
 * object must exist before AfxWinMain is called. Settings go to the registry once a registry key
 * is set and to an INI file otherwise, and the recent file list is stored through the same profile
 * calls. Document work is passed on to a CDocManager that AddDocTemplate creates. The command line
 * is parsed word by word into a CCommandLineInfo, which ProcessShellCommand then acts on.
 */
#include <cstring>
#include <memory>
#include <string>

#include "mfc/app.h"
#include "ui/msgbox.h"
#include "win/atom.h"
#include "mfc/exception.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/filesys.h"
#include "win/module.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/registry.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace zmfc {
void SetAppThread(CWinThread* pThread);
}

namespace {
// Set by the constructor of CWinApp. Null before that and after the registered object is
// destroyed, so users of AfxGetApp have to test it.
CWinApp* g_app = nullptr;

// The module's file name without folder and extension: "C:\Tools\edit.exe" gives "edit". Both
// kinds of slash are searched and the later one wins; with neither, both searches give -1 and
// Mid(0) keeps the whole name. A dot in first place is not taken for the start of an extension.
CString ProgramTitle() {
  char buf[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(HMODULE(), buf, sizeof buf);
  CString path(buf, static_cast<int>(n));
  int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  CString name = path.Mid(cut + 1);
  int dot = name.ReverseFind('.');
  return dot > 0 ? name.Left(dot) : name;
}

// Binary values in INI files: two letters 'A'.. per byte, low half first.
CString EncodeBinary(const BYTE* p, UINT n) {
  // 0x3A becomes "KD": the low half 10 is 'A' + 10, the high half 3 is 'A' + 3. GetProfileBinary
  // reverses this and has to keep the same order.
  CString s;
  for (UINT i = 0; i < n; ++i) {
    s += static_cast<char>('A' + (p[i] & 0x0F));
    s += static_cast<char>('A' + ((p[i] >> 4) & 0x0F));
  }
  return s;
}

// The bytes of a value of type type in the application's section; false
// when there is none of that type.
bool QueryValue(CWinApp& app, LPCSTR section, LPCSTR entry, DWORD type, std::string& bytes) {
  // GetSectionKey creates a section that is not there yet, so even a read can add an empty key to
  // the registry. The key belongs to this function, which closes it on both outcomes below.
  HKEY key = app.GetSectionKey(section);
  if (!key) return false;
  DWORD found = 0, size = 0;
  // With no buffer given, this call reports just the type and the size; the bytes are fetched only
  // when the type fits.
  LONG r = RegQueryValueExA(key, entry, nullptr, &found, nullptr, &size);
  // A text may have been stored as an expandable one.
  bool ok = r == ERROR_SUCCESS && (found == type || (type == REG_SZ && found == REG_EXPAND_SZ));
  if (ok) {
    bytes.assign(size, '\0');
    ok = RegQueryValueExA(key, entry, nullptr, &found, reinterpret_cast<LPBYTE>(bytes.data()), &size) == ERROR_SUCCESS;
    // The second call sets size to the number of bytes it delivered, and the string is cut to
    // that. For a text this can include the terminating NUL.
    bytes.resize(size);
  }
  RegCloseKey(key);
  return ok;
}

// Stores a value of type type in the application's section.
BOOL SetValue(CWinApp& app, LPCSTR section, LPCSTR entry, DWORD type, const BYTE* data, DWORD size) {
  HKEY key = app.GetSectionKey(section);
  if (!key) return FALSE;
  LONG r = RegSetValueExA(key, entry, 0, type, data, size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

// Runs f(app, entry name, index) for each entry of a recent file list.
template <class F>
void ForEachEntry(const CString& format, int count, F f) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < count; ++i) {
    CString entry;
    // Entry numbers start at 1 while the index starts at 0: with the format "File%d", slot 0 is
    // stored as "File1".
    entry.Format(format, i + 1);
    f(*app, entry, static_cast<size_t>(i));
  }
}
}  // namespace

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() {
  CWinThread* pThread = AfxGetThread();
  return pThread ? pThread->GetMainWnd() : nullptr;
}

LPCSTR AfxGetAppName() { return g_app ? g_app->m_pszAppName : ""; }

void AfxPostQuitMessage(int nExitCode) { PostQuitMessage(nExitCode); }

// The m_psz members point into the CString members beside them, so whoever changes one of these
// strings must set its pointer again, as SetRegistryKey does. The program's file name is worked
// out first because it stands in for a missing application name and also forms the INI name,
// "edit.INI" for "edit".
CWinApp::CWinApp(LPCSTR lpszAppName) : m_hInstance(AfxGetInstanceHandle()) {
  if (lpszAppName) m_strAppName = lpszAppName;
  m_nThreadID = GetCurrentThreadId();
  // The application object is not to be deleted by the thread code when its thread ends; its
  // lifetime belongs to whoever defined it.
  m_bAutoDelete = FALSE;
  g_app = this;
  zmfc::SetAppThread(this);
  m_strExeName = ProgramTitle();
  m_pszExeName = m_strExeName;
  if (m_strAppName.IsEmpty()) m_strAppName = m_strExeName;
  m_pszAppName = m_strAppName;
  // A message box given no caption names the application.
  zui::SetProgramName(m_strAppName.GetString());
  m_strProfileName = m_strExeName + ".INI";
  m_pszProfileName = m_strProfileName;
}

// Frees what the object owns without saving anything: the settings and the recent file list are
// written in ExitInstance, which has to run earlier.
CWinApp::~CWinApp() {
  if (m_atomApp) ::GlobalDeleteAtom(m_atomApp);
  if (m_atomSystemTopic) ::GlobalDeleteAtom(m_atomSystemTopic);
  if (m_hDevMode) GlobalFree(m_hDevMode);
  if (m_hDevNames) GlobalFree(m_hDevNames);
  delete m_pDocManager;
  m_pDocManager = nullptr;
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  // A later CWinApp may have registered itself in the meantime; its registration and caption are
  // then left alone.
  if (g_app == this) {
    g_app = nullptr;
    zui::SetProgramName("");
  }
  zmfc::SetAppThread(nullptr);
}

// Copies the start parameters into the application object, where ParseCommandLine and the code
// that shows the main window find them. It must therefore run before InitInstance. A null
// hInstance keeps the instance handle already set.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
  if (hInstance) AfxSetInstanceHandle(hInstance);
  CWinApp* app = AfxGetApp();
  if (app) {
    app->m_hInstance = AfxGetInstanceHandle();
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
  }
  return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AfxGetApp();
  if (!app || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return -1;
  if (!app->InitApplication()) return -1;
  // A FALSE from InitInstance ends the program without entering Run. A main window that was
  // already created is destroyed first, and the exit code comes from ExitInstance.
  if (!app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

BOOL CWinApp::InitApplication() {
  // Zero creates no recent file list. An application that wants one calls LoadStdProfileSettings
  // again with a size, usually from InitInstance.
  LoadStdProfileSettings(0);
  return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  // A run that only registered or unregistered file types leaves the stored settings untouched.
  // m_nShellCommandDone is set by ProcessShellCommand.
  if (m_nShellCommandDone != CCommandLineInfo::AppRegister && m_nShellCommandDone != CCommandLineInfo::AppUnregister) {
    SaveStdProfileSettings();
  }
  // When the message loop has ended with WM_QUIT, wParam holds the code given to PostQuitMessage.
  return static_cast<int>(m_msgCur.wParam);
}

// Idle work comes in two rounds. Round 0 does the thread's work and gives each document template
// its turn, then returns TRUE to ask for another round; round 1 does the thread's work alone and
// returns FALSE, which ends the idle phase until new messages arrive.
BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWinThread::OnIdle(lCount);
    if (m_pDocManager) {
      for (POSITION pos = m_pDocManager->GetFirstDocTemplatePosition(); pos;)
        m_pDocManager->GetNextDocTemplate(pos)->OnIdle();
    }
  } else if (lCount == 1) {
    CWinThread::OnIdle(lCount);
  }
  return lCount < 1;
}

// --------------------------------------------------------------- profile

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
  // From here on the profile calls use the registry. The profile name changes from the INI file
  // name to the application name because it becomes the last part of the key path: key "Vendor"
  // and application "Edit" give "Software\Vendor\Edit". Call this before LoadStdProfileSettings,
  // or the recent files are read from the INI file and later written to the registry.
  m_strRegistryKey = lpszRegistryKey;
  m_pszRegistryKey = m_strRegistryKey;
  m_strProfileName = m_strAppName;
  m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey(key);
}

// Opens the application's key under HKEY_CURRENT_USER and creates it if needed. Returns a null
// handle when no registry key is set or the call fails; otherwise the caller must close the
// handle.
HKEY CWinApp::GetAppRegistryKey() {
  if (!m_pszRegistryKey || !*m_pszRegistryKey) return HKEY();
  CString path;
  path.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
  HKEY key;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return HKEY();
  return key;
}

// The caller owns the returned key and closes it. The application key is needed only to reach the
// section, so it is closed here whether or not the section could be opened.
HKEY CWinApp::GetSectionKey(LPCSTR lpszSection) {
  HKEY app = GetAppRegistryKey();
  if (!app) return HKEY();
  HKEY key;
  DWORD disposition = 0;
  LONG r = RegCreateKeyExA(app, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr, &key,
                           &disposition);
  RegCloseKey(app);
  return r == ERROR_SUCCESS ? key : HKEY();
}

// Gives nDefault for a null name, a missing entry or, in the registry, a value that is not a
// REG_DWORD. The result is unsigned, so a default of -1 comes back as 0xFFFFFFFF and has to be
// cast by the caller.
UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
  if (!lpszSection || !lpszEntry) return static_cast<UINT>(nDefault);
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    HKEY key = GetSectionKey(lpszSection);
    if (!key) return static_cast<UINT>(nDefault);
    DWORD type = 0, value = 0, size = sizeof value;
    LONG r = RegQueryValueExA(key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return (r == ERROR_SUCCESS && type == REG_DWORD) ? value : static_cast<UINT>(nDefault);
  }
  return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

// The registry gets a four-byte REG_DWORD, the type GetProfileInt insists on; the INI file gets
// decimal text, with a minus sign for negative values.
BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
  if (!lpszSection || !lpszEntry) return FALSE;
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    const DWORD value = static_cast<DWORD>(nValue);
    return SetValue(*this, lpszSection, lpszEntry, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  CString text;
  text.Format("%d", nValue);
  return WritePrivateProfileStringA(lpszSection, lpszEntry, text, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
  CString def = lpszDefault ? lpszDefault : "";
  if (!lpszSection || !lpszEntry) return def;
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    std::string buf;
    // A stored expandable text is accepted too, but is returned as it was stored, with names such
    // as %PATH% not replaced.
    if (!QueryValue(*this, lpszSection, lpszEntry, REG_SZ, buf)) return def;
    return CString(buf.c_str());  // up to the terminating NUL
  }
  // The call reports size - 1 characters when the text was cut, so only a smaller count proves
  // that it is complete. A text of exactly 255 characters fills the first buffer, looks cut, and
  // is read again with 512, where 255 is below 511.
  for (DWORD size = 256;; size *= 2) {
    std::string buf(size, '\0');
    DWORD n = GetPrivateProfileStringA(lpszSection, lpszEntry, def, buf.data(), size, m_pszProfileName);
    if (n < size - 1) return CString(buf.c_str());
  }
}

// A null lpszEntry removes the whole section and a null lpszValue removes one entry.
// WritePrivateProfileString has the same convention, so the INI branch passes the arguments on
// unchanged, while the registry branch has to carry out each case itself.
BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
  if (!lpszSection) return FALSE;
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    if (!lpszEntry) {
      HKEY app = GetAppRegistryKey();
      if (!app) return FALSE;
      LONG r = RegDeleteTreeA(app, lpszSection);
      RegCloseKey(app);
      // Removing something that is not there counts as success, here and for a single entry below.
      return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
    }
    // The length includes the terminating NUL, as the registry expects for REG_SZ.
    if (lpszValue)
      return SetValue(*this, lpszSection, lpszEntry, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                      static_cast<DWORD>(std::strlen(lpszValue) + 1));
    HKEY key = GetSectionKey(lpszSection);
    if (!key) return FALSE;
    LONG r = RegDeleteValueA(key, lpszEntry);
    RegCloseKey(key);
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
  }
  return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

// On TRUE the caller owns the array in *ppData and frees it with delete[]. On FALSE the outputs
// are null and 0, except when one of the output pointers itself is null, in which case nothing is
// written.
BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
  if (!ppData || !pBytes) return FALSE;
  *ppData = nullptr;
  *pBytes = 0;
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    std::string bytes;
    if (!QueryValue(*this, lpszSection, lpszEntry, REG_BINARY, bytes)) return FALSE;
    // A value of no bytes is still a success: the caller gets an array it must free, with *pBytes
    // at 0.
    std::unique_ptr<BYTE[]> data(new BYTE[bytes.empty() ? 1 : bytes.size()]);
    std::memcpy(data.get(), bytes.data(), bytes.size());
    *ppData = data.release();
    *pBytes = static_cast<UINT>(bytes.size());
    return TRUE;
  }
  CString text = GetProfileString(lpszSection, lpszEntry, nullptr);
  // Each byte takes two letters, so an odd length cannot come from EncodeBinary. An empty text
  // cannot be told from a missing entry and gives FALSE, unlike an empty value in the registry.
  if (text.IsEmpty() || text.GetLength() % 2) return FALSE;
  UINT n = static_cast<UINT>(text.GetLength() / 2);
  std::unique_ptr<BYTE[]> data(new BYTE[n]);
  for (UINT i = 0; i < n; ++i) {
    // "KD" gives lo = 10 and hi = 3, put together as 0x3A. Any character outside 'A' to 'P'
    // rejects the whole value; the unique_ptr then frees the array, and the outputs stay null and
    // 0.
    int lo = text[static_cast<int>(2 * i)] - 'A';
    int hi = text[static_cast<int>(2 * i + 1)] - 'A';
    if (lo < 0 || lo > 15 || hi < 0 || hi > 15) return FALSE;
    data[i] = static_cast<BYTE>(lo | (hi << 4));
  }
  *ppData = data.release();
  *pBytes = n;
  return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  if (m_pszRegistryKey && *m_pszRegistryKey) return SetValue(*this, lpszSection, lpszEntry, REG_BINARY, pData, nBytes);
  return WriteProfileString(lpszSection, lpszEntry, EncodeBinary(pData, nBytes));
}

// The list is created once: when it exists, a later call ignores nMaxMRU and neither resizes nor
// rereads it. The preview page count is read on each call.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  if (nMaxMRU != 0 && !m_pRecentFileList) {
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
  }
  m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
  if (m_nNumPreviewPages != 0) WriteProfileInt("Settings", "PreviewPages", static_cast<int>(m_nNumPreviewPages));
}

// ------------------------------------------------------------- documents

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // The manager is created with the first template, and the other document methods take a null
  // m_pDocManager to mean that the application has no templates.
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

// pos must be a non-null position from GetFirstDocTemplatePosition. Such a position exists only
// when there is a manager, which is why m_pDocManager is not tested here.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return m_pDocManager->GetNextDocTemplate(pos); }

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

// Without a manager there are no documents to save, so TRUE lets closing go ahead.
BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() { return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0; }

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  if (m_pDocManager) return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
  // The file dialog also works in an application without templates, through a manager that lives
  // just for this call.
  CDocManager tmp;
  return tmp.DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}
void CWinApp::OnFileOpen() {
  if (m_pDocManager) m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit() {
  // Goes through the main window's own closing, so that its WM_CLOSE handler can still ask about
  // unsaved work or refuse. Destroying the window here would skip that.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// UpdateMenu gives the entries consecutive command ids, so the distance from the first id is the
// slot: the third entry has index 2. FALSE means the command was not handled here and may be
// offered elsewhere.
BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList) return FALSE;
  int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
  if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize()) return FALSE;
  if ((*m_pRecentFileList)[nIndex].IsEmpty()) return FALSE;
  // A file that cannot be opened is dropped from the list. The command still counts as handled.
  if (!OpenDocumentFile((*m_pRecentFileList)[nIndex])) m_pRecentFileList->Remove(nIndex);
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  // With no list there is nothing to fill in, so the placeholder item is just greyed.
  if (!m_pRecentFileList)
    pCmdUI->Enable(FALSE);
  else
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

void CWinApp::HideApplication() {
  if (m_pMainWnd) m_pMainWnd->ShowWindow(SW_HIDE);
}

void CWinApp::EnableShellOpen() {
  m_bShellOpenEnabled = TRUE;
  // Global atoms are counted by the system. Adding each one once, however often this is called,
  // matches the single GlobalDeleteAtom in the destructor.
  if (!m_atomApp) m_atomApp = ::GlobalAddAtomA(m_pszExeName);
  if (!m_atomSystemTopic) m_atomSystemTopic = ::GlobalAddAtomA("system");
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat) {
  if (m_pDocManager) m_pDocManager->RegisterShellFileTypes(bCompat);
}
void CWinApp::UnregisterShellFileTypes() {
  if (m_pDocManager) m_pDocManager->UnregisterShellFileTypes();
}

BOOL CWinApp::OnDDECommand(LPSTR lpszCommand) {
  return m_pDocManager ? m_pDocManager->OnDDECommand(lpszCommand) : FALSE;
}

HICON CWinApp::LoadIcon(LPCSTR lpszResourceName) const { return ::LoadIconA(AfxGetResourceHandle(), lpszResourceName); }
// The number travels in place of the name pointer, so both overloads share one lookup in the
// resource module.
HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEA(nIDResource)); }
// A null instance selects the system's predefined icons instead of the program's resources.
HICON CWinApp::LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(HINSTANCE(), lpszIconName); }
HCURSOR CWinApp::LoadCursor(LPCSTR lpszResourceName) const {
  return ::LoadCursorA(AfxGetResourceHandle(), lpszResourceName);
}
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCEA(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(HINSTANCE(), lpszCursorName); }

// ---------------------------------------------------------- command line

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  // An empty command line yields no words, so ParseParam is never called and rCmdInfo keeps its
  // initial values.
  std::vector<std::string> words = zw::SplitCommandLine(m_lpCmdLine ? m_lpCmdLine : "");
  for (size_t i = 0; i < words.size(); ++i) {
    const char* param = words[i].c_str();
    BOOL bFlag = FALSE;
    BOOL bLast = i + 1 == words.size();
    // A native absolute path ("/home/me/run.zxk") is a file name, not a
    // switch: a switch word holds no further '/' and names no file.
    const bool nativePath = param[0] == '/' && (std::strchr(param + 1, '/') || std::strchr(param + 1, '\\') ||
                                                GetFileAttributesA(param) != INVALID_FILE_ATTRIBUTES);
    // "/pt" is passed on as the flag "pt", while "/home/me/run.zxk" keeps its slash and is passed
    // on as a file name. The path test covers only words starting with '/'; a word starting with
    // '-' is a switch in any case. One leading character is removed, so "--p" arrives as "-p" and
    // matches no flag.
    if ((param[0] == '-' || param[0] == '/') && !nativePath) {
      bFlag = TRUE;
      ++param;
    }
    rCmdInfo.ParseParam(param, bFlag, bLast);
  }
}

// The result tells the caller whether to go on running: FALSE for a print or registration run, or
// when no window or document came up. The command is noted first because ExitInstance later
// decides by it whether to save settings.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  m_nShellCommandDone = rCmdInfo.m_nShellCommand;
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // The command is routed first so that a message map entry for ID_FILE_NEW can take it; the
      // built-in handler is the fallback. Since neither reports a result, success is judged by
      // whether there is a main window afterwards.
      if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      // Printing needs a printer; the document is opened and nothing more.
      m_nCmdShow = SW_HIDE;
      OpenDocumentFile(rCmdInfo.m_strFileName);
      return FALSE;
    case CCommandLineInfo::FileDDE:
      // The window stays hidden because the documents are to be named later by DDE commands. This
      // only works if the main window is shown with m_nCmdShow after this call.
      m_nCmdShow = SW_HIDE;
      return TRUE;
    case CCommandLineInfo::AppRegister:
      RegisterShellFileTypes(TRUE);
      return FALSE;
    case CCommandLineInfo::AppUnregister:
      UnregisterShellFileTypes();
      return FALSE;
    case CCommandLineInfo::FileNothing:
    default:
      return TRUE;
  }
}

CCommandLineInfo::CCommandLineInfo() = default;
CCommandLineInfo::~CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag)
    ParseParamFlag(pszParam);
  else
    ParseParamNotFlag(pszParam);
  // Called after each word but acting on the last one only, when the file name and the flags are
  // all known.
  ParseLast(bLast);
}

// Compares whole words without regard to case, so "PT" and "pt" are the same and "p" does not
// catch "pt". Unknown flags are ignored. When several flags name a command, the last one wins.
void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
  CString p(pszParam);
  if (p.CompareNoCase("pt") == 0) {
    m_nShellCommand = FilePrintTo;
  } else if (p.CompareNoCase("p") == 0) {
    m_nShellCommand = FilePrint;
  } else if (p.CompareNoCase("Register") == 0 || p.CompareNoCase("Regserver") == 0) {
    m_nShellCommand = AppRegister;
  } else if (p.CompareNoCase("Unregister") == 0 || p.CompareNoCase("Unregserver") == 0) {
    m_nShellCommand = AppUnregister;
  } else if (p.CompareNoCase("dde") == 0) {
    m_nShellCommand = FileDDE;
  } else if (p.CompareNoCase("Embedding") == 0) {
    m_bRunEmbedded = TRUE;
    m_bShowSplash = FALSE;
  } else if (p.CompareNoCase("Automation") == 0) {
    m_bRunAutomated = TRUE;
    m_bShowSplash = FALSE;
  }
}

// The first plain word is the file. More words count only after the flag "pt", as printer, driver
// and port in that order, and the rest are dropped. The flag must come before them: in "a.txt P1
// /pt" the word P1 is lost, because the command was not yet FilePrintTo when it was read.
void CCommandLineInfo::ParseParamNotFlag(const char* pszParam) {
  if (m_strFileName.IsEmpty())
    m_strFileName = pszParam;
  else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
    m_strPrinterName = pszParam;
  else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
    m_strDriverName = pszParam;
  else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
    m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
  if (!bLast) return;
  // A file name turns the plain start into opening that file. A command chosen by a flag, such as
  // FilePrint, stays and uses the name itself.
  if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
  m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

// ------------------------------------------------------- recent files

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen),
      m_nSize(nSize > 0 ? nSize : 0),
      m_arrNames(static_cast<size_t>(nSize > 0 ? nSize : 0)) {}

CRecentFileList::~CRecentFileList() = default;

// Indexes run from 0 to m_nSize - 1 and include empty slots, so callers test the result with
// IsEmpty. Other values throw.
CString& CRecentFileList::operator[](int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
  return m_arrNames[static_cast<size_t>(nIndex)];
}

// Puts a path in front of the fixed-size list. With a, b, c, d stored, adding c stops at slot 2
// and gives c, a, b, d; adding e finds no match, keeps found at 3 and gives e, a, b, c. No file
// appears twice, and names differing only in case are one file.
void CRecentFileList::Add(LPCSTR lpszPathName) {
  if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
  char buf[MAX_PATH * 4];
  // Relative and full names of one file have to compare equal, hence the full path. A result of 0
  // is a failure and one of at least the buffer's size means it did not fit; the name is then kept
  // as given.
  DWORD n = GetFullPathNameA(lpszPathName, sizeof buf, buf, nullptr);
  CString path = (n == 0 || n >= sizeof buf) ? CString(lpszPathName) : CString(buf, static_cast<int>(n));
  int found = m_nSize - 1;  // else the last entry drops out
  for (int i = 0; i < m_nSize; ++i) {
    if (zw::PathEqualNoCase(m_arrNames[static_cast<size_t>(i)].str(), path.str())) {
      found = i;
      break;
    }
  }
  // Runs from the back so that each name is copied before its slot is overwritten.
  for (int i = found; i > 0; --i) m_arrNames[static_cast<size_t>(i)] = m_arrNames[static_cast<size_t>(i - 1)];
  m_arrNames[0] = path;
}

// Closes the gap and empties the last slot, so that the names stay together at the front.
// UpdateMenu relies on this, since it stops at the first empty slot.
void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
  for (int i = nIndex; i < m_nSize - 1; ++i)
    m_arrNames[static_cast<size_t>(i)] = m_arrNames[static_cast<size_t>(i + 1)];
  m_arrNames[static_cast<size_t>(m_nSize - 1)].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
  if (nIndex < 0 || nIndex >= m_nSize) return FALSE;
  const CString& entry = m_arrNames[static_cast<size_t>(nIndex)];
  if (entry.IsEmpty()) return FALSE;
  strName = entry;
  // lpszCurDir must end with its separator and nCurDir must count it. With "C:\docs\" and 8,
  // "C:\docs\a.txt" becomes "a.txt"; a file further down keeps its subfolder, as in "sub\a.txt".
  if (lpszCurDir && nCurDir > 0 && entry.GetLength() > nCurDir &&
      _strnicmp(lpszCurDir, entry, static_cast<size_t>(nCurDir)) == 0) {
    strName = entry.Mid(nCurDir);  // in the current folder: the name alone
  }
  // A limit of -1 turns shortening off. The text is shortened in place, and ReleaseBuffer then
  // takes the new length from the NUL.
  if (m_nMaxDisplayLength != -1) {
    char* p = strName.GetBuffer(strName.GetLength());
    zmfc::AbbreviateName(p, m_nMaxDisplayLength, bAtLeastName);
    strName.ReleaseBuffer();
  }
  return TRUE;
}

// Replaces the single placeholder item by one item per stored name and leaves pCmdUI on the last
// of them. The menu is rebuilt on each update, so changes to the list show without further calls.
void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  if (m_nSize == 0 || m_arrNames[0].IsEmpty()) {
    if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  if (!pCmdUI->m_pMenu) return;
  // The placeholder's caption is saved before the items are deleted, and only the first time,
  // because later the item with this id holds a file name. It is put back when the list becomes
  // empty.
  if (m_strOriginal.IsEmpty()) pCmdUI->m_pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  for (int i = 0; i < m_nSize; ++i) pCmdUI->m_pMenu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
  char cur[MAX_PATH * 4];
  // Two bytes are held back for the backslash and the NUL added below, which GetDisplayName needs
  // at the end of the folder.
  DWORD n = GetCurrentDirectoryA(sizeof cur - 2, cur);
  if (n && cur[n - 1] != '\\') {
    cur[n++] = '\\';
    cur[n] = '\0';
  }
  CString name;
  for (int i = 0; i < m_nSize; ++i) {
    if (!GetDisplayName(name, i, cur, static_cast<int>(n))) break;
    // '&' shows as itself.
    CString shown;
    for (int k = 0; k < name.GetLength(); ++k) {
      // A menu takes a single '&' as the mark for a shortcut key, so "R&D.txt" is inserted as
      // "R&&D.txt".
      if (name[k] == '&') shown += '&';
      shown += name[k];
    }
    // Numbers run from 1 to 16 and then start again: with m_nStart at 0, slot 0 shows 1, slot 9
    // shows 10 and slot 16 shows 1. The keys 1 to 9 select the first nine, the '0' of "10" selects
    // the tenth, and higher numbers have no key.
    int number = static_cast<int>((static_cast<UINT>(i) + m_nStart) % 16) + 1;
    CString prefix;
    if (number > 10)
      prefix.Format("%d ", number);
    else if (number == 10)
      prefix = "1&0 ";
    else
      prefix.Format("&%d ", number);
    // Position and id advance together, which gives the consecutive ids that OnOpenRecentFile
    // turns back into slots.
    pCmdUI->m_pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, prefix + shown);
  }
  pCmdUI->m_nIndex--;  // the last item added
  // The number of items has changed, and the code that walks the menu uses this as its limit.
  pCmdUI->m_nIndexMax = pCmdUI->m_pMenu->GetMenuItemCount();
  pCmdUI->m_bEnableChanged = TRUE;  // the new items are enabled
}

void CRecentFileList::ReadList() {
  ForEachEntry(m_strEntryFormat, m_nSize, [this](CWinApp& app, const CString& entry, size_t i) {
    // An entry that is not stored reads as an empty text and leaves its slot empty.
    m_arrNames[i] = app.GetProfileString(m_strSectionName, entry, "");
  });
}

void CRecentFileList::WriteList() {
  // Entries of the section that are not set any more go.
  ForEachEntry(m_strEntryFormat, m_nSize, [this](CWinApp& app, const CString& entry, size_t i) {
    // An empty slot is passed as null, which deletes the stored entry. Otherwise a name dropped by
    // Remove would still be in the profile and return with the next ReadList.
    const CString& name = m_arrNames[i];
    app.WriteProfileString(m_strSectionName, entry, name.IsEmpty() ? nullptr : name.GetString());
  });
}
