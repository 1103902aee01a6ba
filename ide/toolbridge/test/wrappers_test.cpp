// The partner wrappers: memory and register access through the windows'
// objects, the object-file manager's names, addresses and sizes, the
// VARIANT rule, and the output's messages with a detail.
#include <gtest/gtest.h>

#include "debuggerfakes/scripted.h"
#include "fixture.h"
#include "oleaut/safearray.h"
#include "symstore/evalobjects.h"
#include "symstore/iomf.h"

namespace tbtest {
namespace {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;

zc::ComPtr<ScriptedObject> Scripted(const char* iid) {
  zc::ComPtr<ScriptedObject> o = dbgfake::NewScripted();
  o->identities.push_back(zc::MakeGuid(iid));
  return o;
}

// The type goes into the text along with the value, so a log comparison also fails when the right
// number comes in the wrong VARIANT type: 256 as VT_I4 gives "I4:256", 4 as VT_I2 gives "I2:4".
// VT_ERROR reads as "missing" because Automation passes a left-out optional argument that way.
std::string Arg(const VARIANT* v) {
  char text[64];
  switch (v->vt) {
    case VT_I4:
      std::snprintf(text, sizeof text, "I4:%d", static_cast<int>(v->lVal));
      return text;
    case VT_I2:
      std::snprintf(text, sizeof text, "I2:%d", v->iVal);
      return text;
    case VT_ERROR:
      return "missing";
    case VT_BSTR:
      return "'" + ScriptedObject::Text(*v) + "'";
    default:
      return "?";
  }
}

// Three scripted partner objects stand behind the wrappers. The memory members append each call to
// log_ in order, so a test can check the number, order and argument types of the calls as well as
// the answer.
class ToolBridgeWrappers : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // The objects are registered and the memory members scripted before Connect and StartSession,
    // so they are in place whenever either step asks for them.
    host_->SetObject("DumpView.Memory", memory_.Get());
    host_->SetObject("CpuStateView.Register", registers_.Get());
    host_->SetObject("SymStore.Omf", omf_.Get());
    memory_->members["SelectWindow"] = [this](ScriptArgs& a) {
      log_.push_back("SelectWindow " + Arg(a[0]));
      return S_OK;
    };
    // The value depends on the address, so a test can tell which address a byte came from. It is
    // cut to the requested width: address 0x10 with size 1 gives 0x11223354 & 0xFF = 0x54. The
    // call is logged before the failure check, so a failing read is in the log too.
    memory_->members["Read"] = [this](ScriptArgs& a) {
      log_.push_back("ReadValue " + Arg(a[0]) + " " + Arg(a[1]));
      const LONG address = ScriptedObject::Number(*a[0]);
      if (address == failAt_) return E_FAIL;
      ScriptedObject::PutLong(*a.back(), 0x11223344 + address);
      if (a[1]->iVal == 1) a.back()->pvarVal->lVal &= 0xFF;
      if (a[1]->iVal == 2) a.back()->pvarVal->lVal &= 0xFFFF;
      return S_OK;
    };
    memory_->members["Modify"] = [this](ScriptArgs& a) {
      log_.push_back("Modify " + Arg(a[0]) + " " + Arg(a[1]) + " " + Arg(a[2]));
      return S_OK;
    };
    Connect();
    StartSession();
  }
  zc::ComPtr<ScriptedObject> memory_ = Scripted("{E7260B21-839E-11D4-AE67-00A0C960FD47}");
  zc::ComPtr<ScriptedObject> registers_ = Scripted("{E7260B27-839E-11D4-AE67-00A0C960FD47}");
  zc::ComPtr<ScriptedObject> omf_ = Scripted("{23F4BA33-E819-11D3-A11F-080090000179}");
  std::vector<std::string> log_;
  // The address whose read fails. No test reads at -1, so no read fails until a test sets this.
  LONG failAt_ = -1;
};

TEST_F(ToolBridgeWrappers, MemoryIsReadAndWrittenInOneAccessOfOneTwoOrFourBytesElseByteByByte) {
  toolbridge::DumpView& view = Info().dumpView();
  std::uint8_t bytes[8] = {};
  // The fake answers 0x11223344 + 0x100 = 0x11223444 for the four bytes, and the buffer takes it
  // low byte first: 0x44 at index 0, 0x11 at index 3.
  EXPECT_EQ(view.readMemory(0x100, 4, bytes), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"SelectWindow missing", "ReadValue I4:256 I2:4"}));
  EXPECT_EQ(bytes[0], 0x44);
  EXPECT_EQ(bytes[3], 0x11);
  log_.clear();
  // Three bytes fit no single access, so addresses 16, 17 and 18 are read one by one, while the
  // window is selected just once before them.
  EXPECT_EQ(view.readMemory(0x10, 3, bytes), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"SelectWindow missing", "ReadValue I4:16 I2:1", "ReadValue I4:17 I2:1",
                                            "ReadValue I4:18 I2:1"}));
  EXPECT_EQ(bytes[0], 0x54);
  EXPECT_EQ(bytes[1], 0x55);
  log_.clear();
  failAt_ = 0x21;
  // The three entries are the window selection, the read at 0x20 and the failing read at 0x21;
  // 0x22 is not tried.
  EXPECT_EQ(view.readMemory(0x20, 3, bytes), 1);
  EXPECT_EQ(log_.size(), 3u) << "stops at the first failure";
  log_.clear();
  // The bytes 34 12 are one little-endian 16-bit value, so the write passes it as the text
  // '0x1234' with size 2, and the log shows no window selection for it.
  const std::uint8_t two[] = {0x34, 0x12};
  EXPECT_EQ(view.writeMemory(0x200, 2, two), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"Modify I4:512 '0x1234' I2:2"}));
  log_.clear();
  // A length of zero succeeds without calling the partner.
  EXPECT_EQ(view.writeMemory(0x200, 0, two), 0);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ToolBridgeWrappers, ARegisterIndexOfMinusOneIsLeftOut) {
  std::vector<std::string> calls;
  registers_->members["SelectWindow"] = [](ScriptArgs&) { return S_OK; };
  registers_->members["Value"] = [&](ScriptArgs& a) {
    // A read passes the name and the index; a write adds the value as third argument, so the size
    // is checked before a[2] is touched.
    calls.push_back(Arg(a[0]) + " " + Arg(a[1]) + (a.size() > 2 ? " " + Arg(a[2]) : ""));
    if (registers_->result) {
      registers_->result->vt = VT_R4;
      registers_->result->fltVal = 1.5f;
    }
    return S_OK;
  };
  std::uint32_t value = 0;
  // Index -1 arrives as a missing argument, not as the number -1. The answer 1.5 is handed on as
  // its raw IEEE single bits, 0x3FC00000, and not converted to the integer 1.
  EXPECT_EQ(Info().cpuStateView().readRegister(-1, "PC", value), 0);
  EXPECT_EQ(value, 0x3FC00000u) << "a single's bit pattern";
  EXPECT_EQ(Info().cpuStateView().writeRegister(2, "R1", 7), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"'PC' missing", "'R1' I4:2 I4:7"}));
}

TEST_F(ToolBridgeWrappers, SymbolAddressesWithAnIndexCountElementsOfTheArraysType) {
  zc::ComPtr<ScriptedObject> symbol = dbgfake::NewScripted(), type = dbgfake::NewScripted();
  // The lambda below captures this by reference, so changing it later in the test changes the
  // array's bound for the calls that follow.
  LONG upper = 3;
  type->members["IsArray"] = [](ScriptArgs&) { return S_OK; };
  type->members["GetArrayUpperBound"] = [&](ScriptArgs& a) {
    ScriptedObject::PutLong(*a.back(), upper);
    return S_OK;
  };
  symbol->AnswerLong("GetAddress", 0x2000);
  symbol->AnswerLong("GetTypeSize", 16);
  symbol->members["GetType"] = [&](ScriptArgs& a) {
    ScriptedObject::PutObject(*a.back(), type.Get());
    return S_OK;
  };
  omf_->members["GetSymbolInScope"] = [&](ScriptArgs& a) {
    // The lookup succeeds only for the bare name, so the wrapper has to cut "[3]" off before it
    // asks.
    if (ScriptedObject::Text(*a[0]) != "table" || ScriptedObject::Number(*a[1]) != -1) return S_FALSE;
    ScriptedObject::PutObject(*a.back(), symbol.Get());
    return S_OK;
  };
  toolbridge::SymStore& symbols = Info().symStore();
  Info().symStore().bind();
  std::uint32_t address = 0;
  // The element size is the type size divided by the element count: 16 / (3 + 1) = 4, so element 3
  // lies at 0x2000 + 3 * 4 = 0x200C.
  EXPECT_EQ(symbols.getSymbolAddressEx("table[3]", address), 0);
  EXPECT_EQ(address, 0x200Cu);
  EXPECT_EQ(symbols.getSymbolAddressEx("table", address), 0);
  EXPECT_EQ(address, 0x2000u);
  // A negative index is no error here: the answer is the address of the array itself.
  EXPECT_EQ(symbols.getSymbolAddressEx("table[-1]", address), 0);
  EXPECT_EQ(address, 0x2000u);
  // S_FALSE from the lookup counts as failure, although it is a success code in COM.
  EXPECT_EQ(symbols.getSymbolAddressEx("other[1]", address), 1);
  std::uint16_t size = 0;
  EXPECT_EQ(symbols.getSymbolSize("table[2]", size), 0);
  EXPECT_EQ(size, 4);
  // An upper bound of -1 means zero elements, which would make the element size a division by
  // zero; both calls answer 1 instead.
  upper = -1;
  EXPECT_EQ(symbols.getSymbolSize("table", size), 1) << "an array without elements has no element size";
  EXPECT_EQ(symbols.getSymbolAddressEx("table[1]", address), 1);

  omf_->members["GetSourceNames"] = [](ScriptArgs& a) {
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 3);
    const char* texts[] = {"main.c", "", "io.c"};
    for (LONG i = 0; i < 3; ++i) {
      BSTR b = zo::BstrFromAnsi(texts[i]);
      // SafeArrayPutElement stores its own copy of the string, so the local BSTR is freed in each
      // round.
      SafeArrayPutElement(names, &i, b);
      SysFreeString(b);
    }
    VARIANT* out = ScriptedObject::Held(*a.back());
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = names;
    return S_OK;
  };
  // The old entry must disappear and the empty name in the middle must be left out, so two of the
  // three names remain.
  std::vector<std::string> list = {"stale"};
  EXPECT_EQ(symbols.getSourceNames(list), 0);
  EXPECT_EQ(list, (std::vector<std::string>{"main.c", "io.c"}));
}

TEST_F(ToolBridgeWrappers, OnlyEightSixteenAndThirtyTwoBitIntegersAreNumbers) {
  struct Case {
    VARTYPE vt;
    LONG bits;
    int answer;
    std::uint32_t number;
  };
  // Signed values are widened with zeros, not with their sign: -2 as VT_I2 gives 0xFFFE. VT_INT is
  // refused although it is 32 bits wide, and a refused type leaves the number at its earlier 99.
  for (const Case& c : {Case{VT_I1, -1, 0, 0xFF}, Case{VT_UI1, 0x80, 0, 0x80}, Case{VT_I2, -2, 0, 0xFFFE},
                        Case{VT_UI2, 0x1234, 0, 0x1234}, Case{VT_I4, -3, 0, 0xFFFFFFFD}, Case{VT_UI4, 7, 0, 7},
                        Case{VT_INT, 5, 1, 99}, Case{VT_BOOL, -1, 1, 99}, Case{VT_R8, 0, 1, 99}}) {
    VARIANT v;
    VariantInit(&v);
    v.vt = c.vt;
    // Clears the union before a narrower member is written, so the bytes above it are known to be
    // zero.
    v.lVal = 0;
    if (c.vt == VT_I1 || c.vt == VT_UI1)
      v.bVal = static_cast<BYTE>(c.bits);
    else if (c.vt == VT_I2 || c.vt == VT_UI2 || c.vt == VT_BOOL)
      v.iVal = static_cast<SHORT>(c.bits);
    else
      v.lVal = c.bits;
    std::uint32_t number = 99;
    EXPECT_EQ(toolbridge::VariantToNumber(v, number), c.answer) << c.vt;
    EXPECT_EQ(number, c.number) << c.vt;
  }
}

TEST_F(ToolBridgeWrappers, AMessageTakesItsDetailIntoItsFormatOrAfterIt) {
  // This message has a place for the detail inside its text; the next one has none, so its detail
  // follows at the end.
  Info().output().report(0x8000001A, "counter");
  EXPECT_EQ(output_.lines.back(), "E-201-1054:The address of counter is not available.");
  Info().output().report(0x8000000C, "x");
  EXPECT_EQ(output_.lines.back(), Line("E-201-1012:", 8142) + "x");
  Info().messages().setDetail("pending");
  // With true the text carries its number prefix and uses up the pending detail; the same message
  // asked for again with false is the bare text.
  EXPECT_EQ(Info().messages().format(0x80000009, true), Line("E-201-1009:", 8139) + "(pending)");
  EXPECT_EQ(Info().messages().format(0x80000009, false), Text(8139)) << "the pending detail is used once";
  // An unknown code gives an empty text, even when the prefix is asked for.
  EXPECT_EQ(Info().messages().format(0x12345678, true), "");
}

}  // namespace
}  // namespace tbtest
