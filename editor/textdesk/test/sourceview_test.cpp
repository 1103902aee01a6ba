// The source view's positioning and commands.
#include <gtest/gtest.h>

#include "mfc/resids.h"
#include "service_support.h"
#include "textdesk/profile.h"
#include "ui/zui.h"

namespace textdesk_test {
namespace {

class SourceViewTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    std::string text;
    for (int i = 1; i <= 500; ++i) text += "v " + std::to_string(i) + "\r\n";
    sandbox().writeFile("Work/v.c", text);
    doc = OpenSource("C:\\Work\\v.c");
    ASSERT_NE(doc, nullptr);
    view = SourceViewOf(doc);
    ASSERT_NE(view, nullptr);
  }
  CSourceDocument* doc = nullptr;
  CSourceView* view = nullptr;
};

class StateProbe : public CCmdUI {
 public:
  BOOL enabled = -1;
  void Enable(BOOL on) override { enabled = on; }
};

TEST_F(SourceViewTest, GoingToLinesPlacesThemInTheWindow) {
  view->GoToViewLine(0, 0);
  EXPECT_EQ(view->m_nCaretLine, 1);
  const int visible = view->GetVisibleLines();
  ASSERT_GT(visible, 4);
  const int below = view->m_nTopLine + visible + 50;
  view->GoToViewLine(below, 0);
  EXPECT_EQ(view->m_nCaretLine, below);
  EXPECT_EQ(view->m_nTopLine, below - visible / 4);
  EXPECT_FALSE(view->m_bSelection);
  // A visible line does not scroll; bit 1 selects the line.
  const int top = view->m_nTopLine;
  view->GoToViewLine(top + 1, 2);
  EXPECT_EQ(view->m_nTopLine, top);
  EXPECT_TRUE(view->m_bSelection);
  // Bit 0 puts the line at the top.
  view->GoToViewLine(300, 1);
  EXPECT_EQ(view->m_nTopLine, 300);
  // Past the end: a beep and the caret stays.
  const unsigned beeps = zui::BeepCount();
  EXPECT_FALSE(view->GoToSourceLine(501, 0));
  EXPECT_EQ(zui::BeepCount(), beeps + 1);
  EXPECT_EQ(view->m_nCaretLine, 300);
  EXPECT_TRUE(view->GoToNextLine(0));
  EXPECT_EQ(view->m_nCaretLine, 301);
  // Saved and restored position.
  EXPECT_EQ(view->SavePosition(), view->m_nTopLine);
  const int saved = view->m_nTopLine;
  view->GoToViewLine(10, 1);
  view->RestorePosition();
  EXPECT_EQ(view->m_nTopLine, saved);
  EXPECT_EQ(view->m_nPendingTop, 0);
}

TEST_F(SourceViewTest, ContextCommandsTranslateAndSaveFollowsReadOnly) {
  const std::pair<LONG, LONG> table[] = {{39178, 39134}, {39179, 39138}, {39180, 39141},
                                         {39182, 39139}, {39184, 39136}, {39181, 39181}};
  for (const auto& [from, to] : table) EXPECT_EQ(view->TranslateCommand(from), to) << from;
  StateProbe probe;
  view->OnUpdateSave(&probe);
  EXPECT_TRUE(probe.enabled);
  WriteEditorOption(EDOPT_READ_ONLY, 1);
  view->OnUpdateSave(&probe);
  EXPECT_FALSE(probe.enabled);
  WriteEditorOption(EDOPT_READ_ONLY, 0);
  EXPECT_TRUE(view->CanJumpToLine());
  EXPECT_FALSE(view->CanJumpToAddress());  // no object-file manager
}

}  // namespace
}  // namespace textdesk_test

namespace textdesk_test {
namespace {

TEST_F(SourceViewTest, DataTipsNeedARestingPointAndOneLine) {
  auto evaluate = NewScripted();
  evaluate->members["EvaluateList"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[3], 1);
    return S_OK;
  };
  evaluate->members["EvaluateValueInScope"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[2], "5");
    return S_OK;
  };
  textdesk::Partners().evaluate = evaluate.Get();
  view->GoToViewLine(1, 1);
  // The point over the text "v" of the first line, at its left.
  POINT point{view->m_nGutterWidth + 1, 1};
  int column = 0, line = 0;
  ASSERT_TRUE(view->HitTest(point.x, point.y, &column, &line));
  ASSERT_EQ(line, 1);
  TOOLINFOA info{};
  EXPECT_EQ(view->TipHitTest(point, &info), -1);  // first rest
  EXPECT_EQ(view->TipHitTest(point, &info), 1);
  EXPECT_EQ(info.lpszText, LPSTR_TEXTCALLBACK);
  EXPECT_EQ(std::string(view->GetTipText()), "v = 5");
  // A selection over two lines gives no tip.
  view->m_bSelection = TRUE;
  view->m_pSelStartLine = doc->m_edit.GetLine(1);
  view->m_nSelStartCol = 0;
  view->m_pSelEndLine = doc->m_edit.GetLine(2);
  view->m_nSelEndCol = 1;
  EXPECT_EQ(view->TipHitTest(point, &info), -1);
  EXPECT_EQ(view->TipHitTest(point, &info), -1);
  // Within one line the selected text is the expression.
  TextPos word{doc->m_edit.GetLine(1), 0};
  view->SelectRange(&word, 1, FALSE, FALSE);
  view->TipHitTest(point, &info);
  EXPECT_EQ(view->TipHitTest(point, &info), 1);
}

}  // namespace
}  // namespace textdesk_test
