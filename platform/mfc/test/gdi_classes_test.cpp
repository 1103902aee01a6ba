// The GDI classes: painting through CPaintDC, fonts by point size, bitmaps
// and strings from the resource module, stock and temporary objects.
#include <gtest/gtest.h>

#include "mfc/app.h"
#include "mfc/gdi.h"
#include "mfc/globals.h"
#include "mfc/menu.h"
#include "mfc/wnd.h"
#include "res/res.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "win/module.h"

namespace {

class CPainted : public CWnd {
 public:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CFont font;
    font.CreatePointFont(100, "Courier New", &dc);
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 128));
    dc.TextOut(4, 2, CString("Hello"));
    CRect r(0, 20, 80, 40);
    dc.FillSolidRect(&r, RGB(1, 2, 3));
    dc.SelectObject(old);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPainted, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(MfcGdi, PaintDcRecordsOnTheWindow) {
  CPainted w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "paint", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 50, HWND(), HMENU()));
  w.UpdateWindow();
  zt::PumpUntilIdle();
  auto ops = zgdi::WindowRecording(w.m_hWnd);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].text, "Hello");
  EXPECT_EQ(ops[0].face, "Courier New");
  EXPECT_EQ(ops[0].fontHeight, -13);  // 10 points at 96 dpi
  EXPECT_EQ(ops[0].textColor, RGB(0, 0, 128));
  EXPECT_EQ(ops[1].kind, zgdi::DrawOp::FillRect);
  EXPECT_EQ(ops[1].brushColor, RGB(1, 2, 3));

  CClientDC dc(&w);
  CSize s = dc.GetTextExtent(CString("abc"));
  TEXTMETRICA tm;
  dc.GetTextMetrics(&tm);
  EXPECT_EQ(s.cy, tm.tmHeight);
  EXPECT_EQ(dc.GetWindow(), &w);
  w.DestroyWindow();
}

TEST(MfcGdi, ObjectsOwnTheirHandlesAndTemporariesDoNot) {
  HGDIOBJ h;
  {
    CBrush brush(RGB(9, 9, 9));
    h = brush.m_hObject;
    LOGBRUSH lb;
    ASSERT_EQ(brush.GetLogBrush(&lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(9, 9, 9));
    // A temporary for the same handle leaves it alone.
    CBrush* temp = CBrush::FromHandle(h);
    EXPECT_EQ(temp->m_hObject, h);
    EXPECT_EQ(CBrush::FromHandle(h), temp);  // one per handle and thread
    CGdiObject::DeleteTempMap();             // as at idle time
    EXPECT_EQ(GetObjectType(h), static_cast<DWORD>(OBJ_BRUSH));
  }
  EXPECT_EQ(GetObjectType(h), 0u);  // deleted with its owner

  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  CGdiObject* old = mem.SelectStockObject(DEFAULT_GUI_FONT);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(mem.GetCurrentFont()->m_hObject, GetStockObject(DEFAULT_GUI_FONT));
  CString face;
  mem.GetTextFace(face);
  EXPECT_EQ(face, CString("MS Sans Serif"));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, 16, 8));
  CBitmap* oldBmp = mem.SelectObject(&bmp);
  EXPECT_FALSE(DeleteObject(bmp.m_hObject));  // selected
  mem.SelectObject(oldBmp);
  BITMAP bm;
  bmp.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 16);
}

TEST(MfcGdi, MappingCallsAnswerTheOldValuesAndMapPointsRectsAndSizes) {
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  EXPECT_EQ(mem.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
  EXPECT_EQ(mem.SetWindowExt(10, 10), CSize(1, 1));
  EXPECT_EQ(mem.SetViewportExt(CSize(20, -30)), CSize(1, 1));
  EXPECT_EQ(mem.SetViewportOrg(5, 100), CPoint(0, 0));
  EXPECT_EQ(mem.OffsetWindowOrg(1, 2), CPoint(0, 0));
  EXPECT_EQ(mem.GetWindowOrg(), CPoint(1, 2));
  EXPECT_EQ(mem.GetViewportExt(), CSize(20, -30));
  CPoint p(11, 12);
  mem.LPtoDP(&p);
  EXPECT_EQ(p, CPoint(25, 70));
  mem.DPtoLP(&p);
  EXPECT_EQ(p, CPoint(11, 12));
  CRect r(1, 2, 6, 7);
  mem.LPtoDP(&r);
  EXPECT_EQ(r, CRect(5, 100, 15, 85));  // y upwards: top below bottom
  CSize s(5, 5);
  mem.LPtoDP(&s);
  EXPECT_EQ(s, CSize(10, 15));
  mem.DPtoLP(&s);
  EXPECT_EQ(s, CSize(5, 5));
}

// The test's resource module ("zmfc_testRES" beside this program, compiled
// from the resource tests' source) serves the framework's loaders.
class MfcResources : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    saved = AfxGetResourceHandle();
    res = zres::LoadResourceModule(zw::ProgramModule());
    ASSERT_TRUE(zw::ModuleIsData(res));
  }
  void TearDown() override {
    AfxSetResourceHandle(saved);
    zt::SandboxTest::TearDown();
  }
  HINSTANCE saved, res;
};

TEST_F(MfcResources, StringsMenusAndBitmapsByNumber) {
  CString s("keep");
  // Without a resource module: FALSE and empty, nothing breaks.
  AfxSetResourceHandle(zw::ProgramModule());
  EXPECT_FALSE(s.LoadString(100));
  EXPECT_TRUE(s.IsEmpty());
  CMenu none;
  EXPECT_FALSE(none.LoadMenu(128));

  AfxSetResourceHandle(res);
  EXPECT_TRUE(s.LoadString(100));
  EXPECT_EQ(s, CString("Hello, resources."));
  EXPECT_FALSE(s.LoadString(7));
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(128));
  EXPECT_EQ(menu.GetMenuItemCount(), 2);
  CBitmap bmp;
  ASSERT_TRUE(bmp.LoadBitmap(13106));
  BITMAP bm;
  bmp.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 30);
  EXPECT_EQ(bm.bmHeight, 15);
  CBitmap missing;
  EXPECT_FALSE(missing.LoadBitmap(1));
}

}  // namespace
