// The debugger option sheet's "Source" page, its owner-drawn controls and
// its insertion into the execution server's option sheet.
#include "textdesk/sourceoption.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "gdi/raster.h"
#include "mfc/propsheet.h"
#include "mfc/resscope.h"
#include "service_support.h"
#include "shell/commdlg.h"
#include "testkit/dialogs.h"
#include "textdesk/debugoption.h"
#include "textdesk/profile.h"
#include "win/handles.h"
#include "win/registry.h"
#include "win/syscolor.h"

namespace textdesk_test {
namespace {

constexpr const char* kDebugOptionKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\TextDesk\\DebugOption";

std::optional<DWORD> Stored(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDebugOptionKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD value = 0, size = sizeof value;
  const LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  return value;
}

class SourceOptionPageTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    execution = NewScripted();
    execution->members["GetCallStackInfoArray"] = [](ScriptArgs&) { return E_FAIL; };
    textdesk::Partners().executionCommand = execution.Get();
  }
  // Runs a page in a sheet: drive works the page, then the sheet ends with
  // the button it answers.
  void RunPage(CSourceOptionPage& page, const std::function<int(CSourceOptionPage&)>& drive) {
    CPropertySheet sheet("Options");
    sheet.AddPage(&page);
    zt::ModalHookScope hook([&](HWND dialog) {
      if (!page.m_hWnd || dialog != sheet.GetSafeHwnd()) return;
      zui::PressDialogButton(dialog, drive(page));
    });
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    sheet.DoModal();
  }
  static void Click(CSourceOptionPage& page, int id, bool on) {
    page.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(page.GetDlgItem(id)->GetSafeHwnd().v));
  }
  static bool Enabled(CSourceOptionPage& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

  zc::ComPtr<ScriptedObject> execution;
};

TEST_F(SourceOptionPageTest, AFreshUserGetsTheNineDefaultsAndTheDependentControlsFollowTheirBoxes) {
  ASSERT_FALSE(Stored("DisplayDataTips"));
  CSourceOptionPage page;
  RunPage(page, [](CSourceOptionPage& p) {
    EXPECT_TRUE(Enabled(p, CSourceOptionPage::kRadix));
    EXPECT_EQ(p.m_wndRadix.GetCurSel(), 0);
    EXPECT_EQ(p.m_wndRadix.GetCount(), 5);
    EXPECT_EQ(p.m_wndRadix.GetItemData(4), 5u);
    // Underlining is off: width 2 is shown, disabled with the colour.
    EXPECT_EQ(p.m_wndWidth.GetCurSel(), 1);
    EXPECT_FALSE(Enabled(p, CSourceOptionPage::kWidth));
    EXPECT_FALSE(Enabled(p, CSourceOptionPage::kColorButton));
    EXPECT_FALSE(Enabled(p, CSourceOptionPage::kColorLabel));
    EXPECT_EQ(p.m_wndColor.GetColor(), RGB(255, 0, 0));
    Click(p, CSourceOptionPage::kDataTips, false);
    EXPECT_FALSE(Enabled(p, CSourceOptionPage::kRadix));
    EXPECT_FALSE(Enabled(p, CSourceOptionPage::kRadixLabel));
    Click(p, CSourceOptionPage::kUnderline, true);
    EXPECT_TRUE(Enabled(p, CSourceOptionPage::kWidth));
    EXPECT_TRUE(Enabled(p, CSourceOptionPage::kColorButton));
    Click(p, CSourceOptionPage::kUnderline, false);
    Click(p, CSourceOptionPage::kDataTips, true);
    return IDCANCEL;
  });
  const std::pair<const char*, DWORD> defaults[] = {
      {"DisplayDataTips", 1},    {"DisplayRadix", 1},           {"DisplayUnderLine", 0},
      {"UnderLineWidth", 2},     {"UnderLineColor", 255},       {"WindowRecylceFunction", 0},
      {"DisplayMachineCode", 0}, {"CheckMachineCodeLength", 0}, {"BrowseMix", 0}};
  for (const auto& [name, value] : defaults) {
    ASSERT_TRUE(Stored(name)) << name;
    EXPECT_EQ(*Stored(name), value) << name;
  }
}

TEST_F(SourceOptionPageTest, UnderlineOffStoresWidthZeroAndReopensAtWidthTwo) {
  textdesk::SetDisplayUnderLine(1);
  textdesk::SetUnderLineWidth(3);
  {
    CSourceOptionPage page;
    RunPage(page, [](CSourceOptionPage& p) {
      EXPECT_EQ(p.m_wndWidth.GetCurSel(), 2);
      Click(p, CSourceOptionPage::kUnderline, false);
      return IDOK;
    });
  }
  EXPECT_EQ(*Stored("DisplayUnderLine"), 0u);
  EXPECT_EQ(*Stored("UnderLineWidth"), 0u);
  CSourceOptionPage again;
  RunPage(again, [](CSourceOptionPage& p) {
    EXPECT_EQ(p.m_wndWidth.GetCurSel(), 1);
    Click(p, CSourceOptionPage::kUnderline, true);
    p.m_wndWidth.SetCurSel(0);
    return IDOK;
  });
  EXPECT_EQ(*Stored("DisplayUnderLine"), 1u);
  EXPECT_EQ(*Stored("UnderLineWidth"), 1u);
}

TEST_F(SourceOptionPageTest, ARadixRefreshesNothingAColourEveryDocumentsFrameTags) {
  sandbox().writeFile("Work/a.c", "a\r\n");
  sandbox().writeFile("Work/b.c", "b\r\n");
  ASSERT_NE(OpenSource("C:\\Work\\a.c"), nullptr);
  ASSERT_NE(OpenSource("C:\\Work\\b.c"), nullptr);
  execution->calls.clear();
  {
    CSourceOptionPage page;
    RunPage(page, [](CSourceOptionPage& p) {
      p.m_wndRadix.SetCurSel(4);
      return IDOK;
    });
  }
  EXPECT_EQ(*Stored("DisplayRadix"), 5u);
  EXPECT_EQ(execution->CallCount("GetCallStackInfoArray"), 0);

  // Underlining on, only the colour changes.
  textdesk::SetDisplayUnderLine(1);
  textdesk::SetUnderLineWidth(2);
  zsh::QueueColorAnswer(RGB(0, 0, 255));
  CSourceOptionPage page;
  RunPage(page, [](CSourceOptionPage& p) {
    p.SendMessage(WM_COMMAND, MAKEWPARAM(CSourceOptionPage::kColorButton, BN_CLICKED),
                  static_cast<LPARAM>(p.m_wndColor.GetSafeHwnd().v));
    EXPECT_EQ(p.m_wndColor.GetColor(), RGB(0, 0, 255));
    return IDOK;
  });
  EXPECT_EQ(*Stored("UnderLineColor"), RGB(0, 0, 255));
  EXPECT_EQ(execution->CallCount("GetCallStackInfoArray"), 2);
}

TEST_F(SourceOptionPageTest, AltCChoosesTheColourOnlyWhileUnderlining) {
  textdesk::SetDisplayUnderLine(1);
  CSourceOptionPage page;
  RunPage(page, [](CSourceOptionPage& p) {
    MSG key{};
    key.hwnd = p.GetSafeHwnd();
    key.message = WM_SYSKEYDOWN;
    key.wParam = 'C';
    key.lParam = 1 << 29;
    zsh::QueueColorAnswer(RGB(1, 2, 3));
    EXPECT_TRUE(p.PreTranslateMessage(&key));
    EXPECT_EQ(p.m_wndColor.GetColor(), RGB(1, 2, 3));
    Click(p, CSourceOptionPage::kUnderline, false);
    // No dialog now (an unanswered one would fail the test).
    p.PreTranslateMessage(&key);
    EXPECT_EQ(p.m_wndColor.GetColor(), RGB(1, 2, 3));
    return IDCANCEL;
  });
}

TEST_F(SourceOptionPageTest, OnADualIsaDeviceTheLengthCheckIsNeitherEditableNorWritten) {
  ScribeConf_SetRegDWord("DebugOption", "CheckMachineCodeLength", 1, 0);
  Connect(true);
  CSourceOptionPage page;
  RunPage(page, [](CSourceOptionPage& p) {
    EXPECT_FALSE(Enabled(p, CSourceOptionPage::kCheckLength));
    EXPECT_EQ(p.m_bCheckLength, 0);
    return IDOK;
  });
  EXPECT_EQ(*Stored("CheckMachineCodeLength"), 1u);
  EXPECT_EQ(textdesk::GetCheckMachineCodeLength(), 0u);
}

TEST_F(SourceOptionPageTest, TheEditorsRecyclingOptionDisablesTheRecyclingBox) {
  WriteEditorOption(EDOPT_WINDOW_RECYCLE, 1);
  TheProFile().LoadEditorOption();
  CSourceOptionPage page;
  RunPage(page, [](CSourceOptionPage& p) {
    EXPECT_FALSE(Enabled(p, CSourceOptionPage::kRecycle));
    return IDCANCEL;
  });
}

TEST_F(SourceOptionPageTest, TheSheetGetsThePageAsATokenWhileItIsBuilt) {
  // "RunCtl.DebugOption" resolves the page token as the sheet does.
  struct Inserted {
    LONG token;
    SHORT index;
    void* page;
  };
  std::vector<Inserted> inserted;
  HRESULT answer = S_OK;
  auto sheet = NewScripted();
  sheet->members["InsertDebugOptionPage"] = [&inserted, &answer](ScriptArgs& a) {
    if (a.size() != 2 || a[0]->vt != VT_I4 || a[1]->vt != VT_I2) return DISP_E_TYPEMISMATCH;
    inserted.push_back({a[0]->lVal, a[1]->iVal, zw::PointerFromToken(static_cast<std::uint32_t>(a[0]->lVal))});
    return answer;
  };
  host_->objects["RunCtl.DebugOption"] = sheet.Get();
  textdesk::ServiceHooks().sourceOptionPage = textdesk::OnDebugOptionSheet;
  VARIANT building, closed, none;
  building.vt = VT_I2;
  building.iVal = 0;
  closed.vt = VT_I2;
  closed.iVal = 1;
  VariantInit(&none);
  service->OnNotify(0x2100, building, none);
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0].index, -1);
  ASSERT_NE(textdesk::SourceOptionPage(), nullptr);
  EXPECT_EQ(inserted[0].page, textdesk::SourceOptionPage());
  const auto token = static_cast<std::uint32_t>(inserted[0].token);

  service->OnNotify(0x2100, closed, none);
  EXPECT_EQ(textdesk::SourceOptionPage(), nullptr);
  EXPECT_EQ(zw::PointerFromToken(token), nullptr);

  // A refusing sheet is reported through the debugger's error display.
  Connect();
  answer = static_cast<HRESULT>(0x80042A05);
  service->OnNotify(0x2100, building, none);
  ASSERT_EQ(debuggerMessages.size(), 1u);
  EXPECT_EQ(static_cast<DWORD>(debuggerMessages[0].first), 0xE10F2A05u);
  textdesk::DeleteSourceOptionPage();
}

TEST(SourceOptionControls, TheColourButtonDrawsItsColourFramedByItsState) {
  CColorButton button;
  EXPECT_EQ(button.GetColor(), RGB(255, 255, 255));
  button.SetColor(RGB(10, 20, 30));
  HDC dc = CreateCompatibleDC(HDC());
  DRAWITEMSTRUCT item{};
  item.hDC = dc;
  item.rcItem = RECT{0, 0, 30, 12};
  button.DrawItem(&item);
  item.itemState = ODS_DISABLED;
  button.DrawItem(&item);
  std::vector<COLORREF> fills, frames;
  for (const auto& op : zgdi::Recording(dc)) {
    if (op.kind == zgdi::DrawOp::FillRect) fills.push_back(op.brushColor);
    if (op.kind == zgdi::DrawOp::FrameRect) frames.push_back(op.brushColor);
    if (op.kind == zgdi::DrawOp::FillRect || op.kind == zgdi::DrawOp::FrameRect) {
      EXPECT_EQ(op.rect.right, 30);
      EXPECT_EQ(op.rect.bottom, 12);
    }
  }
  EXPECT_EQ(fills, (std::vector<COLORREF>{RGB(10, 20, 30), RGB(10, 20, 30)}));
  EXPECT_EQ(frames, (std::vector<COLORREF>{RGB(0, 0, 0), RGB(128, 128, 128)}));
  DeleteDC(dc);
}

TEST(SourceOptionControls, TheWidthComboDrawsEachItemAsALineOfItsWidth) {
  CHighlightPCWidthComboBox combo;
  MEASUREITEMSTRUCT measure{};
  combo.MeasureItem(&measure);
  EXPECT_EQ(measure.itemHeight, 16u);

  zgdi::SetRasterEnabled(true);
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 60, 16);
  SelectObject(dc, bitmap);
  RECT all{0, 0, 60, 16};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  struct Case {
    int width, y;
  } cases[] = {{1, 7}, {2, 7}, {3, 6}};
  for (const Case& c : cases) {
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DRAWITEMSTRUCT item{};
    item.hDC = dc;
    item.itemID = 0;
    item.itemData = static_cast<ULONG_PTR>(c.width);
    item.rcItem = RECT{0, 0, 60, 16};
    combo.DrawItem(&item);
    const auto ops = zgdi::Recording(dc);
    ASSERT_FALSE(ops.empty());
    const auto& line = ops.back();
    ASSERT_EQ(line.kind, zgdi::DrawOp::Line);
    EXPECT_EQ(line.pt.x, 4);
    EXPECT_EQ(line.pt2.x, 56);
    EXPECT_EQ(line.pt.y, c.y);
    EXPECT_EQ(line.pt2.y, c.y);
    EXPECT_EQ(line.penColor, GetSysColor(COLOR_WINDOWTEXT));
    // The pen's width shows in the pixels: so many rows at the middle.
    zgdi::Image image;
    ASSERT_TRUE(zgdi::BitmapImage(bitmap, &image));
    int rows = 0;
    for (int y = 0; y < 16; ++y) rows += image.colorAt(30, y) != RGB(255, 255, 255);
    EXPECT_EQ(rows, c.width) << c.width;
  }
  zgdi::SetRasterEnabled(false);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
}  // namespace textdesk_test
