#include "dbgfunc/dbgfunction.h"
#include "fxlink_testing.h"
#include "tetherif/CTargetProgramDefine.h"

namespace fxlinktest {
namespace {

TEST(FxLinkModule, AnswersTheTargetKindOnly) {
  HMODULE module = LoadLibraryA(ZELT_FXLINK);
  ASSERT_TRUE(module);
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_TRUE(get);
  EXPECT_NE(get("targetfunction"), nullptr);
  EXPECT_EQ(get("TargetFunction"), get("TARGETFUNCTION"));
  EXPECT_EQ(get("TargetFunctionKavel"), nullptr);
  EXPECT_EQ(get("CoverageFunction"), nullptr);
  for (const char* name :
       {dbgfunc::kOnConnect, dbgfunc::kOnDisconnect, dbgfunc::kOnTargetConnect, dbgfunc::kOnTargetDisconnect})
    EXPECT_TRUE(GetProcAddress(module, name)) << name;
}

TEST_F(FxLinkTest, ExtendedFunctionsByNameAndId) {
  LONG id = 0;
  EXPECT_EQ(object->GetExtendedFunctionID(Str("checkbrixid"), &id), S_OK);
  EXPECT_EQ(id, 259);
  EXPECT_EQ(object->GetExtendedFunctionID(Str("HAVEEXTERNALMEMORY"), &id), S_OK);
  EXPECT_EQ(id, 1026);
  id = 7;
  EXPECT_EQ(object->GetExtendedFunctionID(Str("CheckBrix"), &id), static_cast<HRESULT>(0x8004FE00));
  EXPECT_EQ(id, 7);
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(object->ExecuteExtendedFunction(300, I4(0), &out), static_cast<HRESULT>(0x8004FE00));
  EXPECT_EQ(object->ExecuteExtendedFunction(258, I4(0), &out), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 0);
}

TEST_F(FxLinkTest, TerminateTwiceIsHarmless) {
  LoadMaker();
  manager->SetConfig("ConfigFile", "FirmwareVersionCheck", "nowhere");
  EXPECT_EQ(object->ReloadTargetProgramDefine(Str("C:\\defs")), S_OK);
  EXPECT_NE(object->Definition(), nullptr);
  EXPECT_EQ(object->Terminate(), S_OK);
  EXPECT_EQ(object->Definition(), nullptr);
  EXPECT_EQ(object->Terminate(), S_OK);
  EXPECT_EQ(object->DebugLevel(), -1);
}

TEST_F(FxLinkTest, MissingManagerIsAPointerError) {
  fxlink::ThePartners().Disconnect();
  SHORT type = 5;
  EXPECT_EQ(object->GetTargetType(&type), E_POINTER);
  EXPECT_EQ(object->Initialize(), E_POINTER);
  BSTR text = nullptr;
  EXPECT_EQ(object->GetTargetFamilyString(&text), E_POINTER);
  EXPECT_EQ(text, nullptr);
}

TEST_F(FxLinkTest, StackPointerIsSetOnOddRunEventsAndLoads) {
  LoadMaker();
  sandbox->writeFile("defs/a.def",
                     "fidef,4\n"
                     "controller, Main board, MAIN, 0x100;\n"
                     "pod, Vorn pod, 0xE120, VornD3, 0x0, 0xF800\n"
                     "firmware, 0x100, 0xE120, vorn_main.bin, 0x100, 0x8000;\n"
                     "processor, 0xE120, VornD3, 16-bit bus , 0x1000;\n");
  manager->SetConfig("ConfigFile", "FirmwareVersionCheck", "nowhere");
  ASSERT_EQ(object->ReloadTargetProgramDefine(Str("C:\\defs")), S_OK);
  ASSERT_TRUE(object->Definition());
  object->Definition()->SyncTarget(0xE120, 1, 0);
  object->Definition()->SetProcessorName("VornD3");
  ULONG sp = 0;
  ASSERT_TRUE(object->Definition()->GetStackPointer(sp));
  VARIANT empty;
  VariantInit(&empty);
  object->OnDebugEvent(0x2011, I4(2), empty);
  EXPECT_TRUE(manager->calls.empty());
  object->OnDebugEvent(0x2011, I4(3), empty);
  EXPECT_EQ(manager->calls, std::vector<std::string>{"SetSPRegister 4096"});
  object->OnDebugEvent(0x2801, empty, empty);
  EXPECT_EQ(manager->calls.size(), 2u);
  EXPECT_EQ(target.Calls("SetProgramDefine").size(), 1u);
}

TEST_F(FxLinkTest, MaskAnnouncementsMoveTheState) {
  VARIANT empty;
  VariantInit(&empty);
  object->OnDebugEvent(0x2710, empty, empty);
  EXPECT_EQ(object->MaskState(), 0x10000);
  object->OnDebugEvent(0x2712, empty, empty);
  EXPECT_EQ(object->MaskState(), 0x30000);
  EXPECT_EQ(target.Calls("ExtendedCommand UpdateTargetInfo").size(), 1u);
}

}  // namespace
}  // namespace fxlinktest
