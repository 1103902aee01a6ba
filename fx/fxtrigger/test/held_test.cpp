// Held events by name, the temporary break and enabling by trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fixture.h"
#include "oleaut/ccomvariant.h"

namespace fxtest {
namespace {

class HeldTest : public EventObjectFixture {
 protected:
  void SetUp() override {
    EventObjectFixture::SetUp();
    for (int kind = fxtrigger::kSoft; kind <= fxtrigger::kRSoft; ++kind) ev->ResourceManager().SetMax(kind, 4);
  }
  HRESULT Hold(const char* name, zc::ComPtr<FakeEventInfo>* given = nullptr) {
    auto event = MakeEvent(-1, 1, name);
    const ULONG token = zw::TokenFromPointer(static_cast<pilothub::IEventInfo*>(event.Get()));
    const HRESULT hr = ev->SetHeldEvent(token);
    zw::ReleasePointerToken(token);
    if (given) *given = event;
    return hr;
  }
  static FakeEventInfo* Fake(pilothub::IEventInfo* event) { return dynamic_cast<FakeEventInfo*>(event); }
};

TEST_F(HeldTest, WithoutExtraEventsEveryHeldOperationFails) {
  EXPECT_EQ(Hold("a"), fxtrigger::kFailed);
  IUnknown* copy = nullptr;
  EXPECT_EQ(ev->GetHeldEvent(nullptr, &copy), fxtrigger::kFailed);
  EXPECT_EQ(ev->RemoveHeldEvent(nullptr), fxtrigger::kFailed);
  EXPECT_EQ(ev->RemoveHeldEvents(), fxtrigger::kFailed);
  EXPECT_FALSE(ev->m_pHeldEvent1);
}

TEST_F(HeldTest, PositionsByName) {
  ev->ResourceManager().SetExtraEvents(3);
  ASSERT_EQ(Hold("a"), S_OK);
  ASSERT_EQ(Hold("b"), S_OK);
  ASSERT_EQ(Hold("c"), S_OK);
  EXPECT_EQ(Hold("d"), fxtrigger::kFailed);
  EXPECT_EQ(Hold("B"), fxtrigger::kFailed) << "names compare exactly";

  pilothub::IEventInfo* before = ev->m_pHeldEvent2.Get();
  zc::ComPtr<FakeEventInfo> given;
  ASSERT_EQ(Hold("b", std::addressof(given)), S_OK);
  EXPECT_NE(ev->m_pHeldEvent2.Get(), before);
  EXPECT_NE(Fake(ev->m_pHeldEvent2.Get()), given.Get()) << "a private copy";
  EXPECT_EQ(Fake(ev->m_pHeldEvent2.Get())->d.EventId, 2);
  EXPECT_EQ(Fake(ev->m_pHeldEvent2.Get())->d.EventType, fxtrigger::kEvent);

  IUnknown* copy = nullptr;
  ASSERT_EQ(ev->GetHeldEvent(CComBSTR("").m_str, &copy), S_OK);
  zc::ComPtr<pilothub::IEventInfo> typed;
  copy->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&typed));
  FakeEventInfo* first = Fake(typed.Get());
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, Fake(ev->m_pHeldEvent1.Get()));
  EXPECT_EQ(first->d.EventId, 1);
  copy->Release();

  EXPECT_EQ(ev->RemoveHeldEvent(CComBSTR("c").m_str), S_OK);
  EXPECT_FALSE(ev->m_pHeldEvent3);
  EXPECT_EQ(ev->RemoveHeldEvent(CComBSTR("c").m_str), fxtrigger::kFailed);
}

TEST_F(HeldTest, RemoveHeldEventsStopsAtAnEmptyFirstPosition) {
  ev->ResourceManager().SetExtraEvents(3);
  ASSERT_EQ(Hold("a"), S_OK);
  ASSERT_EQ(Hold("b"), S_OK);
  ev->m_pHeldEvent1 = nullptr;
  EXPECT_EQ(ev->RemoveHeldEvents(), S_FALSE);
  EXPECT_TRUE(ev->m_pHeldEvent2);
  ASSERT_EQ(Hold("a"), S_OK);
  EXPECT_EQ(ev->RemoveHeldEvents(), S_OK);
  EXPECT_FALSE(ev->m_pHeldEvent1);
  EXPECT_FALSE(ev->m_pHeldEvent2);
}

TEST_F(HeldTest, ASecondTemporaryBreakClearsTheFirst) {
  ev->ResourceManager().m_NextBreakKind = fxtrigger::kHard;
  DataLog().clear();
  ASSERT_EQ(ev->SetTemporaryBreak(0x1000), S_OK);
  const USHORT number = ev->m_TempBreakNumber;
  EXPECT_NE(number, 0xFFFF);
  ASSERT_EQ(ev->SetTemporaryBreak(0x2000), S_OK);
  const std::string n = std::to_string(static_cast<SHORT>(number));
  ASSERT_GE(DataLog().size(), 3u);
  EXPECT_EQ(DataLog()[0], "Register 1 " + n);
  EXPECT_EQ(DataLog()[1], "Unregister 1 " + n + " resolved");
  EXPECT_EQ(DataLog()[2].rfind("Register 1", 0), 0u);
}

TEST_F(HeldTest, ATemporaryBreakWithoutAResourceIsRefused) {
  ev->ResourceManager().m_NextBreakKind = fxtrigger::kSoft;
  ev->ResourceManager().SetMax(fxtrigger::kSoft, 0);
  EXPECT_EQ(ev->SetTemporaryBreak(0x1000), fxtrigger::kEventKindNotSelectable);
  EXPECT_EQ(ev->m_TempBreakNumber, 0xFFFF);
}

TEST_F(HeldTest, EnableEvent) {
  auto hard = MakeEvent(fxtrigger::kHard);
  const ULONG ih = Keep(hard.Get());
  EXPECT_EQ(ev->EnableEvent(ih, 1), fxtrigger::kEventTriggerInUse);
  EXPECT_EQ(ev->EnableEvent(0x4321, 1), fxtrigger::kEventNoItem);

  auto a = MakeEvent(fxtrigger::kEvent, 1, "a");
  auto b = MakeEvent(fxtrigger::kEvent, 1, "b");
  a->d.Kind = b->d.Kind = fxtrigger::kEvent;
  a->d.Enabled = b->d.Enabled = 0;
  const ULONG ia = Keep(a.Get());
  Keep(b.Get());
  auto connection = MakeConnection(fxtrigger::kItemAnd, 0, {a.Get(), b.Get()});
  connection->trigger = 5;
  a->put_Connection(static_cast<pilothub::IEventConnectInfo*>(connection.Get()));
  b->put_Connection(static_cast<pilothub::IEventConnectInfo*>(connection.Get()));
  ev->StoreConnection(connection.Get());

  manager->running = true;
  EXPECT_EQ(ev->EnableEvent(ia, 1), fxtrigger::kEventRemoveAllWhileRunning);
  EXPECT_EQ(ev->m_Connections.Size(), 1u);
  manager->running = false;

  ASSERT_EQ(ev->EnableEvent(ia, 1), S_OK);
  EXPECT_EQ(ev->m_Connections.Size(), 0u);
  EXPECT_EQ(a->d.Connection, 0);
  EXPECT_EQ(b->d.Connection, 0);
  EXPECT_EQ(a->d.Trigger, 0);
  EXPECT_EQ(b->d.Trigger, 0);
}

}  // namespace
}  // namespace fxtest
