// The source view's positioning and commands.
#include <gtest/gtest.h>

#include <filesystem>

#include "com/stream.h"
#include "mfc/ctrl.h"
#include "mfc/ole.h"
#include "mfc/resids.h"
#include "mfc/tooltips.h"
#include "shell/clipboard.h"
#include "testkit/shell.h"
#include "textdesk/dbglink.h"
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
  // An evaluator bound as the partner that values every expression 5.
  zc::ComPtr<ScriptedObject> EvaluatorAnsweringFive() {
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
    return evaluate;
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

TEST_F(SourceViewTest, ExternalEditorNewWindowAndScriptCommands) {
  auto viewCount = [this] {
    int n = 0;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos) {
      doc->GetNextView(pos);
      ++n;
    }
    return n;
  };
  // 39213: another window on the same document.
  ASSERT_EQ(viewCount(), 1);
  view->SendMessage(WM_COMMAND, 39213);
  EXPECT_EQ(viewCount(), 2);
  EXPECT_EQ(SourceDocuments().size(), 1u);

  // 39515: the script host runs the document's file.
  auto cue = NewScripted();
  std::vector<std::string> scripts;
  cue->members["RunScriptFile"] = [&scripts](ScriptArgs& a) {
    scripts.push_back(ScriptedObject::Text(*a[0]));
    return S_OK;
  };
  textdesk::Partners().cueHost = cue.Get();
  view->SendMessage(WM_COMMAND, 39515);
  textdesk::Partners().cueHost = nullptr;
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_TRUE(textdesk::IsSameFile(scripts[0].c_str(), "C:\\Work\\v.c"));

  // 39251: enabled while an editor command is set; the file goes to it at
  // the caret's line.
  StateProbe probe;
  WriteEditorCommand("");
  view->OnCmdMsg(39251, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  EXPECT_FALSE(probe.enabled);
  sandbox().writeFile("tools/ed", "#!/bin/sh\n");
  std::filesystem::permissions(sandbox().native("tools\\ed"), std::filesystem::perms::owner_all);
  WriteEditorCommand("\"C:\\tools\\ed.exe\" +$(Line) \"$(Source)\"");
  ReloadEditorProfile();
  view->OnCmdMsg(39251, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  EXPECT_TRUE(probe.enabled);
  view->GoToViewLine(7, 0);
  const std::size_t before = zt::LaunchedPrograms().size();
  view->SendMessage(WM_COMMAND, 39251);
  const auto launched = zt::LaunchedPrograms();
  ASSERT_EQ(launched.size(), before + 1);
  ASSERT_EQ(launched.back().argv.size(), 3u);
  EXPECT_EQ(launched.back().argv[1], "+7");
  EXPECT_TRUE(textdesk::IsSameFile(launched.back().argv[2].c_str(), "C:\\Work\\v.c"));
}

}  // namespace
}  // namespace textdesk_test

namespace textdesk_test {
namespace {

TEST_F(SourceViewTest, DataTipsNeedARestingPointAndOneLine) {
  auto evaluate = EvaluatorAnsweringFive();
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

namespace textdesk_test {
namespace {

// A drag of debug items: the stream holds one 32-bit cookie per item.
class DebugItemDropTest : public SourceViewTest {
 protected:
  void SetUp() override {
    SourceViewTest::SetUp();
    items = NewScripted();
    items->identities = {textdesk::kIidDebuggerObject};
    items->members["ReadStream"] = [this](ScriptArgs& a) {
      LONG cookie = 0;
      ULONG read = 0;
      static_cast<IStream*>(a[0]->punkVal)->Read(&cookie, sizeof cookie, &read);
      readModes.push_back(ScriptedObject::Number(*a[1]));
      lastCookie = cookie;
      return read == sizeof cookie ? S_OK : E_FAIL;
    };
    items->members["Cookie"] = [this](ScriptArgs&) {
      if (items->result) {
        items->result->vt = VT_I4;
        items->result->lVal = lastCookie;
      }
      return S_OK;
    };
    held = items;
    textdesk::SetOmfObjectFactory(
        [](const CLSID&, const IID& iid, void** out) { return held->QueryInterface(iid, out); });
    agent = NewScripted();
    agent->identities = {textdesk::IID_ISourceService};
    agent->members["WindowType"] = [this](ScriptArgs& a) {
      kinds.push_back(ScriptedObject::Number(*a[0]));
      return S_OK;
    };
    agent->members["EnableOpenByPilotAgent"] = [](ScriptArgs& a) {
      *a[1]->pboolVal = VARIANT_TRUE;
      return S_OK;
    };
    agent->Answer("OpenByPilotAgent", S_OK);
    host_->objects["TextDesk.SourceService"] = agent.Get();
  }
  void TearDown() override {
    held = nullptr;
    SourceViewTest::TearDown();
  }
  DWORD Drop(const std::vector<LONG>& cookies, BOOL test, BOOL& accepted) {
    return DropDebugItemCookies(view, cookies, test, accepted);
  }
  zc::ComPtr<ScriptedObject> items, agent;
  static inline zc::ComPtr<ScriptedObject> held;
  std::vector<LONG> readModes, kinds;
  LONG lastCookie = 0;
};

TEST_F(DebugItemDropTest, OwnItemsAreRefusedOthersOpenThroughTheService) {
  BOOL accepted = FALSE;
  // Another add-in's item: tested, then opened.
  EXPECT_EQ(Drop({9}, TRUE, accepted), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(agent->CallCount("OpenByPilotAgent"), 0);
  EXPECT_EQ(Drop({9, 11}, FALSE, accepted), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(agent->CallCount("EnableOpenByPilotAgent"), 3);
  EXPECT_EQ(agent->CallCount("OpenByPilotAgent"), 2);
  EXPECT_EQ(readModes, (std::vector<LONG>{0, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(kinds, (std::vector<LONG>{1, 1}));
  EXPECT_EQ(textdesk::ServiceState().forcedKind, 0);
  // An item of this add-in (its cookie is 7) dropped on a source window.
  EXPECT_EQ(Drop({7}, FALSE, accepted), static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_FALSE(accepted);
  EXPECT_EQ(agent->CallCount("OpenByPilotAgent"), 2);
  // A refusal of the service gives effect 0.
  agent->members["EnableOpenByPilotAgent"] = [](ScriptArgs& a) {
    *a[1]->pboolVal = VARIANT_FALSE;
    return S_OK;
  };
  EXPECT_EQ(Drop({9}, TRUE, accepted), static_cast<DWORD>(DROPEFFECT_NONE));
  // Data of another format is not for this operation.
  COleDataObject empty;
  DWORD effect = 5;
  EXPECT_FALSE(view->DropDebugItems(&empty, TRUE, effect));
}

}  // namespace
}  // namespace textdesk_test

namespace textdesk_test {
namespace {

// The view's tips reach the framework (the hit test, then the text on the
// framework's request), and its gutter has the frame and the event column.
TEST_F(SourceViewTest, TipsGoThroughTheFrameworkAndTheGutterHasTwoColumns) {
  auto evaluate = EvaluatorAnsweringFive();
  view->GoToViewLine(1, 1);
  ASSERT_TRUE(AfxToolTipsEnabled(view));
  const CPoint text(view->m_nGutterWidth + 1, 1);
  AfxToolTip tip;
  AfxToolTipAt(view, text, tip);  // a first rest arms it
  ASSERT_TRUE(AfxToolTipAt(view, text, tip));
  EXPECT_EQ(std::string(static_cast<LPCSTR>(tip.text)), "v = 5");
  EXPECT_EQ(view->GetMarginScale(), 2);
  const int half = view->m_nGutterWidth / 2;
  ASSERT_GT(half, 0);
  for (const auto& [x, code] : {std::pair<int, int>{0, -1}, {half - 1, -1}, {half, -2}, {2 * half - 1, -2}}) {
    int column = 0, line = 0;
    ASSERT_TRUE(view->HitTest(x, 1, &column, &line)) << x;
    EXPECT_EQ(column, code) << x;
  }
}

TEST_F(SourceViewTest, TheProfileColoursAndTheGutterStripsReachANewView) {
  DozeRuraProFile& profile = TheProFile();
  profile.m_aForeColor.SetSize(kEditorColorCount);
  profile.m_aBackColor.SetSize(kEditorColorCount);
  for (int i = 0; i < kEditorColorCount; ++i) profile.m_aForeColor[i] = profile.m_aBackColor[i] = CLR_INVALID;
  profile.m_aForeColor[0] = RGB(1, 2, 3);
  profile.m_aBackColor[0] = RGB(4, 5, 6);
  profile.m_aBackColor[3] = RGB(7, 8, 9);
  profile.m_aForeColor[5] = RGB(10, 11, 12);
  profile.m_aBackColor[5] = RGB(13, 14, 15);
  profile.m_aForeColor[7] = CLR_INVALID;  // automatic: the entry's default
  auto events = NewScriptedEventCommand();
  events->members["GetImageStrip"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], 0);  // no badges: the tag strips alone
    return S_OK;
  };
  textdesk::Partners().eventCommand = events.Get();
  sandbox().writeFile("Work/w.c", "int w;\r\n");
  CSourceDocument* other = OpenSource("C:\\Work\\w.c");
  ASSERT_NE(other, nullptr);
  CSourceView* fresh = SourceViewOf(other);
  COLORREF fore = 0, back = 0;
  ASSERT_TRUE(fresh->GetDefaultColors(&fore, &back));
  EXPECT_EQ(fore, RGB(1, 2, 3));
  EXPECT_EQ(back, RGB(4, 5, 6));
  int width = 0;
  COLORREF margin = 0;
  fresh->GetMarginInfo(&width, &margin);
  EXPECT_EQ(margin, RGB(7, 8, 9));
  COLORREF comment = 0, commentBack = 0;
  fresh->GetCommentColor(&comment);
  fresh->GetCommentBack(&commentBack);
  EXPECT_EQ(comment, RGB(10, 11, 12));
  EXPECT_EQ(commentBack, RGB(13, 14, 15));
  COLORREF text = 0;
  fresh->GetStringColors(&text, &back);
  EXPECT_EQ(text, profile.GetDefaultForeColor(7));
  // The tag strips once per buffer; the event module asked for its badges.
  ASSERT_NE(other->m_edit.m_smallMarkImages, nullptr);
  EXPECT_EQ(other->m_edit.m_largeMarkImages->GetImageCount(), 16);
  EXPECT_EQ(events->CallCount("GetImageStrip"), 2);
}

// The source object of the document's file, answering only its own
// names: the next line with code ten lines on, the previous three back.
zc::ComPtr<ScriptedObject>& CodeLinesSource() {
  static zc::ComPtr<ScriptedObject> source;
  return source;
}
HRESULT MakeCodeLinesSource(const CLSID& clsid, const IID& iid, void** object) {
  if (clsid != textdesk::kClsidOmfSource || !CodeLinesSource()) return REGDB_E_CLASSNOTREG;
  return CodeLinesSource()->QueryInterface(iid, object);
}

TEST_F(SourceViewTest, NextAndPreviousCodeGoToTheSourceObjectsCodeLines) {
  CodeLinesSource() = NewScripted();
  ScriptedObject& source = *CodeLinesSource().Get();
  source.identities = {textdesk::kIidOmfSource};
  source.known = {"AttachByName", "GetNextLine", "GetPreviousLine"};
  source.Answer("AttachByName", S_OK);
  source.members["GetNextLine"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], ScriptedObject::Number(*a[0]) + 10);
    return S_OK;
  };
  source.members["GetPreviousLine"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], ScriptedObject::Number(*a[0]) - 3);
    return S_OK;
  };
  textdesk::SetOmfObjectFactory(&MakeCodeLinesSource);
  view->GoToViewLine(100, 0);
  EXPECT_TRUE(view->GoToNextCode(0));
  EXPECT_EQ(view->m_nCaretLine, 110);
  EXPECT_TRUE(view->GoToPreviousCode(0));
  EXPECT_EQ(view->m_nCaretLine, 107);
  textdesk::SetOmfObjectFactory(nullptr);
  CodeLinesSource() = nullptr;
}

}  // namespace
}  // namespace textdesk_test
