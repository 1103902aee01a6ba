// The shared debug item "PilotAgent.DebuggerObject" for the windows'
// tests.  While a DebugItemClass lives, CoCreateInstance of the item's
// class makes a scripted item that logs how it is filled and what it runs
// ("SetLineData C:\src\g.c 12 3", "QueryCommand 39134", "ExecCommand
// 39156"), answers QueryCommand with commandState, and on WriteStream
// writes its last filling as text (so a test can read what was dragged or
// copied).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "com/stream.h"
#include "debuggerfakes/scripted.h"

namespace dbgfake {

class DebugItemClass {
 public:
  DebugItemClass() {
    CoInitialize(nullptr);
    factory_ = zc::MakeObject<Factory>();
    factory_->owner = this;
    CoRegisterClassObject(zc::MakeGuid("{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}"), factory_.Get(), CLSCTX_INPROC_SERVER,
                          REGCLS_MULTIPLEUSE, &cookie_);
  }
  ~DebugItemClass() {
    CoRevokeClassObject(cookie_);
    factory_->owner = nullptr;
    CoUninitialize();
  }
  DebugItemClass(const DebugItemClass&) = delete;
  DebugItemClass& operator=(const DebugItemClass&) = delete;

  std::vector<std::string> log;
  LONG commandState = 1;
  bool refuseCreation = false;
  int made = 0;

  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }
  // The text a stream of the item holds (from its start).
  static std::string StreamText(IStream* stream) {
    std::string text;
    char buffer[256];
    ULONG read = 0;
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) text.append(buffer, read);
    return text;
  }

 private:
  static std::string Entry(const std::string& member, ScriptArgs& args) {
    std::string entry = member;
    for (VARIANT* arg : args) {
      const VARIANT& v = arg->vt == (VT_BYREF | VT_VARIANT) ? *arg->pvarVal : *arg;
      if (v.vt & VT_BYREF) continue;
      entry += " " + (v.vt == VT_BSTR ? ScriptedObject::Text(v) : std::to_string(ScriptedObject::Number(v)));
    }
    return entry;
  }

  class Factory : public zc::ComClass<Factory, IClassFactory> {
   public:
    DebugItemClass* owner = nullptr;
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
      if (outer) return CLASS_E_NOAGGREGATION;
      if (!owner || owner->refuseCreation) return E_FAIL;
      ++owner->made;
      auto item = NewScripted();
      item->identities = {zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}")};
      auto filling = std::make_shared<std::string>();
      DebugItemClass* log = owner;
      for (const char* member : {"SetAddressData", "SetLineData", "SetRegisterData", "SetTraceData"})
        item->members[member] = [log, filling, member](ScriptArgs& a) {
          *filling = Entry(member, a);
          log->log.push_back(*filling);
          return S_OK;
        };
      item->members["QueryCommand"] = [log](ScriptArgs& a) {
        log->log.push_back(Entry("QueryCommand", a));
        if (a.size() == 2) ScriptedObject::PutLong(*a[1], log->commandState);
        return S_OK;
      };
      item->members["ExecCommand"] = [log](ScriptArgs& a) {
        log->log.push_back(Entry("ExecCommand", a));
        return S_OK;
      };
      item->members["WriteStream"] = [filling](ScriptArgs& a) {
        if (a.size() != 1 || a[0]->vt != VT_UNKNOWN || !a[0]->punkVal) return E_INVALIDARG;
        zc::ComPtr<IStream> stream;
        if (FAILED(a[0]->punkVal->QueryInterface(IID_IStream, reinterpret_cast<void**>(stream.GetAddressOf()))))
          return E_INVALIDARG;
        return stream->Write(filling->data(), static_cast<ULONG>(filling->size()), nullptr);
      };
      return item->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
  };

  zc::ComPtr<zc::ComObject<Factory>> factory_;
  DWORD cookie_ = 0;
};

}  // namespace dbgfake
