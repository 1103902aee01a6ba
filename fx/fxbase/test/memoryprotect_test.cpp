// The protection list: texts and access kinds, positions, the access check
// and the boot-ROM range.
#include <gtest/gtest.h>

#include "fxbase_testing.h"

namespace fxbasetest {
namespace {

// Checks the protection list of mem() through what it accepts, what it saves to the profile and
// how it answers access checks. Ranges enter as texts with an access value, or through the
// boot-ROM event and the configured defaults, and all end up in the same list of positions. A
// deleted range leaves an empty slot that a later one can take, so the helper counts filled slots
// instead of using the list's size. AccessAt needs a filled slot, because it calls through the
// entry's info.
class MemoryProtectTest : public FxBaseTest {
 protected:
  std::size_t Count() {
    std::size_t n = 0;
    for (const auto& slot : mem().ProtectList())
      if (slot.info) ++n;
    return n;
  }
  SHORT AccessAt(std::size_t i) {
    SHORT access = 0;
    mem().ProtectList().at(i).info->get_Access(&access);
    return access;
  }
};

// A trailing blank is accepted, but a suffix as in "16k", an empty text, a size of zero and an
// access of 0 or 16 are not. Only the two S_OK cases may leave an entry.
TEST_F(MemoryProtectTest, TextsMustBeWholeNumbersAndAccessOneToFifteen) {
  struct Case {
    const char* start;
    const char* size;
    LONG access;
    HRESULT result;
  } cases[] = {
      {"0x100 ", "16", 3, S_OK},
      {"0x100", "16k", 3, fxbase::kFailure},
      {"0x100", "16", 0, fxbase::kFailure},
      {"0x100", "16", 16, fxbase::kFailure},
      {"0x100", "0", 1, fxbase::kFailure},
      {"x100", "16", 1, fxbase::kFailure},
      {"0x100", "", 1, fxbase::kFailure},
      {"010", "8", 2, S_OK},
  };
  for (const Case& c : cases) EXPECT_EQ(Protect(c.start, c.size, c.access), c.result) << c.start << " " << c.size;
  EXPECT_EQ(Count(), 2u);
}

TEST_F(MemoryProtectTest, ARangePastTheMaximumAddressIsRefused) {
  manager().maxAddress = 0xFFFF;
  // The last byte counts, not the one after it: 0xFFF0 + 0x20 - 1 = 0x1000F is too high, while
  // 0xFFF0 + 0x10 - 1 = 0xFFFF just fits.
  EXPECT_EQ(Protect("0xFFF0", "0x20", 1), fxbase::kFailure);
  EXPECT_EQ(Protect("0xFFF0", "0x10", 1), S_OK);
}

TEST_F(MemoryProtectTest, ModifyTakesSizeZeroAndKeepsThePosition) {
  ASSERT_EQ(Protect("0x100", "0x10", 3), S_OK);
  const ULONG entry = mem().ProtectList()[0].token;
  fxfake::TokenText start("0x200"), zero("0"), bad("zz");
  // A refused change leaves the entry and its token valid, which the successful call two lines
  // down relies on.
  EXPECT_EQ(mem().ModifyMemoryProtect(entry, start.token(), bad.token(), 1), fxbase::kFailure);
  EXPECT_EQ(mem().ModifyMemoryProtect(entry, start.token(), zero.token(), 0), fxbase::kFailure);
  // Size zero is accepted here although adding refuses it. The change gives the position a new
  // token, so repeating the call with the old one finds nothing.
  EXPECT_EQ(mem().ModifyMemoryProtect(entry, start.token(), zero.token(), 2), S_OK);
  EXPECT_EQ(mem().ModifyMemoryProtect(entry, start.token(), zero.token(), 2), fxbase::kNotInList);
  EXPECT_EQ(AccessAt(0), 2);
}

TEST_F(MemoryProtectTest, ADeletedPositionIsReusedAndTheProfileListsPositionOrder) {
  ASSERT_EQ(Protect("0x100", "0x10", 1), S_OK);
  ASSERT_EQ(Protect("0x200", "0x10", 2), S_OK);
  CComVariant first(static_cast<USHORT>(0));
  ASSERT_EQ(mem().DeleteMemoryProtect(first), S_OK);
  // The slot still exists but is empty, so deleting it again fails.
  EXPECT_EQ(mem().DeleteMemoryProtect(first), fxbase::kMapDeleteFailed);
  ASSERT_EQ(Protect("0x300", "0x10", 3), S_OK);
  SHORT number = -1;
  mem().ProtectList()[0].info->get_Enable(&number);
  EXPECT_EQ(number, 0);
  mem().SaveProfile();
  EXPECT_EQ(manager().Profile("MemoryProtect", "MaxNum"), "2");
  // The profile follows positions, not age: the newest range took the freed slot 0 and is written
  // before the older one at 1.
  EXPECT_EQ(manager().Profile("MemoryProtect", "0"), "0x300, 0x10, 3");
  EXPECT_EQ(manager().Profile("MemoryProtect", "1"), "0x200, 0x10, 2");
}

TEST_F(MemoryProtectTest, TheAccessCheckMeetsOnlyRangesOfTheAskedKind) {
  ASSERT_EQ(Protect("0x100", "0x100", 2), S_OK);
  // 1 means the access is free and 0 that it meets a range. The range protects kind 2 only, so
  // kind 1 passes at the same address.
  EXPECT_EQ(mem().CheckMemoryAccess(0x180, 0x10, 1), 1);
  EXPECT_EQ(mem().CheckMemoryAccess(0x180, 0x10, 2), 0);
  EXPECT_EQ(mem().CheckMemoryAccess(0x200, 0x10, 2), 1);
  CComVariant first(static_cast<USHORT>(0));
  ASSERT_EQ(mem().DeleteMemoryProtect(first), S_OK);
  // Access values combine as bits: 3 is 1 + 2, so this range also stops kind 1.
  ASSERT_EQ(Protect("0x100", "0x100", 3), S_OK);
  EXPECT_EQ(mem().CheckMemoryAccess(0x180, 0x10, 1), 0);
  // 0xF8 with 8 bytes ends at 0xFF, just below the range; a ninth byte reaches 0x100 and meets it.
  EXPECT_EQ(mem().CheckMemoryAccess(0xF8, 0x8, 1), 1);
  EXPECT_EQ(mem().CheckMemoryAccess(0xF8, 0x9, 1), 0);
  EXPECT_EQ(mem().CheckMemoryAccess(0x180, 0x10, 0), 1);
  // Kind 4 asks about the mirror range.
  EXPECT_EQ(mem().CheckMemoryAccess(0x180, 0x10, 4), 1);
  mem().SetMirror(0x8000, 0xBFFF);
  // 0x7FF0 to 0x800F reaches into the mirror range at 0x8000, while 0x7000 to 0x701F stays below
  // it.
  EXPECT_EQ(mem().CheckMemoryAccess(0x7FF0, 0x20, 4), 0);
  EXPECT_EQ(mem().CheckMemoryAccess(0x7000, 0x20, 4), 1);
  mem().SetMirror(0, 0);
}

TEST_F(MemoryProtectTest, TheListIsGivenAsTokensAndAnEmptyListLeavesTheVariant) {
  // A marker that is never dereferenced; finding it unchanged shows that an empty list does not
  // touch the caller's pointer.
  SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(0x1);
  VARIANT list;
  list.vt = VT_BYREF | VT_ARRAY | VT_UI4;
  list.pparray = &array;
  EXPECT_EQ(mem().GetProtectInfoList(list), S_OK);
  EXPECT_EQ(array, reinterpret_cast<SAFEARRAY*>(0x1));
  ASSERT_EQ(Protect("0x100", "0x10", 1), S_OK);
  ASSERT_EQ(mem().GetProtectInfoList(list), S_OK);
  LONG i = 0;
  ULONG token = 0;
  SafeArrayGetElement(array, &i, &token);
  SafeArrayDestroy(array);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(mem().GetProtectInfoInterface(token, &unknown), S_OK);
  ASSERT_NE(unknown, nullptr);
  // The interface comes with a reference of its own, which the caller has to give back.
  unknown->Release();
  list.vt = VT_UI4;
  EXPECT_EQ(mem().GetProtectInfoList(list), E_INVALIDARG);
}

TEST_F(MemoryProtectTest, AddingNotifiesUnlessALoadIsPending) {
  ASSERT_EQ(Protect("0x100", "0x10", 1), S_OK);
  EXPECT_EQ(Notified(0x2022), std::vector<long>{0});
  manager().loadPending = -1;
  ASSERT_EQ(Protect("0x200", "0x10", 1), S_OK);
  EXPECT_EQ(Notified(0x2022).size(), 1u);
}

TEST_F(MemoryProtectTest, TheBootRomRangeIsAddedOnceAndRemovedQuietly) {
  manager().bootRomStart = 0x1000;
  manager().bootRomEnd = 0x1FFF;
  manager().loadPending = 0;
  CComVariant on(static_cast<SHORT>(1)), off(static_cast<SHORT>(0)), empty;
  mem().OnDebugEvent(0x2404, on, empty);
  // The repeated event must neither add a second range nor ask the manager for the area again.
  mem().OnDebugEvent(0x2404, on, empty);
  ASSERT_EQ(Count(), 1u);
  // 10 is 8 + 2, so the kind 2 check at 0x1800 below meets this range.
  EXPECT_EQ(AccessAt(0), 10);
  EXPECT_EQ(manager().calls["GetBootRomArea"], 1);
  EXPECT_TRUE(Notified(0x2022).empty());
  // A value left at -1 would silence the notifications of later additions as well.
  EXPECT_EQ(manager().loadPending, 0);
  EXPECT_EQ(mem().CheckMemoryAccess(0x1800, 1, 2), 0);
  mem().OnDebugEvent(0x2404, off, empty);
  EXPECT_EQ(Count(), 0u);
  EXPECT_TRUE(Notified(0x2022).empty());
  EXPECT_EQ(manager().loadPending, 0);
}

TEST_F(MemoryProtectTest, DefaultsComeFromTheDefinition) {
  manager().SetConfig("DefaultMemoryProtect", "MaxNum", 4);
  manager().SetConfig("DefaultMemoryProtect", "Map0", "0x100, 0x10, 3");
  manager().SetConfig("DefaultMemoryProtect", "Map1", "no comma");
  manager().SetConfig("DefaultMemoryProtect", "Map2", "0x200,  0x20, 0x2");
  manager().SetConfig("DefaultMemoryProtect", "Map3", "0x300, 0x10, 99");
  EXPECT_EQ(mem().SetDefaultMemoryProtect(), S_OK);
  // Map1 has no comma and Map3 has an access above 15; both are passed over without ending the
  // run. Map2 therefore lands at position 1, not 2.
  ASSERT_EQ(Count(), 2u);
  EXPECT_EQ(AccessAt(1), 2);
}

}  // namespace
}  // namespace fxbasetest
