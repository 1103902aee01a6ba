// Automatic detection of the address groups: the memory map's areas in
// 2 MB blocks, marked as code or data by the program's sections.
#include <gtest/gtest.h>

#include <map>

#include "com/objbase.h"
#include "com/server.h"
#include "fxcworld.h"
#include "mirraquor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "oleaut/safearray.h"
#include "tracefakes.h"

namespace fxhistmq {
namespace {

// Runs the extended functions for detecting and applying address groups against a fake world and
// checks the text and translation they give. The memory map comes from the fake manager, section
// names from DetectOmf and their ranges from DetectSection, which the registered factory creates.
// The section table, map and names must be filled before the first call. The object under test is
// the static one, so the test terminates it before and after use.
constexpr IID kDetectIidOmf = zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}");
constexpr CLSID kDetectClsidSection = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");

// Shared by all DetectSection objects, because the factory creates them without arguments and they
// learn their range only by name.
std::map<std::string, std::pair<LONG, LONG>> g_detectSections;  // name -> first, last

HRESULT DetectNames(const std::vector<std::string>& names, VARIANT* out) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, ULONG(names.size()));
  for (LONG i = 0; i < LONG(names.size()); ++i) {
    BSTR b = zo::BstrFromAnsi(names[std::size_t(i)]);
    // SafeArrayPutElement stores its own copy of the string, so the local one is freed right
    // after.
    SafeArrayPutElement(array, &i, b);
    SysFreeString(b);
  }
  VariantClear(out);
  out->vt = VT_ARRAY | VT_BSTR;
  // The variant now owns the array, and whoever clears the variant frees it.
  out->parray = array;
  return S_OK;
}

class DetectOmf : public zc::ComClass<DetectOmf, zo::DispatchImpl<IDispatch, DetectOmf>> {
 public:
  std::vector<std::string> program, other;
  HRESULT GetProgramSectionNames(VARIANT* out) { return DetectNames(program, out); }
  HRESULT GetOtherSectionNames(VARIANT* out) { return DetectNames(other, out); }
  // Answers the one extra interface id with the dispatch pointer; the added reference belongs to
  // the caller.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != kDetectIidOmf) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(DetectOmf*) {
  using F = DetectOmf;
  static const zo::DispatchTable table(
      "IOmf", kDetectIidOmf,
      {zo::Method<&F::GetProgramSectionNames, VT_VARIANT | VT_BYREF>("GetProgramSectionNames"),
       zo::Method<&F::GetOtherSectionNames, VT_VARIANT | VT_BYREF>("GetOtherSectionNames")});
  return table;
}

class DetectSection : public zc::ComClass<DetectSection, zo::DispatchImpl<IDispatch, DetectSection>> {
 public:
  std::pair<LONG, LONG> range{0, 0};
  // An unknown name gives S_FALSE, which still passes SUCCEEDED, and leaves the range as it was, 0
  // to 0 in a new object.
  HRESULT AttachByName(BSTR name) {
    auto it = g_detectSections.find(zo::AnsiFromBstr(name));
    if (it == g_detectSections.end()) return S_FALSE;
    range = it->second;
    return S_OK;
  }
  HRESULT GetStartAddress(LONG* v) {
    *v = range.first;
    return S_OK;
  }
  HRESULT GetEndAddress(LONG* v) {
    *v = range.second;
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(DetectSection*) {
  using F = DetectSection;
  static const zo::DispatchTable table("IOmfSection", IID_IDispatch,
                                       {zo::Method<&F::AttachByName, VT_BSTR>("AttachByName"),
                                        zo::Method<&F::GetStartAddress, VT_I4 | VT_BYREF>("GetStartAddress"),
                                        zo::Method<&F::GetEndAddress, VT_I4 | VT_BYREF>("GetEndAddress")});
  return table;
}

class DetectFactory : public zc::ComClass<DetectFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    // Each call makes a new section, so ranges attached by name don't overwrite one another.
    return zc::MakeObject<DetectSection>()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

TEST(MirraQuorDetect, BlocksOfTheMapByTheProgramsSections) {
  fxcfake::ModuleWorld world(ThePartners());
  ASSERT_TRUE(world.manager->LoadDefinition(std::string(ZELT_FXHISTMQ_TESTDATA) + "/quor.def"));
  auto sources = zc::MakeObject<fxcfake::EmuSourceService>();
  world.host->SetObject("TextDesk.SourceService", sources.Get());
  auto omf = zc::MakeObject<DetectOmf>();
  world.host->SetObject("SymStore.Omf", omf.Get());
  auto factory = zc::MakeObject<DetectFactory>();
  DWORD cookie = 0;
  // Makes COM creation of this class id in the process reach the fake; the cookie is needed to
  // revoke it at the end.
  CoRegisterClassObject(kDetectClsidSection, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  // Two ROM blocks with code in the first, a RAM block with data, a mirror
  // area in kseg1 that is skipped, and an empty area.
  world.manager->map = {{"0x0", "0x400000", "irom", "ROM"},
                        {"0x80200000", "0x1000", "iram", "RAM"},
                        {"0xA0000000", "0x400000", "irom", "ROM*"},
                        {"0x00800000", "0", "io", "IO"}};
  omf->program = {"CODE"};
  omf->other = {"DATA", "HUGE"};
  // CODE lies in block 0 and DATA in the block at 0x80200000. HUGE covers both ROM blocks, yet the
  // expected text marks neither as data, so a section of that size must not count.
  g_detectSections = {{"CODE", {0x1000, 0x1FFF}}, {"DATA", {0x80200100, 0x802001FF}}, {"HUGE", {0x0, 0x3FFFFF}}};
  fxcfake::EmuTraceTarget target;
  target.kinds.insert(kTetherTrace);
  ThePartners().SetTarget(&target);
  CTraceFunctionMirraQuor& fn = TheMirraQuorFunction();
  // Drops groups and settings an earlier test may have left in the static object.
  fn.Terminate();
  ASSERT_EQ(fn.Initialize(), 0);
  VARIANT none, out;
  VariantInit(&none);
  VariantInit(&out);
  ASSERT_EQ(fn.ExecuteExtendedFunction(2000, none, &out), 0);
  ASSERT_EQ(out.vt, VT_BSTR);
  // Kinds are 1 for code, 2 for data and 4 for neither. The unmarked block at 0x00200000 comes
  // last although its base is lower than the RAM block's, so marked blocks take the first numbers.
  EXPECT_EQ(fxc::TextOf(out.bstrVal), "0:0, 0x00000000, 1;1:1, 0x80200000, 2;2:2, 0x00200000, 4;");
  VariantClear(&out);
  ASSERT_EQ(fn.ExecuteExtendedFunction(2001, none, &out), 0);
  ASSERT_NE(fn.groups->ByNumber(1), nullptr);
  EXPECT_EQ(fn.groups->ByNumber(1)->dataSlot, 0);
  // Offset 0x10 in data slot 0 lands in the block at 0x80200000, giving 0x80200010. The false asks
  // for a data slot; slot 0 alone wouldn't tell it from the code block at 0.
  EXPECT_EQ(fn.groups->Translate(0x10, 0, false), LONG(0x80200010u));
  // With automatic detection off a map change keeps the groups.
  ASSERT_EQ(fn.ExecuteExtendedFunction(2008, CComVariant(SHORT(2)), &out), 0);
  world.manager->map.clear();
  // The emptied map offers nothing to detect, so group 0 still being present shows that the event
  // didn't rebuild the groups.
  fn.OnDebugEvent(0x2022, none, none);
  EXPECT_NE(fn.groups->ByNumber(0), nullptr);
  fn.Terminate();
  // The target lives on this test's stack, so the global partners must let go of it before the
  // test returns.
  ThePartners().SetTarget(nullptr);
  CoRevokeClassObject(cookie);
  world.host->SetObject("SymStore.Omf", nullptr);
}

}  // namespace
}  // namespace fxhistmq
