/*
 * Checks how a command template becomes a started program. A test writes the template into the
 * editor profile and reloads it, then either reads the expanded text or opens a file and compares
 * the argument list that the test kit recorded for the launch. Failed starts are judged by the
 * message box log instead. The last test starts nothing: it sets a scripted object against the
 * stored option to see which one decides whether the external editor is used.
 */
#include "textdesk/exteditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scribeconf/scribeconf.h"
#include "scripted_object.h"
#include "testkit/dialogs.h"
#include "testkit/shell.h"
#include "textdesk/profile.h"
#include "textdesk/sourceservice.h"
#include "textdesk_support.h"
#include "ui/msgbox.h"

namespace {

using textdesk_test::TextDeskTest;

class ExternalEditor : public TextDeskTest {
 protected:
  // The launch log may already hold entries, so its length is kept as the starting point and
  // Launched() returns only what came after it.
  void SetUp() override {
    TextDeskTest::SetUp();
    first_ = zt::LaunchedPrograms().size();
  }
  // Makes C:\tools\ed.exe an executable program of the sandbox.
  void MakeProgram() {
    // The file is written without the extension, while the templates name ed.exe; it also needs
    // the execute permission set below to count as a program.
    sandbox().writeFile("tools/ed", "#!/bin/sh\n");
    std::filesystem::permissions(sandbox().native("tools\\ed"), std::filesystem::perms::owner_all);
  }
  // The reload has to follow the write, so that the expansion works with the new template.
  void UseTemplate(const char* command) {
    WriteEditorCommand(command);
    ReloadEditorProfile();
  }
  std::vector<zt::Launch> Launched() const {
    auto all = zt::LaunchedPrograms();
    return std::vector<zt::Launch>(all.begin() + static_cast<long>(first_), all.end());
  }
  size_t first_ = 0;
};

// Placeholder names match in any case. Without a path the line becomes 0 and the source
// placeholder vanishes. If a quote stands before it, that quote and the one character after the
// placeholder go too, whatever it is: "$(Source)" disappears whole, while ed "$(Source) more"
// loses its space and ends as ed more". Unquoted, both neighbouring spaces stay, as in the -x
// case. An unfinished placeholder is left as text.
TEST_F(ExternalEditor, Expansion) {
  const struct {
    const char* templ;
    const char* path;
    int line;
    const char* expected;
  } cases[] = {
      {"\"NOTEPAD\" \"$(Source)\"", "C:\\src\\main.c", 12, "\"NOTEPAD\" \"C:\\src\\main.c\""},
      {"ed +$(line) $(SOURCE)", "C:\\src\\main.c", 12, "ed +12 C:\\src\\main.c"},
      {"ed +$(Line) $(Source)", "C:\\src\\main.c", 12, "ed +12 C:\\src\\main.c"},
      {"\"NOTEPAD\" \"$(Source)\"", "", 12, "\"NOTEPAD\" "},
      {"ed $(Source) -x", "", 3, "ed  -x"},
      {"ed +$(Line) \"$(Source)\"", "", 3, "ed +0 "},
      {"$(Source) x", "", 3, " x"},
      {"ed \"$(Source) more\"", "", 3, "ed more\""},
      {"ed \"$(Source)", "", 3, "ed "},
      {"ed -n", "C:\\a.c", 3, "ed -n"},
      {"ed $(Sourc", "C:\\a.c", 3, "ed $(Sourc"},
  };
  for (const auto& c : cases) {
    UseTemplate(c.templ);
    EXPECT_STREQ(c.expected, ExpandEditorCommand(c.path, c.line)) << c.templ << " / " << c.path;
  }
}

TEST_F(ExternalEditor, PathIsOneArgumentWhateverItHolds) {
  MakeProgram();
  UseTemplate("\"C:\\tools\\ed.exe\" \"$(Source)\" +$(Line)");
  // The path holds spaces, quotes and an ampersand. It must arrive unchanged as a single entry,
  // which would fail if the path were put into the command first and the result then split at its
  // quotes.
  const char* path = "C:\\my dir\\a\" & rm -rf \"b.c";
  ASSERT_TRUE(OpenInExternalEditor(path, 12));
  const auto launched = Launched();
  ASSERT_EQ(1u, launched.size());
  EXPECT_EQ((std::vector<std::string>{"C:\\tools\\ed.exe", path, "+12"}), launched[0].argv);
}

TEST_F(ExternalEditor, WithoutAFileTheFileArgumentGoes) {
  MakeProgram();
  UseTemplate("\"C:\\tools\\ed.exe\" \"$(Source)\" -l$(Line)");
  ASSERT_TRUE(OpenInExternalEditor("", 9));
  const auto launched = Launched();
  ASSERT_EQ(1u, launched.size());
  // The file argument is missing altogether, not passed as an empty string, and the 9 given as the
  // line turns into 0 because there is no file it could belong to.
  EXPECT_EQ((std::vector<std::string>{"C:\\tools\\ed.exe", "-l0"}), launched[0].argv);
}

TEST_F(ExternalEditor, MissingProgramShowsTheCommandLine) {
  UseTemplate("\"C:\\tools\\none.exe\" \"$(Source)\"");
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(OpenInExternalEditor("C:\\src\\main.c", 1));
  EXPECT_TRUE(Launched().empty());
  const auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  // The message shows the command after expansion, with the real path in place of the placeholder.
  EXPECT_EQ("Cannot start the external editor.\n\"C:\\tools\\none.exe\" \"C:\\src\\main.c\"", log[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING | MB_OK), log[0].type);
  // An empty template starts nothing either.
  UseTemplate("");
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(OpenInExternalEditor("C:\\src\\main.c", 1));
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
}

TEST_F(ExternalEditor, NotepadStandsForTheUsersEditor) {
  MakeProgram();
  // The variable holds a program and an option; they become separate arguments, and the file
  // follows them.
  sandbox().setEnv("VISUAL", std::string("C:\\tools\\ed.exe -w"));
  ASSERT_TRUE(OpenInExternalEditor("C:\\src\\main.c", 4));  // the default template
  const auto launched = Launched();
  ASSERT_EQ(1u, launched.size());
  EXPECT_EQ((std::vector<std::string>{"C:\\tools\\ed.exe", "-w", "C:\\src\\main.c"}), launched[0].argv);
}

// The file view's external-editor object decides, through its property
// get, before the editor option does.
TEST_F(ExternalEditor, TheFileViewsChoiceComesBeforeTheOption) {
  zc::ComPtr<textdesk_test::ScriptedObject> choice = textdesk_test::NewScripted();
  choice->identities = {zc::MakeGuid("{079259D3-B6C7-4BB8-A19C-E54392596716}")};
  textdesk_test::ScriptedObject* answer = choice.Get();
  VARIANT_BOOL use = VARIANT_TRUE;
  // The closure holds the object by raw pointer, since a counted one stored in the object's own
  // members would keep it alive for ever. It holds use by reference, so changing the variable
  // later changes the answer.
  choice->members["UseExternalEditor"] = [answer, &use](textdesk_test::ScriptArgs& a) {
    if (!a.empty() || !answer->result) return DISP_E_BADPARAMCOUNT;
    answer->result->vt = VT_I2;  // as the file view declares it
    answer->result->iVal = use;
    // S_FALSE is still a success code, so a caller that compared the result with S_OK would miss
    // the answer.
    return S_FALSE;  // the file view's idle flag
  };
  app_->objects["TreeDesk.ExtEditor"] = choice.Get();
  // The option is set against the object's answer both times, so reading the option alone would
  // fail both checks.
  WriteEditorOption(EDOPT_OUTER_EDITOR_USED, 0);
  EXPECT_TRUE(textdesk::UseExternalEditorNow());
  use = VARIANT_FALSE;
  WriteEditorOption(EDOPT_OUTER_EDITOR_USED, 1);
  EXPECT_FALSE(textdesk::UseExternalEditorNow());
  // The entry is removed before choice and use, which its closure refers to, go out of scope.
  app_->objects.erase("TreeDesk.ExtEditor");
}

}  // namespace
