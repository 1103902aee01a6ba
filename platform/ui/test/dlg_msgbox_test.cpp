// Message boxes answered from the test queue, the log, and the failure of
// a box nobody answers.
#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "ctl_test_util.h"
#include "ui/msgbox.h"

namespace {

class DlgMsgBox : public ctltest::ControlTest {
 protected:
  void TearDown() override {
    zt::InstallMessageBoxFailure();
    ControlTest::TearDown();
  }
};

TEST_F(DlgMsgBox, QueuedAnswersInOrderAndTheLog) {
  zt::AnswerMessageBoxes({IDNO, IDRETRY});
  EXPECT_EQ(MessageBoxA(parent.hwnd, "Save changes?", "Zelt", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxA(HWND(), "Again?", nullptr, MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(zui::PendingMessageBoxAnswers(), 0u);
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].owner, parent.hwnd);
  EXPECT_EQ(log[0].text, "Save changes?");
  EXPECT_EQ(log[0].caption, "Zelt");
  EXPECT_EQ(log[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_TRUE(log[0].answered);
  EXPECT_NE(log[1].caption, "");  // no caption given: the program's name (below)
  zui::ClearMessageBoxes();
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

// A box given no caption, or an empty one, is titled with the program's
// name: the one its application set, else its file's.
TEST_F(DlgMsgBox, ABoxWithoutACaptionShowsTheProgramsName) {
  const struct {
    const char* set;  // the program's name as set (empty: none)
    const char* caption;
    std::string shown;
  } cases[] = {
      {"", nullptr, "zui_test"}, {"", "", "zui_test"},     {"Zelt", nullptr, "Zelt"},
      {"Zelt", "", "Zelt"},      {"Zelt", "Find", "Find"},
  };
  for (const auto& c : cases) {
    zui::SetProgramName(c.set);
    zt::AnswerMessageBoxes({IDOK});
    MessageBoxA(HWND(), "text", c.caption, MB_OK);
    ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
    EXPECT_EQ(zui::MessageBoxLog()[0].caption, c.shown) << c.set << " / " << (c.caption ? c.caption : "NULL");
    zui::ClearMessageBoxes();
  }
  zui::SetProgramName("");
}

// The hook runs while the box is open, before the answer is taken: what it
// queues is the answer, and the box is logged after it.
TEST_F(DlgMsgBox, AHookActsWhileTheBoxIsOpen) {
  std::vector<std::string> seen;
  zui::SetMessageBoxHook([&](const zui::MessageBoxRecord& box) {
    seen.push_back(box.text + "/" + std::to_string(zui::MessageBoxLog().size()));
    zui::QueueMessageBoxAnswer(IDYES);
  });
  EXPECT_EQ(MessageBoxA(HWND(), "Reload?", "Zelt", MB_YESNO), IDYES);
  zui::SetMessageBoxHook(nullptr);
  zui::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxA(HWND(), "Again?", "Zelt", MB_YESNO), IDNO);
  EXPECT_EQ(seen, std::vector<std::string>{"Reload?/0"});
  ASSERT_EQ(zui::MessageBoxLog().size(), 2u);
  EXPECT_TRUE(zui::MessageBoxLog()[0].answered);
}

TEST_F(DlgMsgBox, TheTestkitFailsATestWhoseBoxHasNoAnswer) {
  EXPECT_NONFATAL_FAILURE(MessageBoxA(HWND(), "Really quit?", "Zelt", MB_YESNO), "Really quit?");
}

TEST_F(DlgMsgBox, ABoxWithoutAnAnswerReportsItsTextAndAnswersTheNoUserDefault) {
  std::vector<std::string> failures;
  zui::SetMessageBoxFailure([&](const std::string& text) { failures.push_back(text); });
  struct Case {
    UINT type;
    int want;
  };
  const Case cases[] = {{MB_OK, IDOK},
                        {MB_OKCANCEL, IDCANCEL},
                        {MB_YESNO, IDNO},
                        {MB_YESNOCANCEL, IDCANCEL},
                        {MB_ABORTRETRYIGNORE, IDABORT},
                        {MB_RETRYCANCEL, IDCANCEL}};
  for (const Case& c : cases) EXPECT_EQ(MessageBoxA(HWND(), "nobody", "t", c.type), c.want) << c.type;
  ASSERT_EQ(failures.size(), std::size(cases));
  EXPECT_EQ(failures[0], "nobody");
  EXPECT_FALSE(zui::MessageBoxLog()[0].answered);
}

TEST_F(DlgMsgBox, HelpCallsTheCallbackWithTheContextAndTheBoxStaysOpen) {
  static DWORD_PTR s_context = 0;
  s_context = 0;
  zt::AnswerMessageBoxes({IDHELP, IDOK});
  MSGBOXPARAMSA p{};
  p.cbSize = sizeof p;
  p.lpszText = "Text";
  p.lpszCaption = "Caption";
  p.dwStyle = MB_OK | MB_HELP;
  p.dwContextHelpId = 4711;
  p.lpfnMsgBoxCallback = [](LPHELPINFO hi) { s_context = hi->dwContextId; };
  EXPECT_EQ(MessageBoxIndirectA(&p), IDOK);
  EXPECT_EQ(s_context, 4711u);
  EXPECT_EQ(zui::MessageBoxLog().at(0).helpId, 4711u);
}

}  // namespace
