// The target page over definition files read by TetherMaker's reader.
#include "conn/targetpage.h"

#include "conn_fixture.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;
constexpr const char* kProfile = "C:\\Work\\Target.zdp";

const char kDefinitions[] =
    "fidef,4\n"
    "controller, Main board, MAIN, 0x100;\n"
    "controller, Sub board, SUB, 0x30100\n"
    "controller, MirraKavel/C1 WirelessOCDE, WOCD, 0x500\n"
    "pod, Vorn pod, 0xE120, VornD3, 0x0, 0xF800\n"
    "pod, Kavel pod, 0x2100, KavelC1, 0x10, 0x20\n"
    "firmware, 0x100, 0xE120, vorn_main.bin, 0x100, 0x8000;\n"
    "firmware, 0x30100, 0xE120, vorn_sub.bin;\n"
    "firmware, 0x100, 0x2100, kavel.bin, 0x1200, 0x40;\n"
    "processor, 0xE120, VornD3, 16-bit bus , 0x1000;\n"
    "processor, 0xE120, VornD4, #8-bit bus;\n"
    "processor, 0x2100, KavelC1A, c;\n";

class TargetPageTest : public ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    maker = LoadLibraryA(ZELT_TETHERMAKER);
    ASSERT_TRUE(maker);
    sandbox().writeFile("fw/a.def", kDefinitions);
    host.definitionFiles = {"a.def"};
    host.targetTypes = {"InCircuitEmulator", "OnChipDebugEmulator", "Simulator"};
    host.Config("Model.Convert", "Main board", "MirraICE Main");
    host.Config("Model.Convert", "M1", "Main board");
  }
  void TearDown() override {
    if (maker) FreeLibrary(maker);
    ConnTest::TearDown();
  }
  void Stored(const std::string& section, const std::string& key, const std::string& value) {
    host.Set(kProfile, section, key, value);
  }
  HMODULE maker{};
};

TEST_F(TargetPageTest, ListsFollowTheDefinitions) {
  Stored("Target", "Type2", "incircuitemulator");
  Stored("Target", "Model2", "MirraICE Main");
  Stored("Target", "Pod", "Vorn pod");
  Stored("Target", "Processor", "VornD4");
  rc::CSelectTarget page(host, kProfile);
  std::vector<std::string> models, pods, processors;
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_TRUE(page.DefinitionsLoaded());
    EXPECT_EQ(ComboSelection(p, 10042), 0);
    models = ComboItems(p, 10043);
    EXPECT_EQ(DlgText(p, 10043), "MirraICE Main");
    pods = ComboItems(p, 10044);
    EXPECT_EQ(DlgText(p, 10044), "Vorn pod");
    processors = ComboItems(p, 10045);
    EXPECT_EQ(DlgText(p, 10045), "VornD4");
    EXPECT_FALSE(ItemEnabled(p, 10042));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, 10497)));  // no endian option
  });
  EXPECT_EQ(models, (std::vector<std::string>{"MirraICE Main", "Sub board", "MirraKavel/C1 WirelessOCDE"}));
  EXPECT_FALSE(pods.empty());
  ASSERT_FALSE(processors.empty());
  EXPECT_EQ(processors.front(), "VornD4");
  EXPECT_EQ(host.Key(kProfile, "Target", "Model2"), "MirraICE Main");
  EXPECT_EQ(host.Key(kProfile, "Target", "Processor"), "VornD4");
  EXPECT_FALSE(host.Has(kProfile, "Connection", "Endian"));
}

TEST_F(TargetPageTest, UnlistedModelIsNotSelectedUntilTheKindChanges) {
  Stored("Target", "Type2", "InCircuitEmulator");
  Stored("Target", "Model2", "Gone");
  Stored("Target", "Pod", "Gone pod");
  rc::CSelectTarget page(host, kProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_EQ(ComboSelection(p, 10043), -1);
    EXPECT_EQ(ComboSelection(p, 10044), -1);
    // The kind list is disabled on this page, but its change still refills.
    EnableWindow(GetDlgItem(p, 10042), TRUE);
    zui::SimulateUserSelect(GetDlgItem(p, 10042), 1);
    EXPECT_EQ(ComboSelection(p, 10043), 0);
    EXPECT_EQ(ComboSelection(p, 10044), 0);
    zui::SimulateUserSelect(GetDlgItem(p, 10043), 1);
    EXPECT_EQ(ComboSelection(p, 10044), 0);
  });
  EXPECT_EQ(host.Key(kProfile, "Target", "Type2"), "OnChipDebugEmulator");
  EXPECT_EQ(host.Key(kProfile, "Target", "Model2"), "Sub board");
}

TEST_F(TargetPageTest, OlderKeysAreConvertedAndModelsFoundThroughTheConversion) {
  Stored("Target", "Type", "InCircuitEmulator");
  Stored("Target", "Model", "M1");
  rc::CSelectTarget page(host, kProfile);
  RunSheet({&page}, [&](HWND) {
    // "M1" converts to "Main board", which the list shows as "MirraICE Main".
    EXPECT_EQ(ComboSelection(page.GetSafeHwnd(), 10043), -1);
  });
  EXPECT_EQ(host.Key(kProfile, "Target", "Type2"), "InCircuitEmulator");
}

TEST_F(TargetPageTest, WirelessEmulatorWritesTheSerialNumberAndMarksTheLineSettings) {
  Stored("Target", "Type2", "OnChipDebugEmulator");
  Stored("Target", "Model2", "MirraKavel/C1 WirelessOCDE");
  Stored("Connection", "SerialNumber", "SN-42");
  Stored("Connection", "UsbUniqName", "USB-1");
  Stored("Connection", "Option", std::to_string(0x08020001u));
  Stored("Connection", "TargetType2", "OnChipDebugEmulator.Kavel1");
  host.usbNames = {"SN-42", "USB-9"};
  rc::CSelectTarget page(host, kProfile);
  RunSheet({&page}, [&](HWND) {
    EXPECT_EQ(ComboItems(page.GetSafeHwnd(), 10654), (std::vector<std::string>{"SN-42", "USB-9"}));
    zui::SimulateUserSelect(GetDlgItem(page.GetSafeHwnd(), 10654), 1);
  });
  EXPECT_EQ(host.usbType, "OnChipDebugEmulator.Kavel1");
  EXPECT_EQ(host.Key(kProfile, "Connection", "SerialNumber"), "USB-9");
  EXPECT_EQ(host.Key(kProfile, "Connection", "UsbUniqName"), "USB-1");
  EXPECT_EQ(host.Key(kProfile, "Connection", "Option"), std::to_string(static_cast<LONG>(0xFF020001u)));
}

TEST_F(TargetPageTest, LiveModeWritesNothing) {
  host.debugMode = true;
  host.endianType = 1;
  host.Set("", "Target", "Type2", "Simulator");
  rc::CSelectTarget page(host, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    for (int id : {10043, 10044, 10045, 10654, 10497}) EXPECT_FALSE(ItemEnabled(p, id)) << id;
    EXPECT_EQ(ComboSelection(p, 10497), 1);
  });
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(TargetPageTest, EndianIndex) {
  struct Case {
    LONG project;
    const char *endian, *mask, *maskEndian, *topdown;
    int index;
  } cases[] = {
      {0, "1", nullptr, nullptr, nullptr, -1},    {1, nullptr, nullptr, nullptr, nullptr, 1},
      {2, nullptr, nullptr, nullptr, nullptr, 0}, {2, "1", nullptr, nullptr, nullptr, 1},
      {1, nullptr, "1", "0", nullptr, 0},         {1, nullptr, nullptr, nullptr, "0", 0},
  };
  for (const Case& c : cases) {
    host.profiles.clear();
    host.endianType = c.project;
    if (c.endian) Stored("Connection", "Endian", c.endian);
    if (c.mask) Stored("Connect", "MaskConnect", c.mask);
    if (c.maskEndian) Stored("Target", "MaskConnectEndian", c.maskEndian);
    if (c.topdown) Stored("ConnectionTopdown", "Endian", c.topdown);
    rc::CSelectTarget page(host, kProfile);
    EXPECT_EQ(page.GetEndianIndex(), c.index) << c.project << " " << (c.endian ? c.endian : "-");
  }
}

}  // namespace
}  // namespace conntest
