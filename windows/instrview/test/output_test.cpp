// What the window hands to other parts: printing, labels in a script's
// dump, the stored history and the hand-over query.
#include "instrview_support.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "win/registry.h"
#include "win/textfile.h"

namespace awtest {
namespace {

using AssembleWindowOutput = AssembleWindowTest;

TEST_F(AssembleWindowOutput, PrintingHandsTheListingAndTitleToTheSourceEditor) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("NOP", true);
  std::string printed, title;
  source_->members["FilePrintPreView"] = [&](dbgfake::ScriptArgs& a) {
    zw::ReadTextFile(dbgfake::ScriptedObject::Text(*a[0]), printed);
    title = dbgfake::ScriptedObject::Text(*a[1]);
    return S_OK;
  };
  view_->RunCommand(57609);
  EXPECT_EQ("0x00001000:   NOP\n", printed);
  EXPECT_EQ("Assemble", title);
}

TEST_F(AssembleWindowOutput, ADumpNamesTheLabelsAtEachAddress) {
  auto omf = dbgfake::NewScripted();
  omf->members["GetSymbolNamesAtAddress"] = [](dbgfake::ScriptArgs& a) {
    if (dbgfake::ScriptedObject::Number(*a[0]) != 0x1001) return S_OK;
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG i = 0;
    for (const char* n : {"_main", "start"}) {
      BSTR b = zo::BstrFromAnsi(n);
      SafeArrayPutElement(names, &i, b);
      SysFreeString(b);
      ++i;
    }
    VARIANT* out = a[1]->pvarVal;
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = names;
    return S_OK;
  };
  host_->SetObject("SymStore.Omf", omf.Get());
  ASSERT_EQ(S_OK, Connect());
  VARIANT address = I4(0x1000), count = I4(2);
  ASSERT_EQ(S_OK, Script()->Dump(address, count, Missing()));
  ASSERT_EQ(5u, cue_->outputLines.size());
  EXPECT_EQ(0u, cue_->outputLines[0].find("        0x00001000"));
  EXPECT_EQ("_main:", cue_->outputLines[1]);
  EXPECT_EQ("start:", cue_->outputLines[2]);
  EXPECT_EQ(0u, cue_->outputLines[3].find("        0x00001001"));
}

TEST_F(AssembleWindowOutput, TheHistoryAndTheCodeColumnLiveInTheRegistry) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\InstrView\\History", 0, nullptr,
                            0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const char* values[] = {"main", "0x2000", "", "lost"};
  for (int i = 0; i < 4; ++i) {
    const std::string name = "History" + std::to_string(i);
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(values[i]),
                   static_cast<DWORD>(std::strlen(values[i]) + 1));
  }
  RegCloseKey(key);
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ((std::vector<std::string>{"main", "0x2000"}), view_->m_history);
  view_->StartListAt(0x3000);
  connect_->OnDisconnection();  // the view goes and writes its settings
  connect_ = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\InstrView", 0, KEY_READ, &key));
  DWORD show = 7, type = 0, size = sizeof show;
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueExA(key, "DisplayMachineCode", nullptr, &type, reinterpret_cast<BYTE*>(&show), &size));
  EXPECT_EQ(0u, show);
  RegCloseKey(key);
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\InstrView\\History", 0, KEY_READ,
                          &key));
  char text[64] = {};
  size = sizeof text;
  RegQueryValueExA(key, "History0", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  EXPECT_STREQ("0x00003000", text);
  RegCloseKey(key);
}

TEST_F(AssembleWindowOutput, TheHandOverQueryIsAnsweredThroughItsFlag) {
  ASSERT_EQ(S_OK, Connect());
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT_BOOL flag = VARIANT_FALSE;
  VARIANT first = I4(0), second;
  VariantInit(&second);
  second.vt = VT_BYREF | VT_BOOL;
  second.pboolVal = &flag;
  LONG i = 0;
  SafeArrayPutElement(array, &i, &first);
  i = 1;
  SafeArrayPutElement(array, &i, &second);
  VARIANT v1;
  VariantInit(&v1);
  v1.vt = VT_ARRAY | VT_VARIANT;
  v1.parray = array;
  Notify(0x2700, v1);
  EXPECT_EQ(VARIANT_TRUE, flag);
  SafeArrayDestroy(array);
}

}  // namespace
}  // namespace awtest
