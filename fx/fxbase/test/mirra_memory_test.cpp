// The page cache over the emulator object talking to the pod emulator:
// whole-page fetches reach the pod as memory reads, the cache serves what
// it holds, a stop tells changed values, and a bus error the pod reports
// in an "io" area is read again unit by unit.  The pod answers memory it
// was never given with the low byte of each address.
#include <memory>
#include <string>
#include <vector>

#include "mirra_testing.h"
#include "tetherif/CTetherMemory.h"

namespace fxbasetest {
namespace {

using PodBytes = std::vector<unsigned char>;

class MirraMemoryTest : public MirraMemoryFixture {
 protected:
  void SetUp() override {
    MirraMemoryFixture::SetUp();
    if (!HasFatalFailure()) mem().SetCachePageSize(64);
  }
  HRESULT Read(ULONG address, USHORT count, PodBytes& out, int fresh = 0) {
    out.assign(count, 0);
    mem().SyncCache();
    return mem().PageCache().ReadBytes(address, count, out.data(), fresh);
  }
  // The memory reads the pod was sent: address, length and access size.
  std::vector<std::string> PodReads() { return Sent("0041"); }
  static PodBytes LowBytes(ULONG address, ULONG count) {
    PodBytes bytes(count);
    for (ULONG i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(address + i);
    return bytes;
  }
};

TEST_F(MirraMemoryTest, ReadsFetchWholePagesFromThePodAndTheCacheServesThem) {
  ASSERT_EQ(Add("A", "0x1000", "0x1000", "eram"), S_OK);
  pod_.pod->cmd("clear");
  PodBytes got;
  ASSERT_EQ(Read(0x1038, 16, got), S_OK);
  EXPECT_EQ(got, LowBytes(0x1038, 16));
  EXPECT_EQ(PodReads(), (std::vector<std::string>{"00001000004000", "00001040004000"}));
  ASSERT_EQ(Read(0x1030, 32, got), S_OK);
  EXPECT_EQ(got, LowBytes(0x1030, 32));
  EXPECT_EQ(PodReads().size(), 2u) << "served from the cache";

  // The pod's memory changes behind the cache; after a stop the changed
  // byte is told apart from an unchanged one and one never read.
  ULONG at = 0x1000;
  int length = 1;
  const unsigned char nine = 9;
  ASSERT_EQ(static_cast<CTetherMemory*>(pod_.object->GetInterface(kTetherMemory))->WriteMemory(&at, &length, 0, &nine),
            0);
  ++world_->manager->runCount;
  ASSERT_EQ(Read(0x1000, 4, got), S_OK);
  EXPECT_EQ(got, (PodBytes{9, 1, 2, 3}));
  EXPECT_EQ(mem().CompareCachedValue(0x1000, 0), 0);
  EXPECT_EQ(mem().CompareCachedValue(0x1001, 0), 1);
  EXPECT_EQ(mem().CompareCachedValue(0x1800, 0), 1) << "never read";
}

TEST_F(MirraMemoryTest, ABusErrorInAnIoAreaIsReadAgainUnitByUnitAndReportedOnce) {
  ASSERT_EQ(Add("IO", "0x1000", "0x10", "io"), S_OK);
  pod_.pod->cmd("clear");
  // The whole read fails and the pod delivers none of it; read again unit
  // by unit, the fifth unit fails: that unit alone is reported.
  pod_.pod->cmd("reply 41 000000 1 34 0");
  for (int unit = 0; unit < 4; ++unit) pod_.pod->cmd(std::string("reply 41 0001000") + "0123"[unit]);
  pod_.pod->cmd("reply 41 000000 1 34 0");
  world_->manager->messages.clear();
  PodBytes got;
  EXPECT_EQ(Read(0x1000, 16, got), S_OK);
  PodBytes want = LowBytes(0x1000, 16);
  want[4] = 0xFF;
  EXPECT_EQ(got, want);
  ASSERT_EQ(world_->manager->messages.size(), 1u);
  EXPECT_EQ(world_->manager->messages[0].code, 0x41026230u);
  EXPECT_EQ(world_->manager->messages[0].text, "0x00001004-0x00001004");
  int busErrorNotices = 0;
  for (const auto& n : world_->host->Notifications()) busErrorNotices += n.id == 0x2025 ? 1 : 0;
  EXPECT_EQ(busErrorNotices, 1);
  const std::vector<std::string> reads = PodReads();
  ASSERT_EQ(reads.size(), 17u) << "the whole area, then each of its bytes";
  EXPECT_EQ(reads[0], "00001000001000");
  EXPECT_EQ(reads[1], "00001000000100");
  EXPECT_EQ(reads[16], "0000100f000100");
}

}  // namespace
}  // namespace fxbasetest
