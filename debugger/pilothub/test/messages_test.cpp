// Debugger messages on the Debug page, address formatting and the shared
// flags of the manager.
#include <gtest/gtest.h>

#include "dbgfunc/formatcheck.h"
#include "dbglock/debuggerlock.h"
#include "manager_fixture.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/results.h"

namespace phtest {
namespace {

using pilothub::ResourceText;

class Messages : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    StartUp();
    output_->calls.clear();
  }
  std::string Text(UINT id) { return ResourceText(id); }
};

TEST_F(Messages, CodesBecomeKindsNumbersAndTexts) {
  struct Case {
    ULONG code;
    const char* parameter;
    LONG kind;
    ULONG shown;
    std::string text;
  };
  const Case cases[] = {
      {0x80042101, "", 1, 0x20042101, Text(17033) + "/" + Text(16001)},
      // Detail 0 has no text: the group text alone (with its parameter).
      {0xE1024500, "(C:\\p.zdp)", 2, 0x41024500, Text(17069) + "((C:\\p.zdp))"},
      {0x40020200, "x", 2, 0x40020200, Text(17002) + "(x)"},
      {0x01020400, "", 0, 0x01020400, "Connected"},
      {0x00010001, "", 0, 0x00010001, Text(17000) + "/" + Text(16001)},
      {0x01090001, "", 0, 0x01090001, ""},
      {0x01090001, "only", 0, 0x01090001, "only"},
      {0x80040000, "", 0, 0x00040000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code));
    output_->calls.clear();
    ASSERT_EQ(imanager()->ShowErrorMessage(static_cast<LONG>(c.code), CComBSTR(c.parameter)), S_OK);
    ASSERT_EQ(output_->calls.size(), 2u);
    EXPECT_EQ(output_->calls[0].member, "ActivateTab");
    EXPECT_EQ(output_->calls[0].page, "Debug");
    const OutputCall& m = output_->calls[1];
    EXPECT_EQ(m.page, "Debug");
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.code, c.shown);
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.module, "PilotHubLib");
  }
}

// The flash operations' progress codes each show a line of their own; a
// block's text follows the erase lines.
TEST_F(Messages, FlashProgressCodesShowTheirLines) {
  const struct {
    ULONG code;
    const char* parameter;
    std::string text;
  } cases[] = {
      {0x01020600, "Block:main", "Erasing the flash memory(Block:main)"},
      {0x01020600, "", "Erasing the flash memory"},
      {0x01020700, "", "Erasing the flash memory: a step done"},
      {0x01020800, "Block:3", "The flash memory was erased(Block:3)"},
      {0x01020900, "", "Writing the flash memory"},
      {0x01020A00, "", "The flash memory was written"},
      {0x01020B00, "", "The flash operation was cancelled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code));
    output_->calls.clear();
    ASSERT_EQ(imanager()->ShowErrorMessage(static_cast<LONG>(c.code), CComBSTR(c.parameter)), S_OK);
    ASSERT_EQ(output_->calls.size(), 2u);
    EXPECT_EQ(output_->calls[1].kind, 0);
    EXPECT_EQ(output_->calls[1].text, c.text);
  }
}

// Each failure the server and its modules raise by name shows words on the
// Debug page, not its number alone.
TEST_F(Messages, EveryNamedFailureShowsAText) {
  using namespace pilothub;
  const HRESULT named[] = {kNotHandled,          kNotCarriedOut,       kSettingsNotApplied, kNoMemory,
                           kFileNotOpened,       kFileNotRenamed,      kFileNotRead,        kFileNotWritten,
                           kFileDenied,          kNotReadable,         kNotWritable,        kPartlyUnreadable,
                           kPartlyUnwritable,    kDataWiderThanAccess, kConnectFailed,      kAddressNotResolved,
                           kReadFailed,          kTargetRunning,       kWriteFailed,        kNoSuchRegister,
                           kRegisterNotWritten,  kNoStartupAddress,    kRequestRefused,     kSettingRefused,
                           kRefusedWhileRunning, kRemoveRefused,       kNoSuchEntry,        kNoEventResource,
                           kClearRefused,        kEventNotSet,         kFormatWhileRunning};
  for (HRESULT code : named) {
    // As a module raises it (its component in bits 16 to 27) and as the server does.
    for (ULONG raised : {static_cast<ULONG>(code), (static_cast<ULONG>(code) & 0xF000FFFFu) | 0x01100000u}) {
      SCOPED_TRACE(std::to_string(raised));
      output_->calls.clear();
      ASSERT_EQ(imanager()->ShowErrorMessage(static_cast<LONG>(raised), CComBSTR("")), S_OK);
      ASSERT_EQ(output_->calls.size(), 2u);
      EXPECT_FALSE(output_->calls[1].text.empty());
    }
  }
}

TEST_F(Messages, SystemFailuresShowThePlatformsTextAndGroup2DIsNotShown) {
  ASSERT_EQ(imanager()->ShowErrorMessage(static_cast<LONG>(0x80070005), CComBSTR("")), S_OK);
  auto shown = output_->Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, 3);
  EXPECT_EQ(shown[0].code, 0x80070005u);
  EXPECT_FALSE(shown[0].text.empty());

  output_->calls.clear();
  EXPECT_EQ(imanager()->ShowErrorMessage(static_cast<LONG>(0x80042D01), CComBSTR("")), S_OK);
  EXPECT_TRUE(output_->calls.empty());
  CComBSTR composed;
  EXPECT_EQ(imanager()->GetErrorText(static_cast<LONG>(0x80042D01), &composed), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(composed), Text(17045) + "/" + Text(16001));
  CComBSTR empty;
  EXPECT_EQ(imanager()->GetErrorText(0x01090001, &empty), static_cast<HRESULT>(0x8004FF00));
}

TEST_F(Messages, ParametersGoWhereTheTextLeavesRoom) {
  // Group 0x70 and 0x9F texts take a kept text; 0x32, 0x70 and 0x9F drop a
  // parameter that has no place.
  VARIANT empty;
  VariantInit(&empty);
  imanager()->OnNotify(0x2750, CComVariant("T1"), empty);
  EXPECT_EQ(manager().Compose(0x40047001, "p").text, "Tuning T1(p)/" + Text(16001));
  EXPECT_EQ(manager().Compose(0x400470FF, "p").text, "Tuning T1");
  EXPECT_EQ(manager().Compose(0x400202FF, "p").text, Text(17002) + "(p)");
  EXPECT_EQ(manager().Compose(0x400232FF, "p").text, "p");
  imanager()->OnNotify(0x2402, CComVariant(LONG{2}), empty);
  EXPECT_EQ(manager().Compose(0x400002D2, "").text, Text(17002) + "/The hardware break resources are used up.");
  CComBSTR text;
  EXPECT_EQ(imanager()->GetErrorMessage(0x00010002, &text), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(text), Text(17000) + "/" + Text(16002));
}

TEST_F(Messages, TheDebugPageMembersReachTheOutputWindow) {
  EXPECT_EQ(imanager()->ActivateDebugOutput(), S_OK);
  EXPECT_EQ(imanager()->ClearDebugOutput(), S_OK);
  EXPECT_EQ(imanager()->ClearLog(), S_OK);
  EXPECT_EQ(imanager()->SaveDebugOutput(CComBSTR("C:\\log.txt")), S_OK);
  ASSERT_EQ(output_->calls.size(), 4u);
  EXPECT_EQ(output_->calls[0].member, "ActivateTab");
  EXPECT_EQ(output_->calls[1].member, "BeginOutput");
  EXPECT_EQ(output_->calls[1].kind, 0);
  EXPECT_EQ(output_->calls[3].member, "SaveTab");
  EXPECT_EQ(output_->calls[3].text, "C:\\log.txt");
  CComBSTR page;
  EXPECT_EQ(imanager()->LoadResourceString(11291, &page), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(page), "Debug");
}

// Start-up adds the Debug page at position 1, owned by the add-in's cookie.
TEST_F(ManagerTest, StartUpAddsTheDebugPageUnderTheAddinsCookie) {
  const LONG kept = zaddin::State().cookie;
  zaddin::State().cookie = 7;
  StartUp();
  zaddin::State().cookie = kept;
  ASSERT_FALSE(output_->calls.empty());
  EXPECT_EQ(output_->calls[0].member, "AddTab");
  EXPECT_EQ(output_->calls[0].page, "Debug");
  EXPECT_EQ(output_->calls[0].kind, 1);
  EXPECT_EQ(output_->calls[0].code, 7u);
}

// Calls by name and notifications reach the manager under the debugger
// lock, which is let go again afterwards.
TEST_F(Messages, EntryPointsAndNotificationsHoldTheDebuggerLock) {
  ASSERT_EQ(zo::Invoke(imanager(), "ActivateDebugOutput", DISPATCH_METHOD, {}), S_OK);
  imanager()->OnNotify(0x2820, CComVariant(), CComVariant());
  ASSERT_EQ(output_->lockLevels.size(), 2u);
  for (int levels : output_->lockLevels) EXPECT_GE(levels, 1);
  EXPECT_EQ(zdbg::DebuggerLockLevels(), 0);
}

class Addresses : public ManagerTest {};

TEST_F(Addresses, FormatMasksFirstAndRefusesFormatsThatWouldReadMissingArguments) {
  CComBSTR text;
  EXPECT_EQ(imanager()->FormatAddress(0x12345, &text), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(text), "0x00012345");  // no definition yet
  struct Case {
    const char* format;
    const char* shown;
  };
  const Case cases[] = {{"%s", "0x00002345"},      {"%x%x", "0x00002345"},         {"%n", "0x00002345"},
                        {"%lX h", "2345 h"},       {"%%%06x", "%002345"},          {"$%-6lx|", "$2345  |"},
                        {"0x%08lx", "0x00002345"}, {"no conversion", "0x00002345"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    WriteConfig("pilothub.ini", std::string("[Address]\nAddressMask=0xFFFF\nAddressFormat=") + c.format + "\n");
    StartUp();
    CComBSTR shown;
    EXPECT_EQ(imanager()->FormatAddress(0x12345, &shown), S_OK);
    EXPECT_EQ(zo::AnsiFromBstr(shown), c.shown);
  }
  LONG address = 0x12345;
  EXPECT_EQ(imanager()->MaskAddress(&address), S_OK);
  EXPECT_EQ(address, 0x2345);
  CComBSTR hex;
  EXPECT_EQ(imanager()->FormatHex(-1, &hex), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(hex), "0xffffffff");
}

TEST_F(Addresses, MaxAddressNeedsATarget) {
  WriteConfig("pilothub.ini", "[Address]\nMaxAddress=0xFFFFF\n");
  StartUp();
  LONG max = 0;
  EXPECT_EQ(imanager()->GetMaxAddress(&max), S_FALSE);
  EXPECT_EQ(max, -1);
  FakeTarget target;
  SetTarget(&target);
  EXPECT_EQ(imanager()->GetMaxAddress(&max), S_OK);
  EXPECT_EQ(max, 0xFFFFF);
  EXPECT_EQ(imanager()->IsNotConnected(), S_OK);
}

TEST_F(Addresses, SharedFlagsAndReservedMembers) {
  VARIANT_BOOL flag = 5;
  EXPECT_EQ(imanager()->put_LoadPending(VARIANT_TRUE), S_OK);
  EXPECT_EQ(imanager()->get_LoadPending(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  EXPECT_EQ(imanager()->put_LoadPending(1), S_OK);
  EXPECT_EQ(imanager()->get_LoadPending(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  pilothub::Flags().loadedProgramFlag = 1;
  SHORT loaded = 0;
  EXPECT_EQ(imanager()->get_LoadedProgramFlag(&loaded), S_OK);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(imanager()->put_ScriptRunning(-1), S_OK);
  EXPECT_EQ(imanager()->get_ScriptRunning(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  EXPECT_EQ(imanager()->Reserved23(1, 2, 3), S_FALSE);
  EXPECT_EQ(imanager()->Reserved25(1, 2, 3), S_FALSE);
  EXPECT_EQ(imanager()->Reserved29(1), S_OK);
  LONG seconds = 0;
  EXPECT_EQ(imanager()->get_Timeout(&seconds), S_OK);
  EXPECT_EQ(seconds, 20);
}

TEST(FormatCheck, OneIntegerConversionInLiteralText) {
  for (const char* good : {"%x", "0x%08lx", "%-+ #0 12ld h", "%%%u", "%X%%"})
    EXPECT_TRUE(dbgfunc::IsSingleIntegerFormat(good)) << good;
  for (const char* bad : {"", "%s", "%x%x", "%", "abc%", "%lld", "%hx", "%*d", "%.2x", "%n", "%p", "%%"})
    EXPECT_FALSE(dbgfunc::IsSingleIntegerFormat(bad)) << bad;
}

}  // namespace
}  // namespace phtest
