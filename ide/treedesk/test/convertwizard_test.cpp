// The conversion wizard of an older project.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convertwizard.h"
#include "kitbag/program.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"
#include "viewfixture.h"
#include "win/registry.h"

namespace {

const std::string kFamilies = "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder";

void SetRegString(const std::string& key, const char* name, const std::string& value) {
  HKEY h = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(h);
}

void SetRegDword(const std::string& key, const char* name, DWORD value) {
  HKEY h = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  RegSetValueExA(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(h);
}

class ConvertWizardTest : public tdtest::ViewFixture {
 protected:
  void SetUp() override {
    tdtest::ViewFixture::SetUp();
    sandbox().writeFile("inst/bin/zelt.exe", "");
    const std::string templates = "inst/Config/Builder/Template/";
    sandbox().writeFile(templates + "A/A.INI", "[SYSTEM]\nName=Alpha\nDisplayName=Alpha Family\n");
    sandbox().writeFile(templates + "b/notes.txt", "");
    sandbox().writeFile(templates + "C/C.INI", "[SYSTEM]\nName=Cee\nDisplayName=Cee Family\n");
    KbgSetProgramPath("C:\\inst\\bin\\zelt.exe");
  }
  void TearDown() override {
    KbgSetProgramPath(nullptr);
    tdtest::ViewFixture::TearDown();
  }
  static HWND Page(HWND sheet) {
    return HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
  }
  static std::vector<std::string> Combo(HWND combo) {
    std::vector<std::string> out;
    const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[256] = {};
      SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
};

TEST_F(ConvertWizardTest, TheFamilyThenTheFilesThenTheConversion) {
  SetRegString(kFamilies + "\\Cee\\SYSTEM", "Directorys", "QRHOME10");
  SetRegString(kFamilies + "\\Cee\\SYSTEM", "name", "Cee");
  SetRegString(kFamilies + "\\Cee\\QRHOME10", "name", "QRHOME10");
  SetRegDword(kFamilies + "\\Cee\\QRHOME10", "file", 1);
  SetRegString(kFamilies + "\\Cee\\QRHOME10", "file0", "C:\\cee\\");
  service.projectCpu = "c";
  service.convertFiles = {"C:\\W\\old\\old.zbp", "C:\\W\\old\\old.zws"};
  std::vector<std::string> entries;
  int selected = -2;
  LRESULT items = -1;
  zt::ModalHookScope hook([&](HWND sheet) {
    HWND page = Page(sheet);
    HWND combo = GetDlgItem(page, treedesk::CPropertyPageSelectCPU::kFamilyCombo);
    entries = Combo(combo);
    selected = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    items = SendMessageA(GetDlgItem(Page(sheet), treedesk::CPropertyPageFinish::kList), LVM_GETITEMCOUNT, 0, 0);
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
  });
  EXPECT_TRUE(svc.ConvertProject("C:\\W\\old\\old.bprj"));
  EXPECT_EQ(entries, (std::vector<std::string>{"Alpha Family", "Cee Family"})) << "b holds no INI file";
  EXPECT_EQ(selected, 1) << "the project's family, without case";
  EXPECT_EQ(items, 2);
  EXPECT_TRUE(help.boxes.empty());
  const auto listed = service.CallsNamed("GetConvertFileList");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].second, "C");
  const auto converted = service.CallsNamed("ConvertProject");
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_EQ(converted[0].first, "C:\\W\\old\\old.bprj");
  EXPECT_EQ(converted[0].second, "C");
  EXPECT_EQ(converted[0].value, "C:\\cee");
  EXPECT_EQ(converted[0].code, 1) << "the finish page's option";
}

TEST_F(ConvertWizardTest, NextWritesTheFamilyIniPath) {
  treedesk::CPropertySheetSelectCPU sheet(&svc, "sheet");
  treedesk::CPropertyPageSelectCPU family;
  treedesk::CPropertyPageFinish finish;
  family.preselected = "C";
  sheet.AddPage(&family);
  sheet.AddPage(&finish);
  zt::ModalHookScope hook([&](HWND dialog) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDHELP)));
    SendMessageA(dialog, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    SendMessageA(dialog, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
  });
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(treedesk::ResourceModule());
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  AfxSetResourceHandle(previous);
  EXPECT_EQ(sheet.familyIni, sheet.templateFolder + "C\\C.ini");
  EXPECT_EQ(sheet.familyFolder, "C");
  EXPECT_EQ(sheet.finishFlag, "1");
}

TEST_F(ConvertWizardTest, NoToolchainHomeWarnsAndBackOnTheFirstPageCancels) {
  // Alpha has no registry settings: the warning, and the finish page
  // still comes; a list the service cannot give stays empty.
  std::string iniPath;
  LRESULT items = -1;
  {
    zt::ModalHookScope hook([&](HWND sheet) {
      SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
      items = SendMessageA(GetDlgItem(Page(sheet), treedesk::CPropertyPageFinish::kList), LVM_GETITEMCOUNT, 0, 0);
      SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    service.projectCpu = "A";
    EXPECT_TRUE(svc.ConvertProject("C:\\W\\old\\old.bprj"));
  }
  EXPECT_EQ(items, 0);
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].text,
            "No toolchain folder is set for this CPU family. The converted project may not build until one is set.");
  EXPECT_TRUE(service.CallsNamed("ConvertProject").empty()) << "cancelled";
  {
    bool open = true;
    zt::ModalHookScope hook([&](HWND sheet) {
      SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_BACK, 0);
      open = IsWindow(sheet) && IsWindowVisible(sheet);
    });
    EXPECT_TRUE(svc.ConvertProject("C:\\W\\old\\old.bprj"));
    EXPECT_FALSE(open);
  }
  EXPECT_TRUE(service.CallsNamed("ConvertProject").empty());
}

}  // namespace
