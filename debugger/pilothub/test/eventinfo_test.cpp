// The event point object: defaults and setter side effects, setting it on a
// recording target, its image, resolution without a program, the
// comparison and the text form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/comptr.h"
#include "com/objbase.h"
#include "dbgfunc/eventinfo.h"
#include "dbgtest/recorder.h"
#include "debuggerfakes/fakehost.h"
#include "pilothub_testing.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/dispkit.h"
#include "pilothub/dataobjects.h"
#include "pilothub/eventresource.h"
#include "pilothub/services.h"
#include "pilothub/session.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherPerformance.h"
#include "dbgfunc/performanceinfo.h"

namespace evtest {

using pilothub::IEventInfo;

// The manager as the event point asks it: the definition, word 0, the
// connection and run state.
class EvFakeManager : public zc::ComClass<EvFakeManager, zo::DispatchImpl<IDispatch, EvFakeManager>> {
 public:
  std::map<std::string, std::string> strings;  // "Section/Key"
  std::map<std::string, LONG> ints;
  SHORT word0 = 0;
  bool connected = true;
  bool stopped = true;

  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid == pilothub::IID_IManager) {
      AddRef();
      *ppv = static_cast<IDispatch*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  HRESULT GetConfigString(BSTR section, BSTR key, BSTR fallback, BSTR* value) {
    auto it = strings.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
    *value = it == strings.end() ? SysAllocString(fallback) : zo::BstrFromAnsi(it->second);
    return S_OK;
  }
  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
    auto it = ints.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
    *value = it == ints.end() ? fallback : it->second;
    return S_OK;
  }
  HRESULT GetTargetInfoWord0(SHORT* value) {
    *value = word0;
    return S_OK;
  }
  HRESULT IsNotConnected() { return connected ? S_OK : S_FALSE; }
  HRESULT IsStopped() { return stopped ? S_OK : S_FALSE; }
};

const zo::DispatchTable& DispatchTableOf(EvFakeManager*) {
  using M = EvFakeManager;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&M::GetConfigString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF>("GetConfigString"),
          zo::Method<&M::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF>("GetConfigInt"),
          zo::Method<&M::GetTargetInfoWord0, VT_I2 | VT_BYREF>("GetTargetInfoWord0"),
          zo::Method<&M::IsNotConnected>("IsNotConnected"),
          zo::Method<&M::IsStopped>("IsStopped"),
      });
  return table;
}

// The object-file manager: the loaded program's name only.
class EvFakeOmf : public zc::ComClass<EvFakeOmf, zo::DispatchImpl<IDispatch, EvFakeOmf>> {
 public:
  std::string fileName;
  HRESULT GetFileName(BSTR* text) {
    *text = zo::BstrFromAnsi(fileName);
    return S_OK;
  }
};

// The evaluator: every expression fails with a scripted code.
class EvFakeEvaluate : public zc::ComClass<EvFakeEvaluate, zo::DispatchImpl<IDispatch, EvFakeEvaluate>> {
 public:
  HRESULT answer = static_cast<HRESULT>(0x4FF27);
  HRESULT EvaluateValue(BSTR, IDispatch** result) {
    *result = nullptr;
    return answer < 0 ? answer : static_cast<HRESULT>(0x80000000u | static_cast<ULONG>(answer));
  }
};

const zo::DispatchTable& DispatchTableOf(EvFakeOmf*) {
  static const zo::DispatchTable table("IOmf", IID_IDispatch,
                                       {zo::Method<&EvFakeOmf::GetFileName, VT_BSTR | VT_BYREF>("GetFileName")});
  return table;
}
const zo::DispatchTable& DispatchTableOf(EvFakeEvaluate*) {
  static const zo::DispatchTable table(
      "IEvaluate", IID_IDispatch,
      {zo::Method<&EvFakeEvaluate::EvaluateValue, VT_BSTR, VT_DISPATCH | VT_BYREF>("EvaluateValue")});
  return table;
}

// A target whose event service records the requests and answers as told.
struct EvSent {
  LONG number, kind, passCount, status, trigger;
  ULONG address, addressEnd;
};
class EvRecordingEvents : public CTetherEvent {
 public:
  std::vector<EvSent> set;
  std::vector<LONG> cleared;  // event numbers
  int answer = 0;
  LONG answerNumber = 0;
  int SetEvent(CTetherEventObject* event) override {
    set.push_back({event->number, event->kind, event->passCount, event->status.value(), event->trigger.value(),
                   event->address, event->addressEnd});
    if (answer < 0) event->number = answerNumber;
    return answer;
  }
  int ClearEvent(CTetherEventRequest* request) override {
    cleared.push_back(request->number);
    return answer;
  }
  // Connections set: the number and the members' numbers.
  std::vector<std::vector<LONG>> sequences;
  int sequenceAnswer = 0;
  int SetSequence(CTetherEventConnect* connection) override {
    std::vector<LONG> numbers{connection->number};
    for (POSITION p = connection->events.GetHeadPosition(); p;)
      numbers.push_back(connection->events.GetNext(p)->number);
    sequences.push_back(numbers);
    return sequenceAnswer;
  }
  int SetTriggerGroup(CTetherEventGroup*) override { return 0; }
  int SetTrigger(CTetherEventRequest*) override { return 0; }
  int ClearTrigger(CTetherEventRequest*) override { return answer; }
  int GetEventCount(int) override { return 0; }
  int ClearAllEvents(int) override { return 0; }
};

// The performance service: the settings sent and the records to read.
class EvRecordingPerformance : public CTetherPerformance {
 public:
  struct Setting {
    int number, mode, kind;
    ULONG start, end, smaller, larger;
  };
  std::vector<Setting> settings;
  std::vector<std::vector<ULONG>> records;  // twelve words each, read in turn
  int answer = 0;
  int SetPerformanceMode(int) override { return 0; }
  int SetPerformanceAll(int number, int mode, int kind, ULONG* a1, ULONG* a2, ULONG* a3, ULONG* a4) override {
    settings.push_back({number, mode, kind, *a1, *a2, *a3, *a4});
    return answer;
  }
  int ReadPerformanceAll(int, CTetherPerformanceResult* result) override {
    if (answer < 0) return answer;
    std::vector<ULONG> words = records.front();
    records.erase(records.begin());
    result->timer[0] = words[0];
    result->timer[1] = words[1];
    for (int i = 0; i < 10; ++i) result->values[i] = words[2 + i];
    return 0;
  }
  int SetPointToPoint(CTetherParameter*, CTetherParameter*, int, int, ULONG*, ULONG*) override { return 0; }
  int ReadPointToPoint(CTetherPointToPointResult*) override { return 0; }
};

// The event-resource service: the calls in order ("in-use 0 3",
// "release 1 7") and the in-use answer.
class EvRecordingResources : public CTetherEventResource {
 public:
  std::vector<std::string> calls;
  int inUse = 0;
  int IsResourceInUse(int flag, int number) override {
    calls.push_back("in-use " + std::to_string(flag) + " " + std::to_string(number));
    return inUse;
  }
  int ReleaseResource(int flag, int number) override {
    calls.push_back("release " + std::to_string(flag) + " " + std::to_string(number));
    return 0;
  }
};

class EvTarget : public CTetherObject {
 public:
  EvRecordingEvents events;
  EvRecordingPerformance performance;
  EvRecordingResources resources;
  bool offersEvents = true;
  bool offersResources = false;
  CTetherCommand* GetInterface(int kind) override {
    if (kind == kTetherPerformance) return &performance;
    if (kind == pilothub::kTetherEventResource) return offersResources ? &resources : nullptr;
    return kind == kTetherEvent && offersEvents ? &events : nullptr;
  }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
};

zc::ComPtr<IEventInfo> NewEvent() {
  const pilothub::DataClass* c = pilothub::FindDataClass("EventInfo");
  EXPECT_NE(c, nullptr);
  zc::ComPtr<IEventInfo> event;
  if (c) {
    EXPECT_EQ(c->create(nullptr, pilothub::IID_IEventInfo, reinterpret_cast<void**>(&event)), S_OK);
  }
  return event;
}

std::string Str(BSTR b) {
  std::string s = b ? zo::AnsiFromBstr(b) : std::string("<null>");
  SysFreeString(b);
  return s;
}

class Bstr {
 public:
  explicit Bstr(const std::string& s) : b_(zo::BstrFromAnsi(s)) {}
  ~Bstr() { SysFreeString(b_); }
  operator BSTR() const { return b_; }

 private:
  BSTR b_;
};

class EventInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    manager_ = zc::MakeObject<EvFakeManager>();
    omf_ = zc::MakeObject<EvFakeOmf>();
    evaluate_ = zc::MakeObject<EvFakeEvaluate>();
    host_->SetObject("PilotHubLib.Manager", manager_.Get());
    host_->SetObject("SymStore.Omf", omf_.Get());
    host_->SetObject("SymStore.Evaluate", evaluate_.Get());
    zaddin::State().app = host_.Get();
    pilothub::SetSessionTarget(&target_);
  }
  void TearDown() override {
    pilothub::SetSessionTarget(nullptr);
    zaddin::State().app = nullptr;
  }

  std::string Line(IEventInfo* event) {
    BSTR text = nullptr;
    EXPECT_EQ(event->Serialize(&text), S_OK);
    return Str(text);
  }

  zc::ComPtr<dbgfake::FakeHost> host_;
  zc::ComPtr<EvFakeManager> manager_;
  zc::ComPtr<EvFakeOmf> omf_;
  zc::ComPtr<EvFakeEvaluate> evaluate_;
  EvTarget target_;
};

constexpr const char* kDefaultLine = "-1,,-1,1,,,0,0,0,0,0,0,0,0,0,4294967295,1,All,,-1,,-1,3";

TEST_F(EventInfoTest, DefaultsFollowTheDefinitionAndTheTarget) {
  struct Case {
    const char* eventStatus;  // null: none in the definition
    SHORT word0;
    LONG dataMaskType;
    const char* status;
    LONG code;
    SHORT dataType;
  } cases[] = {
      {nullptr, 0, 0, "All", 0, 3},
      {"Read , Write", 0, 0, "Read", 0x1, 3},
      {"Write", 0, 4, "All", 0, 0},
      {"Read , Write", 1, 0, "Execute", 0x40, 3},
  };
  for (const Case& c : cases) {
    manager_->strings.clear();
    if (c.eventStatus) manager_->strings["Event/EventStatus"] = c.eventStatus;
    manager_->word0 = c.word0;
    manager_->ints["Event/DataMaskType"] = c.dataMaskType;
    auto event = NewEvent();
    BSTR status = nullptr;
    event->get_Status(&status);
    EXPECT_EQ(Str(status), c.status) << c.eventStatus;
    LONG code = -1;
    event->get_StatusValue(&code);
    EXPECT_EQ(code, c.code);
    SHORT dataType = -1;
    event->get_DataType(&dataType);
    EXPECT_EQ(dataType, c.dataType);
  }
}

TEST_F(EventInfoTest, WithoutAManagerThePlainDefaultsHold) {
  host_->SetObject("PilotHubLib.Manager", nullptr);
  auto event = NewEvent();
  EXPECT_EQ(Line(event.Get()), kDefaultLine);
}

TEST_F(EventInfoTest, SettersKeepTheirSideEffects) {
  auto event = NewEvent();
  EXPECT_EQ(event->put_EventId(3), S_OK);
  EXPECT_EQ(event->put_EventId(5), E_INVALIDARG);
  EXPECT_EQ(event->put_EventId(0), S_OK);
  EXPECT_EQ(event->put_EventId(5), S_OK);
  EXPECT_EQ(event->put_EventIndex(2), S_OK);
  SHORT id = -1;
  event->get_EventId(&id);
  EXPECT_EQ(id, 0);

  event->put_ExternalMaskValue(7);
  event->put_External(Bstr(""));
  LONG mask = 0;
  event->get_ExternalMaskValue(&mask);
  EXPECT_EQ(mask, -1);

  event->put_DataMask(Bstr("0xff"));
  event->put_DataMaskValue(3);
  BSTR text = nullptr;
  event->get_DataMask(&text);
  EXPECT_EQ(Str(text), "<null>");

  event->put_EventType(1);
  SHORT trigger = -1;
  event->get_Trigger(&trigger);
  EXPECT_EQ(trigger, 0);

  event->put_StatusValue(0x2);
  event->get_Status(&text);
  EXPECT_EQ(Str(text), "<null>");
}

TEST_F(EventInfoTest, AnUnconnectedRegisterNumberIsShownAsItsName) {
  manager_->connected = false;
  auto event = NewEvent();
  event->put_RegisterIndex(3);
  BSTR name = nullptr;
  EXPECT_EQ(event->get_Register(&name), S_OK);
  EXPECT_EQ(Str(name), "r3");
  EXPECT_EQ(Line(event.Get()), "-1,,-1,1,,,0,0,0,0,0,0,0,0,0,4294967295,1,All,,-1,,3,3");

  manager_->strings["Event/Register"] = "r0, sp ,pc";
  EXPECT_EQ(event->put_Register(Bstr("SP")), S_OK);
  EXPECT_EQ(event->put_Register(Bstr("r9")), static_cast<HRESULT>(0x8004FF00));
}

// A resolved execute event of type 2 at 0x100.
zc::ComPtr<IEventInfo> ResolvedEvent() {
  auto event = NewEvent();
  event->put_EventType(2);
  event->put_EventId(4);
  event->put_Status(Bstr("Execute"));
  event->put_AddressS(Bstr("0x100"));
  event->put_AddressCondition(1);
  EXPECT_EQ(event->ResolveAddress(0), S_OK);
  return event;
}

TEST_F(EventInfoTest, RegisterSendsTheEventOnlyWhenItCan) {
  auto event = ResolvedEvent();
  EXPECT_EQ(event->Register(), S_OK);
  ASSERT_EQ(target_.events.set.size(), 1u);
  EXPECT_EQ(target_.events.set[0].number, 4);
  EXPECT_EQ(target_.events.set[0].kind, 2);
  EXPECT_EQ(target_.events.set[0].address, 0x100u);
  EXPECT_EQ(target_.events.set[0].status, 0x40);

  event->put_Active(0);
  EXPECT_EQ(event->Register(), S_OK);
  EXPECT_EQ(target_.events.set.size(), 1u);
  event->put_Active(1);

  event->put_Resolved(0);
  EXPECT_EQ(event->Register(), S_FALSE);
  EXPECT_EQ(event->Unregister(), S_FALSE);
  event->put_Resolved(1);

  pilothub::SetSessionTarget(nullptr);
  EXPECT_EQ(event->Register(), S_FALSE);
  pilothub::SetSessionTarget(&target_);

  target_.offersEvents = false;
  EXPECT_EQ(event->Register(), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(event->Unregister(), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(event->ClearTrigger(), S_OK);  // no trigger set: nothing to clear
  target_.offersEvents = true;
  EXPECT_EQ(target_.events.set.size(), 1u);
}

TEST_F(EventInfoTest, TimerTriggersAreKeptAsTimerOneAndSentPlain) {
  dbgtest::RecordingEvent functions;
  phtest::HeldTokens tok;
  auto command = phtest::MakeCommand<pilothub::IEventCommand>("EventCommand");
  phtest::Bind(command.Get(), tok, {&functions});
  auto script = [&] {
    functions.rec.Clear();
    functions.rec.On("GetTriggerName", dbgtest::Reply{S_OK, {CComVariant(u"Timer On")}, {}});
    functions.rec.On("GetTriggerName", dbgtest::Reply{S_OK, {CComVariant(u"timer1 on")}, {}});
    functions.rec.On("GetTriggerId", dbgtest::Reply{S_OK, {CComVariant(SHORT{9})}, {}});
    functions.rec.On("GetTriggerId", dbgtest::Reply{S_OK, {CComVariant(SHORT{7})}, {}});
  };
  struct Case {
    LONG resource;
    SHORT stored;
    LONG sent;
  } cases[] = {{1, 9, 7}, {0, 7, 7}};
  for (const Case& c : cases) {
    manager_->ints["Timer/Resource"] = c.resource;
    script();
    auto event = ResolvedEvent();
    event->put_Trigger(7);
    SHORT trigger = 0;
    event->get_Trigger(&trigger);
    EXPECT_EQ(trigger, c.stored);
    target_.events.set.clear();
    EXPECT_EQ(event->Register(), S_OK);
    ASSERT_EQ(target_.events.set.size(), 1u);
    EXPECT_EQ(target_.events.set[0].trigger, c.sent);
  }
}

TEST_F(EventInfoTest, BootRomAddressesAreRefusedUnlessTheDefinitionAllowsThem) {
  dbgtest::RecordingTargetKavel functions;
  phtest::HeldTokens tok;
  auto kavel = phtest::MakeCommand<pilothub::ITargetKavelCommand>("TargetKavelCommand");
  phtest::Bind(kavel.Get(), tok, {&functions});
  host_->SetObject("PilotHubLib.TargetKavelCommand", kavel.Get());
  functions.rec.On("GetBootRomAccess", dbgtest::Reply{S_OK, {CComVariant(SHORT{1})}, {}});
  functions.rec.On("GetBootRomArea", dbgtest::Reply{S_OK, {CComVariant(LONG{0x1000}), CComVariant(LONG{0x1FFF})}, {}});
  functions.rec.On("AdjustAddress", S_OK);
  struct Case {
    SHORT trigger;
    LONG bootRomSet;
    HRESULT hr;
  } cases[] = {
      {0, 0, static_cast<HRESULT>(0x80049000)},
      {3, 0, static_cast<HRESULT>(0x80049E00)},
      {-1, 0, static_cast<HRESULT>(0x80049E00)},
      {3, 1, S_OK},
  };
  for (const Case& c : cases) {
    manager_->ints["Event/BootRomSet"] = c.bootRomSet;
    auto event = NewEvent();
    event->put_EventType(0);
    event->put_AddressS(Bstr("0x100"));
    event->put_AddressE(Bstr("0x1800"));  // only the end lies in the boot ROM
    event->put_AddressCondition(5);
    ASSERT_EQ(event->ResolveAddress(0), S_OK);
    event->put_Trigger(c.trigger);
    target_.events.set.clear();
    EXPECT_EQ(event->Register(), c.hr) << c.trigger;
    EXPECT_EQ(target_.events.set.size(), c.hr == S_OK ? 1u : 0u);
  }
  host_->SetObject("PilotHubLib.TargetKavelCommand", nullptr);
}

TEST_F(EventInfoTest, TargetFailuresComeBackInTheirOwnForms) {
  auto event = ResolvedEvent();
  event->put_Enabled(0);  // unregisters: target answers 0
  target_.events.answer = -5;
  target_.events.answerNumber = 12;
  EXPECT_EQ(event->Register(), static_cast<HRESULT>(0x8004FF05));
  EXPECT_EQ(event->put_Enabled(1), static_cast<HRESULT>(0x80049105));
  LONG enabled = -1;
  event->get_Enabled(&enabled);
  EXPECT_EQ(enabled, 0);
  target_.events.answer = 0;
  EXPECT_EQ(event->put_Enabled(1), S_OK);
  event->get_Enabled(&enabled);
  EXPECT_EQ(enabled, 1);
  const size_t sent = target_.events.set.size();
  EXPECT_EQ(event->put_Enabled(1), S_OK);  // already enabled: nothing sent
  EXPECT_EQ(target_.events.set.size(), sent);
}

// A resource goes back through the target's event-resource service: for
// kinds 2 and 3 the event number's, when the service reports it free, and
// the event is then switched on (2) or set again (3); for kinds 0 and 1 the
// number the target reported for a refused setting, when it is taken.
// Without the service, and for any other kind, nothing is asked.
TEST_F(EventInfoTest, ReleaseResourceGivesTheTargetsResourceBack) {
  auto event = ResolvedEvent();
  ASSERT_EQ(event->put_Enabled(0), S_OK);
  auto& calls = target_.resources.calls;
  EXPECT_EQ(event->ReleaseResource(2), S_OK);
  EXPECT_TRUE(calls.empty()) << "the target offers no such service";

  target_.offersResources = true;
  for (LONG kind : {-1, 4, 29}) EXPECT_EQ(event->ReleaseResource(kind), S_OK);
  EXPECT_TRUE(calls.empty());

  LONG enabled = -1;
  target_.resources.inUse = 1;
  EXPECT_EQ(event->ReleaseResource(2), S_OK);
  EXPECT_EQ(calls, (std::vector<std::string>{"in-use 0 4"}));
  event->get_Enabled(&enabled);
  EXPECT_EQ(enabled, 0);

  calls.clear();
  target_.resources.inUse = 0;
  std::size_t sent = target_.events.set.size();
  EXPECT_EQ(event->ReleaseResource(2), S_OK);
  EXPECT_EQ(calls, (std::vector<std::string>{"in-use 0 4", "release 0 4"}));
  event->get_Enabled(&enabled);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(target_.events.set.size(), sent + 1);

  calls.clear();
  sent = target_.events.set.size();
  EXPECT_EQ(event->ReleaseResource(3), S_OK);
  EXPECT_EQ(calls, (std::vector<std::string>{"in-use 0 4", "release 0 4"}));
  EXPECT_EQ(target_.events.set.size(), sent + 1) << "set again";

  // Kinds 0 and 1: nothing reported yet, then the number of a refusal.
  calls.clear();
  target_.resources.inUse = 1;
  EXPECT_EQ(event->ReleaseResource(0), S_OK);
  EXPECT_TRUE(calls.empty());
  target_.events.answer = -5;
  target_.events.answerNumber = 12;
  EXPECT_EQ(event->Register(), static_cast<HRESULT>(0x8004FF05));
  target_.events.answer = 0;
  EXPECT_EQ(event->ReleaseResource(1), S_OK);
  EXPECT_EQ(calls, (std::vector<std::string>{"in-use 1 12", "release 1 12"}));
  calls.clear();
  target_.resources.inUse = 0;
  EXPECT_EQ(event->ReleaseResource(0), S_OK);
  EXPECT_EQ(calls, (std::vector<std::string>{"in-use 1 12"}));

  // No target object: nothing.
  calls.clear();
  pilothub::SetSessionTarget(nullptr);
  EXPECT_EQ(event->ReleaseResource(2), S_OK);
  EXPECT_TRUE(calls.empty());
  pilothub::SetSessionTarget(&target_);
}

TEST_F(EventInfoTest, ImageIndexFollowsTriggerEnabledAndKind) {
  struct Case {
    SHORT trigger;
    LONG enabled, active, kind, type;
    LONG image;
  } cases[] = {
      {0, 1, 0, -1, 2, 75},   {0, 0, 0, -1, 2, 2},   {1, 1, 1, -1, 2, 7},   {1, 0, 1, -1, 2, 8},
      {3, 1, 1, -1, 2, 5},    {16, 1, 1, -1, 2, 81}, {16, 0, 1, -1, 2, 89}, {33, 1, 1, -1, 2, 206},
      {45, 0, 1, -1, 2, 162}, {55, 1, 1, -1, 2, 73}, {60, 1, 1, -1, 2, 0},  {120, 0, 1, -1, 2, 56},
      {0, 1, 1, 0, 2, 51},    {0, 1, 1, 1, 2, 49},   {0, 0, 1, 3, 2, 77},   {0, 1, 1, -1, 1, 49},
      {0, 1, 1, 7, 2, 1},     {5, 1, 1, -1, -1, 65}, {-1, 1, 1, -1, -1, 0},
  };
  for (const Case& c : cases) {
    auto event = NewEvent();
    event->put_Kind(c.kind);
    event->put_EventType(c.type);
    event->put_Trigger(c.trigger);
    event->put_Active(c.active);
    // Enabled is stored without the target for an unresolved event.
    event->put_Resolved(0);
    event->put_Enabled(c.enabled);
    LONG image = -2;
    EXPECT_EQ(event->get_ImageIndex(&image), S_OK);
    EXPECT_EQ(image, c.image) << c.trigger << " " << c.enabled << " " << c.kind;
  }
}

TEST_F(EventInfoTest, ResolutionWithoutAProgramReadsNumbers) {
  struct Case {
    const char* status;
    SHORT addressType;
    const char* address;
    const char* passCount;
    HRESULT hr;
    SHORT resolved;
    LONG value;
  } cases[] = {
      {"Execute", -1, "0x100", "1", S_OK, 1, 256},
      {"Execute", -1, "12ab", "1", S_OK, 0, 0},
      {"Execute", 2, "", "1", S_OK, 0, 0},
      {"Read", -1, "010", " 3 ", S_OK, 1, 8},
      {"Read", -1, "1", "3x", static_cast<HRESULT>(0x8004FF00), 0, 0},
  };
  for (const Case& c : cases) {
    auto event = NewEvent();
    event->put_Status(Bstr(c.status));
    event->put_AddressType(c.addressType);
    event->put_AddressS(Bstr(c.address));
    event->put_PassCountText(Bstr(c.passCount));
    EXPECT_EQ(event->ResolveAddress(0), c.hr) << c.address;
    SHORT resolved = 9;
    event->get_Resolved(&resolved);
    EXPECT_EQ(resolved, c.resolved) << c.address;
    LONG value = -1;
    event->get_AddressSValue(&value);
    EXPECT_EQ(value, c.value) << c.address;
  }
  auto counted = NewEvent();
  counted->put_PassCountText(Bstr(" 3 "));
  counted->ResolveAddress(0);
  LONG count = 0;
  counted->get_PassCount(&count);
  EXPECT_EQ(count, 3);
}

TEST_F(EventInfoTest, ExternalInputDropsAddressDataAndRegister) {
  auto event = NewEvent();
  event->put_Status(Bstr("External in"));
  event->put_AddressS(Bstr("0x10"));
  event->put_DataS(Bstr("5"));
  event->put_AddressCondition(1);
  event->put_RegisterIndex(2);
  EXPECT_EQ(event->ResolveAddress(0), S_OK);
  BSTR text = nullptr;
  event->get_AddressS(&text);
  EXPECT_EQ(Str(text), "<null>");
  event->get_DataS(&text);
  EXPECT_EQ(Str(text), "<null>");
  SHORT v = 0;
  event->get_AddressCondition(&v);
  EXPECT_EQ(v, 0);
  event->get_RegisterIndex(&v);
  EXPECT_EQ(v, -1);
}

TEST_F(EventInfoTest, ResolutionAnswersEvaluatorCodesAndNeedsATarget) {
  omf_->fileName = "C:\\w\\prog.abs";
  auto event = NewEvent();
  event->put_AddressS(Bstr("nosuch"));
  EXPECT_EQ(event->ResolveAddress(0), static_cast<HRESULT>(0x80046000));
  SHORT resolved = 0;
  event->get_Resolved(&resolved);
  EXPECT_EQ(resolved, -1);

  pilothub::SetSessionTarget(nullptr);
  EXPECT_EQ(event->ResolveAddress(0), S_FALSE);
  event->get_Resolved(&resolved);
  EXPECT_EQ(resolved, 0);
}

TEST_F(EventInfoTest, SameSettingByConditionTriggerAndMode) {
  struct Case {
    SHORT condition;
    const char* endA;
    const char* endB;
    SHORT triggerA, triggerB;
    SHORT mode;
    LONG settingCompare;
    LONG passB;
    LONG result;
  } cases[] = {
      {1, "0x200", "0x300", 0, 0, 0, 0, 1, 0}, {5, "0x200", "0x300", 0, 0, 0, 0, 1, 1},
      {5, "0x200", "0x200", 0, 0, 0, 0, 1, 0}, {1, "", "", 23, 43, 0, 0, 1, 0},
      {1, "", "", 23, 43, 1, 0, 1, 1},         {1, "", "", 23, 24, 0, 0, 1, 1},
      {1, "", "", 0, 7, 0, 1, 5, 0},           {1, "", "", 0, 7, 0, 0, 5, 1},
  };
  for (const Case& c : cases) {
    manager_->ints["Event/SettingCompare"] = c.settingCompare;
    zc::ComPtr<IEventInfo> pair[2];
    for (int i = 0; i < 2; ++i) {
      pair[i] = NewEvent();
      pair[i]->put_EventType(2);
      pair[i]->put_Status(Bstr("Execute"));
      pair[i]->put_AddressS(Bstr("0x100"));
      pair[i]->put_AddressE(Bstr(i ? c.endB : c.endA));
      pair[i]->put_AddressCondition(c.condition);
      pair[i]->put_Trigger(i ? c.triggerB : c.triggerA);
      ASSERT_EQ(pair[i]->ResolveAddress(0), S_OK);
    }
    pair[1]->put_PassCount(c.passB);
    LONG result = -1;
    EXPECT_EQ(pair[0]->IsSameSetting(pair[1].Get(), c.mode, &result), S_OK);
    EXPECT_EQ(result, c.result) << c.condition << " " << c.triggerA << "/" << c.triggerB << " mode " << c.mode;
  }
}

TEST_F(EventInfoTest, TextFormRoundTrips) {
  auto event = NewEvent();
  EXPECT_EQ(Line(event.Get()), kDefaultLine);
  EXPECT_EQ(event->Deserialize(Bstr(kDefaultLine)), S_OK);
  EXPECT_EQ(Line(event.Get()), kDefaultLine);

  struct Case {
    const char* line;
    HRESULT hr;
    const char* written;  // null: the line itself
  } cases[] = {
      {"-1,,3,1,,,0,0,0,0,0,0,0,0,0,4294967295,1,All,,-1,", S_OK,
       "-1,,-1,1,,,0,0,0,0,0,0,0,0,0,4294967295,1,All,,-1,,-1,3"},
      {"-1,,-1,1,,,0,0,0,0,0,0,0,0,0,4294967295,1,All,,-1,,-1", E_INVALIDARG, kDefaultLine},
      {"-1,,-1,1,,,0x10,0x20,0,2,0,0,0,0,0,4294967295,1,Execute,,5,x,-1,3", S_OK,
       "-1,,-1,1,,,0x10,0,0,2,0,0,0,0,0,4294967295,1,Execute,,5,x,-1,3"},
      {"-1,,-1,1,,,0,0,0,0,0,0,0,0,0,4294967295,1,All,,-1,\"a,b\",-1,16", S_OK, nullptr},
      {"-1,,-1,1,,,0,0,0,0,0,0,0,0,0,4294967295,1,All,,-1,\"say \"\"hi\"\"\",-1,3", S_OK, nullptr},
      {"2,,-1,0,main.c,,12,14,0,0,0,0,0,0,0,4294967295,1,Read,,-1,,sp,3 tail", S_OK,
       "2,,-1,0,main.c,,12,14,0,0,0,0,0,0,0,4294967295,1,Read,,-1,,sp,3"},
      {"-1,,-1", E_INVALIDARG, kDefaultLine},
  };
  for (const Case& c : cases) {
    auto read = NewEvent();
    EXPECT_EQ(read->Deserialize(Bstr(c.line)), c.hr) << c.line;
    EXPECT_EQ(Line(read.Get()), c.written ? c.written : c.line) << c.line;
  }

  auto named = NewEvent();
  named->put_Name(Bstr("a,b"));
  BSTR name = nullptr;
  auto back = NewEvent();
  back->Deserialize(Bstr(Line(named.Get())));
  back->get_Name(&name);
  EXPECT_EQ(Str(name), "a,b");
}

TEST_F(EventInfoTest, CopyTakesEverySetting) {
  auto source = ResolvedEvent();
  source->put_Name(Bstr("n"));
  source->put_Trigger(7);
  source->put_Repeat(16);
  auto copy = NewEvent();
  EXPECT_EQ(copy->CopyFrom(source.Get()), S_OK);
  EXPECT_EQ(Line(copy.Get()), Line(source.Get()));
  SHORT id = 0, resolved = 0;
  copy->get_EventId(&id);
  copy->get_Resolved(&resolved);
  EXPECT_EQ(id, 4);
  EXPECT_EQ(resolved, 1);

  EXPECT_EQ(copy->CopyFrom(nullptr), E_INVALIDARG);
  EXPECT_EQ(copy->CopyFrom(manager_.Get()), E_INVALIDARG);
  EXPECT_EQ(Line(copy.Get()), Line(source.Get()));
}

TEST_F(EventInfoTest, DisplayAddressBySourceLineOrLocation) {
  auto event = NewEvent();
  event->put_AddressType(2);
  event->put_LineS(9);
  BSTR text = nullptr;
  LONG value = 0;
  EXPECT_EQ(event->GetDisplayAddress(&text, &value), S_FALSE);
  SysFreeString(text);
  EXPECT_EQ(value, 9);

  auto byAddress = ResolvedEvent();
  EXPECT_EQ(byAddress->GetDisplayAddress(&text, &value), S_OK);
  SysFreeString(text);
  EXPECT_EQ(value, 0x100);
  manager_->connected = false;
  EXPECT_EQ(byAddress->GetDisplayAddress(&text, &value), S_FALSE);
  SysFreeString(text);
}

// Resolved execute events of type 2 numbered from first.
std::vector<zc::ComPtr<IEventInfo>> ResolvedEvents(int count, SHORT first) {
  std::vector<zc::ComPtr<IEventInfo>> events;
  for (int i = 0; i < count; ++i) {
    auto event = NewEvent();
    event->put_EventType(2);
    event->put_EventId(static_cast<SHORT>(first + i));
    event->put_AddressS(Bstr("0x100"));
    EXPECT_EQ(event->ResolveAddress(0), S_OK);
    events.push_back(event);
  }
  return events;
}

CComVariant ObjectArray(const std::vector<IUnknown*>& objects) {
  CComVariant v;
  v.vt = VT_ARRAY | VT_UNKNOWN;
  v.parray = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i) {
    LONG index = static_cast<LONG>(i);
    SafeArrayPutElement(v.parray, &index, objects[i]);
  }
  return v;
}

template <class I>
zc::ComPtr<I> NewObject(const char* name) {
  const pilothub::DataClass* c = pilothub::FindDataClass(name);
  EXPECT_NE(c, nullptr) << name;
  zc::ComPtr<I> object;
  if (c) {
    EXPECT_EQ(c->create(nullptr, *c->iid, reinterpret_cast<void**>(&object)), S_OK);
  }
  return object;
}

std::vector<IUnknown*> Raw(const std::vector<zc::ComPtr<IEventInfo>>& events) {
  std::vector<IUnknown*> raw;
  for (const auto& e : events) raw.push_back(e.Get());
  return raw;
}

TEST_F(EventInfoTest, ConnectionMembersAndNumbering) {
  auto connection = NewObject<pilothub::IEventConnectInfo>("EventConnectInfo");
  LONG type = 0;
  SHORT id = 0, trigger = 0, number = 9;
  connection->get_ConnectType(&type);
  connection->get_Id(&id);
  connection->get_Trigger(&trigger);
  connection->get_Number(&number);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(trigger, -1);
  EXPECT_EQ(number, 0);

  EXPECT_EQ(connection->SetEventList(ObjectArray({}), 0, 0, 0), E_INVALIDARG);

  auto events = ResolvedEvents(3, 4);
  EXPECT_EQ(connection->SetSequenceList(ObjectArray(Raw(events)), 1, 2, Bstr("seq"), 1), S_OK);
  connection->get_Number(&number);
  EXPECT_EQ(number, 3);
  ASSERT_EQ(target_.events.sequences.size(), 1u);
  EXPECT_EQ(target_.events.sequences[0], (std::vector<LONG>{3, 4, 5, 6}));
  LONG token = 0;
  events[1]->get_Connection(&token);
  EXPECT_NE(token, 0);
  SHORT kind = 0;
  events[1]->get_ConnectionKind(&kind);
  EXPECT_EQ(kind, 1);

  // Members still attached: the list may not be replaced.
  EXPECT_EQ(connection->SetEventList(ObjectArray(Raw(events)), 0, 0, 0), static_cast<HRESULT>(0x80049000));

  IUnknown* member = nullptr;
  EXPECT_EQ(connection->GetEvent(-1, &member), E_INVALIDARG);
  EXPECT_EQ(connection->GetEvent(3, &member), E_INVALIDARG);
}

TEST_F(EventInfoTest, ChangingARegisteredConnectionRenumbersOrRestores) {
  auto connection = NewObject<pilothub::IEventConnectInfo>("EventConnectInfo");
  auto events = ResolvedEvents(3, 4);
  ASSERT_EQ(connection->SetEventList(ObjectArray(Raw(events)), 0, 0, 1), S_OK);
  SHORT number = 0;
  connection->get_Number(&number);
  EXPECT_EQ(number, 4);

  target_.events.sequences.clear();
  EXPECT_EQ(connection->RemoveEvent(events[0].Get()), S_OK);
  connection->get_Number(&number);
  EXPECT_EQ(number, 5);
  ASSERT_EQ(target_.events.sequences.size(), 1u);
  EXPECT_EQ(target_.events.sequences[0], (std::vector<LONG>{5, 5, 6}));
  LONG token = 1;
  events[0]->get_Connection(&token);
  EXPECT_EQ(token, 0);
  EXPECT_EQ(connection->RemoveEvent(events[1].Get()), static_cast<HRESULT>(0x80049100));

  auto extra = ResolvedEvents(1, 9);
  target_.events.sequenceAnswer = -3;
  EXPECT_EQ(connection->AddEvent(extra[0].Get()), static_cast<HRESULT>(0x8004FF03));
  SHORT count = 0;
  connection->get_EventCount(&count);
  EXPECT_EQ(count, 2);
  extra[0]->get_Connection(&token);
  EXPECT_EQ(token, 0);
  target_.events.sequenceAnswer = 0;
}

TEST_F(EventInfoTest, ConnectionRegistrationNeedsResolvedEnabledMembersAndAService) {
  auto connection = NewObject<pilothub::IEventConnectInfo>("EventConnectInfo");
  auto events = ResolvedEvents(2, 4);
  ASSERT_EQ(connection->SetEventList(ObjectArray(Raw(events)), 0, 0, 0), S_OK);
  events[1]->put_Resolved(0);
  EXPECT_EQ(connection->Register(), S_OK);
  EXPECT_TRUE(target_.events.sequences.empty());
  events[1]->put_Resolved(1);
  target_.offersEvents = false;
  EXPECT_EQ(connection->Register(), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(connection->put_Registered(1), static_cast<HRESULT>(0x80049100));
  target_.offersEvents = true;
  pilothub::SetSessionTarget(nullptr);
  EXPECT_EQ(connection->Register(), S_FALSE);
}

// Switching off a member of a registered connection takes the connection
// off the target first, then the member; the other member stays on.  A
// refused clear keeps the member switched on.
TEST_F(EventInfoTest, SwitchingOffAConnectedEventClearsItsConnectionFirst) {
  auto connection = NewObject<pilothub::IEventConnectInfo>("EventConnectInfo");
  auto events = ResolvedEvents(2, 4);
  for (auto& e : events) ASSERT_EQ(e->put_Enabled(1), S_OK);
  ASSERT_EQ(connection->SetEventList(ObjectArray(Raw(events)), 0, 0, 1), S_OK);
  SHORT number = 0;
  connection->get_Number(&number);
  LONG registered = 0;
  connection->get_Registered(&registered);
  ASSERT_EQ(registered, 1);

  target_.events.cleared.clear();
  target_.events.answer = -5;
  EXPECT_EQ(events[0]->put_Enabled(0), static_cast<HRESULT>(0x80049105));
  LONG enabled = 0;
  events[0]->get_Enabled(&enabled);
  EXPECT_EQ(enabled, 1);
  connection->get_Registered(&registered);
  EXPECT_EQ(registered, 1);

  target_.events.answer = 0;
  target_.events.cleared.clear();
  EXPECT_EQ(events[0]->put_Enabled(0), S_OK);
  EXPECT_EQ(target_.events.cleared, (std::vector<LONG>{number, 4}));
  events[0]->get_Enabled(&enabled);
  EXPECT_EQ(enabled, 0);
  connection->get_Registered(&registered);
  EXPECT_EQ(registered, 0);
  events[1]->get_Enabled(&enabled);
  EXPECT_EQ(enabled, 1);
  // Already off: nothing more is sent.
  target_.events.cleared.clear();
  EXPECT_EQ(events[0]->put_Enabled(0), S_OK);
  EXPECT_TRUE(target_.events.cleared.empty());
}

TEST_F(EventInfoTest, DestroyedListsDetachTheirMembers) {
  auto events = ResolvedEvents(3, 4);
  {
    auto connection = NewObject<pilothub::IEventConnectInfo>("EventConnectInfo");
    ASSERT_EQ(connection->SetEventList(ObjectArray(Raw(events)), 0, 0, 0), S_OK);
  }
  for (auto& e : events) {
    LONG token = 1;
    e->get_Connection(&token);
    EXPECT_EQ(token, 0);
    SHORT kind = 1;
    e->get_ConnectionKind(&kind);
    EXPECT_EQ(kind, 0);
  }

  auto connection = NewObject<pilothub::IEventConnectInfo>("EventConnectInfo");
  ASSERT_EQ(connection->SetEventList(ObjectArray({events[0].Get(), events[1].Get()}), 0, 0, 0), S_OK);
  {
    auto clear = NewObject<pilothub::ISeqClearInfo>("SeqClearInfo");
    EXPECT_EQ(clear->SetEventLists(ObjectArray({}), ObjectArray({connection.Get()}), 1, 0), S_FALSE);
    EXPECT_EQ(clear->SetEventLists(ObjectArray({events[2].Get()}), ObjectArray({}), 1, 0), E_INVALIDARG);
    EXPECT_EQ(clear->SetEventLists(ObjectArray({events[2].Get()}), ObjectArray({connection.Get()}), 1, 0), S_OK);
    LONG token = 0;
    connection->get_SeqClearInfo(&token);
    EXPECT_NE(token, 0);
    EXPECT_EQ(connection->AttachEvents(0x7FFFFF00), E_INVALIDARG);  // a stale token
  }
  LONG token = 1;
  connection->get_SeqClearInfo(&token);
  EXPECT_EQ(token, 0);
  events[2]->get_Connection(&token);
  EXPECT_EQ(token, 0);
}

using PerformanceInfoTest = EventInfoTest;

zc::ComPtr<pilothub::IPerformanceInfo> NewSection() { return NewObject<pilothub::IPerformanceInfo>("PerformanceInfo"); }

TEST_F(PerformanceInfoTest, ANewSectionIsCleared) {
  auto section = NewSection();
  SHORT id = 0, mode = 0, enable = 9;
  LONG subModule = 0;
  section->get_Id(&id);
  section->get_Mode(&mode);
  section->get_Enable(&enable);
  section->get_SubModule(&subModule);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(enable, 0);
  EXPECT_EQ(subModule, 1);
  CComVariant values;
  EXPECT_EQ(section->GetResultValue(&values), S_FALSE);
  EXPECT_EQ(values.vt, VT_EMPTY);
}

TEST_F(PerformanceInfoTest, AddressTextsResolveWithoutAProgram) {
  struct Case {
    SHORT areaType;
    const char* text;
    HRESULT hr;
    LONG address;
    SHORT enable;
  } cases[] = {
      {0, "0x100", S_OK, 256, 1},
      {0, " 256 ", S_OK, 256, 1},
      {0, "12ab", S_OK, 12, 0},
      {2, "", S_OK, 0, 0},
  };
  for (const Case& c : cases) {
    auto section = NewSection();
    section->put_AreaType(c.areaType);
    section->put_StartAddressText(Bstr(c.text));
    EXPECT_EQ(section->ResolveArea(0), c.hr) << c.text;
    LONG address = -1;
    SHORT enable = 9;
    section->get_StartAddress(&address);
    section->get_Enable(&enable);
    EXPECT_EQ(address, c.address) << c.text;
    EXPECT_EQ(enable, c.enable) << c.text;
  }
  // A program is loaded but lines need its model, which is not there.
  omf_->fileName = "C:\\w\\prog.abs";
  auto lines = NewSection();
  lines->put_AreaType(2);
  lines->put_FileName(Bstr("main.c"));
  EXPECT_EQ(lines->ResolveArea(0), static_cast<HRESULT>(0x8004FF00));
  SHORT enable = 0;
  lines->get_Enable(&enable);
  EXPECT_EQ(enable, -1);
  pilothub::SetSessionTarget(nullptr);
  EXPECT_EQ(lines->ResolveArea(0), S_FALSE);
  lines->get_Enable(&enable);
  EXPECT_EQ(enable, 0);
}

TEST_F(PerformanceInfoTest, WritingSendsTheRangeOrderedAndReadingAccumulates) {
  auto section = NewSection();
  section->put_Id(2);
  section->put_StartAddress(0x2000);
  section->put_EndAddress(0x1000);
  EXPECT_EQ(section->WriteSetting(), S_FALSE);  // not resolved
  section->put_Enable(1);
  EXPECT_EQ(section->WriteSetting(), S_OK);
  ASSERT_EQ(target_.performance.settings.size(), 1u);
  const auto& sent = target_.performance.settings[0];
  EXPECT_EQ(sent.number, 3);
  EXPECT_EQ(sent.mode, 4);
  EXPECT_EQ(sent.kind, 1);
  EXPECT_EQ(sent.smaller, 0x1000u);
  EXPECT_EQ(sent.larger, 0x2000u);

  target_.performance.records = {
      {0, 0xFFFFFFFF, 0, 5, 0, 7, 0, 0, 50, 0, 90, 0},
      {0, 1, 0, 5, 0, 9, 0, 0, 40, 0, 80, 0},
      {0, 0, 0, 0, 0, 1, 0, 0, 60, 0, 95, 0},
  };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(section->ReadResult(), S_OK);
  LONG r[12] = {};
  pilothub::IPerformanceInfo* s = section.Get();
  s->get_Result1(&r[0]);
  s->get_Result2(&r[1]);
  s->get_Result3(&r[2]);
  s->get_Result4(&r[3]);
  s->get_Result5(&r[4]);
  s->get_Result6(&r[5]);
  s->get_Result7(&r[6]);
  s->get_Result8(&r[7]);
  s->get_Result9(&r[8]);
  s->get_Result10(&r[9]);
  s->get_Result11(&r[10]);
  s->get_Result12(&r[11]);
  EXPECT_EQ(r[0], 1);  // the carry reached the high half
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[3], 17);  // sum B
  EXPECT_EQ(r[5], 10);  // sum C
  EXPECT_EQ(r[6], 95);  // maximum
  EXPECT_EQ(r[8], 40);  // minimum
  EXPECT_EQ(r[11], 1);  // last B

  target_.performance.answer = -2;
  EXPECT_EQ(section->ReadResult(), static_cast<HRESULT>(0x8004FF02));
  section->get_Result1(&r[0]);
  EXPECT_EQ(r[0], 1);
}

TEST_F(PerformanceInfoTest, ResultValuesTakeOnlyAShortI4ArrayAtZero) {
  auto section = NewSection();
  auto array = [](ULONG count, LONG lower, VARTYPE type) {
    CComVariant v;
    v.vt = VT_ARRAY | type;
    v.parray = SafeArrayCreateVector(type, lower, count);
    for (ULONG i = 0; i < count && type == VT_I4; ++i) {
      LONG index = lower + static_cast<LONG>(i);
      LONG value = static_cast<LONG>(i + 1);
      SafeArrayPutElement(v.parray, &index, &value);
    }
    return v;
  };
  EXPECT_EQ(section->SetResultValue(array(10, 0, VT_I4)), S_OK);
  const HRESULT refused = static_cast<HRESULT>(0x8004FF00);
  EXPECT_EQ(section->SetResultValue(array(11, 0, VT_I4)), refused);
  EXPECT_EQ(section->SetResultValue(array(3, 1, VT_I4)), refused);
  EXPECT_EQ(section->SetResultValue(array(3, 0, VT_I2)), refused);
  EXPECT_EQ(section->SetResultValue(CComVariant(LONG{3})), refused);
  CComVariant kept;
  ASSERT_EQ(section->GetResultValue(&kept), S_OK);
  LONG high = 0;
  SafeArrayGetUBound(kept.parray, 1, &high);
  EXPECT_EQ(high, 9);

  auto copy = NewSection();
  section->put_FunctionName(Bstr("main"));
  section->put_Id(4);
  EXPECT_EQ(copy->CopyFrom(section.Get()), S_OK);
  SHORT id = 0;
  copy->get_Id(&id);
  EXPECT_EQ(id, 4);
  BSTR name = nullptr;
  copy->get_FunctionName(&name);
  EXPECT_EQ(Str(name), "main");
  CComVariant copied;
  EXPECT_EQ(copy->GetResultValue(&copied), S_OK);
  EXPECT_EQ(copy->CopyFrom(nullptr), E_INVALIDARG);
}

// The object-file manager's source object: knows main.c with two lines.
class EvFakeSource : public zc::ComClass<EvFakeSource, zo::DispatchImpl<IDispatch, EvFakeSource>> {
 public:
  HRESULT AttachByName(BSTR name) {
    attached_ = zo::AnsiFromBstr(name) == "main.c";
    return attached_ ? S_OK : S_FALSE;
  }
  HRESULT GetLineAddress(LONG line, LONG, LONG* address) {
    if (!attached_ || (line != 12 && line != 14)) return S_FALSE;
    *address = line == 12 ? 0x1000 : 0x1010;
    return S_OK;
  }
  HRESULT IsStatementStart(LONG line) { return line == 12 || line == 14 ? S_OK : S_FALSE; }
  HRESULT GetFirstCodeAddress(LONG* address) {
    *address = 0x1000;
    return attached_ ? S_OK : S_FALSE;
  }

 private:
  bool attached_ = false;
};

const zo::DispatchTable& DispatchTableOf(EvFakeSource*) {
  using F = EvFakeSource;
  static const zo::DispatchTable table(
      "IOmfSource", IID_IDispatch,
      {
          zo::Method<&F::AttachByName, VT_BSTR>("AttachByName"),
          zo::Method<&F::GetLineAddress, VT_I4, VT_I4, VT_I4 | VT_BYREF>("GetLineAddress"),
          zo::Method<&F::IsStatementStart, VT_I4>("IsStatementStart"),
          zo::Method<&F::GetFirstCodeAddress, VT_I4 | VT_BYREF>("GetFirstCodeAddress"),
      });
  return table;
}

// The class factory of a fake object-file manager class.
template <class T>
class EvFactory : public zc::ComClass<EvFactory<T>, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    return T::CreateComObject(outer, riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// The function object: "main" by name, "helper" only within main.c.
class EvFakeFunction : public zc::ComClass<EvFakeFunction, zo::DispatchImpl<IDispatch, EvFakeFunction>> {
 public:
  HRESULT AttachByName(BSTR name) { return Attach(zo::AnsiFromBstr(name) == "main" ? 0x400 : 0); }
  HRESULT AttachByQualifiedName(BSTR name, LONG scope) {
    return Attach(zo::AnsiFromBstr(name) == "helper" && scope == 0x1000 ? 0x500 : 0);
  }
  HRESULT GetStartAddress(LONG* address) {
    *address = start_;
    return start_ ? S_OK : S_FALSE;
  }
  HRESULT GetEndAddress(LONG* address) {
    *address = start_ + 0x7F;
    return start_ ? S_OK : S_FALSE;
  }

 private:
  HRESULT Attach(LONG start) {
    start_ = start;
    return start ? S_OK : S_FALSE;
  }
  LONG start_ = 0;
};

const zo::DispatchTable& DispatchTableOf(EvFakeFunction*) {
  using F = EvFakeFunction;
  static const zo::DispatchTable table(
      "IOmfFunction", IID_IDispatch,
      {
          zo::Method<&F::AttachByName, VT_BSTR>("AttachByName"),
          zo::Method<&F::AttachByQualifiedName, VT_BSTR, VT_I4>("AttachByQualifiedName"),
          zo::Method<&F::GetStartAddress, VT_I4 | VT_BYREF>("GetStartAddress"),
          zo::Method<&F::GetEndAddress, VT_I4 | VT_BYREF>("GetEndAddress"),
      });
  return table;
}

// The section object: 0x1000 to 0x1FFF is 16-bit code.
class EvFakeSection : public zc::ComClass<EvFakeSection, zo::DispatchImpl<IDispatch, EvFakeSection>> {
 public:
  HRESULT AttachByModuleAddress(LONG address) {
    code_ = address >= 0x1000 && address < 0x2000;
    return code_ ? S_OK : S_FALSE;
  }
  HRESULT IsCode16() { return code_ ? S_OK : S_FALSE; }

 private:
  bool code_ = false;
};

const zo::DispatchTable& DispatchTableOf(EvFakeSection*) {
  using F = EvFakeSection;
  static const zo::DispatchTable table("IOmfSection", IID_IDispatch,
                                       {
                                           zo::Method<&F::AttachByModuleAddress, VT_I4>("AttachByModuleAddress"),
                                           zo::Method<&F::IsCode16>("IsCode16"),
                                       });
  return table;
}

class SourceLineTest : public EventInfoTest {
 protected:
  void SetUp() override {
    EventInfoTest::SetUp();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    factory_ = zc::MakeObject<EvFactory<EvFakeSource>>();
    ASSERT_EQ(CoRegisterClassObject(zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}"),
                                    static_cast<IClassFactory*>(factory_.Get()), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    functions_ = zc::MakeObject<EvFactory<EvFakeFunction>>();
    ASSERT_EQ(CoRegisterClassObject(zc::MakeGuid("{4E762AF5-0386-11D4-A13A-080090000179}"),
                                    static_cast<IClassFactory*>(functions_.Get()), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &functionCookie_),
              S_OK);
    sections_ = zc::MakeObject<EvFactory<EvFakeSection>>();
    ASSERT_EQ(CoRegisterClassObject(zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}"),
                                    static_cast<IClassFactory*>(sections_.Get()), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &sectionCookie_),
              S_OK);
    omf_->fileName = "C:\\w\\prog.abs";
  }
  void TearDown() override {
    if (sectionCookie_) CoRevokeClassObject(sectionCookie_);
    if (functionCookie_) CoRevokeClassObject(functionCookie_);
    if (cookie_) CoRevokeClassObject(cookie_);
    CoUninitialize();
    EventInfoTest::TearDown();
  }
  DWORD cookie_ = 0;
  DWORD functionCookie_ = 0;
  DWORD sectionCookie_ = 0;
  zc::ComPtr<EvFactory<EvFakeSource>> factory_;
  zc::ComPtr<EvFactory<EvFakeFunction>> functions_;
  zc::ComPtr<EvFactory<EvFakeSection>> sections_;
};

// A source event's addresses in 16-bit code carry the code mark (bit 0) to
// the target; an address-only event's do not.
TEST_F(SourceLineTest, SourceEventAddressesInCodeCarryTheCodeMark) {
  struct Case {
    SHORT addressType;
    ULONG start, end;
  } cases[] = {{2, 0x1001, 0x1011}, {0, 0x1000, 0x1010}};
  for (const Case& c : cases) {
    auto event = NewEvent();
    event->put_EventType(2);
    event->put_EventId(4);
    event->put_Status(Bstr("Execute"));
    event->put_AddressType(2);
    event->put_SourceFile(Bstr("D:\\w\\src\\main.c"));
    event->put_LineS(12);
    event->put_LineE(14);
    ASSERT_EQ(event->ResolveAddress(0), S_OK);
    event->put_AddressType(c.addressType);
    target_.events.set.clear();
    ASSERT_EQ(event->Register(), S_OK) << c.addressType;
    ASSERT_EQ(target_.events.set.size(), 1u);
    EXPECT_EQ(target_.events.set[0].address, c.start) << c.addressType;
    EXPECT_EQ(target_.events.set[0].addressEnd, c.end) << c.addressType;
  }
}

TEST_F(SourceLineTest, FunctionsResolveInTheirFileOrByNameAlone) {
  struct Case {
    const char* file;
    const char* function;
    HRESULT hr;
    LONG start, end;
  } cases[] = {
      {"", "main", S_OK, 0x400, 0x47F},
      {"D:\\w\\main.c", "helper", S_OK, 0x500, 0x57F},
      {"D:\\w\\main.c", "main", S_OK, 0x400, 0x47F},
      // A file that does not attach: the name alone decides.
      {"other.c", "main", S_OK, 0x400, 0x47F},
      {"other.c", "helper", static_cast<HRESULT>(0x8004FF00), 0, 0},
  };
  for (const Case& c : cases) {
    auto section = NewSection();
    section->put_AreaType(1);
    section->put_FileName(Bstr(c.file));
    section->put_FunctionName(Bstr(c.function));
    EXPECT_EQ(section->ResolveArea(0), c.hr) << c.file << " " << c.function;
    SHORT enable = 0;
    section->get_Enable(&enable);
    EXPECT_EQ(enable, c.hr == S_OK ? 1 : -1) << c.file << " " << c.function;
    LONG start = 0, end = 0;
    section->get_StartAddress(&start);
    section->get_EndAddress(&end);
    if (c.hr == S_OK) {
      EXPECT_EQ(start, c.start);
      EXPECT_EQ(end, c.end);
    }

    auto event = NewEvent();
    event->put_AddressType(1);
    event->put_SourceFile(Bstr(c.file));
    event->put_FunctionName(Bstr(c.function));
    // An event's source file must attach.
    const bool fileMissing = std::string(c.file) == "other.c";
    const HRESULT eventHr = fileMissing ? static_cast<HRESULT>(0x8004FF00) : c.hr;
    EXPECT_EQ(event->ResolveAddress(0), eventHr) << c.file << " " << c.function;
    event->get_AddressSValue(&start);
    if (eventHr == S_OK) {
      EXPECT_EQ(start, c.start);
    }
  }
}

TEST_F(SourceLineTest, LinesResolveThroughTheBareFileName) {
  struct Case {
    const char* file;
    LONG lineS, lineE;
    HRESULT hr;
    LONG start, end;
    SHORT resolved, enable;
  } cases[] = {
      {"D:\\w\\src\\main.c", 12, 14, S_OK, 0x1000, 0x1010, 1, 1},
      {"/w/src/main.c", 12, 14, S_OK, 0x1000, 0x1010, 1, 1},
      {"main.c", 13, 14, static_cast<HRESULT>(0x8004FF00), -1, -1, -1, -1},
      {"other.c", 12, 14, static_cast<HRESULT>(0x8004FF00), -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    auto event = NewEvent();
    event->put_AddressType(2);
    event->put_SourceFile(Bstr(c.file));
    event->put_LineS(c.lineS);
    event->put_LineE(c.lineE);
    EXPECT_EQ(event->ResolveAddress(0), c.hr) << c.file;
    LONG start = 0, end = 0;
    SHORT resolved = 0;
    event->get_AddressSValue(&start);
    event->get_AddressEValue(&end);
    event->get_Resolved(&resolved);
    EXPECT_EQ(resolved, c.resolved) << c.file;
    if (c.hr == S_OK) {
      EXPECT_EQ(start, c.start) << c.file;
      EXPECT_EQ(end, c.end) << c.file;
    }

    auto section = NewSection();
    section->put_AreaType(2);
    section->put_FileName(Bstr(c.file));
    section->put_LineS(c.lineS);
    section->put_LineE(c.lineE);
    EXPECT_EQ(section->ResolveArea(0), c.hr) << c.file;
    SHORT enable = 0;
    section->get_Enable(&enable);
    EXPECT_EQ(enable, c.enable) << c.file;
    section->get_StartAddress(&start);
    section->get_EndAddress(&end);
    if (c.hr == S_OK) {
      EXPECT_EQ(start, c.start) << c.file;
      EXPECT_EQ(end, c.end) << c.file;
    }
  }
  auto noLine = NewSection();
  noLine->put_AreaType(2);
  noLine->put_FileName(Bstr("main.c"));
  noLine->put_LineE(14);
  EXPECT_EQ(noLine->ResolveArea(0), static_cast<HRESULT>(0x8004FF00));
}

// The golden lines other components read in place.
TEST_F(EventInfoTest, GoldenLinesReadBackUnchanged) {
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "testdata" / "eventlines.txt";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  int lines = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    auto event = NewEvent();
    EXPECT_EQ(event->Deserialize(Bstr(line)), S_OK) << line;
    EXPECT_EQ(Line(event.Get()), line);
    ++lines;
  }
  EXPECT_GE(lines, 10);
}

}  // namespace evtest
