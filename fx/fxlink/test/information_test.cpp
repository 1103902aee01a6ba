#include "fxlink_testing.h"

namespace fxlinktest {
namespace {

TEST_F(FxLinkTest, TypeStringByModelThenType) {
  manager->SetConfig("TargetTypeString", "Model12", "Model twelve");
  manager->SetConfig("TargetTypeString", "Type3", "Type three");
  manager->SetConfig("TargetTypeString", "Modelfffffffe", "Minus two");
  target.infoValues[0] = 3;
  target.infoValues[1] = 0x12;
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetTargetTypeString(t); }), "Model twelve");
  target.infoValues[1] = 0x13;
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetTargetTypeString(t); }), "Type three");
  target.infoValues[1] = -2;
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetTargetTypeString(t); }), "Minus two");
  VARIANT list;
  VariantInit(&list);
  EXPECT_EQ(object->GetTargetTypeList(&list), S_OK);
  EXPECT_EQ(Joined(list), "Model twelve|Type three|Minus two");
  VariantClear(&list);
  manager->connected = false;
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetTargetTypeString(t); }), "<null>");
  EXPECT_EQ(last, S_FALSE);
}

TEST_F(FxLinkTest, GettersPresetAndReadTheInformation) {
  target.infoValues[2] = 0x1E120;
  target.infoValues[6] = 0x123456;
  target.cpuInfo[1] = 0x1000;
  LONG pod = 0, controller = 0;
  SHORT item1 = 0;
  EXPECT_EQ(object->GetPodID(&pod), S_OK);
  EXPECT_EQ(pod, 0xE120);
  EXPECT_EQ(object->GetControllerID(&controller), S_OK);
  EXPECT_EQ(controller, 0x1234);
  EXPECT_EQ(object->GetTargetInfoItem1(&item1), S_OK);
  EXPECT_EQ(item1, 0x1000);
  manager->connected = false;
  EXPECT_EQ(object->GetPodID(&pod), S_FALSE);
  EXPECT_EQ(pod, -1);
  EXPECT_EQ(object->IsNotConnected(0), S_OK);
  fxlink::ThePartners().SetTarget(nullptr);
  EXPECT_EQ(object->IsNotConnected(0), S_FALSE);
}

TEST_F(FxLinkTest, ExternalMemoryFromTheEnabledAttributes) {
  struct Case {
    const char* attributes;
    SHORT bits;
  } cases[] = {{"irom,eram,uram", 3}, {"eram", 1}, {"uram", 2}, {"ERAM,URAM", 0}, {"", 0}};
  target.infoValues[0] = 1;
  for (const Case& c : cases) {
    manager->SetConfig("MemoryMap", "EnableAttribute", c.attributes);
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(object->ExecuteExtendedFunction(1026, I4(0), &out), S_OK);
    EXPECT_EQ(out.vt, VT_I2);
    EXPECT_EQ(out.iVal, c.bits) << c.attributes;
  }
}

TEST_F(FxLinkTest, BootModePods) {
  struct Case {
    int pod;
    ULONG item12;
    SHORT flag;
  } cases[] = {{0x1301, 0, -1}, {0xB278, 0, -1}, {0xB27C, 0, -1}, {0xB280, 0, 0}, {0xB280, 8, -1}, {0x1300, 7, 0}};
  for (const Case& c : cases) {
    target.infoValues[2] = c.pod;
    target.cpuInfo[12] = c.item12;
    SHORT flag = 5;
    EXPECT_EQ(object->IsBootModeTarget(&flag), S_OK);
    EXPECT_EQ(flag, c.flag) << std::hex << c.pod;
  }
}

TEST_F(FxLinkTest, ProcessorNamesByTargetType) {
  target.infoValues[0] = 1;
  EXPECT_EQ(object->SetProcessorName(Str("")), S_FALSE);
  EXPECT_EQ(object->SetProcessorName(Str("VornD3")), S_OK);
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetProcessorName(t); }), "VornD3");
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetPodName(t); }), "");
  target.infoValues[0] = 3;
  EXPECT_EQ(object->SetProcessorName(Str("VornD4")), S_FALSE);  // on-chip without a definition
  EXPECT_EQ(object->SetTargetProcessorName(Str("VornD5")), S_OK);
  EXPECT_EQ(target.Calls("SetProcessorName"), std::vector<std::string>{"SetProcessorName VornD5"});
  target.infoValues[0] = 1;
  EXPECT_EQ(object->SetTargetProcessorName(Str("VornD6")), S_OK);
  EXPECT_EQ(target.Calls("SetProcessorName").size(), 1u);
  fxlink::ThePartners().SetTarget(nullptr);
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetProcessorName(t); }), "<null>");
  EXPECT_EQ(last, S_FALSE);
}

TEST_F(FxLinkTest, ControllerNameWithoutConversionKeepsItsName) {
  LoadMaker();
  sandbox->writeFile("defs/a.def",
                     "fidef,4\n"
                     "controller, Main board, MAIN, 0x100;\n"
                     "pod, Vorn pod, 0xE120, VornD3, 0x0, 0xF800\n"
                     "firmware, 0x100, 0xE120, vorn_main.bin, 0x100, 0x8000;\n");
  manager->SetConfig("ConfigFile", "FirmwareVersionCheck", "nowhere");
  ASSERT_EQ(object->ReloadTargetProgramDefine(Str("C:\\defs")), S_OK);
  object->Definition()->SyncTarget(0xE120, 1, 0);
  target.infoValues[0] = 3;
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->ConvertModelName(t); }), "Main board");
  manager->SetConfig("Model.Convert", "Main board", "MB-1");
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->ConvertModelName(t); }), "MB-1");
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetPodName(t); }), "Vorn pod");
}

}  // namespace
}  // namespace fxlinktest

namespace fxlinktest {
namespace {

// Operations that need a target or a definition answer 1 and send nothing without them.
TEST_F(FxLinkTest, UnsettledOperationsAnswerOne) {
  target.infoValues[0] = 3;
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetPodName(t); }), "<null>");
  EXPECT_EQ(last, S_FALSE);
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetProcessorComment(t); }), "<null>");
  EXPECT_EQ(last, S_FALSE);
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->ConvertModelName(t); }), "<null>");
  EXPECT_EQ(last, S_FALSE);
  VARIANT empty;
  VariantInit(&empty);
  SAFEARRAY* names = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  list.pparray = &names;
  EXPECT_EQ(object->GetProcessorArray(list), S_FALSE);
  fxlink::ThePartners().SetTarget(nullptr);
  EXPECT_EQ(object->SetTargetProcessorName(Str("VornD3")), S_FALSE);
  EXPECT_EQ(object->ExecuteExtendedFunction(1025, empty, nullptr), S_FALSE);
  EXPECT_EQ(object->SetStandAloneMode(2), S_FALSE);
  SHORT state = 5;
  EXPECT_EQ(object->CheckFirmwareVersion(&state), S_FALSE);
  EXPECT_EQ(state, 0);
  EXPECT_TRUE(target.log.empty());
}

}  // namespace
}  // namespace fxlinktest
