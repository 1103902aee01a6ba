// The host's find, replace and jump requests in the source view: the find
// text from the selection, jumps to lines with the framework's integer
// messages, the jump page's data, next and previous without a view, and
// the registration of the jump kinds.
#include <gtest/gtest.h>

#include <map>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "project_support.h"
#include "service_support.h"
#include "textdesk/editjump.h"
#include "textdesk/profile.h"
#include "shell/htmlhelp.h"
#include "ui/msgbox.h"

namespace textdesk_test {
namespace {

// The host's EditJump object: properties kept by name, puts recorded,
// AddJumpItem and SetJumpData recorded; as the host's object, a method
// called with another number of arguments than it has is refused (its
// answer is the call's result, not an argument).
struct EditJumpDouble {
  zc::ComPtr<ScriptedObject> object = NewScripted();
  std::map<std::string, std::string> texts;
  std::map<std::string, LONG> numbers;
  std::vector<std::string> items;  // "name|label|rest|owner"
  LONG dataEnabled = -1;
  std::vector<std::string> dataItems;

  EditJumpDouble() {
    ScriptedObject* o = object.Get();
    for (const char* name : {"JumpType", "Prev", "WordOnly", "MatchCase", "RegularExpr", "DocumentAll", "SetBookmark",
                             "ReplaceAll", "EnableJumpNextPrev"})
      o->members[name] = [this, o, name](ScriptArgs& a) {
        if (!a.empty()) {
          numbers[name] = ScriptedObject::Number(*a[0]);
        } else if (o->result) {
          o->result->vt = VT_I4;
          o->result->lVal = numbers[name];
        }
        return S_OK;
      };
    for (const char* name : {"FindString", "ReplaceString", "JumpItem"})
      o->members[name] = [this, o, name](ScriptArgs& a) {
        if (!a.empty()) {
          texts[name] = ScriptedObject::Text(*a[0]);
        } else if (o->result) {
          o->result->vt = VT_BSTR;
          o->result->bstrVal = zo::BstrFromAnsi(texts[name]);
        }
        return S_OK;
      };
    o->members["AddJumpItem"] = [this](ScriptArgs& a) {
      if (a.size() != 4) return DISP_E_BADPARAMCOUNT;
      items.push_back(ScriptedObject::Text(*a[0]) + "|" + ScriptedObject::Text(*a[1]) + "|" +
                      ScriptedObject::Text(*a[2]) + "|" + ScriptedObject::Text(*a[3]));
      return S_OK;
    };
    o->members["SetJumpData"] = [this](ScriptArgs& a) {
      if (a.size() != 3) return DISP_E_BADPARAMCOUNT;
      dataEnabled = ScriptedObject::Number(*a[0]);
      dataItems.clear();
      if (a[1]->vt == VT_BSTR) dataItems.push_back(ScriptedObject::Text(*a[1]));
      return S_OK;
    };
  }
  IDispatch* get() { return object.Get(); }
};

class FindJumpTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    const std::string text = NumberedLines(40);
    sandbox().writeFile("Work/a.c", text);
    doc = OpenSource("C:\\Work\\a.c");
    ASSERT_NE(doc, nullptr);
    view = SourceViewOf(doc);
  }
  std::string KindName(int k) { return std::string(TextDeskString(11199 + k)); }

  CSourceDocument* doc = nullptr;
  CSourceView* view = nullptr;
  EditJumpDouble jump;
};

TEST_F(FindJumpTest, TheFindTextIsTheSelectionsFirstLineAtMost1024Bytes) {
  struct Case {
    std::string selected, expected;
  } cases[] = {
      {std::string(2000, 'x'), std::string(1024, 'x')},
      // A two-byte character across the limit is left out whole.
      {std::string(1023, 'y') + "\xC3\xA9" + "z", std::string(1023, 'y')},
      {"first\r\nsecond", "first"},
      {"one\nline", "one"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(textdesk::FindTextOfSelection(CString(c.selected.c_str()))), c.expected);
  // Request 0 in the view: the selection over two lines gives its first.
  TextPos start{doc->m_edit.GetLine(3), 0};
  view->SelectRange(&start, 9, FALSE, FALSE);
  EXPECT_TRUE(view->m_bSelection);
  EXPECT_EQ(textdesk::HandleEditJumpRequest(view, 0, jump.get()), 1);
  EXPECT_EQ(jump.texts["FindString"], "line 3");
  // A jump request keeps the text it has.
  jump.numbers["JumpType"] = 2;
  jump.texts["FindString"] = "12";
  textdesk::HandleEditJumpRequest(view, 0, jump.get());
  EXPECT_EQ(jump.texts["FindString"], "12");
}

TEST_F(FindJumpTest, LineJumpsShowTheFrameworksIntegerMessages) {
  jump.numbers["JumpType"] = 2;
  jump.texts["JumpItem"] = KindName(3);
  jump.texts["FindString"] = "0x0C";
  EXPECT_EQ(textdesk::HandleEditJumpRequest(view, 1, jump.get()), 1);
  EXPECT_EQ(view->m_nCaretLine, 12);
  zui::QueueMessageBoxAnswer(IDOK);
  jump.texts["FindString"] = "0";
  textdesk::HandleEditJumpRequest(view, 1, jump.get());
  zui::QueueMessageBoxAnswer(IDOK);
  jump.texts["FindString"] = "41";
  textdesk::HandleEditJumpRequest(view, 1, jump.get());
  const auto& log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "Please enter an integer.");
  EXPECT_EQ(log[1].text, "Please enter an integer between 1 and 40.");
  EXPECT_EQ(view->m_nCaretLine, 12);
  // A kind that matches no name does nothing and its page is disabled.
  jump.texts["JumpItem"] = "Elsewhere";
  jump.texts["FindString"] = "3";
  textdesk::HandleEditJumpRequest(view, 1, jump.get());
  EXPECT_EQ(view->m_nCaretLine, 12);
  textdesk::HandleEditJumpRequest(view, 2, jump.get());
  EXPECT_EQ(jump.dataEnabled, 0);
}

TEST_F(FindJumpTest, JumpPagesAndNextPreviousWithAndWithoutAView) {
  // Line numbers: enabled with the caret's line.
  view->GoToSourceLine(7, 0);
  jump.texts["JumpItem"] = KindName(3);
  textdesk::HandleEditJumpRequest(view, 2, jump.get());
  EXPECT_EQ(jump.dataEnabled, 1);
  EXPECT_EQ(jump.dataItems, (std::vector<std::string>{"7"}));
  // Bookmarks without any: disabled.
  jump.texts["JumpItem"] = KindName(1);
  textdesk::HandleEditJumpRequest(view, 2, jump.get());
  EXPECT_EQ(jump.dataEnabled, 0);
  // With no source view open only the output window's kind steps.
  doc->OnCloseDocument();
  ASSERT_TRUE(SourceDocuments().empty());
  zc::ComPtr<ScriptedObject> log = NewScripted();
  log->identities = {zc::MakeGuid("{07683B30-3DEA-11D4-95BB-0080451131D7}")};
  log->Answer("GoToNextMessage", S_OK);
  log->Answer("GoToPreviousMessage", S_OK);
  host_->objects["LogPane.Service"] = log.Get();
  jump.numbers["JumpType"] = 2;
  jump.texts["FindString"] = "";
  for (int k = 0; k < 4; ++k) {
    jump.texts["JumpItem"] = KindName(k);
    textdesk::HandleEditJumpRequest(nullptr, 1, jump.get());
    textdesk::HandleEditJumpRequest(nullptr, 3, jump.get());
    if (k != 2) {
      EXPECT_EQ(jump.numbers["EnableJumpNextPrev"], 0) << k;
    }
  }
  EXPECT_EQ(log->CallCount("GoToNextMessage"), 1);
  // With a view the line kind steps.
  doc = OpenSource("C:\\Work\\a.c");
  view = SourceViewOf(doc);
  view->GoToSourceLine(7, 0);
  jump.texts["JumpItem"] = KindName(3);
  textdesk::HandleEditJumpRequest(view, 1, jump.get());
  EXPECT_EQ(view->m_nCaretLine, 8);
  jump.numbers["Prev"] = 1;
  textdesk::HandleEditJumpRequest(view, 1, jump.get());
  textdesk::HandleEditJumpRequest(view, 1, jump.get());
  EXPECT_EQ(view->m_nCaretLine, 6);
  textdesk::HandleEditJumpRequest(view, 3, jump.get());
  EXPECT_EQ(jump.numbers["EnableJumpNextPrev"], 1);
  // The view's own commands (F4 and Shift+F4 in the source window) step the output window's messages.
  view->SendMessage(WM_COMMAND, 35849);
  view->SendMessage(WM_COMMAND, 35850);
  EXPECT_EQ(log->CallCount("GoToNextMessage"), 2);
  EXPECT_EQ(log->CallCount("GoToPreviousMessage"), 1);
  host_->objects.erase("LogPane.Service");
  textdesk::Partners().logPane = nullptr;
}

// A bookmark jump opens the bookmark's file at its line; a bookmark
// without a line does nothing.
TEST_F(FindJumpTest, BookmarkJumpsNeedALine) {
  ProjectFile project;
  project.keys = {{"five", "a.c,5"}, {"zero", "a.c,0"}};
  auto workspace = ServeProjectWorkspace(*host_.Get(), project, "C:\\Work");
  view->GoToSourceLine(20, 0);
  jump.numbers["JumpType"] = 2;
  jump.texts["JumpItem"] = KindName(1);
  jump.texts["FindString"] = "zero";
  textdesk::HandleEditJumpRequest(view, 1, jump.get());
  EXPECT_EQ(view->m_nCaretLine, 20);
  jump.texts["FindString"] = "five";
  textdesk::HandleEditJumpRequest(view, 1, jump.get());
  EXPECT_EQ(view->m_nCaretLine, 5);
  EXPECT_EQ(SourceDocuments().size(), 1u);
  host_->objects.erase("Zelt.Workspace");
}

// The line number comes first (the Jump page starts on it), then the
// address, the bookmark and the output window's line.
TEST_F(FindJumpTest, TheFourKindsAreRegisteredWithLabelAndPrompt) {
  host_->objects["Zelt.EditJump"] = jump.get();
  EXPECT_TRUE(textdesk::RegisterJumpKinds());
  ASSERT_EQ(jump.items.size(), 4u);
  const int order[] = {3, 0, 1, 2};
  for (int k = 0; k < 4; ++k) {
    const std::string item = jump.items[k];
    EXPECT_EQ(item.substr(0, item.find('|')), KindName(order[k]));
    // The label keeps its colon; the prompt follows it.
    const std::size_t label = item.find('|') + 1;
    const std::size_t colon = item.find(':', label);
    ASSERT_NE(colon, std::string::npos) << item;
    EXPECT_EQ(item[colon + 1], '|') << item;
  }
  EXPECT_EQ(jump.items[0].substr(jump.items[0].rfind('|')), "|");
  EXPECT_EQ(jump.items[1].substr(jump.items[1].rfind('|')), "|");
  EXPECT_EQ(jump.items[2].substr(jump.items[2].rfind('|')), "|TextDesk");
  EXPECT_EQ(jump.items[3].substr(jump.items[3].rfind('|')), "|TextDesk");
  host_->objects.erase("Zelt.EditJump");
}

TEST_F(FindJumpTest, HelpAndTheBookmarkDialogsState) {
  zsh::ClearHtmlHelpLog();
  view->SendMessage(WM_HELP, 0, 0);
  const std::vector<zsh::HtmlHelpCall> helpLog = zsh::HtmlHelpLog();
  ASSERT_EQ(helpLog.size(), 1u);
  EXPECT_EQ(helpLog[0].command, static_cast<UINT>(HH_DISPLAY_TOPIC));
  // 39201 needs an open project; the dialog itself is the bookmark code's.
  zmfc::TestCmdUI probe;
  probe.m_nID = textdesk::kCmdBookmarkDialog;
  probe.DoUpdate(view, TRUE);
  EXPECT_FALSE(probe.m_bEnabled);
  zc::ComPtr<ScriptedObject> workspace = NewScripted();
  workspace->members["OpenProjectFlag"] = [w = workspace.Get()](ScriptArgs&) {
    if (w->result) {
      w->result->vt = VT_I2;
      w->result->iVal = 1;
    }
    return S_OK;
  };
  host_->objects["Zelt.Workspace"] = workspace.Get();
  zmfc::TestCmdUI open;
  open.m_nID = textdesk::kCmdBookmarkDialog;
  open.DoUpdate(view, TRUE);
  EXPECT_TRUE(open.m_bEnabled);
  host_->objects.erase("Zelt.Workspace");
}

TEST(IncludeLine, NamesBetweenQuotesOrAngles) {
  struct Case {
    std::string line;
    bool found;
    const char* name;
    LONG kind;
  } cases[] = {
      {"#include \"x.h\"", true, "x.h", 0}, {"  #  include <sys/y.h>", true, "sys/y.h", 1},
      {"#include \"\"", false, "", 0},      {"#include \"x.h", false, "", 0},
      {"#define x", false, "", 0},          {std::string("#include \"a\0b.h\"", 16), false, "", 0},
  };
  for (const Case& c : cases) {
    CString name;
    LONG kind = -1;
    EXPECT_EQ(textdesk::ParseIncludeLine(c.line, name, kind) != FALSE, c.found) << c.line;
    if (c.found) {
      EXPECT_STREQ(static_cast<const char*>(name), c.name);
      EXPECT_EQ(kind, c.kind);
    }
  }
}

TEST_F(FindJumpTest, IncludeLinesNameTheirFiles) {
  sandbox().writeFile("Work/i.c", "#include \"x.h\"\r\n  #  include <sys/y.h>\r\nint a;\r\n#include \"\"\r\n");
  CSourceDocument* inc = OpenSource("C:\\Work\\i.c");
  CSourceView* v = SourceViewOf(inc);
  struct Case {
    int line;
    bool found;
    const char* name;
    LONG kind;
  } cases[] = {{1, true, "x.h", 0}, {2, true, "sys/y.h", 1}, {3, false, "", 0}, {4, false, "", 0}};
  for (const Case& c : cases) {
    v->GoToSourceLine(c.line, 0);
    CString name;
    LONG kind = -1;
    EXPECT_EQ(textdesk::IncludeFileAtCaret(v, name, kind), c.found ? TRUE : FALSE) << c.line;
    EXPECT_EQ(std::string(name), c.name);
    if (c.found) {
      EXPECT_EQ(kind, c.kind);
    }
  }
  // The file view finds it (a property get of the three inputs, as the file
  // view declares it); the service jumps there.
  sandbox().writeFile("Work/x.h", "int x;\r\n");
  zc::ComPtr<ScriptedObject> files = NewScripted();
  ScriptedObject* answer = files.Get();
  files->members["FindInclude"] = [answer](ScriptArgs& a) {
    if (a.size() != 3 || !answer->result) return DISP_E_BADPARAMCOUNT;
    VariantClear(answer->result);
    answer->result->vt = VT_BSTR;
    answer->result->bstrVal = zo::BstrFromAnsi(ScriptedObject::Text(*a[2]) == "x.h" ? "C:\\Work\\x.h" : "");
    return S_OK;
  };
  textdesk::Partners().fileView = files.Get();
  v->GoToSourceLine(1, 0);
  v->SendMessage(WM_COMMAND, textdesk::kCmdIncludeJump);
  EXPECT_EQ(files->CallCount("FindInclude"), 1);
  bool opened = false;
  for (CSourceDocument* d : SourceDocuments()) opened |= std::string(d->GetPathName()).find("x.h") != std::string::npos;
  EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace textdesk_test
