// The page cache: sizes from the registry, whole-page fetches, the two
// stop copies, reads while running, bus errors and unmapped bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fxbase_testing.h"
#include "pagecache.h"
#include "win/registry.h"

namespace fxbasetest {
namespace {

using Bytes = std::vector<unsigned char>;

class PageCacheTest : public FxBaseTest {
 protected:
  void SetUp() override {
    FxBaseTest::SetUp();
    // The memory object outlives each test, and a page size change keeps the
    // cache size it rounded: both sizes start from the defaults again.
    cache().Allocate(fxbase::CMemoryPageCache::kDefaultCacheSize, fxbase::CMemoryPageCache::kDefaultPageSize);
  }
  fxbase::CMemoryPageCache& cache() { return mem().PageCache(); }
  // Bytes read through the cache after the memory object caught up with
  // the run count and byte order.
  HRESULT Read(ULONG address, USHORT count, Bytes& out, int fresh = 0) {
    out.assign(count, 0);
    mem().SyncCache();
    return cache().ReadBytes(address, count, out.data(), fresh);
  }
  int Reads() { return target().Count("ReadMemory"); }
  void Stop() { ++manager().runCount; }
  static Bytes Counting(ULONG count, unsigned char first = 0) {
    Bytes bytes(count);
    for (ULONG i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(first + i);
    return bytes;
  }
};

void SetCacheRegistry(const std::vector<std::pair<const char*, DWORD>>& values) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\PilotHub\\MemoryCommand", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (const auto& [name, value] : values)
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

TEST_F(PageCacheTest, SizesComeFromTheRegistryWithSoundBounds) {
  {
    fxbase::CMemoryPageCache defaults;
    EXPECT_EQ(defaults.PageSize(), 64u);
    EXPECT_EQ(defaults.SlotCount(), 256u);
  }
  struct Case {
    DWORD cacheSize, pageSize;
    ULONG wantCache, wantPage;
  } cases[] = {
      {16384, 48, 16368, 48},   {16384, 0, 16384, 64},
      {16384, 8, 16384, 64},    {16384, static_cast<DWORD>(-16), 16384, 64},
      {16384, 256, 16384, 256}, {0x7FFFFFFF, 64, 16u << 20, 64},
  };
  for (const Case& c : cases) {
    SetCacheRegistry({{"CacheSize", c.cacheSize}, {"PageSize", c.pageSize}});
    fxbase::CMemoryPageCache sized;
    EXPECT_EQ(sized.CacheSize(), c.wantCache) << c.cacheSize << "/" << c.pageSize;
    EXPECT_EQ(sized.PageSize(), c.wantPage) << c.cacheSize << "/" << c.pageSize;
    EXPECT_EQ(sized.SlotCount(), c.wantCache / c.wantPage);
  }
}

TEST_F(PageCacheTest, PageSizeSlotsRebuildTheCache) {
  EXPECT_EQ(mem().SetCachePageSize(48), S_OK);
  SHORT size = 0;
  EXPECT_EQ(mem().GetCachePageSize(&size), S_OK);
  EXPECT_EQ(size, 48);
  EXPECT_EQ(cache().CacheSize(), 16368u);
}

TEST_F(PageCacheTest, PagesThatAreNoPowerOfTwoReadRight) {
  ASSERT_EQ(Add("A", "0x0", "0x1000", "eram"), S_OK);
  mem().SetCachePageSize(48);
  target().Poke(0, Counting(0x100));
  Bytes got;
  EXPECT_EQ(Read(0x20, 100, got), S_OK);
  const Bytes all = Counting(0x100);
  EXPECT_EQ(got, Bytes(all.begin() + 0x20, all.begin() + 0x20 + 100));
  EXPECT_EQ(target().Count("ReadMemory 0x0 48"), 1);
  EXPECT_EQ(target().Count("ReadMemory 0x30 48"), 1);
  EXPECT_EQ(target().Count("ReadMemory 0x60 48"), 1);
  EXPECT_EQ(Reads(), 3);
}

TEST_F(PageCacheTest, ReadAcrossAPageBoundaryFetchesTwoWholePagesOnce) {
  ASSERT_EQ(Add("A", "0x1000", "0x1000", "eram"), S_OK);
  target().Poke(0x1000, Counting(0x80));
  Bytes got;
  EXPECT_EQ(Read(0x1038, 16, got), S_OK);
  const Bytes all = Counting(0x80);
  EXPECT_EQ(got, Bytes(all.begin() + 0x38, all.begin() + 0x48));
  EXPECT_EQ(target().Count("ReadMemory 0x1000 64 0"), 1);
  EXPECT_EQ(target().Count("ReadMemory 0x1040 64 0"), 1);
  EXPECT_EQ(Read(0x1030, 32, got), S_OK);
  EXPECT_EQ(Reads(), 2) << "served from the cache";
  EXPECT_EQ(Read(0x1030, 32, got, 1), S_OK);
  EXPECT_EQ(Reads(), 4) << "a fresh read goes to the target";
}

TEST_F(PageCacheTest, AfterAStopChangedValuesAreTold) {
  ASSERT_EQ(Add("A", "0x1000", "0x1000", "eram"), S_OK);
  target().Poke(0x1000, {1, 2, 3, 4});
  Bytes got;
  ASSERT_EQ(Read(0x1000, 4, got), S_OK);
  target().Poke(0x1000, {9});
  Stop();
  EXPECT_EQ(mem().CompareCachedValue(0x1000, 0), 0);
  EXPECT_EQ(mem().CompareCachedValue(0x1001, 0), 1);
  EXPECT_EQ(mem().CompareCachedValue(0x1800, 0), 1) << "never read";
  EXPECT_EQ(mem().CompareCachedValue(0x1000, 3), 1);
  LONG value = 0;
  EXPECT_EQ(mem().ReadCachedMemory(0x1000, 0, &value), S_OK);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(mem().ReadCachedMemory(0x1000, 1, &value), S_OK);
  EXPECT_EQ(value, 0x0201) << "little-endian target";
  EXPECT_EQ(mem().ReadCachedMemory(0x1000, 2, &value), S_OK);
  EXPECT_EQ(value, 0x04030201);
  EXPECT_EQ(mem().ReadCachedMemory(0x1000, 3, &value), fxbase::kFailure);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(mem().ReadCachedMemory(0x1900, 0, &value), fxbase::kFailure) << "never read";
  Stop();
  Stop();
  EXPECT_EQ(mem().ReadCachedMemory(0x1000, 0, &value), fxbase::kFailure) << "two stops old";
}

TEST_F(PageCacheTest, WhileRunningOnlyTargetWordTwoUsesTheCache) {
  ASSERT_EQ(Add("A", "0x1000", "0x1000", "eram"), S_OK);
  manager().stopped = false;
  Bytes got;
  for (SHORT word0 : {0, 1, 3}) {
    manager().targetWord0 = word0;
    const int before = Reads();
    Read(0x1000, 4, got);
    Read(0x1000, 4, got);
    EXPECT_EQ(Reads(), before + 2) << word0;
  }
  manager().targetWord0 = 2;
  const int before = Reads();
  Read(0x1000, 4, got);
  Read(0x1000, 4, got);
  EXPECT_EQ(Reads(), before + 1);
}

TEST_F(PageCacheTest, BusErrorInAnIoAreaIsRetriedUnitByUnitAndReportedOnce) {
  ASSERT_EQ(Add("IO", "0x1000", "0x10", "io"), S_OK);
  target().Poke(0x1000, Counting(16, 0x40));
  target().busErrors = {0x1004};
  manager().messages.clear();
  Bytes got;
  EXPECT_EQ(Read(0x1000, 16, got), S_OK);
  Bytes want = Counting(16, 0x40);
  want[4] = 0xFF;
  EXPECT_EQ(got, want);
  ASSERT_EQ(manager().messages.size(), 1u);
  EXPECT_EQ(manager().messages[0].code, 0x41026230u);
  EXPECT_EQ(manager().messages[0].text, "0x00001004-0x00001004");
  ASSERT_EQ(Notified(0x2025).size(), 1u);
  EXPECT_EQ(Notified(0x2025)[0], 0x1004);
  EXPECT_EQ(target().Count("ReadMemory 0x1005 1 0"), 1) << "the rest unit by unit";
}

TEST_F(PageCacheTest, WithoutTheIoSettingABusErrorStillReportsAndReadsAsOnes) {
  ASSERT_EQ(Add("IO", "0x1000", "0x10", "io"), S_OK);
  mem().PageCache().SetReadMemoryIO(0);
  manager().messages.clear();
  target().Poke(0x1000, Counting(16, 0x40));
  target().busErrors = {0x1004};
  Bytes got;
  EXPECT_EQ(Read(0x1000, 16, got), S_OK);
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 4), Counting(4, 0x40));
  EXPECT_EQ(Bytes(got.begin() + 4, got.end()), Bytes(12, 0xFF));
  ASSERT_EQ(manager().messages.size(), 1u);
  EXPECT_EQ(manager().messages[0].text, "0x00001004-0x0000100f");
}

TEST_F(PageCacheTest, FailuresAndSkipsGiveTheirCodes) {
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  Bytes got;
  EXPECT_EQ(Read(0x5000, 8, got), static_cast<HRESULT>(0x80046100));
  EXPECT_EQ(got, Bytes(8, 0xFF));
  EXPECT_EQ(Read(0x10F8, 16, got), static_cast<HRESULT>(0x80042B00)) << "half outside the map";
  EXPECT_EQ(Bytes(got.begin() + 8, got.end()), Bytes(8, 0xFF));
  target().readRefusals = {{0x1000, -5}};
  EXPECT_EQ(Read(0x1000, 4, got, 1), static_cast<HRESULT>(0x80046205));
  target().readRefusals.clear();
  ASSERT_EQ(Protect("0x1010", "0x10", 1), S_OK);
  target().Poke(0x1000, Counting(0x40));
  EXPECT_EQ(Read(0x1000, 0x40, got), static_cast<HRESULT>(0x80042900));
  EXPECT_EQ(Bytes(got.begin() + 0x10, got.begin() + 0x20), Bytes(16, 0xFF)) << "protected bytes are not read";
  EXPECT_EQ(got[0x20], 0x20);
}

TEST_F(PageCacheTest, WordsAndLongsAreDecodedInTheTargetByteOrder) {
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  target().Poke(0x1000, {0x11, 0x22, 0x33, 0x44, 0x55});
  for (ULONG order : {1u, 0u}) {
    target().byteOrder = order;
    mem().SyncCache();
    USHORT words[2] = {};
    ULONG longs[1] = {};
    EXPECT_EQ(cache().ReadWords(0x1000, 2, words, 1), S_OK);
    EXPECT_EQ(cache().ReadLongs(0x1000, 1, longs, 1), S_OK);
    USHORT odd = 0;
    EXPECT_EQ(cache().ReadWords(0x1001, 1, &odd, 1), S_OK);
    if (order) {
      EXPECT_EQ(words[0], 0x2211);
      EXPECT_EQ(words[1], 0x4433);
      EXPECT_EQ(longs[0], 0x44332211u);
      EXPECT_EQ(odd, 0x3322);
    } else {
      EXPECT_EQ(words[0], 0x1122);
      EXPECT_EQ(longs[0], 0x11223344u);
      EXPECT_EQ(odd, 0x2233);
    }
  }
  EXPECT_GE(target().Count("ReadMemory 0x1000 64 1"), 1) << "word pages are fetched with word access";
}

TEST_F(PageCacheTest, DefragmentKeepsPagesInAddressOrderWithTheirCopies) {
  ASSERT_EQ(Add("A", "0x1000", "0x1000", "eram"), S_OK);
  target().Poke(0x1000, Counting(0xC0));
  Bytes got;
  for (ULONG page : {0x1080u, 0x1000u, 0x1040u}) ASSERT_EQ(Read(page, 1, got), S_OK);
  std::vector<std::pair<ULONG, LONG>> pages;
  for (const fxbase::CCacheInfo& entry : cache().Entries())
    if (entry.valid) pages.emplace_back(entry.page, entry.slot);
  EXPECT_EQ(pages, (std::vector<std::pair<ULONG, LONG>>{{0x1000, 0}, {0x1040, 1}, {0x1080, 2}}));
  target().Poke(0x1000, Bytes(0xC0, 0xEE));
  Stop();
  ASSERT_EQ(Read(0x1000, 0xC0, got), S_OK);
  for (ULONG at : {0x1000u, 0x1041u, 0x10BFu}) {
    LONG value = 0;
    EXPECT_EQ(mem().ReadCachedMemory(static_cast<LONG>(at), 0, &value), S_OK);
    EXPECT_EQ(value, static_cast<LONG>(at - 0x1000));
  }
}

}  // namespace
}  // namespace fxbasetest
