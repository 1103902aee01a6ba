// Checked writes, fills and copies: trimming, skipped parts, target
// refusals, the loader's writes and the verify setting around a write.
#include <string>
#include <thread>
#include <vector>

#include "dbglock/debuggerlock.h"
#include "fxbase_testing.h"
#include "pagecache.h"
#include "ui/apartment.h"

namespace fxbasetest {
namespace {

using Bytes = std::vector<unsigned char>;

// Exercises writes, fills and copies from the public calls of mem() down to its page cache, and
// compares the result code with the bytes in the target and its log. The fixture maps 0x1000 to
// 0x1FFF, sets byteOrder 0 and syncs the cache, since some tests call the cache directly.
// Protections are added by the tests to make a write fail, shrink or skip parts. The last test
// runs a fill on a second thread and on the UI thread to compare how the debugger lock is held
// during notifications.
class MemoryWriteTest : public FxBaseTest {
 protected:
  void SetUp() override {
    FxBaseTest::SetUp();
    mem().SetCachePageSize(64);
    target().byteOrder = 0;
    ASSERT_EQ(Add("RAM", "0x1000", "0x1000", "eram"), S_OK);
    mem().SyncCache();
  }
  fxbase::CMemoryPageCache& cache() { return mem().PageCache(); }
  // Deletes position 0, so it fits only where the range to remove is in the first slot. The next
  // range added takes that slot again, which lets a loop repeat the pair.
  void RemoveFirstProtection() {
    CComVariant first(static_cast<USHORT>(0));
    ASSERT_EQ(mem().DeleteMemoryProtect(first), S_OK);
  }
};

TEST_F(MemoryWriteTest, TrimmingKeepsTheFirstUnprotectedPart) {
  // Ends are inclusive. Protecting 0x120 to 0x13F inside 0x100 to 0x1FF keeps only the front,
  // 0x100 to 0x11F; if the range starts at 0x120 itself, the part from 0x140 on is kept. Where
  // nothing remains, the bounds are not checked.
  struct Case {
    const char *start, *size;
    ULONG from, to;
    bool remains;
    ULONG wantStart, wantEnd;
  } cases[] = {
      {"0x180", "0x100", 0x100, 0x1FF, true, 0x100, 0x17F},
      {"0x80", "0x100", 0x100, 0x1FF, true, 0x180, 0x1FF},
      {"0x120", "0x20", 0x100, 0x1FF, true, 0x100, 0x11F},
      {"0x120", "0x20", 0x120, 0x1FF, true, 0x140, 0x1FF},
      {"0x0", "0x300", 0x100, 0x1FF, false, 0, 0},
      {"0x0", "0x10", 0x0, 0x1F, true, 0x10, 0x1F},
      {"0x0", "0x20", 0x0, 0x1F, false, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Protect(c.start, c.size, 2), S_OK);
    ULONG s = c.from, e = c.to;
    EXPECT_EQ(mem().TrimByProtection(&s, &e, 2), c.remains ? 1 : 0) << c.start;
    if (c.remains) {
      EXPECT_EQ(s, c.wantStart) << c.start;
      EXPECT_EQ(e, c.wantEnd) << c.start;
    }
    // Fresh copies, because the call above may have moved s and e.
    ULONG rs = c.from, re = c.to;
    EXPECT_EQ(mem().TrimByProtection(&rs, &re, 1), 1) << "a write protection leaves reads alone";
    EXPECT_EQ(mem().TrimByProtection(&rs, &re, 4), 0);
    // Each case must meet only its own protection.
    RemoveFirstProtection();
  }
}

TEST_F(MemoryWriteTest, FillsAreRefusedByProtectionOrByTheTarget) {
  ASSERT_EQ(Protect("0x1010", "0x10", 2), S_OK);
  CComVariant pattern(static_cast<BYTE>(0xAA));
  // The fill covers 0x1000 to 0x101F and only its second half is protected, yet the whole fill is
  // refused and the target never sees it.
  EXPECT_EQ(mem().FillMemory(0x1000, 0, 0x20, pattern), static_cast<HRESULT>(0x80042823));
  EXPECT_EQ(target().Count("FillMemory"), 0);
  ASSERT_EQ(Add("UROM", "0x2000", "0x100", "urom"), S_OK);
  target().refusedAreaNames = {"UROM"};
  EXPECT_EQ(mem().FillMemory(0x2000, 0, 0x10, pattern), static_cast<HRESULT>(0x80046323));
  EXPECT_EQ(mem().FillMemory(0x1100, 0, 4, pattern), S_OK);
  // The fifth byte is read as well, to show that the fill stops after its count of four.
  EXPECT_EQ(target().Peek(0x1100, 5), (Bytes{0xAA, 0xAA, 0xAA, 0xAA, 0}));
  CComVariant wrongType("0xAA");
  EXPECT_EQ(mem().FillMemory(0x1100, 0, 4, wrongType), E_INVALIDARG);
}

TEST_F(MemoryWriteTest, FillPatternsFollowTheTargetByteOrder) {
  CComVariant word(static_cast<USHORT>(0x1234));
  // The count is in units, not bytes: two words fill four bytes.
  ASSERT_EQ(mem().FillMemory(0x1100, 1, 2, word), S_OK);
  EXPECT_EQ(target().Peek(0x1100, 4), (Bytes{0x12, 0x34, 0x12, 0x34}));
  target().byteOrder = 1;
  ASSERT_EQ(mem().FillMemory(0x1200, 1, 2, word), S_OK);
  EXPECT_EQ(target().Peek(0x1200, 4), (Bytes{0x34, 0x12, 0x34, 0x12}));
  host().ClearNotifications();
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 3);
  for (LONG i = 0; i < 3; ++i) {
    BYTE value = static_cast<BYTE>(i + 1);
    SafeArrayPutElement(array, &i, &value);
  }
  VARIANT list;
  list.vt = VT_ARRAY | VT_UI1;
  list.parray = array;
  // With an array the count is the number of repetitions, so three bytes written twice fill six,
  // and the seventh stays 0.
  EXPECT_EQ(mem().FillMemory(0x1300, 0, 2, list), S_OK);
  EXPECT_EQ(target().Peek(0x1300, 7), (Bytes{1, 2, 3, 1, 2, 3, 0}));
  EXPECT_EQ(Notified(0x2020), (std::vector<long>{0x1300}));
  SafeArrayDestroy(array);
}

TEST_F(MemoryWriteTest, LoaderWritesOnlyIntoTheMap) {
  CComVariant byte(static_cast<BYTE>(1));
  EXPECT_EQ(mem().WriteMemoryData(0x5000, byte), static_cast<HRESULT>(0x80046324));
  EXPECT_EQ(target().Count("WriteMemory"), 0);
  // The type is given explicitly, as the variant's type decides what is written: four bytes here,
  // while the signed VT_I4 further down is refused.
  CComVariant value(static_cast<ULONG>(0x11223344), VT_UI4);
  EXPECT_EQ(mem().WriteMemoryData(0x1000, value), S_FALSE);
  EXPECT_EQ(target().Count("WriteMemory 0x1000 4 2"), 1);
  EXPECT_EQ(target().Peek(0x1000, 4), (Bytes{0x11, 0x22, 0x33, 0x44}));
  CComVariant wrong(static_cast<LONG>(5));
  EXPECT_EQ(mem().WriteMemoryData(0x1000, wrong), E_INVALIDARG);
  EXPECT_EQ(mem().WritePattern(0x1010, 3, byte), S_OK);
  EXPECT_EQ(target().Peek(0x1010, 4), (Bytes{1, 1, 1, 0}));
}

TEST_F(MemoryWriteTest, CopyStopsReadingAtAReadProtectedSource) {
  target().Poke(0x1000, Bytes(0x20, 0x5A));
  ASSERT_EQ(Protect("0x1010", "0x10", 1), S_OK);
  // The copy is not undone on failure: the 0x10 bytes before the protected source are already at
  // 0x1800, and the rest of the destination is untouched.
  EXPECT_EQ(mem().CopyMemory(0x1000, 0x20, 0x1800), static_cast<HRESULT>(0x80042900));
  EXPECT_EQ(target().Peek(0x1800, 0x10), Bytes(0x10, 0x5A));
  EXPECT_EQ(target().Peek(0x1810, 0x10), Bytes(0x10, 0));
  EXPECT_EQ(mem().CopyMemory(0x1000, 0x10, 0x1900), S_OK);
  EXPECT_EQ(target().Peek(0x1900, 0x10), Bytes(0x10, 0x5A));
}

TEST_F(MemoryWriteTest, VerifyIsOffForAWriteIntoAnIoAreaOnly) {
  ASSERT_EQ(Add("IO", "0x3000", "0x100", "io"), S_OK);
  manager().memoryVerify = 1;
  CComVariant byte(static_cast<BYTE>(7));
  EXPECT_EQ(mem().WriteMemoryData(0x3000, byte), S_FALSE);
  // Verify goes off before the write and back to its earlier value 1 after it. Outside the io area
  // only the put of 1 is seen.
  EXPECT_EQ(manager().memoryVerifyPuts, (std::vector<SHORT>{0, 1}));
  manager().memoryVerifyPuts.clear();
  EXPECT_EQ(mem().WriteMemoryData(0x1000, byte), S_FALSE);
  EXPECT_EQ(manager().memoryVerifyPuts, (std::vector<SHORT>{1}));
}

TEST_F(MemoryWriteTest, SkippedBytesAreNeverReportedAsWritten) {
  const Bytes data = {1, 2, 3, 4, 5};
  int flags = 0;
  // Five bytes written as words make two whole words and one left over. The call still returns 0,
  // so a caller learns of the dropped byte only from flags.
  EXPECT_EQ(cache().WriteTarget(0x1000, 5, data.data(), 1, &flags), 0);
  EXPECT_EQ(flags, fxbase::kDestinationSkipped) << "a trailing byte short of a word";
  EXPECT_EQ(target().Count("WriteMemory 0x1000 4 1"), 1);
  ASSERT_EQ(Protect("0x1102", "0x1", 2), S_OK);
  const USHORT words[3] = {0x1111, 0x2222, 0x3333};
  // One protected byte at 0x1102 holds back its whole word 0x2222, while the words on either side
  // are written. The result has its own code, so it cannot be taken for a full write.
  EXPECT_EQ(cache().WriteWords(0x1100, 3, words), fxbase::kWriteSkipped);
  EXPECT_EQ(target().Peek(0x1100, 6), (Bytes{0x11, 0x11, 0, 0, 0x33, 0x33}));
  target().writeRefusals = {{0x1200, -7}};
  const BYTE one = 9;
  // The refusal's number ends up in the code: -7 gives 0x80046307.
  EXPECT_EQ(cache().WriteBytes(0x1200, 1, &one), static_cast<HRESULT>(0x80046307));
}

TEST_F(MemoryWriteTest, WritesMakeTheCachedPagesStale) {
  Bytes got(4);
  ASSERT_EQ(cache().ReadBytes(0x1000, 4, got.data(), 0), S_OK);
  const BYTE values[2] = {0xAB, 0xCD};
  ASSERT_EQ(cache().WriteBytes(0x1001, 2, values), S_OK);
  ASSERT_EQ(cache().ReadBytes(0x1000, 4, got.data(), 0), S_OK);
  EXPECT_EQ(got, (Bytes{0, 0xAB, 0xCD, 0}));
  // The second page read is the proof: without it the bytes could have come from a patched cache
  // page.
  EXPECT_EQ(target().Count("ReadMemory 0x1000 64"), 2);
}

// A write from another thread under the debugger lock: the host sends the
// notification to the UI thread and waits, so the lock goes for that wait;
// on the UI thread it stays.
TEST_F(MemoryWriteTest, NotificationsFromAnotherThreadLetTheDebuggerLockGo) {
  // Marks this thread as the UI thread for the scope of the test; the destructor undoes it even
  // when an ASSERT returns early.
  struct UiThread {
    UiThread() { zui::BecomeUiThread(); }
    ~UiThread() { zui::LeaveUiThread(); }
  } ui;
  CComVariant word(static_cast<USHORT>(0x1234));
  host().ClearNotifications();
  // Starts as a failure, so that S_OK can only come from the worker.
  HRESULT filled = E_FAIL;
  std::thread worker([&] {
    zdbg::DebuggerLockHeld held;
    filled = mem().FillMemory(0x1100, 1, 2, word);
  });
  // The worker uses locals by reference, so it must end before they are read or go out of scope.
  worker.join();
  EXPECT_EQ(filled, S_OK);
  ASSERT_FALSE(host().Notifications().empty());
  for (const dbgfake::Notification& n : host().Notifications()) EXPECT_EQ(n.lockLevels, 0) << std::hex << n.id;
  host().ClearNotifications();
  {
    // The block ends before the checks, so the lock is held only for the fill and its
    // notifications.
    zdbg::DebuggerLockHeld held;
    ASSERT_EQ(mem().FillMemory(0x1100, 1, 2, word), S_OK);
  }
  ASSERT_FALSE(host().Notifications().empty());
  for (const dbgfake::Notification& n : host().Notifications()) EXPECT_GE(n.lockLevels, 1) << std::hex << n.id;
}

}  // namespace
}  // namespace fxbasetest
