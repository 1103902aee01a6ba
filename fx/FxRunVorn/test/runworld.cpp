#include "runworld.h"

#include <sstream>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "debuggerfakes/omfsymbolstub.h"
#include "oleaut/bstr.h"
#include "pilothub/services.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

namespace runfake {

namespace {

std::string Narrow(BSTR text) { return text ? zo::AnsiFromBstr(text) : std::string(); }
std::string KeyOf(BSTR section, BSTR key) { return Narrow(section) + "/" + Narrow(key); }

std::string Hex(LONG value) {
  std::ostringstream out;
  out << "0x" << std::hex << static_cast<ULONG>(value);
  return out.str();
}

// --- symbol objects over the current program ---

class FakeOmfModule : public zc::ComClass<FakeOmfModule, zo::DispatchImpl<IDispatch, FakeOmfModule>> {
 public:
  HRESULT AttachByAddress(LONG address) {
    attached_ = CurrentProgram() && CurrentProgram()->FunctionAt(address) != nullptr;
    return attached_ ? S_OK : S_FALSE;
  }
  HRESULT GetName(BSTR* name) {
    *name = zo::BstrFromAnsi(attached_ ? CurrentProgram()->module : "");
    return S_OK;
  }

 private:
  bool attached_ = false;
};

class FakeOmfSection : public zc::ComClass<FakeOmfSection, zo::DispatchImpl<IDispatch, FakeOmfSection>> {
 public:
  HRESULT AttachByModuleAddress(LONG address) {
    attached_ = CurrentProgram() && CurrentProgram()->FunctionAt(address) != nullptr;
    return attached_ ? S_OK : S_FALSE;
  }
  HRESULT IsProgram() { return attached_ ? S_OK : S_FALSE; }

 private:
  bool attached_ = false;
};

class FakeOmfFunction : public zc::ComClass<FakeOmfFunction, zo::DispatchImpl<IDispatch, FakeOmfFunction>> {
 public:
  HRESULT AttachByAddress(LONG address) {
    f_ = CurrentProgram() ? CurrentProgram()->FunctionAt(address) : nullptr;
    return f_ ? S_OK : S_FALSE;
  }
  HRESULT AttachByQualifiedName(BSTR, LONG address) { return AttachByAddress(address); }
  HRESULT GetName(BSTR* name) {
    *name = zo::BstrFromAnsi(f_ ? f_->name : "");
    return S_OK;
  }
  HRESULT GetDisplayName(BSTR* name) { return GetName(name); }
  HRESULT GetAttributes(LONG* value) {
    *value = f_ ? f_->attributes : 0;
    return S_OK;
  }
  HRESULT GetStartAddress(LONG* value) {
    *value = f_ ? f_->start : -1;
    return S_OK;
  }
  HRESULT IsSpFrame() { return f_ && !f_->framePointer ? S_OK : S_FALSE; }
  HRESULT GetStackDeltaAt(LONG, LONG* value) {
    *value = 0;
    return S_OK;
  }
  HRESULT GetArgumentPlacement(LONG* value) {
    *value = 0;
    return S_OK;
  }
  HRESULT GetFrameSize(LONG* value) {
    *value = f_ ? f_->frameSize : 0;
    return S_OK;
  }
  HRESULT GetPushMask(LONG* value) {
    *value = 0;
    return S_OK;
  }

 private:
  const Function* f_ = nullptr;
};

// A frame object keeping what the walk puts into it.
class FakeFrame : public zc::ComClass<FakeFrame, pilothub::ICallStackInfo> {
 public:
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_Address(LONG* value) override {
    *value = address_;
    return S_OK;
  }
  HRESULT put_Address(LONG value) override {
    address_ = value;
    return S_OK;
  }
  HRESULT get_FrameAddress(LONG* value) override {
    *value = frame_;
    return S_OK;
  }
  HRESULT put_FrameAddress(LONG value) override {
    frame_ = value;
    return S_OK;
  }
  HRESULT get_ModuleName(BSTR* name) override {
    const Function* f = CurrentProgram() ? CurrentProgram()->FunctionAt(address_) : nullptr;
    *name = zo::BstrFromAnsi(f ? CurrentProgram()->module : "");
    return S_OK;
  }
  HRESULT get_FunctionName(BSTR* name) override {
    const Function* f = CurrentProgram() ? CurrentProgram()->FunctionAt(address_) : nullptr;
    *name = zo::BstrFromAnsi(f ? f->name : "");
    return S_OK;
  }
  HRESULT get_SourceFile(LONG, BSTR* file) override {
    *file = zo::BstrFromAnsi("main.c");
    return S_OK;
  }
  HRESULT get_LineNumber(LONG* line) override {
    *line = 0;
    return S_OK;
  }
  HRESULT Reserved1(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }

 private:
  LONG address_ = -1, frame_ = -1;
};

const zo::DispatchTable& DispatchTableOf(FakeOmfModule*) {
  using F = FakeOmfModule;
  static const zo::DispatchTable table("IOmfModule", symstore::IID_IOmfModule,
                                       {zo::Method<&F::AttachByAddress, VT_I4>("AttachByAddress"),
                                        zo::Method<&F::GetName, VT_BSTR | VT_BYREF>("GetName")});
  return table;
}

const zo::DispatchTable& DispatchTableOf(FakeOmfSection*) {
  using F = FakeOmfSection;
  static const zo::DispatchTable table("IOmfSection", symstore::IID_IOmfSection,
                                       {zo::Method<&F::AttachByModuleAddress, VT_I4>("AttachByModuleAddress"),
                                        zo::Method<&F::IsProgram>("IsProgram")});
  return table;
}

const zo::DispatchTable& DispatchTableOf(FakeOmfFunction*) {
  using F = FakeOmfFunction;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF;
  static const zo::DispatchTable table(
      "IOmfFunction", symstore::IID_IOmfFunction,
      {zo::Method<&F::AttachByAddress, VT_I4>("AttachByAddress"),
       zo::Method<&F::AttachByQualifiedName, VT_BSTR, VT_I4>("AttachByQualifiedName"),
       zo::Method<&F::GetName, VT_BSTR | VT_BYREF>("GetName"),
       zo::Method<&F::GetDisplayName, VT_BSTR | VT_BYREF>("GetDisplayName"),
       zo::Method<&F::GetAttributes, kRefI4>("GetAttributes"),
       zo::Method<&F::GetStartAddress, kRefI4>("GetStartAddress"), zo::Method<&F::IsSpFrame>("IsSpFrame"),
       zo::Method<&F::GetStackDeltaAt, VT_I4, kRefI4>("GetStackDeltaAt"),
       zo::Method<&F::GetArgumentPlacement, kRefI4>("GetArgumentPlacement"),
       zo::Method<&F::GetFrameSize, kRefI4>("GetFrameSize"), zo::Method<&F::GetPushMask, kRefI4>("GetPushMask")});
  return table;
}

template <class T>
DWORD RegisterFake(REFCLSID clsid) {
  auto factory = zc::MakeObject<dbgfake::ObjectFactory<T>>();
  DWORD cookie = 0;
  CoRegisterClassObject(clsid, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                        &cookie);
  return cookie;
}

}  // namespace

Program*& CurrentProgram() {
  static Program* program = nullptr;
  return program;
}

const Function* Program::FunctionAt(LONG address) const {
  for (const Function& f : functions)
    if (address >= f.start && address < f.end) return &f;
  return nullptr;
}

LONG Program::LengthAt(LONG address) const {
  auto at = length.find(address);
  return at == length.end() ? 2 : at->second;
}

// --- the manager ---

std::vector<std::string> FakeRunManager::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

HRESULT FakeRunManager::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  auto at = config.find(KeyOf(section, key));
  *value = at == config.end() ? fallback : at->second;
  return S_OK;
}

HRESULT FakeRunManager::GetConfigString(BSTR, BSTR, VARIANT fallback, BSTR* value) {
  *value = fallback.vt == VT_BSTR && fallback.bstrVal ? SysAllocString(fallback.bstrVal) : zo::BstrFromAnsi("");
  return S_OK;
}

HRESULT FakeRunManager::GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) {
  auto at = profile.find(KeyOf(section, key));
  *value = at == profile.end() ? fallback : at->second;
  return S_OK;
}

HRESULT FakeRunManager::WriteProfileInt(BSTR, BSTR section, BSTR key, LONG value) {
  profile[KeyOf(section, key)] = value;
  return S_OK;
}

HRESULT FakeRunManager::GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  auto at = profileText.find(KeyOf(section, key));
  *value = zo::BstrFromAnsi(at == profileText.end() ? Narrow(fallback) : at->second);
  return S_OK;
}

HRESULT FakeRunManager::WriteProfileString(BSTR, BSTR section, BSTR key, BSTR value) {
  profileText[KeyOf(section, key)] = Narrow(value);
  return S_OK;
}

HRESULT FakeRunManager::SetProfileModified(SHORT) {
  ++profileModified;
  return S_OK;
}

HRESULT FakeRunManager::IsNotConnected() { return notConnected ? S_FALSE : S_OK; }

HRESULT FakeRunManager::ShowErrorMessage(LONG code, BSTR text) {
  messages.emplace_back(static_cast<ULONG>(code), text != nullptr);
  return S_OK;
}

HRESULT FakeRunManager::get_LoadPending(SHORT* value) {
  *value = loadPending;
  return S_OK;
}

HRESULT FakeRunManager::put_LoadPending(SHORT value) {
  loadPending = value;
  calls.push_back("LoadPending " + std::to_string(value));
  return S_OK;
}

HRESULT FakeRunManager::LoadResourceString(LONG id, BSTR* text) {
  *text = zo::BstrFromAnsi("text " + std::to_string(id));
  return S_OK;
}

HRESULT FakeRunManager::GetTargetInfoWord0(SHORT* value) {
  *value = word0;
  return S_OK;
}

HRESULT FakeRunManager::GetTargetInfoItem1(SHORT* value) {
  *value = item1;
  return S_OK;
}

HRESULT FakeRunManager::GetPCRegister(LONG* value, LONG* bytes) {
  if (pcFails) return E_FAIL;
  *value = pc;
  *bytes = pcWidth;
  return S_OK;
}

HRESULT FakeRunManager::GetSPRegister(LONG* value, LONG* bytes) {
  *value = sp;
  *bytes = 4;
  return S_OK;
}

HRESULT FakeRunManager::GetFPRegister(LONG* value, LONG* bytes) {
  *value = fp;
  *bytes = 4;
  return S_OK;
}

HRESULT FakeRunManager::ReadPCRegister(LONG* value) {
  *value = pc;
  return S_OK;
}

HRESULT FakeRunManager::RefreshRegisters() {
  calls.push_back("RefreshRegisters");
  return S_OK;
}

HRESULT FakeRunManager::SetPCRegister(LONG value) {
  calls.push_back("SetPCRegister " + Hex(value));
  pc = value;
  return S_OK;
}

HRESULT FakeRunManager::FindBreakAtAddress(LONG address, ULONG* event) {
  auto at = events.find(address);
  if (at == events.end()) return S_FALSE;
  *event = at->second;
  return S_OK;
}

HRESULT FakeRunManager::IsSoftBreak(ULONG event) { return softBreaks.count(event) ? S_OK : S_FALSE; }
HRESULT FakeRunManager::IsRSoftBreak(ULONG) { return S_FALSE; }
HRESULT FakeRunManager::IsHardBreak(ULONG) { return S_FALSE; }
HRESULT FakeRunManager::IsEventPoint(ULONG event) { return eventPoints.count(event) ? S_OK : S_FALSE; }

HRESULT FakeRunManager::GetBreakMapUpdate(LONG* active) {
  *active = mapUpdate;
  return S_OK;
}

HRESULT FakeRunManager::SetBreakMapUpdate(LONG active) {
  calls.push_back("SetBreakMapUpdate " + std::to_string(active));
  mapUpdate = active;
  return S_OK;
}

HRESULT FakeRunManager::SetEventsEnabled(VARIANT list, LONG enable) {
  calls.push_back("SetEventsEnabled " + std::to_string(list.vt == VT_UI4 ? list.ulVal : 0xFFFFFFFFu) + " " +
                  std::to_string(enable));
  return S_OK;
}

HRESULT FakeRunManager::SetTemporaryBreak(LONG address) {
  calls.push_back("SetTemporaryBreak " + Hex(address));
  return S_OK;
}

HRESULT FakeRunManager::ResetEvents() {
  calls.push_back("ResetEvents");
  return S_OK;
}

HRESULT FakeRunManager::GetTraceSensitive(LONG* size) {
  *size = traceSize;
  return S_OK;
}

HRESULT FakeRunManager::GetTraceRecording(LONG* on) {
  *on = recording;
  return S_OK;
}

HRESULT FakeRunManager::SetTraceRecording(LONG on) {
  calls.push_back("SetTraceRecording " + std::to_string(on));
  recording = on;
  return S_OK;
}

HRESULT FakeRunManager::ReadMemoryBlock(LONG address, LONG, LONG size, LONG* value) {
  calls.push_back("ReadMemoryBlock " + Hex(address) + " " + std::to_string(size));
  auto at = program ? program->memory.find(address) : std::map<LONG, LONG>::iterator();
  if (!program || at == program->memory.end()) return E_FAIL;
  *value = at->second;
  return S_OK;
}

HRESULT FakeRunManager::ClearMemoryCache() {
  calls.push_back("ClearMemoryCache");
  return clearCacheAnswer;
}

HRESULT FakeRunManager::GetResetVectorAddress(LONG* address) {
  *address = resetVector;
  return S_OK;
}

HRESULT FakeOmf::GetSymbolAddress(BSTR name, LONG* address) {
  asked.push_back(Narrow(name));
  auto at = symbols.find(Narrow(name));
  if (at == symbols.end()) return S_FALSE;
  *address = at->second;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeOmf*) {
  static const zo::DispatchTable table(
      "IOmf", symstore::IID_IOmf,
      {zo::Method<&FakeOmf::GetSymbolAddress, VT_BSTR, VT_I4 | VT_BYREF>("GetSymbolAddress")});
  return table;
}

HRESULT FakeRunManager::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == pilothub::IID_IManager || riid == pilothub::IID_IRegisterCommand || riid == pilothub::IID_IMemoryCommand ||
      riid == pilothub::IID_IEventCommand || riid == pilothub::IID_ITraceCommand ||
      riid == pilothub::IID_ITargetCommand) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

const zo::DispatchTable& DispatchTableOf(FakeRunManager*) {
  using F = FakeRunManager;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefI2 = VT_I2 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetConfigInt"),
          zo::Method<&F::GetConfigString, VT_BSTR, VT_BSTR, VT_VARIANT, kRefBstr>("GetConfigString"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetProfileInt"),
          zo::Method<&F::WriteProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>("WriteProfileInt"),
          zo::Method<&F::GetProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, kRefBstr>("GetProfileString"),
          zo::Method<&F::WriteProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>("WriteProfileString"),
          zo::Method<&F::SetProfileModified, VT_I2>("SetProfileModified"),
          zo::Method<&F::IsNotConnected>("IsNotConnected"),
          zo::Method<&F::ShowErrorMessage, VT_I4, VT_BSTR>("ShowErrorMessage"),
          zo::PropGet<&F::get_LoadPending, kRefI2>("LoadPending"),
          zo::PropPut<&F::put_LoadPending, VT_I2>("LoadPending"),
          zo::Method<&F::LoadResourceString, VT_I4, kRefBstr>("LoadResourceString"),
          zo::Method<&F::GetTargetInfoWord0, kRefI2>("GetTargetInfoWord0"),
          zo::Method<&F::GetTargetInfoItem1, kRefI2>("GetTargetInfoItem1"),
          zo::Method<&F::GetPCRegister, kRefI4, kRefI4>("GetPCRegister"),
          zo::Method<&F::GetSPRegister, kRefI4, kRefI4>("GetSPRegister"),
          zo::Method<&F::GetFPRegister, kRefI4, kRefI4>("GetFPRegister"),
          zo::Method<&F::ReadPCRegister, kRefI4>("ReadPCRegister"),
          zo::Method<&F::RefreshRegisters>("RefreshRegisters"),
          zo::Method<&F::SetPCRegister, VT_I4>("SetPCRegister"),
          zo::Method<&F::FindBreakAtAddress, VT_I4, VT_UI4 | VT_BYREF>("FindBreakAtAddress"),
          zo::Method<&F::IsSoftBreak, VT_UI4>("IsSoftBreak"),
          zo::Method<&F::IsRSoftBreak, VT_UI4>("IsRSoftBreak"),
          zo::Method<&F::IsHardBreak, VT_UI4>("IsHardBreak"),
          zo::Method<&F::IsEventPoint, VT_UI4>("IsEventPoint"),
          zo::Method<&F::GetBreakMapUpdate, kRefI4>("GetBreakMapUpdate"),
          zo::Method<&F::SetBreakMapUpdate, VT_I4>("SetBreakMapUpdate"),
          zo::Method<&F::SetEventsEnabled, VT_VARIANT, VT_I4>("SetEventsEnabled"),
          zo::Method<&F::SetTemporaryBreak, VT_I4>("SetTemporaryBreak"),
          zo::Method<&F::ResetEvents>("ResetEvents"),
          zo::Method<&F::GetTraceSensitive, kRefI4>("GetTraceSensitive"),
          zo::Method<&F::GetTraceRecording, kRefI4>("GetTraceRecording"),
          zo::Method<&F::SetTraceRecording, VT_I4>("SetTraceRecording"),
          zo::Method<&F::ReadMemoryBlock, VT_I4, VT_I4, VT_I4, kRefI4>("ReadMemoryBlock"),
          zo::Method<&F::ClearMemoryCache>("ClearMemoryCache"),
          zo::Method<&F::GetResetVectorAddress, kRefI4>("GetResetVectorAddress"),
      });
  return table;
}

// --- the target ---

CTetherCommand* FakeRunTarget::GetInterface(int kind) {
  if (kind == kTetherStatus) return static_cast<CTetherStatus*>(this);
  if (kind == kTetherExecution) return static_cast<CTetherExecution*>(this);
  return nullptr;
}

int FakeRunTarget::ExtendedCommand(const char* name, int, void* data, void*) {
  log.push_back(std::string("ExtendedCommand ") + name + " " + std::to_string(data ? *static_cast<LONG*>(data) : -1));
  return 0;
}

int FakeRunTarget::Go(int mode, int address) {
  log.push_back("Go " + std::to_string(mode) + " " + Hex(address));
  if (goAnswer < 0) return goAnswer;
  runFlag = runsAfterGo ? 1 : 0;
  return 0;
}

int FakeRunTarget::Stop() {
  log.push_back("Stop");
  runFlag = 0;
  return 0;
}

int FakeRunTarget::Reset(int mode) {
  log.push_back("Reset " + std::to_string(mode));
  runFlag = 0;
  return 0;
}

int FakeRunTarget::Step(int count, ULONG* address, int interrupt) {
  log.push_back("Step " + std::to_string(count) + " " + Hex(static_cast<LONG>(*address)) + " " +
                std::to_string(interrupt));
  if (stepAnswer < 0) return stepAnswer;
  LONG pc = static_cast<LONG>(*address);
  for (int i = 0; i < count; ++i) pc += manager_.program ? manager_.program->LengthAt(pc) : 2;
  manager_.pc = pc;
  runFlag = runsAfterStep ? 1 : 0;
  return 0;
}

int FakeRunTarget::ControlInterrupt(int enable) {
  log.push_back("ControlInterrupt " + std::to_string(enable));
  return interruptAnswer;
}

int FakeRunTarget::SetBreakInterruptState(int a, int b) {
  log.push_back("SetBreakInterruptState " + std::to_string(a) + " " + std::to_string(b));
  return 0;
}

// --- the world ---

RunWorld::RunWorld() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  sandbox = std::make_unique<zt::Sandbox>();
  host = zc::MakeObject<dbgfake::FakeHost>();
  manager = zc::MakeObject<FakeRunManager>();
  manager->program = &program;
  CurrentProgram() = &program;
  target = std::make_unique<FakeRunTarget>(*manager.Get());
  partners.Connect(static_cast<zaddin::IApplication*>(host.Get()), manager.Get());
  execution = std::make_unique<fxexec::CExecutionFunctionVorn>(partners);
  omf = zc::MakeObject<FakeOmf>();
  host->SetObject("SymStore.Omf", omf.Get());
  cookies_.push_back(RegisterFake<FakeOmfModule>(symstore::CLSID_OmfModule));
  cookies_.push_back(RegisterFake<FakeOmfSection>(symstore::CLSID_OmfSection));
  cookies_.push_back(RegisterFake<FakeOmfFunction>(symstore::CLSID_OmfFunction));
  cookies_.push_back(RegisterFake<FakeFrame>(pilothub::CLSID_CallStackInfo));
}

RunWorld::~RunWorld() {
  execution.reset();
  for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
  partners.SetTarget(nullptr);
  partners.Disconnect();
  CurrentProgram() = nullptr;
  sandbox.reset();
}

void RunWorld::Start() {
  partners.SetTarget(target.get());
  execution->Initialize();
  host->ClearNotifications();
  target->log.clear();
}

std::vector<dbgfake::Notification> RunWorld::Sent(LONG id) const {
  std::vector<dbgfake::Notification> out;
  for (const dbgfake::Notification& n : host->Notifications())
    if (n.id == id) out.push_back(n);
  return out;
}

}  // namespace runfake
