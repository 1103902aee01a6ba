/*
 * Sets up COM and connects a debug-function module through its exported connect calls. Both
 * constructors go through Build, which starts COM, registers the data object factories, makes host
 * and manager and ends with OnConnect; one of them then connects the built-in target as well. The
 * destructor disconnects the module while host and manager still exist, then gives back the
 * registration cookies and the handle-table token kept as members, and ends COM last.
 */
#include "fxworld.h"

#include "com/objbase.h"
#include "dbgfunc/dbgfunction.h"
#include "oleaut/bstr.h"
#include "pilothub/commandobjects.h"
#include "pilothub/dataobjects.h"
#include "pilothub/session.h"
#include "win/handles.h"

extern "C" LONG OnConnect(IUnknown* application, IUnknown* manager);
extern "C" LONG OnDisconnect();
extern "C" LONG OnTargetConnect(CTetherObject* target);
extern "C" LONG OnTargetDisconnect();

namespace fxfake {

namespace {

class DataFactory : public zc::ComClass<DataFactory, IClassFactory> {
 public:
  // Has to run before CreateInstance, which uses class_ without a null test; Build binds each
  // factory before registering it.
  void Bind(const pilothub::DataClass* c) { class_ = c; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override { return class_->create(outer, riid, ppv); }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  const pilothub::DataClass* class_ = nullptr;
};

}  // namespace

FxWorld::FxWorld(CDbgFunction* memory) : sandbox_(std::make_unique<zt::Sandbox>()), memory_(memory) {
  Build(memory);
  ConnectTarget(&target);
}

FxWorld::FxWorld(CDbgFunction* memory, NoTarget) : sandbox_(std::make_unique<zt::Sandbox>()), memory_(memory) {
  Build(memory);
}

void FxWorld::ConnectTarget(CTetherObject* other) {
  OnTargetConnect(other);
  pilothub::SetSessionTarget(other);
}

void FxWorld::Build(CDbgFunction* memory) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const char* names[3] = {"MappingInfo", "MemoryProtectInfo", "RamtraceResult"};
  for (int i = 0; i < 3; ++i) {
    const pilothub::DataClass* c = pilothub::FindDataClass(names[i]);
    auto factory = zc::MakeObject<DataFactory>();
    factory->Bind(c);
    DWORD cookie = 0;
    CoRegisterClassObject(*c->clsid, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                          REGCLS_MULTIPLEUSE, &cookie);
    cookies_[i] = cookie;
  }
  host = zc::MakeObject<dbgfake::FakeHost>();
  manager = zc::MakeObject<FakeManager>();
  if (memory) {
    const pilothub::CommandClass* c = pilothub::FindCommandClass("MemoryCommand");
    void* raw = nullptr;
    if (SUCCEEDED(c->create(nullptr, IID_IUnknown, &raw)) && raw) {
      zc::ComPtr<IUnknown> command;
      command.Attach(static_cast<IUnknown*>(raw));
      zc::ComPtr<pilothub::IDebugCommon> common;
      if (SUCCEEDED(command->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common)))) {
        // A VT_UI4 variant holds 32 bits, so the object's address travels as a handle-table token
        // instead of a raw pointer.
        memoryToken_ = zw::TokenFromPointer(memory);
        VARIANT objects;
        VariantInit(&objects);
        objects.vt = VT_UI4;
        objects.ulVal = memoryToken_;
        common->SetFunctionObjects(objects);
      }
      manager->memoryCommand = command;
    }
  }
  // Comes last, so the manager already carries the memory command when the module first sees it.
  OnConnect(static_cast<IDispatch*>(host.Get()), static_cast<IDispatch*>(manager.Get()));
}

FxWorld::~FxWorld() {
  if (memory_) memory_->Terminate();
  OnTargetDisconnect();
  pilothub::SetSessionTarget(nullptr);
  OnDisconnect();
  if (manager) manager->memoryCommand = nullptr;
  // A cookie still 0 stands for no registration and is skipped.
  for (unsigned long cookie : cookies_)
    if (cookie) CoRevokeClassObject(static_cast<DWORD>(cookie));
  if (memoryToken_) zw::ReleasePointerToken(memoryToken_);
  manager = nullptr;
  host = nullptr;
  CoUninitialize();
}

TokenText::TokenText(const std::string& text) : text_(zo::BstrFromAnsi(text)), token_(zw::TokenFromPointer(text_)) {}

TokenText::~TokenText() {
  // The token refers to the BSTR, so it goes first; the other order would leave a table entry for
  // freed memory.
  zw::ReleasePointerToken(token_);
  SysFreeString(text_);
}

}  // namespace fxfake
