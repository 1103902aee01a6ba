// The object-file manager over programs our own toolchain compiled and
// linked from testdata/prog.c and util.c (make_programs.sh rebuilds them),
// read by the real reader: prog.abs with the linker's summary of each
// module, progfull.abs with all of their debug information (-ga), and
// nested.abs from nest.asm, the code generator's text of nest.c completed
// with the line and block directives of a nested block; nestfn.abs with
// that block made a nested function of its own name, and picfn.abs with it
// in the position-independent section of a Quor module; labels.abs with a
// hand-written assembler module (labels.asm, assembled with -g) linked with
// a C module.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "names.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"
#include "world.h"

namespace symstoretest {
namespace {

std::string ProgText(BSTR b) {
  std::string text = b ? zo::AnsiFromBstr(b) : "<null>";
  SysFreeString(b);
  return text;
}

std::vector<std::string> ProgNames(VARIANT& v) {
  std::vector<std::string> names = ListedNames(v);
  VariantClear(&v);
  return names;
}

std::string ProgFile(const std::string& name) {
  std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One of the programs of testdata, loaded.
class LoadedProgram : public World {
 protected:
  explicit LoadedProgram(const char* file) : file_(file) {}
  void SetUp() override {
    World::SetUp();
    omf = zc::MakeObject<symstore::COmf>();
    sandbox().writeFile(file_, ProgFile(file_));
    ASSERT_EQ(S_OK, omf->Load(CComBSTR(("C:\\" + std::string(file_)).c_str()).m_str));
  }
  void TearDown() override {
    omf = nullptr;
    World::TearDown();
  }
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;

 private:
  const char* file_;
};

class ToolchainProgram : public LoadedProgram {
 protected:
  ToolchainProgram() : LoadedProgram("prog.abs") {}
};

// Two modules named by their sources, and the linked sections.
TEST_F(ToolchainProgram, ModulesAndSections) {
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(S_OK, omf->GetModuleNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"Z:\\tmp\\zelt-symstore-programs\\prog.c",
                                                    "Z:\\tmp\\zelt-symstore-programs\\util.c"}));
  ASSERT_EQ(S_OK, omf->GetSectionNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"f_code", "f_area", "f_data"}));
  ASSERT_EQ(S_OK, omf->GetStaticVariableNames(&v));
  std::vector<std::string> publics = ProgNames(v);
  for (const char* name : {"_main", "_bump", "_twice", "_total", "_scale", "_state"})
    EXPECT_NE(std::find(publics.begin(), publics.end(), name), publics.end()) << name;

  // The module of an address inside the code of each.
  auto section = zc::MakeObject<symstore::COmfSection>();
  ASSERT_EQ(S_OK, section->AttachByName(CComBSTR("f_code").m_str));
  LONG start = -1;
  ASSERT_EQ(S_OK, section->GetStartAddress(&start));
  BSTR text = nullptr;
  ASSERT_EQ(S_OK, omf->GetModuleNameAt(start, &text));
  EXPECT_EQ("Z:\\tmp\\zelt-symstore-programs\\prog.c", ProgText(text));
}

// A static's address is a scope it is found in: the trace window collects
// the program's statics by name this way.
TEST_F(ToolchainProgram, EveryStaticIsFoundInTheScopeOfItsAddress) {
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(S_OK, omf->GetStaticVariableNames(&v));
  const std::vector<std::string> names = ProgNames(v);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    LONG address = -1;
    ASSERT_EQ(S_OK, zo::Invoke(omf.Get(), "GetSymbolAddress", DISPATCH_METHOD,
                               {CComVariant(name.c_str()), zo::ByRef(&address)}))
        << name;
    IDispatch* symbol = nullptr;
    ASSERT_EQ(S_OK, zo::Invoke(omf.Get(), "GetSymbolInScope", DISPATCH_METHOD,
                               {CComVariant(name.c_str()), CComVariant(address), zo::ByRef(&symbol)}))
        << name;
    ASSERT_NE(symbol, nullptr) << name;
    LONG found = -1;
    EXPECT_EQ(S_OK, zo::Invoke(symbol, "GetAddress", DISPATCH_METHOD, {zo::ByRef(&found)})) << name;
    EXPECT_EQ(found, address) << name;
    symbol->Release();
  }
}

class FullProgram : public LoadedProgram {
 protected:
  FullProgram() : LoadedProgram("progfull.abs") {}
  LONG NameAddress(const char* name) {
    LONG address = -1;
    EXPECT_EQ(S_OK, omf->GetNameAddress(CComBSTR(name).m_str, -1, &address)) << name;
    return address;
  }
  LONG SymbolAddress(const char* name) {
    LONG address = -1;
    EXPECT_EQ(S_OK, omf->GetSymbolAddress(CComBSTR(name).m_str, &address)) << name;
    return address;
  }
  std::vector<std::string> List(HRESULT (symstore::COmf::*list)(LONG, VARIANT*), LONG address) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(S_OK, ((*omf).*list)(address, &v));
    return ProgNames(v);
  }
  static zc::ComPtr<symstore::IOmfType> TypeOf(symstore::COmfSymbol& symbol) {
    IDispatch* object = nullptr;
    EXPECT_EQ(S_OK, symbol.GetType(&object));
    zc::ComPtr<symstore::IOmfType> type;
    if (object) {
      object->QueryInterface(symstore::IID_IOmfType, reinterpret_cast<void**>(&type));
      object->Release();
    }
    return type;
  }
};

// Both modules with their sources; the global and the module-local functions.
TEST_F(FullProgram, ModulesAndFunctions) {
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(S_OK, omf->GetModuleNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"prog_c", "util_c"}));
  ASSERT_EQ(S_OK, omf->GetSourceNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"Z:\\tmp\\zelt-symstore-programs\\prog.c",
                                                    "Z:\\tmp\\zelt-symstore-programs\\util.c"}));
  ASSERT_EQ(S_OK, omf->GetGlobalFunctionNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"bump", "main", "twice"})) << "C names are no encoded names";

  const LONG add = NameAddress("add"), bump = NameAddress("bump"), main = NameAddress("main"),
             twice = NameAddress("twice");
  EXPECT_EQ(bump, SymbolAddress("_bump"));
  EXPECT_EQ(main, SymbolAddress("_main"));
  EXPECT_LT(add, bump);
  EXPECT_LT(bump, main);
  EXPECT_EQ(List(&symstore::COmf::GetModuleFunctionNames, add), (std::vector<std::string>{"add"}));
  BSTR text = nullptr;
  ASSERT_EQ(S_OK, omf->GetModuleNameAt(twice, &text));
  EXPECT_EQ("util_c", ProgText(text));

  const struct {
    const char* name;
    LONG start;
    bool global;
    const char* arguments;
    const char* source;
    LONG line;
  } functions[] = {
      {"add", add, false, "int, int", "prog.c", 10},
      {"bump", bump, true, "void", "prog.c", 16},
      {"main", main, true, "void", "prog.c", 24},
      {"twice", twice, true, "int", "util.c", 5},
  };
  for (const auto& c : functions) {
    auto f = zc::MakeObject<symstore::COmfFunction>();
    // A module-local function is found by name inside its module only.
    EXPECT_EQ(c.global ? S_OK : S_FALSE, f->AttachByName(CComBSTR(c.name).m_str)) << c.name;
    ASSERT_EQ(S_OK, f->AttachByNameInModule(CComBSTR(c.name).m_str, c.start)) << c.name;
    LONG value = -1;
    EXPECT_EQ(S_OK, f->GetStartAddress(&value));
    EXPECT_EQ(c.start, value) << c.name;
    LONG end = -1;
    EXPECT_EQ(S_OK, f->GetEndAddress(&end));
    EXPECT_GT(end, c.start) << c.name;
    EXPECT_EQ(c.global ? S_OK : S_FALSE, f->IsGlobal()) << c.name;
    EXPECT_EQ(c.global ? S_FALSE : S_OK, f->IsModuleLocal()) << c.name;
    EXPECT_EQ(S_OK, f->GetArgumentsText(&text));
    EXPECT_EQ(c.arguments, ProgText(text)) << c.name;
    EXPECT_EQ(S_OK, f->GetTypeText(&text));
    EXPECT_EQ("int", ProgText(text)) << c.name;
    // Any address of the function, its last byte too, finds it.
    ASSERT_EQ(S_OK, omf->GetFunctionNameAt(end, &text));
    EXPECT_EQ(c.name, ProgText(text));
    LONG line = -1;
    ASSERT_EQ(S_OK, f->GetDefinition(&text, &line));
    EXPECT_EQ(std::string("Z:\\tmp\\zelt-symstore-programs\\") + c.source, ProgText(text));
    EXPECT_EQ(c.line, line) << c.name;
  }
}

// The function's first line record is the line of its body's opening brace.
TEST_F(FullProgram, Lines) {
  const struct {
    const char* function;
    LONG line;
    const char* source;
  } lines[] = {{"add", 10, "prog.c"}, {"bump", 16, "prog.c"}, {"main", 24, "prog.c"}, {"twice", 5, "util.c"}};
  for (const auto& c : lines) {
    const LONG start = NameAddress(c.function);
    LONG line = -1;
    ASSERT_EQ(S_OK, omf->GetLineAt(start, &line)) << c.function;
    EXPECT_EQ(c.line, line) << c.function;
    BSTR text = nullptr;
    ASSERT_EQ(S_OK, omf->GetSourceNameAt(start, &text));
    EXPECT_EQ(std::string("Z:\\tmp\\zelt-symstore-programs\\") + c.source, ProgText(text));
  }
}

// Parameters and locals in the frame and in registers, a function's static.
TEST_F(FullProgram, Locals) {
  const LONG add = NameAddress("add"), bump = NameAddress("bump"), main = NameAddress("main");
  EXPECT_EQ(List(&symstore::COmf::GetFunctionLocalNames, add), (std::vector<std::string>{"s", "a", "b"}));
  EXPECT_EQ(List(&symstore::COmf::GetFunctionLocalNames, bump), (std::vector<std::string>{"calls"}));
  EXPECT_EQ(List(&symstore::COmf::GetLocalNamesAt, main + 1), (std::vector<std::string>{"p"}));

  auto s = zc::MakeObject<symstore::COmfSymbol>();
  const struct {
    const char* name;
    LONG function;
    LONG frameOffset;  // -1: in a register
  } autos[] = {{"a", add, 4}, {"b", add, 6}, {"s", add, -1}, {"p", main, 4}};
  for (const auto& c : autos) {
    ASSERT_EQ(S_OK, s->AttachInFunction(CComBSTR(c.name).m_str, c.function)) << c.name;
    LONG offset = -1;
    if (c.frameOffset >= 0) {
      EXPECT_EQ(S_OK, s->IsAutomatic()) << c.name;
      EXPECT_EQ(S_OK, s->GetFrameOffset(&offset)) << c.name;
      EXPECT_EQ(c.frameOffset, offset) << c.name;
    } else {
      EXPECT_EQ(S_OK, s->IsRegister()) << c.name;
    }
    // Without a frame from the debugger an automatic has no address.
    LONG address = 0;
    EXPECT_EQ(S_FALSE, s->GetAddress(&address)) << c.name;
  }
  BSTR text = nullptr;
  ASSERT_EQ(S_OK, s->AttachInFunction(CComBSTR("a").m_str, add));
  EXPECT_EQ(S_OK, s->GetTypeText(&text));
  EXPECT_EQ("int", ProgText(text)) << "a parameter's type from its function's type";
  EXPECT_EQ(S_OK, s->GetQualifiedName(&text));
  EXPECT_EQ("prog_c:add:", ProgText(text));

  // The function's static lies in the data, beside the module's own.
  ASSERT_EQ(S_OK, s->AttachInFunction(CComBSTR("calls").m_str, bump));
  EXPECT_EQ(S_OK, s->IsStatic());
  LONG calls = -1;
  EXPECT_EQ(S_OK, s->GetAddress(&calls));
  auto section = zc::MakeObject<symstore::COmfSection>();
  ASSERT_EQ(S_OK, section->AttachByName(CComBSTR("f_area").m_str));
  LONG start = -1, size = 0;
  ASSERT_EQ(S_OK, section->GetStartAddress(&start));
  ASSERT_EQ(S_OK, section->GetSize(&size));
  EXPECT_GE(calls, start);
  EXPECT_LT(calls, start + size);
}

// A struct typedef, a bit-field struct and a pointer.
TEST_F(FullProgram, Types) {
  auto s = zc::MakeObject<symstore::COmfSymbol>();
  ASSERT_EQ(S_OK, s->AttachInFunction(CComBSTR("p").m_str, NameAddress("main")));
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, s->GetTypeText(&text));
  EXPECT_EQ("Point", ProgText(text));
  zc::ComPtr<symstore::IOmfType> point = TypeOf(*s);
  ASSERT_TRUE(point);
  EXPECT_EQ(S_OK, point->IsTypedef());
  EXPECT_EQ(S_OK, point->IsStruct());
  LONG size = 0;
  EXPECT_EQ(S_OK, point->GetSize(&size));
  EXPECT_EQ(4, size);
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(S_OK, point->GetMemberNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"x", "y"}));
  LONG offset = -1;
  EXPECT_EQ(S_OK, point->GetPlainMemberInfo(CComBSTR("y").m_str, &offset, nullptr, &text));
  EXPECT_EQ(2, offset);
  EXPECT_EQ("int", ProgText(text));

  ASSERT_EQ(S_OK, s->AttachByName(CComBSTR("state").m_str));
  EXPECT_EQ(S_OK, s->GetTypeText(&text));
  EXPECT_EQ("struct flags", ProgText(text));
  zc::ComPtr<symstore::IOmfType> flags = TypeOf(*s);
  ASSERT_TRUE(flags);
  const struct {
    const char* member;
    LONG offset;
    LONG width;
  } fields[] = {{"ready", 15, 1}, {"mode", 12, 3}};
  for (const auto& c : fields) {
    EXPECT_EQ(S_OK, flags->IsBitFieldMember(CComBSTR(c.member).m_str)) << c.member;
    LONG width = -1;
    VARIANT_BOOL isSigned = VARIANT_TRUE;
    ASSERT_EQ(S_OK, flags->GetBitFieldMemberInfo(CComBSTR(c.member).m_str, &offset, &width, &isSigned, nullptr, &text))
        << c.member;
    EXPECT_EQ(c.offset, offset) << c.member;
    EXPECT_EQ(c.width, width) << c.member;
    EXPECT_EQ(VARIANT_FALSE, isSigned) << c.member;
    EXPECT_EQ("<bitfield: " + std::to_string(c.width) + "bit>", ProgText(text));
  }
  EXPECT_EQ(S_FALSE, flags->GetPlainMemberInfo(CComBSTR("mode").m_str, &offset, nullptr, &text));
}

// Public variables, the modules' statics, by name and qualified name.
TEST_F(FullProgram, Globals) {
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(S_OK, omf->GetGlobalVariableNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"total", "state", "scale"}));
  EXPECT_EQ(SymbolAddress("_total"), SymbolAddress("total"));
  EXPECT_EQ(SymbolAddress("_scale"), SymbolAddress("scale"));

  const LONG add = NameAddress("add"), twice = NameAddress("twice");
  EXPECT_EQ(List(&symstore::COmf::GetModuleVariableNames, add), (std::vector<std::string>{"hits"}));
  EXPECT_EQ(List(&symstore::COmf::GetModuleVariableNames, twice), (std::vector<std::string>{"uses"}));
  auto s = zc::MakeObject<symstore::COmfSymbol>();
  ASSERT_EQ(S_OK, s->AttachInModule(CComBSTR("hits").m_str, add));
  EXPECT_EQ(S_OK, s->IsStatic());
  LONG hits = -1;
  ASSERT_EQ(S_OK, s->GetAddress(&hits));
  EXPECT_EQ(hits, SymbolAddress("prog_c:hits"));
  const LONG total = SymbolAddress("total");
  EXPECT_NE(hits, total);
  EXPECT_EQ(S_FALSE, s->IsGlobal());
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, s->GetTypeText(&text));
  EXPECT_EQ("int", ProgText(text));
  // Statics of two modules are apart, and neither is a public name.
  EXPECT_NE(hits, SymbolAddress("util_c:uses"));
  LONG none = 0;
  EXPECT_EQ(S_FALSE, omf->GetSymbolAddress(CComBSTR("hits").m_str, &none));
  EXPECT_EQ(-1, none);
}

class NestedBlock : public LoadedProgram {
 protected:
  NestedBlock() : LoadedProgram("nested.abs") {}
};

// Every statement's line in address order; the nested block is a function
// of its own inside sum, with its own variable.
TEST_F(NestedBlock, LinesAndTheBlocksVariables) {
  auto sum = zc::MakeObject<symstore::COmfFunction>();
  ASSERT_EQ(S_OK, sum->AttachByName(CComBSTR("sum").m_str));
  LONG start = -1, end = -1;
  ASSERT_EQ(S_OK, sum->GetStartAddress(&start));
  ASSERT_EQ(S_OK, sum->GetEndAddress(&end));
  std::vector<LONG> lines;
  for (LONG address = start; address <= end; ++address) {
    LONG line = -1;
    ASSERT_EQ(S_OK, omf->GetLineAt(address, &line)) << address;
    if (lines.empty() || lines.back() != line) lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<LONG>{2, 4, 7, 8, 9, 11}));

  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(S_OK, sum->GetLocalNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"t", "n"}));
  // A block of sum is no nested function of its own.
  sum->GetNestedFunctionNames(&v);
  EXPECT_TRUE(ProgNames(v).empty());

  // The block begins at the first instruction of line 7.
  LONG block = start;
  for (LONG line = -1; block <= end && line != 7; ++block) omf->GetLineAt(block, &line);
  --block;
  auto inner = zc::MakeObject<symstore::COmfFunction>();
  ASSERT_EQ(S_OK, inner->AttachByAddress(block));
  EXPECT_EQ(S_OK, inner->IsNestedBlock());
  LONG value = -1;
  EXPECT_EQ(S_OK, inner->GetStartAddress(&value));
  EXPECT_EQ(block, value);
  ASSERT_EQ(S_OK, inner->GetLocalNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"k"}));
  ASSERT_EQ(S_OK, omf->GetLocalNamesAt(block, &v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"k"}));
  ASSERT_EQ(S_OK, omf->GetLocalNamesAt(start, &v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"t", "n"}));

  auto k = zc::MakeObject<symstore::COmfSymbol>();
  ASSERT_EQ(S_OK, k->AttachInFunction(CComBSTR("k").m_str, block));
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, k->GetTypeText(&text));
  EXPECT_EQ("int[2]", ProgText(text));
  EXPECT_EQ(S_OK, k->GetFrameOffset(&value));
  EXPECT_EQ(0, value);
}

class NestedFunction : public LoadedProgram {
 protected:
  NestedFunction() : LoadedProgram("nestfn.abs") {}
};

// A named block inside sum is a nested function: listed and bound by its
// own name, shown under its outermost function's name.
TEST_F(NestedFunction, IsFoundByItsOwnName) {
  auto sum = zc::MakeObject<symstore::COmfFunction>();
  ASSERT_EQ(S_OK, sum->AttachByName(CComBSTR("sum").m_str));
  LONG start = -1;
  ASSERT_EQ(S_OK, sum->GetStartAddress(&start));
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(S_OK, sum->GetNestedFunctionNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"inner"}));

  auto inner = zc::MakeObject<symstore::COmfFunction>();
  ASSERT_EQ(S_OK, inner->AttachNestedByName(CComBSTR("inner").m_str, start));
  EXPECT_EQ(S_OK, inner->IsNested());
  EXPECT_EQ(S_FALSE, inner->IsNestedBlock());
  LONG value = -1;
  ASSERT_EQ(S_OK, inner->GetAttributes(&value));
  EXPECT_EQ(8, value);
  ASSERT_EQ(S_OK, inner->GetArgumentPlacement(&value));
  EXPECT_EQ(1, value);
  BSTR text = nullptr;
  ASSERT_EQ(S_OK, inner->GetName(&text));
  EXPECT_EQ("inner", ProgText(text));
  ASSERT_EQ(S_OK, inner->GetDisplayName(&text));
  EXPECT_EQ("sum", ProgText(text));
  LONG innerStart = -1;
  ASSERT_EQ(S_OK, inner->GetStartAddress(&innerStart));
  EXPECT_GT(innerStart, start);
  auto at = zc::MakeObject<symstore::COmfFunction>();
  ASSERT_EQ(S_OK, at->AttachByAddress(innerStart));
  EXPECT_EQ(S_OK, at->IsNested()) << "the innermost function holds the address";

  // Bound at an address outside sum, or as a block of another name, it is not found.
  EXPECT_EQ(S_FALSE, inner->AttachNestedByName(CComBSTR("inner").m_str, 0x7FFFFF));
  EXPECT_EQ(S_FALSE, inner->AttachNestedByName(CComBSTR("sum").m_str, start));
}

class PicProgram : public LoadedProgram {
 protected:
  PicProgram() : LoadedProgram("picfn.abs") {}
  bool Relocated() {
    for (long id : host->NotificationIds())
      if (id == symstore::kNotifyPicRelocated) return true;
    return false;
  }
};

// _PIC_LABEL_00 gives the base: the section and everything in it move
// there without a dialog, and the base is remembered for the program.
TEST_F(PicProgram, LabelBaseMovesTheSection) {
  auto sum = zc::MakeObject<symstore::COmfFunction>();
  ASSERT_EQ(S_OK, sum->AttachByName(CComBSTR("sum").m_str));
  LONG start = -1, size = 0;
  ASSERT_EQ(S_OK, sum->GetStartAddress(&start));
  ASSERT_EQ(S_OK, sum->GetSize(&size));
  ASSERT_NE(0x8000, start);
  EXPECT_EQ(S_OK, omf->IsPicSectionAddress(start));

  VARIANT_BOOL changed = VARIANT_FALSE;
  ASSERT_EQ(S_OK, omf->AskPicBase(VARIANT_TRUE, &changed));
  EXPECT_EQ(VARIANT_TRUE, changed);
  EXPECT_TRUE(Relocated());
  EXPECT_EQ(0x8000, debugger->profileInts["Program/PicDefault_00"]);

  auto moved = zc::MakeObject<symstore::COmfFunction>();
  ASSERT_EQ(S_OK, moved->AttachByName(CComBSTR("sum").m_str));
  LONG now = -1;
  ASSERT_EQ(S_OK, moved->GetStartAddress(&now));
  EXPECT_EQ(0x8000, now);
  EXPECT_EQ(S_OK, omf->IsPicSectionAddress(0x8000));
  EXPECT_EQ(S_OK, omf->IsPicSectionAddress(0x8000 + size - 1));
  EXPECT_EQ(S_FALSE, omf->IsPicSectionAddress(0x8000 + size));
  if (start + size <= 0x8000 || start >= 0x8000 + size) {
    EXPECT_EQ(S_FALSE, omf->IsPicSectionAddress(start));
  }
  LONG line = -1;
  ASSERT_EQ(S_OK, omf->GetLineAt(0x8000, &line));
  EXPECT_EQ(2, line);

  // Already at its base: asked again, nothing moves.
  changed = VARIANT_FALSE;
  ASSERT_EQ(S_OK, omf->AskPicBase(VARIANT_TRUE, &changed));
  ASSERT_EQ(S_OK, moved->AttachByName(CComBSTR("sum").m_str));
  ASSERT_EQ(S_OK, moved->GetStartAddress(&now));
  EXPECT_EQ(0x8000, now);
}

// Address expressions as the debugger windows ask for them by name: a
// function, a function plus an offset, an address and a number through
// EvaluateAddress give a result whose kind names the getter of the address.
// A raw evaluation that ends without a value (a number or a function has no
// location) fails and hands out no result, so that a caller can read the
// text as a number instead.
TEST_F(FullProgram, AddressExpressionsGiveAKindOrFail) {
  IDispatch* evaluate = symstore::SharedEvaluate();  // not counted
  ASSERT_TRUE(evaluate);
  struct Case {
    const char* member;
    const char* text;
    HRESULT hr;
    LONG kind, value;
  };
  const LONG main = NameAddress("main"), bump = NameAddress("bump"), total = SymbolAddress("total");
  const Case cases[] = {
      {"EvaluateAddress", "main", S_OK, 5, main},     {"EvaluateAddress", "bump+2", S_OK, 5, bump + 2},
      {"EvaluateAddress", "0x1010", S_OK, 1, 0x1010}, {"EvaluateAddress", "&total", S_OK, 5, total},
      {"EvaluateRaw", "total", S_OK, 5, total},       {"EvaluateRaw", "0x1010", E_FAIL, 0, 0},
      {"EvaluateRaw", "main", E_FAIL, 0, 0},
  };
  for (const Case& c : cases) {
    IDispatch* result = nullptr;
    EXPECT_EQ(c.hr, zo::Invoke(evaluate, c.member, DISPATCH_METHOD, {CComVariant(c.text), zo::ByRef(&result)}))
        << c.member << ' ' << c.text;
    if (c.hr != S_OK) {
      EXPECT_FALSE(result) << c.text;
      if (result) result->Release();
      continue;
    }
    ASSERT_TRUE(result) << c.text;
    zc::ComPtr<IDispatch> held;
    held.Attach(result);
    LONG kind = 0, value = -1;
    EXPECT_EQ(S_OK, zo::Invoke(result, "GetKind", DISPATCH_METHOD, {zo::ByRef(&kind)})) << c.text;
    EXPECT_EQ(c.kind, kind) << c.text;
    const char* getter = kind == 1 ? "GetIntegerValue" : "GetAddressValue";
    EXPECT_EQ(S_OK, zo::Invoke(result, getter, DISPATCH_METHOD, {zo::ByRef(&value)})) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
  }
}

class AssemblerLabels : public LoadedProgram {
 protected:
  AssemblerLabels() : LoadedProgram("labels.abs") {}
};

// The assembler module's public labels, local labels and EQU name have the
// addresses and value of the linker's map (qrbind -l -lg -ll), next to the
// C module's names; a public label is listed once.
TEST_F(AssemblerLabels, LoadWithTheirLinkedAddresses) {
  struct Case {
    const char* name;
    LONG address;
  };
  const Case cases[] = {{"_table", 0x1A},       {"_tail", 0x24},        {"_blink", 0x14},   {"_picked", 0x18},
                        {"labels:inner", 0x22}, {"labels:again", 0x15}, {"labels:COUNT", 4}};
  for (const Case& c : cases) {
    LONG address = -1;
    EXPECT_EQ(S_OK, omf->GetSymbolAddress(CComBSTR(c.name).m_str, &address)) << c.name;
    EXPECT_EQ(c.address, address) << c.name;
  }
  // Each public label once, though the external part names it too.
  for (HRESULT (symstore::COmf::*list)(VARIANT*) :
       {&symstore::COmf::GetPublicSymbolNames, &symstore::COmf::GetStaticVariableNames}) {
    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(S_OK, ((*omf).*list)(&v));
    const std::vector<std::string> names = ProgNames(v);
    for (const char* label : {"_table", "_tail", "_blink"})
      EXPECT_EQ(1, std::count(names.begin(), names.end(), label)) << label;
  }
  auto main = zc::MakeObject<symstore::COmfFunction>();
  ASSERT_EQ(S_OK, main->AttachByName(CComBSTR("main").m_str));
  LONG start = -1;
  ASSERT_EQ(S_OK, main->GetStartAddress(&start));
  EXPECT_EQ(0, start);
}

}  // namespace
}  // namespace symstoretest
