// TriggerView on the host's and the debugger server's doubles: the fixture
// that connects the add-in, StopView's objects as recording doubles, and
// small helpers for VARIANTs.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "addin.h"
#include "com/objbase.h"
#include "debuggerfakes/fakeeventinfo.h"
#include "debuggerfakes/fakeevents.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/nodispatch.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "stopview/service.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace tvtest {

inline std::string Handles(const VARIANT* v) { return v ? dbgfake::HandleText(*v) : std::string("-"); }

// StopView's event dialog service: each call recorded as a line.
class RecordingEventDialogs : public zc::ComClass<RecordingEventDialogs, stopview::IEventDialogService> {
 public:
  std::vector<std::string> calls;
  HRESULT answer = S_OK;
  std::vector<zc::ComPtr<IUnknown>> details;  // the settings of the detail dialogs
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT OpenEntryDialog(ULONG handle, SHORT breakMode) override {
    calls.push_back("Entry " + std::to_string(handle) + " " + std::to_string(breakMode));
    return answer;
  }
  HRESULT OpenAndOrSetDialog(ULONG handle, VARIANT* events, SHORT trigger, SHORT type, SHORT breakMode) override {
    calls.push_back("AndOr " + std::to_string(handle) + " " + Handles(events) + " " + std::to_string(trigger) + " " +
                    std::to_string(type) + " " + std::to_string(breakMode));
    return answer;
  }
  HRESULT OpenSeqSetDialog(ULONG handle, VARIANT* events, VARIANT* clears, SHORT trigger, SHORT openClear,
                           SHORT breakMode) override {
    calls.push_back("Seq " + std::to_string(handle) + " " + Handles(events) + " [" + Handles(clears) + "] " +
                    std::to_string(trigger) + " " + std::to_string(openClear) + " " + std::to_string(breakMode));
    return answer;
  }
  HRESULT OpenTriggerSetDialog(VARIANT*) override {
    calls.push_back("Trigger");
    return answer;
  }
  HRESULT OpenEventDetailDialog(ULONG handle, IUnknown* info, SHORT breakMode) override {
    calls.push_back("Detail " + std::to_string(handle) + " " + std::to_string(breakMode));
    details.emplace_back(info);
    return answer;
  }
};

// StopView's window service: the release dialog recorded.
class RecordingStopService : public zc::ComClass<RecordingStopService, stopview::IService> {
 public:
  std::vector<std::string> calls;
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT OpenWindow() override { return E_NOTIMPL; }
  HRESULT CloseWindow() override { return E_NOTIMPL; }
  HRESULT OpenBreakReleaseDialog(VARIANT* result) override {
    calls.push_back("Release");
    if (result) {
      VariantClear(result);
      result->vt = VT_UI4;
      result->ulVal = 1;
    }
    return S_OK;
  }
  HRESULT EnableEntryByPilotAgent(IDispatch*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT EntryByPilotAgent(IDispatch*) override { return E_NOTIMPL; }
  HRESULT OpenEntryDialog(LONG) override { return E_NOTIMPL; }
  HRESULT OpenAndOrSetDialog(LONG, VARIANT*, SHORT, SHORT) override { return E_NOTIMPL; }
  HRESULT OpenSeqSetDialog(LONG, VARIANT*, VARIANT*, SHORT, SHORT) override { return E_NOTIMPL; }
  HRESULT OpenBreakWarningDialog(SHORT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT OpenBreakMapWarningDialog() override { return E_NOTIMPL; }
  HRESULT put_BreakServerOptionA(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_BreakServerOptionA(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_BreakServerOptionB(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_BreakServerOptionB(VARIANT_BOOL*) override { return E_NOTIMPL; }
};

class TriggerViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(TRIGGERVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    CoInitialize(nullptr);
    ASSERT_TRUE(mdi_.Create("TriggerViewTest"));
    host_->acceptRegistrations = true;
    host_->SetObject("PilotHubLib.EventCommand", static_cast<pilothub::IEventCommand*>(events_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    ini_ = sandbox().native("Event.ini");
    WriteIni("");
    triggerview::Addin().eventIni = ini_;
    // The server's notification of a new event, as the event module sends it.
    events_->onAddEventInfo = [this](ULONG) {
      if (newHandle_ == 0) return;
      VARIANT v1, v2;
      VariantInit(&v1);
      VariantInit(&v2);
      v2.vt = VT_UI4;
      v2.ulVal = newHandle_;
      command_->OnNotify(0x2030, v1, v2);
    };
  }
  void TearDown() override {
    if (connected_) Disconnect();
    triggerview::Addin().eventIni.clear();
    mdi_.Destroy();
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  void WriteIni(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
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
  triggerview::IService* Service() { return triggerview::Addin().service; }
  void OfferStopView() {
    host_->SetObject("StopView.EventDialogService", static_cast<IDispatch*>(dialogs_.Get()));
    host_->SetObject("StopView.Service", static_cast<IDispatch*>(stop_.Get()));
  }
  // An event point with a setting CopyItem hands out.
  dbgfake::TableEvent Point(const std::string& caption, bool enabled = true) {
    dbgfake::TableEvent e{2, caption};
    e.enabled = enabled;
    e.hasSetting = true;
    return e;
  }

  dbgfake::MdiHost mdi_;
  dbgfake::FakeEventInfoClass infos_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeEventTable>> events_ = zc::MakeObject<dbgfake::FakeEventTable>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
  zc::ComPtr<zc::ComObject<RecordingEventDialogs>> dialogs_ = zc::MakeObject<RecordingEventDialogs>();
  zc::ComPtr<zc::ComObject<RecordingStopService>> stop_ = zc::MakeObject<RecordingStopService>();
  zc::ComPtr<zc::ComObject<triggerview::CConnect>> connect_ = zc::MakeObject<triggerview::CConnect>();
  zc::ComPtr<zc::ComObject<triggerview::CCommand>> command_ = zc::MakeObject<triggerview::CCommand>();
  bool connected_ = false;
  ULONG newHandle_ = 0;  // what the server announces for a new event
  std::string ini_;
};

}  // namespace tvtest
