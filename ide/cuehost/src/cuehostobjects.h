// CueHost's classes and the one script context of the process: the
// service, the Cue object, the script site, the runner and the partners
// the add-in binds.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The platform names GetFullPathName as a macro; include it first so the
// service's member is spelled alike in every file.
#include "win/filesys.h"

#include "addin/addin.h"
#include "com/server.h"
#include "com/stream.h"
#include "cuehost/service.h"
#include "oleaut/activscp.h"
#include "oleaut/dispkit.h"

namespace logpane {
struct IService;
}
namespace treedesk {
struct IService;
}
namespace pilothub {
struct IManager;
}
namespace symstore {
struct IEvaluate;
}

namespace cuehost {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{6A101A02-360A-11D4-B712-0040264E7AF5}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{6A101A04-360A-11D4-B712-0040264E7AF5}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{6A101A06-360A-11D4-B712-0040264E7AF5}");
inline constexpr CLSID CLSID_Cue = zc::MakeGuid("{F68A97A2-84D7-11D4-A3FA-0040CA1B7851}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{14A31BE4-6D1D-11D4-A3FA-0040CA1B7851}");
inline constexpr IID LIBID_CueHost = zc::MakeGuid("{365C8DE5-F0F7-11D3-B712-0040264E7AF5}");

// Commands.
enum : LONG {
  ID_CUE_RUN_SCRIPT = 54100,
  ID_CUE_STOP_SCRIPT = 54101,
};

// Host events CueHost handles.
enum : LONG {
  kNotifyOpenFileAsType = 4101,
  kNotifyStartupDone = 4108,
  kNotifyAppQueryExit = 4112,
  kNotifyDebugStopRequested = 0x2500,
  kNotifyToolAccessBegin = 0x4000,
  kNotifyToolAccessEnd = 0x4001,
};

// Message codes of CueHost's own.
inline constexpr LONG kCodeBadFileName = 0x4100A001;
inline constexpr LONG kCodeTooManyScripts = 0x4100A021;
inline constexpr LONG kCodeSaveLogFailed = 0x4100A022;
inline constexpr LONG kCodeExitRefused = 0x2100A081;

// Modes of a named item: the section of its definition line.
enum : LONG { kModeBoth = 0, kModeBuildOnly = 1, kModeDebugOnly = 2 };

struct NamedItem {
  std::u16string name;     // as the script writes it
  std::string objectName;  // "Library.Object" for the host's lookup
  LONG mode = kModeBoth;
  bool loadScript = false;  // usable while the debugger's load script runs
};

// The items of a definition file's text, in line order.
std::vector<NamedItem> ParseDefinitions(const std::string& text);
// The definition file for a CPU name (compared without case).
const char* DefinitionFileForCpu(const std::string& cpu);

// A text of the add-in's resource library.
std::string CueText(UINT id);
// A message line of a code: "E-100-A001:text\r\n", the text alone when
// bit 31 is set.
std::string MessageLine(LONG code, const std::string& text);

// Partners bound at connection and start-up (counted references).
struct Partners {
  zaddin::IApplication* app = nullptr;
  IDispatch* appDispatch = nullptr;
  IService* service = nullptr;
  ICue* cue = nullptr;
  logpane::IService* output = nullptr;
  treedesk::IService* files = nullptr;
  pilothub::IManager* manager = nullptr;
  symstore::IEvaluate* evaluator = nullptr;
};

// The script context: one per process.
struct ScriptContext {
  std::atomic<SHORT> state{0};  // -1 while a run is in progress
  std::atomic<int> level{0};    // the innermost running script
  std::mutex levelLock;
  std::mutex engineLock;  // engines[] against the watcher
  IActiveScript* engines[9] = {};
  HANDLE threads[8] = {};
  std::vector<NamedItem> items;
  HANDLE stopEvent = nullptr;     // manual reset, from connection to disconnection
  HANDLE startedEvent = nullptr;  // auto reset
  HANDLE endedEvent = nullptr;    // manual reset
  HANDLE watcher = nullptr;       // the stop watcher of the run
  std::atomic<bool> endedNormally{false};
  std::atomic<bool> errorShown{false};
  std::atomic<bool> startFailed{false};  // the last started thread ended before starting its script
  std::atomic<SHORT> quit{0};
  std::atomic<LONG> userStop{0};
  std::atomic<SHORT> beepOnEnd{0};
  IStream* marshalStream = nullptr;
  std::atomic<bool> toolCall{false};
  LONG cookie = 0;
  HWND mainWindow{};
  Partners partners;
  // Where the definition files lie; empty: "..\Config\Addins\CueHost\"
  // beside the add-in.
  std::string definitionFolder;
};
ScriptContext& Context();

// Runs fn on the UI thread and waits (at once when called there, or when
// there is no UI thread).
void RunOnUiThread(const std::function<void()>& fn);

// Dispatches the calling thread's pending messages; false when WM_QUIT
// came (it is posted again for the loop that waits for it).
bool PumpMessages();

// Broadcasts an event with two empty values through the host.
void Broadcast(LONG id);
// Shows the run state in the shared status-bar pane.
void UpdateStatusPane();

// The runner.  StartTopLevelRun answers S_OK once the script thread has
// started, S_FALSE when a run is in progress or nothing could start.
HRESULT StartTopLevelRun(const std::string& path);
// A nested script: returns once it has started; the calling script waits
// at its next statement until it has ended.
HRESULT StartNestedRun(const std::string& path);
// Signals the stop event and interrupts the running engines.
void SignalStop();
// The user's (or the debugger's) stop of a running script.
void RequestUserStop(bool announce);
// The definition file's items for the active project's CPU; a missing
// file is reported in a message box.
std::vector<NamedItem> ReadDefinitionFile();

// Full paths against the base folder (project, workspace, work folder);
// the process's current folder never changes.  E_FAIL for an empty name or
// an extension not among `extensions` (the first is added when there is
// none).
HRESULT ResolveFilePath(const std::string& file, const std::vector<std::string>& extensions, std::string& full);

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService, CService>> {
 public:
  CService();
  HRESULT AddLogString(BSTR text) override;
  HRESULT get_ScriptState(SHORT* state) override;
  HRESULT GetLongValue(VARIANT value, LONG* result) override;
  HRESULT ClearOutput() override;
  HRESULT SaveOutput(BSTR path) override;
  HRESULT StopScript(LONG code) override;
  HRESULT Wait(ULONG milliseconds) override;
  HRESULT get_BeepOnEnd(SHORT* value) override;
  HRESULT put_BeepOnEnd(SHORT value) override;
  HRESULT AddMessage(const GUID* sourceClass, BSTR source, BSTR text, BSTR helpFile, LONG helpContext, LONG code,
                     VARIANT_BOOL show) override;
  HRESULT RunScriptFile(BSTR path) override;
  HRESULT GetLogFilePath(BSTR file, BSTR* fullPath) override;
  HRESULT GetCueFilePath(BSTR file, BSTR* fullPath) override;
  HRESULT GetFullPathName(BSTR file, BSTR* fullPath) override;
  HRESULT GetErrorText(LONG code, BSTR* text) override;
  HRESULT get_IsAutomation(SHORT* value) override;

  // AddMessage for callers by name: the class id as a byte reference.
  HRESULT AddMessageByName(BYTE* sourceClass, BSTR source, BSTR text, BSTR helpFile, LONG helpContext, LONG code,
                           SHORT show);
  // Older member names answer as the member of their slot.
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;

 private:
  std::string scriptTab_;
};
const zo::DispatchTable& DispatchTableOf(CService*);

class CCue : public zc::ComClass<CCue, zo::DispatchImpl<ICue>, zc::SupportErrorInfoImpl<ICue>> {
 public:
  HRESULT AddLogString(BSTR text) override;
  HRESULT ClearLog() override;
  HRESULT SaveLog(BSTR file) override;
  HRESULT Quit(VARIANT code) override;
  HRESULT Wait(LONG milliseconds) override;
  HRESULT get_BeepOnEnd(SHORT* value) override;
  HRESULT put_BeepOnEnd(SHORT value) override;
  HRESULT ScriptFile(BSTR file) override;
  HRESULT CreateObject(BSTR progId, IDispatch** object) override;
  HRESULT Exec(BSTR folder, BSTR commandLine, SHORT show, LONG wait) override;

 private:
  HRESULT Raise(LONG code, const std::string& text);
};
const zo::DispatchTable& DispatchTableOf(ICue*);

// The site of one script's engine.
class CActiveScriptSite : public zc::ComClass<CActiveScriptSite, IActiveScriptSite, IActiveScriptSiteWindow> {
 public:
  static constexpr bool kAggregatable = false;
  // Takes its own reference on host and looks up its "Object" member.
  void Init(IDispatch* host, const std::string& path);
  void FinalRelease();

  HRESULT GetLCID(LCID* lcid) override;
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override;
  HRESULT GetDocVersionString(BSTR* version) override;
  HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* excepInfo) override;
  HRESULT OnStateChange(SCRIPTSTATE state) override;
  HRESULT OnScriptError(IActiveScriptError* error) override;
  HRESULT OnEnterScript() override;
  HRESULT OnLeaveScript() override;
  HRESULT GetWindow(HWND* window) override;
  HRESULT EnableModeless(BOOL enable) override;

 private:
  // FALSE when the record may not be used now (the refused flags tell why).
  bool ModeAllows(const NamedItem& item);

  IDispatch* host_ = nullptr;
  DISPID objectId_ = DISPID_UNKNOWN;
  std::string path_;
  bool refusedDebugOnly_ = false;
  bool refusedBuildOnly_ = false;
};

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Component, ConnectShell, DisconnectShell>;

extern const zaddin::CommandHooks kCommandHooks;
using CCommand = zaddin::CommandOf<kCommandHooks>;

// Binds the partners of start-up; S_OK when the output window was bound.
HRESULT BindStartupPartners();
// Asks for a script file (the open-file dialog in the remembered folder);
// empty when none was chosen.
std::string AskScriptFile();

extern const zc::ServerInfo kCueHostServer;

}  // namespace cuehost
