// The memory-map script objects: the collection over the live map and the
// area objects that a script edits and registers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "conn_fake.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "script/memorymaps.h"
#include "maps_fakes.h"
#include "script_fakes.h"
#include "res/res.h"
#include "win/module.h"

namespace {

using runctl::script::CMemoryMapAuto;
using runctl::script::CMemoryMapItemAuto;
using runctl::script::IMemoryMap;
using runctl_test::I4;

using RecordingMapsHost = runctl_test::RecordingMapsHost<runctl::script::MapsHost>;

class MapsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host.conn.attributes = {"uram", "urom", "Reserved"};
    maps = zc::MakeObject<CMemoryMapAuto>();
    maps->Attach(&host);
  }
  zc::ComPtr<IMemoryMap> Add() {
    IDispatch* item = nullptr;
    EXPECT_EQ(maps->Add(&item), S_OK);
    zc::ComPtr<IMemoryMap> held;
    held.Attach(static_cast<IMemoryMap*>(item));  // the reference the call gave
    return held;
  }
  zc::ComPtr<IMemoryMap> Item(const VARIANT& key) {
    IDispatch* item = nullptr;
    if (FAILED(maps->Item(key, &item))) return zc::ComPtr<IMemoryMap>();
    zc::ComPtr<IMemoryMap> held;
    held.Attach(static_cast<IMemoryMap*>(item));  // the reference the call gave
    return held;
  }
  static std::string Name(IMemoryMap* item) {
    BSTR name = nullptr;
    item->get_Name(&name);
    std::string text = zo::AnsiFromBstr(name);
    SysFreeString(name);
    return text;
  }

  RecordingMapsHost host;
  zc::ComPtr<zc::ComObject<CMemoryMapAuto>> maps;
};

TEST_F(MapsFixture, ItemSelectsByExactNameOrByNumber) {
  IDispatch* none = nullptr;
  EXPECT_EQ(maps->Item(CComVariant("x"), &none), E_FAIL);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].object, "MemoryMaps");
  EXPECT_EQ(host.messages[0].code, static_cast<LONG>(0x410BA022));
  EXPECT_EQ(host.messages[0].text, "text 11410");
  EXPECT_EQ(maps->Item(I4(1), &none), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA021));
  EXPECT_EQ(host.messages.back().text, "text 11409");

  host.conn.AddArea("code", "0x0", "0x100", "urom");
  host.conn.AddArea("data", "0x1000", "0x100", "uram");
  zc::ComPtr<IMemoryMap> byName = Item(CComVariant("data"));
  ASSERT_TRUE(byName);
  EXPECT_EQ(Name(byName.Get()), "data");
  EXPECT_FALSE(Item(CComVariant("DATA")));  // the case counts
  CComVariant two(static_cast<LONG>(2));
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &two;
  zc::ComPtr<IMemoryMap> byNumber = Item(ref);
  ASSERT_TRUE(byNumber);
  EXPECT_EQ(Name(byNumber.Get()), "data");
  LONG index = 0;
  byNumber->GetIndex(&index);
  EXPECT_EQ(index, 2);
}

TEST_F(MapsFixture, SetRegistersANewAreaWithDefaults) {
  zc::ComPtr<IMemoryMap> item = Add();
  EXPECT_EQ(item->Set(), E_FAIL);  // neither size nor start
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA033));
  EXPECT_EQ(host.messages.back().object, "MemoryMap");
  EXPECT_EQ(item->put_Size(I4(0x100)), S_OK);
  EXPECT_EQ(item->Set(), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA032));
  EXPECT_EQ(item->put_StartAddress(CComVariant("0x2000")), S_OK);
  EXPECT_EQ(item->put_StartAddress(CComVariant("no number")), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x4100A001));
  EXPECT_FALSE(host.messages.back().hasText);
  EXPECT_TRUE(host.conn.areas.empty());  // properties never touch the map

  host.newEntry = static_cast<LONG>(host.conn.nextHandle);
  EXPECT_EQ(item->Set(), S_OK);
  ASSERT_EQ(host.conn.areas.size(), 1u);
  const conntest::FakeArea& area = host.conn.areas[0];
  EXPECT_EQ(area.start, "0x02000");
  EXPECT_EQ(area.size, "0x00100");
  EXPECT_EQ(area.attribute, "uram");  // no "eram" among the attributes
  EXPECT_EQ(area.options, "0");
  // Reloaded from the new entry: a second Set changes it, adds nothing.
  EXPECT_EQ(item->put_StartAddress(I4(0x3000)), S_OK);
  EXPECT_EQ(item->Set(), S_OK);
  EXPECT_EQ(host.conn.modifyCalls, 1);
  ASSERT_EQ(host.conn.areas.size(), 1u);
  EXPECT_EQ(host.conn.areas[0].start, "0x03000");

  host.conn.attributes.push_back("eram");
  host.newEntry = 0;
  zc::ComPtr<IMemoryMap> second = Add();
  second->put_StartAddress(I4(0x4000));
  second->put_Size(I4(0x10));
  host.conn.addResult = E_FAIL;
  EXPECT_EQ(second->Set(), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA031));
  host.conn.addResult = S_OK;
  EXPECT_EQ(second->Set(), S_OK);
  EXPECT_EQ(host.conn.areas.back().attribute, "eram");
}

TEST_F(MapsFixture, NameChecksOfPutNameAndSet) {
  host.conn.AddArea("code", "0x0", "0x100", "urom");
  zc::ComPtr<IMemoryMap> item = Add();
  struct Case {
    const char* name;
    HRESULT result;
  } cases[] = {{"CODE", E_FAIL}, {"1st", E_FAIL}, {"a.b", E_FAIL}, {"a-b", E_FAIL}, {"", S_OK}, {"_Data2", S_OK}};
  for (const Case& c : cases) {
    host.messages.clear();
    EXPECT_EQ(item->put_Name(CComBSTR(c.name)), c.result) << c.name;
    if (c.result == E_FAIL) {
      ASSERT_EQ(host.messages.size(), 1u) << c.name;
      EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x4100A001));
    }
  }
  EXPECT_EQ(Name(item.Get()), "_Data2");

  // Names taken after put_Name: Set refuses the same letters only.
  zc::ComPtr<IMemoryMap> same = Add();
  zc::ComPtr<IMemoryMap> other = Add();
  for (IMemoryMap* m : {same.Get(), other.Get()}) {
    m->put_StartAddress(I4(0x100));
    m->put_Size(I4(0x10));
  }
  same->put_Name(CComBSTR("stack"));
  other->put_Name(CComBSTR("HEAP"));
  host.conn.AddArea("stack", "0x800", "0x10", "uram");
  host.conn.AddArea("heap", "0x900", "0x10", "uram");
  EXPECT_EQ(same->Set(), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA031));
  EXPECT_EQ(other->Set(), S_OK);
  EXPECT_EQ(host.conn.areas.back().name, "HEAP");

  // An area named by the memory function keeps its name.
  host.conn.AddArea("*UROM", "0xF000", "0x100", "urom");
  zc::ComPtr<IMemoryMap> fixed = Item(CComVariant("*UROM"));
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->put_Name(CComBSTR("rom")), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410B9100));
  EXPECT_EQ(host.messages.back().text, "failed");
}

TEST_F(MapsFixture, PropertiesAndTheirTexts) {
  zc::ComPtr<IMemoryMap> item = Add();
  EXPECT_EQ(item->put_Attribute(CComBSTR("UROM")), S_OK);
  EXPECT_EQ(item->put_Attribute(CComBSTR("flash")), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA034));
  BSTR attribute = nullptr;
  item->get_Attribute(&attribute);
  EXPECT_EQ(zo::AnsiFromBstr(attribute), "UROM");
  SysFreeString(attribute);

  struct Option {
    const char* text;
    HRESULT result;
    const char* shown;
  } options[] = {{"16", S_OK, "16"}, {"32", S_OK, "32"},         {"shared", S_OK, "Shared"},
                 {"--", S_OK, "--"}, {"Shared", S_OK, "Shared"}, {"8", E_FAIL, "Shared"}};
  for (const Option& o : options) {
    EXPECT_EQ(item->put_Options(CComBSTR(o.text)), o.result) << o.text;
    BSTR shown = nullptr;
    item->get_Options(&shown);
    EXPECT_EQ(zo::AnsiFromBstr(shown), o.shown) << o.text;
    SysFreeString(shown);
  }
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA035));
  EXPECT_EQ(host.messages.back().text, "text 17547");

  item->put_StartAddress(I4(0x1234));
  CComVariant start;
  item->get_StartAddress(&start);
  ASSERT_EQ(start.vt, VT_BSTR);
  EXPECT_EQ(zo::AnsiFromBstr(start.bstrVal), "0x01234");
  CComVariant size;
  item->get_Size(&size);  // no size yet
  ASSERT_EQ(size.vt, VT_I4);
  EXPECT_EQ(size.lVal, -1);
  item->put_Size(CComVariant("0x20"));
  item->get_Size(&size);
  EXPECT_EQ(size.lVal, 0x20);
  CComVariant sizeText("");
  item->get_Size(&sizeText);
  ASSERT_EQ(sizeText.vt, VT_BSTR);
  EXPECT_EQ(zo::AnsiFromBstr(sizeText.bstrVal), "0x00020");
}

TEST_F(MapsFixture, LockedMapRefusesChanges) {
  host.conn.AddArea("code", "0x0", "0x100", "urom");
  host.conn.AddArea("data", "0x1000", "0x100", "uram");
  host.conn.config["MemoryMapModify"] = {{"uram", "2"}};
  zc::ComPtr<IMemoryMap> code = Item(CComVariant("code"));
  zc::ComPtr<IMemoryMap> data = Item(CComVariant("data"));
  host.conn.mapLocked = true;

  IDispatch* added = nullptr;
  EXPECT_EQ(maps->Add(&added), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410B9000));
  EXPECT_EQ(host.messages.back().text, "text 11363");  // no text of its own
  EXPECT_EQ(maps->DeleteAll(), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410B9200));
  EXPECT_EQ(maps->Delete(CComVariant("data")), E_FAIL);
  EXPECT_EQ(host.conn.clearCalls, 0);
  EXPECT_EQ(host.conn.areas.size(), 2u);

  EXPECT_EQ(code->put_Attribute(CComBSTR("uram")), E_FAIL);
  EXPECT_EQ(code->put_Options(CComBSTR("16")), E_FAIL);
  EXPECT_EQ(code->put_StartAddress(I4(0x10)), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410B9100));
  // A start-only attribute: the start may move, the size stays.
  EXPECT_EQ(data->put_StartAddress(I4(0x2000)), S_OK);
  host.messages.clear();
  EXPECT_EQ(data->put_Size(I4(0x10)), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410B9100));
}

TEST_F(MapsFixture, DeleteByKeyByObjectAndAll) {
  host.conn.AddArea("code", "0x0", "0x100", "urom");
  host.conn.AddArea("data", "0x1000", "0x100", "uram");
  host.conn.AddArea("stack", "0x2000", "0x100", "uram");
  EXPECT_EQ(maps->Delete(CComVariant("data")), S_OK);
  ASSERT_EQ(host.conn.areas.size(), 2u);
  EXPECT_EQ(host.conn.areas[1].name, "stack");
  EXPECT_EQ(maps->Delete(I4(7)), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA021));

  zc::ComPtr<IMemoryMap> stack = Item(CComVariant("stack"));
  CComVariant object(static_cast<IDispatch*>(stack.Get()));
  EXPECT_EQ(maps->Delete(object), S_OK);
  EXPECT_EQ(host.conn.areas.size(), 1u);
  CComVariant notAnArea(static_cast<IDispatch*>(maps.Get()));
  EXPECT_EQ(maps->Delete(notAnArea), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA023));

  // The area object answers the memory command's result as it came.
  zc::ComPtr<IMemoryMap> code = Item(CComVariant("code"));
  host.conn.deleteResult = static_cast<HRESULT>(0x80045123);
  EXPECT_EQ(code->Delete(), static_cast<HRESULT>(0x80045123));
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410B5123));
  EXPECT_EQ(maps->Delete(CComVariant("code")), E_FAIL);

  LONG count = 0;
  maps->get_Count(&count);
  EXPECT_EQ(count, 1);
  host.conn.clearResult = static_cast<HRESULT>(0x80045124);
  EXPECT_EQ(maps->DeleteAll(), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410B5124));
  host.conn.clearResult = S_OK;
  EXPECT_EQ(maps->DeleteAll(), S_OK);
  maps->get_Count(&count);
  EXPECT_EQ(count, 0);
}

TEST_F(MapsFixture, ShowAndSaveDataListTheMap) {
  EXPECT_EQ(maps->Show(), S_OK);
  ASSERT_EQ(host.outputs.size(), 1u);
  EXPECT_EQ(host.outputs[0], "");

  host.conn.AddArea("code", "0x0", "0x100", "urom");
  host.conn.AddArea("data", "0x1000", "0x20", "uram");
  EXPECT_EQ(maps->SaveData(CComBSTR("map.txt")), S_OK);
  EXPECT_EQ(host.files["/work/map.txt"],
            "(1)   code       0x0        - 0x000FF    , urom\n"
            "(2)   data       0x1000     - 0x0101F    , uram\n");
  EXPECT_EQ(maps->SaveData(CComBSTR("map.zis")), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x4100A001));
  host.writeFails = true;
  EXPECT_EQ(maps->SaveData(CComBSTR("map.txt")), E_FAIL);
  EXPECT_EQ(host.LastCode(), static_cast<LONG>(0x410BA081));
  EXPECT_EQ(host.messages.back().text, "text 11362");
}

TEST_F(MapsFixture, SaveScriptRebuildsTheMap) {
  host.conn.item1 = 0x1000;
  host.conn.word0 = 2;  // the option column
  host.conn.AddArea("code", "0x00000", "0x00100", "urom");
  host.conn.AddArea("*UROM", "0x0F000", "0x00100", "urom");
  host.conn.AddArea("data", "0x01000", "0x00020", "uram");
  host.conn.areas.back().options = "3";
  // A code outside the table is written as get_Options shows it ("--").
  host.conn.AddArea("odd", "0x02000", "0x00010", "uram");
  host.conn.areas.back().options = "5";
  EXPECT_EQ(maps->SaveScript(CComBSTR("map.txt")), E_FAIL);
  ASSERT_EQ(maps->SaveScript(CComBSTR("map.zis")), S_OK);
  const std::string script = host.files["/work/map.zis"];
  EXPECT_EQ(script.rfind("MemoryMaps.DeleteAll\nDim MemoryMap0\nSet MemoryMap0=Target.MemoryMaps.Add\n"
                         "With MemoryMap0\n .Name = \"code\" \n .Attribute = \"urom\" \n"
                         " .StartAddress = \"0x00000\" \n .Size = \"0x00100\" \n .Options = \"--\" \n .Set\n"
                         "End With\n",
                         0),
            0u)
      << script;
  EXPECT_EQ(script.find("MemoryMap1"), std::string::npos);
  EXPECT_EQ(script.find("UROM"), std::string::npos);
  EXPECT_NE(script.find("Dim MemoryMap2\n"), std::string::npos);
  EXPECT_NE(script.find(".Name = \"odd\" \n .Attribute = \"uram\" \n .StartAddress = \"0x02000\" \n"
                        " .Size = \"0x00010\" \n .Options = \"--\" \n .Set"),
            std::string::npos)
      << script;

  RecordingMapsHost fresh;
  fresh.conn.attributes = host.conn.attributes;
  fresh.conn.item1 = 0x1000;
  fresh.conn.word0 = 2;
  fresh.conn.AddArea("old", "0x8000", "0x10", "uram");
  zc::ComPtr<zc::ComObject<CMemoryMapAuto>> rebuilt = zc::MakeObject<CMemoryMapAuto>();
  rebuilt->Attach(&fresh);
  EXPECT_EQ(runctl_test::RunMapScript(script, rebuilt.Get()), "");
  EXPECT_TRUE(fresh.messages.empty());
  ASSERT_EQ(fresh.conn.areas.size(), 3u);
  EXPECT_EQ(fresh.conn.areas[2].options, "0");
  for (size_t i = 0; i < 2; ++i) {
    const conntest::FakeArea& want = host.conn.areas[i == 0 ? 0 : 2];
    const conntest::FakeArea& got = fresh.conn.areas[i];
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.start, want.start);
    EXPECT_EQ(got.size, want.size);
    EXPECT_EQ(got.attribute, want.attribute);
    EXPECT_EQ(got.options, want.options);
  }
}

TEST(MapsTexts, EveryMessageHasItsText) {
  HMODULE resources = LoadLibraryA(ZELT_RUNCTL_RES);
  ASSERT_TRUE(resources);
  for (UINT id : {11362u, 11363u, 11405u, 11406u, 11407u, 11408u, 11409u, 11410u, 11411u, 17547u}) {
    char text[256] = {};
    EXPECT_GT(LoadStringA(resources, id, text, sizeof text), 0) << id;
  }
  FreeLibrary(resources);
}

}  // namespace
