// The custom event id pool.
#include "kitbag/customevent.h"

#include <gtest/gtest.h>

TEST(KbgCustomEvents, PoolHandsOutItsIdsInOrderUntilFull) {
  CCustomEventData pool(0x3106, 0x310F);
  for (UINT i = 0; i < 10; ++i) {
    UINT id = 0;
    ASSERT_TRUE(pool.SetEventData(100 + i, "c", &id));
    EXPECT_EQ(id, 0x3106 + i);
  }
  UINT id = 77;
  EXPECT_FALSE(pool.SetEventData(200, "c", &id));
  EXPECT_EQ(id, 77u);
  CDWordArray ids;
  ids.Add(1);
  EXPECT_EQ(pool.GetEventID("C", ids), 11);
  EXPECT_EQ(ids[0], 1u);
  EXPECT_EQ(ids[1], 0x3106u);
  EXPECT_EQ(ids[ids.GetUpperBound()], 0x310Fu);

  CCustomEventData none(5, 4);
  EXPECT_FALSE(none.SetEventData(1, "c", &id));
}

TEST(KbgCustomEvents, LookupsFreeingAndReuse) {
  CCustomEventData pool(0x3006, 0x300F);
  UINT a = 0, b = 0, c = 0;
  pool.SetEventData(1, "c;;ASM;", &a);
  pool.SetEventData(2, "c", &b);
  pool.SetEventData(2, "h", &c);
  EXPECT_EQ(pool.GetEventID("asm"), a);
  EXPECT_EQ(pool.GetEventID(""), 0u);
  EXPECT_EQ(pool.GetEventID(".c"), 0u);  // stored and compared without the dot
  CDWordArray ids;
  EXPECT_EQ(pool.GetEventID("c", ids), 2);
  ASSERT_EQ(ids.GetSize(), 2);
  EXPECT_EQ(ids[0], a);
  EXPECT_EQ(ids[1], b);

  // An unknown event changes nothing; a known one frees all its slots.
  EXPECT_TRUE(pool.DelEventData(99));
  EXPECT_EQ(pool.GetEventID("h"), c);
  EXPECT_TRUE(pool.DelEventData(2));
  EXPECT_EQ(pool.GetEventID("h"), 0u);
  ids.RemoveAll();
  EXPECT_EQ(pool.GetEventID("c", ids), 1);
  // The lowest free id is taken again.
  UINT d = 0;
  pool.SetEventData(3, "x", &d);
  EXPECT_EQ(d, b);
}

TEST(KbgCustomEvents, SlotAnswersOnlyForItsOwnEvent) {
  CCustomEventOneData slot(0x3107);
  EXPECT_FALSE(slot.IsUsed());
  UINT id = 0;
  slot.SetEventData(5, "mac;APP", &id);
  EXPECT_EQ(id, 0x3107u);
  EXPECT_TRUE(slot.IsUsed());
  EXPECT_EQ(slot.IsExt("app"), 0x3107u);
  EXPECT_FALSE(slot.DelEventData(6));
  EXPECT_TRUE(slot.IsUsed());
  EXPECT_TRUE(slot.DelEventData(5));
  EXPECT_FALSE(slot.IsUsed());
  EXPECT_EQ(slot.IsExt("app"), 0u);
}
