// The modal dialogs as a person meets them: the event sheet of a number
// with one "Close" button, the view options with their range check and
// grid switch, the print dialog's "More Settings..." button and the job's
// own copy of the options.
#include <gtest/gtest.h>

#include "chartfixture.h"
#include "mfc/globals.h"
#include "testkit/dialogs.h"
#include "testkit/ui.h"
#include "timeline/tsdialogs.h"
#include "ui/inspect.h"
#include "ui/msgbox.h"
#include "win/module.h"

namespace timeline::test {
namespace {

class TsDialogs : public Chart {
 protected:
  void SetUp() override {
    Chart::SetUp();
    static HINSTANCE resources = ::LoadLibraryA(ZELT_RUN_TREE "/bin/TimelineScopeRES.DLL");
    ASSERT_TRUE(resources);
    oldResources = AfxGetResourceHandle();
    AfxSetResourceHandle(resources);
  }
  void TearDown() override {
    Chart::TearDown();
    AfxSetResourceHandle(oldResources);
  }
  static std::string Text(HWND w) {
    char text[256] = {};
    ::GetWindowTextA(w, text, sizeof text);
    return text;
  }
  // What a person's click does: a check box toggles, then it notifies.
  static void Click(HWND d, int id) { ::SendMessageA(::GetDlgItem(d, id), BM_CLICK, 0, 0); }
  static void Choose(HWND d, int id, UINT setSel, int index, WORD code) {
    HWND control = ::GetDlgItem(d, id);
    ::SendMessageA(control, setSel, static_cast<WPARAM>(index), 0);
    ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(control.v));
  }
  HINSTANCE oldResources{};
};

TEST_F(TsDialogs, TheSheetOfANumberWithThreeEventsHasThreePagesAndOneClose) {
  fake = std::make_unique<FakeDoc>();
  TrackObject* t = fake->Object(0, 1, "Main");
  fake->Event(t, 0, kEvTaskStatus, {1, 1});
  for (int code : {1, 2, 3}) fake->Event(nullptr, 4, kEvOther, {code});
  TrackEvent* derived = fake->Event(t, 4, kEvTaskStatus, {1, 1});
  derived->bDerived = 1;
  fake->Relate();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  chart->MoveCursor(4);
  int pages = 0;
  std::string caption, okText;
  bool cancelShown = true, okShown = false;
  {
    zt::ModalHookScope hook([&](HWND sheet) {
      caption = Text(sheet);
      auto* wnd = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
      pages = wnd ? wnd->GetPageCount() : -1;
      cancelShown = ::IsWindowVisible(::GetDlgItem(sheet, IDCANCEL));
      okShown = ::IsWindowVisible(::GetDlgItem(sheet, IDOK));
      okText = Text(::GetDlgItem(sheet, IDOK));
      zui::PressDialogButton(sheet, IDOK);
    });
    chart->SendMessage(WM_COMMAND, kCmdProperty);
  }
  EXPECT_EQ(caption, "Track Event Property (Event No:    4)");
  EXPECT_EQ(pages, 3);
  EXPECT_FALSE(cancelShown);
  EXPECT_TRUE(okShown);
  EXPECT_EQ(okText, "Close");
}

TEST_F(TsDialogs, TheViewOptionsKeepARangeFaultOpenAndSwitchTheGridSizes) {
  ViewOptions options = ViewOptions::Defaults();
  bool stayedOpen = false, sizesOff = false;
  std::string first;
  CTrackViewOptionDlg dialog(options, kRtosQuorI4);
  {
    zt::AnswerMessageBoxes({IDOK});
    zt::ModalHookScope hook([&](HWND d) {
      first.resize(64);
      first.resize(
          static_cast<size_t>(::SendDlgItemMessageA(d, 1009, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first.data()))));
      // The third category gets style 5 and then its default back; the
      // second keeps style 5.
      Choose(d, 1009, LB_SETCURSEL, 1, LBN_SELCHANGE);
      Choose(d, 1010, CB_SETCURSEL, 5, CBN_SELCHANGE);
      Choose(d, 1009, LB_SETCURSEL, 2, LBN_SELCHANGE);
      Choose(d, 1010, CB_SETCURSEL, 5, CBN_SELCHANGE);
      Click(d, 1012);
      ::SetDlgItemTextA(d, 1015, "0");
      zui::PressDialogButton(d, IDOK);
      stayedOpen = ::IsWindow(d) && ::IsWindowVisible(d);
      ::SetDlgItemTextA(d, 1015, "4");
      Click(d, 1014);  // grid off
      sizesOff = !::IsWindowEnabled(::GetDlgItem(d, 1015)) && !::IsWindowEnabled(::GetDlgItem(d, 1016)) &&
                 !::IsWindowEnabled(::GetDlgItem(d, 1032));
      zui::PressDialogButton(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(first, "Service Call");
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(sizesOff);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(dialog.m_options.gridX, 4);
  EXPECT_FALSE(dialog.m_options.showGrid);
  EXPECT_EQ(dialog.m_options.lines[1].style, 5);
  EXPECT_EQ(dialog.m_options.lines[2].style, ViewOptions::DefaultLine(2).style);
}

TEST_F(TsDialogs, MoreSettingsSitsBelowTheControlsAndChangesOnlyTheDialogsCopy) {
  CDialog host;
  zui::DLGDEF def;
  def.style = WS_POPUP | WS_CAPTION;
  def.cx = 200;
  def.cy = 100;
  zui::DLGITEMDEF item;
  item.className = "Button";
  item.id = IDOK;
  item.text = "OK";
  item.style = WS_CHILD | WS_VISIBLE;
  item.x = 120;
  item.y = 60;
  item.cx = 50;
  item.cy = 14;
  def.items.push_back(item);
  ASSERT_TRUE(host.CreateIndirect(&def, nullptr));
  CRect before, ok;
  host.GetWindowRect(&before);
  host.GetDlgItem(IDOK)->GetWindowRect(&ok);
  host.ScreenToClient(&ok);
  CButton more;
  ASSERT_TRUE(CTrackPrintDlg::AddMoreSettingsButton(&host, &more));
  CRect button, after;
  more.GetWindowRect(&button);
  host.ScreenToClient(&button);
  host.GetWindowRect(&after);
  EXPECT_EQ(button.right, ok.right);
  EXPECT_GT(button.top, ok.bottom);
  EXPECT_GT(after.Height(), before.Height());
  EXPECT_EQ(Text(more.m_hWnd), "&More Settings...");
  host.DestroyWindow();

  CTrackPrintDlg print(FALSE, PD_ALLPAGES);
  print.m_options.printScaleAll = 0;
  {
    zt::ModalHookScope hook([](HWND d) {
      Click(d, 1007);
      zui::PressDialogButton(d, IDOK);
    });
    print.OnMoreSettings();
  }
  EXPECT_EQ(print.m_options.printScaleAll, 1);
  {
    zt::ModalHookScope hook([](HWND d) {
      Click(d, 1006);
      zui::PressDialogButton(d, IDCANCEL);
    });
    print.OnMoreSettings();
  }
  EXPECT_EQ(print.m_options.printObjAll, 0);
}

}  // namespace
}  // namespace timeline::test
