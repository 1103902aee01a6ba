// The memory map over the emulator object talking to the pod emulator:
// adding, deleting, the default map and a refusal reach the pod as requests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mirra_testing.h"
#include "oleaut/bstr.h"

namespace fxbasetest {
namespace {

class MirraMapTest : public MirraMemoryFixture {
 protected:
  std::size_t Entries() {
    std::size_t n = 0;
    for (const fxbase::MapSlot& slot : mem().MapList()) n += slot.info ? 1 : 0;
    return n;
  }
};

// Set map: area, start, end, attribute code, options.  Clear map: area,
// after the pod was asked for the area.
TEST_F(MirraMapTest, AddingAndDeletingReachThePod) {
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Add("B", "0x2000", "0x100", "eram"), S_OK);
  EXPECT_EQ(Sent("0020"), (std::vector<std::string>{"000100001000000010ff050000", "000200002000000020ff050000"}));
  ASSERT_EQ(world_->host->Notifications().size(), 2u);
  EXPECT_EQ(world_->host->Notifications()[0].id, 0x2022);
  EXPECT_EQ(world_->host->Notifications()[1].secondValue, mem().MapList().at(1).token);

  pod_.pod->cmd("clear");
  CComVariant index(static_cast<USHORT>(0));
  EXPECT_EQ(mem().DeleteMapArea(index), S_OK);
  EXPECT_EQ(Sent("0021"), std::vector<std::string>{"0001"});
  EXPECT_EQ(Sent("0022"), std::vector<std::string>{"0001"});
  EXPECT_TRUE(Sent("0020").empty());
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(MirraMapTest, ARefusalByThePodLeavesTheMapAsItWas) {
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  world_->host->ClearNotifications();
  pod_.pod->cmd("clear");
  pod_.pod->cmd("reply 20 - 1 5");
  EXPECT_EQ(Add("B", "0x3000", "0x100", "eram"), static_cast<HRESULT>(0x80049005));
  EXPECT_EQ(Sent("0020"), std::vector<std::string>{"000200003000000030ff050000"});
  EXPECT_EQ(Entries(), 1u);
  EXPECT_TRUE(world_->host->Notifications().empty());
  // The pod answers again: the same area is taken.
  EXPECT_EQ(Add("B", "0x3000", "0x100", "eram"), S_OK);
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(MirraMapTest, TheDefaultMapIsSetOnThePod) {
  manager().defaultMap = {"0x00001000, 0x00000100, eram", "0x00008000, 0x00000800, uio"};
  ASSERT_EQ(mem().ClearMemoryMap(), S_OK);
  pod_.pod->cmd("clear");
  EXPECT_EQ(mem().InitializeMemoryMap(), S_OK);
  EXPECT_EQ(Sent("0020"), (std::vector<std::string>{"000100001000000010ff050000", "000200008000000087ff060000"}));
  ASSERT_EQ(Entries(), 2u);
  BSTR name = nullptr;
  ASSERT_EQ(mem().GetMapAreaName(mem().MapList().at(1).token, &name), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(name), "UIO");
  SysFreeString(name);
}

}  // namespace
}  // namespace fxbasetest
