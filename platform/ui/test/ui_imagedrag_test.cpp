#include <gtest/gtest.h>

#include "ui/imagedrag.h"
#include <cstdint>

#include "ui/window.h"

namespace {

TEST(ImageDragTest, OneDragFromBeginToEnd) {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR, 2, 0);
  ASSERT_TRUE(ImageList_SetImageCount(list, 2));
  EXPECT_FALSE(ImageList_DragMove(1, 1)) << "no drag yet";
  EXPECT_FALSE(ImageList_BeginDrag(list, 2, 0, 0)) << "no such image";
  ASSERT_TRUE(ImageList_BeginDrag(list, 1, 3, 4));
  EXPECT_FALSE(ImageList_BeginDrag(list, 0, 0, 0)) << "one drag at a time";
  const HWND window = HWND(static_cast<std::uint32_t>(0x1234));
  EXPECT_TRUE(ImageList_DragEnter(window, 10, 20));
  EXPECT_TRUE(ImageList_DragMove(12, 22));
  EXPECT_TRUE(ImageList_SetDragCursorImage(list, 0, 1, 1));
  zui::ImageDrag state = zui::ImageDragState();
  EXPECT_TRUE(state.dragging);
  EXPECT_EQ(state.image, 1);
  EXPECT_EQ(state.lock, window);
  EXPECT_EQ(state.position.x, 12);
  EXPECT_TRUE(state.shown);
  EXPECT_EQ(state.cursorImage, 0);
  EXPECT_TRUE(ImageList_DragShowNolock(FALSE));
  EXPECT_FALSE(zui::ImageDragState().shown);
  EXPECT_FALSE(ImageList_DragLeave(HWND())) << "not the entered window";
  EXPECT_TRUE(ImageList_DragLeave(window));
  EXPECT_EQ(zui::ImageDragState().lock, HWND());
  ImageList_EndDrag();
  EXPECT_FALSE(zui::ImageDragState().dragging);
  ImageList_Destroy(list);
}

}  // namespace
