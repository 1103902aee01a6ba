// GDI: fixed font metrics, object lifetimes, recording device contexts,
// window painting, the font catalogue, MulDiv.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "gdi/gdi.h"
#include "testkit/ui.h"
#include "ui/winuser.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace {

HFONT Font(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE charSet = ANSI_CHARSET) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = charSet;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

TEST(GdiFont, MetricsFollowTheDocumentedRule) {
  struct Case {
    const char* face;
    LONG height;
    LONG tmHeight, ascent, internalLeading, aveWidth;
  } cases[] = {
      // 10 points at 96 dpi: -MulDiv(10, 96, 72) = -13.
      {"Courier New", -13, 14, 12, 1, 7},
      {"Courier New", -16, 18, 15, 2, 8},
      {"Zelt Sans", 18, 18, 15, 2, 8},  // cell height 18: c = 16
      {"Zelt Sans", 0, 14, 12, 1, 7},
      // Raster faces keep their sizes: FixedSys exists in c = 12 only.
      {"FixedSys", -20, 13, 11, 1, 6},
      {"FixedSys", -5, 13, 11, 1, 6},
      {"MS Sans Serif", -15, 14, 12, 1, 7},  // nearest not above: 13
  };
  HDC dc = CreateCompatibleDC(HDC());
  for (const Case& c : cases) {
    HFONT f = Font(c.face, c.height);
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, c.tmHeight) << c.face << " " << c.height;
    EXPECT_EQ(tm.tmAscent, c.ascent) << c.face << " " << c.height;
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmInternalLeading, c.internalLeading) << c.face << " " << c.height;
    EXPECT_EQ(tm.tmAveCharWidth, c.aveWidth) << c.face << " " << c.height;
    char face[LF_FACESIZE];
    GetTextFaceA(dc, sizeof face, face);
    EXPECT_STREQ(face, c.face);
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(f));
  }
  DeleteDC(dc);
}

TEST(GdiFont, TextExtentsByPitchAndCharacter) {
  HDC dc = CreateCompatibleDC(HDC());
  HFONT fixed = Font("Courier New", -16);  // w = 8
  HFONT var = Font("Zelt Sans", -16);
  struct Case {
    HFONT font;
    const char* text;
    LONG cx;
  } cases[] = {
      {fixed, "", 0},    {fixed, "iiii", 32}, {fixed, "MMMM", 32},          {var, "iiii", 16},
      {var, "MMMM", 48}, {var, "abc", 24},    {fixed, "a\xE3\x81\x82", 24},  // a multi-byte character is two cells
  };
  for (const Case& c : cases) {
    SelectObject(dc, c.font);
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, c.text, static_cast<int>(std::strlen(c.text)), &s));
    EXPECT_EQ(s.cx, c.cx) << c.text;
    EXPECT_EQ(s.cy, 18);
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(fixed);
  DeleteObject(var);
  DeleteDC(dc);
}

TEST(GdiObjects, StockObjectsAndSelectedObjectsAreNotDeleted) {
  HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
  ASSERT_TRUE(gui);
  EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), gui);
  EXPECT_EQ(GetObjectType(gui), static_cast<DWORD>(OBJ_FONT));
  EXPECT_TRUE(DeleteObject(gui));
  EXPECT_EQ(GetObjectType(gui), static_cast<DWORD>(OBJ_FONT));  // still there
  for (int i : {DEFAULT_GUI_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, SYSTEM_FONT, WHITE_BRUSH, BLACK_PEN, NULL_BRUSH})
    EXPECT_TRUE(GetStockObject(i)) << i;
  EXPECT_FALSE(GetStockObject(9));

  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(GetStockObject(ANSI_FIXED_FONT), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);

  HDC dc = CreateCompatibleDC(HDC());
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(dc, brush);
  EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(DeleteObject(brush));  // selected
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));  // stale handle
  EXPECT_EQ(GetObjectType(brush), 0u);

  // A bitmap goes into a memory device context only.
  HBITMAP bmp = CreateCompatibleBitmap(dc, 40, 20);
  EXPECT_EQ(zgdi::BitmapSize(bmp).cx, 40);
  HDC screen = GetDC(HWND());
  EXPECT_FALSE(SelectObject(screen, bmp));
  EXPECT_TRUE(SelectObject(dc, bmp));
  EXPECT_FALSE(DeleteObject(bmp));
  EXPECT_TRUE(DeleteDC(dc));  // releases what it held
  EXPECT_TRUE(DeleteObject(bmp));
  EXPECT_FALSE(DeleteDC(screen));  // a window's device context is released, not deleted
  EXPECT_EQ(ReleaseDC(HWND(), screen), 1);
}

TEST(GdiDc, RecordsDrawingWithTheStateInForce) {
  HDC dc = CreateCompatibleDC(HDC());
  HFONT f = Font("Courier New", -13);
  SelectObject(dc, f);
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 5, 6, "hello", 5);
  RECT r{0, 0, 50, 10};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &r, b);
  FillRect(dc, &r, HBRUSH(static_cast<std::uint32_t>(COLOR_WINDOW + 1)));
  MoveToEx(dc, 1, 1, nullptr);
  LineTo(dc, 9, 1);
  int saved = SaveDC(dc);
  SetTextColor(dc, RGB(0, 255, 0));
  ASSERT_TRUE(RestoreDC(dc, saved));
  EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));

  auto ops = zgdi::Recording(dc);
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].kind, zgdi::DrawOp::Text);
  EXPECT_EQ(ops[0].text, "hello");
  EXPECT_EQ(ops[0].pt.x, 5);
  EXPECT_EQ(ops[0].textColor, RGB(255, 0, 0));
  EXPECT_EQ(ops[0].bkMode, TRANSPARENT);
  EXPECT_EQ(ops[0].face, "Courier New");
  EXPECT_EQ(ops[0].fontHeight, -13);
  EXPECT_EQ(ops[1].brushColor, RGB(0, 0, 255));
  EXPECT_EQ(ops[2].brushColor, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ops[3].kind, zgdi::DrawOp::Line);
  EXPECT_EQ(ops[3].pt2.x, 9);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteDC(dc);
  DeleteObject(f);
  DeleteObject(b);
}

TEST(GdiDc, DrawTextLaysOutLines) {
  HDC dc = CreateCompatibleDC(HDC());
  HFONT f = Font("Courier New", -16);  // 8 x 18
  SelectObject(dc, f);
  RECT calc{0, 0, 0, 0};
  EXPECT_EQ(DrawTextA(dc, "ab\r\ncdef", -1, &calc, DT_CALCRECT), 36);
  EXPECT_EQ(calc.right, 32);
  EXPECT_EQ(calc.bottom, 36);

  RECT box{0, 0, 100, 40};
  DrawTextA(dc, "&File", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  RECT narrow{0, 0, 40, 100};
  DrawTextA(dc, "one two three", -1, &narrow, DT_WORDBREAK);
  RECT shortBox{0, 0, 48, 20};
  DrawTextA(dc, "abcdefghij", -1, &shortBox, DT_SINGLELINE | DT_END_ELLIPSIS);
  // Leading spaces of a broken paragraph stay on its first line.
  RECT padded{0, 0, 100, 40};
  DrawTextA(dc, "   42", -1, &padded, DT_WORDBREAK);
  auto ops = zgdi::Recording(dc);
  EXPECT_EQ(zgdi::TextsDrawn(ops), (std::vector<std::string>{"File", "one", "two", "three", "abc...", "   42"}));
  EXPECT_EQ(ops[0].pt.x, (100 - 32) / 2);
  EXPECT_EQ(ops[0].pt.y, (40 - 18) / 2);
  EXPECT_EQ(ops[2].pt.y, 18);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteDC(dc);
  DeleteObject(f);
}

TEST(GdiDc, DeviceCapsAndMulDiv) {
  HDC screen = GetDC(HWND());
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
  ReleaseDC(HWND(), screen);
  HDC printer = CreateDCA("WINSPOOL", "Printer", nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSY), 600);
  EXPECT_EQ(GetDeviceCaps(printer, PHYSICALWIDTH), 5100);
  DeleteDC(printer);

  struct Case {
    int a, b, c, r;
  } cases[] = {
      {10, 96, 72, 13},
      {9, 96, 72, 12},
      {8, 96, 72, 11},
      {11, 72, 96, 8},
      {12, 72, 96, 9},
      {-10, 96, 72, -13},
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {1, 1, 0, -1},
      {0x7FFFFFFF, 2, 1, -1},
      {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

struct Enumerated {
  std::map<std::string, DWORD> types;
  std::map<std::string, BYTE> pitch;
  std::set<std::string> sizes;
};

int CALLBACK Collect(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM param) {
  auto* e = reinterpret_cast<Enumerated*>(param);
  e->types[lf->lfFaceName] = type;
  e->pitch[lf->lfFaceName] = lf->lfPitchAndFamily;
  e->sizes.insert(std::to_string(MulDiv(tm->tmHeight - tm->tmInternalLeading, 72, 96)));
  return 1;
}

TEST(GdiFontCatalogue, EnumeratesFacesByCharsetAndRasterSizes) {
  HDC dc = GetDC(HWND());
  LOGFONTA lf{};
  lf.lfCharSet = ANSI_CHARSET;
  Enumerated ansi;
  EXPECT_EQ(EnumFontFamiliesExA(dc, &lf, Collect, reinterpret_cast<LPARAM>(&ansi), 0), 1);
  EXPECT_EQ(ansi.types["Courier New"], static_cast<DWORD>(TRUETYPE_FONTTYPE));
  EXPECT_EQ(ansi.types["FixedSys"], static_cast<DWORD>(RASTER_FONTTYPE));
  EXPECT_EQ(ansi.pitch["FixedSys"] & 3, FIXED_PITCH);
  EXPECT_EQ(ansi.pitch["Zelt Sans"] & 3, VARIABLE_PITCH);
  EXPECT_EQ(ansi.types.count("Zelt PGothic"), 0u);  // Japanese only

  lf.lfCharSet = SHIFTJIS_CHARSET;
  Enumerated jp;
  EnumFontFamiliesExA(dc, &lf, Collect, reinterpret_cast<LPARAM>(&jp), 0);
  EXPECT_EQ(jp.types.count("Zelt PGothic"), 1u);
  EXPECT_EQ(jp.types.count("Courier New"), 0u);

  // A raster face by name reports each of its sizes.
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  lf.lfCharSet = ANSI_CHARSET;
  Enumerated sizes;
  EnumFontFamiliesExA(dc, &lf, Collect, reinterpret_cast<LPARAM>(&sizes), 0);
  EXPECT_EQ(sizes.sizes, (std::set<std::string>{"8", "10", "12", "14", "18", "24"}));
  // Nothing matching: 1 and no call; a callback answering 0 stops at once.
  lf.lfCharSet = SHIFTJIS_CHARSET;
  Enumerated none;
  EXPECT_EQ(EnumFontFamiliesExA(dc, &lf, Collect, reinterpret_cast<LPARAM>(&none), 0), 1);
  EXPECT_TRUE(none.types.empty());
  int calls = 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfFaceName[0] = 0;
  auto stop = [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM p) -> int {
    ++*reinterpret_cast<int*>(p);
    return 0;
  };
  EXPECT_EQ(EnumFontFamiliesExA(dc, &lf, stop, reinterpret_cast<LPARAM>(&calls), 0), 0);
  EXPECT_EQ(calls, 1);
  ReleaseDC(HWND(), dc);
}

LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TextOutA(dc, 1, 2, "painted", 7);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(GdiWindow, PaintingIsRecordedPerWindow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PaintProc;
  wc.lpszClassName = "GdiPaintTest";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND hwnd = CreateWindowExA(0, "GdiPaintTest", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
  ASSERT_TRUE(hwnd);
  UpdateWindow(hwnd);
  zt::PumpUntilIdle();
  auto ops = zgdi::WindowRecording(hwnd);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.back().text, "painted");
  EXPECT_EQ(ops.back().face, "MS Sans Serif");

  HDC dc = GetDC(hwnd);
  EXPECT_EQ(WindowFromDC(dc), hwnd);
  Rectangle(dc, 0, 0, 5, 5);
  EXPECT_EQ(ReleaseDC(HWND(), dc), 0);  // not that window's
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
  EXPECT_EQ(zgdi::WindowRecording(hwnd).back().kind, zgdi::DrawOp::Rectangle);
  zgdi::ClearWindowRecording(hwnd);
  EXPECT_TRUE(zgdi::WindowRecording(hwnd).empty());
  DestroyWindow(hwnd);
}

}  // namespace
