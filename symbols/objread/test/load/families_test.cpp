// The Kavel/C and Quor family parts over the one core, and the three
// reader modules.
#include <gtest/gtest.h>

#include <string>

#include "kavelcfamily.h"
#include "modulebytes.h"
#include "objread/model.h"
#include "quorfamily.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace loadtest {
namespace {

// A module "m" with a code section at 0x1000 (its own BB11 section of
// 0x10 bytes) and lines at 0x1000, 0x1004 and, outside it, 0x1020 and
// 0x1024.
std::string GuardModule() {
  ModuleParts p;
  p.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(0x100) +
               B({0xE2, 0xCC, 0x01}) + N(0x1000);
  auto line = [](std::uint32_t n, std::uint32_t address) { return ATN(0, 0, 7) + N(n) + N(0) + ASN(0, address); };
  p.debug = BB(1, S("m")) + BE() + BB(3, S("m")) + BB(4, S("_f") + N(0) + N(0) + N(0x1000)) + BEat(0x100F) + BE() +
            BB(5, S("m.c")) + line(1, 0x1000) + line(2, 0x1004) + line(3, 0x1020) + line(4, 0x1024) + BE() +
            BB(10, S("m")) + BB(11, S("CODE") + B({1}) + N(1) + N(0x1000)) + BEat(0x10) + BE();
  p.data = B({0xE5, 0x01, 0xE2, 0xD0, 0x01}) + N(0x1000) + LD(std::string(0x30, '\x01'));
  return Module(p);
}

// Takes any reader type with the common load calls. The byte order is cleared by hand because the
// parameters start out as big-endian, and the reader has its parameters before Load runs.
template <class Reader>
int LoadWith(Reader& reader, zt::Sandbox& box, const std::string& bytes) {
  box.writeFile("f.abs", bytes);
  LoadParameters params;
  params.path = box.native("f.abs").c_str();
  params.bigEndian = 0;
  reader.SetLoadParameters(params);
  return reader.Load(params);
}

class Families : public zt::SandboxTest {};

TEST_F(Families, KavelCRemovesStatementsOutsideTheModulesSections) {
  objread::OmfIEEE695TKavelC kavel(0);
  ASSERT_EQ(1, LoadWith(kavel, sandbox(), GuardModule()));
  OSrc* src = kavel.FindSourceByPath("m.c");
  ASSERT_NE(nullptr, src);
  EXPECT_EQ(nullptr, src->FindStatementByLine(3, 0, 0)) << "both statements outside are removed";
  EXPECT_EQ(nullptr, src->FindStatementByLine(4, 0, 0));
  EXPECT_EQ(0, src->CountStatementsAtLine(3));
  EXPECT_NE(nullptr, src->FindStatementByAddress(0x1004, 0, 0));
  EXPECT_EQ(nullptr, src->FindStatementByAddress(0x1028, 0, 0)) << "outside the module's sections";
  EXPECT_EQ(nullptr, kavel.FindSourceByAddress(0x1028));
  EXPECT_EQ(nullptr, kavel.FindModuleByAddress(0x1028));
  // The key must match as a whole: another family's key fails, and so does the right key with a
  // space after it.
  EXPECT_EQ(0, kavel.IsVersionKey("_CVorn_VERSION"));
  EXPECT_NE(0, kavel.IsVersionKey("_CKavelC_VERSION"));
  EXPECT_EQ(0, kavel.IsVersionKey("_CKavelC_VERSION "));

  objread::OmfIEEE695TQuor quor(0);  // the Vorn and Quor readers keep them
  // The same bytes are loaded again, so the different result comes from the family and not from
  // the input.
  ASSERT_EQ(1, LoadWith(quor, sandbox(), GuardModule()));
  src = quor.FindSourceByPath("m.c");
  ASSERT_NE(nullptr, src);
  ASSERT_NE(nullptr, src->FindStatementByLine(4, 0, 0));
  EXPECT_EQ(0x1024u, src->FindStatementByLine(4, 0, 0)->GetAddress());
  EXPECT_NE(nullptr, quor.FindSourceByAddress(0x1028)) << "the nearest source";
}

TEST_F(Families, ProcessorDescriptionsOfKavelCAndQuor) {
  objread::OMcuTKavelC k;
  EXPECT_STREQ("W", k.GetRegisterName(0));
  EXPECT_STREQ("SP", k.GetRegisterName(14));
  EXPECT_EQ(nullptr, k.GetRegisterName(15));
  EXPECT_EQ(1, k.GetStackAlignment());
  EXPECT_EQ(1, k.GetPushUnit());
  OMcuBuiltin e;
  // Index 73 has a size but no entry of its own, so the two questions have to be asked separately;
  // index 8 has neither.
  EXPECT_EQ(0, k.GetBuiltinType(73, e));
  EXPECT_EQ(2, k.GetBuiltinSize(73));
  EXPECT_EQ(0, k.GetBuiltinType(8, e));
  EXPECT_EQ(0, k.GetBuiltinSize(8));

  objread::OMcuTQuor q;
  EXPECT_STREQ("r0", q.GetRegisterName(0));
  EXPECT_STREQ("r31", q.GetRegisterName(31));
  EXPECT_EQ(nullptr, q.GetRegisterName(32));
  EXPECT_EQ(nullptr, q.GetRegisterName(-1));
  EXPECT_EQ(0, q.GetPushUnit());
  EXPECT_EQ(4, q.GetStackAlignment());
  EXPECT_EQ(1, q.m_instructionSetFlag);
  EXPECT_EQ(4, q.GetBuiltinSize(16));
  EXPECT_EQ(8, q.GetBuiltinSize(12));
  EXPECT_EQ(4, q.GetBuiltinSize(73));
  EXPECT_EQ(1, q.GetBuiltinType(26, e));
  EXPECT_STREQ("bool", e.name);
  EXPECT_EQ(0, q.GetBuiltinType(72, e));
  CString text = "kept";
  // Argument n sits in register n + 3: the first in R4, the eighth in R11. The ninth has no
  // register and the call answers 0.
  EXPECT_EQ(1, q.FormatRegisterArgument(1, nullptr, nullptr, text));
  EXPECT_STREQ("R4", text);
  EXPECT_EQ(1, q.FormatRegisterArgument(8, nullptr, nullptr, text));
  EXPECT_STREQ("R11", text);
  EXPECT_EQ(0, q.FormatRegisterArgument(9, nullptr, nullptr, text));
  // Attribute 0x8000 gives the argument a place, while 128, the bit of interrupt functions, gives
  // none.
  EXPECT_EQ(1, q.GetArgumentPlace(1, nullptr, 0x8000));
  EXPECT_EQ(0, q.GetArgumentPlace(1, nullptr, 128));

  objread::OmfIEEE695TQuor reader(0);
  EXPECT_NE(0, reader.IsVersionKey("_CQuor_VERSION"));
  EXPECT_NE(0, reader.IsVersionKey("_CPPQuor_VERSION"));
  EXPECT_EQ(0, reader.IsVersionKey("_cquor_version"));
  // No file has been loaded: the type comes from the processor description, with Quor's four bytes
  // for an int.
  OTyp* integer = reader.FindType("int", nullptr, 0);
  ASSERT_NE(nullptr, integer);
  EXPECT_EQ(4, integer->GetSize());
}

TEST_F(Families, QuorKeepsThePushMaskWithoutPushedBytes) {
  ModuleParts p;
  p.processor = "DQuorI";
  p.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(0x100) +
               B({0xE2, 0xCC, 0x01}) + N(0x1000);
  // Type 300 carries the push mask 0x07 and return type 16. The function record below names 300,
  // and that is how the mask reaches the function.
  const std::string proc = B({0xF2}) + N(300) + B({0xCE}) + N(0) + "x" + N(0) + N(0) + N(0x07) + N(16) + N(0) + N(0);
  p.debug = BB(1, S("m")) + NN(1, "p") + proc + BE() + BB(3, S("m")) + BB(4, S("_f") + N(0) + N(300) + N(0x1000)) +
            BEat(0x100F) + BE();
  objread::OmfIEEE695TQuor quor(0);
  ASSERT_EQ(1, LoadWith(quor, sandbox(), Module(p)));
  OFun* f = quor.FindGlobalFunction("_f");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(0x07u, f->GetPushMask());
  // The mask marks three registers, but Quor's push unit is 0, so they add up to no bytes.
  EXPECT_EQ(0, f->GetPushedBytes());
}

TEST(ReaderModules, EachFamilyModuleMakesItsReader) {
  for (const char* family : {"Vorn", "KavelC", "Quor"}) {
    const std::string path = std::string(OBJREAD_MODULE_DIR) + "/ObjRead" + family + ".so";
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(nullptr, module) << path;
    auto newOmf = reinterpret_cast<NewOmfFunction>(GetProcAddress(module, "NewOmf"));
    auto deleteOmf = reinterpret_cast<DeleteOmfFunction>(GetProcAddress(module, "DeleteOmf"));
    ASSERT_NE(nullptr, newOmf);
    Omf* omf = newOmf(nullptr);
    ASSERT_NE(nullptr, omf) << family;
    EXPECT_EQ(0, omf->IsLoaded());
    // The reader must be gone before its module is freed, since its code goes with the module.
    EXPECT_EQ(0, deleteOmf(omf));
    FreeLibrary(module);
  }
}

}  // namespace
}  // namespace loadtest
