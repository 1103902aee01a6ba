// The break map's script object and dialog, the option pages, the change
// confirmation and the event resource release.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "breakmap.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "options.h"
#include "release.h"
#include "mfc/resscope.h"
#include "shell/htmlhelp.h"
#include "stopview_support.h"
#include "ui/dialog.h"
#include "ui/snapshot.h"
#include "gdi/raster.h"
#include "win/syscolor.h"
#include "vbscript/vbscript.h"

namespace svtest {
namespace {

class BreakMapTest : public StopViewTest {
 protected:
  // The tree service that names the CPU family for the help file.
  void ServeCpuFamily() {
    tree_ = dbgfake::NewScripted();
    dbgfake::ScriptedObject* tree = tree_.Get();
    tree_->members["GetCPUName"] = [tree](dbgfake::ScriptArgs&) {
      tree->result->vt = VT_BSTR;
      tree->result->bstrVal = zo::BstrFromAnsi("Vorn");
      return S_OK;
    };
    host_->SetObject("TreeDesk.Service", tree_.Get());
  }
  zc::ComPtr<dbgfake::ScriptedObject> tree_;
  void SetUp() override {
    StopViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
    events_->breakMap = true;
    events_->breakEntries = {0, 1};
    events_->breakStarts = {{0, 0x1000}, {1, 0x2000}};
    cue_->expressions = {{"0x1000", 0x1000}};
    cue_->scriptFolder = sandbox().tempDir() + "/";
  }
  stopview::IBreakMap* Map() { return stopview::Addin().breakMap; }
  std::uint32_t LastCode() { return cue_->messages.empty() ? 0 : cue_->messages.back().code; }
  std::string ReadFile(const std::string& name) {
    std::ifstream in(sandbox().tempDir() + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(BreakMapTest, SetChecksTheMapTheIndexAndTheAddressInThatOrder) {
  CComVariant address("0x1000");
  EXPECT_EQ(E_FAIL, Map()->Set(2, address));
  EXPECT_EQ(0x4106A001u, LastCode());
  EXPECT_EQ(0, events_->Count("SetBreakMap")) << "nothing changed";
  events_->breakMap = false;
  EXPECT_EQ(E_FAIL, Map()->Set(2, address));
  EXPECT_EQ(0x4106A002u, LastCode()) << "no break map is told before the index";
  events_->breakMap = true;
  CComVariant bad("zz");
  EXPECT_EQ(E_FAIL, Map()->Set(0, bad));
  EXPECT_EQ(0x4106A003u, LastCode());
  // Manual mode even when the address is refused.
  events_->answers["SetBreakMapAddress"] = {static_cast<HRESULT>(0x80049130)};
  EXPECT_EQ(E_FAIL, Map()->Set(1, address));
  EXPECT_TRUE(events_->Called("SetBreakMapAuto 0"));
  EXPECT_EQ(S_OK, Map()->Set(0, address));
  EXPECT_TRUE(events_->Called("SetBreakMapAddress 0 0x1000"));
}

TEST_F(BreakMapTest, TheScriptAndTheListingNameEachEntryByItsPosition) {
  CComBSTR script("map.zis");
  ASSERT_EQ(S_OK, Map()->SaveScript(script));
  EXPECT_EQ("BreakPoints.BreakMap.Set 0,\"0x00001000\"\r\nBreakPoints.BreakMap.Set 1,\"0x00002000\"\r\n",
            ReadFile("map.zis"));
  CComBSTR data("map.txt");
  ASSERT_EQ(S_OK, Map()->SaveData(data));
  EXPECT_EQ("(0) 0x00001000-0x000010FF\r\n(1) 0x00002000-0x000020FF\r\n", ReadFile("map.txt"));
  CComBSTR refused("map.abc");
  EXPECT_EQ(E_FAIL, Map()->SaveData(refused));
  EXPECT_EQ(0x4100A001u, LastCode());
  EXPECT_EQ(S_OK, Map()->Show());
  ASSERT_FALSE(cue_->logLines.empty());
  EXPECT_EQ("(0) 0x00001000-0x000010FF\n(1) 0x00002000-0x000020FF\n", cue_->logLines.back());
}

// The saved script run by the script engine, "BreakPoints" a double
// whose BreakMap is this add-in's object: each line leaves manual mode and
// sets its entry.
TEST_F(BreakMapTest, TheSavedScriptSetsTheEntriesAgainWhenRun) {
  CComBSTR script("map.zis");
  ASSERT_EQ(S_OK, Map()->SaveScript(script));
  const std::string text = ReadFile("map.zis");
  cue_->expressions = {{"0x00001000", 0x1000}, {"0x00002000", 0x2000}};
  auto breakPoints = dbgfake::NewScripted();
  IDispatch* map = nullptr;
  ASSERT_EQ(S_OK, Map()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&map)));
  dbgfake::ScriptedObject* raw = breakPoints.Get();
  breakPoints->members["BreakMap"] = [raw, map](dbgfake::ScriptArgs&) {
    if (raw->result) {
      VariantClear(raw->result);
      map->AddRef();
      raw->result->vt = VT_DISPATCH;
      raw->result->pdispVal = map;
    }
    return S_OK;
  };
  events_->calls.clear();
  unsigned line = 0;
  std::string error;
  EXPECT_EQ(S_OK, vbs::RunText(std::u16string(text.begin(), text.end()), {u"BreakPoints"}, breakPoints.Get(), 1000,
                               &line, &error))
      << error << " at " << line;
  map->Release();
  EXPECT_EQ((std::vector<std::string>{"SetBreakMapAuto 0", "SetBreakMapAddress 0 0x1000", "SetBreakMapAuto 0",
                                      "SetBreakMapAddress 1 0x2000"}),
            events_->calls);
}

TEST_F(BreakMapTest, TheDialogTakesTheEditedAddressAndSetsEveryEntryInManualMode) {
  events_->breakAuto = 0;
  zt::ModalHookScope hook([](HWND dialog) {
    HWND edit = GetDlgItem(dialog, 10083);
    SetWindowTextA(edit, "zz");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10083, EN_KILLFOCUS), static_cast<LPARAM>(edit.v));
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_TRUE(stopview::RunBreakMapDialog(nullptr, false));
  EXPECT_TRUE(events_->Called("SetBreakMapAuto 0"));
  EXPECT_TRUE(events_->Called("SetBreakMapAddress 0 0x0"));
  EXPECT_TRUE(events_->Called("SetBreakMapAddress 1 0x2000"));
  EXPECT_EQ(0x0, stopview::ReadHexPrefix("zz"));
  EXPECT_EQ(0x1F0u, stopview::ReadHexPrefix("0x1f0q"));
}

using OptionsTest = BreakMapTest;

TEST_F(OptionsTest, NoHardBreaksMeansNoPage) {
  events_->configInts["BreakPoint/HardBreakNum"] = 0;
  host_->lookupNames.clear();
  VARIANT build = I2(0);
  Notify(0x2100, build);
  for (const std::string& name : host_->lookupNames) EXPECT_NE("RunCtl.DebugOption", name);
  events_->configInts["BreakPoint/HardBreakNum"] = 1;
  Notify(0x2100, build);
  bool asked = false;
  for (const std::string& name : host_->lookupNames) asked = asked || name == "RunCtl.DebugOption";
  EXPECT_TRUE(asked);
  VARIANT close = I2(1);
  Notify(0x2100, close);
}

TEST_F(OptionsTest, ThePagesGoToTheirPlacesInTheOptionSheet) {
  std::vector<SHORT> positions;
  auto sheet = dbgfake::NewScripted();
  sheet->members["InsertDebugOptionPage"] = [&positions](dbgfake::ScriptArgs& a) {
    if (a.size() != 2 || a[0]->vt != VT_I4 || a[1]->vt != VT_I2) return DISP_E_TYPEMISMATCH;
    positions.push_back(a[1]->iVal);
    return S_OK;
  };
  host_->SetObject("RunCtl.DebugOption", sheet.Get());
  const struct {
    LONG triggerOut;
    std::vector<SHORT> positions;
  } cases[] = {{0, {3}}, {1, {3, 4}}, {3, {3, 4}}, {5, {3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.triggerOut);
    events_->configInts["Event/TriggerOutTime"] = c.triggerOut;
    positions.clear();
    VARIANT build = I2(0);
    Notify(0x2100, build);
    EXPECT_EQ(c.positions, positions);
    VARIANT close = I2(1);
    Notify(0x2100, close);
  }
}

TEST_F(OptionsTest, EachOptionPageAnswersF1WithItsTopic) {
  ServeCpuFamily();
  zsh::ClearHtmlHelpLog();
  {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    CPropertySheet sheet("Options");
    stopview::CBreakOptionPage breaks;
    stopview::CExternalOptionPage external;
    stopview::CExternalOptionICEVornPage detailed;
    sheet.AddPage(&breaks);
    sheet.AddPage(&external);
    sheet.AddPage(&detailed);
    zt::ModalHookScope hook([&](HWND window) {
      for (int page = 0; page < 3; ++page) {
        sheet.SetActivePage(page);
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = 1;
        ::SendMessageA(sheet.GetPage(page)->GetSafeHwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      }
      ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
  }
  std::vector<std::string> topics;
  for (const zsh::HtmlHelpCall& call : zsh::HtmlHelpLog()) topics.push_back(call.file + call.topic);
  EXPECT_EQ((std::vector<std::string>{"ZeltVorn.chm::\\html\\DBG_DLG_DbgOptBreakEvent.htm",
                                      "ZeltVorn.chm::\\html\\DBG_DLG_DbgOptExternal.htm",
                                      "ZeltVorn.chm::\\html\\DBG_DLG_DbgOptExternal.htm"}),
            topics);
}

TEST_F(OptionsTest, TheDetailedPageSplitsTheDurationIntoNumberAndUnit) {
  bool on = false;
  LONG number = 0;
  int unit = 0;
  stopview::CExternalOptionICEVornPage::DecodeDuration(1500, on, number, unit);
  EXPECT_TRUE(on);
  EXPECT_EQ(1, number);
  EXPECT_EQ(1, unit);
  EXPECT_EQ(1000, stopview::CExternalOptionICEVornPage::EncodeDuration(on, number, unit));
  stopview::CExternalOptionICEVornPage::DecodeDuration(static_cast<LONG>(0x80000005u), on, number, unit);
  EXPECT_FALSE(on);
  EXPECT_EQ(5, number);
  stopview::CExternalOptionICEVornPage kind4;
  kind4.m_kind = 4;
  EXPECT_TRUE(kind4.OnApply());
  EXPECT_TRUE(events_->Called("SetTriggerOutTime 0x80000000"));
}

TEST_F(OptionsTest, ARefusedDurationKeepsEitherPageOpenWithTheReport) {
  events_->refuseTriggerOutTime = static_cast<HRESULT>(0x8004FF12);
  stopview::CExternalOptionPage page;
  page.m_modified = true;
  page.m_duration = 256;
  EXPECT_FALSE(page.OnApply());
  EXPECT_EQ((std::vector<LONG>{static_cast<LONG>(0xE106FF12u)}), events_->shownErrors);
  EXPECT_EQ(0, events_->profileModified);
  stopview::CExternalOptionICEVornPage detailed;
  detailed.m_enable = TRUE;
  detailed.m_number = 3;
  EXPECT_FALSE(detailed.OnApply());
  EXPECT_EQ(2u, events_->shownErrors.size());
}

TEST_F(OptionsTest, TheConfirmationOfAnUnknownTypeNamesNothing) {
  events_->answers["CheckEventsInUse"] = {S_OK};
  std::string shown;
  zt::ModalHookScope hook([&](HWND dialog) {
    char text[256] = {};
    GetWindowTextA(GetDlgItem(dialog, 10097), text, sizeof text);
    shown = text;
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_TRUE(stopview::ConfirmEventChange({1, 2}, 5));
  EXPECT_EQ("The events are in use by an  connection. Change the connection?", shown);
}

using ReleaseTest = BreakMapTest;

TEST_F(ReleaseTest, WithoutAskingHoldersAreDisabledUntilNoRequestIsPending) {
  events_->shortageAction = 0;
  events_->pending = true;
  events_->holders = {1, 2, 3};
  for (DWORD h : {1u, 2u, 3u}) events_->events[h] = dbgfake::TableEvent{2, "(" + std::to_string(h) + ")"};
  events_->freeing = {2};
  EXPECT_EQ(IDOK, stopview::RunEventRelease(nullptr, {}, 2));
  EXPECT_EQ((std::vector<std::string>{"EnableEvents 1 0", "EnableEvents 2 0"}), events_->calls);
  events_->holders.clear();
  EXPECT_EQ(IDCANCEL, stopview::RunEventRelease(nullptr, {}, 2));
  events_->shortageAction = 1;
  EXPECT_EQ(IDCANCEL, stopview::RunEventRelease(nullptr, {}, 2)) << "no dialog without holders";
}

TEST_F(ReleaseTest, TheReleaseDialogsHelpFollowsItsMode) {
  ServeCpuFamily();
  const struct {
    LONG kind;
    const char* topic;
  } cases[] = {{2, "ZeltVorn.chm::\\html\\DBG_DLG_EventResource.htm"},
               {0, "ZeltVorn.chm::\\html\\DBG_DLG_BrkPntResource.htm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    events_->holders = {1};
    events_->events[1] = dbgfake::TableEvent{c.kind, "(1)"};
    zsh::ClearHtmlHelpLog();
    stopview::CEventRelease dialog(nullptr);
    zt::ModalHookScope hook([&](HWND window) {
      HELPINFO info{};
      info.cbSize = sizeof info;
      ::SendMessageA(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      zui::PressDialogButton(window, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.Run());
    const auto help = zsh::HtmlHelpLog();
    ASSERT_EQ(1u, help.size());
    EXPECT_EQ(c.topic, help[0].file);
  }
}

TEST_F(ReleaseTest, DeletingEveryHolderReleasesThemInOneCallAndEnablesNothing) {
  events_->holders = {1, 2, 3};
  for (DWORD h : {1u, 2u, 3u}) events_->events[h] = dbgfake::TableEvent{2, "(" + std::to_string(h) + ")"};
  stopview::CEventRelease dialog(nullptr);
  dialog.m_requested = {3};  // the request's own event is not offered
  zt::ModalHookScope hook([&](HWND window) {
    EXPECT_EQ((stopview::HandleList{1, 2}), dialog.m_list.m_holders);
    for (HTREEITEM row : dialog.m_list.m_rows) dialog.m_list.SetSelected(row, TRUE);
    zui::PressDialogButton(window, 10138);
    zui::PressDialogButton(window, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.Run());
  EXPECT_EQ((std::vector<std::string>{"DeleteEvents 1,2"}), events_->calls);
}

// Clicking a row recomputes the toggle at once from the new selection; the
// toggle keeps its picture and shows itself pushed in while checked.
TEST_F(ReleaseTest, TheToggleFollowsAClickedRowAndShowsItselfPushedWhileChecked) {
  events_->holders = {1, 2};
  events_->events[1] = dbgfake::TableEvent{2, "(1) on"};
  dbgfake::TableEvent off{2, "(2) off"};
  off.enabled = false;
  events_->events[2] = off;
  stopview::CEventRelease dialog(nullptr);
  zt::ModalHookScope hook([&](HWND window) {
    HWND toggle = GetDlgItem(window, 10137);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(SendMessageA(toggle, BM_GETIMAGE, IMAGE_BITMAP, 0)) << "the toggle's picture";
    auto click = [&](std::size_t row) {
      CRect label;
      ASSERT_TRUE(dialog.m_list.GetItemRect(dialog.m_list.m_rows[row], &label, TRUE));
      const LPARAM at = MAKELPARAM(label.CenterPoint().x, label.CenterPoint().y);
      dialog.m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
      dialog.m_list.SendMessage(WM_LBUTTONUP, 0, at);
    };
    auto look = [&](int x, int y) {
      zgdi::Image image;
      EXPECT_TRUE(zui::SnapshotWindow(toggle, &image));
      return image.at(x, y) & 0xFFFFFFu;
    };
    RECT box{};
    GetClientRect(toggle, &box);
    const int middle = box.bottom / 2;
    const std::uint32_t shadow = GetSysColor(COLOR_3DSHADOW) & 0xFFFFFFu;
    const std::uint32_t light = GetSysColor(COLOR_3DHIGHLIGHT) & 0xFFFFFFu;
    click(1);
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(window, 10137)) << "the disabled row";
    EXPECT_EQ(shadow, look(0, middle));
    EXPECT_EQ(light, look(3, 3));
    const std::string folder = zt::TestBinDir() + "/snapshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(zui::WriteWindowPng(window, folder + "/stopview-release-checked.png"));
    click(0);
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(window, 10137)) << "the enabled row";
    EXPECT_NE(shadow, look(0, middle));
    EXPECT_NE(light, look(3, 3));
    zui::PressDialogButton(window, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, dialog.Run());
}

TEST_F(ReleaseTest, EventEnableRunsTheReleaseForAShortageAndEnablesAgain) {
  events_->events[5] = dbgfake::TableEvent{2, "(5)"};
  events_->events[6] = dbgfake::TableEvent{2, "(6)"};
  events_->answers["EnableEvents"] = {static_cast<HRESULT>(0x80049400)};
  events_->pending = true;
  events_->shortageAction = 0;
  events_->holders = {6};
  events_->freeing = {6};
  VARIANT list = stopview::HandleArray({5});
  EXPECT_EQ(S_OK, stopview::Addin().eventEnable->EventEnable(&list, VARIANT_TRUE));
  VariantClear(&list);
  EXPECT_EQ((std::vector<std::string>{"EnableEvents 5 1", "EnableEvents 6 0", "EnableEvents 5 1"}), events_->calls);
  EXPECT_EQ((std::vector<LONG>{static_cast<LONG>(0xE1069400u)}), events_->shownErrors);
}

}  // namespace
}  // namespace svtest
