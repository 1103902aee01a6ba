// A source name as the coverage request: the program sections of its
// module, through the object-file manager's source, module and section
// objects.
#include <gtest/gtest.h>

#include <map>

#include "com/objbase.h"
#include "com/server.h"
#include "coveragevorn.h"
#include "fxcfakes.h"
#include "fxcworld.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "oleaut/safearray.h"

namespace fxmirra {
namespace {

constexpr CLSID kSectClsidSource = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");
constexpr CLSID kSectClsidSection = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");
constexpr IID kSectIidModule = zc::MakeGuid("{1D7658B1-00BF-11D4-A138-080090000179}");

struct SectPlace {
  LONG start, size;
  bool program;
};
// module name -> its sections by index; source name -> module name.
std::map<std::string, std::map<LONG, SectPlace>> g_sectModules;
std::map<std::string, std::string> g_sectSources;

class SectModule : public zc::ComClass<SectModule, zo::DispatchImpl<IDispatch, SectModule>> {
 public:
  std::string name;
  HRESULT GetName(BSTR* text) {
    *text = zo::BstrFromAnsi(name);
    return S_OK;
  }
  HRESULT GetSectionIndexes(VARIANT* list) {
    const auto& sections = g_sectModules[name];
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, ULONG(sections.size()));
    LONG i = 0;
    for (const auto& [index, place] : sections) {
      LONG value = index;
      SafeArrayPutElement(array, &i, &value);
      ++i;
    }
    VariantClear(list);
    list->vt = VT_ARRAY | VT_I4;
    list->parray = array;
    return S_OK;
  }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != kSectIidModule) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(SectModule*) {
  using F = SectModule;
  static const zo::DispatchTable table("IOmfModule", kSectIidModule,
                                       {zo::Method<&F::GetName, VT_BSTR | VT_BYREF>("GetName"),
                                        zo::Method<&F::GetSectionIndexes, VT_VARIANT | VT_BYREF>("GetSectionIndexes")});
  return table;
}

class SectSource : public zc::ComClass<SectSource, zo::DispatchImpl<IDispatch, SectSource>> {
 public:
  std::string module;
  HRESULT AttachByName(BSTR name) {
    auto it = g_sectSources.find(zo::AnsiFromBstr(name));
    if (it == g_sectSources.end()) return S_FALSE;
    module = it->second;
    return S_OK;
  }
  HRESULT GetModule(IDispatch** out) {
    auto m = zc::MakeObject<SectModule>();
    m->name = module;
    *out = static_cast<IDispatch*>(m.Detach());
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(SectSource*) {
  using F = SectSource;
  static const zo::DispatchTable table("IOmfSource", IID_IDispatch,
                                       {zo::Method<&F::AttachByName, VT_BSTR>("AttachByName"),
                                        zo::Method<&F::GetModule, VT_DISPATCH | VT_BYREF>("GetModule")});
  return table;
}

class SectSection : public zc::ComClass<SectSection, zo::DispatchImpl<IDispatch, SectSection>> {
 public:
  SectPlace place{0, 0, false};
  HRESULT AttachByModuleName(BSTR module, LONG index) {
    auto& sections = g_sectModules[zo::AnsiFromBstr(module)];
    auto it = sections.find(index);
    if (it == sections.end()) return S_FALSE;
    place = it->second;
    return S_OK;
  }
  HRESULT IsProgram() { return place.program ? S_OK : S_FALSE; }
  HRESULT GetStartAddress(LONG* v) {
    *v = place.start;
    return S_OK;
  }
  HRESULT GetSize(LONG* v) {
    *v = place.size;
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(SectSection*) {
  using F = SectSection;
  static const zo::DispatchTable table(
      "IOmfSection", IID_IDispatch,
      {zo::Method<&F::AttachByModuleName, VT_BSTR, VT_I4>("AttachByModuleName"), zo::Method<&F::IsProgram>("IsProgram"),
       zo::Method<&F::GetStartAddress, VT_I4 | VT_BYREF>("GetStartAddress"),
       zo::Method<&F::GetSize, VT_I4 | VT_BYREF>("GetSize")});
  return table;
}

template <class Object>
class SectFactory : public zc::ComClass<SectFactory<Object>, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    return zc::MakeObject<Object>()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

TEST(CoverageSections, ASourceNameReadsItsProgramSections) {
  fxcfake::ModuleWorld world(ThePartners());
  fxcfake::FakeTarget target;
  target.kinds = {kTetherInfo, kTetherCoverage};
  target.cpuInfo[9] = 16;
  world.manager->SetConfig("Coverage", "Sensitive", "1");
  ThePartners().SetTarget(&target);
  CCoverageFunctionVorn& fn = TheCoverageFunction();
  fn.Terminate();
  ASSERT_EQ(fn.Initialize(), 0);
  auto sources = zc::MakeObject<SectFactory<SectSource>>();
  auto sections = zc::MakeObject<SectFactory<SectSection>>();
  DWORD sourceCookie = 0, sectionCookie = 0;
  CoRegisterClassObject(kSectClsidSource, sources.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &sourceCookie);
  CoRegisterClassObject(kSectClsidSection, sections.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &sectionCookie);
  g_sectSources = {{"main.c", "MAIN"}, {"lonely.c", "LONELY"}};
  // Index 3 is data, index 9 is not in the module.
  g_sectModules = {{"MAIN", {{1, {0x1000, 0x10, true}}, {3, {0x5000, 0x100, false}}, {7, {0x3FF0, 0x20, true}}}},
                   {"LONELY", {}}};
  struct {
    const char* name;
    HRESULT answer;
    std::vector<ULONG> pages;
  } const cases[] = {
      {"main.c", 0, {0x1000, 0x3000, 0x4000}},
      {"lonely.c", 1, {}},
      {"other.c", 1, {}},
  };
  for (const auto& c : cases) {
    target.coverageReads.clear();
    world.manager->stopCount += 1;
    CComVariant request(c.name);
    EXPECT_EQ(fn.GetCoverageData(request), c.answer) << c.name;
    EXPECT_EQ(target.coverageReads, c.pages) << c.name;
  }
  CoRevokeClassObject(sourceCookie);
  CoRevokeClassObject(sectionCookie);
  fn.Terminate();
  ThePartners().SetTarget(nullptr);
}

}  // namespace
}  // namespace fxmirra
