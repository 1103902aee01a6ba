// DragDetect takes the queued mouse messages: a move out of the drag
// rectangle is a drag, a button-up first is none; the icon-title font.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi/gdi.h"
#include "testkit/sandbox.h"
#include "ui/winuser.h"

namespace {

class UiDragDetect : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    wnd =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, HWND(), HMENU(), nullptr, nullptr);
  }
  void TearDown() override {
    if (IsWindow(wnd)) DestroyWindow(wnd);
    MSG m;
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    }
    zt::SandboxTest::TearDown();
  }
  HWND wnd;
};

TEST_F(UiDragDetect, AMoveOutOfTheRectangleIsADrag) {
  const POINT start{110, 110};                                      // client (10, 10)
  PostMessageA(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(11, 10));  // inside
  PostMessageA(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 10));
  EXPECT_TRUE(DragDetect(wnd, start));
  EXPECT_EQ(GetCapture(), HWND());
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, HWND(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));  // taken
}

TEST_F(UiDragDetect, AButtonUpFirstIsNoDragAndStaysQueued) {
  PostMessageA(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(11, 11));
  PostMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(11, 11));
  PostMessageA(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(90, 90));
  EXPECT_FALSE(DragDetect(wnd, POINT{110, 110}));
  MSG m;
  EXPECT_TRUE(PeekMessageA(&m, HWND(), WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE));
  // Headless with nothing queued: no drag.
  while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_FALSE(DragDetect(wnd, POINT{110, 110}));
}

TEST_F(UiDragDetect, TheIconTitleFontComesFromTheCatalogue) {
  LOGFONTA lf{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0));
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(lf.lfHeight, -11);
  bool listed = false;
  for (const auto& face : zgdi::FontCatalogue()) listed = listed || face.face == lf.lfFaceName;
  EXPECT_TRUE(listed);
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, 4, &lf, 0));
}

}  // namespace
