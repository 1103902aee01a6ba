// The Kavel/C1 code-area start check: the linker command file's start with
// its notice, the dialog with its history, and the map it changes.
#include "conn/codestart.h"

#include "conn_fixture.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;

class CodeStartTest : public ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    rc::ResetCodeStartPrompts();
    host.Config("MemoryMapModify", "ifromc", "2");
    code = host.AddArea("CODE", "0x10000", "0x10000", "ifromc");
    host.AddArea("DATA", "0xF000", "0x1000", "ifromd");
  }
  void TearDown() override {
    rc::ResetCodeStartPrompts();
    ConnTest::TearDown();
  }
  void LinkerFile(LONG top) {
    host.lcfResult = S_OK;
    host.lcfPath = "C:\\Work\\Project\\Sources\\Firmware\\Linker\\app.lcf";
    host.symbolResult = S_OK;
    host.codeTop = top;
  }
  // The dialogs' hook: the code-start dialog types text (if any) and ends
  // with button; the notice ticks its box when tick.
  void Answer(const std::string& text, int button, bool tick = false, bool refused = false) {
    hook_.reset();
    hook_ = std::make_unique<zt::ModalHookScope>([=, this](HWND dialog) {
      if (GetDlgItem(dialog, 39585)) {
        ++notices;
        noticeText = DlgText(dialog, 39585);
        if (tick) CheckDlgButton(dialog, 10399, BST_CHECKED);
        zui::PressDialogButton(dialog, IDOK);
        return;
      }
      ++dialogs;
      shownStart = DlgText(dialog, 10607);
      history = ComboItems(dialog, 10607);
      if (!text.empty()) zui::SimulateUserType(GetDlgItem(dialog, 10607), text);
      if (tick) CheckDlgButton(dialog, 10399, BST_CHECKED);
      zui::PressDialogButton(dialog, button);
      if (refused) {
        refusedStayed = IsWindow(dialog) != FALSE;
        zui::PressDialogButton(dialog, IDCANCEL);
      }
    });
  }
  ULONG code = 0;
  int notices = 0, dialogs = 0;
  bool refusedStayed = false;
  std::string noticeText, shownStart;
  std::vector<std::string> history;
  std::unique_ptr<zt::ModalHookScope> hook_;
};

TEST_F(CodeStartTest, LinkerFileStartWithItsNoticeOnce) {
  LinkerFile(0x12000);
  Answer("", IDOK);
  rc::CodeAreaStartCheck check(host);
  EXPECT_EQ(check.Run(false), 1);
  EXPECT_EQ(host.areas[0].start, "0x12000");
  EXPECT_EQ(host.areas[0].size, "0x0E000");
  EXPECT_TRUE(host.modified);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(dialogs, 0);
  EXPECT_NE(noticeText.find("(C:\\Work\\...\\Firmware\\Linker\\app.lcf)"), std::string::npos) << noticeText;

  Answer("", IDOK, true);
  check.Run(false);
  EXPECT_EQ(notices, 2);
  check.Run(false);
  EXPECT_EQ(notices, 2);  // ticked: not again
  rc::ResetCodeStartPrompts();
  check.Run(false);
  EXPECT_EQ(notices, 3);
}

TEST_F(CodeStartTest, DialogAcceptsOnlyTheCodeStartRange) {
  struct Case {
    const char* text;
    bool accepted;
    const char* start;
  } cases[] = {{"0x17001", false, ""},       {"0xFFFF", false, ""},        {"0x10g", false, ""},
               {"0x10000", true, "0x10000"}, {"0x17000", true, "0x17000"}, {"73728", true, "0x12000"}};
  for (const Case& c : cases) {
    host.areas[0].start = "0x10000";
    host.modified = false;
    zui::ClearMessageBoxes();
    if (!c.accepted) zui::QueueMessageBoxAnswer(IDOK);
    Answer(c.text, IDOK, false, !c.accepted);
    rc::CodeAreaStartCheck(host).Run(true);
    if (!c.accepted) {
      EXPECT_TRUE(refusedStayed) << c.text;
    }
    if (c.accepted) {
      EXPECT_EQ(host.areas[0].start, c.start) << c.text;
      EXPECT_EQ(host.modified, std::string(c.start) != "0x10000") << c.text;
    } else {
      EXPECT_EQ(host.areas[0].start, "0x10000") << c.text;  // cancelled after the refusal
      EXPECT_FALSE(host.modified) << c.text;
    }
  }
  EXPECT_EQ(shownStart, "0x10000");
}

TEST_F(CodeStartTest, HistoryMovesRepeatsAndDropsTheOldest) {
  rc::CodeStartHistory h;
  h.Load();
  EXPECT_EQ(h.maximum, 20);
  for (int i = 0; i < 20; ++i) h.Add("0x" + std::to_string(10000 + i));
  h.Add("0X10005");
  EXPECT_EQ(h.entries.front(), "0x10005");
  EXPECT_EQ(h.entries.size(), 20u);
  h.Add("0x16000");
  EXPECT_EQ(h.entries.size(), 20u);
  EXPECT_EQ(h.entries.front(), "0x16000");
  EXPECT_EQ(h.entries.back(), "0x10001");
  h.Save();
  rc::CodeStartHistory again;
  again.Load();
  EXPECT_EQ(again.entries, h.entries);

  // The dialog lists the history and adds what was typed.
  Answer("0x11000", IDOK);
  rc::CodeAreaStartCheck(host).Run(true);
  EXPECT_EQ(history.front(), "0x16000");
  again.Load();
  EXPECT_EQ(again.entries.front(), "0x11000");
}

TEST_F(CodeStartTest, CancelKeepsTheStartAndTheProfile) {
  host.areas[0].start = "0x14000";
  Answer("0x11000", IDCANCEL);
  rc::CodeAreaStartCheck(host).Run(false);
  EXPECT_EQ(host.areas[0].start, "0x14000");
  EXPECT_EQ(host.areas[0].size, "0x0C000");
  EXPECT_FALSE(host.modified);
}

TEST_F(CodeStartTest, TickedDialogIsNotShownAgainEvenWhenForced) {
  Answer("0x11000", IDOK, true);
  rc::CodeAreaStartCheck check(host);
  check.Run(true);
  EXPECT_TRUE(rc::CodeStartPromptAnswered());
  check.Run(true);
  EXPECT_EQ(dialogs, 1);
}

TEST_F(CodeStartTest, NothingToDoWithoutAdjustableCodeOrBothAreas) {
  Answer("0x11000", IDOK);
  host.config.clear();
  rc::CodeAreaStartCheck(host).Run(true);
  host.Config("MemoryMapModify", "iromc", "2");
  host.areas[1].enabled = false;
  rc::CodeAreaStartCheck(host).Run(true);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(host.modifyCalls, 0);
}

TEST_F(CodeStartTest, FailedMapChangeIsShownAndNothingIsMarked) {
  LinkerFile(0x12000);
  Answer("", IDOK);
  host.modifyResult = static_cast<HRESULT>(0x80045103);
  rc::CodeAreaStartCheck(host).Run(false);
  EXPECT_EQ(host.areas[0].start, "0x10000");
  EXPECT_FALSE(host.modified);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.errors[0].first), 0xE10B5103u);
}

TEST_F(CodeStartTest, CodeTopOutsideTheRangeAsksInstead) {
  LinkerFile(0x30000);
  Answer("0x13000", IDOK);
  rc::CodeAreaStartCheck(host).Run(false);
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(host.areas[0].start, "0x13000");
  EXPECT_EQ(host.areas[0].size, "0x0D000");
}

TEST_F(CodeStartTest, DecimalMapStartIsReadInCNotation) {
  host.areas[0].start = "73728";  // 0x12000
  Answer("", IDCANCEL);
  rc::CodeAreaStartCheck(host).Run(false);
  EXPECT_EQ(shownStart, "0x12000");
  EXPECT_EQ(host.areas[0].start, "0x12000");
  EXPECT_EQ(host.areas[0].size, "0x0E000");
  EXPECT_FALSE(host.modified);
}

TEST(CodeStartPaths, Abbreviation) {
  struct Case {
    const char *path, *shown;
  } cases[] = {
      {"C:\\short\\a.lcf", "C:\\short\\a.lcf"},
      {"C:\\Work\\Project\\Sources\\Linker\\app.lcf", "C:\\Work\\Project\\Sources\\Linker\\app.lcf"},
      {"C:\\Work\\Project\\Sources\\Firmware\\Linker\\app.lcf", "C:\\Work\\...\\Firmware\\Linker\\app.lcf"},
      {"\\\\server\\share\\deep\\deeper\\deepest\\file.lcf", "\\\\server\\share\\...\\deepest\\file.lcf"},
      {"C:\\a\\averyveryveryverylongfoldername\\thirtyfivecharacterfilename1234.lcf",
       "thirtyfivecharacterfilename1234.lcf"},
      {"C:\\x\\0123456789012345678901234567890123456789012.lcf", "0123456789012345678901234567890123456789012.lcf"},
  };
  for (const Case& c : cases) EXPECT_EQ(rc::AbbreviatePath(c.path, 40), c.shown) << c.path;
}

}  // namespace
}  // namespace conntest
