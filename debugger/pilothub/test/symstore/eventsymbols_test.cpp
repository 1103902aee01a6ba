// Event points and performance sections resolved against the real
// object-file manager with a program our toolchain built
// (symbols/symstore/testdata): symbols, functions, lines and expressions
// with their locations, and a section's end moved back to the start of the
// instruction that holds it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/comptr.h"
#include "com/objbase.h"
#include "dbgfunc/eventinfo.h"
#include "dbgfunc/performanceinfo.h"
#include "dbgfunc/tuninginfo.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/dataobjects.h"
#include "pilothub/session.h"
#include "symstore/evalobjects.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherPerformance.h"
#include "debuggerfakes/fakememory.h"
#include "oleaut/safearray.h"
#include "classregistry.h"
#include "programs.h"
#include "world.h"

namespace evsym {

using pilothub::IEventInfo;

// The performance service: the settings sent.
class SymPerformance : public CTetherPerformance {
 public:
  struct Setting {
    ULONG start, end, smaller, larger;
  };
  std::vector<Setting> settings;
  int SetPerformanceMode(int) override { return 0; }
  int SetPerformanceAll(int, int, int, ULONG* a1, ULONG* a2, ULONG* a3, ULONG* a4) override {
    settings.push_back({*a1, *a2, *a3, *a4});
    return 0;
  }
  int ReadPerformanceAll(int, CTetherPerformanceResult*) override { return 0; }
  int SetPointToPoint(CTetherParameter*, CTetherParameter*, int, int, ULONG*, ULONG*) override { return 0; }
  int ReadPointToPoint(CTetherPointToPointResult*) override { return 0; }
};

// The memory command as the section asks it: "MemoryReadDisasm" hands the
// address back in a byte array, and the instruction length is scripted by
// address (2 otherwise).
class SymMemoryCommand : public zc::ComClass<SymMemoryCommand, dbgfake::MemoryCommandDefaults, pilothub::IDebugCommon> {
 public:
  std::map<ULONG, SHORT> lengths;
  std::vector<ULONG> measured;
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT Initialize() override { return S_OK; }
  HRESULT LoadProfile() override { return S_OK; }
  HRESULT SaveProfile() override { return S_OK; }
  HRESULT Terminate() override { return S_OK; }
  HRESULT GetFunctionIdByName(BSTR name, LONG* id) override {
    *id = 0;
    return zo::AnsiFromBstr(name) == "MemoryReadDisasm" ? S_OK : E_INVALIDARG;
  }
  HRESULT GetFunctionParams(LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out) override {
    if (id != 0 || in.vt != VT_UI4) return E_INVALIDARG;
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 4);
    for (LONG i = 0; i < 4; ++i) {
      BYTE b = static_cast<BYTE>(in.ulVal >> (8 * i));
      SafeArrayPutElement(bytes, &i, &b);
    }
    out->vt = VT_ARRAY | VT_UI1;
    out->parray = bytes;
    return S_OK;
  }
  HRESULT OnNotify(LONG, VARIANT, VARIANT) override { return S_OK; }
  HRESULT SetFunctionObjects(VARIANT) override { return S_OK; }
  HRESULT GetInstructionLength(LONG mode, VARIANT data, SHORT* length) override {
    if (mode != 2 || data.vt != (VT_ARRAY | VT_UI1)) return E_INVALIDARG;
    ULONG address = 0;
    for (LONG i = 3; i >= 0; --i) {
      BYTE b = 0;
      SafeArrayGetElement(data.parray, &i, &b);
      address = (address << 8) | b;
    }
    measured.push_back(address);
    auto it = lengths.find(address);
    *length = it == lengths.end() ? 2 : it->second;
    return S_OK;
  }
};

class SymTarget : public CTetherObject {
 public:
  SymPerformance performance;
  CTetherCommand* GetInterface(int kind) override { return kind == kTetherPerformance ? &performance : nullptr; }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
};

std::string SymText(BSTR b) {
  std::string s = b ? zo::AnsiFromBstr(b) : std::string("<null>");
  SysFreeString(b);
  return s;
}

class EventSymbols : public symstoretest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    classes_ = std::make_unique<symstoretest::ClassRegistry>();
    ASSERT_TRUE(classes_->AddModelClasses());
    omf = zc::MakeObject<symstore::COmf>();
    evaluate = zc::MakeObject<symstore::CEvaluate>();
    host->SetObject("SymStore.Omf", static_cast<symstore::IOmf*>(omf.Get()));
    host->SetObject("SymStore.Evaluate", static_cast<symstore::IEvaluate*>(evaluate.Get()));
    zaddin::State().app = host.Get();
    pilothub::SetSessionTarget(&target);
  }
  void TearDown() override {
    pilothub::SetSessionTarget(nullptr);
    zaddin::State().app = nullptr;
    evaluate = nullptr;
    omf = nullptr;
    classes_.reset();
    CoUninitialize();
    World::TearDown();
  }

  void Load(const char* file) { symprog::LoadKept(sandbox(), *omf.Get(), file); }
  // A program of symbols/symstore/testdata compiled by the run tree's
  // toolchain, loaded.
  void LoadCompiled(const char* name) { symprog::LoadCompiled(sandbox(), *omf.Get(), name); }
  // The address of a source line's statement, as the source object gives it.
  LONG LineAddress(const char* file, LONG line) {
    auto source = zc::MakeObject<symstore::COmfSource>();
    LONG address = -1;
    EXPECT_EQ(S_OK, source->AttachByName(CComBSTR(file).m_str));
    EXPECT_EQ(S_OK, source->GetLineAddress(line, 0, &address)) << line;
    return address;
  }
  LONG PublicAddress(const char* name) {
    LONG address = -1;
    EXPECT_EQ(S_OK, omf->GetSymbolAddress(CComBSTR(name).m_str, &address)) << name;
    return address;
  }

  static zc::ComPtr<IEventInfo> NewEvent() {
    const pilothub::DataClass* c = pilothub::FindDataClass("EventInfo");
    zc::ComPtr<IEventInfo> event;
    if (c) {
      EXPECT_EQ(c->create(nullptr, pilothub::IID_IEventInfo, reinterpret_cast<void**>(&event)), S_OK);
    }
    return event;
  }

  struct Resolved {
    HRESULT hr;
    SHORT resolved, type;
    LONG start, end;
    std::string location;
    LONG line;
  };
  // An event of an address type described by its texts, resolved.
  Resolved Resolve(SHORT type, const char* symbol, const char* file, const char* function, const char* address) {
    zc::ComPtr<IEventInfo> event = NewEvent();
    Resolved r{};
    if (!event) return r;
    event->put_AddressType(type);
    if (*symbol) event->put_Symbol(CComBSTR(symbol).m_str);
    if (*file) event->put_SourceFile(CComBSTR(file).m_str);
    if (*function) event->put_FunctionName(CComBSTR(function).m_str);
    if (*address) event->put_AddressS(CComBSTR(address).m_str);
    r.hr = event->ResolveAddress(0);
    event->get_Resolved(&r.resolved);
    event->get_AddressType(&r.type);
    event->get_AddressSValue(&r.start);
    event->get_AddressEValue(&r.end);
    BSTR text = nullptr;
    event->GetDisplayAddress(&text, &r.line);
    r.location = SymText(text);
    return r;
  }

  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;
  zc::ComPtr<zc::ComObject<symstore::CEvaluate>> evaluate;
  SymTarget target;

 private:
  std::unique_ptr<symstoretest::ClassRegistry> classes_;
};

// Public and static symbols by name, in a function and in a file; their
// size gives the end address and their definition the location.
TEST_F(EventSymbols, SymbolsResolveToTheirRangeAndDefinition) {
  Load("progfull.abs");
  const LONG total = PublicAddress("total");
  const LONG scale = PublicAddress("scale");
  LONG calls = -1, hits = -1;
  {
    auto f = zc::MakeObject<symstore::COmfFunction>();
    ASSERT_EQ(S_OK, f->AttachByName(CComBSTR("bump").m_str));
    IDispatch* object = nullptr;
    ASSERT_EQ(S_OK, f->GetSymbol(CComBSTR("calls").m_str, &object));
    zc::ComPtr<symstore::IOmfSymbol> symbol;
    object->QueryInterface(symstore::IID_IOmfSymbol, reinterpret_cast<void**>(&symbol));
    object->Release();
    ASSERT_TRUE(symbol);
    ASSERT_EQ(S_OK, symbol->GetAddress(&calls));
    hits = PublicAddress("prog_c:hits");
  }
  LONG intSize = 0;
  {
    auto s = zc::MakeObject<symstore::COmfSymbol>();
    ASSERT_EQ(S_OK, s->AttachByName(CComBSTR("total").m_str));
    ASSERT_EQ(S_OK, s->GetTypeSize(&intSize));
    ASSERT_GT(intSize, 0);
  }
  struct Case {
    const char* symbol;
    const char* file;
    const char* function;
    LONG start;
    const char* location;
  };
  const Case cases[] = {
      {"total", "", "", total, "prog.c"},
      {"scale", "", "", scale, "util.c"},
      {"calls", "", "bump", calls, "prog.c"},
      {"calls", "D:\\elsewhere\\prog.c", "bump", calls, "prog.c"},
      {"calls", "/elsewhere/prog.c", "bump", calls, "prog.c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + " " + c.file + " " + c.function);
    const Resolved r = Resolve(0, c.symbol, c.file, c.function, "");
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.resolved, 1);
    EXPECT_EQ(r.type, 0);
    EXPECT_EQ(r.start, c.start);
    EXPECT_EQ(r.end, c.start + intSize - 1);
    EXPECT_NE(r.location.find(c.location), std::string::npos) << r.location;
    EXPECT_GT(r.line, 0);
  }
  EXPECT_NE(hits, calls);

  // Not found in the named function, or in a file that is not the
  // program's: the member fails and the event stays unresolved.
  for (const Case& c :
       {Case{"nosuch", "", "bump", 0, ""}, Case{"calls", "", "nosuch", 0, ""}, Case{"total", "other.c", "", 0, ""}}) {
    SCOPED_TRACE(std::string(c.symbol) + " " + c.function);
    const Resolved r = Resolve(0, c.symbol, c.file, c.function, "");
    EXPECT_EQ(r.hr, static_cast<HRESULT>(0x8004FF00));
    EXPECT_EQ(r.resolved, -1);
  }
}

// A public name that is not found falls back to the address text, which the
// evaluator reads: the event becomes an expression event with the
// expression's location.
TEST_F(EventSymbols, AnUnknownNameFallsBackToTheAddressExpression) {
  Load("progfull.abs");
  const LONG total = PublicAddress("total");
  Resolved r = Resolve(0, "nosuch", "", "", "0x100");
  EXPECT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.resolved, 1);
  EXPECT_EQ(r.start, 0x100);
  EXPECT_EQ(r.type, -1);

  r = Resolve(0, "nosuch", "", "", "&total");
  EXPECT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.start, total);
  EXPECT_EQ(r.type, -1);

  // An expression event takes the expression's location; a variable's
  // name gives its value (no target memory here: 0), its address "&".
  r = Resolve(3, "", "", "", "&total");
  EXPECT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.start, total);
  EXPECT_EQ(r.type, 3);
  EXPECT_NE(r.location.find("prog.c"), std::string::npos) << r.location;
  r = Resolve(3, "", "", "", "total");
  EXPECT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.start, 0);

  // An expression the evaluator refuses fails the member; Resolved stays -1.
  r = Resolve(3, "", "", "", "nosuch_name + 1");
  EXPECT_LT(r.hr, 0);
  EXPECT_EQ(r.resolved, -1);
}

// A function gives its range and the location of its definition.
TEST_F(EventSymbols, FunctionsResolveWithTheirDefinition) {
  Load("progfull.abs");
  for (const char* name : {"bump", "twice"}) {
    SCOPED_TRACE(name);
    auto f = zc::MakeObject<symstore::COmfFunction>();
    ASSERT_EQ(S_OK, f->AttachByName(CComBSTR(name).m_str));
    LONG start = -1, end = -1, line = -1;
    ASSERT_EQ(S_OK, f->GetStartAddress(&start));
    ASSERT_EQ(S_OK, f->GetEndAddress(&end));
    BSTR file = nullptr;
    ASSERT_EQ(S_OK, f->GetDefinition(&file, &line));
    const std::string definition = SymText(file);

    const Resolved r = Resolve(1, "", "", name, "");
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.resolved, 1);
    EXPECT_EQ(r.start, start);
    EXPECT_EQ(r.end, end);
    EXPECT_EQ(r.location, definition);
    EXPECT_EQ(r.line, line);
    EXPECT_GT(line, 0);
  }
  EXPECT_EQ(Resolve(1, "", "", "nosuch", "").hr, static_cast<HRESULT>(0x8004FF00));
}

// A section's end inside an instruction is sent as the start of that
// instruction, found by walking the instructions of its line from the
// line's start; the smaller and larger addresses are the unmoved ones.
TEST_F(EventSymbols, ASectionsEndMovesBackToItsInstructionStart) {
  Load("progfull.abs");
  auto memory = zc::MakeObject<SymMemoryCommand>();
  host->SetObject("PilotHubLib.MemoryCommand", static_cast<pilothub::IMemoryCommand*>(memory.Get()));
  // Line 16 is bump's first line; its code starts at 7.
  auto source = zc::MakeObject<symstore::COmfSource>();
  ASSERT_EQ(S_OK, source->AttachByName(CComBSTR("prog.c").m_str));
  LONG lineStart = -1;
  ASSERT_EQ(S_OK, source->GetLineAddress(16, 0, &lineStart));
  LONG extent = 0;
  IDispatch* other = nullptr;
  ASSERT_EQ(S_OK, source->GetStatementLengthAt(lineStart, &extent, &other));
  if (other) other->Release();
  ASSERT_GT(extent, 6);
  const ULONG first = static_cast<ULONG>(lineStart);

  const pilothub::DataClass* c = pilothub::FindDataClass("PerformanceInfo");
  ASSERT_NE(c, nullptr);
  struct Case {
    ULONG end;
    std::map<ULONG, SHORT> lengths;
    ULONG sent;
  };
  const Case cases[] = {
      {first + 3, {}, first + 2},                  // 2-byte instructions: 0, 2 | 4
      {first + 4, {}, first + 4},                  // exactly at an instruction start
      {first + 4, {{first, 3}}, first + 3},        // 3, then 2: 0, 3 | 5
      {first + 5, {{first, 0}}, first},            // a length of 0 stops at once
      {first + 5, {{first + 2, 100}}, first + 2},  // past the line's extent
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.end - first);
    memory->lengths = k.lengths;
    zc::ComPtr<pilothub::IPerformanceInfo> section;
    ASSERT_EQ(c->create(nullptr, pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(&section)), S_OK);
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(first));
    ASSERT_EQ(section->put_StartAddressText(CComBSTR(text).m_str), S_OK);
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(k.end));
    ASSERT_EQ(section->put_EndAddressText(CComBSTR(text).m_str), S_OK);
    ASSERT_EQ(section->ResolveArea(0), S_OK);
    target.performance.settings.clear();
    ASSERT_EQ(section->WriteSetting(), S_OK);
    ASSERT_EQ(target.performance.settings.size(), 1u);
    const auto& sent = target.performance.settings[0];
    EXPECT_EQ(sent.start, first);
    EXPECT_EQ(sent.end, k.sent);
    EXPECT_EQ(sent.smaller, first);
    EXPECT_EQ(sent.larger, k.end);
  }

  // An address outside every section of the program is sent as it is,
  // without measuring anything.
  memory->measured.clear();
  zc::ComPtr<pilothub::IPerformanceInfo> section;
  ASSERT_EQ(c->create(nullptr, pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(&section)), S_OK);
  section->put_StartAddressText(CComBSTR("0x100").m_str);
  section->put_EndAddressText(CComBSTR("0xFFFF01").m_str);
  ASSERT_EQ(section->ResolveArea(0), S_OK);
  target.performance.settings.clear();
  ASSERT_EQ(section->WriteSetting(), S_OK);
  ASSERT_EQ(target.performance.settings.size(), 1u);
  EXPECT_EQ(target.performance.settings[0].end, 0xFFFF01u);
  EXPECT_TRUE(memory->measured.empty());
}

// With a program loaded a section's address texts go through the
// evaluator: integers and addresses are taken, any other kind fails.
TEST_F(EventSymbols, SectionTextsTakeIntegersAndAddresses) {
  Load("progfull.abs");
  const LONG total = PublicAddress("total");
  const pilothub::DataClass* c = pilothub::FindDataClass("PerformanceInfo");
  ASSERT_NE(c, nullptr);
  struct Case {
    const char* text;
    HRESULT hr;
    LONG start;
  };
  for (const Case& k :
       {Case{"0x10", S_OK, 0x10}, Case{"&total", S_OK, total}, Case{"1 == 1", static_cast<HRESULT>(0x8004FF00), -1}}) {
    SCOPED_TRACE(k.text);
    zc::ComPtr<pilothub::IPerformanceInfo> section;
    ASSERT_EQ(c->create(nullptr, pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(&section)), S_OK);
    ASSERT_EQ(section->put_StartAddressText(CComBSTR(k.text).m_str), S_OK);
    EXPECT_EQ(section->ResolveArea(0), k.hr);
    SHORT enable = 0;
    section->get_Enable(&enable);
    EXPECT_EQ(enable, k.hr == S_OK ? 1 : -1);
    if (k.hr == S_OK) {
      LONG start = -1;
      section->get_StartAddress(&start);
      EXPECT_EQ(start, k.start);
    }
  }
}

// Lines of testdata/lines.c: add's return (9), main's opening brace (13),
// the loop (16), a call over lines 17 and 18 whose line record stands on
// 18, and the endless loop (19); 14 and 15 hold no code.
constexpr LONG kLinesReturn = 9, kLinesMain = 13, kLinesLoop = 16, kLinesCallHead = 17, kLinesCallEnd = 18,
               kLinesSpin = 19;

// Line events on a program the run tree compiled: a line with code gives
// its statement's address; a line without code fails, unless the event is
// resolved to the statement that holds it, which moves it to the next line
// with code.  The file is found by its bare name too.
TEST_F(EventSymbols, SourceLinesResolveToTheirStatements) {
  LoadCompiled("lines");
  const LONG line9 = LineAddress("lines.c", kLinesReturn), line13 = LineAddress("lines.c", kLinesMain),
             line16 = LineAddress("lines.c", kLinesLoop), line18 = LineAddress("lines.c", kLinesCallEnd),
             line19 = LineAddress("lines.c", kLinesSpin);
  EXPECT_EQ(line9, PublicAddress("_add"));
  EXPECT_EQ(line13, PublicAddress("_main"));
  constexpr HRESULT kFails = static_cast<HRESULT>(0x8004FF00);
  struct Case {
    const char* file;
    LONG lineS, lineE, flag;
    HRESULT hr;
    LONG start, end, lineSAfter, lineEAfter;
  };
  const Case cases[] = {
      {"lines.c", kLinesLoop, 0, 0, S_OK, line16, -1, kLinesLoop, 0},
      {"lines.c", kLinesMain, kLinesSpin, 0, S_OK, line13, line19, kLinesMain, kLinesSpin},
      {"D:\\w\\src\\lines.c", kLinesReturn, 0, 0, S_OK, line9, -1, kLinesReturn, 0},
      {"/w/src/lines.c", kLinesReturn, 0, 1, S_OK, line9, -1, kLinesReturn, 0},
      {"lines.c", kLinesCallHead, 0, 1, S_OK, line18, -1, kLinesCallEnd, 0},
      {"lines.c", 14, kLinesCallHead, 1, S_OK, line16, line18, kLinesLoop, kLinesCallEnd},
      {"lines.c", kLinesCallHead, 0, 0, kFails, 0, 0, 0, 0},
      {"lines.c", kLinesLoop, 15, 0, kFails, 0, 0, 0, 0},
      {"other.c", kLinesLoop, 0, 0, kFails, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.lineS) + "-" + std::to_string(c.lineE) + " flag " +
                 std::to_string(c.flag));
    zc::ComPtr<IEventInfo> event = NewEvent();
    ASSERT_TRUE(event);
    event->put_AddressType(2);
    event->put_SourceFile(CComBSTR(c.file).m_str);
    event->put_LineS(c.lineS);
    event->put_LineE(c.lineE);
    EXPECT_EQ(event->ResolveAddress(c.flag), c.hr);
    SHORT resolved = 0;
    event->get_Resolved(&resolved);
    if (FAILED(c.hr)) {
      EXPECT_EQ(resolved, -1);
      continue;
    }
    EXPECT_EQ(resolved, 1);
    LONG start = 0, end = 0, lineS = 0, lineE = 0;
    event->get_AddressSValue(&start);
    event->get_AddressEValue(&end);
    event->get_LineS(&lineS);
    event->get_LineE(&lineE);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(lineS, c.lineSAfter);
    EXPECT_EQ(lineE, c.lineEAfter);
  }
}

// A performance section over source lines takes the statements of both
// lines; a line without code fails the section unless it is resolved to
// the statement that holds it.
TEST_F(EventSymbols, ASectionOverSourceLines) {
  LoadCompiled("lines");
  const pilothub::DataClass* c = pilothub::FindDataClass("PerformanceInfo");
  ASSERT_NE(c, nullptr);
  struct Case {
    LONG lineE, flag;
    HRESULT hr;
    SHORT enable;
    LONG end, lineEAfter;
  };
  const LONG line18 = LineAddress("lines.c", kLinesCallEnd), line19 = LineAddress("lines.c", kLinesSpin);
  for (const Case& k :
       {Case{kLinesSpin, 0, S_OK, 1, line19, kLinesSpin}, Case{kLinesCallHead, 1, S_OK, 1, line18, kLinesCallEnd},
        Case{kLinesCallHead, 0, static_cast<HRESULT>(0x8004FF00), -1, 0, 0}}) {
    SCOPED_TRACE(std::to_string(k.lineE) + " flag " + std::to_string(k.flag));
    zc::ComPtr<pilothub::IPerformanceInfo> section;
    ASSERT_EQ(c->create(nullptr, pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(&section)), S_OK);
    section->put_AreaType(2);
    section->put_FileName(CComBSTR("lines.c").m_str);
    section->put_LineS(kLinesLoop);
    section->put_LineE(k.lineE);
    EXPECT_EQ(section->ResolveArea(k.flag), k.hr);
    SHORT enable = 0;
    section->get_Enable(&enable);
    EXPECT_EQ(enable, k.enable);
    if (FAILED(k.hr)) continue;
    LONG start = 0, end = 0, lineE = 0;
    section->get_StartAddress(&start);
    section->get_EndAddress(&end);
    section->get_LineE(&lineE);
    EXPECT_EQ(start, LineAddress("lines.c", kLinesLoop));
    EXPECT_EQ(end, k.end);
    EXPECT_EQ(lineE, k.lineEAfter);
  }
}

// Tuning points and watched variables on the real evaluator: a global
// resolves to its address, a bit-field member lies in its parent's bytes.
TEST_F(EventSymbols, TuningPointsAndVariablesResolveOnTheProgram) {
  Load("progfull.abs");
  const LONG total = PublicAddress("total");
  const LONG state = PublicAddress("state");

  const pilothub::DataClass* tuningClass = pilothub::FindDataClass("TuningInfo");
  ASSERT_NE(tuningClass, nullptr);
  zc::ComPtr<pilothub::ITuningInfo> point;
  ASSERT_EQ(tuningClass->create(nullptr, pilothub::IID_ITuningInfo, reinterpret_cast<void**>(&point)), S_OK);
  point->put_Name(CComBSTR("total").m_str);
  SHORT error = -1;
  EXPECT_EQ(point->CheckSetting(&error), S_OK);
  EXPECT_EQ(error, 0);
  LONG address = -1;
  point->get_Address(&address);
  EXPECT_EQ(address, total);

  const pilothub::DataClass* variableClass = pilothub::FindDataClass("Variable");
  ASSERT_NE(variableClass, nullptr);
  auto watch = [&](const char* expression, IUnknown* parent) {
    zc::ComPtr<pilothub::IVariable> v;
    EXPECT_EQ(variableClass->create(nullptr, pilothub::IID_IVariable, reinterpret_cast<void**>(&v)), S_OK);
    v->SetExpression(CComBSTR(expression).m_str, parent);
    EXPECT_EQ(v->Refresh(0), S_FALSE) << expression;
    return v;
  };
  auto whole = watch("total", nullptr);
  EXPECT_EQ(whole->get_Address(&address), S_OK);
  EXPECT_EQ(address, total);
  // The member's bits, as the program's type gives them, lie in one byte of
  // the parent's.
  LONG offset = -1, width = -1;
  {
    IDispatch* value = nullptr;
    ASSERT_EQ(S_OK, evaluate->EvaluateValue(CComBSTR("state").m_str, &value));
    zc::ComPtr<symstore::IEvalResult> result;
    value->QueryInterface(symstore::IID_IEvalResult, reinterpret_cast<void**>(&result));
    value->Release();
    ASSERT_TRUE(result);
    IDispatch* typeObject = nullptr;
    ASSERT_EQ(S_OK, result->GetType(&typeObject));
    zc::ComPtr<symstore::IOmfType> type;
    typeObject->QueryInterface(symstore::IID_IOmfType, reinterpret_cast<void**>(&type));
    typeObject->Release();
    ASSERT_TRUE(type);
    VARIANT_BOOL isSigned = VARIANT_FALSE;
    IDispatch* memberType = nullptr;
    BSTR text = nullptr;
    ASSERT_EQ(S_OK,
              type->GetBitFieldMemberInfo(CComBSTR("mode").m_str, &offset, &width, &isSigned, &memberType, &text));
    if (memberType) memberType->Release();
    SysFreeString(text);
    ASSERT_EQ(offset / 8, (offset + width - 1) / 8);
  }
  auto flags = watch("state", nullptr);
  auto mode = watch("state.mode", flags.Get());
  EXPECT_EQ(mode->get_Address(&address), S_OK);
  EXPECT_EQ(address, state + offset / 8);
  SHORT size = 0;
  mode->get_ByteSize(&size);
  EXPECT_EQ(size, 1);
}

}  // namespace evsym
