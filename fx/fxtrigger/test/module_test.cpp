// The module frame, the object's life cycle, its extended functions and its
// reaction to debugger notifications.
#include "fixture.h"
#include "gdi/gdi.h"

#include "oleaut/ccomvariant.h"
#include "pilothub/commandobjects.h"
#include "win/module.h"

namespace {

using fxtest::EventFixture;
using fxtest::FakeEventInfo;

using ModuleTest = EventFixture;

// Builds a variant that points at another one, the form in which these tests hand over the values
// of notifications 0x2400 and 0x2406; 0x2401 and 0x2403 get their value directly. The result holds
// only the pointer, so the variant passed in must stay alive until OnDebugEvent has returned.
CComVariant RefersTo(VARIANT* value) {
  CComVariant ref;
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = value;
  return ref;
}

// The lookup must give the same pointer for every spelling of the name, because callers share one
// object and its state. An unknown name, an empty one and a null pointer each answer nullptr. The
// target is kept as a plain pointer in g_pTarget, which reads null again after OnTargetDisconnect.
TEST_F(ModuleTest, TheKindNameGivesTheOneObjectWithoutCase) {
  CDbgFunction* object = GetDbgFunctionObject("eventfunction");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(GetDbgFunctionObject("EventFunction"), object);
  EXPECT_NE(dynamic_cast<fxtrigger::CEventFunctionCommon*>(object), nullptr);
  EXPECT_EQ(GetDbgFunctionObject("MemoryFunction"), nullptr);
  EXPECT_EQ(GetDbgFunctionObject(""), nullptr);
  EXPECT_EQ(GetDbgFunctionObject(nullptr), nullptr);
  EXPECT_EQ(OnTargetConnect(&target), 0);
  EXPECT_EQ(fxtrigger::g_pTarget, &target);
  EXPECT_EQ(OnTargetDisconnect(), 0);
  EXPECT_EQ(fxtrigger::g_pTarget, nullptr);
}

TEST_F(ModuleTest, ThePartnersAreKeptWithOneReferenceEach) {
  auto application = zc::MakeObject<fxtest::FakeApplication>();
  auto other = zc::MakeObject<fxtest::FakeManager>();
  // AddRef followed by Release leaves the count as it was and returns its present value, so this
  // pair reads the count without changing it. The same trick is used after each OnConnect below.
  const ULONG before = (application->AddRef(), application->Release());
  EXPECT_EQ(OnConnect(application.Get(), other.Get()), 0);
  EXPECT_EQ((application->AddRef(), application->Release()), before + 1);
  EXPECT_EQ(fxtrigger::g_pManager, static_cast<IDispatch*>(other.Get()));
  // A null partner lets the kept one go.
  EXPECT_EQ(OnConnect(nullptr, other.Get()), 0);
  EXPECT_EQ((application->AddRef(), application->Release()), before);
  EXPECT_EQ(fxtrigger::g_pApplication, nullptr);
  EXPECT_EQ(OnDisconnect(), 0);
  EXPECT_EQ(fxtrigger::g_pManager, nullptr);
  // Without partners the questions give their defaults and nothing is announced.
  EXPECT_EQ(fn->Initialize(), S_OK);
  EXPECT_EQ(fn->m_SetRun, 0);
  // State 6 must still set g_EventsDisabled with no manager to ask and no host to tell, so the
  // flag may not depend on either partner.
  CComVariant suspended(LONG{6});
  EXPECT_EQ(fn->OnDebugEvent(0x2400, RefersTo(&suspended), CComVariant()), S_OK);
  EXPECT_TRUE(fxtrigger::g_EventsDisabled);
  EXPECT_TRUE(host->notifications.empty());
}

// Reaches the functions through LoadLibraryA and GetProcAddress, as a host process would, so the
// exported names and the packed resources are tested as well as the code. All five pointers are
// checked together before the first one is called.
TEST_F(ModuleTest, TheModuleInTheRunTreeOffersTheFiveExports) {
  HMODULE module = LoadLibraryA(ZELT_FXTRIGGER);
  ASSERT_TRUE(module);
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  auto connect = reinterpret_cast<OnConnectProc>(GetProcAddress(module, dbgfunc::kOnConnect));
  auto disconnect = reinterpret_cast<OnDisconnectProc>(GetProcAddress(module, dbgfunc::kOnDisconnect));
  auto targetConnect = reinterpret_cast<OnTargetConnectProc>(GetProcAddress(module, dbgfunc::kOnTargetConnect));
  auto targetDisconnect =
      reinterpret_cast<OnTargetDisconnectProc>(GetProcAddress(module, dbgfunc::kOnTargetDisconnect));
  ASSERT_TRUE(get && connect && disconnect && targetConnect && targetDisconnect);
  CDbgFunction* object = get("EVENTFUNCTION");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(get("eventFunction"), object);
  EXPECT_EQ(get("TargetFunction"), nullptr);
  EXPECT_EQ(connect(host.Get(), manager.Get()), 0);
  EXPECT_EQ(targetConnect(&target), 0);
  LONG id = -1;
  // The answer 3 is the number that ExecuteExtendedFunction takes for this function; the
  // system-down test below runs it by that number.
  EXPECT_EQ(object->GetExtendedFunctionID(CComBSTR("ClearBreakSysDownForRTOS"), &id), S_OK);
  EXPECT_EQ(id, 3);
  // The image strips come from the module's resources, three pieces each.
  auto* events = static_cast<CEventFunction*>(object);
  LONG small = 0, large = 0;
  EXPECT_EQ(events->GetImageStrip(8, &small), S_OK);
  EXPECT_EQ(events->GetImageStrip(16, &large), S_OK);
  ASSERT_NE(small, 0);
  ASSERT_NE(large, 0);
  // GetImageStrip returns the bitmap handle in a LONG. Going through an unsigned 32-bit type first
  // keeps a handle with its top bit set from being sign-extended when it is turned into an
  // HBITMAP.
  const SIZE smallSize = zgdi::BitmapSize(HBITMAP(static_cast<std::uint32_t>(small)));
  const SIZE largeSize = zgdi::BitmapSize(HBITMAP(static_cast<std::uint32_t>(large)));
  // The widths of the three pieces add up: 128 + 800 + 800 = 1728 pixels at height 8, and 256 +
  // 1600 + 1600 = 3456 at height 16. Changing one piece in the resources changes the sum here.
  EXPECT_EQ(smallSize.cx, 128 + 800 + 800);
  EXPECT_EQ(smallSize.cy, 8);
  EXPECT_EQ(largeSize.cx, 256 + 1600 + 1600);
  EXPECT_EQ(largeSize.cy, 16);
  // The order matters at the end: the target goes first, then the partners, and the library is
  // freed last. After FreeLibrary neither the object nor the five function pointers may be used.
  EXPECT_EQ(targetDisconnect(), 0);
  EXPECT_EQ(disconnect(), 0);
  FreeLibrary(module);
}

TEST_F(ModuleTest, ExtendedFunctionsAreFoundWithoutCaseAndOthersAreNotHandled) {
  struct Case {
    const char* name;
    HRESULT result;
    LONG id;
  };
  // The id starts at -7 before each lookup, so a row that expects -7 proves that an unhandled name
  // leaves the caller's variable untouched, while the handled rows must overwrite it.
  const Case cases[] = {{"issequencialconnectmaxcheck", S_OK, 1},
                        {"IsEnableEventSetRun", S_OK, 0},
                        {"SETBREAKSYSDOWNFORRTOS", S_OK, 2},
                        {"Foo", dbgfunc::kNotHandled, -7},
                        {"", dbgfunc::kNotHandled, -7}};
  for (const Case& c : cases) {
    LONG id = -7;
    EXPECT_EQ(fn->GetExtendedFunctionID(CComBSTR(c.name), &id), c.result) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  CComVariant in, out;
  // The known numbers run from 0 to 3, so 4 and -1 are the nearest values outside the range on
  // either side.
  EXPECT_EQ(fn->ExecuteExtendedFunction(4, in, &out), dbgfunc::kNotHandled);
  EXPECT_EQ(fn->ExecuteExtendedFunction(-1, in, &out), dbgfunc::kNotHandled);
  EXPECT_EQ(fn->ReservedFunction(0, &out), dbgfunc::kNotHandled);
}

// With no maximum configured and no connections, the function answers S_OK and a maximum of 0. Its
// output is a VT_I4 holding the configured maximum, not a count of what is in use; the verdict is
// in the HRESULT.
TEST_F(ModuleTest, SequenceConnectionMaximum) {
  CComVariant in, out;
  EXPECT_EQ(fn->ExecuteExtendedFunction(1, in, &out), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 0);

  // The same two seeded connections get S_FALSE with a maximum of 2 and S_OK with 3. The setting
  // is changed between two calls on one object, so it has to be read anew on each call rather than
  // remembered.
  manager->configInts["Event/SeqConnectMax"] = 2;
  SeedConnection(6, 256);
  SeedConnection(4, 0);
  EXPECT_EQ(fn->ExecuteExtendedFunction(1, in, &out), S_FALSE);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 2);
  manager->configInts["Event/SeqConnectMax"] = 3;
  EXPECT_EQ(fn->ExecuteExtendedFunction(1, in, &out), S_OK);
  EXPECT_EQ(out.lVal, 3);
}

TEST_F(ModuleTest, AnUnknownItemThroughTheEventCommandObject) {
  const pilothub::CommandClass* commandClass = pilothub::FindCommandClass("EventCommand");
  ASSERT_NE(commandClass, nullptr);
  zc::ComPtr<pilothub::IEventCommand> command;
  ASSERT_EQ(commandClass->create(nullptr, pilothub::IID_IEventCommand, reinterpret_cast<void**>(&command)), S_OK);
  zc::ComPtr<pilothub::IDebugCommon> common;
  ASSERT_EQ(command->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common)), S_OK);
  // The command object takes the function object as a number, so the pointer is exchanged for a
  // token. It is cast to CDbgFunction* first, because the token must stand for the address of that
  // base and not for another part of the object.
  const ULONG self = zw::TokenFromPointer(static_cast<CDbgFunction*>(fn.get()));
  ASSERT_EQ(common->SetFunctionObjects(CComVariant(self)), S_OK);

  auto event = MakeEvent(fxtrigger::kHard);
  const ULONG item = Seed(event.Get());
  LONG kind = 99;
  EXPECT_EQ(command->GetItemKind(item, &kind), S_OK);
  EXPECT_EQ(kind, 1);
  // An item that is in none of the lists gives an error through the command object too, and the
  // kind is overwritten with -1, so the 1 from the call before cannot be taken for an answer.
  EXPECT_EQ(command->GetItemKind(0x12345, &kind), static_cast<HRESULT>(0x80049300));
  EXPECT_EQ(kind, -1);
  // The command gets an error-typed variant instead of the token before the token is released, so
  // the number is not given up while the command has still to be told.
  common->SetFunctionObjects(CComVariant(SCODE(0), VT_ERROR));
  zw::ReleasePointerToken(self);
}

TEST_F(ModuleTest, PodStateSuspendsAndResumesTheEventImages) {
  struct Case {
    LONG state;
    bool locked;
    BOOL disabledAfter;
    bool notified;
  };
  // The rows build on each other, as g_EventsDisabled carries over from one to the next: 6 sets
  // it, 7 clears it, and the locked pair repeats this. A pending load (locked) holds back only the
  // notice; the flag must change all the same, or the images would show the wrong state
  // afterwards.
  const Case cases[] = {{5, false, FALSE, false},
                        {6, false, TRUE, true},
                        {7, false, FALSE, true},
                        {6, true, TRUE, false},
                        {7, true, FALSE, false}};
  for (const Case& c : cases) {
    host->notifications.clear();
    manager->loadPending = c.locked;
    CComVariant state(c.state);
    EXPECT_EQ(fn->OnDebugEvent(0x2400, RefersTo(&state), CComVariant()), S_OK);
    EXPECT_EQ(fxtrigger::g_EventsDisabled, c.disabledAfter) << c.state;
    ASSERT_EQ(host->notifications.size(), c.notified ? 1u : 0u) << c.state;
    // Rows without a notice stop here, since front() on an empty list is undefined.
    if (!c.notified) continue;
    const auto& n = host->notifications.front();
    EXPECT_EQ(n.id, 0x2030);
    EXPECT_EQ(n.first.vt, VT_UI4);
    EXPECT_EQ(n.first.ulVal, 2u);
    EXPECT_EQ(n.second.vt, VT_UI4);
    EXPECT_EQ(n.second.ulVal, 0u);
    EXPECT_EQ(n.mode, 0);
  }
  // The last row left the flag FALSE, so it is set by hand; otherwise the check after 0x2000 would
  // pass without that notification doing anything.
  fxtrigger::g_EventsDisabled = TRUE;
  EXPECT_EQ(fn->OnDebugEvent(0x2000, CComVariant(), CComVariant()), S_OK);
  EXPECT_FALSE(fxtrigger::g_EventsDisabled);
}

TEST_F(ModuleTest, NotificationsReachTheirWork) {
  // A nonzero m_SetRun makes 0x2712 do nothing. With 0 the settings are read first and the events
  // loaded after them, and the comparison of the recorded calls fixes that order.
  fn->m_SetRun = 3;
  EXPECT_EQ(fn->OnDebugEvent(0x2712, CComVariant(), CComVariant()), S_OK);
  EXPECT_TRUE(fn->later.empty());
  fn->m_SetRun = 0;
  EXPECT_EQ(fn->OnDebugEvent(0x2712, CComVariant(), CComVariant()), S_OK);
  EXPECT_EQ(fn->later, (std::vector<std::string>{"ReadProcessorSettings", "LoadEventsFromProfile"}));

  fn->later.clear();
  // The value decides about the lock: 0x10003 sets m_RunLocked and 4 takes it away again.
  EXPECT_EQ(fn->OnDebugEvent(0x2403, CComVariant(LONG{0x10003}), CComVariant()), S_OK);
  EXPECT_TRUE(fn->m_RunLocked);
  EXPECT_EQ(fn->OnDebugEvent(0x2403, CComVariant(LONG{4}), CComVariant()), S_OK);
  EXPECT_FALSE(fn->m_RunLocked);
  EXPECT_EQ(fn->OnDebugEvent(0x2015, CComVariant(), CComVariant()), S_OK);
  EXPECT_EQ(fn->OnDebugEvent(0x2222, CComVariant(), CComVariant()), S_OK);
  EXPECT_EQ(fn->later, (std::vector<std::string>{"RecheckEvents", "ApplyTriggerOutTimeBeforeRun"}));
}

TEST_F(ModuleTest, CommunicationDisorderGivesTheRecordedResourceBack) {
  auto event = MakeEvent(fxtrigger::kEvent);
  event->d.EventId = 9;
  CComVariant disorder(LONG{0}), recovered(LONG{1});

  // Not armed: nothing is kept, nothing given back.
  fn->KeepPendingRelease(event.Get(), 2);
  fn->OnDebugEvent(0x2406, RefersTo(&recovered), CComVariant());
  EXPECT_TRUE(fxtest::DataLog().empty());

  // A value of 0 under 0x2406 arms the keeping and a value of 1 gives back what was kept. The
  // first part of the test sends the 1 without a 0 before it, so KeepPendingRelease had to ignore
  // its event.
  fn->OnDebugEvent(0x2406, RefersTo(&disorder), CComVariant());
  fn->KeepPendingRelease(event.Get(), 2);
  fn->OnDebugEvent(0x2406, RefersTo(&recovered), CComVariant());
  // The entry shows the 2 handed to KeepPendingRelease, then the event's EventId, 9.
  EXPECT_EQ(fxtest::DataLog(), std::vector<std::string>{"ReleaseResource 2 9"});
}

TEST_F(ModuleTest, DebugLevelZeroClearsEveryEventPointButNoBreak) {
  auto hard = MakeEvent(fxtrigger::kHard);
  auto point = MakeEvent(fxtrigger::kEvent);
  auto soft = MakeEvent(fxtrigger::kSoft);
  const ULONG hardItem = Seed(hard.Get());
  const ULONG pointItem = Seed(point.Get());
  Seed(soft.Get());
  const ULONG connection = SeedConnection(4, 0);
  const ULONG seqClear = SeedSeqClear();

  EXPECT_EQ(fn->OnDebugEvent(0x2401, CComVariant(LONG{1}), CComVariant()), S_OK);
  EXPECT_TRUE(fn->enabled.empty());

  EXPECT_EQ(fn->OnDebugEvent(0x2401, CComVariant(LONG{0}), CComVariant()), S_OK);
  // Clearing goes from the dependent items to the plain ones: sequence clear, connection, then the
  // single event point, each switched to 0. The hard and soft breaks were seeded as well and must
  // not appear.
  const std::vector<std::pair<ULONG, LONG>> expected = {{seqClear, 0}, {connection, 0}, {pointItem, 0}};
  EXPECT_EQ(fn->enabled, expected);
  EXPECT_NE(hardItem, 0u);
  ASSERT_EQ(host->notifications.size(), 1u);
  EXPECT_EQ(host->notifications[0].id, 0x2030);
  EXPECT_EQ(host->notifications[0].first.ulVal, 0u);
  // The clearing raises the load lock for its duration and lowers it at the end. In the second
  // part the lock is already held by someone else, and it must still be held afterwards.
  EXPECT_EQ(manager->loadPendingPuts, (std::vector<bool>{true, false}));

  // The first failure ends the clearing; a held lock keeps the notice back.
  fn->enabled.clear();
  host->notifications.clear();
  // With each switch-off answering E_FAIL, one recorded call instead of three shows that the loop
  // stops at the first item.
  fn->enableResult = E_FAIL;
  manager->loadPending = true;
  fn->OnDebugEvent(0x2401, CComVariant(LONG{0}), CComVariant());
  EXPECT_EQ(fn->enabled.size(), 1u);
  EXPECT_TRUE(host->notifications.empty());
  EXPECT_TRUE(manager->loadPending);
}

TEST_F(ModuleTest, TerminateEmptiesTheListsAndReportsAFailedClearAll) {
  auto set = MakeEvent(fxtrigger::kSoft);
  auto unset = MakeEvent(fxtrigger::kHard);
  unset->d.Enabled = 0;
  const ULONG setItem = Seed(set.Get());
  Seed(unset.Get());
  SeedConnection(5, 0);
  SeedSeqClear();
  fn->m_pHeldEvent1 = MakeEvent(fxtrigger::kSoft);
  fn->m_UserTriggers.push_back({4, CComBSTR("t4")});
  fn->m_Sensitive = FALSE;
  fn->ResourceManager().Use(fxtrigger::kSoft, -1);

  // The target's -5 comes back as the 5 at the end of 0x80042205. The lists, the user triggers and
  // the resource count are emptied despite the failure; only the held event stays, and it goes
  // with the next Terminate that succeeds.
  target.clearAllResult = -5;
  EXPECT_EQ(fn->Terminate(), static_cast<HRESULT>(0x80042205));
  // Only the event that was set is switched off. The unset one, the connection and the sequence
  // clear leave their lists without such a call.
  EXPECT_EQ(fn->enabled, (std::vector<std::pair<ULONG, LONG>>{{setItem, 0}}));
  EXPECT_EQ(fn->m_Events.Size(), 0u);
  EXPECT_EQ(fn->m_Connections.Size(), 0u);
  EXPECT_EQ(fn->m_SeqClears.Size(), 0u);
  EXPECT_TRUE(fn->m_UserTriggers.empty());
  EXPECT_EQ(fn->ResourceManager().GetUsed(fxtrigger::kSoft, -1), 0);
  EXPECT_TRUE(fn->m_pHeldEvent1);
  EXPECT_EQ(target.log, std::vector<std::string>{"ClearAllEvents 1 0"});
  EXPECT_EQ(manager->loadPendingPuts, (std::vector<bool>{true, false}));
  // The item left with its entry.
  LONG kind = 0;
  EXPECT_EQ(fn->GetItemKind(setItem, &kind), static_cast<HRESULT>(0x80049300));

  target.clearAllResult = 0;
  EXPECT_EQ(fn->Terminate(), S_OK);
  EXPECT_FALSE(fn->m_pHeldEvent1);
  EXPECT_TRUE(fn->m_Sensitive);

  // With no target there is nothing to clear, and Terminate succeeds without a call. The log is
  // emptied first so that the two earlier clears do not count.
  fxtrigger::ForgetTarget();
  target.log.clear();
  EXPECT_EQ(fn->Terminate(), S_OK);
  EXPECT_TRUE(target.log.empty());
}

TEST_F(ModuleTest, TheSystemDownBreakIsClearedOnceByItsNumber) {
  // With no break recorded the function answers S_OK before it creates a data object, both when
  // called directly and through extended function 3.
  EXPECT_EQ(fn->ClearBreakSysDownForRTOS(), S_OK);
  EXPECT_TRUE(fxtest::DataObjectClasses::Created().empty());
  CComVariant in, out;
  EXPECT_EQ(fn->ExecuteExtendedFunction(3, in, &out), S_OK);
  EXPECT_TRUE(fxtest::DataLog().empty());

  fn->m_RtosBreakKind = fxtrigger::kHard;
  // The number is handed on as a signed 16-bit value: 0x8002 is 32770, and 32770 - 65536 = -32766,
  // which is what the log shows. 0xFFFF is the mark for no break, and the clearing puts it back.
  fn->m_RtosBreakNumber = 0x8002;
  fn->m_RtosBreakAddress = 0x1234;
  auto& resources = fn->ResourceManager();
  resources.m_SysDownKind = fxtrigger::kHard;
  // The reservation takes one hard break, so the count of 1 here and 0 after the notification
  // shows that the resource is returned along with the registration.
  resources.ReserveSystemDownBreak(TRUE);
  ASSERT_EQ(resources.GetUsed(fxtrigger::kHard, -1), 1);

  EXPECT_EQ(fn->OnDebugEvent(0x2005, CComVariant(), CComVariant()), S_OK);
  EXPECT_EQ(fxtest::DataLog(), std::vector<std::string>{"Unregister 1 -32766 resolved"});
  EXPECT_EQ(fn->m_RtosBreakNumber, 0xFFFF);
  EXPECT_EQ(fn->m_RtosBreakKind, -1);
  EXPECT_EQ(fn->m_RtosBreakAddress, -1);
  EXPECT_EQ(resources.m_SysDownKind, -1);
  EXPECT_EQ(resources.GetUsed(fxtrigger::kHard, -1), 0);

  // A failed creation is answered and the break stays recorded.
  fn->m_RtosBreakNumber = 5;
  fxtest::DataObjectClasses::FailNext() = E_OUTOFMEMORY;
  EXPECT_EQ(fn->ClearBreakSysDownForRTOS(), E_OUTOFMEMORY);
  EXPECT_EQ(fn->m_RtosBreakNumber, 5);
}

TEST_F(ModuleTest, InitializeAndLoadProfileHonourAMaskConnectionWhileRunning) {
  manager->maskConnected = true;
  manager->running = true;
  // The 77 is a marker: Initialize must not touch the limits or read the processor settings while
  // a mask-connected target runs. LoadProfile still loads, but passes on that the target is
  // running.
  fn->m_PassCountMax = 77;
  EXPECT_EQ(fn->Initialize(), S_OK);
  EXPECT_TRUE(fn->later.empty());
  EXPECT_EQ(fn->m_PassCountMax, 77u);
  EXPECT_EQ(fn->LoadProfile(), S_OK);
  EXPECT_EQ(fn->later, std::vector<std::string>{"LoadEventsFromProfile running"});

  fn->later.clear();
  manager->configInts["Event/SetRun"] = 1;
  EXPECT_EQ(fn->Initialize(), S_OK);
  EXPECT_EQ(fn->m_SetRun, 1);
  manager->configInts["Event/SetRun"] = 0;
  manager->running = false;
  EXPECT_EQ(fn->Initialize(), S_OK);
  EXPECT_EQ(fn->LoadProfile(), S_OK);
  EXPECT_EQ(fn->SaveProfile(), S_OK);
  // Once the target has stopped, the settings are read before the events are loaded, and the load
  // no longer carries the running mark.
  EXPECT_EQ(fn->later, (std::vector<std::string>{"ReadProcessorSettings", "ReadProcessorSettings",
                                                 "LoadEventsFromProfile", "SaveEventsToProfile"}));
}

}  // namespace
