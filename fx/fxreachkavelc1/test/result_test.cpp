// Coverage per variable through stand-ins of the object-file manager and
// its symbol object.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "com/objbase.h"
#include "com/server.h"
#include "coveragefunction.h"
#include "fxcfakes.h"
#include "fxcworld.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "oleaut/safearray.h"

namespace {

constexpr IID kResultIidOmf = zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}");
constexpr CLSID kResultClsidSymbol = zc::MakeGuid("{49545102-0513-11D4-A13D-080090000179}");
constexpr IID kResultIidSymbol = zc::MakeGuid("{49545101-0513-11D4-A13D-080090000179}");

// A variable spans address to address + size - 1, so size 4 at 0x100 takes in 0x103.
struct ProgramVariable {
  LONG address, size;
  std::string section;
};

// The loaded program: variables by name, the source at the program counter.
struct FakeProgram {
  std::map<std::string, ProgramVariable> variables;
  std::vector<std::string> globals, statics, otherSections;
  std::string source = "main.c";
  bool listsFail = false;  // the name lists are no arrays
};
// Global because the class factories create the symbol objects without any link to the fixture.
// SetUp resets it for each test.
FakeProgram g_program;

// The array passes to whoever receives the variant, so it is not cleared here.
VARIANT TextArray(const std::vector<std::string>& texts) {
  VARIANT v;
  VariantInit(&v);
  fxc::GiveTexts(texts, &v);
  return v;
}

// Called by method name through the dispatch table below, as the code under test has no C++
// interface for it.
class FakeOmf : public zc::ComClass<FakeOmf, zo::DispatchImpl<IDispatch, FakeOmf>> {
 public:
  HRESULT GetSourceNameAt(LONG, BSTR* text) {
    *text = zo::BstrFromAnsi(g_program.source);
    return S_OK;
  }
  HRESULT GetSectionNameAt(LONG address, BSTR* text) {
    // Matches a variable's first address only, not the addresses inside it.
    for (const auto& [name, v] : g_program.variables)
      if (v.address == address) *text = zo::BstrFromAnsi(v.section);
    return S_OK;
  }
  HRESULT GetGlobalVariableNames(VARIANT* out) {
    *out = TextArray(g_program.globals);
    return S_OK;
  }
  HRESULT GetStaticVariableNames(VARIANT* out) {
    *out = TextArray(g_program.statics);
    return S_OK;
  }
  HRESULT GetOtherSectionNames(VARIANT* out) {
    // Of the three lists only this one can fail; the output is then left untouched.
    if (g_program.listsFail) return E_FAIL;
    *out = TextArray(g_program.otherSections);
    return S_OK;
  }
  // The own id answers with the plain dispatch pointer. AddRef is needed because the caller
  // releases what it gets.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != kResultIidOmf) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
};

// The pointer argument is unused and just selects the overload for the class. The table is built
// on the first call and shared by all objects; its argument types must match the method
// signatures.
const zo::DispatchTable& DispatchTableOf(FakeOmf*) {
  using F = FakeOmf;
  static const zo::DispatchTable table(
      "IOmf", kResultIidOmf,
      {
          zo::Method<&F::GetSourceNameAt, VT_I4, VT_BSTR | VT_BYREF>("GetSourceNameAt"),
          zo::Method<&F::GetSectionNameAt, VT_I4, VT_BSTR | VT_BYREF>("GetSectionNameAt"),
          zo::Method<&F::GetGlobalVariableNames, VT_VARIANT | VT_BYREF>("GetGlobalVariableNames"),
          zo::Method<&F::GetStaticVariableNames, VT_VARIANT | VT_BYREF>("GetStaticVariableNames"),
          zo::Method<&F::GetOtherSectionNames, VT_VARIANT | VT_BYREF>("GetOtherSectionNames"),
      });
  return table;
}

// AttachByName comes first; address and size then answer for the attached variable, and are 0
// before that.
class FakeSymbol : public zc::ComClass<FakeSymbol, zo::DispatchImpl<IDispatch, FakeSymbol>> {
 public:
  HRESULT AttachByName(BSTR name) {
    auto it = g_program.variables.find(zo::AnsiFromBstr(name));
    // S_FALSE passes a SUCCEEDED test, so a caller has to compare with S_OK to notice an unknown
    // name.
    if (it == g_program.variables.end()) return S_FALSE;  // as the symbol object answers
    // A copy, so later changes to g_program do not reach an object already attached.
    attached_ = it->second;
    return S_OK;
  }
  HRESULT GetAddress(LONG* address) {
    *address = attached_.address;
    return S_OK;
  }
  HRESULT GetTypeSize(LONG* size) {
    *size = attached_.size;
    return S_OK;
  }

 private:
  ProgramVariable attached_{};
};

const zo::DispatchTable& DispatchTableOf(FakeSymbol*) {
  using F = FakeSymbol;
  static const zo::DispatchTable table("IOmfSymbol", kResultIidSymbol,
                                       {
                                           zo::Method<&F::AttachByName, VT_BSTR>("AttachByName"),
                                           zo::Method<&F::GetAddress, VT_I4 | VT_BYREF>("GetAddress"),
                                           zo::Method<&F::GetTypeSize, VT_I4 | VT_BYREF>("GetTypeSize"),
                                       });
  return table;
}

class SymbolFactory : public zc::ComClass<SymbolFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    // Each call gives a new, unattached object. The temporary pointer drops its reference at the
    // end of the statement, which leaves the one QueryInterface handed out, or destroys the object
    // if the id was refused.
    return zc::MakeObject<FakeSymbol>()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

constexpr CLSID kResultClsidSource = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");
constexpr IID kResultIidSource = zc::MakeGuid("{9B4B99D5-0917-11D4-A140-080090000179}");

// The program's sources by name: {first statement, last statement, its length}.
std::map<std::string, std::array<LONG, 3>> g_sources;

// Stands for one source file. -1 as first or last address means that the source has no code, which
// is also the state before attaching.
class FakeSource : public zc::ComClass<FakeSource, zo::DispatchImpl<IDispatch, FakeSource>> {
 public:
  HRESULT AttachByName(BSTR name) {
    auto it = g_sources.find(zo::AnsiFromBstr(name));
    if (it == g_sources.end()) return S_FALSE;
    code_ = it->second;
    return S_OK;
  }
  HRESULT GetFirstCodeAddress(LONG* address) {
    *address = code_[0];
    // The address is written in either case; the result tells whether it counts.
    return code_[0] < 0 ? S_FALSE : S_OK;
  }
  HRESULT GetLastCodeAddress(LONG* address) {
    *address = code_[1];
    return code_[1] < 0 ? S_FALSE : S_OK;
  }
  // Gives one length for every address, which is enough because the tests need it for the last
  // statement only.
  HRESULT GetStatementLengthAt(LONG, LONG* length, IDispatch** other) {
    *length = code_[2];
    if (other) *other = nullptr;
    return S_OK;
  }

 private:
  std::array<LONG, 3> code_{-1, -1, 0};
};

const zo::DispatchTable& DispatchTableOf(FakeSource*) {
  using F = FakeSource;
  static const zo::DispatchTable table(
      "IOmfSource", kResultIidSource,
      {
          zo::Method<&F::AttachByName, VT_BSTR>("AttachByName"),
          zo::Method<&F::GetFirstCodeAddress, VT_I4 | VT_BYREF>("GetFirstCodeAddress"),
          zo::Method<&F::GetLastCodeAddress, VT_I4 | VT_BYREF>("GetLastCodeAddress"),
          zo::Method<&F::GetStatementLengthAt, VT_I4, VT_I4 | VT_BYREF, VT_DISPATCH | VT_BYREF>("GetStatementLengthAt"),
      });
  return table;
}

class SourceFactory : public zc::ComClass<SourceFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    return zc::MakeObject<FakeSource>()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// Connects the object to a fake target, an object-file manager found through the host, and a
// symbol class found through COM. Tests then only change g_program and read the outcome as text.
class CoverageResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<fxcfake::ModuleWorld>(fxreach::ThePartners());
    target.kinds = {kTetherInfo, kTetherCoverage};
    target.cpuInfo[9] = 16;
    // The target must be set before Initialize, which works with it through the partners.
    fxreach::ThePartners().SetTarget(&target);
    world->manager->SetConfig("Coverage", "Sensitive", "1");
    ASSERT_EQ(object.Initialize(), S_OK);
    omf = zc::MakeObject<FakeOmf>();
    world->host->SetObject("SymStore.Omf", static_cast<IDispatch*>(omf.Get()));
    auto factory = zc::MakeObject<SymbolFactory>();
    // COM keeps its own reference to the factory, so the local pointer may go. The cookie is
    // needed to revoke the class in TearDown.
    CoRegisterClassObject(kResultClsidSymbol, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                          REGCLS_MULTIPLEUSE, &cookie);
    g_program = FakeProgram{};
    g_program.variables = {{"hit", {0x100, 4, "DATA"}}, {"miss", {0x200, 2, "DATA"}}, {"code", {0x300, 1, "CODE"}}};
    // 0x102 lies inside hit (0x100 to 0x103) and outside miss (0x200 and 0x201) and code (0x300).
    target.covered = {0x102};
  }
  void TearDown() override {
    // The object goes first, while its partners still exist; the host entry is removed before the
    // world that owns the host.
    object.Terminate();
    CoRevokeClassObject(cookie);
    world->host->SetObject("SymStore.Omf", nullptr);
    world.reset();
  }
  // Turns the two parallel arrays into text such as "hit=1 miss=0 ". Both variants go in
  // uninitialised, so GetCoverageResult must set them even when it fails; an empty text means that
  // no name array came back.
  std::string Result(HRESULT expected) {
    VARIANT flags, names;
    EXPECT_EQ(object.GetCoverageResult(&flags, &names), expected);
    std::string out;
    if (names.vt == (VT_ARRAY | VT_BSTR)) {
      LONG hi = -1;
      SafeArrayGetUBound(names.parray, 1, &hi);
      for (LONG i = 0; i <= hi; ++i) {
        BSTR b = nullptr;
        unsigned char mark = 0;
        // SafeArrayGetElement hands out a copy of the text, which is why each one is freed below.
        SafeArrayGetElement(names.parray, &i, &b);
        SafeArrayGetElement(flags.parray, &i, &mark);
        out += zo::AnsiFromBstr(b) + "=" + std::to_string(mark) + " ";
        SysFreeString(b);
      }
    }
    VariantClear(&flags);
    VariantClear(&names);
    return out;
  }

  std::unique_ptr<fxcfake::ModuleWorld> world;
  fxcfake::FakeTarget target;
  fxreach::CCoverageFunctionKavelc1 object;
  zc::ComPtr<zc::ComObject<FakeOmf>> omf;
  DWORD cookie = 0;
};

TEST_F(CoverageResultTest, GlobalVariablesOfACSource) {
  g_program.globals = {"hit", "miss"};
  // One reached address is enough to mark the whole variable.
  EXPECT_EQ(Result(S_OK), "hit=1 miss=0 ");
}

TEST_F(CoverageResultTest, AssemblerSourcesTakeStaticsOfOtherSections) {
  g_program.source = "start.ASM";
  g_program.statics = {"hit", "miss", "code"};
  g_program.otherSections = {"CODE", "DATA"};
  // For an assembler source a static counts when its section is in the list of other sections. BSS
  // is not listed, so miss drops out, while hit (DATA) and code (CODE) stay.
  g_program.variables["miss"].section = "BSS";
  EXPECT_EQ(Result(S_OK), "hit=1 code=0 ");
  g_program.statics.push_back("unknown");
  // One name the symbol object does not know fails the whole query, and the results of the others
  // are not given out.
  EXPECT_EQ(Result(static_cast<HRESULT>(0x8004FF00)), "");
  // Without the section names there is nothing to select: 1, outputs empty.
  g_program.listsFail = true;
  EXPECT_EQ(Result(S_FALSE), "");
}

TEST_F(CoverageResultTest, ProgramRequestReadsTheVariablesPages) {
  g_program.globals = {"miss"};
  VARIANT program;
  VariantInit(&program);
  program.vt = VT_I2;
  program.iVal = 1;
  EXPECT_EQ(object.GetCoverageData(program), S_OK);
  // miss at 0x200 lies on page 0, so the request costs one read, at address 0.
  EXPECT_EQ(target.coverageReads, std::vector<ULONG>{0});
}

TEST_F(CoverageResultTest, WithoutTheObjectFileManager) {
  world->host->SetObject("SymStore.Omf", nullptr);
  EXPECT_EQ(Result(E_NOINTERFACE), "");
}

// A text names the address group of that name: the code of the program's
// source, first statement to the end of the last.
TEST_F(CoverageResultTest, AddressGroupRequestReadsTheSourcesCodePages) {
  auto factory = zc::MakeObject<SourceFactory>();
  DWORD sourceCookie = 0;
  CoRegisterClassObject(kResultClsidSource, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                        REGCLS_MULTIPLEUSE, &sourceCookie);
  // The code ends with the last statement: 0x2FFA + 4 is 0x2FFE, so 0x2FFD is the last address and
  // page 0x3000 is not read. A source without code, an unknown one and an empty name all give
  // S_FALSE and no read.
  g_sources = {{"main.c", {0x1000, 0x2FFA, 4}}, {"empty.c", {-1, -1, 0}}};
  struct Case {
    const char* name;
    HRESULT result;
    std::vector<ULONG> pages;
  } cases[] = {
      {"main.c", S_OK, {0x1000, 0x2000}},
      {"empty.c", S_FALSE, {}},
      {"other.c", S_FALSE, {}},
      {"", S_FALSE, {}},
  };
  for (const Case& c : cases) {
    target.coverageReads.clear();
    CComVariant request(c.name);
    EXPECT_EQ(object.GetCoverageData(request), c.result) << c.name;
    EXPECT_EQ(target.coverageReads, c.pages) << c.name;
  }
  // TearDown knows only the symbol class's cookie, so this one is revoked here.
  CoRevokeClassObject(sourceCookie);
}

}  // namespace
