// Memory-map areas: their texts and flags, the owner, and putting an area
// into the target's map and taking it out again.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "com/comptr.h"
#include "com/marshal.h"
#include "com/server.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "dbgtest/recorder.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "pilothub/commandobjects.h"
#include "pilothub/dataobjects.h"
#include "pilothub/session.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherObject.h"
#include "win/handles.h"

namespace {

using namespace pilothub;

// A target object with a mapping service that records what it is given and
// keeps a map of its own.
class MapTarget : public CTetherObject, public CTetherMapping {
 public:
  // One shape for the areas sent, cleared and stored. A cleared entry carries only the area
  // number, and its other members are blank.
  struct Area {
    LONG area;
    ULONG start, size;
    std::string attribute;
    LONG code;
    std::string option;
  };
  std::vector<Area> set, cleared;
  std::vector<Area> stored;  // what GetMapAll gives
  int alignment = 1;
  int setAnswer = 0, clearAnswer = 0;

  CTetherCommand* GetInterface(int kind) override {
    // The cast picks the mapping base of this object; the target has two bases, and the caller
    // needs the address of that one.
    return kind == kTetherMapping ? static_cast<CTetherMapping*>(this) : nullptr;
  }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
  int HasMapping() override { return 1; }
  void MappingReserved1(int) override {}
  void MappingReserved2(int) override {}
  int GetMapAll(CPtrArray& maps) override {
    for (const Area& a : stored) {
      // Each entry is a new object handed over to the caller, as the fake keeps no pointer to it.
      // Only the number, start and size are filled in.
      auto* m = new CMapObject;
      m->area = a.area;
      m->start = a.start;
      m->size = a.size;
      maps.Add(m);
    }
    return 0;
  }
  int GetMap(CMapObject*) override { return 0; }
  int SetMap(CMapObject* map) override {
    // Copies the values out, since the map object is the caller's and may be gone when the test
    // looks. The call is recorded before the answer is given, so a refused area appears in the
    // list too.
    set.push_back({map->area, map->start, map->size, map->attribute.name(), map->attribute.value(),
                   static_cast<const char*>(map->option)});
    return setAnswer;
  }
  int ClearMap(CMapObject* map) override {
    cleared.push_back({map->area, 0, 0, "", 0, ""});
    return clearAnswer;
  }
  int GetMapAlignment() override { return alignment; }
  int CanUseMapAttribute(CString*) override { return 1; }
};

// The manager as an area's owner sees it: the processor definition, the
// address format, and the memory command object.
class OwnerManager : public zc::ComClass<OwnerManager, zo::DispatchImpl<IDispatch, OwnerManager>> {
 public:
  std::map<std::string, std::string> strings;  // "section/key"
  std::map<std::string, LONG> ints;
  zc::ComPtr<IMemoryCommand> memory;

  HRESULT GetConfigString(BSTR section, BSTR key, BSTR def, BSTR* value) {
    // The match is exact, letter case included, and a key that was not set gives the caller's
    // default.
    auto it = strings.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
    *value = it == strings.end() ? SysAllocString(def) : zo::BstrFromAnsi(it->second);
    return S_OK;
  }
  HRESULT GetConfigInt(BSTR section, BSTR key, LONG def, LONG* value) {
    auto it = ints.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
    *value = it == ints.end() ? def : it->second;
    return S_OK;
  }
  HRESULT FormatAddress(LONG address, BSTR* text) {
    char buffer[16];
    // Eight digits with leading zeros, so 0x1000 becomes "0x00001000". That makes a text written
    // by the manager's formatting distinguishable from one the test supplied as "0x1000".
    std::snprintf(buffer, sizeof buffer, "0x%08x", static_cast<unsigned>(address));
    *text = zo::BstrFromAnsi(buffer);
    return S_OK;
  }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid == IID_IManager) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    // The memory command is a separate object, so the request is passed on to it. An owner without
    // one, as in the test of put_Owner, refuses the interface.
    if (riid == IID_IMemoryCommand && memory) return memory->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
  }
};

const zo::DispatchTable& DispatchTableOf(OwnerManager*) {
  using M = OwnerManager;
  static const zo::DispatchTable table(
      "IManager", IID_IManager,
      {
          zo::Method<&M::GetConfigString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>("GetConfigString"),
          zo::Method<&M::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF | zo::kOut>("GetConfigInt"),
          // Declared with its text as the result, as a manager may.
          zo::Method<&M::FormatAddress, VT_I4, VT_BSTR | VT_BYREF | zo::kOut>("FormatAddress"),
      });
  return table;
}

zc::ComPtr<IMappingInfo> NewArea() {
  zc::ComPtr<IMappingInfo> area;
  EXPECT_EQ(FindDataClass("MappingInfo")->create(nullptr, IID_IMappingInfo, reinterpret_cast<void**>(&area)), S_OK);
  return area;
}

std::string Read(HRESULT (IMappingInfo::*getter)(BSTR*), IMappingInfo* area, bool* isNull = nullptr) {
  // A non-null start proves that the getter wrote its result even when that is null. A std::string
  // cannot tell null from empty, hence the separate isNull.
  BSTR text = reinterpret_cast<BSTR>(1);
  EXPECT_EQ((area->*getter)(&text), S_OK);
  if (isNull) *isNull = text == nullptr;
  std::string s = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return s;
}

class MappingInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = zc::MakeObject<OwnerManager>();
    const CommandClass* c = FindCommandClass("MemoryCommand");
    ASSERT_EQ(c->create(nullptr, IID_IMemoryCommand, reinterpret_cast<void**>(&manager->memory)), S_OK);
    zc::ComPtr<IDebugCommon> common;
    manager->memory->QueryInterface(IID_IDebugCommon, reinterpret_cast<void**>(&common));
    CComVariant one;
    one.vt = VT_UI4;
    // The function object travels as a 32-bit token, because a pointer need not fit into VT_UI4.
    // The cast to the base class fixes which address the token stands for, and the token is kept
    // so that TearDown can release it.
    one.ulVal = token = zw::TokenFromPointer(static_cast<CDbgFunction*>(&memoryFunction));
    common->SetFunctionObjects(one);
    // Memory calls succeed unless a test scripts otherwise, so the range check passes by default.
    memoryFunction.rec.defaultResult = S_OK;
    SetSessionTarget(&target);
  }
  void TearDown() override {
    // The target is a member of the fixture, so the session has to let go of it before it is
    // destroyed.
    SetSessionTarget(nullptr);
    zw::ReleasePointerToken(token);
  }

  // An owned area set up with SetArea.
  zc::ComPtr<IMappingInfo> Area(const char* attribute, const char* start, const char* size, LONG enable = 1,
                                const char* options = "", LONG mapped = 1) {
    auto area = NewArea();
    area->put_Owner(static_cast<IDispatch*>(manager.Get()));
    area->put_Enable(enable);
    CComBSTR a, s, z, o, n(u"area");
    // Attach takes over the new strings, which are then freed with the CComBSTR; assigning them
    // would copy and leave the originals behind.
    a.Attach(zo::BstrFromAnsi(attribute));
    s.Attach(zo::BstrFromAnsi(start));
    z.Attach(zo::BstrFromAnsi(size));
    o.Attach(zo::BstrFromAnsi(options));
    // The 1 before mapped marks the area as registered, which lets the unregister test start
    // without a RegisterArea call. The final 3 is the area number that the tests look for in what
    // the target received.
    EXPECT_EQ(area->SetArea(n, s, z, a, o, 1, mapped, 3), S_OK);
    return area;
  }

  dbgtest::RecordingMemory memoryFunction;
  ULONG token = 0;
  MapTarget target;
  zc::ComPtr<zc::ComObject<OwnerManager>> manager;
};

TEST(MappingInfo, ANewAreaHasItsInitialValues) {
  auto area = NewArea();
  SHORT number = 0;
  // Each variable starts at a value other than the one expected, so a getter that wrote nothing
  // would be noticed.
  LONG enable = 0, mapped = 5, registered = 5;
  area->get_AreaNumber(&number);
  area->get_Enable(&enable);
  area->get_Mapped(&mapped);
  area->get_Registered(&registered);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(mapped, 0);
  EXPECT_EQ(registered, 0);
  for (auto getter : {&IMappingInfo::get_Name, &IMappingInfo::get_StartAddress, &IMappingInfo::get_Size,
                      &IMappingInfo::get_Attribute, &IMappingInfo::get_Options}) {
    bool isNull = false;
    Read(getter, area.Get(), &isNull);
    EXPECT_TRUE(isNull);
  }
  zc::ComPtr<IUnknown> marshaler;
  EXPECT_EQ(area->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(&marshaler)), S_OK);
}

TEST(MappingInfo, SetAreaNamesAnUnnamedAreaAfterItsAttribute) {
  struct Case {
    const OLECHAR* name;
    const OLECHAR* attribute;
    const char* expected;
  };
  // The name is trimmed but keeps its letter case, so "  stack  " becomes "stack". If it is null,
  // empty or only blanks, the attribute takes its place, trimmed and in capitals: " iromc " gives
  // "IROMC".
  const Case cases[] = {
      {u"", u"eram", "ERAM"},
      {nullptr, u" iromc ", "IROMC"},
      {u"  stack  ", u"eram", "stack"},
      {u"   ", u"urom", "UROM"},
  };
  for (const Case& c : cases) {
    auto area = NewArea();
    CComBSTR name(c.name), attribute(c.attribute), start(u"0x100"), size(u"0x20");
    EXPECT_EQ(area->SetArea(c.name ? name.m_str : nullptr, start, size, attribute, nullptr, 1, 1, 4), S_OK);
    EXPECT_EQ(Read(&IMappingInfo::get_Name, area.Get()), c.expected);
    EXPECT_EQ(Read(&IMappingInfo::get_StartAddress, area.Get()), "0x100");
    bool isNull = false;
    Read(&IMappingInfo::get_Options, area.Get(), &isNull);
    EXPECT_TRUE(isNull);
  }
}

TEST(MappingInfo, TheOwnerIsSetOnce) {
  auto area = NewArea();
  auto first = zc::MakeObject<OwnerManager>();
  auto second = zc::MakeObject<OwnerManager>();
  IUnknown* firstUnknown = static_cast<IDispatch*>(first.Get());
  EXPECT_EQ(area->put_Owner(firstUnknown), S_OK);
  EXPECT_EQ(area->put_Owner(firstUnknown), S_OK);
  // Setting the same owner again is accepted, as the line above shows; only a different one is
  // refused, and the first stays in place.
  EXPECT_EQ(area->put_Owner(static_cast<IDispatch*>(second.Get())), static_cast<HRESULT>(0x8004FF00));
  IUnknown* owner = nullptr;
  EXPECT_EQ(area->get_Owner(&owner), S_OK);
  EXPECT_EQ(owner, firstUnknown);
}

TEST_F(MappingInfoTest, WithoutATargetNeitherMapOperationDoesAnything) {
  SetSessionTarget(nullptr);
  auto area = Area("eram", "0x1000", "0x100");
  // S_FALSE tells a missing target apart from an area that is skipped on purpose, which gives S_OK
  // in the tests below.
  EXPECT_EQ(area->RegisterArea(), S_FALSE);
  EXPECT_EQ(area->UnregisterArea(), S_FALSE);
  EXPECT_TRUE(target.set.empty());
  EXPECT_TRUE(target.cleared.empty());
}

TEST_F(MappingInfoTest, RegisterAreaSendsTheAreaAsTheProcessorDefinitionAndEnableFlagSay) {
  manager->ints["MemoryMapModify/iromc"] = 1;
  manager->ints["MemoryMapModify/ifromc"] = 1;
  manager->strings["MemoryMap/ERAM"] = "EmuRam";
  struct Case {
    const char* attribute;
    LONG enable;
    const char* options;
    HRESULT result;
    ULONG start;  // 0: nothing sent
    const char* sentAttribute;
    const char* sentOptions;
  };
  // With its modify entry set, the enabled iromc is sent 0x10000 higher: 0x2000 becomes 0x12000.
  // Disabled iromd and IFROMC are still sent, unshifted, but with "*d" and "*c" in place of their
  // options. ERAM goes out under its configured name in lower case. The enabled ifromc is refused,
  // and a reserved area is skipped with success.
  const Case cases[] = {
      {"iromc", 1, "x", S_OK, 0x12000, "iromc", "x"},
      {"iromd", 0, "x", S_OK, 0x2000, "iromd", "*d"},
      {"IFROMC", 0, "", S_OK, 0x2000, "ifromc", "*c"},
      {"ERAM", 1, "opt", S_OK, 0x2000, "emuram", "opt"},
      {"ifromc", 1, "", static_cast<HRESULT>(0x8004FF00), 0, "", ""},
      {"reserved", 1, "", S_OK, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    // The target is shared by all the cases, so what the previous one sent has to go first.
    target.set.clear();
    auto area = Area(c.attribute, "0x2000", "0x400", c.enable, c.options);
    EXPECT_EQ(area->RegisterArea(), c.result);
    if (!c.start) {
      EXPECT_TRUE(target.set.empty());
      continue;
    }
    ASSERT_EQ(target.set.size(), 1u);
    EXPECT_EQ(target.set[0].area, 3);
    EXPECT_EQ(target.set[0].start, c.start);
    EXPECT_EQ(target.set[0].size, 0x400u);
    EXPECT_EQ(target.set[0].attribute, c.sentAttribute);
    EXPECT_EQ(target.set[0].code, -1);
    EXPECT_EQ(target.set[0].option, c.sentOptions);
    // The area keeps the start it was given, even where 0x12000 was sent: the shift applies only
    // to what the target receives.
    EXPECT_EQ(Read(&IMappingInfo::get_StartAddress, area.Get()), "0x2000");
  }
}

TEST_F(MappingInfoTest, RegisterAreaRefusals) {
  // The last argument clears the mapped flag; such an area is skipped, and that counts as success.
  auto unmapped = Area("eram", "0x2000", "0x400", 1, "", 0);
  EXPECT_EQ(unmapped->RegisterArea(), S_OK);
  EXPECT_TRUE(target.set.empty());

  memoryFunction.rec.Clear();
  // S_FALSE is a success code, yet here it means that the range does not fit, so a check made with
  // SUCCEEDED alone would let the area through.
  memoryFunction.rec.On("IsAddressInRange", S_FALSE);
  // The area runs past the end of the 32-bit address space: 0xFFFFF000 + 0x2000 wraps round to
  // 0x1000.
  auto outside = Area("eram", "0xFFFFF000", "0x2000");
  EXPECT_EQ(outside->RegisterArea(), static_cast<HRESULT>(0x8004FF00));
  EXPECT_TRUE(target.set.empty());
  auto calls = memoryFunction.rec.Calls();
  ASSERT_EQ(calls.size(), 1u);
  // The start travels as a signed LONG, so it is cast back for the comparison. The second argument
  // is the size and not the end address.
  EXPECT_EQ(static_cast<ULONG>(calls[0].args[0].lVal), 0xFFFFF000u);
  EXPECT_EQ(calls[0].args[1].lVal, 0x2000);

  // Removes the scripted S_FALSE as well; with it in force the area would be refused before the
  // target was asked.
  memoryFunction.rec.Clear();
  target.setAnswer = -5;
  auto refused = Area("eram", "0x2000", "0x400");
  // The target's negative answer goes into the low part of the result: -5 gives 0x8004FF00 + 5.
  EXPECT_EQ(refused->RegisterArea(), static_cast<HRESULT>(0x8004FF05));

  auto orphan = NewArea();
  CComBSTR a(u"eram"), s(u"0x10"), z(u"0x10");
  orphan->SetArea(nullptr, s, z, a, nullptr, 0, 1, 1);
  // The target would still answer -5 here, so 0x8004FF00 instead of 0x8004FF05 shows that an area
  // without an owner is refused before it gets that far.
  EXPECT_EQ(orphan->RegisterArea(), static_cast<HRESULT>(0x8004FF00));
}

TEST_F(MappingInfoTest, AnAlignedTargetsStartAndSizeAreTakenOver) {
  target.alignment = 128;
  // 0x1010 is not a multiple of 128. It lies within the second entry, 0x1000 to 0x10FF, whose
  // start the area then takes over.
  target.stored = {{1, 0x0, 0x100, "", 0, ""}, {3, 0x1000, 0x100, "", 0, ""}, {4, 0x1080, 0x80, "", 0, ""}};
  auto area = Area("eram", "0x1010", "0x100");
  EXPECT_EQ(area->RegisterArea(), S_OK);
  EXPECT_EQ(Read(&IMappingInfo::get_StartAddress, area.Get()), "0x00001000");
  EXPECT_EQ(Read(&IMappingInfo::get_Size, area.Get()), "0x100");

  // This area also has number 3, like the second entry, but 0x8000 lies in none of the stored
  // ranges. That it keeps its start shows that the number alone does not select an entry, and its
  // text is not reformatted either.
  auto elsewhere = Area("eram", "0x8000", "0x40");
  EXPECT_EQ(elsewhere->RegisterArea(), S_OK);
  EXPECT_EQ(Read(&IMappingInfo::get_StartAddress, elsewhere.Get()), "0x8000");
}

TEST_F(MappingInfoTest, UnregisterAreaClearsEnabledAndFixedKindAreas) {
  struct Case {
    const char* attribute;
    LONG enable;
    bool cleared;
  };
  // An enabled area is cleared and a disabled one is not, except that IROMD is cleared even when
  // disabled. A reserved area is left alone even when enabled. All four calls return S_OK, so the
  // result does not tell whether anything was cleared.
  const Case cases[] = {{"eram", 1, true}, {"eram", 0, false}, {"IROMD", 0, true}, {"Reserved", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    target.cleared.clear();
    auto area = Area(c.attribute, "0x2000", "0x400", c.enable);
    EXPECT_EQ(area->UnregisterArea(), S_OK);
    ASSERT_EQ(target.cleared.size(), c.cleared ? 1u : 0u);
    LONG registered = 0;
    area->get_Registered(&registered);
    // The flag was set to 1 by Area, and it falls to 0 only when the target was really asked to
    // clear.
    EXPECT_EQ(registered, c.cleared ? 0 : 1);
    if (c.cleared) {
      EXPECT_EQ(target.cleared[0].area, 3);
    }
  }
  target.clearAnswer = -3;
  auto refused = Area("eram", "0x2000", "0x400");
  EXPECT_EQ(refused->UnregisterArea(), static_cast<HRESULT>(0x8004FF03));
  LONG registered = 0;
  refused->get_Registered(&registered);
  // After a refusal the area still counts as registered, in line with the target, which did not
  // let go of it.
  EXPECT_EQ(registered, 1);
}

TEST(MapAttribute, MadeFromANameItIsLowerCaseCutAt79WithCodeMinusOne) {
  CMapAttribute a = CMapAttribute::FromName("IfRomC");
  EXPECT_STREQ(a.name(), "ifromc");
  // The same -1 is the code that the target receives with each area sent by RegisterArea.
  EXPECT_EQ(a.value(), -1);
  CMapAttribute b = CMapAttribute::FromName(std::string(100, 'A').c_str());
  // Of the 100 letters 79 remain, so two longer names that differ only after that point become the
  // same attribute.
  EXPECT_EQ(std::string(b.name()), std::string(79, 'a'));
}

}  // namespace
