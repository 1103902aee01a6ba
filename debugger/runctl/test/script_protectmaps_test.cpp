// The protected-range script objects over the memory function's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "maps_fakes.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "script/protectmaps.h"

namespace {

using runctl::script::CProtectMemoryMapAuto;
using runctl::script::IProtectMemoryMap;
using runctl::script::ProtectRange;
using runctl_test::I4;

struct FakeProtect {
  ULONG entry;
  ProtectRange range;
};

class RecordingProtectHost : public runctl_test::RecordingMapsHost<runctl::script::ProtectHost> {
 public:
  std::vector<FakeProtect> ranges;
  ULONG nextEntry = 0x500;
  HRESULT addResult = S_OK;
  int adds = 0, modifies = 0;
  std::map<std::string, std::string> inputs;

  ULONG Put(const std::string& start, const std::string& size, SHORT access) {
    ranges.push_back({nextEntry, {start, size, access}});
    return nextEntry++;
  }
  FakeProtect* Find(ULONG entry) {
    for (FakeProtect& p : ranges)
      if (p.entry == entry) return &p;
    return nullptr;
  }
  std::vector<ULONG> ProtectEntries() override {
    std::vector<ULONG> entries;
    for (const FakeProtect& p : ranges) entries.push_back(p.entry);
    return entries;
  }
  HRESULT ReadProtect(ULONG entry, ProtectRange& range) override {
    FakeProtect* p = Find(entry);
    if (!p) return static_cast<HRESULT>(0x80049300);
    range = p->range;
    return S_OK;
  }
  HRESULT AddProtect(const std::string& start, const std::string& size, SHORT access) override {
    ++adds;
    if (FAILED(addResult)) return addResult;
    Put(start, size, access);
    return S_OK;
  }
  HRESULT ModifyProtect(ULONG entry, const std::string& start, const std::string& size, SHORT access) override {
    ++modifies;
    FakeProtect* p = Find(entry);
    if (!p) return static_cast<HRESULT>(0x80049300);
    p->range = {start, size, access};
    return S_OK;
  }
  HRESULT DeleteProtect(ULONG entry) override {
    auto it = std::find_if(ranges.begin(), ranges.end(), [&](const FakeProtect& p) { return p.entry == entry; });
    if (it == ranges.end()) return static_cast<HRESULT>(0x80049300);
    ranges.erase(it);
    return S_OK;
  }
  bool ReadTextFile(const std::string& path, std::string& text) override {
    auto it = inputs.find(path);
    if (it == inputs.end()) return false;
    text = it->second;
    return true;
  }
};

class ProtectFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    list = zc::MakeObject<CProtectMemoryMapAuto>();
    list->Attach(&host);
  }
  zc::ComPtr<IProtectMemoryMap> Add() {
    IDispatch* item = nullptr;
    EXPECT_EQ(list->Add(&item), S_OK);
    zc::ComPtr<IProtectMemoryMap> held;
    held.Attach(static_cast<IProtectMemoryMap*>(item));  // the reference the call gave
    return held;
  }
  zc::ComPtr<IProtectMemoryMap> Item(LONG position) {
    IDispatch* item = nullptr;
    if (FAILED(list->Item(I4(position), &item))) return zc::ComPtr<IProtectMemoryMap>();
    zc::ComPtr<IProtectMemoryMap> held;
    held.Attach(static_cast<IProtectMemoryMap*>(item));  // the reference the call gave
    return held;
  }
  static LONG Entry(IProtectMemoryMap* item) {
    LONG entry = 0;
    item->get_Entry(&entry);
    return entry;
  }
  static std::string Access(IProtectMemoryMap* item) {
    BSTR text = nullptr;
    item->get_Attribute(&text);
    std::string access = zo::AnsiFromBstr(text);
    SysFreeString(text);
    return access;
  }

  RecordingProtectHost host;
  zc::ComPtr<zc::ComObject<CProtectMemoryMapAuto>> list;
};

TEST_F(ProtectFixture, SetAddsOrBindsToAnEqualRange) {
  const ULONG existing = host.Put("0x1000", "0x100", 1);
  zc::ComPtr<IProtectMemoryMap> item = Add();
  EXPECT_EQ(item->Set(), E_FAIL);  // neither size nor start
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA073));
  EXPECT_EQ(host.messages.back().object, "ProtectMemoryMap");
  item->put_Size(I4(256));
  EXPECT_EQ(item->Set(), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA072));
  EXPECT_EQ(item->put_StartAddress(CComVariant("4096")), S_OK);
  EXPECT_EQ(item->put_Attribute(CComBSTR("READ")), S_OK);
  EXPECT_EQ(item->put_Attribute(CComBSTR("execute")), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA074));
  EXPECT_EQ(Access(item.Get()), "READ");

  EXPECT_EQ(item->Set(), S_OK);  // same start, size and access after evaluation
  EXPECT_EQ(host.adds, 0);
  EXPECT_EQ(Entry(item.Get()), static_cast<LONG>(existing));
  EXPECT_EQ(Access(item.Get()), "read");

  // Bound to the entry: a change modifies it.
  item->put_Size(I4(0x80));
  EXPECT_EQ(item->Set(), S_OK);
  EXPECT_EQ(host.modifies, 1);
  EXPECT_EQ(host.ranges[0].range.size, "0x00080");

  zc::ComPtr<IProtectMemoryMap> other = Add();
  other->put_StartAddress(I4(0x2000));
  other->put_Size(I4(0x10));
  host.addResult = E_FAIL;
  EXPECT_EQ(other->Set(), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA071));
  host.addResult = S_OK;
  EXPECT_EQ(other->Set(), S_OK);
  ASSERT_EQ(host.ranges.size(), 2u);
  EXPECT_EQ(host.ranges[1].range.access, 3);  // no access given: read and write
  EXPECT_EQ(Entry(other.Get()), static_cast<LONG>(host.ranges[1].entry));
}

TEST_F(ProtectFixture, ItemTakesAPositionInTheList) {
  host.Put("0x1000", "0x100", 1);
  host.Put("0x2000", "0x100", 2);
  zc::ComPtr<IProtectMemoryMap> second = Item(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(Access(second.Get()), "write");
  IDispatch* none = nullptr;
  const CComVariant text("x");
  for (const VARIANT& position : {I4(-1), I4(2), static_cast<const VARIANT&>(text)}) {
    host.messages.clear();
    EXPECT_EQ(list->Item(position, &none), E_FAIL);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA061));
    EXPECT_EQ(host.messages.back().object, "ProtectMemoryMapsAuto");
    EXPECT_EQ(host.messages.back().text, "text 11409");
  }
  EXPECT_EQ(list->Delete(I4(0)), S_OK);
  LONG count = 0;
  list->get_Count(&count);
  EXPECT_EQ(count, 1);
  CComVariant notARange(static_cast<IDispatch*>(list.Get()));
  EXPECT_EQ(list->Delete(notARange), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA063));
}

TEST_F(ProtectFixture, TheBootRomRangeStaysAsItIs) {
  host.Put("0x1000", "0x100", 1);
  const ULONG boot = host.Put("0xF000", "0x1000", 8 | 2);
  host.Put("0x3000", "0x10", 3);
  zc::ComPtr<IProtectMemoryMap> fixed = Item(1);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(Access(fixed.Get()), "write");
  EXPECT_EQ(fixed->put_Attribute(CComBSTR("read")), S_OK);
  EXPECT_EQ(fixed->put_StartAddress(I4(0)), S_OK);
  EXPECT_EQ(fixed->put_Size(I4(1)), S_OK);
  EXPECT_EQ(fixed->Set(), S_OK);
  EXPECT_EQ(fixed->Delete(), S_OK);
  EXPECT_EQ(host.modifies, 0);
  ASSERT_EQ(host.ranges.size(), 3u);
  EXPECT_EQ(host.ranges[1].range.start, "0xF000");

  EXPECT_EQ(list->Show(), S_OK);
  EXPECT_NE(host.outputs.back().find("( 1) 0x0F000"), std::string::npos);
  EXPECT_EQ(list->DeleteAll(), S_OK);
  ASSERT_EQ(host.ranges.size(), 1u);
  EXPECT_EQ(host.ranges[0].entry, boot);
}

TEST_F(ProtectFixture, ListingAndScriptKeepTheirTexts) {
  host.Put("0x1000", "0x100", 1);
  host.Put("0x2000", "0x10", 3);
  EXPECT_EQ(list->SaveData(CComBSTR("ranges.txt")), S_OK);
  EXPECT_EQ(host.files["/work/ranges.txt"],
            "( 0) 0x01000    - 0x010FF    , read\n"
            "( 1) 0x02000    - 0x0200F    , readwrite\n");

  // A "%" in a text comes out as it is.
  host.ranges[1].range.size = "16%d%s";
  EXPECT_EQ(list->SaveScript(CComBSTR("ranges.zis")), S_OK);
  const std::string script = host.files["/work/ranges.zis"];
  EXPECT_EQ(script,
            "DebuggerOption.ProtectMemoryMaps.DeleteAll\n"
            "Dim MemoryMap0\nSet MemoryMap0=DebuggerOption.ProtectMemoryMaps.Add\nWith MemoryMap0\n"
            " .Attribute = \"read\" \n .StartAddress = \"0x1000\" \n .Size = \"0x100\" \n .Set\nEnd With\n"
            "Dim MemoryMap1\nSet MemoryMap1=DebuggerOption.ProtectMemoryMaps.Add\nWith MemoryMap1\n"
            " .Attribute = \"readwrite\" \n .StartAddress = \"0x2000\" \n .Size = \"16%d%s\" \n .Set\nEnd With\n");
  host.writeFails = true;
  EXPECT_EQ(list->SaveScript(CComBSTR("ranges.zis")), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA081));
  EXPECT_EQ(list->SaveScript(CComBSTR("ranges.txt")), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x4100A001));
}

TEST_F(ProtectFixture, SavedScriptRebuildsTheRanges) {
  host.Put("0x1000", "0x100", 1);
  host.Put("0xF000", "0x1000", 8 | 2);
  host.Put("0x3000", "0x10", 3);
  ASSERT_EQ(list->SaveScript(CComBSTR("ranges.zis")), S_OK);

  RecordingProtectHost fresh;
  fresh.Put("0xF000", "0x1000", 8 | 2);  // the boot-ROM range of the new session
  fresh.Put("0x8000", "0x10", 1);
  zc::ComPtr<zc::ComObject<CProtectMemoryMapAuto>> rebuilt = zc::MakeObject<CProtectMemoryMapAuto>();
  rebuilt->Attach(&fresh);
  EXPECT_EQ(runctl_test::RunMapScript(host.files["/work/ranges.zis"], rebuilt.Get()), "");
  EXPECT_TRUE(fresh.messages.empty());
  EXPECT_EQ(fresh.adds, 2);  // the fixed range's block found its equal
  // The old range went, the fixed one stayed first, the others follow.
  struct Want {
    ULONG start, size;
    SHORT access;
  } want[] = {{0xF000, 0x1000, 10}, {0x1000, 0x100, 1}, {0x3000, 0x10, 3}};
  ASSERT_EQ(fresh.ranges.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::strtoul(fresh.ranges[i].range.start.c_str(), nullptr, 0), want[i].start) << i;
    EXPECT_EQ(std::strtoul(fresh.ranges[i].range.size.c_str(), nullptr, 0), want[i].size) << i;
    EXPECT_EQ(fresh.ranges[i].range.access, want[i].access) << i;
  }
}

TEST_F(ProtectFixture, LoadRegistersTheProfileSection) {
  std::string profile = "[Program]\nFile=a.out\n[MemoryProtect]\n  MaxNum=12\n\n";
  for (int i = 0; i < 12; ++i)
    profile += "Protect" + std::to_string(i) + "=0x" + std::to_string(1000 + i) + "00, 0x10, " +
               std::to_string(1 + i % 3) + "\r\n";
  profile += "Broken=, 0x10, 1\n[Window]\nLast=0x9000, 0x10, 1\n";
  host.inputs["P.ZDP"] = profile;
  host.inputs["p.ini"] = profile;
  EXPECT_EQ(list->Load(CComBSTR("P.ZDP")), S_OK);
  ASSERT_EQ(host.ranges.size(), 12u);
  EXPECT_EQ(host.ranges[11].range.start, "0x101100");
  EXPECT_EQ(host.ranges[11].range.access, 3);
  EXPECT_EQ(list->Load(CComBSTR("p.ini")), E_FAIL);
  EXPECT_EQ(list->Load(CComBSTR("missing.zdp")), E_FAIL);
  // Lines that do not register are skipped; Load reports nothing itself.
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA072));
}

TEST(ProtectSection, ValuesOfTheSectionLines) {
  using runctl::script::ProtectSectionValues;
  struct Case {
    const char* text;
    std::vector<std::string> values;
  } cases[] = {
      {"", {}},
      {"[MemoryProtect]", {}},
      {"Other=1\n[MemoryProtect]\nA=1,2,3\n  MaxNum=1\nB=x=y\nno equals\n[Next]\nC=4", {"1,2,3", "x=y", ""}},
      {"[MemoryProtect]\r\n\r\nLongKeyName123=0x10,0x20,2\r\n", {"0x10,0x20,2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ProtectSectionValues(c.text), c.values) << c.text;
}

}  // namespace
