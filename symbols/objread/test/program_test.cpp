/*
 * Checks look-ups that span a whole program: names through aliases and scopes, symbols and sources
 * by address, and what becomes of them when a section moves or the model is replaced. Tests put
 * objects into a module and, where program-wide look-ups need them, into the tables behind
 * roots(). Those tables are shared state: a new OmfCore starts with empty ones, and destroying an
 * older core must leave the newer one's alone. Some tests finish or sort a table before asking it
 * by address.
 */
#include <gtest/gtest.h>

#include <string>

#include "objread/exports.h"
#include "testmodel.h"
#include "win/module.h"

namespace program_test {
using namespace objread;
using objread_testmodel::ModelFixture;

class ObjReadProgram : public ModelFixture {
 protected:
  // Makes one symbol of kind 16 with a text as its value and enters the same object in both the
  // program's named values and the module. AliasChainEnd is asked with a module and with null, and
  // has to find it either way.
  OISym* NamedValue(OIMod* m, const char* name, const char* text) {
    auto* s = new OISym(name, 16, 0, 0, text);
    roots().namedValues->Add(s);
    m->AddSymbol(s);
    return s;
  }
  OISym* Global(OIMod* m, const char* name, DWORD address) {
    auto* s = new OISym(name, 8, 4, static_cast<std::int32_t>(address));
    m->AddSymbol(s);
    roots().globalVariables->Add(s);
    return s;
  }
};

TEST_F(ObjReadProgram, NamedValuesActAsAliases) {
  OIMod* m = AddModule("a");
  AddSection(m, "D", 1, 4, 0x100, 0x100);
  OISym* bar = Global(m, "BAR", 0x100);
  NamedValue(m, "FOO", "BAR");
  // FOO's text is BAR, and BAR is no named value, so the chain ends there. Asked for BAR itself
  // the answer is null, since no alias leads on from it.
  EXPECT_STREQ("BAR", AliasChainEnd("FOO", m));
  EXPECT_EQ(bar, omf->FindSymbolInScope("FOO", 0x120));
  EXPECT_EQ(bar, m->FindVariable("FOO"));
  EXPECT_EQ(nullptr, AliasChainEnd("BAR", m));

  // P and Q name each other. The walk along the chain has to notice this and give up with null
  // instead of running round forever; the scoped look-up relies on the same stop.
  NamedValue(m, "P", "Q");
  NamedValue(m, "Q", "P");
  EXPECT_EQ(nullptr, AliasChainEnd("P", m));
  EXPECT_EQ(nullptr, omf->FindSymbolInScope("P", 0x120));
  NamedValue(m, "NUM", "1 + 2");  // not an identifier
  EXPECT_EQ(nullptr, AliasChainEnd("NUM", m));
  // The two bytes C3 A4 are outside ASCII, so this text does not count as an identifier and makes
  // no alias.
  NamedValue(m, "CH", "B\xC3\xA4R");
  EXPECT_EQ(nullptr, AliasChainEnd("CH", m));
  EXPECT_STREQ("BAR", AliasChainEnd("FOO", nullptr));

  // Name and text must both match: FOO with the text BAZ is not found.
  EXPECT_EQ(roots().namedValues->Find("FOO"), omf->FindNamedValue("FOO", "BAR"));
  EXPECT_EQ(nullptr, omf->FindNamedValue("FOO", "BAZ"));
  EXPECT_NE(nullptr, omf->FindConstantInModules("FOO"));

  CStringArray names;
  EXPECT_EQ(1, m->m_mainSource == nullptr ? AddSource(m, "a.c")->GetVisibleVariableNames(names) : 0);
  bool sawFoo = false;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) sawFoo |= names.GetAt(i) == "FOO";
  EXPECT_TRUE(sawFoo);
}

TEST_F(ObjReadProgram, EnumerationConstantsFurtherDownTheChainAreFound) {
  std::string other;
  // Searches C0, C1 and so on for a name that falls into the same one of 7 buckets as RED. The
  // three constants then share a chain, and finding RED with value 1 means going past both the
  // other name and the RED with value 0. The 7 has to agree with the table's bucket count, or the
  // names need not collide.
  const std::uint32_t bucket = HashName("RED") % 7;
  for (int i = 0; other.empty(); ++i) {
    std::string n = "C" + std::to_string(i);
    if (HashName(n.c_str()) % 7 == bucket) other = n;
  }
  auto* red0 = new OISym("RED", 17, 4, 0);
  roots().enumConstants->Add(red0);
  roots().enumConstants->Add(new OISym(other.c_str(), 17, 4, 7));
  auto* red1 = new OISym("RED", 17, 4, 1);
  roots().enumConstants->Add(red1);
  EXPECT_EQ(red1, omf->FindEnumerationConstant("RED", 1));
  EXPECT_EQ(red0, omf->FindEnumerationConstant("RED", 0));
  EXPECT_EQ(nullptr, omf->FindEnumerationConstant("RED", 2));
}

TEST_F(ObjReadProgram, AddressesOutsideEverySectionUseTheNearestSource) {
  OIMod* a = AddModule("a");
  OIMod* b = AddModule("b");
  AddSection(a, "P", 1, 1, 0x1000, 0x100);
  AddSection(b, "P", 1, 1, 0x2000, 0x100);
  OISrc* sa = AddSource(a, "C:\\src\\a.c");
  OISrc* sb = AddSource(b, "C:\\src\\b.c");
  sa->AddStatement(new OIStm(0x1000, 1));
  sa->AddStatement(new OIStm(0x1080, 2));
  sb->AddStatement(new OIStm(0x2000, 1));
  sa->Finish(0);
  sb->Finish(0);
  EXPECT_EQ(a, omf->FindModuleByAddress(0x1010));
  // Nearest means the closest statement at or below the address. 0x1F00 is only 0x100 away from
  // b's statement at 0x2000 but 0xE80 above a's at 0x1080, and still a is the answer.
  EXPECT_EQ(a, omf->FindModuleByAddress(0x1F00));  // nearest: 0x1080
  EXPECT_EQ(b, omf->FindModuleByAddress(0x3000));  // nearest: 0x2000
  // Below the lowest statement, 0x1000, there is nothing to fall back on.
  EXPECT_EQ(nullptr, omf->FindModuleByAddress(0x10));
  EXPECT_EQ(sa, omf->FindSourceByAddress(0x1F00));
  EXPECT_EQ(sb, omf->FindSourceByAddress(0x2010));

  // Paths match without regard to case, after "." and "x\.." are folded away, and also by file
  // name alone.
  EXPECT_EQ(sa, omf->FindSourceByPath("c:\\SRC\\A.C"));
  EXPECT_EQ(sa, omf->FindSourceByPath("C:\\src\\.\\x\\..\\a.c"));
  EXPECT_EQ(sb, omf->FindSourceByPath("B.c"));
  EXPECT_EQ(nullptr, omf->FindSourceByPath("c.c"));
  EXPECT_EQ(nullptr, omf->FindSourceByPath(nullptr));
  CStringArray names;
  EXPECT_EQ(1, omf->GetSourceNames(names));
  EXPECT_EQ(2, names.GetSize());
  EXPECT_EQ(0, omf->GetIncludeSourceNames(names));
}

TEST_F(ObjReadProgram, FunctionScopeRules) {
  OIMod* m = AddModule("m");
  AddSection(m, "P", 1, 1, 0x1000, 0x1000);
  OIFun* outer = AddFunction(m, "outer", 0x1000, 0x100);
  auto* nested = new OIFun("helper", "helper", 0, 71);
  nested->m_start = 0x1010;
  nested->m_size = 0x10;
  outer->AddNestedFunction(nested);
  roots().localFunctions->Add(nested);
  EXPECT_EQ(nullptr, omf->FindFunctionInScope("helper", m));  // a defined nested function is not in scope
  EXPECT_EQ(nested, omf->FindLocalFunction("helper"));
  // Taking the start address away turns the nested function into one that is declared but not
  // defined, and now the scoped look-up gives it.
  nested->m_start = kNoAddress;
  EXPECT_EQ(nested, omf->FindFunctionInScope("helper", m));

  OIFun* local = AddFunction(m, "stat", 0x1200, 0x10, 3);
  EXPECT_EQ(local, omf->FindFunctionInScope("stat", m));
  // A function of kind 3 is found by the scoped look-up even without a module, but
  // FindGlobalFunction and the list of global names leave it out.
  EXPECT_EQ(local, omf->FindFunctionInScope("stat", nullptr));
  EXPECT_EQ(outer, omf->FindGlobalFunction("outer"));
  EXPECT_EQ(nullptr, omf->FindGlobalFunction("stat"));
  EXPECT_EQ(outer, omf->FindFunctionByAddress(0x1050));
  CStringArray names;
  EXPECT_EQ(1, omf->GetGlobalFunctionNames(names, 1));
  ASSERT_EQ(1, names.GetSize());
  EXPECT_STREQ("outer", names.GetAt(0));

  auto* arg = new OISym("x", 1, 4, 2);
  outer->AddLocal(arg);
  m->AddSymbol(new OISym("x", 3, 4, 0x1800));
  // 0x1050 lies inside outer, which covers 0x1000 to 0x10FF, so its local x hides the module's x.
  // 0x1500 lies in no function, so the local must not be given there.
  EXPECT_EQ(arg, omf->FindSymbolInScope("x", 0x1050));
  EXPECT_NE(arg, omf->FindSymbolInScope("x", 0x1500));
}

TEST_F(ObjReadProgram, SymbolsByAddress) {
  OIMod* m = AddModule("m");
  AddSection(m, "D", 1, 4, 0x100, 0x100);
  roots().sections->Add(new OISec("P", 2, 1, 0x1000, 0x100));
  OISym* g = Global(m, "g", 0x110);
  OISym* h = Global(m, "h", 0x110);
  auto* pub = new OISym("_g", 8, 0, 0x110);
  roots().publics->Add(pub);
  auto* mapped = new OISym("m", 3, 0, 0x1004);
  m->AddSymbol(mapped);
  roots().staticVariables->Add(mapped);
  roots().publics->Finish(kSortByAddress);
  m->Finish(0);
  OSym* found = omf->FindSymbolByAddress(0x110);
  // g and h share the address, and either may be the answer: the test does not depend on the order
  // of equal addresses.
  EXPECT_TRUE(found == g || found == h);
  CStringArray names;
  EXPECT_EQ(1, omf->GetSymbolNamesAtAddress(0x110, names));
  // All three names at 0x110 are listed, with the public symbol _g ahead of the module's g and h.
  ASSERT_EQ(3, names.GetSize());
  EXPECT_STREQ("_g", names.GetAt(0));
  EXPECT_EQ(0, omf->GetSymbolNamesAtAddress(0x111, names));
  // Only m lies in P, the program's section of kind 1 from 0x1000 to 0x10FF; g and h are in D.
  EXPECT_EQ(1, omf->GetMappedVariableNames(names));
  ASSERT_EQ(1, names.GetSize());
  EXPECT_STREQ("m", names.GetAt(0));
  EXPECT_EQ(pub, omf->FindPublicSymbol("_g"));
  EXPECT_NE(nullptr, omf->FindVariableInModules("h"));
}

TEST_F(ObjReadProgram, PositionIndependentSectionMoves) {
  roots().header->picSupport = 1;
  OIMod* m = AddModule("m");
  OISec* pic = AddSection(nullptr, "pic_section", 1, 3, 0x1000, 0x100);
  AddSection(nullptr, "D", 2, 4, 0x1800, 0x100);
  roots().loadSections->Add(new OISec("L", 1, 3, 0x1000, 0x100));
  const BYTE bytes[4] = {1, 2, 3, 4};
  pic->WriteMemory(0x1000, 4, bytes);
  auto* inside = new OISym("in", 3, 0, 0x1000);
  auto* outside = new OISym("out", 3, 0, 0x1800);
  m->AddSymbol(inside);
  m->AddSymbol(outside);
  roots().staticVariables->Add(inside);
  roots().staticVariables->Add(outside);
  roots().sections->Finish(kSortByAddress);

  EXPECT_EQ(0, omf->HasPicSection());  // kind 3 is not usable as a code section
  DWORD offset = 0;
  EXPECT_EQ(0, omf->GetPicSectionOffset(0, &offset));
  // 1 means that nothing was moved, 0 that the section was. A register value of 0 leaves all
  // addresses as they are.
  EXPECT_EQ(1, omf->RelocatePicRegister(0, 0));
  EXPECT_EQ(0x1000u, inside->GetAddress());
  // Everything from 0x1000 to 0x10FF moves up by 0x1000: the section, its memory area, the load
  // section and the symbol inside. The symbol at 0x1800 is outside that range and stays. The moved
  // section now starts above D at 0x1800, so the section table has to be put in order again.
  EXPECT_EQ(0, omf->RelocatePicRegister(0x1000, 1));
  EXPECT_EQ(0x2000u, inside->GetAddress());
  EXPECT_EQ(0x1800u, outside->GetAddress());
  EXPECT_EQ(0x2000u, pic->GetStartAddress());
  EXPECT_EQ(0x2000u, pic->m_areas->GetAt(0)->m_start);
  EXPECT_EQ(0x2000u, roots().loadSections->GetAt(0)->m_start);
  EXPECT_EQ(0x1800u, roots().sections->GetAt(0)->m_start);  // ascending again
  EXPECT_EQ(pic, roots().sections->GetAt(1));
  EXPECT_EQ(pic, omf->FindSectionByAddress(0x2004));

  pic->m_kind = 1;
  EXPECT_EQ(1, omf->HasPicSection());
  EXPECT_EQ(1, omf->GetPicSectionOffset(0, &offset));
  // The answer follows the move: 0x2000 is where the section starts now, not the 0x1000 it was
  // added with.
  EXPECT_EQ(0x2000u, offset);
  roots().header->picSupport = 0;
  // The section is still there with kind 1; with support switched off in the header it no longer
  // counts, and a relocation is turned down.
  EXPECT_EQ(0, omf->HasPicSection());
  EXPECT_EQ(1, omf->RelocatePicRegister(0x10, 1));
}

TEST_F(ObjReadProgram, RegisterIndexesGoThroughSymStore) {
  ClearSymStoreExports();
  EXPECT_EQ(0, GetRegisterIndex(1));  // unbound
  const std::string stub = std::string(OBJREAD_STUB_DIR) + "/SymStoreStubFull.so";
  HMODULE full = LoadLibraryA(stub.c_str());
  ASSERT_TRUE(BindSymStoreExports(full));
  EXPECT_EQ(7, GetRegisterIndex(1));   // "R1"
  EXPECT_EQ(-1, GetRegisterIndex(9));  // no name: SymStore answers for a null name
  // Drop the bindings before the library is unloaded, otherwise they would point into code that is
  // gone.
  ClearSymStoreExports();
  FreeLibrary(full);
}

TEST_F(ObjReadProgram, AnOlderReaderLeavesTheNewModelAlone) {
  // The older core stays alive while the new one is built and filled. Destroying it afterwards
  // must not release the model, which by then belongs to the new core.
  auto older = std::move(omf);
  omf = std::make_unique<OmfCore>(0, &mcu);
  OIMod* m = AddModule("m");
  AddFunction(m, "f", 0x100, 0x10);
  older.reset();
  EXPECT_NE(nullptr, omf->FindGlobalFunction("f"));
  EXPECT_EQ(m, omf->FindModuleByName("m"));
}

TEST_F(ObjReadProgram, ReleasedModelAnswersNothing) {
  OIMod* m = AddModule("m");
  AddFunction(m, "f", 0x100, 0x10);
  EXPECT_NE(nullptr, omf->FindGlobalFunction("f"));
  // Here the old core goes first, so its model is released before the next one starts. The new
  // core must not find f or m again.
  omf.reset();
  omf = std::make_unique<OmfCore>(0, &mcu);
  EXPECT_EQ(nullptr, omf->FindGlobalFunction("f"));
  EXPECT_EQ(nullptr, omf->FindModuleByName("m"));
  EXPECT_EQ(0, omf->GetObjectSize());
  roots().header->codeSize = 10;
  roots().header->dataSize = 6;
  // The size is the sum of code and data size from the header, 10 + 6; a new header gives 0.
  EXPECT_EQ(16, omf->GetObjectSize());
}

}  // namespace program_test
