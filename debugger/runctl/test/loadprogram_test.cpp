// The service's program load: load settings, scripts, the boot program,
// the reload and build confirmations and the boot-ROM guard.
#include <gtest/gtest.h>

#include "doubles.h"
#include "runctl/programload.h"
#include "runctl/service.h"
#include "servicehost_fake.h"

namespace {

using runctl::OmfValue;
using runctl_test::EmptyValue;
using runctl_test::FakePartners;
using runctl_test::FakeServiceHost;
using runctl_test::LongValue;

class LoadTest : public ::testing::Test {
 protected:
  FakePartners partners_;
  FakeServiceHost host_;
  runctl::Service service_{partners_, host_};
};

TEST_F(LoadTest, FileKindsByExtension) {
  const struct {
    const char* path;
    int kind;
  } cases[] = {{"a.abs", 0},  {"C:\\p\\A.ABS", 0}, {"m.h16", 1},
               {"m.S24", 1},  {"m.s32", 1},        {"m.h20", 1},
               {"m.h32", -1}, {"noext", -1},       {"C:\\dir.abs\\file", -1}};
  for (const auto& c : cases) EXPECT_EQ(runctl::GetLoadFileKind(c.path), c.kind) << c.path;
}

TEST_F(LoadTest, AbsoluteFileGetsTheProfileSettings) {
  host_.ints["Program/LoadItem"] = 2;
  service_.SetLoadFile("t.abs", false, false);
  EXPECT_TRUE(service_.LoadProgram(true));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"PutObjectUpperAddress(0xFFFFF)", "PutObjectLowerAddress(0x0)",
                                                   "PutObjectLoadMode(0x2)", "PutLoadStatus(0x1)", "Load(t.abs)",
                                                   "SetLoadFile(t.abs)", "ReloadTriggerActions", "LoadProfile",
                                                   "RestoreWindowLayout"}));
  // While the target runs the load mode is 1; a stored 0 takes the
  // current mode, and 0 there too gives 3.
  partners_.running = true;
  host_.calls.clear();
  int kind = -1;
  EXPECT_TRUE(service_.ApplyLoadSettings("t.abs", kind));
  EXPECT_EQ(kind, 0);
  EXPECT_TRUE(host_.Called("PutObjectLoadMode(0x1)"));
  partners_.running = false;
  host_.ints["Program/LoadItem"] = 0;
  host_.omf[OmfValue::ObjectLoadMode] = 4;
  host_.calls.clear();
  service_.ApplyLoadSettings("t.abs", kind);
  EXPECT_TRUE(host_.Called("PutObjectLoadMode(0x4)"));
  host_.omf[OmfValue::ObjectLoadMode] = 0;
  host_.calls.clear();
  service_.ApplyLoadSettings("t.abs", kind);
  EXPECT_TRUE(host_.Called("PutObjectLoadMode(0x3)"));
}

TEST_F(LoadTest, MemoryFileLimitsAndUnknownKinds) {
  host_.strings["Program/UpperLimit"] = "0x1000";
  host_.strings["Program/LowerLimit"] = "0x2000";
  host_.strings["Program/Offset"] = "16";
  host_.ints["Program/LoadWriteSize"] = 2;
  int kind = -1;
  EXPECT_TRUE(service_.ApplyLoadSettings("m.h16", kind));
  EXPECT_EQ(kind, 1);
  // Stored profiles keep "UpperLimit" as the start of a memory file.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"PutMemoryStartAddress(0x1000)", "PutMemoryEndAddress(0x2000)",
                                                   "PutMemoryOffset(0x10)", "PutLoadStatus(0x2)"}));
  host_.calls.clear();
  EXPECT_FALSE(service_.ApplyLoadSettings("m.h32", kind));
  EXPECT_EQ(kind, -1);
  EXPECT_TRUE(host_.calls.empty());
  // A ".h32" program loads without settings.
  service_.SetLoadFile("m.h32", false, false);
  EXPECT_TRUE(service_.LoadProgram(false));
  EXPECT_EQ(host_.calls.front(), "Load(m.h32)");
}

TEST_F(LoadTest, EditLoadSettingsWritesWhatTheManagerHolds) {
  host_.omf = {{OmfValue::ObjectUpper, 0x3FFF},
               {OmfValue::ObjectLower, 0x10},
               {OmfValue::ObjectLoadMode, 0},
               {OmfValue::LoadStatus, 4}};
  service_.EditLoadSettings(0);
  EXPECT_EQ(host_.strings["Program/UpperLimit"], "0x3FFF");
  EXPECT_EQ(host_.strings["Program/LowerLimit"], "0x10");
  EXPECT_EQ(host_.strings["Program/Offset"], "0x0");
  EXPECT_EQ(host_.ints["Program/LoadItem"], 3) << "0 is written as 3";
  EXPECT_EQ(host_.ints["Program/LoadWriteSize"], 4);
}

TEST_F(LoadTest, SyncWithBuilderFollowsTheBuildOutput) {
  host_.fileTimes["out.abs"] = 5;
  host_.outputFile = "out.abs";
  service_.SetLoadFile("mine.abs", true, true);
  EXPECT_EQ(service_.loadFile, "out.abs");
  EXPECT_TRUE(service_.syncWithBuilder);
  EXPECT_EQ(service_.loadFileTime, 5u);
  EXPECT_EQ(host_.calls, std::vector<std::string>{"SetLoadFile(out.abs)"});
  // A project without output keeps the profile's file and turns sync off.
  host_.outputFile.clear();
  host_.calls.clear();
  service_.SetLoadFile("mine.abs", true, true);
  EXPECT_EQ(service_.loadFile, "mine.abs");
  EXPECT_FALSE(service_.syncWithBuilder);
  EXPECT_EQ(host_.calls, std::vector<std::string>{"SetLoadFileSyncBuilder(0)"});
  EXPECT_EQ(service_.loadFileTime, 5u) << "an unreadable file keeps the time";
}

TEST_F(LoadTest, LoadScriptsRunAroundTheLoadAndWait) {
  host_.scriptBefore = "before.cue";
  host_.scriptAfter = "after.cue";
  host_.scriptHostRunning = true;
  int pumps = 0;
  host_.onPump = [&] {
    // The script-end notification arrives while the service waits.
    if (++pumps % 2 == 0) service_.OnNotify(0x2901, EmptyValue(), EmptyValue());
  };
  service_.SetLoadFile("t.h32", false, false);
  EXPECT_TRUE(service_.LoadProgram(true));
  EXPECT_EQ(host_.calls.front(), "put_ScriptRunning(-1)");
  EXPECT_LT(host_.IndexOf("RunScriptFile(before.cue)"), host_.IndexOf("put_ScriptRunning(0)"));
  EXPECT_LT(host_.IndexOf("put_ScriptRunning(0)"), host_.IndexOf("Load(t.h32)"));
  EXPECT_EQ(host_.calls.back(), "RunScriptFile(after.cue)");
  EXPECT_EQ(pumps, 4);
  // A reload runs the scripts only with the profile's reload flag; a
  // failed load skips the script after it.
  host_.calls.clear();
  host_.scriptHostRunning = false;
  EXPECT_TRUE(service_.LoadProgram(false));
  EXPECT_FALSE(host_.Called("RunScriptFile(before.cue)"));
  host_.reloadScript = true;
  host_.loadAnswer = E_FAIL;
  EXPECT_FALSE(service_.LoadProgram(false));
  EXPECT_TRUE(host_.Called("RunScriptFile(before.cue)"));
  EXPECT_FALSE(host_.Called("RunScriptFile(after.cue)"));
}

TEST_F(LoadTest, ScriptFailuresAreReported) {
  host_.scriptBefore = "before.cue";
  service_.scriptRunning = true;
  EXPECT_FALSE(service_.RunLoadScript(true));
  EXPECT_TRUE(host_.Called("ShowErrorMessage(0xE10BFF00,before.cue)"));
  EXPECT_EQ(host_.calls.back(), "put_ScriptRunning(0)");
  service_.scriptRunning = false;
  host_.scriptAnswer = E_FAIL;
  EXPECT_FALSE(service_.RunLoadScript(true));
  EXPECT_TRUE(host_.Called("ShowErrorMessage(0xE10B4100,before.cue)"));
  EXPECT_FALSE(service_.scriptRunning);
  // No script host, or no script: nothing to do.
  host_.scriptBefore.clear();
  EXPECT_TRUE(service_.RunLoadScript(true));
  host_.scriptHost = false;
  host_.scriptBefore = "before.cue";
  EXPECT_TRUE(service_.RunLoadScript(true));
}

TEST_F(LoadTest, BootProgramErasesTheWholeAreaAndRestores) {
  host_.bootName = "boot.h16";
  host_.bootAccess = 0;
  host_.bootStart = 0x1000;
  host_.bootEnd = 0x1005;  // six bytes: two words
  host_.omfFile = "t.abs";
  host_.omf = {
      {OmfValue::MemoryStart, 1}, {OmfValue::MemoryEnd, 2}, {OmfValue::MemoryOffset, 3}, {OmfValue::LoadStatus, 1}};
  service_.SetLoadFile("t.abs", false, false);
  EXPECT_TRUE(service_.LoadProgram(true));
  EXPECT_EQ(host_.written, std::vector<ULONG>(2, 0xFFFFFFFFu));
  const auto boot = host_.Starting("SetBootRomAccess");
  EXPECT_EQ(boot, (std::vector<std::string>{"SetBootRomAccess(1)", "SetBootRomAccess(0)"}));
  EXPECT_LT(host_.IndexOf("PutLoadStatus(0x4)"), host_.IndexOf("LoadFile(boot.h16,0xFFFFF)"));
  EXPECT_LT(host_.IndexOf("LoadFile(boot.h16,0xFFFFF)"), host_.IndexOf("PutFileName(t.abs)"));
  EXPECT_EQ(host_.omf[OmfValue::LoadStatus], 1u);
  EXPECT_EQ(host_.omf[OmfValue::MemoryEnd], 2u);
  EXPECT_LT(host_.IndexOf("PutFileName(t.abs)"), host_.IndexOf("RestoreWindowLayout"));
  EXPECT_FALSE(service_.bootProgramLoading);
}

TEST_F(LoadTest, BootProgramFailuresStopAndAreShown) {
  host_.bootName = "boot.h16";
  host_.bootStart = 0x1000;
  host_.bootEnd = 0x1FFF;
  host_.writeAnswer = static_cast<HRESULT>(0x80045210);
  EXPECT_EQ(service_.LoadBootProgram(), static_cast<HRESULT>(0x80045210));
  EXPECT_FALSE(host_.Called("LoadFile(boot.h16,0xFFFFF)")) << "nothing is loaded over a failed erase";
  // The access switched on for the erase is put back all the same.
  EXPECT_EQ(host_.Starting("SetBootRomAccess"),
            (std::vector<std::string>{"SetBootRomAccess(1)", "SetBootRomAccess(0)"}));
  EXPECT_EQ(host_.bootAccess, 0);
  // Shown by the error display rule during the initial load; the layout
  // is restored all the same.
  service_.SetLoadFile("t.h32", false, false);
  EXPECT_TRUE(service_.LoadProgram(true));
  EXPECT_EQ(partners_.calls.back(), "ShowErrorMessage(0xE10B5210,0)");
  EXPECT_EQ(host_.calls.back(), "RestoreWindowLayout");
  // No boot program: nothing at all.
  host_.bootName.clear();
  host_.calls.clear();
  EXPECT_EQ(service_.LoadBootProgram(), S_OK);
  EXPECT_TRUE(host_.calls.empty());
  // Access that cannot be switched on.
  host_.bootName = "boot.h16";
  host_.bootAccess = 0;
  host_.setBootAnswer = E_ACCESSDENIED;
  EXPECT_EQ(service_.LoadBootProgram(), E_ACCESSDENIED);
}

TEST_F(LoadTest, BootRomGuardAroundBootLoads) {
  host_.bootAccess = 1;
  service_.OnNotify(0x2822, EmptyValue(), EmptyValue());
  EXPECT_TRUE(service_.bootLoadActive);
  EXPECT_EQ(host_.calls.back(), "SetBootRomAccess(0)");
  // The stop script does not run for the boot load's stop.
  service_.stopScriptFile = "stop.cue";
  service_.OnNotify(0x2011, EmptyValue(), EmptyValue());
  EXPECT_FALSE(host_.Called("RunScriptFile(stop.cue)"));
  service_.OnNotify(0x2811, EmptyValue(), EmptyValue());
  EXPECT_FALSE(service_.bootLoadActive);
  EXPECT_EQ(host_.calls.back(), "SetBootRomAccess(1)");
  // The definition may allow loads into the boot ROM as it is.
  host_.calls.clear();
  partners_.config["Bootrom/LoadObjectFile"] = 1;
  service_.OnNotify(0x2822, EmptyValue(), EmptyValue());
  service_.OnNotify(0x2801, EmptyValue(), EmptyValue());
  EXPECT_TRUE(host_.Starting("SetBootRomAccess").empty());
}

TEST_F(LoadTest, ReloadConfirmation) {
  service_.SetLoadFile("t.abs", false, false);
  host_.fileTimes["t.abs"] = 7;
  service_.loadFileTime = 7;
  bool shown = true;
  EXPECT_FALSE(service_.ConfirmReload(shown));
  EXPECT_FALSE(shown);
  EXPECT_FALSE(host_.Called("LoadConfirm")) << "an unchanged file asks nothing";
  host_.fileTimes["t.abs"] = 8;
  partners_.running = true;
  EXPECT_FALSE(service_.ConfirmReload(shown));
  EXPECT_FALSE(host_.Called("LoadConfirm")) << "never while running";
  partners_.running = false;
  host_.loadAnswer2 = IDNO;
  EXPECT_FALSE(service_.ConfirmReload(shown));
  EXPECT_TRUE(shown);
  host_.loadAnswer2 = IDYES;
  host_.loadDontAsk = true;
  EXPECT_TRUE(service_.ConfirmReload(shown));
  EXPECT_TRUE(service_.loadConfirmRemembered);
  host_.calls.clear();
  EXPECT_TRUE(service_.ConfirmReload(shown));
  EXPECT_FALSE(shown);
  EXPECT_FALSE(host_.Called("LoadConfirm"));
  // A missing file asks nothing either.
  host_.fileTimes.clear();
  EXPECT_FALSE(service_.ConfirmReload(shown));
}

TEST_F(LoadTest, BuildQuestionAndItsRememberedAnswer) {
  host_.buildNeeded = true;
  host_.buildFiles = {"C:\\p\\a.c"};
  // No with the box ticked: no more questions until debug mode ends.
  host_.buildChoice = IDNO;
  host_.buildRemember = true;
  EXPECT_EQ(service_.CheckBuildBeforeRun(), IDNO);
  EXPECT_EQ(service_.buildConfirmMode, IDNO);
  host_.calls.clear();
  EXPECT_EQ(service_.CheckBuildBeforeRun(), IDNO);
  EXPECT_FALSE(host_.Called("BuildConfirm"));
  // Cancel: the box does not count.
  service_.buildConfirmMode = 2;
  host_.buildChoice = IDCANCEL;
  EXPECT_EQ(service_.CheckBuildBeforeRun(), IDCANCEL);
  EXPECT_EQ(service_.buildConfirmMode, 2);
  // Mode 4 starts with the box ticked and asks again.
  service_.buildConfirmMode = 4;
  host_.buildChoice = IDYES;
  host_.buildRemember = false;
  EXPECT_EQ(service_.CheckBuildBeforeRun(), IDYES);
  EXPECT_TRUE(host_.buildRememberShown);
  EXPECT_EQ(service_.buildConfirmMode, 2);
  EXPECT_TRUE(service_.connectPending);
  // A failed save, or nothing to build.
  host_.saveOk = false;
  EXPECT_EQ(service_.CheckBuildBeforeRun(), 2);
  host_.saveOk = true;
  host_.buildNeeded = false;
  EXPECT_EQ(service_.CheckBuildBeforeRun(), 7);
}

TEST_F(LoadTest, ReloadProgramCommand) {
  host_.omfFile = "t.abs";
  host_.ints["Program/LoadItem"] = 2;
  host_.reloadScript = true;
  host_.scriptAfter = "after.cue";
  EXPECT_EQ(service_.ReloadProgram(), S_OK);
  EXPECT_TRUE(host_.Called("PutObjectLoadMode(0x2)"));
  EXPECT_LT(host_.IndexOf("Load(t.abs)"), host_.IndexOf("RunScriptFile(after.cue)"));
  host_.loadAnswer = E_FAIL;
  EXPECT_EQ(service_.ReloadProgram(), E_FAIL);
}

TEST_F(LoadTest, KavelPasswordComparison) {
  host_.securityStatus = 0x0C;
  host_.ints["Connect/CodeCount"] = 1;
  host_.strings["Connect/CodeData0"] = "32,64,96";
  host_.ints["Connect/Length"] = 0x100;
  host_.ints["Connect/CodeAddr"] = 0x200;
  host_.memory = {{0x100, 4}};
  EXPECT_TRUE(service_.PasswordDiffers());
  EXPECT_FALSE(host_.Called("ReadMemory(0x200,3)")) << "a differing length reads no password bytes";
  host_.memory = {{0x100, 3}, {0x200, 1}, {0x201, 2}, {0x202, 3}};
  EXPECT_FALSE(service_.PasswordDiffers());
  host_.securityStatus = 0x04;
  host_.memory[0x100] = 4;
  EXPECT_FALSE(service_.PasswordDiffers()) << "only with both status bits";
  host_.securityStatus = 0x0C;
  service_.targetBusy = true;
  EXPECT_FALSE(service_.PasswordDiffers());
}

}  // namespace
