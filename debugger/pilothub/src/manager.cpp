// The manager's construction, its command objects and the members that
// read and format without a session.
#include "manager.h"

#include "addin/addin.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/formatcheck.h"
#include "oleaut/safearray.h"
#include "pilothub/commandobjects.h"
#include "pilothub/session.h"
#include "res/res.h"
#include "shell/waitcursor.h"
#include "tetherif/CTetherDebugComm.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherKavelCommand.h"
#include "tetherif/CTetherObject.h"
#include "textutil.h"
#include "win/debugout.h"
#include "win/module.h"
#include "win/text.h"

namespace pilothub {

namespace {

HMODULE g_factory;
HINSTANCE g_testResources;
std::string g_testComponentPath;

constexpr const char* kDefaultAddressFormat = "0x%08lx";

// Windows formatting: "%lx" takes a 32-bit value.
std::string FormatWith(const char* format, ULONG value) { return zw::Format(format, value); }

}  // namespace

SharedFlags& Flags() {
  static SharedFlags flags;
  return flags;
}

IDispatch* HostApplication() { return zaddin::State().app; }

IDispatch* HostObject(const char* name) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app || !name) return nullptr;
  BSTR text = zo::BstrFromAnsi(name);
  IDispatch* object = nullptr;
  if (FAILED(app->get_Object(text, &object))) object = nullptr;
  SysFreeString(text);
  return object;
}

std::string ResourceText(UINT id) {
  if (g_testResources) {
    std::string text;
    zres::LoadText(g_testResources, id, text);
    return text;
  }
  return zaddin::LoadAddinString(id);
}

HINSTANCE ResourceModule() { return g_testResources ? g_testResources : zaddin::AddinResourceHandle(); }

std::string ComponentPath() {
  if (!g_testComponentPath.empty()) return g_testComponentPath;
  char path[MAX_PATH] = {};
  GetModuleFileNameA(zaddin::AddinModule(), path, sizeof path);
  return path;
}

void SetResourceModuleForTesting(HINSTANCE module) { g_testResources = module; }
void SetComponentPathForTesting(const std::string& path) { g_testComponentPath = path; }

HMODULE FactoryLibrary() { return g_factory; }

CManager::CManager() = default;
CManager::~CManager() {
  for (IUnknown*& c : commands_)
    if (IUnknown* held = c) {
      c = nullptr;
      held->Release();
    }
}

HRESULT CManager::FinalConstruct() {
  for (std::size_t i = 0; i < kCommandClassCount; ++i) {
    const HRESULT hr =
        kCommandClasses[i].create(GetControllingUnknown(), IID_IUnknown, reinterpret_cast<void**>(&commands_[i]));
    if (FAILED(hr)) return hr;
  }
  TerminateCommands();
  if (!g_factory) g_factory = LoadLibraryA("TetherMaker.dll");
  return S_OK;
}

void CManager::FinalRelease() {
  DropFunctionModules();
  loaded_ = nullptr;
  profiles_.clear();
  session_.reset();
  if (HMODULE factory = g_factory) {
    g_factory = nullptr;
    FreeLibrary(factory);
  }
  static const char* const kReleaseOrder[] = {"ExecutionCommand",   "MemoryCommand",   "RegisterCommand",
                                              "EventCommand",       "TraceCommand",    "TimerCommand",
                                              "PerformanceCommand", "CoverageCommand", "TargetCommand",
                                              "TargetKavelCommand", "TuningCommand",   "RamtraceCommand"};
  for (const char* name : kReleaseOrder) {
    const CommandClass* c = FindCommandClass(name);
    IUnknown*& slot = commands_[c - kCommandClasses];
    if (IUnknown* held = slot) {
      slot = nullptr;
      held->Release();
    }
  }
  if (output_) {
    IDispatch* held = output_;
    output_ = nullptr;
    held->Release();
  }
}

HRESULT CManager::QueryInterfaceExtra(REFIID riid, void** ppv) {
  for (std::size_t i = 0; i < kCommandClassCount; ++i)
    if (riid == *kCommandClasses[i].iid && commands_[i]) return commands_[i]->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

HRESULT CManager::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID_IManager ? S_OK : S_FALSE; }

IUnknown* CManager::CommandUnknown(const char* name) const {
  const CommandClass* c = FindCommandClass(name);
  return c ? commands_[c - kCommandClasses] : nullptr;
}

IDebugCommon* CManager::Common(const char* name) const {
  IUnknown* inner = CommandUnknown(name);
  IDebugCommon* common = nullptr;
  if (!inner || FAILED(inner->QueryInterface(IID_IDebugCommon, reinterpret_cast<void**>(&common)))) return nullptr;
  return common;
}

CTetherInfo* CManager::TargetInfo() const {
  CTetherObject* target = SessionTarget();
  return target ? static_cast<CTetherInfo*>(target->GetInterface(kTetherInfo)) : nullptr;
}

// --- object lookup ---

HRESULT CManager::GetCommandObjectUnderLock(BSTR name, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  std::string text = TextOf(name);
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) text.erase(0, dot + 1);
  for (std::size_t i = 0; i < kCommandClassCount; ++i) {
    if (!zw::EqualNoCase(text, kCommandClasses[i].name) || !commands_[i]) continue;
    // The command's own dual interface serves as its IDispatch.
    return commands_[i]->QueryInterface(*kCommandClasses[i].iid, reinterpret_cast<void**>(object));
  }
  return E_NOINTERFACE;
}

// --- the target command's identity queries ---

HRESULT CManager::GetTargetInfoItem8UnderLock(SHORT* value) {
  return CallCommand("TargetCommand", &ITargetCommand::GetTargetInfoItem8, value);
}

HRESULT CManager::IsSimulatorTargetUnderLock(LONG value) {
  return CallCommand("TargetCommand", &ITargetCommand::IsNotConnected, value);
}

HRESULT CManager::GetTargetInfoWord0UnderLock(SHORT* value) {
  return CallCommand("TargetCommand", &ITargetCommand::GetTargetType, value);
}

HRESULT CManager::GetTargetInfoWord2UnderLock(SHORT* value) {
  return CallCommand("TargetCommand", &ITargetCommand::GetTargetModel, value);
}

HRESULT CManager::GetTargetInfoItem1UnderLock(SHORT* value) {
  return CallCommand("TargetCommand", &ITargetCommand::GetTargetInfoItem1, value);
}

HRESULT CManager::IsStoppedUnderLock() { return CallCommand("ExecutionCommand", &IExecutionCommand::IsStopped); }

HRESULT CManager::GetStopCountUnderLock(LONG* count) {
  return CallCommand("ExecutionCommand", &IExecutionCommand::GetStopCount, count);
}

HRESULT CManager::IsNotConnectedUnderLock() { return SessionTarget() ? S_OK : S_FALSE; }
HRESULT CManager::IsNotConnectedExUnderLock() { return IsNotConnected(); }

// --- processor definition readers ---

// A key the definition does not hold goes to the debug-output channel, so
// that a run can list the keys answered by their defaults.
void CManager::TraceDefaultAnswer(BSTR section, BSTR key, const std::string& fallback) const {
  if (!zw::DebugOutputEnabled()) return;
  std::string found;
  if (definition_ && definition_->Lookup(TextOf(section), TextOf(key), found)) return;
  OutputDebugStringA(
      ("PilotHub: definition default [" + TextOf(section) + "] " + TextOf(key) + " = \"" + fallback + "\"\n").c_str());
}

HRESULT CManager::GetConfigStringUnderLock(BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  const std::string def = TextOf(fallback);
  TraceDefaultAnswer(section, key, def);
  return ReturnBstr(value, definition_ ? definition_->String(TextOf(section), TextOf(key), def) : def);
}

HRESULT CManager::GetConfigIntUnderLock(BSTR section, BSTR key, LONG fallback, LONG* value) {
  if (!value) return E_POINTER;
  TraceDefaultAnswer(section, key, std::to_string(fallback));
  *value = definition_ ? definition_->Int(TextOf(section), TextOf(key), fallback) : fallback;
  return S_OK;
}

HRESULT CManager::GetConfigKeyNamesUnderLock(BSTR section, VARIANT* names) {
  if (!names) return E_POINTER;
  if (!definition_) return S_FALSE;
  return ReturnTextArray(names, definition_->KeyNames(TextOf(section)));
}

HRESULT CManager::Reserved23UnderLock(LONG, LONG, LONG) { return S_FALSE; }
HRESULT CManager::Reserved25UnderLock(LONG, LONG, LONG) { return S_FALSE; }
HRESULT CManager::Reserved29UnderLock(LONG) { return S_OK; }

// --- addresses ---

HRESULT CManager::MaskAddressUnderLock(LONG* address) {
  if (!address) return E_POINTER;
  if (definition_) *address &= definition_->Int("Address", "AddressMask", -1);
  return S_OK;
}

HRESULT CManager::FormatAddressUnderLock(LONG address, BSTR* text) {
  if (!definition_) return ReturnBstr(text, FormatWith(kDefaultAddressFormat, static_cast<ULONG>(address)));
  MaskAddress(&address);
  std::string format = definition_->String("Address", "AddressFormat", kDefaultAddressFormat);
  // The format comes from files the user may edit: only one integer
  // conversion in literal text is used as given.
  if (!dbgfunc::IsSingleIntegerFormat(format)) format = kDefaultAddressFormat;
  return ReturnBstr(text, FormatWith(format.c_str(), static_cast<ULONG>(address)));
}

HRESULT CManager::FormatHexUnderLock(LONG value, BSTR* text) {
  return ReturnBstr(text, FormatWith(kDefaultAddressFormat, static_cast<ULONG>(value)));
}

HRESULT CManager::GetMaxAddressUnderLock(LONG* address) {
  if (!address) return E_POINTER;
  *address = -1;
  if (IsNotConnected() == S_FALSE) return S_FALSE;
  if (definition_) *address = definition_->Int("Address", "MaxAddress", -1);
  return S_OK;
}

// --- communication time-out ---

HRESULT CManager::get_TimeoutUnderLock(LONG* seconds) {
  if (!seconds) return E_POINTER;
  if (CTetherObject* target = SessionTarget()) {
    if (auto* comm = static_cast<CTetherDebugComm*>(target->GetInterface(kTetherDebugComm))) {
      LONG milliseconds = 20000;
      comm->GetCommTimeout(&milliseconds);
      *seconds = milliseconds / 1000;
      return S_OK;
    }
  }
  CProfileTable* t = FindTable("", true);
  *seconds = t ? t->ReadNumber("Connection", "Timeout", 20) : 20;
  return S_OK;
}

HRESULT CManager::put_TimeoutUnderLock(LONG seconds) {
  CProfileTable* t = FindTable("", true);
  if (CTetherObject* target = SessionTarget()) {
    int result = 0;
    if (auto* comm = static_cast<CTetherDebugComm*>(target->GetInterface(kTetherDebugComm)))
      result = comm->SetCommTimeout(seconds * 1000);
    if (auto* kavel = static_cast<CTetherKavelCommand*>(target->GetInterface(kTetherKavelCommand)))
      if (!t || t->ReadNumber("Connection", "Timeout", 0) != 0) result = kavel->SetTargetTimeOut(seconds);
    if (result < 0) return S_OK;
  }
  if (t) {
    const long old = t->ReadNumber("Connection", "Timeout", 0);
    t->WriteNumber("Connection", "Timeout", seconds);
    if (old != seconds) t->SetModified(1);
  }
  return S_OK;
}

// --- shared flags ---

namespace {
HRESULT ReturnFlag(VARIANT_BOOL* out, bool value) {
  if (!out) return E_POINTER;
  *out = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
}  // namespace

HRESULT CManager::get_LoadPendingUnderLock(VARIANT_BOOL* value) { return ReturnFlag(value, Flags().loadPending); }
HRESULT CManager::put_LoadPendingUnderLock(VARIANT_BOOL value) {
  Flags().loadPending = value == VARIANT_TRUE;
  return S_OK;
}
HRESULT CManager::get_LoadRefreshingUnderLock(VARIANT_BOOL* value) { return ReturnFlag(value, Flags().loadRefreshing); }
HRESULT CManager::get_LoadingUnderLock(VARIANT_BOOL* value) { return ReturnFlag(value, Flags().loading); }
HRESULT CManager::get_ScriptRunningUnderLock(VARIANT_BOOL* value) { return ReturnFlag(value, Flags().scriptRunning); }
HRESULT CManager::put_ScriptRunningUnderLock(VARIANT_BOOL value) {
  Flags().scriptRunning = value == VARIANT_TRUE;
  return S_OK;
}
HRESULT CManager::get_LoadedProgramFlagUnderLock(SHORT* value) {
  if (!value) return E_POINTER;
  *value = Flags().loadedProgramFlag;
  return S_OK;
}

}  // namespace pilothub
