// The event object with the debugger server's own event objects (not the
// stand-ins) on the emulator object talking to the pod emulator: what the
// break and event operations send to the pod.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "debuggerfakes/fakehost.h"
#include "fixture.h"
#include "mirrapod.h"
#include "pilothub/dataobjects.h"
#include "pilothub/session.h"
#include "testkit/sandbox.h"

namespace fxtest {
namespace {

// Emulator information: 4 hardware events, 2 events, break map size 0x4000.
constexpr const char* kRealEventsPodInfo =
    "00000000"
    "00"
    "0004"
    "0002"
    "000000000000"
    "000000000000"
    "00000000"
    "00000000"
    "00"
    "000000000000000000000000"
    "00004000";

// The object-file manager with nothing loaded: event addresses are read
// from their texts.
class UnloadedOmf : public zc::ComClass<UnloadedOmf, zo::DispatchImpl<IDispatch, UnloadedOmf>> {
 public:
  HRESULT GetFileName(BSTR* text) {
    *text = SysAllocString(u"");
    return S_OK;
  }
  HRESULT EvaluateValue(BSTR, IDispatch** result) {
    *result = nullptr;
    return E_FAIL;
  }
};

const zo::DispatchTable& DispatchTableOf(UnloadedOmf*) {
  static const zo::DispatchTable table(
      "IOmf", IID_IDispatch,
      {zo::Method<&UnloadedOmf::GetFileName, VT_BSTR | VT_BYREF>("GetFileName"),
       zo::Method<&UnloadedOmf::EvaluateValue, VT_BSTR, VT_DISPATCH | VT_BYREF>("EvaluateValue")});
  return table;
}

// The server's data classes under their class ids.
class ServerDataFactory : public zc::ComClass<ServerDataFactory, IClassFactory> {
 public:
  explicit ServerDataFactory(const pilothub::DataClass* c) : class_(c) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override { return class_->create(outer, riid, ppv); }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  const pilothub::DataClass* class_;
};

class RealEventsOnThePod : public EventObjectFixture {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<zt::Sandbox>();
    sandbox_->writeFile("settings/TetherMirra.ini", "");
    // Registered before the fixture's stand-ins: the first registration
    // of a class id serves.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const std::pair<CLSID, const char*> classes[] = {
        {pilothub::CLSID_EventInfo, "EventInfo"},
        {pilothub::CLSID_EventConnectInfo, "EventConnectInfo"},
        {pilothub::CLSID_SeqClearInfo, "SeqClearInfo"},
    };
    for (const auto& [clsid, name] : classes) {
      const pilothub::DataClass* c = pilothub::FindDataClass(name);
      ASSERT_NE(c, nullptr) << name;
      auto factory = zc::MakeObject<ServerDataFactory>(c);
      DWORD cookie = 0;
      ASSERT_EQ(CoRegisterClassObject(clsid, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                                      REGCLS_MULTIPLEUSE, &cookie),
                S_OK);
      cookies_.push_back(cookie);
    }
    EventObjectFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(pod_.Start(kRealEventsPodInfo));
    fxtrigger::KeepTarget(pod_.object.get());
    pilothub::SetSessionTarget(pod_.object.get());
    server_ = zc::MakeObject<dbgfake::FakeHost>();
    omf_ = zc::MakeObject<UnloadedOmf>();
    server_->SetObject("SymStore.Omf", omf_.Get());
    server_->SetObject("SymStore.Evaluate", omf_.Get());
    zaddin::State().app = server_.Get();
  }
  void TearDown() override {
    EventObjectFixture::TearDown();
    zaddin::State().app = nullptr;
    pilothub::SetSessionTarget(nullptr);
    pod_.Stop();
    for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
    CoUninitialize();
    sandbox_.reset();
  }
  std::vector<std::string> Sent(const std::string& id) { return pod_.Sent(id); }
  std::vector<std::string> All() { return pod_.pod->log(); }

  fxfake::MirraPod pod_;
  zc::ComPtr<dbgfake::FakeHost> server_;
  zc::ComPtr<UnloadedOmf> omf_;

 private:
  std::unique_ptr<zt::Sandbox> sandbox_;
  std::vector<DWORD> cookies_;
};

// Set event: the event number first, the address among its fields.
TEST_F(RealEventsOnThePod, AHardwareBreakIsARequestToThePod) {
  ASSERT_EQ(ev->ReadProcessorSettings(), S_OK);
  pod_.pod->cmd("clear");
  ASSERT_EQ(ev->AddBreakAtAddress(0x1000, fxtrigger::kHard), S_OK);
  const std::vector<std::string> sets = Sent("0072");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].substr(0, 4), "0003");
  EXPECT_NE(sets[0].find("00001000"), std::string::npos) << sets[0];
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kHard, -1), 1);
  ASSERT_EQ(ev->m_Events.Size(), 1u);
  pilothub::IEventInfo* stored = ev->m_Events.At(0);
  ASSERT_NE(stored, nullptr);
  LONG enabled = 0, type = -1;
  stored->get_Enabled(&enabled);
  stored->get_EventType(&type);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(type, fxtrigger::kHard);

  // Refused by the pod: nothing stored, the resource stays free.
  pod_.pod->cmd("clear");
  pod_.pod->cmd("reply 72 - 1 5");
  EXPECT_FALSE(SUCCEEDED(ev->AddBreakAtAddress(0x2000, fxtrigger::kHard)));
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kHard, -1), 1);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < ev->m_Events.Size(); ++i)
    if (ev->m_Events.At(i)) ++kept;
  EXPECT_EQ(kept, 1u);
}

// Two event points set, then joined: the pod is sent the connection with
// both members' numbers; the members stay attached to it.
TEST_F(RealEventsOnThePod, AnAndOfTwoEventPointsIsARequestToThePod) {
  ASSERT_EQ(ev->ReadProcessorSettings(), S_OK);
  ASSERT_EQ(ev->AddEventPointAtRange(0x1000, 0x1000, 0), S_OK);
  ASSERT_EQ(ev->AddEventPointAtRange(0x2000, 0x2000, 0), S_OK);
  ASSERT_EQ(ev->m_Events.Size(), 2u);
  pod_.pod->cmd("clear");
  fxtrigger::ItemArray list({ev->m_Events.TokenAt(0), ev->m_Events.TokenAt(1)});
  ASSERT_EQ(ev->CreateEventConnection(list.value, 0, 3, CComBSTR("both").m_str), S_OK);
  const std::vector<std::string> connections = Sent("007a");
  ASSERT_EQ(connections.size(), 1u);
  EXPECT_NE(connections[0].find("00030004"), std::string::npos) << connections[0];
  ASSERT_EQ(ev->m_Connections.Size(), 1u);
  LONG registered = 0;
  ev->m_Connections.At(0)->get_Registered(&registered);
  EXPECT_EQ(registered, 1);
  for (std::size_t i = 0; i < 2; ++i) {
    LONG token = 0;
    ev->m_Events.At(i)->get_Connection(&token);
    EXPECT_NE(token, 0) << i;
  }
}

}  // namespace
}  // namespace fxtest
