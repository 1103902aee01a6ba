// The memory map over the emulator object talking to the pod emulator:
// adding, deleting, the default map and a refusal reach the pod as requests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fxworld.h"
#include "memoryfunction.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "podemu_client.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/TargetConnectInfo.h"
#include "win/module.h"

namespace fxbasetest {
namespace {

long IgnoreTargetCallback(unsigned code, unsigned, long data) {
  if (code == 0x2303) delete[] reinterpret_cast<char*>(data);
  return 0;
}

// A connect reply with the pod's firmware information (an emulator pod of
// generation 0x34).
constexpr const char* kFirmwareReply =
    "reply 8 0100000002000302100200004c09100000000034000020004c09040000000200";

class MirraMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxfake::FxWorld>(&mem(), fxfake::FxWorld::NoTarget{});
    world_->sandbox().writeFile("settings/TetherMirra.ini", "[MapAttribute]\r\neram=5\r\nuio=6\r\n");
    pod_ = std::make_unique<tethertest::PodEmu>();
    ASSERT_TRUE(pod_->ready()) << pod_->diag;
    module_ = LoadLibraryA(ZELT_MIRRA);
    ASSERT_NE(module_, nullptr);
    auto create = reinterpret_cast<CTetherObject* (*)(TargetConnectInfo*)>(GetProcAddress(module_, "CreateTetherObject"));
    ASSERT_NE(create, nullptr);
    pod_->cmd(kFirmwareReply);
    TargetConnectInfo info;
    info.channelKind = 0;
    info.connection = "127.0.0.1:" + std::to_string(pod_->port() - 2);
    info.podIndex = 2;
    info.settingsFolder = "C:\\settings";
    info.callback = &IgnoreTargetCallback;
    object_.reset(create(&info));
    ASSERT_NE(object_, nullptr);
    // Booted, with 4-byte addresses.
    pod_->cmd("reply 11 " + std::string(92, '0'));
    ASSERT_EQ(static_cast<CTetherProgram*>(object_->GetInterface(kTetherProgram))->Boot(0), 1);
    pod_->cmd("reply 10 0001020304041000070200090a0202");
    ULONG width = 0;
    ASSERT_EQ(static_cast<CTetherInfo*>(object_->GetInterface(kTetherInfo))->GetCpuInfo(0, &width), 0);
    world_->ConnectTarget(object_.get());
    mem().Initialize();
    CComVariant zero(static_cast<LONG>(0)), empty;
    mem().OnDebugEvent(0x2405, zero, empty);
    mem().OnDebugEvent(0x2000, empty, empty);
    world_->host->ClearNotifications();
  }
  void TearDown() override {
    world_.reset();
    object_.reset();
    if (module_) FreeLibrary(module_);
    pod_.reset();
  }

  fxbase::CMemoryFunctionCommon& mem() { return fxbase::MemoryObject(); }
  fxfake::FakeManager& manager() { return *world_->manager; }
  HRESULT Add(const std::string& name, const std::string& start, const std::string& size,
              const std::string& attribute) {
    fxfake::TokenText n(name), s(start), z(size), a(attribute), o("0");
    return mem().AddMapArea(n.token(), s.token(), z.token(), a.token(), o.token());
  }
  // The requests of one id since the last clear.
  std::vector<std::string> Sent(const std::string& id) {
    std::vector<std::string> out;
    for (const std::string& line : pod_->log())
      if (line.compare(0, id.size() + 1, id + " ") == 0) out.push_back(line.substr(id.size() + 1));
    return out;
  }
  std::size_t Entries() {
    std::size_t n = 0;
    for (const fxbase::MapSlot& slot : mem().MapList()) n += slot.info ? 1 : 0;
    return n;
  }

  std::unique_ptr<fxfake::FxWorld> world_;
  std::unique_ptr<tethertest::PodEmu> pod_;
  HMODULE module_{};
  std::unique_ptr<CTetherObject> object_;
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

  pod_->cmd("clear");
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
  pod_->cmd("clear");
  pod_->cmd("reply 20 - 1 5");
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
  pod_->cmd("clear");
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
