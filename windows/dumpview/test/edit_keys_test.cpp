// The in-place editor, the value of an edit's text, the keyboard, the
// vertical scroll bar, size changes under the batch lock and the tip text.
#include <gtest/gtest.h>

#include "dumpview_support.h"
#include "omf_place_stubs.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "debuggerfakes/omfsymbolstub.h"
#include "symstore/omfmodel.h"
#include "testkit/dialogs.h"
#include "testkit/ui.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "ui/zui.h"

namespace dvtest {
namespace {

class EditKeysTest : public ViewTest {
 protected:
  void Show(DWORD top, int unit = 0, int lines = 4) {
    MakeView(77, lines);
    view_->SetUnitWidth(unit);
    view_->SetTopAddress(top, TRUE);
    target_->ClearCalls();
    view_->vscrollCodes.clear();
  }
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) view_->m_wndEdit.SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 0);
  }
  CString EditText() const {
    CString text;
    view_->m_wndEdit.GetWindowText(text);
    return text;
  }
};

TEST_F(EditKeysTest, CellWidthsOfTheEditor) {
  struct Case {
    BOOL ascii;
    int unitBytes, format, chars;
  };
  const Case cases[] = {{FALSE, 2, 2, 4}, {FALSE, 1, 1, 4}, {FALSE, 4, 0, 10}, {FALSE, 4, 1, 11},
                        {FALSE, 2, 0, 5}, {FALSE, 1, 2, 2}, {TRUE, 4, 2, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(c.chars, CMemoryEdit::CellCharsFor(c.ascii, c.unitBytes, c.format))
        << c.unitBytes << " bytes, format " << c.format;
}

TEST_F(EditKeysTest, AFullHexCellEndsTheEditAndWritesIt) {
  target_->Poke(0x1000, {0x34, 0x12});
  Show(0x1000, 1);
  view_->StartInPlaceEdit(FALSE, 0);
  ASSERT_TRUE(view_->m_wndEdit.IsWindowVisible());
  EXPECT_STREQ("1234", EditText());
  const unsigned beeps = zui::BeepCount();
  Type("g");
  EXPECT_EQ(beeps + 1, zui::BeepCount());
  EXPECT_STREQ("1234", EditText());
  EXPECT_FALSE(view_->m_wndEdit.GetModify());
  Type("12a");
  EXPECT_STREQ("12a4", EditText());
  EXPECT_TRUE(view_->m_wndEdit.IsWindowVisible());
  Type("b");
  EXPECT_EQ(static_cast<UINT>('b'), view_->m_wndEdit.m_nEndKey);
  EXPECT_FALSE(view_->m_wndEdit.IsWindowVisible());
  EXPECT_EQ(1, target_->Count("WriteMemoryArray 0x1000 1 0x12AB"));
  EXPECT_EQ(0xAB, target_->Byte(0x1000));
  EXPECT_EQ(0x1002u, view_->m_nCaretAddress);  // on to the next cell
  EXPECT_EQ(1, view_->m_aUndoAddresses.GetSize());
}

TEST_F(EditKeysTest, ATypedDigitOpensTheEditorWithItAndEscWritesNothing) {
  Show(0x1000);
  view_->SetFocus();
  view_->SendMessage(WM_CHAR, '7', 0);
  ASSERT_TRUE(view_->m_wndEdit.IsWindowVisible());
  EXPECT_STREQ("70", EditText());
  EXPECT_TRUE(view_->m_wndEdit.GetModify());
  view_->m_wndEdit.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(view_->m_wndEdit.IsWindowVisible());
  view_->SetFocus();
  EXPECT_EQ(0, target_->Count("WriteMemoryArray"));
  EXPECT_EQ(0x1000u, view_->m_nCaretAddress);
}

TEST_F(EditKeysTest, EnterEndsTheEditAndTypingPastTheTextAppends) {
  Show(0x1000);
  view_->m_nDisplayFormat = 0;
  view_->UpdateCellWidth();
  view_->StartInPlaceEdit(FALSE, 0);
  ASSERT_STREQ("0", EditText());
  Type("12");
  EXPECT_STREQ("12", EditText());  // the first digit overtypes, the second appends
  view_->m_wndEdit.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(static_cast<UINT>(VK_RETURN), view_->m_wndEdit.m_nEndKey);
  EXPECT_EQ(12, target_->Byte(0x1000));
}

TEST_F(EditKeysTest, ACharacterTypedInTheAsciiColumnWritesOneByte) {
  Show(0x1000, 1);
  view_->SetFocus();
  view_->UpdateView(1, [] {
    static CMemoryUpdateHint hint;
    hint.m_nAddress = 0x1003;
    hint.m_bAscii = TRUE;
    return &hint;
  }());
  ASSERT_TRUE(view_->m_bCaretInAscii);
  view_->SendMessage(WM_CHAR, 'A', 0);
  EXPECT_EQ(1, target_->Count("WriteMemoryArray 0x1003 0 0x41"));
  EXPECT_EQ('A', target_->Byte(0x1003));
  EXPECT_EQ(0x1004u, view_->m_nCaretAddress);
  EXPECT_EQ(1, view_->m_aUndoAscii[0]);
}

TEST_F(EditKeysTest, EditTextsOutsideTheCellAreRefused) {
  struct Case {
    const char* text;
    BOOL ascii;
    int format, unitBytes;
    bool ok;
    DWORD value;
  };
  const Case cases[] = {
      {"255", FALSE, 0, 1, true, 0xFF},
      {"300", FALSE, 0, 1, false, 0},
      {"-128", FALSE, 1, 1, true, 0xFFFFFF80},
      {"-129", FALSE, 1, 1, false, 0},
      {"300", FALSE, 1, 1, false, 0},
      {"70000", FALSE, 0, 2, false, 0},
      {"65535", FALSE, 0, 2, true, 0xFFFF},
      {"4294967295", FALSE, 0, 4, true, 0xFFFFFFFF},
      {"4294967296", FALSE, 0, 4, false, 0},
      {"ffff", FALSE, 2, 2, true, 0xFFFF},
      {"", FALSE, 2, 1, false, 0},
      {"A", TRUE, 2, 4, true, 0x41},
      {"-1", FALSE, 0, 1, false, 0},
      {"12-", FALSE, 1, 1, true, 12},
  };
  for (const Case& c : cases) {
    DWORD value = 0;
    EXPECT_EQ(c.ok, CDumpView::ParseEditValue(c.text, c.ascii, c.format, c.unitBytes, value) != FALSE)
        << '"' << c.text << "\" format " << c.format << ", " << c.unitBytes << " bytes";
    if (c.ok) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
}

TEST_F(EditKeysTest, AValueTooBigForTheCellBeepsAndWritesNothing) {
  Show(0x1000);
  view_->m_nDisplayFormat = 0;
  view_->UpdateCellWidth();
  view_->StartInPlaceEdit(FALSE, 0);
  const unsigned beeps = zui::BeepCount();
  Type("300");
  EXPECT_EQ(beeps + 1, zui::BeepCount());
  EXPECT_EQ(0, target_->Count("WriteMemoryArray"));
  EXPECT_EQ(0x1000u, view_->m_nCaretAddress);
}

TEST_F(EditKeysTest, AWriteProtectedCellShowsTheDialogAndNoEditor) {
  target_->protections.push_back({0x1000, 0x10FF, 2});
  Show(0x1000);
  int dialogs = 0;
  zt::ModalHookScope hook([&](HWND dialog) {
    ++dialogs;
    ::EndDialog(dialog, IDOK);
  });
  view_->StartInPlaceEdit(TRUE, '1');
  EXPECT_EQ(1, dialogs);
  EXPECT_FALSE(view_->m_wndEdit.IsWindowVisible());
}

TEST_F(EditKeysTest, LeftOnTheFirstCellScrollsOneLineUp) {
  Show(0x1000);
  view_->SetFocus();
  view_->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ((std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}), view_->vscrollCodes);
  EXPECT_EQ(0x1000u - view_->m_nUnitsPerLine, view_->m_nTopAddress);
  EXPECT_EQ(0x0FFFu, view_->m_nCaretAddress);
}

TEST_F(EditKeysTest, LeftAtAddressZeroKeepsTheCaretAtTheTopsUnitOffset) {
  Show(0, 1);
  view_->SetFocus();
  view_->KeyMove(VK_LEFT);
  EXPECT_EQ(0u, view_->m_nCaretAddress);
  view_->KeyMove(VK_UP);
  EXPECT_EQ(0u, view_->m_nCaretAddress);
  EXPECT_EQ(0u, view_->m_nTopAddress);
}

TEST_F(EditKeysTest, RightOnTheLastUnitOfTheSpaceKeepsTheCaret) {
  target_->maxAddress = 0xFFFF;
  Show(0xFFC0, 1);
  view_->SetFocus();
  view_->m_nCaretAddress = 0xFFFE;
  view_->KeyMove(VK_RIGHT);
  EXPECT_EQ(0xFFFEu, view_->m_nCaretAddress);
  view_->KeyMove(VK_DOWN);
  EXPECT_EQ(0xFFFEu, view_->m_nCaretAddress);
}

TEST_F(EditKeysTest, DownFromTheLastWholeLineScrollsButNotInAOneLineWindow) {
  Show(0x1000, 0, 2);
  view_->SetFocus();
  const DWORD line = static_cast<DWORD>(view_->m_nUnitsPerLine);
  view_->m_nCaretAddress = 0x1000 + line;
  view_->KeyMove(VK_DOWN);
  EXPECT_EQ((std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}), view_->vscrollCodes);
  EXPECT_EQ(0x1000u + line, view_->m_nTopAddress);
  // A window of one partial line: the last whole line is the top.
  view_->vscrollCodes.clear();
  view_->m_nUnitsOnPartialLine = view_->m_nUnitsOnScreen;
  view_->m_nCaretAddress = view_->m_nTopAddress;
  view_->KeyMove(VK_DOWN);
  EXPECT_TRUE(view_->vscrollCodes.empty());
}

TEST_F(EditKeysTest, PageKeysPostAPageAndTheEnd) {
  Show(0x1000);
  view_->SetFocus();
  view_->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_TRUE(view_->vscrollCodes.empty());
  zt::PumpUntilIdle();
  EXPECT_EQ((std::vector<UINT>{SB_PAGEDOWN, SB_ENDSCROLL}), view_->vscrollCodes);
  EXPECT_EQ(0x1000u + static_cast<DWORD>(view_->m_nUnitsPerLine * view_->m_nLinesOnScreen), view_->m_nTopAddress);
}

TEST_F(EditKeysTest, ReleasingTheThumbUnfreezesTheDisplay) {
  Show(0x1000);
  view_->SetFocus();
  view_->m_bFrozen = TRUE;
  view_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2), 0);
  EXPECT_EQ(view_->ScrollPosToAddress(2), view_->m_nTopAddress);  // the rows follow the thumb
  EXPECT_TRUE(view_->m_bFrozen);
  view_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  EXPECT_FALSE(view_->m_bFrozen);
  // Without the focus the scroll bar does nothing.
  view_->SetTopAddress(0x1000, FALSE);
  parent_->SetFocus();
  view_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  view_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  EXPECT_EQ(0x1000u, view_->m_nTopAddress);
}

TEST_F(EditKeysTest, ASizeChangeOfTheLineTurnsKeepMarksOffAndWaitsForTheLock) {
  Show(0x1000);
  view_->m_bKeepMarks = TRUE;
  SizeView(77, 5);  // more lines: the same units a line
  EXPECT_FALSE(view_->m_bKeepMarks);
  view_->m_bKeepMarks = TRUE;
  const int units = view_->m_nUnitsPerLine;
  view_->SendMessage(WM_COMMAND, 39564, 0);
  view_->SendMessage(WM_COMMAND, 39564, 0);
  SizeView(40, 5);
  EXPECT_EQ(units, view_->m_nUnitsPerLine);
  view_->SendMessage(WM_COMMAND, 39565, 0);
  EXPECT_EQ(units, view_->m_nUnitsPerLine);
  EXPECT_TRUE(view_->m_bKeepMarks);
  view_->SendMessage(WM_COMMAND, 39565, 0);
  EXPECT_LT(view_->m_nUnitsPerLine, units);
  EXPECT_FALSE(view_->m_bKeepMarks);
}

// A symbol store that knows one global at 0x2000.
class TipSymbol;
const zo::DispatchTable& DispatchTableOf(TipSymbol*);
class TipSymbol : public zc::ComClass<TipSymbol, dbgfake::OmfSymbolStub<TipSymbol>> {
 public:
  HRESULT AttachByAddress(LONG address) override { return address == 0x2000 ? S_OK : S_FALSE; }
  HRESULT GetName(BSTR* name) override {
    *name = zo::BstrFromAnsi("counter");
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(TipSymbol*) {
  static const zo::DispatchTable table("IOmfSymbol", symstore::IID_IOmfSymbol, {});
  return table;
}

using TipSymbolFactory = dbgfake::ObjectFactory<TipSymbol>;

class TipTest : public EditKeysTest {
 protected:
  void SetUp() override {
    EditKeysTest::SetUp();
    CoInitialize(nullptr);
    ASSERT_EQ(S_OK, CoRegisterClassObject(symstore::CLSID_OmfSymbol, zc::MakeObject<TipSymbolFactory>().Get(),
                                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_));
  }
  void TearDown() override {
    CoRevokeClassObject(cookie_);
    EditKeysTest::TearDown();
    CoUninitialize();
  }
  DWORD cookie_ = 0;
};

TEST_F(TipTest, TheTipNamesTheSymbolAndTheValueBefore) {
  target_->cache[0x2000] = 0x05;
  target_->cache[0x2001] = 0x06;
  Show(0x2000);
  EXPECT_STREQ("00002000:<counter> before:05", view_->BuildToolTipText(0x2000));
  EXPECT_STREQ("00002001 before:06", view_->BuildToolTipText(0x2001));
  EXPECT_STREQ("00002002 before:--", view_->BuildToolTipText(0x2002));  // not in the cache
  target_->protections.push_back({0x2000, 0x2000, 1});
  EXPECT_STREQ("00002000:<counter> before:--", view_->BuildToolTipText(0x2000));
  view_->m_bFrozen = TRUE;
  EXPECT_STREQ("00002000:<counter>", view_->BuildToolTipText(0x2000));
  // Through the tool tip itself: a second hit on the same cell.
  view_->m_bFrozen = FALSE;
  const CPoint cell(9 * view_->m_nCharWidth + 2, 2);
  AfxToolTip tip;
  AfxToolTipAt(view_, cell, tip);
  ASSERT_TRUE(AfxToolTipAt(view_, cell, tip));
  EXPECT_STREQ("00002000:<counter> before:--", tip.text);
}

// A function "main" of "src\\main.c" over 0x3000..0x30FF, line 12 at 0x3004.
class TipFunction;
class TipSource;
const zo::DispatchTable& DispatchTableOf(TipFunction*);
const zo::DispatchTable& DispatchTableOf(TipSource*);
class TipFunction : public zc::ComClass<TipFunction, OmfFunctionStub<TipFunction>> {
 public:
  HRESULT AttachByAddress(LONG address) override { return address >= 0x3000 && address < 0x3100 ? S_OK : S_FALSE; }
  HRESULT GetDisplayName(BSTR* name) override {
    *name = zo::BstrFromAnsi("main");
    return S_OK;
  }
  HRESULT AttachByQualifiedName(BSTR, LONG) override { return S_OK; }
  HRESULT GetName(BSTR* name) override {
    *name = zo::BstrFromAnsi("main");
    return S_OK;
  }
};
class TipSource : public zc::ComClass<TipSource, OmfSourceStub<TipSource>> {
 public:
  HRESULT AttachByAddress(LONG address) override { return address == 0x3004 ? S_OK : S_FALSE; }
  HRESULT GetPath(BSTR* path) override {
    *path = zo::BstrFromAnsi("src\\main.c");
    return S_OK;
  }
  HRESULT GetLineOfAddress(LONG, LONG* line, IDispatch**) override {
    *line = 12;
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(TipFunction*) {
  static const zo::DispatchTable table("IOmfFunction", symstore::IID_IOmfFunction, {});
  return table;
}
const zo::DispatchTable& DispatchTableOf(TipSource*) {
  static const zo::DispatchTable table("IOmfSource", symstore::IID_IOmfSource, {});
  return table;
}

TEST_F(TipTest, CodeShowsItsSourceLineAndFunction) {
  DWORD functions = 0, sources = 0;
  ASSERT_EQ(S_OK, CoRegisterClassObject(symstore::CLSID_OmfFunction,
                                        zc::MakeObject<dbgfake::ObjectFactory<TipFunction>>().Get(),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &functions));
  ASSERT_EQ(S_OK,
            CoRegisterClassObject(symstore::CLSID_OmfSource, zc::MakeObject<dbgfake::ObjectFactory<TipSource>>().Get(),
                                  CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &sources));
  target_->cache[0x3004] = 0x7E;
  Show(0x3000);
  EXPECT_STREQ("00003004:<src\\main.c-(main)Line:12> before:7e", view_->BuildToolTipText(0x3004));
  // Inside the function but on no line: the address alone; a symbol goes first.
  EXPECT_STREQ("00003008 before:--", view_->BuildToolTipText(0x3008));
  EXPECT_STREQ("00002000:<counter> before:--", view_->BuildToolTipText(0x2000));
  CoRevokeClassObject(sources);
  CoRevokeClassObject(functions);
}

}  // namespace
}  // namespace dvtest
