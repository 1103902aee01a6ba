// Line assembly and disassembly through a scripted line assembler.
#include <string>
#include <vector>

#include "fxbase_testing.h"
#include "win/module.h"

namespace fxbasetest {
namespace {

// Runs the memory object's line assembly calls against a library whose answers the test chooses.
// Configure names the library before Initialize, which binds it; SetUp then opens it a second
// time, so that Script and Seen reach the same values its exports use. A test sets a script value,
// calls the memory object, and checks both the answer and what the library was handed. The derived
// fixture repeats this with another device type and byte order.
class LineAssemblyTest : public FxBaseTest {
 protected:
  void Configure() override {
    manager().SetConfig("Assemble", "Library", ZELT_FAKEMNEMO);
    manager().SetConfig("Assemble", "Devtype", devtype_);
  }
  void SetUp() override {
    FxBaseTest::SetUp();
    library_ = LoadLibraryA(ZELT_FAKEMNEMO);
    ASSERT_TRUE(library_);
    // Script values live in the library and not in the fixture, so they are cleared in case an
    // earlier test left some behind.
    reinterpret_cast<void (*)()>(GetProcAddress(library_, "FakeMnemoReset"))();
  }
  void TearDown() override {
    FreeLibrary(library_);
    FxBaseTest::TearDown();
  }
  void Script(const char* name, long value) {
    reinterpret_cast<void (*)(const char*, long)>(GetProcAddress(library_, "FakeMnemoSet"))(name, value);
  }
  long Seen(const char* name) {
    return reinterpret_cast<long (*)(const char*)>(GetProcAddress(library_, "FakeMnemoGet"))(name);
  }
  HRESULT Disassemble(LONG mode, std::string& text, SHORT& length) {
    BSTR out = nullptr;
    CComVariant code;
    const HRESULT hr = mem().DisassembleMemory(mode, 0x100, code, &length, &out);
    text = out ? zo::AnsiFromBstr(out) : "<none>";
    SysFreeString(out);
    return hr;
  }
  long devtype_ = 0;
  HMODULE library_{};
};

class ExtendedLineAssemblyTest : public LineAssemblyTest {
 protected:
  void Configure() override {
    // Must be set before the base Configure runs, since that copies devtype_ into the Devtype key.
    devtype_ = 3;
    target().byteOrder = 1;
    LineAssemblyTest::Configure();
  }
};

// Uses the plain fixture, which names no library. Calls that must produce something fail, while
// the three kind questions simply answer no with S_FALSE.
TEST_F(FxBaseTest, WithoutALineAssemblerOnlyTheKindQuestionsAnswer) {
  CComVariant code;
  SHORT length = 0;
  BSTR text = nullptr;
  CComBSTR line("nop");
  EXPECT_EQ(mem().GetInstructionLength(0, code, &length), fxbase::kFailure);
  EXPECT_EQ(mem().DisassembleMemory(0, 0, code, &length, &text), fxbase::kFailure);
  EXPECT_EQ(mem().AssembleLine(0, line, 0, 0, &code), fxbase::kFailure);
  EXPECT_EQ(mem().IsCallInstruction(0, 0, code), S_FALSE);
  EXPECT_EQ(mem().IsJumpInstruction(0, 0, code), S_FALSE);
  EXPECT_EQ(mem().IsReturnInstruction(0, 0, code), S_FALSE);
}

TEST_F(LineAssemblyTest, AFailedDisassemblyIsRetriedOnceInTheOtherMode) {
  // Just mode 0 fails, so the second call, in mode 1, succeeds. With -2 below both modes fail, and
  // the error comes with the library's text.
  Script("disasmFailMode", 0);
  std::string text;
  SHORT length = 0;
  EXPECT_EQ(Disassemble(0, text, length), S_OK);
  EXPECT_EQ(text, "NOP");
  EXPECT_EQ(length, 1);
  EXPECT_EQ(Seen("disasmCalls"), 2);
  EXPECT_EQ(Seen("lastDisasmMode"), 1);
  Script("disasmFailMode", -2);
  EXPECT_EQ(Disassemble(0, text, length), static_cast<HRESULT>(0x80046500));
  EXPECT_EQ(text, "bad code") << "the disassembler's own message";
}

TEST_F(ExtendedLineAssemblyTest, ALittleEndianTargetPassesItsModeAndIsNotRetried) {
  Script("disasmFailMode", -2);
  std::string text;
  SHORT length = 0;
  EXPECT_EQ(Disassemble(0, text, length), static_cast<HRESULT>(0x80046500));
  EXPECT_EQ(Seen("disasmCalls"), 1);
  // Mode 0 reaches the library as 0x80, and the count of 1 shows that no other mode was tried
  // after the failure.
  EXPECT_EQ(Seen("firstDisasmMode"), 0x80);
  Script("disasmFailMode", -1);
  // The value -1 matches no mode used here, so disassembly works again. Mode 5 arrives as 0x81:
  // its lowest bit is kept and 0x80 added.
  EXPECT_EQ(Disassemble(5, text, length), S_OK);
  EXPECT_EQ(Seen("lastDisasmMode"), 0x81);
}

TEST_F(LineAssemblyTest, AssemblyKeepsTheSeedAndGivesExactlyTheAssembledBytes) {
  Script("asmLength", 3);
  CComBSTR line("mov r0, r1");
  VARIANT code;
  // The variant goes both ways: its byte goes in as the first code byte, and an array of the
  // assembled bytes comes out in its place.
  code.vt = VT_UI1;
  code.bVal = 0x5A;
  ASSERT_EQ(mem().AssembleLine(0, line, 0x100, 0, &code), S_OK);
  EXPECT_EQ(Seen("seed"), 0x5A);
  ASSERT_EQ(code.vt, VT_ARRAY | VT_UI1);
  LONG hi = -1;
  SafeArrayGetUBound(code.parray, 1, &hi);
  std::vector<BYTE> bytes;
  // The upper bound is inclusive, and the starting value of -1 means no bytes are read if it
  // cannot be fetched.
  for (LONG i = 0; i <= hi; ++i) {
    BYTE b = 0;
    SafeArrayGetElement(code.parray, &i, &b);
    bytes.push_back(b);
  }
  // The library leaves byte 0 alone and writes 0xA0 + i to the others, so a length of 3 gives 5A,
  // A1, A2.
  EXPECT_EQ(bytes, (std::vector<BYTE>{0x5A, 0xA1, 0xA2}));
  // Frees the array before the variant is used for the next call.
  VariantClear(&code);
  Script("asmFailMode", -2);
  EXPECT_EQ(mem().AssembleLine(0, line, 0x100, 0, &code), static_cast<HRESULT>(0x80046400));
}

TEST_F(LineAssemblyTest, LengthsAndKindsComeFromTheLibrary) {
  CComVariant code;
  SHORT length = 0;
  Script("dasmbyteLength", 4);
  EXPECT_EQ(mem().GetInstructionLength(0, code, &length), S_OK);
  EXPECT_EQ(length, 4);
  // A length of 0 is treated as a failure, not as an empty instruction.
  Script("dasmbyteLength", 0);
  EXPECT_EQ(mem().GetInstructionLength(0, code, &length), fxbase::kFailure);
  Script("iscall", 1);
  EXPECT_EQ(mem().IsCallInstruction(0, 0, code), S_OK);
  EXPECT_EQ(mem().IsJumpInstruction(0, 0, code), S_FALSE);
}

}  // namespace
}  // namespace fxbasetest
