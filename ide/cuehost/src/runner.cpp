// The runner: a top-level run, one script thread per nesting level, the
// stop watcher and the end of a run.
#include <cstdint>
#include <fstream>
#include <iterator>

#include "com/marshal.h"
#include "com/objbase.h"
#include "cuehostobjects.h"
#include "logpane/service.h"
#include "oleaut/bstr.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/pathmap.h"

namespace cuehost {

namespace {

struct ScriptThreadArgs {
  BSTR path;
  int level;
};

void EnsureEvents() {
  ScriptContext& context = Context();
  if (!context.startedEvent) context.startedEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!context.endedEvent) context.endedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!context.stopEvent) context.stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

void InterruptEngines() {
  ScriptContext& context = Context();
  std::lock_guard<std::mutex> guard(context.engineLock);
  for (int level = context.level.load(); level >= 0; --level)
    if (IActiveScript* engine = context.engines[level]) engine->InterruptScriptThread(SCRIPTTHREADID_ALL, nullptr, 0);
}

DWORD WINAPI StopWatcher(LPVOID) {
  ScriptContext& context = Context();
  WaitForSingleObject(context.stopEvent, INFINITE);
  if (context.endedNormally.load()) {
    ResetEvent(context.stopEvent);
    return 0;
  }
  InterruptEngines();
  return 0;
}

DWORD WINAPI Suspender(LPVOID level) {
  SuspendThread(Context().threads[reinterpret_cast<std::intptr_t>(level)]);
  return 0;
}

// The script's text, converted with the active code page up to its first
// zero byte; false when the file cannot be read.
bool ReadScriptText(const std::string& path, BSTR& text) {
  std::ifstream in(zw::ToNative(path), std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  text = zo::BstrFromAnsi(bytes);
  return text != nullptr;
}

// Creates, starts and runs the engine of one script; false when a step
// failed.
bool RunEngine(int level, CActiveScriptSite* site, const std::string& path) {
  ScriptContext& context = Context();
  CLSID clsid{};
  IActiveScriptParse* parse = nullptr;
  IActiveScript* engine = nullptr;
  bool setUp = false;
  HRESULT hr = CLSIDFromProgID("VBScript", &clsid);
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IActiveScriptParse, reinterpret_cast<void**>(&parse));
  if (SUCCEEDED(hr)) hr = parse->QueryInterface(IID_IActiveScript, reinterpret_cast<void**>(&engine));
  if (SUCCEEDED(hr)) {
    std::lock_guard<std::mutex> guard(context.engineLock);
    context.engines[level] = engine;
  }
  if (SUCCEEDED(hr)) hr = parse->InitNew();
  if (SUCCEEDED(hr)) hr = engine->SetScriptSite(site);
  setUp = SUCCEEDED(hr);
  if (SUCCEEDED(hr)) {
    for (const NamedItem& item : context.items) {
      hr = engine->AddNamedItem(item.name.c_str(), SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
      if (FAILED(hr)) break;
    }
  }
  if (SUCCEEDED(hr)) hr = engine->SetScriptState(SCRIPTSTATE_STARTED);
  // A stop that came before this engine could hear it.
  if (SUCCEEDED(hr) && WaitForSingleObject(context.stopEvent, 0) == WAIT_OBJECT_0 && !context.endedNormally.load())
    engine->InterruptScriptThread(SCRIPTTHREADID_ALL, nullptr, 0);
  if (SUCCEEDED(hr)) {
    BSTR text = nullptr;
    if (ReadScriptText(path, text)) {
      EXCEPINFO excep{};
      hr = parse->ParseScriptText(text, nullptr, nullptr, nullptr, 0, 1, SCRIPTTEXT_ISVISIBLE | SCRIPTTEXT_ISPERSISTENT,
                                  nullptr, &excep);
      SysFreeString(excep.bstrSource);
      SysFreeString(excep.bstrDescription);
      SysFreeString(excep.bstrHelpFile);
    }
    SysFreeString(text);
  }
  if (setUp) engine->Close();
  {
    std::lock_guard<std::mutex> guard(context.engineLock);
    context.engines[level] = nullptr;
  }
  if (engine) engine->Release();
  if (parse) parse->Release();
  return SUCCEEDED(hr);
}

// The end of the top-level script: the run ends.
void EndTopLevelRun() {
  ScriptContext& context = Context();
  context.endedNormally = true;
  SetEvent(context.stopEvent);
  if (context.watcher) {
    WaitForSingleObject(context.watcher, INFINITE);
    CloseHandle(context.watcher);
    context.watcher = nullptr;
  }
  SetEvent(context.endedEvent);
  context.items.clear();
  if (context.threads[0]) {
    CloseHandle(context.threads[0]);
    context.threads[0] = nullptr;
  }
  if (context.beepOnEnd.load() == -1)
    for (int i = 0; i < 100; ++i) MessageBeep(0xFFFFFFFF);
  // The state goes back on the UI thread, right before the end is
  // announced, so a new run cannot begin between the two.
  RunOnUiThread([&] {
    context.state = 0;
    Broadcast(kNotifyScriptEnd);
  });
}

void EndNestedScript(int level, bool failed) {
  ScriptContext& context = Context();
  int outer = 0;
  {
    std::lock_guard<std::mutex> guard(context.levelLock);
    if (context.threads[level]) CloseHandle(context.threads[level]);
    context.threads[level] = nullptr;
    outer = context.level.load() - 1;
    context.level = outer;
  }
  if (failed) {
    PulseEvent(context.endedEvent);
    ResumeThread(context.threads[outer]);
    WaitForSingleObject(context.endedEvent, 2000);
  } else {
    ResumeThread(context.threads[outer]);
  }
}

DWORD WINAPI ScriptThread(LPVOID param) {
  auto* args = static_cast<ScriptThreadArgs*>(param);
  const int level = args->level;
  BSTR path = args->path;
  delete args;
  ScriptContext& context = Context();
  CoInitialize(nullptr);
  IDispatch* host = nullptr;
  IStream* stream = context.marshalStream;
  context.marshalStream = nullptr;
  if (stream) {
    if (FAILED(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(&host)))) host = nullptr;
  }
  if (!path || !host) {
    // The starter waits for this thread: tell it that nothing runs.
    if (host) host->Release();
    SysFreeString(path);
    CoUninitialize();
    context.startFailed = true;
    SetEvent(context.startedEvent);
    return 1;
  }
  if (level == 0) {
    ResetEvent(context.stopEvent);
    context.watcher = CreateThread(nullptr, 0, StopWatcher, nullptr, CREATE_SUSPENDED, nullptr);
    if (context.watcher) {
      SetThreadPriority(context.watcher, THREAD_PRIORITY_HIGHEST);
      ResumeThread(context.watcher);
    }
  } else {
    HANDLE suspender = CreateThread(nullptr, 0, Suspender, reinterpret_cast<LPVOID>(std::intptr_t{level - 1}),
                                    CREATE_SUSPENDED, nullptr);
    if (suspender) {
      SetThreadPriority(suspender, THREAD_PRIORITY_HIGHEST);
      ResumeThread(suspender);
      WaitForSingleObject(suspender, INFINITE);
      CloseHandle(suspender);
    }
  }
  SetEvent(context.startedEvent);

  const std::string file = zo::AnsiFromBstr(path);
  auto* site = new zc::ComObject<CActiveScriptSite>();
  site->AddRef();
  site->Init(host, file);
  host->Release();
  const bool ok = RunEngine(level, site, file);
  site->Release();
  CoUninitialize();
  SysFreeString(path);
  if (level == 0)
    EndTopLevelRun();
  else
    EndNestedScript(level, !ok);
  return ok ? 0 : 1;
}

// Starts the thread of a level and waits until it has started; false when
// it ended without starting its script.
bool StartScriptThread(const std::string& path, int level) {
  ScriptContext& context = Context();
  context.startFailed = false;
  auto* args = new ScriptThreadArgs{zo::BstrFromAnsi(path), level};
  HANDLE thread = CreateThread(nullptr, 0, ScriptThread, args, CREATE_SUSPENDED, nullptr);
  if (!thread) {
    SysFreeString(args->path);
    delete args;
    return false;
  }
  context.threads[level] = thread;
  ResumeThread(thread);
  WaitForSingleObject(context.startedEvent, INFINITE);
  if (!context.startFailed.load()) return true;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  context.threads[level] = nullptr;
  return false;
}

void ReleaseStream() {
  ScriptContext& context = Context();
  if (context.marshalStream) context.marshalStream->Release();
  context.marshalStream = nullptr;
}

}  // namespace

HRESULT StartTopLevelRun(const std::string& path) {
  ScriptContext& context = Context();
  if (context.state.load() == kScriptRunning) return S_FALSE;
  EnsureEvents();
  Broadcast(kNotifyScriptStart);
  IStream* stream = nullptr;
  if (!context.partners.appDispatch ||
      FAILED(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, context.partners.appDispatch, &stream))) {
    // Whoever waits for the end of the run hears of it.
    Broadcast(kNotifyScriptEnd);
    return S_FALSE;
  }
  context.marshalStream = stream;
  context.state = kScriptRunning;
  context.userStop = 0;
  context.quit = 0;
  context.endedNormally = false;
  context.level = 0;
  context.errorShown = false;
  context.items = ReadDefinitionFile();
  ResetEvent(context.endedEvent);
  ResetEvent(context.startedEvent);
  UpdateStatusPane();
  if (logpane::IService* output = context.partners.output) {
    output->OpenWindow();
    BSTR tab = zo::BstrFromAnsi(CueText(13702));
    output->ActivateTab(tab);
    SysFreeString(tab);
  }
  if (StartScriptThread(path, 0)) return S_OK;
  ReleaseStream();
  context.items.clear();
  context.state = 0;
  UpdateStatusPane();
  Broadcast(kNotifyScriptEnd);
  return S_FALSE;
}

HRESULT StartNestedRun(const std::string& path) {
  ScriptContext& context = Context();
  IStream* stream = nullptr;
  if (!context.partners.appDispatch ||
      FAILED(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, context.partners.appDispatch, &stream)))
    return S_OK;
  context.marshalStream = stream;
  int level = 0;
  {
    std::lock_guard<std::mutex> guard(context.levelLock);
    level = context.level.load() + 1;
    context.level = level;
  }
  if (!StartScriptThread(path, level)) {
    ReleaseStream();
    std::lock_guard<std::mutex> guard(context.levelLock);
    context.level = level - 1;
  }
  return S_OK;
}

void SignalStop() {
  ScriptContext& context = Context();
  if (context.stopEvent) SetEvent(context.stopEvent);
  // Interrupt at once as well, so the script cannot go on past the
  // statement that asked for the stop before the watcher wakes.
  if (context.state.load() == kScriptRunning && !context.endedNormally.load()) InterruptEngines();
}

void RequestUserStop(bool announce) {
  ScriptContext& context = Context();
  if (context.state.load() != kScriptRunning) return;
  context.userStop = -1;
  if (announce) Broadcast(kNotifyScriptStopRequested);
  SignalStop();
}

}  // namespace cuehost
