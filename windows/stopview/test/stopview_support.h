// StopView on the host's and the debugger server's doubles: the fixture
// that connects the add-in, and small helpers for VARIANTs and debug items.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin.h"
#include "com/objbase.h"
#include "debuggerfakes/fakeevents.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/scripted.h"
#include "oleaut/safearray.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace svtest {

inline VARIANT U4(ULONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI4;
  v.ulVal = value;
  return v;
}

inline VARIANT I2(SHORT value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

// A debug item whose properties answer the given numbers and texts.
inline zc::ComPtr<dbgfake::ScriptedObject> DebugItem(const std::vector<std::pair<std::string, LONG>>& numbers,
                                                     const std::vector<std::pair<std::string, std::string>>& texts = {}) {
  auto item = dbgfake::NewScripted();
  item->identities = {zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}")};
  dbgfake::ScriptedObject* raw = item.Get();
  for (const auto& [name, value] : numbers)
    item->members[name] = [raw, value](dbgfake::ScriptArgs&) {
      if (raw->result) {
        VariantClear(raw->result);
        raw->result->vt = VT_I4;
        raw->result->lVal = value;
      }
      return S_OK;
    };
  for (const auto& [name, text] : texts)
    item->members[name] = [raw, text](dbgfake::ScriptArgs&) {
      if (raw->result) {
        VariantClear(raw->result);
        raw->result->vt = VT_BSTR;
        raw->result->bstrVal = zo::BstrFromAnsi(text.c_str());
      }
      return S_OK;
    };
  item->Answer("ShowFunctionDialog", S_OK);
  return item;
}

class StopViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(STOPVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    CoInitialize(nullptr);
    ASSERT_TRUE(mdi_.Create("StopViewTest"));
    host_->acceptRegistrations = true;
    host_->SetObject("PilotHubLib.EventCommand", static_cast<pilothub::IEventCommand*>(events_.Get()));
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(events_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  }
  void TearDown() override {
    if (connected_) Disconnect();
    mdi_.Destroy();
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  HRESULT Connect(bool first = true, LONG cookie = 7) {
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    connected_ = true;
    return connect_->OnConnection(unknown, first ? VARIANT_TRUE : VARIANT_FALSE, cookie);
  }
  void Disconnect() {
    connect_->OnDisconnection();
    connected_ = false;
  }
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) { return command_->OnNotify(id, v1, v2); }
  stopview::IService* Service() { return stopview::Addin().service; }

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeEventTable>> events_ = zc::MakeObject<dbgfake::FakeEventTable>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
  zc::ComPtr<zc::ComObject<stopview::CConnect>> connect_ = zc::MakeObject<stopview::CConnect>();
  zc::ComPtr<zc::ComObject<stopview::CCommand>> command_ = zc::MakeObject<stopview::CCommand>();
  bool connected_ = false;
};

}  // namespace svtest
