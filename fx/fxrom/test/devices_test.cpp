#include <gtest/gtest.h>

#include "flashfakes.h"
#include "flashtext.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "testkit/dialogs.h"

namespace fxromtest {
namespace {

const char kHead[] = "version,1.0.0\n[Device]\n";

TEST(DeviceListText, LinesLayoutsAndBusAccess) {
  std::vector<fxrom::DeviceEntry> devices;
  EXPECT_TRUE(fxrom::ParseDeviceList("version,1.0\n# nothing here\n", devices));
  EXPECT_TRUE(devices.empty());
  EXPECT_TRUE(fxrom::ParseDeviceList(std::string(kHead) + "F1,1024,0x22DA,0x01,3,0x2,8*8|64*15\n", devices));
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].layout, "8*8|64*15");
  EXPECT_EQ(devices[0].algorithm, 3u);
  devices.clear();
  EXPECT_FALSE(fxrom::ParseDeviceList(
      std::string(kHead) + "F0,64,0x1,0x1,1,0x2,64*1\nF1,1000,0x22DA,0x01,3,0x2,8*8|64*15\n", devices));
  EXPECT_EQ(devices.size(), 1u);  // what was read before the bad line stays
  for (const char* bad :
       {"F,64,0x1,0x1,1,0x2,", "F,64,0x1,,1,0x2,64*1", "F,64,0x1,0x1,1,0x2,64*0", "F,64,0x1,0x1,1,0x2,64"}) {
    devices.clear();
    EXPECT_FALSE(fxrom::ParseDeviceList(std::string(kHead) + bad + "\n", devices)) << bad;
  }
  int warnings = 0;
  devices.clear();
  EXPECT_TRUE(fxrom::ParseDeviceList(std::string(kHead) + "A,64,0x1,0x1,1,0x1,64*1\nB,64,0x1,0x1,1,0x3,64*1\n", devices,
                                     [&] { ++warnings; }));
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(warnings, 2);
  EXPECT_EQ(devices[0].busAccess, 2u);
  const std::string written = fxrom::FormatDeviceList(devices);
  EXPECT_EQ(written, "### Vesion of this file\r\nversion,1.0.0\r\n\r\n[Device]\r\nB,64,0x1,0x1,1,0x2,64*1\r\n\r\n");
  EXPECT_FALSE(fxrom::ParseDeviceList("version,0.9\n[Device]\n", devices));
  // The bus access counts by value in any notation: "1" and "0X3" are the
  // 8-bit bus and the 3 taken as 2, so the written list reads back alike.
  devices.clear();
  EXPECT_TRUE(fxrom::ParseDeviceList(std::string(kHead) + "C,64,0x1,0x1,1,1,64*1\nD,64,0x1,0x1,1,0X3,64*1\n", devices));
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].busAccess, 2u);
  std::vector<fxrom::DeviceEntry> again;
  EXPECT_TRUE(fxrom::ParseDeviceList(fxrom::FormatDeviceList(devices), again));
  EXPECT_EQ(again.size(), 1u);
}

TEST(DeviceListText, AlgorithmFileInEitherOrder) {
  fxrom::AlgorithmChoice choice;
  ASSERT_TRUE(fxrom::ParseAlgorithmFile("version,1.0\n[VF3100]\n\n0, 0x200, 5, 6\n[Algorithm]\n1=a.abs\n3 = w3.abs\n",
                                        3, "VF3100", choice));
  EXPECT_EQ(choice.file, "w3.abs");
  EXPECT_TRUE(choice.hasWriter);
  EXPECT_EQ(choice.writerOffset, 0x200u);
  EXPECT_EQ(choice.writerParam2, 6u);
  EXPECT_FALSE(fxrom::ParseAlgorithmFile("[Algorithm]\n1=a\n", 1, "P", choice));
}

class DeviceList : public FlashFixture {
 protected:
  std::vector<std::string> Names(const VARIANT& list) {
    std::vector<std::string> names;
    if (list.vt != (VT_ARRAY | VT_DISPATCH)) return names;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(list.parray, 1, &lo);
    SafeArrayGetUBound(list.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      IDispatch* d = nullptr;
      SafeArrayGetElement(list.parray, &i, &d);
      zc::ComPtr<pilothub::IExternalFlashInfo> device;
      d->QueryInterface(pilothub::IID_IExternalFlashInfo, reinterpret_cast<void**>(&device));
      d->Release();
      BSTR name = nullptr;
      device->get_DeviceName(&name);
      names.push_back(zo::AnsiFromBstr(name));
      SysFreeString(name);
    }
    return names;
  }
  zc::ComPtr<pilothub::IExternalFlashInfo> Device(const std::string& name) {
    std::vector<zc::ComPtr<pilothub::IExternalFlashInfo>> list;
    WriteExternal("one.ini", std::string(kHead) + name + ",64,0x1,0x1,1,0x2,64*1\n");
    object->ReadExternalFlashList("C:\\Zelt\\Config\\Debugger\\Vorn\\Tool\\FlashROM\\External\\one.ini", list);
    return list.empty() ? nullptr : list[0];
  }
  VARIANT Unknown(pilothub::IExternalFlashInfo* device) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    v.punkVal = device;
    return v;
  }
};

TEST_F(DeviceList, TheListTakesTheDefaultsItLacks) {
  WriteExternal("ExternalFlashROMDefaultInf.ini",
                std::string(kHead) + "D1,64,0x1,0x1,1,0x2,64*1\nD2,64,0x1,0x1,1,0x2,64*1\n");
  VARIANT list;
  ASSERT_EQ(object->GetExternalFlashList(&list), S_OK);  // no list yet: the defaults, written
  EXPECT_EQ(Names(list), (std::vector<std::string>{"D1", "D2"}));
  VariantClear(&list);
  EXPECT_EQ(ReadExternal("ExternalFlashROMInf.ini").rfind("### Vesion of this file\r\n", 0), 0u);
  WriteExternal("ExternalFlashROMInf.ini", std::string(kHead) + "U1,64,0x1,0x1,1,0x2,64*1\nD2,64,0x1,0x1,1,0x2,64*1\n");
  ASSERT_EQ(object->GetExternalFlashList(&list), S_OK);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"U1", "D2", "D1"}));
  VariantClear(&list);
}

TEST_F(DeviceList, AnUnreadableListIsNeverOverwritten) {
  const std::string bad = std::string(kHead) + "U1,1000,0x1,0x1,1,0x2,8*8|64*15\n";
  WriteExternal("ExternalFlashROMInf.ini", bad);
  WriteExternal("ExternalFlashROMDefaultInf.ini", std::string(kHead) + "D1,64,0x1,0x1,1,0x2,64*1\n");
  VARIANT list;
  ASSERT_EQ(object->GetExternalFlashList(&list), S_OK);
  EXPECT_EQ(Names(list), std::vector<std::string>{"D1"});
  VariantClear(&list);
  auto device = Device("N1");
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(object->EditExternalFlashList(I4(0), Unknown(device.Get()), Empty(), &result),
            static_cast<HRESULT>(0x80049000));
  VARIANT path;
  VariantInit(&path);
  path.vt = VT_BSTR;
  path.bstrVal = zo::BstrFromAnsi("C:\\Zelt\\Config\\Debugger\\Vorn\\Tool\\FlashROM\\External\\one.ini");
  EXPECT_EQ(object->EditExternalFlashList(I4(3), path, Empty(), &result), static_cast<HRESULT>(0x80049200));
  EXPECT_EQ(ReadExternal("ExternalFlashROMInf.ini"), bad);
  VariantClear(&path);
}

TEST_F(DeviceList, EditsAddModifyDeleteImport) {
  WriteExternal("ExternalFlashROMInf.ini", std::string(kHead) + "U1,64,0x1,0x1,1,0x2,64*1\n");
  VARIANT result;
  VariantInit(&result);
  auto added = Device("N1");
  EXPECT_EQ(object->EditExternalFlashList(I4(0), Unknown(added.Get()), Empty(), &result), S_OK);
  EXPECT_NE(ReadExternal("ExternalFlashROMInf.ini").find("[Device]\r\nN1,64,0x1,0x1,1,0x2,64*1\r\nU1,"),
            std::string::npos);
  auto missing = Device("Nobody");
  EXPECT_EQ(object->EditExternalFlashList(I4(2), Unknown(missing.Get()), Empty(), &result),
            static_cast<HRESULT>(0x80049200));
  EXPECT_EQ(object->EditExternalFlashList(I4(2), Unknown(added.Get()), Empty(), &result), S_OK);
  EXPECT_EQ(ReadExternal("ExternalFlashROMInf.ini").find("N1,"), std::string::npos);
  EXPECT_EQ(object->EditExternalFlashList(I4(4), Empty(), Empty(), &result), E_INVALIDARG);
  EXPECT_EQ(object->EditExternalFlashList(I4(0), I4(1), Empty(), &result), E_INVALIDARG);

  const std::string before = ReadExternal("ExternalFlashROMInf.ini");
  WriteExternal("twice.ini", std::string(kHead) + "T1,64,0x1,0x1,1,0x2,64*1\nT1,64,0x1,0x1,1,0x2,64*1\n");
  VARIANT path;
  VariantInit(&path);
  path.vt = VT_BSTR;
  path.bstrVal = zo::BstrFromAnsi("C:\\Zelt\\Config\\Debugger\\Vorn\\Tool\\FlashROM\\External\\twice.ini");
  EXPECT_EQ(object->EditExternalFlashList(I4(3), path, Empty(), &result), static_cast<HRESULT>(0x80049000));
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(zo::AnsiFromBstr(result.bstrVal), "T1");
  EXPECT_EQ(ReadExternal("ExternalFlashROMInf.ini"), before);
  VariantClear(&result);
  VariantClear(&path);
}

TEST_F(DeviceList, ExternalRecordsFromTheSectorLayout) {
  WriteExternal("ExternalFlashROMInf.ini", std::string(kHead) +
                                               "S64,64,0x22DA,0x01,2,0x2,64*1\n"
                                               "S128,128,0x22DA,0x01,2,0x3,8*8|64*1\n");
  WriteExternal("ExternalFlashROM.def", "version,1.0\n[Algorithm]\n2=ext2.abs\n[VF3100]\n0,0x100,7,8\n");
  const ULONG area = common->AddArea("0x100000", "0x20000", "ufrom");
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(object->PrepareChipInfo(area, "S64", 1), 0);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);  // "8bit bus access is not supported." once
  ASSERT_EQ(object->PrepareChipInfo(area, "S128", 1), 1);
  const fxrom::FlashChipInfo* record = object->FindChipInfo(area);
  ASSERT_EQ(record->m_Blocks.size(), 9u);
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[7].Get(), 0), "0x0010e000");
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[8].Get(), 1), "0x00010000");
  EXPECT_EQ(record->m_Operations, 13u);
  EXPECT_TRUE(record->m_HasWriter);
  EXPECT_EQ(record->m_WriterParam1, 7u);
  EXPECT_EQ(record->m_WriterPath, "C:\\Zelt\\Config\\Debugger\\Vorn\\Tool\\FlashROM\\External\\ext2.abs");
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
}

}  // namespace
}  // namespace fxromtest
