// Trigger names, user triggers, trigger-output use, messages and marker images.
#include <gtest/gtest.h>

#include "fixture.h"

namespace fxtest {
namespace {

using TriggerTest = EventObjectFixture;

TEST_F(TriggerTest, MarkerImages) {
  struct Case {
    LONG image;
    SHORT state;
    LONG marker;
  };
  const Case cases[] = {{1, 0, 33},    {1, 1, 35},    {1, 2, 31},    {1, 3, 2},     {1, 4, 32},   {1, -1, 1},
                        {167, 0, 183}, {167, 1, 199}, {190, 1, 198}, {17, 0, 45},   {97, 1, 113}, {2, 2, 32},
                        {95, 2, 32},   {121, 3, 129}, {23, 3, 27},   {300, 0, 300}, {4, 3, 4}};
  for (const Case& c : cases) {
    LONG marker = 0;
    EXPECT_EQ(ev->GetMarkerImage(c.image, c.state, &marker), S_OK);
    EXPECT_EQ(marker, c.marker) << c.image << " state " << c.state;
  }
}

TEST_F(TriggerTest, UserTriggersAreKeptUntilRemovedAndNotWhileInUse) {
  CComBSTR name("t");
  EXPECT_EQ(ev->AddUserTrigger(5, name), S_OK);
  EXPECT_EQ(ev->AddUserTrigger(5, name), S_OK);
  EXPECT_EQ(ev->AddUserTrigger(-1, name), E_INVALIDARG);
  EXPECT_EQ(ev->AddUserTrigger(6, CComBSTR("")), E_INVALIDARG);

  auto user = MakeEvent(fxtrigger::kEvent);
  user->d.Trigger = 5;
  const ULONG item = Keep(user.Get());
  EXPECT_EQ(ev->RemoveUserTrigger(5), fxtrigger::kEventTriggerInUse);
  ev->m_Events.Vacate(static_cast<std::size_t>(ev->m_Events.Find(item)));

  EXPECT_EQ(ev->RemoveUserTrigger(5), S_OK);
  EXPECT_EQ(ev->RemoveUserTrigger(5), S_OK);
  EXPECT_EQ(ev->RemoveUserTrigger(5), E_FAIL);
}

TEST_F(TriggerTest, NamesAndIdsFromTheDefinitionThenTheUserTriggers) {
  manager->configStrings["DefaultTrigger/Stop"] = "0";
  manager->configStrings["DefaultTrigger/Out"] = "0x0a";
  manager->configInts["DefaultTrigger/Out"] = 10;
  manager->configInts["DefaultTrigger/mine"] = -2;
  ev->AddUserTrigger(40, CComBSTR("mine"));

  CComBSTR name;
  EXPECT_EQ(ev->GetTriggerName(10, &name.m_str), S_OK);
  EXPECT_EQ(name.ToAnsi(), "Out");
  name.Empty();
  EXPECT_EQ(ev->GetTriggerName(40, &name.m_str), S_OK);
  EXPECT_EQ(name.ToAnsi(), "mine");
  name.Empty();
  EXPECT_EQ(ev->GetTriggerName(41, &name.m_str), fxtrigger::kFailed);

  SHORT id = 0;
  EXPECT_EQ(ev->GetTriggerId(CComBSTR("Out"), &id), S_OK);
  EXPECT_EQ(id, 10);
  EXPECT_EQ(ev->GetTriggerId(CComBSTR("mine"), &id), S_OK);
  EXPECT_EQ(id, 40) << "a name mapped to -2 falls back to the user triggers";
  EXPECT_EQ(ev->GetTriggerId(CComBSTR("none"), &id), fxtrigger::kFailed);

  SAFEARRAY* names = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  list.pparray = &names;
  ev->m_EventTriggerNames = {"Stop", "Out"};
  ev->m_SetRunEventTriggerNames = {"Stop"};
  manager->running = true;
  ev->m_SetRun = 3;
  ASSERT_EQ(ev->GetTriggerNameList(list), S_OK);
  LONG high = -1;
  SafeArrayGetUBound(names, 1, &high);
  EXPECT_EQ(high, 2) << "running with SetRun 3: the stopped-state names and the user trigger";
  SafeArrayDestroy(names);
}

TEST_F(TriggerTest, TriggerOutputUseAndConflicts) {
  auto out = MakeEvent(fxtrigger::kEvent);
  out->d.Trigger = 3;
  Keep(out.Get());
  auto member = MakeEvent(fxtrigger::kEvent);
  member->d.Trigger = 1;
  KeepConnection(5, 0, {member.Get()});
  EXPECT_EQ(ev->CollectTriggerOutUseOfEvents(nullptr, 0), 2);
  EXPECT_EQ(ev->CollectTriggerOutUseOfEvents(out.Get(), 0), 0) << "the event itself is skipped";
  EXPECT_EQ(fxtrigger::CEventFunctionCommon::TriggerOutConflicts(1, 0, 2), 1);
  EXPECT_EQ(fxtrigger::CEventFunctionCommon::TriggerOutConflicts(3, 0, 2), 0);
  EXPECT_EQ(fxtrigger::CEventFunctionCommon::TriggerOutConflicts(10, 0, 0), 0);
  EXPECT_EQ(fxtrigger::CEventFunctionCommon::TriggerOutConflicts(9, 1, 4), 1);
}

TEST_F(TriggerTest, MessagesGoOutAsNotifications) {
  manager->configStrings["DefaultTrigger/Stop"] = "0";
  EXPECT_EQ(ev->ReportTriggerMessage(0), fxtrigger::kEventRefused);
  const auto messages = NotificationsOf(fxtrigger::kNotifyMessage);
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_EQ(messages[0].first.vt, VT_BSTR);
  EXPECT_EQ(zo::AnsiFromBstr(messages[0].first.bstrVal), "Stop");
  EXPECT_EQ(messages[0].second.vt, VT_EMPTY);
}

TEST_F(TriggerTest, RecheckSetsHeldBackEventsAgain) {
  auto waiting = MakeEvent(fxtrigger::kEvent);
  waiting->d.Active = 0;
  waiting->d.EventId = 7;
  Keep(waiting.Get());
  auto unset = MakeEvent(fxtrigger::kEvent);
  unset->d.Active = 0;
  unset->d.Enabled = 0;
  Keep(unset.Get());
  DataLog().clear();
  ev->RecheckEvents();
  EXPECT_EQ(waiting->d.Active, 1);
  EXPECT_EQ(unset->d.Active, 1);
  EXPECT_EQ(DataLog(), (std::vector<std::string>{"Register 2 7"}));
}

TEST_F(TriggerTest, TheTargetsNamedHardBreakIsClearedAndSetAgain) {
  auto hard = MakeEvent(fxtrigger::kHard);
  hard->d.EventId = 5;
  const ULONG item = Seed(hard.Get());
  auto point = MakeEvent(fxtrigger::kEvent);
  point->d.EventId = 6;
  Seed(point.Get());
  target.eventNumbers[0] = 5;
  target.eventNumbers[1] = 6;
  fn->ReregisterTargetBreak(7);
  EXPECT_EQ(fn->enabled, (std::vector<std::pair<ULONG, LONG>>{{item, 0}, {item, 1}}));
  EXPECT_TRUE(NotificationsOf(fxtrigger::kNotifyEventChanged).empty());
  EXPECT_FALSE(manager->loadPending) << "the notification lock is given back";
  fn->enabled.clear();
  fn->ReregisterTargetBreak(8);
  EXPECT_TRUE(fn->enabled.empty()) << "the eighth member names an event point, which stays";
}

TEST_F(TriggerTest, SettingsQueries) {
  ev->m_PassCountMax = 255;
  ev->m_SetRunPassCountMax = 1;
  LONG count = 0;
  ev->GetPassCountMax(&count);
  EXPECT_EQ(count, 255);
  manager->running = true;
  ev->GetPassCountMax(&count);
  EXPECT_EQ(count, 1);
  LONG action = 0;
  ev->GetResourceShortageAction(&action);
  EXPECT_EQ(action, 1);
  ev->SetResourceShortageAction(3);
  ev->GetResourceShortageAction(&action);
  EXPECT_EQ(action, 3);
}

}  // namespace
}  // namespace fxtest
