// Host services and target access through the debugger server.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "dbglock/debuggerlock.h"
#include "oleaut/ccomvariant.h"
#include "symstore/module.h"
#include "symstore/services.h"
#include "ui/apartment.h"
#include "world.h"

namespace symstoretest {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Services : public World {};

TEST_F(Services, ReadOfThreeBytesAtAnOddAddressInMemoryOrder) {
  for (bool big : {false, true}) {
    debugger->bigEndian = big;
    debugger->Poke(0x1000, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77});
    debugger->arrayReads.clear();
    BYTE out[3] = {};
    ASSERT_EQ(0u, symstore::TargetRead(0x1002, 3, out, 4)) << big;
    EXPECT_EQ((Bytes{0x22, 0x33, 0x44}), Bytes(out, out + 3)) << big;
    ASSERT_EQ(1u, debugger->arrayReads.size());
    EXPECT_EQ(0x1000u, debugger->arrayReads[0].address);
    EXPECT_EQ(2, debugger->arrayReads[0].count);
    EXPECT_EQ(2, debugger->arrayReads[0].access);
  }
  BYTE out[5] = {};
  ASSERT_EQ(0u, symstore::TargetRead(0x1001, 5, out, 1));
  EXPECT_EQ((Bytes{0x11, 0x22, 0x33, 0x44, 0x55}), Bytes(out, out + 5));
  EXPECT_EQ(0x60u, symstore::TargetRead(0x1000, 4, out, 2));
}

TEST_F(Services, WritesElementsOfTheWidthInMemoryOrder) {
  const BYTE data[] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (bool big : {false, true}) {
    debugger->bigEndian = big;
    debugger->ClearMemory();
    debugger->dataWrites.clear();
    ASSERT_EQ(0u, symstore::TargetWrite(0x2000, 5, data, 2));
    ASSERT_EQ(1u, debugger->dataWrites.size());
    EXPECT_EQ(2, debugger->dataWrites[0].width);
    EXPECT_EQ(2, debugger->dataWrites[0].count) << "a trailing odd byte is left out";
    EXPECT_EQ((Bytes{1, 2, 3, 4}), debugger->Peek(0x2000, 4));
    EXPECT_FALSE(debugger->Written(0x2004));
    ASSERT_EQ(0u, symstore::TargetWrite(0x3000, 8, data, 4));
    EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6, 7, 8}), debugger->Peek(0x3000, 8));
  }
  EXPECT_EQ(0x61u, symstore::TargetWrite(0x2000, 4, data, 3));
  const BYTE pattern[] = {0xA5, 0x5A};
  ASSERT_EQ(0u, symstore::TargetFill(0x4000, 2, 3, pattern));
  EXPECT_EQ((Bytes{0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A}), debugger->Peek(0x4000, 6));
}

TEST_F(Services, ErrorNumbers) {
  std::int32_t value = 77;
  double real = 2.5;
  debugger->connected = false;
  EXPECT_EQ(0x60u, symstore::TargetReadInteger(0x10, 4, &value));
  EXPECT_EQ(77, value) << "no target: untouched";
  EXPECT_EQ(0x60u, symstore::TargetReadFloat(0x10, 8, &real));
  EXPECT_EQ(0x61u, symstore::TargetWriteInteger(0x10, 4, 1));
  EXPECT_EQ(0x2Au, symstore::TargetReadRegisterByName("R0", 0, &value));
  EXPECT_EQ(0x2Bu, symstore::TargetWriteRegisterByName("R0", 0, 1));
  debugger->connected = true;

  debugger->running = true;
  EXPECT_EQ(0x28u, symstore::TargetReadInteger(0x10, 4, &value));
  EXPECT_EQ(0, value);
  debugger->running = false;
  debugger->readFailure = E_FAIL;
  EXPECT_EQ(0x60u, symstore::TargetReadInteger(0x10, 4, &value));
  debugger->readFailure = static_cast<HRESULT>(0x80046100);
  EXPECT_EQ(0x26u, symstore::TargetReadInteger(0x10, 4, &value));
  debugger->readFailure = S_OK;
  debugger->writeFailure = static_cast<HRESULT>(0x80046300);
  const BYTE one = 1;
  EXPECT_EQ(0x29u, symstore::TargetWrite(0x10, 1, &one, 1));
  debugger->writeFailure = S_OK;

  debugger->Poke(0x20, {0x00, 0x00, 0x20, 0x40});
  ASSERT_EQ(0u, symstore::TargetReadFloat(0x20, 4, &real));
  EXPECT_DOUBLE_EQ(2.5, real);
  ASSERT_EQ(0u, symstore::TargetWriteInteger(0x30, 2, 0x1234));
  EXPECT_EQ((Bytes{0x34, 0x12}), debugger->Peek(0x30, 2));
}

TEST_F(Services, ManagerQueries) {
  CString text;
  symstore::FormatAddressRange(0x2000, 0x1000, text);
  EXPECT_EQ(CString("0x00001000 - 0x00002000"), text);

  const struct {
    std::int32_t max;
    DWORD start, length;
    int inside;
  } rows[] = {
      {-1, 0, 0x10, 1},       {-1, 0xFFFFFFF0, 0x10, 1}, {-1, 0xFFFFFFF0, 0x11, 0}, {0xFFFF, 0xFFFF, 0, 1},
      {0xFFFF, 0xFFFF, 2, 0}, {0xFFFF, 0x10000, 1, 0},   {0xFFFF, 0, 0x10000, 1},
  };
  for (const auto& r : rows) {
    debugger->maxAddress = r.max;
    EXPECT_EQ(r.inside, symstore::IsRangeInTarget(r.start, r.length)) << std::hex << r.start << "+" << r.length;
  }

  debugger->bigEndian = true;
  EXPECT_EQ(1, symstore::IsTargetBigEndian());
  debugger->bigEndian = false;
  EXPECT_EQ(0, symstore::IsTargetBigEndian());
  debugger->connected = false;
  EXPECT_EQ(1, symstore::IsTargetBigEndian()) << "the item reads 0 without a target";
  EXPECT_EQ(0, symstore::IsTargetConnected());
  EXPECT_EQ(0xFFFFFFFFu, symstore::GetTargetMaxAddress());
  debugger->connected = true;

  EXPECT_EQ(0, symstore::IsTargetRunning());
  debugger->running = true;
  EXPECT_EQ(1, symstore::IsTargetRunning());
  EXPECT_EQ(0, symstore::IsMaskConnected());
  debugger->maskConnected = true;
  EXPECT_EQ(1, symstore::IsMaskConnected());

  const struct {
    short code;
    int a, b, c;
  } groups[] = {{0x200, 1, 0, 0},  {0x2C0, 1, 0, 0},  {0x2C10, 0, 1, 0}, {0x700, 1, 0, 0},
                {0x1005, 0, 1, 0}, {0x4000, 0, 1, 0}, {0x650, 0, 0, 1},  {0x300, 0, 0, 0}};
  for (const auto& g : groups) {
    debugger->targetCode = g.code;
    EXPECT_EQ(g.a, symstore::IsTargetGroupA()) << g.code;
    EXPECT_EQ(g.b, symstore::IsTargetGroupB()) << g.code;
    EXPECT_EQ(g.c, symstore::IsTargetGroupC()) << g.code;
  }

  debugger->framePc = 0x1234;
  debugger->frameAddress = 0x8000;
  debugger->stackPointer = 0x7F00;
  EXPECT_EQ(0x1234u, symstore::GetScopePc());
  EXPECT_EQ(0x8000u, symstore::GetFrameAddress());
  EXPECT_EQ(0x7F00u, symstore::GetFrameBase());

  std::int32_t v = 9;
  EXPECT_EQ(1, symstore::GetProfileIntValue("Load", "Mode", v));
  EXPECT_EQ(0, v);
  EXPECT_EQ(1, symstore::WriteProfileIntValue("Load", "Mode", 3));
  EXPECT_EQ(1, symstore::GetProfileIntValue("Load", "Mode", v));
  EXPECT_EQ(3, v);
  EXPECT_EQ(0, symstore::GetProfileIntValue("", "Mode", v));
  EXPECT_EQ(0, symstore::HasProfileString("Load", "Path"));
  debugger->profileStrings["Load/Path"] = "x";
  EXPECT_EQ(1, symstore::HasProfileString("Load", "Path"));
}

TEST_F(Services, AddressesInARadix) {
  const struct {
    int code;
    const char* text;
  } rows[] = {
      {2, "0y00000000 00000000 00010010 00110100"}, {3, "011064"}, {4, "4660"}, {5, "0x00001234"}, {1, "0x00001234"}};
  for (const auto& r : rows) {
    CString text;
    EXPECT_EQ(1, symstore::FormatAddressInRadix(0x1234, r.code, text));
    EXPECT_EQ(CString(r.text), text) << r.code;
  }
  Unplug("PilotHubLib.Manager");
  CString text;
  EXPECT_EQ(1, symstore::FormatAddressInRadix(0x1234, 4, text));
  EXPECT_EQ(CString("0x00001234"), text) << "without the manager";
}

TEST_F(Services, Registers) {
  debugger->registers = {{"R0", 5, 32, false}, {"PSW", 0x80, 16, false}, {"C", 1, 1, true}};
  EXPECT_EQ(1, symstore::GetRegisterIndexByName("psw", 0));
  EXPECT_EQ(-1, symstore::GetRegisterIndexByName("C", 0)) << "a flag register answers S_FALSE";
  EXPECT_EQ(-1, symstore::GetRegisterIndexByName("XX", 0));
  std::int32_t value = 0;
  EXPECT_EQ(0u, symstore::TargetReadRegister(1, 0, &value));
  EXPECT_EQ(0x80, value);
  EXPECT_EQ(0u, symstore::TargetWriteRegister(0, 0, 42));
  EXPECT_EQ(42u, debugger->registers[0].value);
  EXPECT_EQ(0x2Au, symstore::TargetReadRegister(9, 0, &value));
  EXPECT_EQ(0x2Au, symstore::TargetReadRegisterByName("XX", 0, &value)) << "0x80046600 maps to the default";
  EXPECT_EQ(16, symstore::TargetReadRegisterValue(1));
  EXPECT_EQ(1, symstore::TargetReadRegisterValue(2));
  EXPECT_EQ(-1, symstore::TargetReadRegisterValue(7));
  EXPECT_EQ(1, symstore::CheckRegisterSet(2));
  EXPECT_EQ(0, symstore::CheckRegisterSet(0));
}

TEST_F(Services, LookupsFailAfterDisconnection) {
  IDispatch* d = nullptr;
  EXPECT_EQ(S_OK, symstore::GetMemoryCommand(&d));
  d->Release();
  Unplug("PilotHubLib.Manager");
  EXPECT_EQ(E_NOINTERFACE, symstore::GetDebuggerManager(&d));
  EXPECT_EQ(nullptr, d);
  CString text;
  EXPECT_EQ(1, symstore::FormatTargetAddress(0x12, text));
  EXPECT_EQ(CString("0x00000012"), text);
  symstore::SetHostApplication(nullptr);
  EXPECT_EQ(E_NOINTERFACE, symstore::GetCueService(&d));
  EXPECT_EQ(0, symstore::RaiseHostNotification(0x2800, nullptr, nullptr, 0));
}

TEST_F(Services, Notifications) {
  CComVariant path("C:\\a.abs");
  EXPECT_EQ(0, symstore::RaiseHostNotification(0x2800, &path, nullptr, 0));
  host->SetNotifyAnswer(false);
  EXPECT_EQ(1, symstore::RaiseHostNotification(0x2801, nullptr, nullptr, 0));
  ASSERT_EQ(2u, host->Notifications().size());
  EXPECT_EQ("C:\\a.abs", host->Notifications()[0].first);
  EXPECT_EQ(VT_EMPTY, host->Notifications()[1].firstType);
}

// From another thread the host sends the notification to the UI thread and
// waits: a caller holding the debugger lock lets it go for that wait.
TEST_F(Services, NotificationsFromAnotherThreadLetTheDebuggerLockGo) {
  struct UiThread {
    UiThread() { zui::BecomeUiThread(); }
    ~UiThread() { zui::LeaveUiThread(); }
  } ui;
  std::thread worker([] {
    zdbg::DebuggerLockHeld held;
    symstore::RaiseHostNotification(0x2800, nullptr, nullptr, 0);
  });
  worker.join();
  {
    zdbg::DebuggerLockHeld held;
    symstore::RaiseHostNotification(0x2801, nullptr, nullptr, 0);
  }
  ASSERT_EQ(2u, host->Notifications().size());
  EXPECT_EQ(0, host->Notifications()[0].lockLevels);
  EXPECT_GE(host->Notifications()[1].lockLevels, 1);
}

TEST_F(Services, ScriptValues) {
  std::int32_t v = 0;
  EXPECT_EQ(S_OK, symstore::VariantToLong(CComVariant(SHORT{-2}), v));
  EXPECT_EQ(-2, v);
  cue->expressions = {{"main+4", 0x1004}};
  EXPECT_EQ(S_OK, symstore::VariantToLong(CComVariant("main+4"), v));
  EXPECT_EQ(0x1004, v);
  EXPECT_EQ(S_FALSE, symstore::VariantToLong(CComVariant("nothing"), v));
  EXPECT_EQ(-1, v);
  EXPECT_EQ(0, symstore::IsScriptRunning());
  cue->scriptRunning = true;
  EXPECT_EQ(1, symstore::IsScriptRunning());
}

}  // namespace
}  // namespace symstoretest
