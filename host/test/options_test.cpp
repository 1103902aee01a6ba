// The Options sheet: its workspace and search pages, the font-and-colour
// page against the test add-ins' recording objects, and the pickers.
#include <algorithm>
#include <functional>

#include "gdi/gdi.h"
#include "hostframe.h"
#include "sheettest.h"
#include "mfc/propsheet.h"
#include "shell/commdlg.h"
#include "shell/htmlhelp.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "win/registry.h"
#include "win/text.h"
#include "zelt/fontpickers.h"
#include "zelt/optionpages.h"

namespace {

using hosttest::HostFrame;
using namespace hosttest::sheet;

DWORD ManagerValue(zelt::CMySECWorkspaceMgrEx* mgr, const char* name) {
  HKEY key;
  DWORD value = 0xDEAD, size = sizeof value, type = 0;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, mgr->GetRecentListKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  return value;
}

class HostOptions : public HostFrame {
 protected:
  void BeforeStart() override {
    // Lib: a window with two items and a TrueType font of 10 to 20 points;
    // B: a window without items that reports no font.
    probe::SetAnswer("Lib.OfferFontColor", 1);
    probe::SetAnswer("Lib.FC.Items", 2);
    probe::SetText("Lib.FC.ItemName.0", "Text");
    probe::SetText("Lib.FC.ItemName.1", "Selection");
    probe::SetText("Lib.FC.Face", "Zelt Sans");
    probe::SetAnswer("Lib.FC.Size", 12);
    probe::SetAnswer("Lib.FC.Min", 10);
    probe::SetAnswer("Lib.FC.Max", 20);
    probe::SetAnswer("Lib.FC.Fore.0", static_cast<long>(RGB(128, 0, 0)));
    probe::SetAnswer("Lib.FC.Fore.1", static_cast<long>(RGB(1, 2, 3)));
    probe::SetAnswer("Lib.FC.Back.1", static_cast<long>(RGB(255, 255, 255)));
    probe::SetAnswer("Lib.FC.AutoFore.0", static_cast<long>(RGB(10, 20, 30)));
    probe::SetAnswer("B.OfferFontColor", 1);
    probe::SetAnswer("B.FC.AutoFore.-1", static_cast<long>(RGB(1, 1, 1)));
    probe::SetAnswer("B.FC.AutoBack.-1", static_cast<long>(RGB(2, 2, 2)));
  }
  void TearDown() override {
    zui::SetModalHook({});
    zui::ClearMessageBoxes();
    zsh::ClearCommonDialogs();
    HostFrame::TearDown();
  }
  // Opens the Options sheet and runs the steps on it; the sheet's answer.
  void Options(std::function<void(HWND)> steps) {
    zui::SetModalHook([&](HWND sheet) { steps(sheet); });
    SendMessageA(Main(), WM_COMMAND, 54036, 0);
    zui::SetModalHook({});
  }
  std::vector<std::string> SetCalls() {
    std::vector<std::string> calls;
    for (const std::string& e : probe::Events())
      for (const char* kind : {":font ", ":fore ", ":back ", ":apply"})
        if (e.find(kind) != std::string::npos) calls.push_back(e);
    return calls;
  }
};

TEST_F(HostOptions, CountsOutsideOneToEightKeepTheSheetOpenAndOkWritesEverySetting) {
  auto* mgr = frame->WorkspaceManager();
  ASSERT_NE(nullptr, mgr);
  std::vector<bool> stayed;
  std::string pageText;
  Options([&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    char text[16] = {};
    GetDlgItemTextA(page, 13363, text, sizeof text);
    pageText = text;
    for (const char* bad : {"0", "9", "x"}) {
      SetDlgItemTextA(page, 13362, bad);
      zui::QueueMessageBoxAnswer(IDOK);
      zui::PressDialogButton(sheet, IDOK);
      stayed.push_back(IsWindow(sheet) && CurrentPage(sheet) == page);
    }
    SetDlgItemTextA(page, 13363, "8");
    SetDlgItemTextA(page, 13362, "6");
    SetCheck(page, 13361, true);
    HWND search = ShowPage(sheet, 2);
    EXPECT_EQ(BST_CHECKED, SendMessageA(GetDlgItem(search, 13374), BM_GETCHECK, 0, 0));
    SetCheck(search, 13374, false);
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_EQ("4", pageText);
  EXPECT_EQ((std::vector<bool>{true, true, true}), stayed);
  EXPECT_EQ(3u, zui::MessageBoxLog().size());
  EXPECT_EQ(6u, ManagerValue(mgr, "List"));
  EXPECT_EQ(1u, ManagerValue(mgr, "LastActive"));
  EXPECT_EQ(0u, app->GetProfileInt("Settings", "SearchDialog", 7));
  EXPECT_FALSE(frame->SearchDialog());
  EXPECT_EQ(6, mgr->GetRecentListSize());
  // The recent-file count waits for the next start; its list keeps its
  // length and the new count goes with the list.
  auto* recent = dynamic_cast<zelt::CMyRecentFileList*>(app->m_pRecentFileList);
  ASSERT_NE(nullptr, recent);
  EXPECT_EQ(4, recent->GetSize());
  recent->WriteList();
  EXPECT_EQ(8u, app->GetProfileInt("Recent File List", "List", 0));

  // The sheet shows what was set; Cancel writes nothing.
  std::string shown;
  Options([&](HWND sheet) {
    char text[16] = {};
    GetDlgItemTextA(CurrentPage(sheet), 13363, text, sizeof text);
    shown = text;
    SetDlgItemTextA(CurrentPage(sheet), 13362, "2");
    HWND search = ShowPage(sheet, 2);
    SetCheck(search, 13374, true);
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  EXPECT_EQ("8", shown);
  EXPECT_EQ(6u, ManagerValue(mgr, "List"));
  EXPECT_EQ(0u, app->GetProfileInt("Settings", "SearchDialog", 7));
  EXPECT_FALSE(frame->SearchDialog());
}

TEST_F(HostOptions, FontColorPageListsTheWindowsAndSendsThePendingValuesOnOk) {
  std::vector<std::string> windows, items, sizes;
  int fore0 = -1, fore1 = -1, back1 = -1;
  COLORREF more = 0;
  std::string face;
  BOOL colorsForB = TRUE;
  Options([&](HWND sheet) {
    HWND page = ShowPage(sheet, 1);
    windows = Lines(page, 13326);
    items = Lines(page, 13332);
    sizes = Lines(page, 13330);
    char text[64] = {};
    SendMessageA(GetDlgItem(page, 13329), CB_GETLBTEXT, static_cast<WPARAM>(Selection(page, 13329)),
                 reinterpret_cast<LPARAM>(text));
    face = text;
    fore0 = Selection(page, 13334);
    Pick(page, 13332, 1);
    fore1 = Selection(page, 13334);
    back1 = Selection(page, 13336);
    auto* object = dynamic_cast<zelt::CPageFontColor*>(CWnd::FromHandlePermanent(page));
    if (object) more = object->m_wndFore.m_colors[17];
    // Item 1: text automatic, background red; size 16.
    Pick(page, 13334, 0);
    Pick(page, 13336, 10);
    Pick(page, 13330, 4);
    Pick(page, 13326, 1);
    colorsForB = IsWindowEnabled(GetDlgItem(page, 13334));
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_EQ((std::vector<std::string>{"Lib Window", "B Window"}), windows);
  EXPECT_EQ((std::vector<std::string>{"Text", "Selection"}), items);
  EXPECT_EQ((std::vector<std::string>{"10", "11", "12", "14", "16", "18", "20"}), sizes);
  EXPECT_EQ("Zelt Sans", face);
  EXPECT_EQ(2, fore0);
  EXPECT_EQ(17, fore1);
  EXPECT_EQ(RGB(1, 2, 3), more);
  EXPECT_EQ(16, back1);
  EXPECT_FALSE(colorsForB);
  // B never reported a font: only its Apply goes.
  EXPECT_EQ((std::vector<std::string>{"Lib:font Zelt Sans 16", "Lib:fore 0 128,0,0", "Lib:back 0 -1,-1,-1",
                                      "Lib:fore 1 -1,-1,-1", "Lib:back 1 255,0,0", "Lib:apply", "B:apply"}),
            SetCalls());
}

TEST_F(HostOptions, CancelAndAnUnshownPageSendNothing) {
  Options([&](HWND sheet) {
    HWND page = ShowPage(sheet, 1);
    Pick(page, 13334, 5);
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  EXPECT_TRUE(SetCalls().empty());
  probe::Reset();
  Options([&](HWND sheet) { zui::PressDialogButton(sheet, IDOK); });
  EXPECT_TRUE(SetCalls().empty());
  EXPECT_TRUE(probe::EventsOf("Lib:object").empty());
}

TEST_F(HostOptions, MoreAsksForAColourAndCancelRestoresTheSelection) {
  int afterCancel = -1, afterOk = -1;
  Options([&](HWND sheet) {
    HWND page = ShowPage(sheet, 1);
    zsh::QueueColorAnswer(std::nullopt);
    Pick(page, 13334, 17);
    afterCancel = Selection(page, 13334);
    zsh::QueueColorAnswer(RGB(9, 8, 7));
    Pick(page, 13334, 17);
    afterOk = Selection(page, 13334);
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_EQ(2, afterCancel);
  EXPECT_EQ(17, afterOk);
  auto calls = SetCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ("Lib:fore 0 9,8,7", calls[1]);
}

TEST_F(HostOptions, ResetTakesTheDefaultsOfEveryWindowAndANamelessItemKeepsItsLine) {
  probe::SetAnswer("Lib.FC.Items", 3);
  probe::SetText("Lib.FC.ItemName.2", "Marker");
  probe::SetAnswer("Lib.FC.Fore.2", static_cast<long>(RGB(0, 0, 255)));
  probe::SetText("Lib.FC.ItemName.1", "\x01");
  probe::SetText("Lib.FC.DefaultFace", "Courier New");
  probe::SetAnswer("Lib.FC.DefaultSize", 10);
  probe::SetAnswer("Lib.FC.DefaultFore.0", static_cast<long>(RGB(0, 128, 0)));
  std::vector<std::string> items;
  int marker = -1;
  Options([&](HWND sheet) {
    HWND page = ShowPage(sheet, 1);
    items = Lines(page, 13332);
    Pick(page, 13332, 2);
    marker = Selection(page, 13334);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(13327, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(page, 13327).v));
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_EQ((std::vector<std::string>{"Text", "", "Marker"}), items);
  EXPECT_EQ(13, marker);
  EXPECT_EQ((std::vector<std::string>{"Lib:font Courier New 10", "Lib:fore 0 0,128,0", "Lib:back 0 -1,-1,-1",
                                      "Lib:fore 1 -1,-1,-1", "Lib:back 1 -1,-1,-1", "Lib:fore 2 -1,-1,-1",
                                      "Lib:back 2 -1,-1,-1", "Lib:apply", "B:apply"}),
            SetCalls());
}

TEST_F(HostOptions, PagesOpenTheirHelpTopics) {
  std::vector<std::string> topics;
  zsh::ClearHtmlHelpLog();
  Options([&](HWND sheet) {
    for (int i : {0, 1, 2}) {
      HWND page = ShowPage(sheet, i);
      HELPINFO info{};
      info.cbSize = sizeof info;
      SendMessageA(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  for (const auto& call : zsh::HtmlHelpLog())
    if (call.command == HH_DISPLAY_TOPIC) topics.push_back(call.topic);
  EXPECT_EQ((std::vector<std::string>{"html\\FRM_DLG_WSPOpt.htm", "html\\FRM_DLG_FontColor.htm",
                                      "html\\FRM_DLG_CommonSearch.htm"}),
            topics);
}

// ------------------------------------------------------------------ pickers

TEST(FontPickers, SizesStayUniqueAndAscending) {
  struct Case {
    std::vector<const char*> added;
    std::vector<std::string> expected;
  } cases[] = {
      {{"12", "9", "12"}, {"9", "12"}},
      {{"20", "8", "10", "8", "36"}, {"8", "10", "20", "36"}},
      {{"10", "010"}, {"10", "010"}},  // equal values with other texts both stay
  };
  for (const Case& c : cases) {
    zelt::CFontObj font;
    for (const char* s : c.added) font.AddSize(s);
    std::vector<std::string> got;
    for (const CString& s : font.m_sizes) got.emplace_back(s);
    EXPECT_EQ(c.expected, got);
  }
}

class FontComboTest : public zt::SandboxTest {};

TEST_F(FontComboTest, FacesAreListedOnceInOrderWithRasterSizes) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "Static", "", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
  zelt::CFontCombo combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, CRect(0, 0, 100, 100),
                           &parent, 1));
  std::vector<std::string> faces;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString t;
    combo.GetLBText(i, t);
    faces.emplace_back(t);
  }
  ASSERT_FALSE(faces.empty());
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
  EXPECT_EQ(1, std::count(faces.begin(), faces.end(), "Zelt Gothic"));
  EXPECT_EQ(0, combo.GetCurSel());
  ASSERT_NE(nullptr, combo.FindFace("Courier"));
  EXPECT_FALSE(combo.FindFace("Courier")->m_bTrueType);
  EXPECT_FALSE(combo.FindFace("Courier")->m_sizes.empty());
  EXPECT_TRUE(combo.FindFace("Zelt Sans")->m_bTrueType);
  EXPECT_TRUE(combo.FindFace("Zelt Sans")->m_sizes.empty());

  combo.ResetContent();
  combo.m_bFixedPitchOnly = 1;
  combo.FillFontList();
  EXPECT_EQ(nullptr, combo.FindFace("Zelt Sans"));
  EXPECT_NE(nullptr, combo.FindFace("Courier New"));
  EXPECT_EQ(static_cast<int>(combo.m_faces.size()), combo.GetCount());
  parent.DestroyWindow();
}

TEST_F(FontComboTest, ColourItemsAndTheSampleDrawAsRecorded) {
  zelt::CColorComboEx colors;
  colors.m_colors[0] = RGB(1, 1, 1);
  HDC dc = CreateCompatibleDC(HDC());
  DRAWITEMSTRUCT item{};
  item.hDC = dc;
  item.rcItem = RECT{0, 0, 40, 16};
  for (UINT id : {0u, 17u, 2u, 40u}) {
    item.itemID = id;
    item.itemState = id == 2 ? ODS_SELECTED : 0;
    colors.DrawItem(&item);
  }
  std::vector<std::string> texts;
  int frames = 0, focus = 0;
  bool swatch = false;
  for (const auto& op : zgdi::Recording(dc)) {
    if (op.kind == zgdi::DrawOp::Text) texts.push_back(op.text);
    if (op.kind == zgdi::DrawOp::FrameRect && op.brushColor == RGB(0, 0, 0)) ++frames;
    if (op.kind == zgdi::DrawOp::FocusRect) ++focus;
    if (op.kind == zgdi::DrawOp::FillRect && op.brushColor == RGB(128, 0, 0) && op.rect.left == 2 &&
        op.rect.right == 38)
      swatch = true;
  }
  EXPECT_EQ((std::vector<std::string>{"Auto", "More..."}), texts);
  EXPECT_EQ(4, frames);
  EXPECT_EQ(1, focus);
  EXPECT_TRUE(swatch);
  DeleteDC(dc);

  // Without the show-text flag the sample is a block of the text colour.
  auto* sample = new zelt::CSampleTextButton;
  sample->SetSample(RGB(200, 0, 0), RGB(0, 0, 200), "Zelt Sans", 10, 0);
  HDC sampleDc = CreateCompatibleDC(HDC());
  item.hDC = sampleDc;
  sample->DrawItem(&item);
  auto ops = zgdi::Recording(sampleDc);
  ASSERT_EQ(1u, ops.size());
  EXPECT_EQ(zgdi::DrawOp::FillRect, ops[0].kind);
  EXPECT_EQ(RGB(200, 0, 0), ops[0].brushColor);
  sample->SetSample(RGB(200, 0, 0), RGB(0, 0, 200), "Zelt Sans", 10, 1);
  sample->DrawItem(&item);
  ops = zgdi::Recording(sampleDc);
  ASSERT_EQ(3u, ops.size());
  EXPECT_EQ(RGB(0, 0, 200), ops[1].brushColor);
  EXPECT_EQ("Zelt Sans", ops[2].text);
  EXPECT_EQ("Zelt Sans", ops[2].face);
  DeleteDC(sampleDc);
  delete sample;
}

}  // namespace
