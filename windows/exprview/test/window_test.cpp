// The watch page as a window: rows of the page's items above the blank
// row, typed expressions, replaced expressions keeping radix and
// monitoring, value edits, row texts cut at character boundaries, tips,
// colours by change state and the bulk question of large expansions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "addin.h"
#include "addin/addin.h"
#include "addin/fontcolor.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakevariable.h"
#include "mfc/frame.h"
#include "mfc/gdi.h"
#include "model/texts.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "testkit/shell.h"
#include "ui/msgbox.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "win/clock.h"
#include "win/module.h"
#include "window/evaldlg.h"
#include "window/page.h"

namespace evwindow {
namespace {

using exprview::CWatchPage;
using exprview::VariableDecorator;

class WatchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(EXPRVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    exprview::Addin() = exprview::AddinState();
    exprview::RamMonitor::Get().SetLinks({ramtrace_.Get(), nullptr, nullptr});
    frame_ = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame_->Create(nullptr, "Watch", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    ASSERT_TRUE(page_.CreatePage(frame_, CRect(0, 0, 500, 300), 100));
    exprview::WatchManager::Get().SetCurrentList(page_.Page());
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    page_.DestroyWindow();
    if (frame_) frame_->DestroyWindow();
    exprview::WatchManager::Free();
    exprview::RamMonitor::Free();
    exprview::FreeWatchModel();
    exprview::Addin() = exprview::AddinState();
  }
  // The rows at the root, top down, by their entered texts ("" for the
  // blank row).
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (HTREEITEM h = page_.GetRootItem(); h; h = page_.GetNextSiblingItem(h)) {
      std::string text;
      if (VariableDecorator* item = page_.DecoratorOf(h)) item->GetEnteredText(text);
      rows.push_back(text);
    }
    return rows;
  }
  HTREEITEM Row(int index) {
    HTREEITEM h = page_.GetRootItem();
    while (h && index-- > 0) h = page_.GetNextSiblingItem(h);
    return h;
  }
  // Types the text into the name column of the row, as the user does.
  void Type(HTREEITEM row, const std::string& text) {
    CEdit* edit = page_.EditLabel(row);
    ASSERT_NE(nullptr, edit);
    edit->SetWindowText(text.c_str());
    page_.EndEditLabelNow(FALSE);
  }

  dbgfake::FakeVariableClass vars_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeRamtrace>> ramtrace_ = zc::MakeObject<dbgfake::FakeRamtrace>();
  CFrameWnd* frame_ = nullptr;
  CWatchPage page_;
};

TEST_F(WatchWindowTest, TypedExpressionsGoAboveTheBlankRowAndReplaceInPlace) {
  ASSERT_EQ((std::vector<std::string>{""}), Rows());
  Type(page_.BlankRow(), "counter");
  Type(page_.BlankRow(), "limit");
  EXPECT_EQ((std::vector<std::string>{"counter", "limit", ""}), Rows());
  EXPECT_EQ(page_.BlankRow(), Row(2));

  // The same text changes nothing; another replaces the row in place and
  // keeps its radix and its monitoring.
  VariableDecorator* counter = page_.DecoratorOf(Row(0));
  counter->SetRadix(16);
  ASSERT_TRUE(exprview::RamMonitor::Get().AddPeriodical(counter));
  Type(Row(0), "counter");
  EXPECT_EQ(counter, page_.DecoratorOf(Row(0)));
  Type(Row(0), "total");
  EXPECT_EQ((std::vector<std::string>{"total", "limit", ""}), Rows());
  VariableDecorator* total = page_.DecoratorOf(Row(0));
  EXPECT_EQ(16, total->GetRadix());
  EXPECT_TRUE(exprview::RamMonitor::Get().IsPeriodical(total));
  EXPECT_EQ(1, exprview::RamMonitor::Get().GetPeriodicalCount());
  EXPECT_EQ(2u, page_.Page()->Items().size());

  // An empty text changes nothing; a member row's name cannot be edited.
  Type(Row(1), "");
  EXPECT_EQ((std::vector<std::string>{"total", "limit", ""}), Rows());
}

// The name's editor starts with the entered text, all of it selected, and
// reaches to the name column's right edge, or the client's when that is
// nearer.
TEST_F(WatchWindowTest, TheNameEditorHoldsTheEnteredTextAndFillsTheNameCell) {
  Type(page_.BlankRow(), "counter");
  for (const int clientWidth : {500, 120}) {
    page_.MoveWindow(0, 0, clientWidth, 300);
    CRect client;
    page_.GetClientRect(&client);
    for (HTREEITEM row : {Row(0), page_.BlankRow()}) {
      CEdit* edit = page_.EditLabel(row);
      ASSERT_NE(nullptr, edit);
      CString text;
      edit->GetWindowText(text);
      EXPECT_EQ(row == Row(0) ? "counter" : "", std::string(text));
      int from = -1, to = -1;
      edit->GetSel(from, to);
      EXPECT_EQ(0, from);
      EXPECT_EQ(text.GetLength(), to);
      CRect at, label;
      edit->GetWindowRect(&at);
      page_.ScreenToClient(&at);
      page_.GetItemRect(row, &label, TRUE);
      EXPECT_EQ(label.left, at.left);
      EXPECT_EQ(std::min(200, static_cast<int>(client.right)), at.right) << "client " << clientWidth;
      page_.EndEditLabelNow(TRUE);
    }
  }
  EXPECT_EQ((std::vector<std::string>{"counter", ""}), Rows());
}

// A new expression being typed when the rows change (the refresh at a
// stop re-creates an item that went out of scope, items come and go) keeps
// its editor over the blank row, its text and its caret; an edit of a real
// row ends.
TEST_F(WatchWindowTest, RowChangesKeepTheBlankRowsOpenEdit) {
  Type(page_.BlankRow(), "counter");
  Type(page_.BlankRow(), "total");
  vars_.ScriptOf("total").refreshAnswers = {S_FALSE};  // the item is made again
  CEdit* edit = page_.EditLabel(page_.BlankRow());
  ASSERT_NE(nullptr, edit);
  edit->SetWindowText("re");
  edit->SetSel(1, 1);
  const auto stillOpen = [&](const char* after) {
    ASSERT_EQ(edit, page_.GetEditControl()) << after;
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ("re", std::string(text)) << after;
    int from = -1, to = -1;
    edit->GetSel(from, to);
    EXPECT_EQ(1, from) << after;
    EXPECT_EQ(1, to) << after;
    CRect at, label;
    edit->GetWindowRect(&at);
    page_.ScreenToClient(&at);
    ASSERT_TRUE(page_.GetItemRect(page_.BlankRow(), &label, TRUE)) << after;
    EXPECT_EQ(label.top, at.top) << after;
  };
  exprview::PageManager& items = *page_.Page();
  VariableDecorator* total = page_.DecoratorOf(Row(1));
  items.RefreshAll(exprview::kRefreshFull);
  EXPECT_NE(total, page_.DecoratorOf(Row(1)));
  EXPECT_EQ((std::vector<std::string>{"counter", "total", ""}), Rows());
  stillOpen("the refresh");
  items.AddItem("limit", 10, exprview::ItemPosition::Tail());
  stillOpen("an item added");
  items.RemoveItem(page_.DecoratorOf(Row(0)));
  stillOpen("an item removed");
  EXPECT_EQ((std::vector<std::string>{"total", "limit", ""}), Rows());
  items.RemoveAll();
  ASSERT_TRUE(page_.DeleteAllRows());
  EXPECT_EQ((std::vector<std::string>{""}), Rows());
  stillOpen("every row deleted");
  page_.EndEditLabelNow(FALSE);
  EXPECT_EQ((std::vector<std::string>{"re", ""}), Rows());

  // A real row's edit ends unchanged.
  edit = page_.EditLabel(Row(0));
  ASSERT_NE(nullptr, edit);
  edit->SetWindowText("other");
  items.AddItem("limit", 10, exprview::ItemPosition::Tail());
  EXPECT_EQ(nullptr, page_.GetEditControl());
  EXPECT_EQ((std::vector<std::string>{"re", "limit", ""}), Rows());
}

TEST_F(WatchWindowTest, RowsShowTheItemsTextsAndValuesAreWrittenThroughTheItem) {
  vars_.scripts["n"].texts = {{0, "41"}};
  Type(page_.BlankRow(), "n");
  HTREEITEM row = Row(0);
  EXPECT_EQ("n", std::string(page_.OnGetItemText(row, 0)));
  EXPECT_EQ("41", std::string(page_.OnGetItemText(row, 1)));
  EXPECT_EQ("", std::string(page_.OnGetItemText(page_.BlankRow(), 0)));
  page_.suppressValues = true;
  EXPECT_EQ("", std::string(page_.OnGetItemText(row, 1)));
  page_.suppressValues = false;

  vars_.Clear();
  vars_.scripts["n"].texts = {{0, "5"}};
  page_.EditValue(row, "5");
  EXPECT_EQ(1, vars_.Count("SetValue n 5"));
  // The row is read again: it shows what the target holds now.
  EXPECT_EQ(1, vars_.Count("Refresh n 8")) << vars_.Count("Refresh");
  EXPECT_EQ("5", std::string(page_.OnGetItemText(row, 1)));
  // A monitored row's value is not edited; nor while the link is down.
  ASSERT_TRUE(exprview::RamMonitor::Get().AddPeriodical(page_.DecoratorOf(row)));
  EXPECT_FALSE(page_.CanEditValue(row));
  exprview::RamMonitor::Get().RemovePeriodical(page_.DecoratorOf(row));
  exprview::Addin().linkDown = true;
  vars_.Clear();
  page_.EditValue(row, "6");
  EXPECT_EQ(0, vars_.Count("SetValue"));
  EXPECT_FALSE(page_.CanEditValue(page_.BlankRow()));
}

TEST_F(WatchWindowTest, LongTextsAreCutAtACharacterBoundary) {
  // 2-byte characters: a cut inside one drops the whole character.
  std::string text;
  for (int i = 0; i < 200; ++i) text += "\xC3\xA9";
  const std::string cut = exprview::CutAtCharacter(text, exprview::kRowTextBuffer - 1);
  EXPECT_EQ(258u, cut.size());
  EXPECT_EQ(text.substr(0, 258), cut);
  EXPECT_EQ(78u, exprview::CutAtCharacter(text, exprview::kTipTextLimit).size());
  EXPECT_EQ("abc", exprview::CutAtCharacter("abc", 79));

  vars_.scripts["w"].texts = {{0, text}};
  Type(page_.BlankRow(), "w");
  EXPECT_EQ(cut, std::string(page_.OnGetItemText(Row(0), 1)));
}

// A row's tip holds its previous value, and for a monitored item the whole
// seconds since its last change: up to now while the target runs, up to
// the stop while it stands.  The tip control asks for the text of the row
// the mouse rests on.
TEST_F(WatchWindowTest, ValueTipsShowThePreviousValueAndTheAgeOfTheLastChange) {
  zw::ManualClock clock;
  zw::SetClock(&clock);
  vars_.scripts["n"].texts = {{0, "5"}};
  vars_.scripts["n"].previousTexts = {{0, "4"}};
  auto type = dbgfake::NewType(11, "struct S");
  type->members = {"a"};
  vars_.scripts["s"].kind = 11;
  vars_.scripts["s"].type = type;
  Type(page_.BlankRow(), "n");
  Type(page_.BlankRow(), "m");
  Type(page_.BlankRow(), "s");
  EXPECT_EQ("Before:4", page_.TipOf(Row(0)));
  EXPECT_EQ("Before:--", page_.TipOf(Row(1)));
  EXPECT_EQ("", page_.TipOf(Row(2)));  // a composite row has none
  EXPECT_EQ("", page_.TipOf(page_.BlankRow()));

  exprview::RamMonitor& monitor = exprview::RamMonitor::Get();
  ASSERT_TRUE(monitor.AddPeriodical(page_.DecoratorOf(Row(0))));
  monitor.Start();  // the access tick: now
  clock.advance(2999);
  const VARIANT none = {};
  exprview::WatchManager::Get().Notify(0x2011, none, none);
  clock.advance(60000);
  EXPECT_EQ("Before:4 2s", page_.TipOf(Row(0)));
  EXPECT_EQ("Before:--", page_.TipOf(Row(1)));  // not monitored: no age

  // The mouse on a row: its tip, asked by the control.
  CRect rect;
  ASSERT_TRUE(page_.GetItemRect(Row(0), &rect, FALSE));
  page_.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rect.left + 20, rect.CenterPoint().y));
  EXPECT_EQ(Row(0), page_.TipRow());
  char text[80] = {};
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = page_.m_hWnd;
  tool.uFlags = TTF_IDISHWND;
  tool.uId = static_cast<UINT_PTR>(page_.m_hWnd.v);
  tool.lpszText = text;
  page_.TipControl().SendMessage(TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ("Before:4 2s", text);
  zw::SetClock(nullptr);
}

// A double click on the divider after the name or the value column fits
// the column to its heading and its widest shown row, with 16 pixels of
// room and, for names, the indentation of the row's depth plus two.
TEST_F(WatchWindowTest, ADoubleClickOnADividerFitsTheColumnToItsRows) {
  const std::string value(60, '7');
  vars_.scripts["n"].texts = {{0, value}};
  Type(page_.BlankRow(), "n");
  CHeaderCtrl* heading = page_.GetHeadingCtrl();
  ASSERT_NE(nullptr, heading);
  const auto doubleClick = [&](int divider) {
    NMHEADERA nm{};
    nm.hdr.hwndFrom = heading->m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(heading->GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(HDN_DIVIDERDBLCLICKA);
    nm.iItem = divider;
    page_.SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  };
  CClientDC dc(&page_);
  CFont* font = page_.GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  const int valueWidth = static_cast<int>(dc.GetTextExtent(value.c_str(), static_cast<int>(value.size())).cx) + 16;
  const int nameWidth =
      std::max(static_cast<int>(dc.GetTextExtent("Name", 4).cx) + 16,
               static_cast<int>(dc.GetTextExtent("n", 1).cx) + 16 + 2 * static_cast<int>(page_.GetIndent()));
  if (old) dc.SelectObject(old);
  ASSERT_GT(valueWidth, 200);
  doubleClick(1);
  EXPECT_EQ(valueWidth, page_.GetColumnWidth(1));
  doubleClick(0);
  EXPECT_EQ(nameWidth, page_.GetColumnWidth(0));
  // The hidden third column keeps its width.
  doubleClick(2);
  EXPECT_EQ(0, page_.GetColumnWidth(2));
}

// The windows share the font of the font-and-colour object; the row height
// follows its character height; a changed font is taken again by every
// window.
TEST_F(WatchWindowTest, TheWindowsTakeTheSharedFontAndTheRowHeightFollowsIt) {
  const auto charHeight = [](HGDIOBJ font) {
    HDC screen = ::GetDC(HWND());
    HGDIOBJ old = ::SelectObject(screen, font);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(screen, &tm);
    ::SelectObject(screen, old);
    ::ReleaseDC(HWND(), screen);
    return std::abs(static_cast<int>(tm.tmHeight));
  };
  const auto expectFont = [&](const char* face) {
    CFont* font = page_.GetFont();
    ASSERT_NE(nullptr, font);
    LOGFONTA lf{};
    font->GetLogFont(&lf);
    EXPECT_STREQ(face, lf.lfFaceName);
    EXPECT_EQ(20 + charHeight(font->GetSafeHandle()) - charHeight(::GetStockObject(DEFAULT_GUI_FONT)),
              page_.GetItemHeight());
  };
  // Without a font-and-colour object: the 10-point default.
  expectFont("Courier New");
  const int small = page_.GetItemHeight();

  zaddin::FontColorConfig config{"ExprViewFontTest", 17609, &exprview::ColorItems(), [] {}};
  config.defaultFace = "Courier New";
  config.defaultPoints = 24;
  auto fontColor = zc::MakeObject<zaddin::CFontColor>(config);
  zaddin::IFontColor* object = nullptr;
  fontColor->QueryInterface(zaddin::IID_IFontColor, reinterpret_cast<void**>(&object));
  ASSERT_NE(nullptr, object);
  exprview::Addin().fontColor = object;
  exprview::WatchManager::Get().ApplyFonts();
  expectFont("Courier New");
  EXPECT_GT(page_.GetItemHeight(), small);
  exprview::Addin().fontColor = nullptr;
  object->Release();
}

TEST_F(WatchWindowTest, RowColoursFollowTheChangeState) {
  struct Case {
    USHORT flags;
    COLORREF text;
  };
  exprview::ColorItems()[0].foreColor = 0x111111;
  for (const Case c : {Case{0x10, 0x0000FF}, Case{1, 0xFF0000}, Case{2, 0x0000FF}, Case{3, 0x00FF00}, Case{0, 0x111111},
                       Case{0x11, 0xFF0000}}) {
    const std::string name = "v" + std::to_string(c.flags);
    vars_.scripts[name].changeFlags = {static_cast<SHORT>(c.flags)};
    Type(page_.BlankRow(), name);
    VariableDecorator* item = page_.DecoratorOf(page_.GetPrevSiblingItem(page_.BlankRow()));
    item->Refresh(exprview::kRefreshSample);
    COLORREF text = 0, back = 0;
    page_.GetItemColors(item, text, back);
    EXPECT_EQ(c.text, text) << c.flags;
  }
  exprview::ColorItems()[0].foreColor = zaddin::kAutoColor;
}

TEST_F(WatchWindowTest, OnlyLargeExpansionsAskTheUser) {
  EXPECT_TRUE(page_.BeginBulk(63));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  zt::AnswerMessageBoxes({IDYES});
  EXPECT_TRUE(page_.BeginBulk(64));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(exprview::ReplaceMarker(zaddin::LoadAddinString(11046), "%d", "64"), zui::MessageBoxLog()[0].text);
  zt::AnswerMessageBoxes({IDNO, IDOK});
  EXPECT_FALSE(page_.BeginBulk(100));
}

TEST_F(WatchWindowTest, ABulkOperationShowsItsProgressAndACancelIsAskedAbout) {
  ASSERT_TRUE(page_.BeginBulk(10));
  ASSERT_NE(nullptr, page_.Progress());
  EXPECT_TRUE(page_.StepBulk(1));
  // Cancel, then No: the operation goes on and the request is withdrawn.
  page_.Progress()->SendMessage(WM_COMMAND, IDCANCEL, 0);
  zui::ClearMessageBoxes();
  zt::AnswerMessageBoxes({IDNO});
  EXPECT_TRUE(page_.StepBulk(2));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(zaddin::LoadAddinString(11047), zui::MessageBoxLog()[0].text);
  EXPECT_TRUE(page_.StepBulk(3));
  EXPECT_EQ(1u, zui::MessageBoxLog().size()) << "not asked again";
  // Cancel, then Yes: it stops with the stop message.
  page_.Progress()->SendMessage(WM_COMMAND, IDCANCEL, 0);
  zt::AnswerMessageBoxes({IDYES, IDOK});
  EXPECT_FALSE(page_.StepBulk(4));
  ASSERT_EQ(2u, zui::MessageBoxLog().size());
  EXPECT_EQ(zaddin::LoadAddinString(11047), zui::MessageBoxLog()[0].text);
  EXPECT_EQ(zaddin::LoadAddinString(11044), zui::MessageBoxLog()[1].text);
  page_.EndBulk();
  EXPECT_EQ(nullptr, page_.Progress());
}

// The icon strip follows the height of "Project" in the page's font; the
// icon of a top-level row follows its monitoring, member rows have none.
TEST_F(WatchWindowTest, RowIconsComeFromTheStripThatTheFontHeightChooses) {
  struct Case {
    int height;
    UINT bitmap;
    int size;
  };
  for (const Case c : {Case{13, 8273, 8}, Case{14, 8207, 16}}) {
    CFont font;
    LOGFONTA lf = {};
    lf.lfHeight = c.height;
    std::strcpy(lf.lfFaceName, "Courier New");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    page_.SetFont(&font, FALSE);
    {
      CClientDC dc(&page_);
      CFont* old = dc.SelectObject(&font);
      ASSERT_EQ(c.height, dc.GetTextExtent("Project").cy);
      dc.SelectObject(old);
    }
    EXPECT_EQ(c.bitmap, page_.IconBitmap()) << c.height;
    CImageList* images = page_.GetImageList(TVSIL_NORMAL);
    ASSERT_NE(nullptr, images);
    int cx = 0, cy = 0;
    ASSERT_TRUE(images->GetIconSize(&cx, &cy));
    EXPECT_EQ(c.size, cx);
    EXPECT_EQ(c.size, cy);
    EXPECT_EQ(5, images->GetImageCount()) << "the five icons of the strip";
    page_.SetFont(nullptr, FALSE);
  }

  Type(page_.BlankRow(), "counter");
  HTREEITEM row = Row(0);
  int image = -1, selected = -1;
  page_.GetItemImages(row, image, selected);
  EXPECT_EQ(2, image) << "can be monitored";
  ASSERT_TRUE(exprview::RamMonitor::Get().AddPeriodical(page_.DecoratorOf(row)));
  page_.GetItemImages(row, image, selected);
  EXPECT_EQ(1, image) << "monitored";
  exprview::Addin().linkDown = true;
  page_.GetItemImages(row, image, selected);
  EXPECT_EQ(4, image) << "monitored while the link is down";
  exprview::Addin().linkDown = false;
  page_.GetItemImages(page_.BlankRow(), image, selected);
  EXPECT_EQ(-1, image) << "the blank row";
  // The tree asks the page for the image of the row.
  TVITEMA item = {};
  item.mask = TVIF_IMAGE;
  item.hItem = row;
  ASSERT_TRUE(page_.GetItem(&item));
  EXPECT_EQ(I_IMAGECALLBACK, item.iImage);
}

TEST_F(WatchWindowTest, TheSaveCommandWritesByExtensionAndOnlyWatchPagesWriteScripts) {
  zt::Sandbox box;
  vars_.scripts["x"].texts = {{0, "5"}};
  ASSERT_NE(nullptr, page_.Page()->AddItem("x", 16, exprview::ItemPosition::Tail()));
  zt::AnswerFileDialog({"C:\\page.zis"});
  page_.SendMessage(WM_COMMAND, 57604, 0);
  EXPECT_EQ("Dim w\r\nset w = Watches.Add(\"x\", 100)\r\nw.Radix = 16\r\n", box.readFile("page.zis"));
  zt::AnswerFileDialog({"C:\\page.doc"});
  page_.SendMessage(WM_COMMAND, 57604, 0);
  EXPECT_FALSE(box.exists("page.doc"));

  // The evaluation window's one row: a script makes no file, a list does.
  exprview::CEvalWnd eval;
  ASSERT_TRUE(eval.CreateWatchWindow(frame_, CRect(0, 0, 300, 60), 101));
  ASSERT_NE(nullptr, eval.Page()->AddItem("x", 0, exprview::ItemPosition::Tail()));
  zt::AnswerFileDialog({"C:\\eval.zis"});
  eval.SendMessage(WM_COMMAND, 57604, 0);
  EXPECT_FALSE(box.exists("eval.zis"));
  zt::AnswerFileDialog({"C:\\eval.csv"});
  eval.SendMessage(WM_COMMAND, 57604, 0);
  EXPECT_EQ("x,5\r\n", box.readFile("eval.csv"));
  eval.DestroyWindow();
}

}  // namespace
}  // namespace evwindow
