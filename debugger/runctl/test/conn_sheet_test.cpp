// The connection settings sheet: which pages it shows in which order, and
// the contract every page keeps (nothing written by unopened pages, no
// live target for another profile, out of memory abandons the apply).
#include "conn/sheet.h"

#include "conn/connpage.h"
#include "conn_fixture.h"
#include "conn_partners_fake.h"
#include "testkit/dialogs.h"
#include "ui/commctrl.h"

namespace conntest {
namespace {

class SheetTest : public ConnTest {
 protected:
  std::vector<UINT> ShownTemplates(const std::string& profile, runctl::conn::SheetPageTests tests = {}) {
    runctl::conn::ProfileSheetPages pages(host, profile);
    CPropertySheet sheet;
    runctl::conn::FillProfileSheet(sheet, pages, host, tests);
    std::vector<UINT> ids;
    const std::vector<CPropertyPage*> all = pages.All();
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      const auto it = std::find(all.begin(), all.end(), sheet.GetPage(i));
      static const UINT kIds[] = {9108, 9109, 9110, 9197, 9248, 9256, 9227, 9242, 9268, 9113, 9265, 9267};
      ids.push_back(it == all.end() ? 0 : kIds[it - all.begin()]);
    }
    title = sheet.GetTitle().str();
    noApply = (sheet.m_psh.dwFlags & PSH_NOAPPLYNOW) != 0;
    return ids;
  }
  std::string title;
  bool noApply = false;
};

TEST_F(SheetTest, PagesFollowTheTableOrderAndTheirTests) {
  const std::string other = "C:\\Work\\Other.zdp";
  const std::vector<UINT> base = {9108, 9109, 9110, 9197, 9248, 9242, 9113};
  EXPECT_EQ(ShownTemplates(other), base);
  EXPECT_EQ(title, "Debugger Settings");
  EXPECT_TRUE(noApply);

  EXPECT_EQ(ShownTemplates(other, {true, true}),
            (std::vector<UINT>{9108, 9109, 9110, 9197, 9248, 9256, 9242, 9113, 9265}));

  host.item1 = 0x1000;
  host.word0 = 3;
  host.Set(other, "PodOption", "OperationMode", "0");
  host.Set(other, "Connect", "DisplayDialog", "1");
  EXPECT_EQ(ShownTemplates(other, {true, true}),
            (std::vector<UINT>{9108, 9109, 9110, 9197, 9248, 9256, 9227, 9242, 9268, 9113, 9265, 9267}));

  // Not a wait-control target; pod option stored as -1.
  host.word0 = 2;
  host.Set(other, "PodOption", "OperationMode", "-1");
  host.Set(other, "Connect", "DisplayDialog", "-1");
  EXPECT_EQ(ShownTemplates(other), base);
}

TEST_F(SheetTest, LiveProfileAsksTheTargetOtherProfilesNever) {
  host.debugMode = true;
  host.kavel[30] = {S_OK, 1};
  host.kavel[29] = {S_OK, -1};
  const std::string other = "C:\\Work\\Other.zdp";
  EXPECT_EQ(ShownTemplates(other), (std::vector<UINT>{9108, 9109, 9110, 9197, 9248, 9242, 9113}));
  EXPECT_EQ(host.liveCalls, 0);

  EXPECT_EQ(ShownTemplates("c:\\work\\ACTIVE.zdp"),
            (std::vector<UINT>{9108, 9109, 9110, 9197, 9248, 9242, 9268, 9113, 9267}));
  // A failing setting 29 and a zero setting 30 hide both pages.
  host.kavel[30] = {S_OK, 0};
  host.kavel[29] = {E_FAIL, -1};
  host.Set("", "PodOption", "OperationMode", "1");
  EXPECT_EQ(ShownTemplates(host.activeProfile), (std::vector<UINT>{9108, 9109, 9110, 9197, 9248, 9242, 9113}));
}

TEST_F(SheetTest, OkWritesOnlyOpenedPagesAndConvertsTheOlderTarget) {
  const std::string other = "C:\\Work\\Other.zdp";
  host.debugMode = true;
  host.Config("ConnectTarget.Convert", "OCD(QUOR)", "OnChipDebugEmulator.");
  host.Config("ConnectTarget", "OnChipDebugEmulator.Quor1", "x,3,,,,1");
  host.enabledIds = {1};
  host.Set(other, "Connection", "TargetType", "OCD(QUOR)");
  host.Set(other, "Connection", "ConnectType", "3");
  runctl::conn::ProfileSheetPages pages(host, other);
  CPropertySheet sheet;
  runctl::conn::FillProfileSheet(sheet, pages, host, {});
  EXPECT_EQ(RunModal(sheet, [](HWND) {}), IDOK);
  EXPECT_EQ(host.Key(other, "Connection", "TargetType2"), "OnChipDebugEmulator.Quor1");
  for (const std::string& key : host.writes) EXPECT_EQ(key.rfind("Connection/", 0), 0u) << key;
  EXPECT_EQ(host.liveCalls, 0);
  EXPECT_TRUE(pages.connection->IsInitialised());
  EXPECT_FALSE(pages.target->IsInitialised());
}

TEST_F(SheetTest, TheRunSheetCarriesTheContextHelpButton) {
  const std::string other = "C:\\Work\\Other.zdp";
  host.Config("ConnectTarget", "Simulator.Quor1", "x,2,,,,1");
  host.enabledIds = {1};
  host.Set(other, "Connection", "ConnectType", "2");
  LONG exStyle = 0;
  zt::ModalHookScope hook([&](HWND sheet) {
    exStyle = GetWindowLongA(sheet, GWL_EXSTYLE);
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  FakePartners partners;
  EXPECT_EQ(runctl::conn::RunProfileSheet(host, partners, RunCtlResources(), other, nullptr, {}), IDCANCEL);
  EXPECT_TRUE(exStyle & WS_EX_CONTEXTHELP);
}

TEST_F(SheetTest, TheRunSheetFindsTheBoardPasswordAndFlashPagesItself) {
  const std::string other = "C:\\Work\\Other.zdp";
  host.Config("ConnectTarget", "Simulator.Quor1", "x,2,,,,1");
  host.enabledIds = {1};
  FakePartners partners;
  const struct {
    const char* jaggy;  // null: none stored
    const char* map;
    std::vector<std::string> tabs;
  } cases[] = {{nullptr, "0x0000,0x8000,erom,0,0,rom", {}},
               {"1,2,3", "0x0000,0x8000,erom,0,0,rom", {"Board Password"}},
               {"1,2", "0x0000,0x8000,ifromc,0,0,rom", {"Flash ROM"}},  // two items: none remembered
               {"1,2,3", "0x0000,0x8000,ifromc,0,0,rom", {"Flash ROM", "Board Password"}}};
  for (const auto& c : cases) {
    host.profiles.clear();
    host.Set(other, "Connection", "ConnectType", "2");
    if (c.jaggy) host.Set(other, "Connect", "jaggy", c.jaggy);
    host.Set(other, "MemoryMap", "MaxNum", "1");
    host.Set(other, "MemoryMap", "0", c.map);
    std::vector<std::string> extra;
    zt::ModalHookScope hook([&](HWND sheet) {
      const HWND tabs = HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)));
      const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[64] = {};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        if (std::string(text) == "Flash ROM" || std::string(text) == "Board Password") extra.push_back(text);
      }
      zui::PressDialogButton(sheet, IDCANCEL);
    });
    runctl::conn::RunProfileSheet(host, partners, RunCtlResources(), other, nullptr, {});
    EXPECT_EQ(extra, c.tabs) << (c.jaggy ? c.jaggy : "-") << " " << c.map;
  }
}

TEST_F(SheetTest, OutOfMemoryWhileApplyingKeepsTheSheetOpen) {
  host.Config("ConnectTarget", "Simulator.Quor1", "x,2,,,,1");
  host.enabledIds = {1};
  host.Set("C:\\Work\\Other.zdp", "Connection", "ConnectType", "2");
  runctl::conn::CSelectConnection page(host, "C:\\Work\\Other.zdp");
  bool stayed = false;
  const INT_PTR result = RunSheet({&page}, [&](HWND sheet) {
    host.throwOnWrite = true;
    zui::PressDialogButton(sheet, IDOK);
    stayed = IsWindow(sheet) != FALSE;
    host.throwOnWrite = false;
    zui::PressDialogButton(sheet, IDCANCEL);
    ended = true;
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(SheetTest, PagesAnswerHelpWithTheirTopic) {
  host.Config("ConnectTarget", "Simulator.Quor1", "x,2,,,,1");
  host.enabledIds = {1};
  host.Set("C:\\Work\\Other.zdp", "Connection", "ConnectType", "2");
  runctl::conn::CSelectConnection page(host, "C:\\Work\\Other.zdp");
  RunSheet({&page}, [&](HWND) {
    HELPINFO info{};
    SendMessageA(page.GetSafeHwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  });
  EXPECT_EQ(host.helpTopics, std::vector<std::string>{"html\\DBG_DLG_Connection.htm"});
}

TEST(ConnRouting, DebuggerFailuresGoToTheManagerOthersToTheSystemText) {
  FakeConnHost host;
  runctl::conn::ShowCommandFailure(host, static_cast<HRESULT>(0x80045012), "area");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.errors[0].first), 0xE10B5012u);
  EXPECT_EQ(host.errors[0].second, "area");
  zt::AnswerMessageBoxes({IDOK, IDOK});
  runctl::conn::ShowCommandFailure(host, static_cast<HRESULT>(0x80040112), "");  // bits 8-15 = 1
  runctl::conn::ShowCommandFailure(host, E_OUTOFMEMORY, "");
  EXPECT_EQ(host.errors.size(), 1u);
}

TEST(ConnNumbers, CNotation) {
  struct Case {
    const char* text;
    bool ok;
    ULONG value;
  } cases[] = {{"0x10", true, 16},
               {" 4096 ", true, 4096},
               {"010", true, 8},
               {"0", true, 0},
               {"0x10g", false, 0},
               {"12a", false, 0},
               {"", false, 0},
               {"-1", false, 0},
               {"0x", false, 0},
               {"08", false, 0},
               {"0xFFFFFFFF", true, 0xFFFFFFFF},
               {"0x100000000", false, 0}};
  for (const Case& c : cases) {
    const auto value = runctl::conn::ParseCNumber(c.text);
    EXPECT_EQ(value.has_value(), c.ok) << c.text;
    if (value && c.ok) {
      EXPECT_EQ(*value, c.value) << c.text;
    }
  }
}

TEST(ConnConvert, OlderKeysAreConvertedOnce) {
  FakeConnHost host;
  host.Config("TargetType.Convert", "EMU", "InCircuitEmulator");
  host.Config("Model.Convert", "M1", "Model-1");
  host.Set("p", "Target", "Type", "EMU");
  host.Set("p", "Target", "Model", "M9");
  runctl::conn::ConvertTargetType(host, "p");
  runctl::conn::ConvertTargetModel(host, "p");
  EXPECT_EQ(host.Key("p", "Target", "Type2"), "InCircuitEmulator");
  EXPECT_EQ(host.Key("p", "Target", "Model2"), "M9");  // no conversion: the value itself
  host.Set("p", "Target", "Model", "M1");
  runctl::conn::ConvertTargetModel(host, "p");
  EXPECT_EQ(host.Key("p", "Target", "Model2"), "M9");  // already set
}

}  // namespace
}  // namespace conntest
