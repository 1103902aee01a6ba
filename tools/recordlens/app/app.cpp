// CRecordLensApp: start-up, settings, the templates and the online link.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "mfc/menu.h"
#include "shell/shellapi.h"
#include "rlapp.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/mapping.h"
#include "win/module.h"
#include "win/process.h"
#include "rlchart.h"
#include "rlcoverage.h"
#include "rllocality.h"
#include "rlprofile.h"
#include "rlproperty.h"
#include "rlsnapshot.h"

namespace recordlens {

CRecordLensApp& App() { return *static_cast<CRecordLensApp*>(AfxGetApp()); }

std::string LoadText(UINT id) {
  CString s;
  if (!s.LoadString(id)) return std::string();
  return static_cast<const char*>(s);
}

BEGIN_MESSAGE_MAP(CRecordLensApp, CWinApp)
ON_COMMAND(57601, OnOpen)
END_MESSAGE_MAP()

CRecordLensApp::CRecordLensApp() : CWinApp("RecordLens") { db.setMessageEcho(true); }

void CRecordLensApp::OnOpen() { OnFileOpen(); }

CRecordLensApp::~CRecordLensApp() { joinPipeThread(); }

CMainFrame* CRecordLensApp::mainFrame() const { return static_cast<CMainFrame*>(m_pMainWnd); }

CDocTemplate* CRecordLensApp::templateOf(UINT id) const {
  for (const auto& [number, t] : viewTemplates)
    if (number == id) return t;
  return nullptr;
}

void CRecordLensApp::Message(const std::string& text) { db.addMessage(text); }

std::string CRecordLensApp::SettingsFileBeside(const std::string& path) {
  const std::size_t at = path.rfind('\\');
  if (at != std::string::npos) return path.substr(0, at) + "\\recordlens.ini";
  // A bare name lies in the current folder.
  char current[1024] = {};
  GetCurrentDirectoryA(sizeof current, current);
  return std::string(current) + "\\recordlens.ini";
}

bool CRecordLensApp::setSettingsFile(const std::string& path) {
  if (path == settingsFile) return true;
  if (!IsSettingsFile(path)) return false;
  settingsFile = path;
  m_pszProfileName = settingsFile.c_str();
  return true;
}

std::string CRecordLensApp::UserSettingsFile() {
  char folder[MAX_PATH] = {};
  std::string path;
  if (SUCCEEDED(SHGetFolderPathA(HWND(), CSIDL_APPDATA | CSIDL_FLAG_CREATE, HANDLE(), SHGFP_TYPE_CURRENT, folder))) {
    path = std::string(folder) + "\\zelt";
    CreateDirectoryA(path.c_str(), nullptr);
  } else {
    // Without a home the program's own folder serves.
    char module[1024] = {};
    GetModuleFileNameA(HMODULE(), module, sizeof module);
    path = module;
    path.erase(std::min(path.size(), path.rfind('\\')));
  }
  return path + "\\RECORDLENS.INI";
}

BOOL CRecordLensApp::InitInstance() {
  char module[1024] = {};
  GetModuleFileNameA(HMODULE(), module, sizeof module);
  programFile = module;
  const std::size_t slash = programFile.rfind('\\');
  const std::string folder = slash == std::string::npos ? std::string() : programFile.substr(0, slash);
  std::string base = programFile.substr(slash == std::string::npos ? 0 : slash + 1);
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
  helpFile = folder + "\\..\\help\\" + base + ".hlp";
  // The resource module beside the program, unless one with the texts is set.
  if (LoadText(129).empty()) {
    if (HMODULE res = LoadLibraryA("RecordLensRES.DLL")) AfxSetResourceHandle(res);
  }

  // 1. The program's own settings for the recent files.
  setSettingsFile(folder + "\\" + base + ".ini");
  LoadStdProfileSettings(4);

  // 2. The command line.
  CRLCommandLineInfo info;
  if (!commandLine.empty()) m_lpCmdLine = commandLine.data();
  ParseCommandLine(info);
  for (const std::string& m : info.messages) Message(m);
  startedOnline = info.ipc;
  sym = info.sym;
  temporal = info.temporal;
  std::copy(std::begin(info.numbers), std::end(info.numbers), std::begin(ipc));
  // A bare word naming a log opens it; the settings are never written into it.
  const StartFiles start = ChooseStartFiles(info, UserSettingsFile());
  setSettingsFile(start.settings);
  if (!start.message.empty()) Message(start.message);
  // The document path is the loaded log's: it names the settings written at the end, so it is set by
  // an open that loads, not by the start's wish.
  const std::string startLog = start.log;

  // 3. One online viewer at a time.
  if (startedOnline) {
    instanceMutex = CreateMutexA(nullptr, TRUE, rllink::kViewerMutex);
    if (!instanceMutex || GetLastError() == ERROR_ALREADY_EXISTS) {
      if (instanceMutex) CloseHandle(instanceMutex);
      instanceMutex = HANDLE();
      return FALSE;
    }
    OnlineImages images;
    images.execution = ipc[2] ? zw::InheritedHandle(ipc[2]) : HANDLE();
    images.executionMutex = ipc[3] ? zw::InheritedHandle(ipc[3]) : HANDLE();
    images.message = ipc[4] ? zw::InheritedHandle(ipc[4]) : HANDLE();
    images.messageMutex = ipc[5] ? zw::InheritedHandle(ipc[5]) : HANDLE();
    images.data = ipc[6] ? zw::InheritedHandle(ipc[6]) : HANDLE();
    images.dataMutex = ipc[7] ? zw::InheritedHandle(ipc[7]) : HANDLE();
    db.setOnlineImages(images);
  } else {
    stopped = false;
    newData = false;
  }

  // 4. Settings and templates.
  readSettings();
  logTemplate = new CMultiDocTemplateEx(129, RUNTIME_CLASS(CComDoc), RUNTIME_CLASS(CComListFrame), nullptr);
  logTemplate->SetDocStrings(
      "\nRecordLens\nRecordLens\nRecordLens Files (*.lvf)\n.lvf\nRecordLens.Document\nRecordLens Document");
  AddDocTemplate(logTemplate);
  const struct {
    UINT id;
    CRuntimeClass* view;
    const char* name;
  } kViews[] = {{154, RUNTIME_CLASS(CDTListView), "Data Transition List"},
                {150, RUNTIME_CLASS(CIEListView), "Execution Flow List View"},
                {156, RUNTIME_CLASS(CEMListView), "Execution Message View"},
                {152, RUNTIME_CLASS(CSTListView), "State Transition List View"}};
  for (const auto& v : kViews) {
    auto* t = new CMultiDocTemplate(v.id, RUNTIME_CLASS(CComListDoc), RUNTIME_CLASS(CComListFrame), v.view);
    t->SetDocStrings((std::string("\n") + v.name).c_str());
    AddDocTemplate(t);
    viewTemplates.emplace_back(v.id, t);
  }
  {
    auto* t = new CMultiDocTemplate(167, RUNTIME_CLASS(CComListDoc), RUNTIME_CLASS(CIECodeFrame),
                                    RUNTIME_CLASS(CIECodeTreeView));
    t->SetDocStrings("\nSource Coverage View");
    AddDocTemplate(t);
    viewTemplates.emplace_back(167, t);
  }
  {
    auto* t = new CMultiDocTemplate(153, RUNTIME_CLASS(CComListDoc), RUNTIME_CLASS(CSTChartFrame),
                                    RUNTIME_CLASS(CSTChartView));
    t->SetDocStrings("\nState Transition Chart View");
    AddDocTemplate(t);
    viewTemplates.emplace_back(153, t);
  }
  const struct {
    UINT id;
    CRuntimeClass *frame, *view;
    const char* name;
  } kSplitViews[] = {
      {170, RUNTIME_CLASS(CIEProfileFrame), RUNTIME_CLASS(CIEProfileTreeView), "\nFunction Profiler View"},
      {151, RUNTIME_CLASS(CIEDtlProfileFrame), RUNTIME_CLASS(CIEDtlProfileTreeView), "\nFunction Detail Profiler View"},
      {155, RUNTIME_CLASS(CSnapShotFrm), RUNTIME_CLASS(CSnapShotTreeView), "\nSnapshot Data View"},
      {172, RUNTIME_CLASS(CPPTreeFrame), RUNTIME_CLASS(CPPTreeTreeView), "\nSymbol Property View"},
      {178, RUNTIME_CLASS(CLocalityFrame), RUNTIME_CLASS(CLOISptView), "\nInstruction Spatial List View"},
      {180, RUNTIME_CLASS(CLocalityFrame), RUNTIME_CLASS(CLODSptView), "\nData Spatial List View"}};
  for (const auto& p : kSplitViews) {
    // The symbol property view only with "sym".
    if (p.id == 172 && !sym) continue;
    auto* t = new CMultiDocTemplate(p.id, RUNTIME_CLASS(CComListDoc), p.frame, p.view);
    t->SetDocStrings(p.name);
    AddDocTemplate(t);
    viewTemplates.emplace_back(p.id, t);
  }
  EnableShellOpen();

  // 5. The main window.
  auto* frame = new CMainFrame;
  m_pMainWnd = frame;
  if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    m_pMainWnd = nullptr;
    return FALSE;
  }
  CMenu reduced;
  if (reduced.LoadMenu(164)) {
    HMENU old = ::GetMenu(frame->m_hWnd);
    frame->SetMenu(&reduced);
    frame->m_hMenuDefault = reduced.Detach();
    (void)old;
  }
  frame->DragAcceptFiles();
  frame->ShowWindow(m_nCmdShow);
  frame->UpdateWindow();
  restoreWindowPlacement();

  // 6. The log of the "log" option, else an empty document.
  CDocument* opened = nullptr;
  if (!startLog.empty()) {
    opened = logTemplate->OpenDocumentFile(startLog.c_str(), FALSE);
    for (int i = db.getMessageCount(); !opened && i-- > 0;) {
      const std::string text = db.getMessageText(i);
      if (text.rfind("ERROR", 0) == 0 || text.rfind("FATAL", 0) == 0) {
        // The reason of a cut-short log follows the identifier message.
        startFailure = text;
        if (i > 0 && std::string(db.getMessageText(i - 1)).rfind("ERROR", 0) == 0)
          startFailure = std::string(db.getMessageText(i - 1)) + "\n" + text;
        break;
      }
    }
    // Without an error (the program file not chosen): the last message.
    if (!opened && startFailure.empty())
      startFailure = db.getMessageCount() ? db.getMessageText(db.getMessageCount() - 1) : "ERROR, " + startLog;
  }
  if (!opened) logTemplate->OpenDocumentFile(nullptr, FALSE);

  // 7. The link.
  if (ipc[0] && ipc[1]) startPipeThread(zw::InheritedHandle(ipc[0]), zw::InheritedHandle(ipc[1]));
  return TRUE;
}

int CRecordLensApp::ExitInstance() {
  joinPipeThread();
  // The reader modules' own data goes with the process's statics: the
  // program is released while they are still there.
  db.cancelAndWait();
  db.releaseLog();
  db.releaseObjectFile();
  if (document) {
    CComDoc* d = document;
    document = nullptr;
    d->m_bAutoDelete = TRUE;
    if (logTemplate) logTemplate->RemoveDocument(d);
    delete d;
  }
  if (m_pRecentFileList) {
    m_pRecentFileList->WriteList();
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
  }
  if (instanceMutex) {
    ReleaseMutex(instanceMutex);
    CloseHandle(instanceMutex);
    instanceMutex = HANDLE();
  }
  return CWinApp::ExitInstance();
}

// ------------------------------------------------------------ settings

void CRecordLensApp::readSettings() {
  ReadSettings(*this, settings);
  if (!settings.offlinePath.empty()) SetCurrentDirectoryA(settings.offlinePath.c_str());
  db.omf().SetSearchPaths(SplitPaths(settings.absFilePath));
  keywordDirection = settings.radioCurrent;
  keywordIgnoreCase = settings.checkIgnore != 0;
}

void CRecordLensApp::writeSettings() {
  settings.absFilePath = JoinPaths(db.omf().GetSearchPaths());
  settings.radioCurrent = keywordDirection;
  settings.checkIgnore = keywordIgnoreCase ? 1 : 0;
  WriteSettings(*this, settings);
}

void CRecordLensApp::restoreWindowPlacement() {
  const RLSettings& s = settings;
  if (s.mainLeft == -1 && s.mainTop == -1 && s.mainRight == -1 && s.mainBottom == -1) return;
  if (!m_pMainWnd) return;
  WINDOWPLACEMENT place{};
  place.length = sizeof place;
  m_pMainWnd->GetWindowPlacement(&place);
  place.rcNormalPosition = RECT{s.mainLeft, s.mainTop, s.mainRight, s.mainBottom};
  place.showCmd = s.mainMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  m_pMainWnd->SetWindowPlacement(&place);
}

void CRecordLensApp::saveViewList() {
  if (!document) return;
  const int old = static_cast<int>(GetProfileInt("ChildView", "Number", 0));
  for (int i = 1; i <= old; ++i) WriteProfileString("ChildView", ("View" + std::to_string(i)).c_str(), nullptr);
  int n = 0;
  for (POSITION pos = document->GetFirstViewPosition(); pos;) {
    CView* view = document->GetNextView(pos);
    std::string name = view->GetRuntimeClass()->m_lpszClassName;
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) name = name.substr(colon + 1);
    if (!OpenMessageOfViewName(name, true)) continue;
    CFrameWnd* frame = view->GetParentFrame();
    if (!frame) continue;
    WINDOWPLACEMENT place{};
    place.length = sizeof place;
    frame->GetWindowPlacement(&place);
    const RECT& r = place.rcNormalPosition;
    char line[200];
    std::snprintf(line, sizeof line, "%s %d %d %d %d", name.c_str(), static_cast<int>(r.left), static_cast<int>(r.top),
                  static_cast<int>(r.right), static_cast<int>(r.bottom));
    WriteProfileString("ChildView", ("View" + std::to_string(++n)).c_str(), line);
  }
  WriteProfileInt("ChildView", "Number", n);
}

void CRecordLensApp::restoreViewList() {
  CMainFrame* frame = mainFrame();
  if (!frame || !frame->viewList.tree.m_hWnd) return;
  const int n = static_cast<int>(GetProfileInt("ChildView", "Number", 0));
  for (int i = 1; i <= n; ++i) {
    const std::string entry =
        static_cast<const char*>(GetProfileString("ChildView", ("View" + std::to_string(i)).c_str(), ""));
    if (entry.empty()) continue;
    char name[128] = {};
    int l = 0, t = 0, r = 0, b = 0;
    if (std::sscanf(entry.c_str(), "%127s %d %d %d %d", name, &l, &t, &r, &b) < 1) continue;
    const UINT message = OpenMessageOfViewName(name, sym);
    if (!message) continue;
    request = ViewOpenRequest{0, 0, std::string(), l, t, r, b};
    frame->viewList.tree.SendMessage(message, reinterpret_cast<WPARAM>(&request), 0);
  }
}

void CRecordLensApp::closeAllViews() {
  CMainFrame* frame = mainFrame();
  if (!frame) return;
  closingViews = true;
  for (int guard = 0; guard < 1000; ++guard) {
    CMDIChildWnd* child = frame->MDIGetActive();
    if (!child) break;
    child->MDIDestroy();
  }
  closingViews = false;
  frame->ShowBar(frame->viewList, false);
  frame->ShowBar(frame->opeMsg, false);
}

void CRecordLensApp::showPopupMenu(int x, int y, UINT menu, CWnd* window) {
  CMenu bar;
  if (!bar.LoadMenu(menu)) return;
  if (CMenu* popup = bar.GetSubMenu(0))
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, window ? window : m_pMainWnd);
  bar.DestroyMenu();
}

// ------------------------------------------------------------ the link

bool CRecordLensApp::writeCommand(std::uint8_t byte) {
  if (!pipeWrite) return false;
  DWORD written = 0;
  return WriteFile(pipeWrite, &byte, 1, &written, nullptr) && written == 1;
}

int CRecordLensApp::requestAllVariables() {
  waitingForVariables = true;
  if (!writeCommand(rllink::kVariablesWanted)) {
    waitingForVariables = false;
    return 0;
  }
  for (int i = 0; i < 1000 && waitingForVariables && pipeRunning_; ++i) Sleep(10);
  return 1;
}

bool CRecordLensApp::updateEnabled() const { return startedOnline && stopped && newData; }

void CRecordLensApp::runUpdate() {
  if (!updateEnabled()) return;
  newData = false;
  // The toolbar's "Update" follows updateEnabled at the next idle update.
  if (!online) {
    std::lock_guard<std::mutex> hold(db.mutex());
    for (auto it = db.accessAreas().begin(); it != db.accessAreas().end();) db.removeAccessArea((it++)->first);
  }
  writeCommand(rllink::kMapInfoWanted);
  if (logTemplate) logTemplate->OpenDocumentFile("dummy", TRUE);
}

void CRecordLensApp::startPipeThread(HANDLE read, HANDLE write) {
  pipeRead = read;
  pipeWrite = write;
  pipeRunning_ = true;
  pipeStarted_ = true;
  pipeThread_ = std::thread([this] {
    const int result = pipeLoop([this](std::uint8_t& byte) {
      DWORD got = 0;
      return ReadFile(pipeRead, &byte, 1, &got, nullptr) && got == 1;
    });
    pipeResult_ = result;
    pipeRunning_ = false;
  });
}

void CRecordLensApp::joinPipeThread() {
  if (!pipeThread_.joinable()) return;
  // A thread still reading keeps the process alive only until it ends.
  if (pipeRunning_)
    pipeThread_.detach();
  else
    pipeThread_.join();
}

int CRecordLensApp::pipeLoop(const std::function<bool(std::uint8_t& byte)>& readByte) {
  std::vector<std::uint8_t> pending;
  int result = 0;
  for (bool going = true; going;) {
    std::uint8_t byte = 0;
    if (!readByte(byte)) {
      result = pending.empty() ? 0 : 1;
      break;
    }
    pending.push_back(byte);
    while (going && !pending.empty()) {
      rllink::Message message;
      std::size_t used = 0;
      const rllink::DecodeResult r = rllink::Decode(pending.data(), pending.size(), message, used);
      if (r == rllink::DecodeResult::kNeedMore) break;
      if (r == rllink::DecodeResult::kBad) {
        // A RegVar whose length disagrees with its names: nothing after it can be trusted.
        if (pending[0] == rllink::kRegVar) {
          result = 1;
          going = false;
          break;
        }
        pending.erase(pending.begin());  // an unknown byte, alone
        continue;
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
      handling = true;
      going = handleCommand(message);
      handling = false;
    }
  }
  stopped = false;
  return result;
}

bool CRecordLensApp::handleCommand(const rllink::Message& m) {
  switch (m.command) {
    case rllink::kGo:
      db.cancelAndWait();
      stopped = false;
      newData = true;
      break;
    case rllink::kStop:
      stopped = true;
      break;
    case rllink::kQuit:
      writeCommand(rllink::kEndLink);
      db.cancelAndWait();
      if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd))
        ::PostMessageA(m_pMainWnd->m_hWnd, WM_COMMAND, kCmdExit, kExitFromSimulator);
      return false;
    case rllink::kLoad:
      db.releaseObjectFile();
      if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) ::PostMessageA(m_pMainWnd->m_hWnd, WM_COMMAND, kCmdUpdate, 0);
      break;
    case rllink::kRegVar:
      registerVariableFromPipe(m.variable);
      break;
    case rllink::kSetMapInfo:
      addAccessAreaFromPipe(m.map);
      break;
    case rllink::kClsMapInfo: {
      std::lock_guard<std::mutex> hold(db.mutex());
      db.removeAccessArea(m.value);
      break;
    }
    case rllink::kDelVar: {
      std::lock_guard<std::mutex> hold(db.mutex());
      db.removeVariable(m.variable.id);
      break;
    }
    case rllink::kVariableEnd:
      waitingForVariables = false;
      break;
    default:  // Endian: its byte was read with it; nothing to do
      break;
  }
  return true;
}

void CRecordLensApp::registerVariableFromPipe(const rllink::Variable& variable) {
  // An online load holds the database until its object file is read.
  std::lock_guard<std::mutex> hold(db.mutex());
  db.registerVariable(variable);
}

void CRecordLensApp::addAccessAreaFromPipe(const rllink::MapInfo& head) {
  const std::string name = rllink::CounterMemoryName(head.area & 0xFF);
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  const std::uint8_t* view = nullptr;
  if (mapping) view = static_cast<const std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  if (!view) {
    char text[96];
    std::snprintf(text, sizeof text, "FATAL, Cannot connect simulator with online mode (%d %u)", 8,
                  static_cast<unsigned>(GetLastError()));
    Message(text);
    if (mapping) CloseHandle(mapping);
    return;
  }
  MEMORY_BASIC_INFORMATION info{};
  std::size_t size = 0;
  if (VirtualQuery(view, &info, sizeof info) == sizeof info)
    size = static_cast<std::size_t>(static_cast<const std::uint8_t*>(info.BaseAddress) + info.RegionSize - view);
  {
    std::lock_guard<std::mutex> hold(db.mutex());
    db.addAccessArea(head, view, size);
  }
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

}  // namespace recordlens
