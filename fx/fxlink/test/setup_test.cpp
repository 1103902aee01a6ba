/*
 * Covers what happens after a connection is made: setting the clock, booting, firmware names,
 * versions and downloads, and the version text. The set-up tests configure the Connect section,
 * run SetupTargetAfterConnect and compare the filtered target log, because the order of clock,
 * boot and timeout calls is what counts. The firmware tests first load a small definition file
 * that ties a firmware name to the pod, then ask for its name or version.
 */
#include "fxlink_testing.h"
#include "testkit/dialogs.h"
#include "win/version.h"

namespace fxlinktest {
namespace {

class SetupTest : public FxLinkTest {
 protected:
  // The base class must be set up first, since target is changed here on top of its defaults. The
  // tests for boot options replace the value in infoValues[2] again.
  void SetUp() override {
    FxLinkTest::SetUp();
    target.kinds.insert(kTetherCommonTetherCommand);
    target.infoValues[2] = 0x0100;
  }
  // The target's calls of interest, in order.
  std::vector<std::string> SetupCalls() const {
    std::vector<std::string> calls;
    for (const std::string& line : target.log)
      if (line.rfind("ExtendedCommand SetTargetClock", 0) == 0 || line.rfind("Boot", 0) == 0 ||
          line.rfind("SetCommonParameter", 0) == 0 || line.rfind("SetTargetTimeOut", 0) == 0)
        calls.push_back(line);
    return calls;
  }
};

TEST_F(SetupTest, MasterClockBeforeBoot) {
  manager->SetConfig("Connect", "TCLKDataNum", "2");
  // Timing 0 puts the clock command ahead of Boot; the next test leaves the timing out and finds
  // the clock after Boot.
  manager->SetConfig("Connect", "TCLKTiming", "0");
  manager->SetConfig("Connect", "TCLK0", "3");
  manager->SetConfig("Connect", "TCLK1", "5");
  EXPECT_EQ(object->SetupTargetAfterConnect(), S_OK);
  EXPECT_EQ(SetupCalls(), (std::vector<std::string>{"ExtendedCommand SetTargetClock 2 4 5", "Boot 0"}));
}

TEST_F(SetupTest, ComSpeedZeroSendsMinusOneAfterBoot) {
  manager->SetConfig("Connect", "TCLKDataNum", "1");
  manager->SetConfig("Connect", "TCLK0", "3");
  // A speed of 0 in the profile overrides the configured TCLK0: -1 is sent instead of a value made
  // from 3.
  manager->SetProfile("System", "OcdComSpeed", "0");
  target.kinds.insert(kTetherKavelCommand);
  // The manager's timeout is passed on as the last step, after boot and clock.
  manager->timeout = 7;
  EXPECT_EQ(object->SetupTargetAfterConnect(), S_OK);
  EXPECT_EQ(SetupCalls(),
            (std::vector<std::string>{"Boot 0", "ExtendedCommand SetTargetClock 1 -1", "SetTargetTimeOut 7"}));
}

TEST_F(SetupTest, BootOptionOfBootModePods) {
  manager->SetConfig("Connect", "BootOption", "1");
  target.infoValues[2] = 0x1301;
  EXPECT_EQ(object->SetupTargetAfterConnect(), S_OK);
  target.infoValues[2] = 0xB27C;
  EXPECT_EQ(object->SetupTargetAfterConnect(), S_OK);
  target.infoValues[2] = 0xB280;
  EXPECT_EQ(object->SetupTargetAfterConnect(), S_OK);
  target.cpuInfo[12] = 8;
  EXPECT_EQ(object->SetupTargetAfterConnect(), S_OK);
  // Four set-ups of one target give four lines. With BootOption 1, 0x1301 and 0xB27C boot with 2,
  // 0xB280 boots with 1, and the same 0xB280 boots with 2 once cpuInfo[12] is 8.
  EXPECT_EQ(target.Calls("Boot"), (std::vector<std::string>{"Boot 2", "Boot 2", "Boot 1", "Boot 2"}));
}

TEST_F(SetupTest, FailedBootAndFailedClock) {
  // For Boot, 0 is the failure and 1 the success, unlike the negative failure codes of the other
  // calls.
  target.bootAnswer = 0;
  EXPECT_EQ(object->SetupTargetAfterConnect(), static_cast<HRESULT>(0x80045000));
  target.bootAnswer = 1;
  target.extendedAnswer = -1;
  manager->SetConfig("Connect", "TCLKDataNum", "1");
  manager->SetConfig("Connect", "TCLKTiming", "0");
  // The answer is queued first because the set-up opens the message box within the call.
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(object->SetupTargetAfterConnect(), static_cast<HRESULT>(0x80045000));
  // The one Boot belongs to the first attempt: with timing 0 a failed clock ends the set-up before
  // booting.
  EXPECT_EQ(target.Calls("Boot").size(), 1u);
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "Couldn't set master clock");
  EXPECT_EQ(zui::MessageBoxLog()[0].type, static_cast<UINT>(MB_OK));
  target.kinds.clear();
  // Without any interface there is nothing to set up, so the refusal still prepared in
  // extendedAnswer has no effect.
  EXPECT_EQ(object->SetupTargetAfterConnect(), S_OK);
}

TEST_F(SetupTest, NoTargetNoSetup) {
  fxlink::ThePartners().SetTarget(nullptr);
  EXPECT_EQ(object->SetupTargetAfterConnect(), S_OK);
  EXPECT_TRUE(target.log.empty());
}

// Prepares a target whose pod 0xE120 matches the definition written by LoadWithFirmware. The test
// supplies the firmware file name, because its kind decides where the version comes from.
class FirmwareTest : public FxLinkTest {
 protected:
  void SetUp() override {
    FxLinkTest::SetUp();
    LoadMaker();
    manager->firmwareFolder = "C:\\fw";
    manager->SetConfig("ConfigFile", "FirmwareVersionCheck", "nowhere");
    target.infoValues[0] = 3;
    target.infoValues[2] = 0xE120;
    target.infoValues[6] = 0x23;
  }
  void LoadWithFirmware(const char* name) {
    sandbox->writeFile("fw/defs/a.def", std::string("fidef,4\n"
                                                    "controller, Main board, MAIN, 0x100;\n"
                                                    "pod, Vorn pod, 0xE120, VornD3, 0x0, 0xF800\n"
                                                    "firmware, 0x100, 0xE120, ") +
                                            name + ", 0x100, 0x23;\n");
    ASSERT_EQ(object->ReloadTargetProgramDefine(Str("C:\\fw\\defs")), S_OK);
    // SyncTarget comes after the reload, as it selects pod 0xE120 in the definition just loaded.
    object->Definition()->SyncTarget(0xE120, 1, 0);
  }
};

TEST_F(FirmwareTest, LibraryVersionFromItsRecord) {
  LoadWithFirmware("X.DLL");
  zw::VersionRecord record;
  record.hasFixed = true;
  record.fileVersionMS = record.productVersionMS = (2u << 16) | 1u;
  record.fileVersionLS = record.productVersionLS = 7u;
  // The record does not start the file, so it has to be found behind other bytes.
  sandbox->writeFile("fw/X.DLL", "some bytes\n" + zw::FormatVersionRecord(record));
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetFirmwareVersion(1, t); }), "2.1.0.7");
  EXPECT_EQ(last, S_OK);
}

TEST_F(FirmwareTest, OtherFilesUseTheVersionByte) {
  LoadWithFirmware("vorn.bin");
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetFirmwareName(1, t); }), "vorn.bin");
  // The version byte 0x23 is shown digit by digit as "2.3"; no file named vorn.bin is written for
  // this.
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetFirmwareVersion(0, t); }), "2.3");
  EXPECT_EQ(last, S_OK);
  target.infoValues[0] = 1;
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetFirmwareVersion(0, t); }), "<null>");
  EXPECT_EQ(last, S_FALSE);
}

TEST_F(FirmwareTest, DownloadsReportTheirCodes) {
  EXPECT_EQ(object->DownloadFirmware(), S_OK);
  EXPECT_EQ(object->DownloadFPGA(), S_OK);
  // Both downloads use the same target call. The first argument tells them apart, 0 for the
  // firmware and 1 for the FPGA.
  EXPECT_EQ(target.Calls("DownloadFirmware"),
            (std::vector<std::string>{"DownloadFirmware 0 16909056", "DownloadFirmware 1 16909568"}));
}

TEST_F(FxLinkTest, VersionTextOfAnEmulatorAndAnOnChipTarget) {
  manager->SetConfig("Info", "VersionString", "VS");
  target.infoValues[0] = 1;
  target.infoValues[4] = 3;
  target.infoValues[5] = 12;
  target.versionList = {"unit 1.0"};
  object->SetProcessorName(Str("VornD3"));
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetVersionInfoText(t); }),
            "Debug target Processor VornD3\nVS  Monitor Version 3.12\n");
  target.infoValues[0] = 2;
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetVersionInfoText(t); }),
            "Debug target Processor VornD3\nVS  Monitor Version 3.12\nunit 1.0\n");
  fxlink::ThePartners().SetTarget(nullptr);
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetVersionInfoText(t); }), "<null>");
  // A missing target gives no text but is not an error.
  EXPECT_EQ(last, S_OK);
}

}  // namespace
}  // namespace fxlinktest
