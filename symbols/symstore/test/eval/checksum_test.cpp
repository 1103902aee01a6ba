// The checksum calculator and the CheckSum object.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "com/server.h"
#include "evalworld.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "symstore/checksum.h"
#include "symstore/module.h"
#include "symstore/shell.h"

namespace evaltest {
namespace {

// One Intel HEX data record.
std::string HexLine(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  char head[16];
  std::snprintf(head, sizeof head, ":%02X%04X00", static_cast<unsigned>(bytes.size()), address & 0xFFFF);
  std::string line = head;
  unsigned sum = static_cast<unsigned>(bytes.size()) + ((address >> 8) & 0xFF) + (address & 0xFF);
  for (std::uint8_t b : bytes) {
    char two[4];
    std::snprintf(two, sizeof two, "%02X", b);
    line += two;
    sum += b;
  }
  char tail[8];
  std::snprintf(tail, sizeof tail, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
  return line + tail;
}

const char kEnd[] = ":00000001FF\r\n";

class CheckSum : public EvalWorld {
 protected:
  symstore::CCheckSumCalculator calculator;

  int Target(int method, DWORD first, DWORD last) {
    calculator.Reset();
    calculator.m_area = 1;
    calculator.m_method = method;
    calculator.SetRange(1, first, last);
    return calculator.CalculateOnWorker();
  }
  int File(const char* name, int method, std::uint8_t blank, int useRange = 0, DWORD first = 0, DWORD last = 0) {
    calculator.Reset();
    calculator.m_area = 0;
    calculator.m_method = method;
    calculator.m_blank = blank;
    calculator.SetFileName(name);
    calculator.SetRange(useRange, first, last);
    return calculator.CalculateOnWorker();
  }
  zc::ComPtr<zc::ComObject<symstore::CCheckSum>> Fresh() { return zc::MakeObject<symstore::CCheckSum>(); }
  static void Wait(symstore::ICheckSum* c) {
    // Bounded only so that a hang ends the test.
    SHORT busy = 1;
    for (int k = 0; k < 600000 && busy; ++k) {
      c->IsBusy(&busy);
      if (busy) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
};

TEST_F(CheckSum, MethodsOverTargetMemory) {
  debugger->Poke(0x1000, {1, 2, 3, 4});
  const struct {
    int method;
    DWORD first;
    DWORD last;
    std::uint16_t sum;
  } rows[] = {
      {0, 0x1000, 0x1003, 0x000A}, {1, 0x1000, 0x1003, 0x0604}, {2, 0x1000, 0x1003, 0x0406},
      {1, 0x1001, 0x1002, 0x0203}, {2, 0x1001, 0x1002, 0x0302},
  };
  for (const auto& r : rows) {
    ASSERT_EQ(1, Target(r.method, r.first, r.last)) << r.method;
    EXPECT_EQ(r.sum, calculator.CheckSum()) << r.method << " " << std::hex << r.first;
    EXPECT_EQ(0, calculator.m_errorCode);
  }
  debugger->readFailure = E_FAIL;
  EXPECT_EQ(0, Target(0, 0x1000, 0x1003));
  EXPECT_EQ(1, calculator.m_errorCode);
  EXPECT_EQ(CString("0x00001000 - 0x00001003"), calculator.m_errorText);
}

TEST_F(CheckSum, MemoryFiles) {
  sandbox().writeFile("two.h16", HexLine(0x1000, std::vector<std::uint8_t>(16, 0)) +
                                     HexLine(0x1020, std::vector<std::uint8_t>(16, 0)) + kEnd);
  ASSERT_EQ(1, File("C:\\two.h16", 0, 0xFF));
  EXPECT_EQ(0x0FF0, calculator.CheckSum()) << "the 16-address gap counts the blank value";
  ASSERT_EQ(1, File("C:\\two.h16", 0, 0x00));
  EXPECT_EQ(0, calculator.CheckSum());

  sandbox().writeFile("mid.h16", HexLine(0x1001, {0x01, 0x02}) + kEnd);
  ASSERT_EQ(1, File("C:\\mid.h16", 1, 0xFF));
  // 0x1000 (blank, even) + 0x1001 * 256 + 0x1002 + 0x1003 (blank) * 256.
  EXPECT_EQ(static_cast<std::uint16_t>(0xFF + 0x100 + 0x02 + 0xFF00), calculator.CheckSum());
  ASSERT_EQ(1, File("C:\\mid.h16", 0, 0, 1, 0x1001, 0x1002));
  EXPECT_EQ(3, calculator.CheckSum());

  const struct {
    const char* name;
    int code;
  } failures[] = {{"C:\\prog.abs", 3}, {"C:\\noext", 3}, {"C:\\missing.h16", 2}, {"C:\\empty.h16", 5}};
  sandbox().writeFile("prog.abs", "x");
  sandbox().writeFile("noext", "x");
  sandbox().writeFile("empty.h16", kEnd);
  for (const auto& f : failures) {
    EXPECT_EQ(0, File(f.name, 0, 0)) << f.name;
    EXPECT_EQ(f.code, calculator.m_errorCode) << f.name;
  }
}

TEST_F(CheckSum, SettingsAreSharedAcrossInstances) {
  auto one = Fresh();
  auto two = Fresh();
  EXPECT_EQ(S_OK, one->PutMethod(2));
  SHORT method = 0;
  two->GetMethod(&method);
  EXPECT_EQ(2, method);

  EXPECT_EQ(S_OK, one->PutBlankValue(CComVariant(static_cast<LONG>(0x1FF))));
  CComVariant blank;
  two->GetBlankValue(&blank);
  EXPECT_EQ(VT_I2, blank.vt);
  EXPECT_EQ(0xFF, blank.iVal);
  EXPECT_EQ(E_FAIL, one->PutBlankValue(CComVariant(static_cast<LONG>(1))));
  EXPECT_EQ(S_OK, one->PutBlankValue(CComVariant("0")));
  EXPECT_EQ(S_OK, one->PutBlankValue(CComVariant("0xFF")));
  EXPECT_EQ(E_FAIL, one->PutBlankValue(CComVariant("nope")));
  EXPECT_EQ(E_FAIL, one->PutBlankValue(CComVariant(1.0)));

  cue->messages.clear();
  EXPECT_EQ(E_FAIL, one->PutArea(2));
  ASSERT_EQ(1u, cue->messages.size());
  EXPECT_EQ("SymStore::CheckSum", cue->messages[0].source);
  EXPECT_EQ(0xFF00u, cue->messages[0].code & 0xFFFF);
  EXPECT_EQ(E_FAIL, one->PutMethod(3));

  EXPECT_EQ(S_OK, one->PutStartAddress(CComVariant(static_cast<LONG>(0x1000))));
  CComVariant asNumber;
  asNumber.vt = VT_I2;
  two->GetStartAddress(&asNumber);
  EXPECT_EQ(VT_UI4, asNumber.vt);
  EXPECT_EQ(0x1000u, asNumber.ulVal);
  CComVariant asText;
  two->GetStartAddress(&asText);
  EXPECT_EQ(VT_BSTR, asText.vt);
}

TEST_F(CheckSum, CalculateOnAWorker) {
  debugger->Poke(0x1000, {1, 2, 3, 4});
  auto c = Fresh();
  c->PutArea(1);
  c->PutWholeImage(0);
  c->PutMethod(1);
  c->PutStartAddress(CComVariant(static_cast<LONG>(0x1000)));
  c->PutEndAddress(CComVariant(static_cast<LONG>(0x1003)));
  ASSERT_EQ(S_OK, c->Calculate());
  Wait(c.Get());
  CComVariant value;
  CComVariant valid;
  ASSERT_EQ(S_OK, c->GetResult(&value, &valid));
  EXPECT_EQ(VT_BSTR, value.vt);
  EXPECT_EQ("0x0604", zo::AnsiFromBstr(value.bstrVal));
  EXPECT_EQ(VARIANT_TRUE, valid.boolVal);
  CComVariant number;
  number.vt = VT_I2;
  c->GetResult(&number, &valid);
  EXPECT_EQ(VT_I2, number.vt);
  EXPECT_EQ(0x0604, number.iVal);

  // An end below the start is refused, the result left invalid.
  c->PutEndAddress(CComVariant(static_cast<LONG>(0xFFF)));
  EXPECT_EQ(E_INVALIDARG, c->Calculate());
  c->GetResult(&value, &valid);
  EXPECT_EQ(VARIANT_FALSE, valid.boolVal);

  // Target memory needs a range.
  c->PutEndAddress(CComVariant(static_cast<LONG>(0x1003)));
  c->PutWholeImage(1);
  ASSERT_EQ(S_OK, c->Calculate());
  Wait(c.Get());
  c->GetResult(&value, &valid);
  EXPECT_EQ(VARIANT_FALSE, valid.boolVal);
}

TEST_F(CheckSum, ReleasedRightAfterCalculate) {
  debugger->Poke(0x1000, {1});
  const LONG objects = zc::ThisModuleCounts().objects;
  {
    auto c = Fresh();
    c->PutArea(1);
    c->PutWholeImage(0);
    c->PutStartAddress(CComVariant(static_cast<LONG>(0x1000)));
    c->PutEndAddress(CComVariant(static_cast<LONG>(0x10FF)));
    ASSERT_EQ(S_OK, c->Calculate());
  }
  // The worker holds the object while it sums the memory, then lets it go.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (zc::ThisModuleCounts().objects != objects && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(zc::ThisModuleCounts().objects, objects) << "the object outlived its worker";
  EXPECT_GT(debugger->calls["ReadMemoryArrayEx"], 0) << "the worker read the memory";
}

TEST_F(CheckSum, WholeAddressSpaceStopsAtTheTargetsHighestAddress) {
  debugger->maxAddress = 0xFFFFFF;
  debugger->ClearMemory();
  debugger->Poke(0, {0x11});
  debugger->Poke(0xFFFFFF, {0x22});
  debugger->Poke(0x1000000, {0x44});
  auto c = Fresh();
  c->PutArea(1);
  c->PutWholeImage(0);
  c->PutStartAddress(CComVariant(static_cast<LONG>(0)));
  c->PutEndAddress(CComVariant(static_cast<LONG>(-1)));
  ASSERT_EQ(S_OK, c->Calculate());
  Wait(c.Get());
  CComVariant value;
  value.vt = VT_I2;
  CComVariant valid;
  ASSERT_EQ(S_OK, c->GetResult(&value, &valid));
  EXPECT_EQ(VARIANT_TRUE, valid.boolVal);
  EXPECT_EQ(0x33, value.iVal);
}

TEST_F(CheckSum, SharedInstanceByName) {
  auto command = zc::MakeObject<symstore::CCommand>();
  IDispatch* object = nullptr;
  ASSERT_EQ(S_OK, command->get_Object(CComBSTR("SymStore.checksum").m_str, &object));
  IDispatch* shared = nullptr;
  symstore::SharedCheckSum()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&shared));
  EXPECT_EQ(shared, object);
  object->Release();
  shared->Release();
}

}  // namespace
}  // namespace evaltest
