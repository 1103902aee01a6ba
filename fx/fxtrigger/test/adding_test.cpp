// Adding breaks and event points through the one registering routine.
#include <gtest/gtest.h>

#include "fixture.h"
#include "testkit/dialogs.h"
#include "ui/dlgids.h"

namespace fxtest {
namespace {

class AddingTest : public EventObjectFixture {
 protected:
  void SetUp() override {
    EventObjectFixture::SetUp();
    auto& manager = ev->ResourceManager();
    for (int kind = fxtrigger::kSoft; kind <= fxtrigger::kRSoft; ++kind) manager.SetMax(kind, 4);
    zui::ClearMessageBoxes();
  }
  HRESULT Add(FakeEventInfo* event) {
    const ULONG info = zw::TokenFromPointer(static_cast<pilothub::IEventInfo*>(event));
    const HRESULT hr = ev->AddEventInfo(info);
    zw::ReleasePointerToken(info);
    return hr;
  }
  std::size_t Stored() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < ev->m_Events.Size(); ++i)
      if (ev->m_Events.At(i)) ++count;
    return count;
  }
  FakeEventInfo* StoredAt(std::size_t position) const {
    return dynamic_cast<FakeEventInfo*>(ev->m_Events.At(position));
  }
};

TEST_F(AddingTest, ABreakAtAnAddressIsNumberedSetCountedAndAnnounced) {
  ASSERT_EQ(ev->AddBreakAtAddress(0x1000, fxtrigger::kSoft), S_OK);
  ASSERT_EQ(Stored(), 1u);
  FakeEventInfo* stored = StoredAt(0);
  EXPECT_EQ(stored->d.EventType, fxtrigger::kSoft);
  EXPECT_EQ(stored->d.EventIndex, 0);
  EXPECT_EQ(stored->d.EventId, 3);
  EXPECT_EQ(stored->d.Enabled, 1);
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kSoft, -1), 1);
  EXPECT_NE(std::find(DataLog().begin(), DataLog().end(), "Register 0 3"), DataLog().end());
  const auto changed = NotificationsOf(fxtrigger::kNotifyEventChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].first.ulVal, 0u);
  EXPECT_EQ(changed[0].second.ulVal, ev->m_Events.TokenAt(0));

  ASSERT_EQ(ev->AddBreakAtAddress(0x2000, fxtrigger::kSoft), S_OK);
  EXPECT_EQ(StoredAt(1)->d.EventId, 4);
}

TEST_F(AddingTest, NamesCompareWithoutCase) {
  auto first = MakeEvent(-1, 0, "Stop");
  first->d.Kind = fxtrigger::kHard;
  ASSERT_EQ(Add(first.Get()), S_OK);
  auto second = MakeEvent(-1, 0, "STOP");
  second->d.Kind = fxtrigger::kHard;
  EXPECT_EQ(Add(second.Get()), fxtrigger::kEventDuplicate);
  EXPECT_EQ(Stored(), 1u);
}

TEST_F(AddingTest, UnresolvedAddresses) {
  auto noProgram = MakeEvent(-1, 0, "later");
  noProgram->d.Kind = fxtrigger::kHard;
  noProgram->resolveResult = E_FAIL;
  EXPECT_EQ(Add(noProgram.Get()), S_OK);
  ASSERT_EQ(Stored(), 1u);
  EXPECT_EQ(StoredAt(0)->d.Enabled, 0) << "stored, not set";
  EXPECT_EQ(StoredAt(0)->d.EventId, 0);
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kHard, -1), 0);

  auto badAddress = MakeEvent(-1, 0, "bad");
  badAddress->d.Kind = fxtrigger::kHard;
  badAddress->resolveResult = static_cast<HRESULT>(0x80046100);
  EXPECT_EQ(Add(badAddress.Get()), static_cast<HRESULT>(0x80046100));
  EXPECT_EQ(Stored(), 1u);
}

TEST_F(AddingTest, AnExhaustedFirstKindFallsBackToTheNextOfItsList) {
  fxtrigger::CEventFunctionCommon::SplitKindList(ev->m_InternalPriority, "soft, hard");
  ev->ResourceManager().SetMax(fxtrigger::kSoft, 1);
  ev->ResourceManager().Use(fxtrigger::kSoft, -1);
  auto plain = MakeEvent(-1, 1);
  plain->d.AddressCondition = 1;
  plain->d.Trigger = 0;
  plain->d.StatusValue = 64;
  plain->d.AddressSValue = 0x300;
  ASSERT_EQ(Add(plain.Get()), S_OK);
  EXPECT_EQ(StoredAt(0)->d.EventType, fxtrigger::kHard);
  EXPECT_EQ(ev->m_ShortageKind, -1);

  ev->ResourceManager().SetMax(fxtrigger::kHard, 1);
  auto more = MakeEvent(-1, 1);
  more->d = plain->d;
  more->d.AddressSValue = 0x400;
  EXPECT_EQ(Add(more.Get()), pilothub::kNoEventResource);
  EXPECT_EQ(ev->m_ShortageKind, fxtrigger::kSoft);
}

TEST_F(AddingTest, LineOperations) {
  manager->configInts["Event/AddressCompare"] = 2;
  EXPECT_EQ(ev->AddEventAtLines(CComBSTR("a.c"), 10, 12, 0, 0), fxtrigger::kEventNotAllowed);
  EXPECT_EQ(ev->AddEventAtLines(nullptr, 10, 10, 0, 0), E_INVALIDARG);
  ASSERT_EQ(ev->AddEventAtLines(CComBSTR("a.c"), 10, 10, 0, 0), S_OK);
  FakeEventInfo* point = StoredAt(0);
  EXPECT_EQ(point->d.EventType, fxtrigger::kEvent);
  EXPECT_EQ(point->d.AddressCondition, 1);
  EXPECT_EQ(point->d.AddressType, 2);
  EXPECT_EQ(zo::AnsiFromBstr(point->d.SourceFile), "a.c");

  ASSERT_EQ(ev->AddEventAtLine(CComBSTR("a.c"), 20, fxtrigger::kHard, 1), S_OK);
  EXPECT_EQ(StoredAt(1)->d.EventType, fxtrigger::kHard);
  EXPECT_EQ(StoredAt(1)->d.LineS, 20);
  EXPECT_EQ(ev->AddEventAtLine(CComBSTR("a.c"), 20, fxtrigger::kHard, 1), fxtrigger::kEventDuplicate);
}

TEST_F(AddingTest, NoToThePositionIndependentSectionQuestionStoresNothing) {
  auto omf = zc::MakeObject<FakeOmf>();
  omf->picStart = 0x8000;
  omf->picEnd = 0x8FFF;
  host->objects["SymStore.Omf"] = zc::ComPtr<IDispatch>(omf.Get());
  manager->strings[11460] = "In the PIC section. Set?";
  zt::AnswerMessageBoxes({IDNO});
  EXPECT_EQ(ev->AddBreakAtAddress(0x8004, fxtrigger::kSoft), S_OK);
  EXPECT_EQ(Stored(), 0u);
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kSoft, -1), 0);
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "In the PIC section. Set?");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));

  zt::AnswerMessageBoxes({IDYES});
  EXPECT_EQ(ev->AddBreakAtAddress(0x8004, fxtrigger::kSoft), S_OK);
  EXPECT_EQ(Stored(), 1u);
  EXPECT_EQ(ev->AddBreakAtAddress(0x100, fxtrigger::kSoft), S_OK) << "outside the section: no question";
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
}

TEST_F(AddingTest, AFailedSetStoresNothingAndAMissingCopyLeavesNothingOnTheTarget) {
  auto refused = MakeEvent(-1, 0);
  refused->d.Kind = fxtrigger::kHard;
  refused->registerResult = static_cast<HRESULT>(0x8004FF05);
  EXPECT_EQ(Add(refused.Get()), static_cast<HRESULT>(0x80049005));
  EXPECT_EQ(Stored(), 0u);
  EXPECT_EQ(ev->ResourceManager().GetUsed(fxtrigger::kHard, -1), 0);

  auto noCopy = MakeEvent(-1, 0);
  noCopy->d.Kind = fxtrigger::kHard;
  DataObjectClasses::CreationsBeforeFailure() = 1;  // the set-run probe is made, the stored copy is not
  DataObjectClasses::FailNext() = E_OUTOFMEMORY;
  DataLog().clear();
  EXPECT_EQ(Add(noCopy.Get()), E_OUTOFMEMORY);
  EXPECT_EQ(Stored(), 0u);
  for (const std::string& line : DataLog()) EXPECT_EQ(line.rfind("Register", 0), std::string::npos) << line;
}

// A refused set folds the low byte of a code with bit 0x40000 into the general
// refusal; any other code gives the general refusal alone.
TEST_F(AddingTest, ARefusedSetKeepsTheLowByteOfACodeWithBit40000Only) {
  const struct {
    HRESULT target, answer;
  } cases[] = {
      {static_cast<HRESULT>(0x8004FF05), static_cast<HRESULT>(0x80049005)},
      {E_FAIL, fxtrigger::kEventNotAllowed},
      {E_POINTER, fxtrigger::kEventNotAllowed},
      {fxtrigger::kEventPassCountRefused, fxtrigger::kEventPassCountRefused},
  };
  for (const auto& c : cases) {
    auto refused = MakeEvent(-1, 0);
    refused->d.Kind = fxtrigger::kHard;
    refused->registerResult = c.target;
    EXPECT_EQ(Add(refused.Get()), c.answer) << std::hex << c.target;
    EXPECT_EQ(Stored(), 0u);
  }
}

TEST_F(AddingTest, SetWhileRunningIsRefusedUnlessTheRunIsLocked) {
  target.runFlag = 1;
  ev->m_SetRun = 0;
  EXPECT_EQ(ev->AddBreakAtAddress(0x100, fxtrigger::kHard), fxtrigger::kEventSetRunRefused);
  EXPECT_EQ(Stored(), 0u);
  ev->m_RunLocked = TRUE;
  auto held = MakeEvent(-1, 0);
  held->d.Kind = fxtrigger::kHard;
  EXPECT_EQ(Add(held.Get()), S_OK);
  EXPECT_EQ(held->d.Active, 0) << "set later, when the run lock ends";
}

}  // namespace
}  // namespace fxtest
