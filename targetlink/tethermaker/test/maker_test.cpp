// The factory from a private folder: copies of it and of the target
// libraries sit together, so the libraries it loads are the copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "podemu_client.h"
#include "testkit/sandbox.h"
#include "tethermaker.h"
#include "win/module.h"

namespace makertest {

namespace fs = std::filesystem;

// Gives each test its own folder with the factory and the libraries it loads, and keeps the
// factory loaded from SetUp to TearDown. Functions are looked up by name, as real callers do,
// instead of being linked in.
class MakerTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    // The base class comes first, since sandbox() is used right after it.
    zt::SandboxTest::SetUp();
    dir_ = sandbox().native("lib");
    fs::create_directories(dir_);
    fs::copy_file(ZELT_MAKER, dir_ + "/TetherMaker.so");
    fs::copy_file(ZELT_CATALOG, dir_ + "/TetherCatalog.so");
    fs::copy_file(ZELT_PODLINK, dir_ + "/Podlink.so");
    // One fake library is copied under three names. It reports the path it runs from, which is how
    // a test can tell which name the factory chose.
    for (const char* name : {"TetherHere", "TetherBrix", "TetherMirra"})
      fs::copy_file(ZELT_FAKE_LIBRARY, dir_ + "/" + name + ".so");
    maker_ = LoadLibraryA((dir_ + "/TetherMaker.so").c_str());
    ASSERT_NE(maker_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, so maker_ may still be null.
    if (maker_) FreeLibrary(maker_);
    zt::SandboxTest::TearDown();
  }
  template <typename F>
  F fn(const char* name) {
    // Gives null for a missing export, so each test checks its pointers before the first call.
    return reinterpret_cast<F>(GetProcAddress(maker_, name));
  }
  // GetModuleHandleA takes no reference, so asking does not keep a library loaded and spoil the
  // release checks.
  bool loaded(const std::string& name) { return GetModuleHandleA((dir_ + "/" + name + ".so").c_str()) != nullptr; }

  std::string dir_;
  HMODULE maker_{};
};

TEST_F(MakerTest, TargetLibraryByKindsAndItsRelease) {
  auto get = fn<CTetherObject* (*)(TargetConnectInfo*)>("GetTetherObject");
  auto del = fn<int (*)(CTetherObject*)>("DeleteTetherObject");
  ASSERT_TRUE(get && del);
  // Channel kind 2 is decided first: target kind 7 gives TetherHere with it, though an unknown
  // target kind such as 5 gives nothing on channel 0. Channel 3 has no rule of its own and falls
  // back to the target kind.
  struct {
    int target, channel;
    const char* library;  // "" for none
  } cases[] = {
      {0, 2, "TetherHere"},  {7, 2, "TetherHere"},  {1, 0, "TetherBrix"},
      {0, 0, "TetherMirra"}, {0, 3, "TetherMirra"}, {5, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    TargetConnectInfo info;
    info.targetKind = c.target;
    info.channelKind = c.channel;
    CTetherObject* object = get(&info);
    if (!*c.library) {
      EXPECT_EQ(object, nullptr);
      // The fake library writes this field, so an empty one shows that no factory function ran.
      EXPECT_TRUE(info.processorName.IsEmpty());
      for (const char* name : {"TetherHere", "TetherBrix", "TetherMirra"}) EXPECT_FALSE(loaded(name));
      continue;
    }
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(fs::path(info.processorName.str()).stem(), c.library);
    EXPECT_NE(object->GetLibraryHandle(), nullptr);
    EXPECT_TRUE(loaded(c.library));
    // The result is that of FreeLibrary. The next check shows that this was the last reference.
    EXPECT_NE(del(object), 0);
    EXPECT_FALSE(loaded(c.library));
  }
  // A refused connection: the error stays in the record, the library goes.
  TargetConnectInfo refused;
  refused.podCode = -1;
  EXPECT_EQ(get(&refused), nullptr);
  EXPECT_EQ(refused.errorCode, -7);
  EXPECT_FALSE(loaded("TetherMirra"));
}

TEST_F(MakerTest, DefinitionsComeFromTheCatalogLibrary) {
  auto get = fn<CTargetProgramDefine* (*)(const void*)>("GetTargetProgramDefine");
  auto del = fn<int (*)(CTargetProgramDefine*)>("DeleteTargetProgramDefine");
  ASSERT_TRUE(get && del);
  CTargetProgramDefine* definition = get("");
  ASSERT_NE(definition, nullptr);
  // The handle stored in the definition is what DeleteTargetProgramDefine later uses to free the
  // library.
  EXPECT_NE(definition->GetLibraryHandle(), nullptr);
  EXPECT_TRUE(loaded("TetherCatalog"));
  EXPECT_NE(del(definition), 0);
  EXPECT_FALSE(loaded("TetherCatalog"));
}

TEST_F(MakerTest, PodlinkAdapters) {
  auto number = fn<int (*)(int, int, unsigned, CString*)>("GetUsbDeviceNumber");
  auto names = fn<int (*)(int, int, CStringArray*)>("GetUsbUniqNameArray");
  ASSERT_TRUE(number && names);
  char line[128];
  // Writes one row per serial, numbered from 0. A leading star selects product 0x0999 and is then
  // skipped by adding the comparison's 1 to the pointer, so "*OTHER" becomes a non-matching device
  // with serial OTHER.
  auto table = [&](std::initializer_list<const char*> serials) {
    std::string text;
    int i = 0;
    for (const char* serial : serials) {
      int product = *serial == '*' ? 0x0999 : SabreVornProductId;
      std::snprintf(line, sizeof line, "%d none %x %x %s\n", i++, PodVendorId, product, serial + (*serial == '*'));
      text += line;
    }
    sandbox().writeFile("podlink.txt", text);
  };
  CStringArray list;
  // No table: no device.
  EXPECT_EQ(names(SabreVornProductId, 1, &list), 0);
  EXPECT_EQ(list.GetSize(), 0);
  sandbox().setEnv("ZELT_PODLINK_TABLE", sandbox().native("podlink.txt"));

  table({"A1", "*OTHER"});
  CString name;
  // One adapter matches, so its index is returned and the empty name is filled in.
  EXPECT_EQ(number(SabreVornProductId, 1, 0, &name), 0);
  EXPECT_EQ(name, "A1");
  table({"*OTHER", "A1", "B2"});
  name.Empty();
  EXPECT_EQ(number(SabreVornProductId, 1, 0, &name), -2);
  EXPECT_EQ(name, "");
  name = "b2";
  // Case is ignored, and 2 is the position among all devices: OTHER at 0 counts although its
  // product does not match.
  EXPECT_EQ(number(SabreVornProductId, 1, 0, &name), 2);
  name = "C3";
  // With two matching adapters an unknown name cannot be settled. With one, that adapter would
  // have been returned.
  EXPECT_EQ(number(SabreVornProductId, 1, 0, &name), -2);
  // The list is still empty here, which selects listing mode.
  EXPECT_EQ(names(SabreVornProductId, 1, &list), 1);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[1], "B2");
  table({"A1", "A1"});
  name = "A1";
  // Two adapters share the wanted serial, so even a name match gives no single answer.
  EXPECT_EQ(number(SabreVornProductId, 1, 0, &name), -3);
  table({"*OTHER"});
  name.Empty();
  EXPECT_EQ(number(SabreVornProductId, 1, 0, &name), -1);
  EXPECT_EQ(number(SabreVornProductId, 9, 0, &name), 0);
}

TEST_F(MakerTest, CypressAdaptersAndTheSabreVornPodId) {
  auto number = fn<int (*)(int, int, unsigned, CString*)>("GetUsbDeviceNumber");
  auto names = fn<int (*)(int, int, CStringArray*)>("GetUsbUniqNameArray");
  auto podId = fn<unsigned (*)(int)>("GetSabreVornPodID");
  ASSERT_TRUE(number && names && podId);
  EXPECT_EQ(podId(-1), 0xFFFFFFFFu);
  EXPECT_EQ(podId(0), 0u);  // no table
  tethertest::PodEmu first, second;
  ASSERT_TRUE(first.ready() && second.ready());
  // Only the second emulator gets an id; the first keeps its default, which is read back below.
  second.cmd("podid 1234ABCD");
  char text[256];
  std::snprintf(text, sizeof text, "%x %x S\xC3\xA9rie1 tcp:%d\n%x %x Serie2 tcp:%d\n%x 999 Other none\n", PodVendorId,
                SabreVornProductId, first.port(), PodVendorId, SabreVornProductId, second.port(), PodVendorId);
  sandbox().writeFile("cypress.txt", text);
  sandbox().setEnv("ZELT_CYPRESS_TABLE", sandbox().native("cypress.txt"));

  // Index 1 is the second table row, and the four id bytes arrive high byte first.
  EXPECT_EQ(podId(1), 0x1234ABCDu);
  EXPECT_EQ(second.log(), std::vector<std::string>{"0024 -"});
  EXPECT_EQ(podId(0), 0x4C09u);
  first.cmd("reply 24 0005 1 5");
  // The altered reply fails the checks on the answer, so the id reads as 0. This stays in force
  // for the lookups that follow.
  EXPECT_EQ(podId(0), 0u);
  CString name;
  // Both pods share a product id, so only the pod id tells them apart. The first now reads as 0
  // and drops out, leaving one match whose serial fills the name.
  EXPECT_EQ(number(SabreVornProductId, 2, 0x1234ABCD, &name), 1);
  EXPECT_EQ(name, "Serie2");
  name.Empty();
  // Pod id 0 means no filter, so both adapters match again.
  EXPECT_EQ(number(SabreVornProductId, 2, 0, &name), -2);
  name = "s\xC3\xA9rie1";
  // Only the first letter differs in case; the bytes of the accented letter are the same on both
  // sides.
  EXPECT_EQ(number(SabreVornProductId, 2, 0, &name), 0);
  CStringArray list;
  EXPECT_EQ(names(SabreVornProductId, 2, &list), 1);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0], "S\xC3\xA9rie1");
  EXPECT_EQ(names(0x777, 2, &list), 1);  // appends nothing
  EXPECT_EQ(list.GetSize(), 2);
}

}  // namespace makertest
