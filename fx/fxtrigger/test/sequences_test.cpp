// Sequence clears for existing sequences and with a new sequence.
#include <gtest/gtest.h>

#include "eventprops.h"
#include "fixture.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"

namespace fxtest {
namespace {

class SequenceTest : public EventObjectFixture {
 protected:
  void SetUp() override {
    EventObjectFixture::SetUp();
    for (int kind = fxtrigger::kSoft; kind <= fxtrigger::kRSoft; ++kind) ev->ResourceManager().SetMax(kind, 16);
  }
  ULONG Point(const char* name) {
    auto event = MakeEvent(fxtrigger::kEvent, 1, name);
    event->d.Kind = fxtrigger::kEvent;
    event->d.Enabled = 0;
    return Keep(event.Get());
  }
  HRESULT Make(const std::vector<ULONG>& steps, const std::vector<ULONG>& clearing, const char* name) {
    ItemArray s(steps), c(clearing);
    return ev->CreateSequenceWithClear(s.value, 5, c.value, CComBSTR(name).m_str);
  }
  HRESULT Connect(const std::vector<ULONG>& items, SHORT type, SHORT trigger, const char* name = "") {
    ItemArray list(items);
    return ev->CreateEventConnection(list.value, type, trigger, CComBSTR(name).m_str);
  }
};

TEST_F(SequenceTest, ASequenceWithItsClear) {
  const ULONG a = Point("a"), b = Point("b"), c = Point("c");
  ASSERT_EQ(Make({a, b}, {c}, "S1"), S_OK);
  ASSERT_EQ(ev->m_Connections.Size(), 1u);
  ASSERT_EQ(ev->m_SeqClears.Size(), 1u);
  auto* seqClear = dynamic_cast<FakeSeqClearInfo*>(ev->m_SeqClears.At(0));
  ASSERT_NE(seqClear, nullptr);
  EXPECT_EQ(seqClear->number, 0);
  EXPECT_EQ(seqClear->clearEvents.size(), 1u);
  EXPECT_EQ(seqClear->connections.size(), 1u);
  EXPECT_TRUE(fxtrigger::IsSet(ev->FindEvent(a)));
  EXPECT_TRUE(fxtrigger::IsSet(ev->FindEvent(c)));
  EXPECT_EQ(fxtrigger::Prop(ev->FindEvent(c), &pilothub::IEventInfo::get_ConnectionKind, SHORT{0}), 2);
  EXPECT_EQ(Make({Point("d"), Point("e")}, {Point("f")}, "s1"), E_INVALIDARG) << "a used name";
}

// An empty list of clearing events makes the sequence alone; removing
// everything afterwards finds no sequence clear.
TEST_F(SequenceTest, ASequenceWithoutClearingEventsHasNoClear) {
  const ULONG a = Point("a"), b = Point("b");
  ASSERT_EQ(Make({a, b}, {}, "S1"), S_OK);
  EXPECT_EQ(ev->m_Connections.Size(), 1u);
  EXPECT_EQ(ev->m_SeqClears.Size(), 0u);
  EXPECT_EQ(ev->RemoveAllItems(), S_OK);
  EXPECT_EQ(ev->m_Connections.Size(), 0u);
}

TEST_F(SequenceTest, TheThirdClearIsNumberTwo) {
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(Make({Point(nullptr), Point(nullptr)}, {Point(nullptr)}, ("S" + std::to_string(i)).c_str()), S_OK);
  auto* third = dynamic_cast<FakeSeqClearInfo*>(ev->m_SeqClears.At(2));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->number, 2);
}

TEST_F(SequenceTest, CreateSequenceClearRefusals) {
  const ULONG a = Point("a"), b = Point("b"), c = Point("c"), d = Point("d"), e = Point("e");
  ASSERT_EQ(Connect({a, b}, 0, 3), S_OK);
  const ULONG andConnection = ev->m_Connections.TokenAt(0);
  ASSERT_EQ(Connect({c, d}, 2, -1, "Seq"), S_OK);
  const ULONG sequence = ev->m_Connections.TokenAt(1);
  {
    ItemArray clearing({a}), sequences({sequence});
    EXPECT_EQ(ev->CreateSequenceClear(clearing.value, sequences.value), fxtrigger::kFailed) << "an AND member";
  }
  {
    ItemArray clearing({e}), sequences({andConnection});
    EXPECT_EQ(ev->CreateSequenceClear(clearing.value, sequences.value), fxtrigger::kEventNoItem);
  }
  {
    ItemArray clearing({}), sequences({sequence});
    EXPECT_EQ(ev->CreateSequenceClear(clearing.value, sequences.value), E_INVALIDARG);
  }
  ItemArray clearing({e}), sequences({sequence});
  ASSERT_EQ(ev->CreateSequenceClear(clearing.value, sequences.value), S_OK);
  EXPECT_EQ(ev->m_SeqClears.Size(), 1u);
  EXPECT_TRUE(fxtrigger::IsSet(ev->FindEvent(e)));
}

TEST_F(SequenceTest, ModifyingASequenceKeepsItsPlaceAndAddsAClear) {
  const ULONG a = Point("a"), b = Point("b"), c = Point("c"), d = Point("d"), e = Point("e"), f = Point("f");
  ASSERT_EQ(Connect({e, f}, 2, -1, "T1"), S_OK);
  ASSERT_EQ(Make({a, b}, {c}, "S1"), S_OK);
  const ULONG sequence = ev->m_Connections.TokenAt(1);
  auto modify = [&](ULONG item, const std::vector<ULONG>& steps, const std::vector<ULONG>& clearing, const char* name) {
    ItemArray s(steps), cl(clearing);
    return ev->ModifySequenceWithClear(item, s.value, 5, cl.value, CComBSTR(name).m_str);
  };
  EXPECT_EQ(modify(0x9999, {a, b}, {d}, "S1"), fxtrigger::kEventNoItem);
  EXPECT_EQ(modify(sequence, {a}, {d}, "S1"), E_INVALIDARG);
  manager->running = true;
  EXPECT_EQ(modify(sequence, {a, b}, {d}, "S1"), fxtrigger::kEventNotWhileRunning);
  manager->running = false;
  {
    ItemArray s({a, b});
    CComVariant single(d);
    EXPECT_EQ(ev->ModifySequenceWithClear(sequence, s.value, 5, single, CComBSTR("S1").m_str), E_INVALIDARG);
  }

  ASSERT_EQ(modify(sequence, {b, d, a}, {Point("g")}, "S2"), S_OK);
  ASSERT_EQ(ev->m_Connections.Size(), 2u);
  auto* changed = dynamic_cast<FakeEventConnectInfo*>(ev->m_Connections.At(1));
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(std::string(CComBSTR(changed->name).ToAnsi()), "S2");
  ASSERT_EQ(changed->events.size(), 3u);
  EXPECT_EQ(fxtrigger::Identity(changed->events[0]), fxtrigger::Identity(ev->FindEvent(b)));
  EXPECT_TRUE(fxtrigger::IsSet(ev->FindEvent(d)));
  EXPECT_EQ(fxtrigger::Prop(ev->FindEvent(d), &pilothub::IEventInfo::get_ConnectionKind, SHORT{0}), 1);
  ASSERT_FALSE(ev->m_SeqClears.Size() == 0);
  auto* added = dynamic_cast<FakeSeqClearInfo*>(ev->m_SeqClears.At(ev->m_SeqClears.Size() - 1));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->clearEvents.size(), 1u);
  ASSERT_EQ(added->connections.size(), 1u);
  EXPECT_EQ(fxtrigger::Identity(added->connections[0]), fxtrigger::Identity(changed));
  EXPECT_EQ(modify(ev->m_Connections.TokenAt(1), {a, b}, {}, "t1"), fxtrigger::kEventDuplicate)
      << "another connection's name, without case";
}

}  // namespace
}  // namespace fxtest
