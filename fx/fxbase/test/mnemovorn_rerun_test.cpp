// Line assembly through MnemoVorn, the family's own line assembler: what a
// line assembles to disassembles to the same instruction, and that text
// assembles again to an instruction that disassembles the same.
#include <string>
#include <vector>

#include "fxbase_testing.h"

namespace fxbasetest {
namespace {

class MnemoVornLineAssembly : public FxBaseTest {
 protected:
  void Configure() override { manager().SetConfig("Assemble", "Library", ZELT_MNEMOVORN); }

  // The bytes of a line assembled at an address; empty on failure.
  std::vector<BYTE> Assemble(const std::string& line, LONG address) {
    CComVariant code;
    CComBSTR text(line.c_str());
    const HRESULT hr = mem().AssembleLine(1, text, address, 0, &code);
    EXPECT_EQ(hr, S_OK) << line;
    std::vector<BYTE> bytes;
    if (FAILED(hr) || code.vt != (VT_ARRAY | VT_UI1)) return bytes;
    LONG hi = -1;
    SafeArrayGetUBound(code.parray, 1, &hi);
    for (LONG i = 0; i <= hi; ++i) {
      BYTE b = 0;
      SafeArrayGetElement(code.parray, &i, &b);
      bytes.push_back(b);
    }
    return bytes;
  }
  // The text of the instruction the bytes hold, without its line end, and
  // the length the disassembler took.
  std::string Disassemble(const std::vector<BYTE>& bytes, LONG address, SHORT& length) {
    CComVariant code;
    code.vt = VT_ARRAY | VT_UI1;
    code.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i)
      SafeArrayPutElement(code.parray, &i, const_cast<BYTE*>(&bytes[static_cast<std::size_t>(i)]));
    BSTR out = nullptr;
    length = 0;
    EXPECT_EQ(mem().DisassembleMemory(1, address, code, &length, &out), S_OK);
    std::string text = zo::AnsiFromBstr(out);
    SysFreeString(out);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
};

TEST_F(MnemoVornLineAssembly, AnAssembledLineDisassemblesToTheSameInstruction) {
  struct Case {
    const char* line;
    const char* mnemonic;
  };
  const Case cases[] = {
      {"LD XWA,5", "LD"}, {"CPL A", "CPL"}, {"LD XWA,(XIX+128)", "LD"}, {"ldw (xix+4),0x1234", "LDW"},
      {"SWI 3", "SWI"},   {"JR $", "JR"},   {"DJNZ B,$", "DJNZ"},       {"PUSHB F", "PUSHB"},
  };
  constexpr LONG kAt = 0x1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<BYTE> bytes = Assemble(c.line, kAt);
    ASSERT_FALSE(bytes.empty());
    SHORT length = 0;
    const std::string text = Disassemble(bytes, kAt, length);
    EXPECT_EQ(static_cast<std::size_t>(length), bytes.size()) << text;
    EXPECT_EQ(text.rfind(c.mnemonic, 0), 0u) << text;
    // Equivalent encodings may differ in their bytes: the decoded
    // instructions are compared.
    const std::vector<BYTE> again = Assemble(text, kAt);
    ASSERT_FALSE(again.empty()) << text;
    SHORT againLength = 0;
    EXPECT_EQ(Disassemble(again, kAt, againLength), text);
    EXPECT_EQ(static_cast<std::size_t>(againLength), again.size());
  }
}

TEST_F(MnemoVornLineAssembly, ALineTheAssemblerRefusesAnswersTheAssemblyError) {
  CComVariant code;
  CComBSTR line("JP (XIX)");
  EXPECT_EQ(mem().AssembleLine(1, line, 0, 0, &code), static_cast<HRESULT>(0x80046400));
}

}  // namespace
}  // namespace fxbasetest
