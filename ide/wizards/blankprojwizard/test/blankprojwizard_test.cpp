// BlankProjWizard: the refusals before the wizard, the calls that make the
// project with and without a new workspace, and the wizard's pages.
#include <gtest/gtest.h>

#include <cstdint>

#include "com/comptr.h"
#include "kitbag/program.h"
#include "mfc/app.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "projecttemplate.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "testkit/sandbox.h"
#include "ui/commctrl.h"
#include "ui/snapshot.h"
#include "wizardfakes.h"
#include "wizardsheet.h"

namespace {

using blankprojwizard::WizardChoice;

// Globals, because a WizardRunner is a plain function pointer and FakeWizard can capture nothing.
// Tests change g_choice before Create to steer the answer.
WizardChoice g_choice;
int g_wizardRuns = 0;
std::vector<std::string> g_wizardFiles;

WizardChoice FakeWizard(const std::string&, const std::vector<std::string>& files) {
  ++g_wizardRuns;
  g_wizardFiles = files;
  return g_choice;
}

// Gives each test a template object wired to scripted host services, with a sandboxed installation
// of two families and FakeWizard in place of the real sheet. The object is driven through
// IDispatch by DISPID, as the host does it.
class BlankProjWizardTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    sandbox().writeFile("inst/bin/zelt.exe", "");
    // Of each FILE pair the second name is the one made: the finish page lists main.c and
    // Readme.txt, not hello.c.
    sandbox().writeFile("inst/Config/Builder/Template/Vorn/Vorn.INI",
                        "[SYSTEM]\nDisplayName=Vorn Family\n[BLANK!English]\nFILE0=hello.c;main.c\n"
                        "FILE1=readme.txt;Readme.txt\n");
    // Quor has no blank-project files and sorts before Vorn, so the processor page opens on Quor
    // and Vorn is entry 1.
    sandbox().writeFile("inst/Config/Builder/Template/Quor/Quor.INI", "[SYSTEM]\nDisplayName=Quor Family\n");
    KbgSetProgramPath("C:\\inst\\bin\\zelt.exe");
    ASSERT_TRUE(wizardkit::UseResourceLibrary(BLANKPROJWIZARD_RES));
    // Set afresh for each test, since the cancel test turns finished off.
    g_choice = WizardChoice{true, "Vorn", "VornH", "1"};
    g_wizardRuns = 0;
    blankprojwizard::SetWizardRunner(&FakeWizard);
    for (auto [name, object] : {std::pair{"Zelt.Workspace", &workspace_},
                                {"FaultHelp.Service", &faultHelp_},
                                {"TreeDesk.Service", &fileView_},
                                {"ProjHub.Service", &projects_}})
      app_.Offer(name, object);
    workspace_.AnswerText("WorkspaceName", "C:\\w\\prog\\prog.zws");
    // The fifth argument is an out text telling whether an existing file was kept. The lambda
    // reads kept_ when it is called, so a test may change it after SetUp.
    projects_.On("CreateBlankProject", [this](std::vector<VARIANT*>& args, VARIANT*) {
      wiztest::SetOutText(args[4], kept_);
      return S_OK;
    });
    ASSERT_EQ(
        blankprojwizard::CProjectTemplate::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object_)),
        S_OK);
    // DISPID 9 is put_Application. Whatever the object calls on the host while taking it is
    // dropped by the clear below, so logs begin with the test's own calls.
    ASSERT_EQ(zo::Invoke(object_.Get(), 9, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<IUnknown*>(&app_))}), S_OK);
    log_.clear();
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    // The object goes first, while the fakes, the runner and the sandbox it works with are still
    // there.
    object_.Reset();
    blankprojwizard::SetWizardRunner(nullptr);
    KbgSetProgramPath("");
    zt::SandboxTest::TearDown();
  }
  // The Project page's puts in the host's order, then CreateFile(0).
  bool Create(const char* name, const char* folder, bool newWorkspace, LONG createType = 0, const char* depend = "") {
    zo::Invoke(object_.Get(), 1, DISPATCH_PROPERTYPUT, {CComVariant(name)});
    zo::Invoke(object_.Get(), 2, DISPATCH_PROPERTYPUT, {CComVariant(folder)});
    zo::Invoke(object_.Get(), 4, DISPATCH_PROPERTYPUT, {CComVariant(createType)});
    zo::Invoke(object_.Get(), 5, DISPATCH_PROPERTYPUT, {CComVariant(depend)});
    zo::Invoke(object_.Get(), 6, DISPATCH_PROPERTYPUT, {CComVariant("")});
    // DISPID 3, put_NewWorkspace, takes a VARIANT_BOOL; the single byte is sent as the host sends
    // it, so the conversion is exercised too.
    zo::Invoke(object_.Get(), 3, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<BYTE>(newWorkspace ? 1 : 0))});
    CComVariant answer;
    // DISPID 10 is CreateFile. A refusal is still S_OK with VARIANT_FALSE in the result, so the
    // HRESULT is checked here and the answer is returned.
    EXPECT_EQ(zo::Invoke(object_.Get(), 10, DISPATCH_METHOD, {CComVariant(static_cast<LONG>(0))}, &answer), S_OK);
    return answer.vt == VT_BOOL && answer.boolVal == VARIANT_TRUE;
  }
  // EXPECT_EQ does not stop the test, so an empty log must be handled before boxes[0] is read.
  std::string OnlyMessage() {
    const auto boxes = zui::MessageBoxLog();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? "" : boxes[0].text + " | " + boxes[0].caption;
  }

  // Declared before the fakes, which hold its address. Sharing one log is what lets tests compare
  // the order of calls across different objects.
  wiztest::CallLog log_;
  wiztest::ScriptedObject workspace_{&log_, "Workspace."};
  wiztest::ScriptedObject fileView_{&log_, "TreeDesk."};
  wiztest::ScriptedObject faultHelp_{&log_, "FaultHelp."};
  wiztest::ScriptedObject projects_{&log_, "ProjHub."};
  wiztest::FakeApp app_{&log_};
  zc::ComPtr<IDispatch> object_;
  std::string kept_ = "0";
};

TEST_F(BlankProjWizardTest, RefusalsComeBeforeTheWizard) {
  // A row sets up one reason to refuse. projects is the workspace's list, split at semicolons:
  // "prog.abs" clashes with "prog" without its extension, and ";Prog;" clashes with "PROG"
  // whatever the case and the empty entries.
  struct Case {
    const char* name;
    const char* file;  // below C:
    const char* projects;
    const char* message;
  } cases[] = {
      {"prog ", "", "", "The project name must not begin or end with a blank."},
      {"prog", "w/prog/prog.zbp", "", "A project of that name exists in the folder already."},
      {"prog", "w/prog/other.zbp", "", "The folder holds a project already: choose another folder."},
      {"prog", "", "prog.abs;lib.abs", "The workspace has a project of that name already."},
      {"PROG", "", ";Prog;", "The workspace has a project of that name already."},
  };
  for (const Case& c : cases) {
    if (*c.file) sandbox().writeFile(c.file, "");
    projects_.AnswerText("ProjectData", c.projects);
    zui::ClearMessageBoxes();
    // Queued before Create, because the box comes up and must be answered inside that call.
    zt::AnswerMessageBoxes({IDOK});
    EXPECT_FALSE(Create(c.name, "C:\\w\\prog", false)) << c.name;
    EXPECT_EQ(OnlyMessage(), std::string(c.message) + " | New Project");
    // A project file left behind could refuse a later row with the wrong message.
    if (*c.file) std::remove(sandbox().native(c.file).c_str());
  }
  EXPECT_EQ(g_wizardRuns, 0);
  // The number of calls is left open; what matters is that asking for the project list is the one
  // call a refused project may make.
  for (const std::string& call : log_) EXPECT_EQ(call, "ProjHub.ProjectData(2, , )");
}

TEST_F(BlankProjWizardTest, ANewWorkspaceIsMadeFilledOpenedAndSavedInOrder) {
  // The doubled and the trailing backslash are deliberate: every path expected below has them
  // reduced to "C:\w\prog\".
  EXPECT_TRUE(Create("prog", "C:\\w\\\\prog\\", true));
  // RunSelectCpuWizard takes the names by position, so this order is binding: profile, project,
  // workspace.
  EXPECT_EQ(g_wizardFiles,
            (std::vector<std::string>{"C:\\w\\prog\\prog.ZBP", "C:\\w\\prog\\prog.zpr", "C:\\w\\prog\\prog.zws"}));
  // The workspace file comes before the project, and the workspace is opened only once project and
  // profile are in it. ProjectData is absent, as the current workspace's names don't matter to a
  // new one. No template files lie on the disk here, so no OpenFile follows.
  EXPECT_EQ(log_, (wiztest::CallLog{
                      "Workspace.CreateWorkspaceFile(C:\\w\\prog\\prog)",
                      "ProjHub.CreateBlankProject(C:\\w\\prog\\, prog, Vorn, VornH, , )",
                      "Workspace.AddProject(C:\\w\\prog\\prog, C:\\w\\prog\\prog)",
                      "Workspace.AddProfile(C:\\w\\prog\\prog, C:\\w\\prog\\prog.ZBP, FALSE)",
                      "Workspace.OpenWorkspace(C:\\w\\prog\\prog)",
                      "Workspace.WorkspaceName()",
                      "Workspace.SaveWorkspace(C:\\w\\prog\\prog.zws)",
                  }))
      << wiztest::Joined(log_);
}

TEST_F(BlankProjWizardTest, IntoTheCurrentWorkspaceTheFileViewIsToldAndADependencyLinked) {
  // The name "lib" doesn't clash with "prog", so creation goes ahead, and it is also the project
  // depended on.
  projects_.AnswerText("ProjectData", "lib.abs");
  // What the project service made from the template.
  sandbox().writeFile("w/prog/Readme.txt", "read me");
  sandbox().writeFile("w/prog/main.c", "int main(void) { return 0; }\n");
  EXPECT_TRUE(Create("prog", "C:\\w\\prog", false, 1, "lib"));
  // No AddProject or OpenWorkspace here: the file view is notified instead, first of the profile,
  // then of the link between lib and prog. The sources are opened last, after the save, with
  // main.c before the read-me although they were written the other way round.
  EXPECT_EQ(log_, (wiztest::CallLog{
                      "ProjHub.ProjectData(2, , )",
                      "ProjHub.CreateBlankProject(C:\\w\\prog\\, prog, Vorn, VornH, , )",
                      "CallNotify(0x3202, C:\\w\\prog\\prog.ZBP, , 0)",
                      "CallNotify(0x3203, lib, prog, 0)",
                      "CallNotify(0x3204, , , 0)",
                      "Workspace.WorkspaceName()",
                      "Workspace.SaveWorkspace(C:\\w\\prog\\prog.zws)",
                      "OpenFile(C:\\w\\prog\\main.c, 1)",
                      "OpenFile(C:\\w\\prog\\Readme.txt, 1)",
                  }))
      << wiztest::Joined(log_);
}

TEST_F(BlankProjWizardTest, AKeptFileTakesTheReadmeOutOfTheProject) {
  kept_ = "1";
  // The file exists, so its absence from the OpenFile calls comes from kept_ and not from a
  // missing file.
  sandbox().writeFile("w/prog/Readme.txt", "mine");
  EXPECT_TRUE(Create("prog", "C:\\w\\prog", false));
  // Stops the test before log_.size() - 3 could wrap round below zero.
  ASSERT_GE(log_.size(), 3u);
  // The last three calls are RemoveFile, WorkspaceName and SaveWorkspace, so the read-me is taken
  // out before the workspace is saved.
  EXPECT_EQ(log_[log_.size() - 3], "TreeDesk.RemoveFile(prog.abs, C:\\w\\prog\\Readme.txt)") << wiztest::Joined(log_);
  EXPECT_EQ(log_.back(), "Workspace.SaveWorkspace(C:\\w\\prog\\prog.zws)") << "the read-me is not opened";
}

TEST_F(BlankProjWizardTest, FailuresAnswerFalseAndStop) {
  // The call itself succeeds with S_OK, but its false result must count as a failure.
  workspace_.Answer("CreateWorkspaceFile", S_OK, false);
  EXPECT_FALSE(Create("prog", "C:\\w\\prog", true));
  EXPECT_EQ(log_.back(), "Workspace.CreateWorkspaceFile(C:\\w\\prog\\prog)");
  // Cleared so that the last entry checked below belongs to the second attempt.
  log_.clear();
  // S_FALSE passes SUCCEEDED, yet it too must count as a failure here.
  projects_.Answer("CreateBlankProject", S_FALSE);
  EXPECT_FALSE(Create("prog", "C:\\w\\prog", false));
  EXPECT_EQ(log_.back(), "ProjHub.CreateBlankProject(C:\\w\\prog\\, prog, Vorn, VornH, , )");
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(BlankProjWizardTest, ACancelledWizardClosesTheDialogAndMakesNothing) {
  // The answer is still TRUE, which lets the New dialog close; the empty log shows that no host
  // object was called, although a new workspace was asked for.
  g_choice.finished = false;
  EXPECT_TRUE(Create("prog", "C:\\w\\prog", true));
  EXPECT_EQ(g_wizardRuns, 1);
  EXPECT_TRUE(log_.empty()) << wiztest::Joined(log_);
}

TEST_F(BlankProjWizardTest, TheContractsAnswers) {
  CComVariant value;
  // Name is put-only and DISPID 8, get_TypeKindCnt, is get-only, so the opposite access finds no
  // member.
  EXPECT_EQ(zo::Invoke(object_.Get(), 1, DISPATCH_PROPERTYGET, {}, &value), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(zo::Invoke(object_.Get(), 8, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<LONG>(2))}),
            DISP_E_MEMBERNOTFOUND);
  // Cast down one interface at a time, the way the class derives, so that the compiler can adjust
  // the pointer at each step.
  auto* object = static_cast<blankprojwizard::CProjectTemplate*>(
      static_cast<wizardkit::IProjectTemplate*>(static_cast<IDispatch*>(object_.Get())));
  ASSERT_EQ(zo::Invoke(object_.Get(), 3, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<BYTE>(1))}), S_OK);
  EXPECT_TRUE(object->NewWorkspace());
  // DISPIDs 12 to 18 are the Enable members in ProjectField's order, from Name to AddToProject,
  // the one field that is off.
  const struct {
    DISPID id;
    bool answer;
  } enables[] = {{12, true}, {13, true}, {14, true}, {15, true}, {16, true}, {17, true}, {18, false}};
  for (const auto& e : enables) {
    ASSERT_EQ(zo::Invoke(object_.Get(), e.id, DISPATCH_METHOD, {CComVariant(static_cast<LONG>(0))}, &value), S_OK);
    EXPECT_EQ(value.boolVal != VARIANT_FALSE, e.answer) << e.id;
    // Another kind is refused, except by EnableCreateWorkspace.
    EXPECT_EQ(zo::Invoke(object_.Get(), e.id, DISPATCH_METHOD, {CComVariant(static_cast<LONG>(1))}, &value),
              e.id == 14 ? S_OK : E_INVALIDARG)
        << e.id;
  }
  // Opened by the file view's new-project command: no new workspace.
  fileView_.On("NewDialogOpen", [](std::vector<VARIANT*>&, VARIANT* result) {
    result->vt = VT_I4;
    result->lVal = 1;
    return S_OK;
  });
  // Scripted only after the loop, which expects 14 to be on: the same question now gets FALSE
  // because the file view reports its own command.
  ASSERT_EQ(zo::Invoke(object_.Get(), 14, DISPATCH_METHOD, {CComVariant(static_cast<LONG>(0))}, &value), S_OK);
  EXPECT_EQ(value.boolVal, VARIANT_FALSE);
}

// ---- the wizard's pages

class BlankProjWizardSheet : public BlankProjWizardTest {
 protected:
  // Handles travel as 32-bit values, so the result is narrowed before it becomes an HWND. Ask
  // again after each page change, since the answer is the page current at that moment.
  static HWND Page(HWND sheet) {
    return HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
  }
  std::vector<std::string> files_ = {"C:\\w\\prog\\prog.ZBP", "C:\\w\\prog\\prog.zpr", "C:\\w\\prog\\prog.zws"};
};

TEST_F(BlankProjWizardSheet, FamilyAndGroupGiveTheVariantAndTheFinishPageListsTheFiles) {
  using Page_ = blankprojwizard::CPropertyPageSelectCPU;
  std::vector<std::string> rows;
  // The flags start as the opposite of what is expected, so a hook that never ran fails the checks
  // at the end.
  bool groupShown = false, romShown = true, groupEnabled = false;
  // The hook works while RunSelectCpuWizard is inside its modal loop; whatever depends on live
  // windows must be read here, not after the call returns.
  zt::ModalHookScope hook([&](HWND sheet) {
    HWND page = Page(sheet);
    // Quor sorts first: the group pair is shown (a Vorn family is listed)
    // but only enabled for Vorn.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, Page_::kGroupCombo)));
    SendDlgItemMessageA(page, Page_::kFamilyCombo, CB_SETCURSEL, 1, 0);
    // Setting the selection by message sends no notification, so the page is told by hand, as if
    // the user had picked Vorn.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(Page_::kFamilyCombo, CBN_SELCHANGE),
                 static_cast<LPARAM>(GetDlgItem(page, Page_::kFamilyCombo).v));
    groupShown = IsWindowVisible(GetDlgItem(page, Page_::kGroupCombo));
    romShown = IsWindowVisible(GetDlgItem(page, Page_::kRomCombo));
    groupEnabled = IsWindowEnabled(GetDlgItem(page, Page_::kGroupCombo));
    // Entry 3 is "VornH". No notification is needed, because OnWizardNext reads this box when Next
    // is pressed.
    SendDlgItemMessageA(page, Page_::kGroupCombo, CB_SETCURSEL, 3, 0);
    zgdi::Image picture;
    EXPECT_TRUE(zui::SnapshotWindow(sheet, &picture));
    EXPECT_TRUE(zt::MatchesGolden(picture, BLANKPROJWIZARD_GOLDEN, "processor-page.png"));
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    // Next has changed the page, so the current one is fetched anew before its list is looked up.
    HWND list = GetDlgItem(Page(sheet), blankprojwizard::CPropertyPageFinish::kList);
    const LRESULT n = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[300] = {};
      LVITEMA item{};
      item.iSubItem = 0;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      // The row number goes in wParam; the item carries the column and the buffer, which the list
      // fills with at most 299 characters and a terminator.
      SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      rows.emplace_back(text);
    }
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
  });
  // The empty template folder does no harm: the sheet looks up its own, under the program path set
  // in SetUp.
  const WizardChoice choice = blankprojwizard::RunSelectCpuWizard("", files_);
  EXPECT_TRUE(choice.finished);
  EXPECT_EQ(choice.family, "Vorn");
  EXPECT_EQ(choice.variant, "VornH");
  EXPECT_EQ(choice.openReadme, "1");
  EXPECT_TRUE(groupShown);
  EXPECT_FALSE(romShown) << "no Kavel/C1 family is installed";
  EXPECT_TRUE(groupEnabled);
  // What will be made: then the chosen family's template files, by the names made.
  EXPECT_EQ(rows, (std::vector<std::string>{"C:\\w\\prog\\prog.ZBP", "C:\\w\\prog\\prog.zpr", "C:\\w\\prog\\prog.zws",
                                            "C:\\w\\prog\\main.c", "C:\\w\\prog\\Readme.txt"}));
}

TEST_F(BlankProjWizardSheet, BackOnTheProcessorPageCancels) {
  // Back ends the sheet with IDCANCEL instead of ID_WIZFINISH, so finished stays false. Without
  // that the modal call would not return, as the hook presses nothing else.
  zt::ModalHookScope hook([&](HWND sheet) { SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_BACK, 0); });
  EXPECT_FALSE(blankprojwizard::RunSelectCpuWizard("", files_).finished);
}

TEST(BlankProjWizardVariants, ByFamilyAndSelection) {
  EXPECT_EQ(blankprojwizard::VariantFor(0, 3), "VornH");
  EXPECT_EQ(blankprojwizard::VariantFor(0, 0), "");
  EXPECT_EQ(blankprojwizard::VariantFor(4, 2), "96k");
  // Family 1, Quor, has no variants, so its selection is ignored.
  EXPECT_EQ(blankprojwizard::VariantFor(1, 2), "");
  EXPECT_EQ(blankprojwizard::FamilyIndex("KavelC1"), 4);
  EXPECT_EQ(blankprojwizard::FamilyIndex("vorn"), -1) << "with case";
}

}  // namespace
