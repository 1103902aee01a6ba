// TextWizard's file template: the file made from a name, folder and kind,
// the refusals and the project addition.
#include <string>

#include "filewizard_support.h"

namespace {

class TextWizardTest : public fwtest::FileWizardFixture {
 protected:
  void SetUp() override {
    fwtest::FileWizardFixture::SetUp();
    Start(filewizard::Flavor::Text, TEXTWIZARD_RES);
  }
};

TEST_F(TextWizardTest, NameWithoutExtensionTakesTheKindsAndMissingFoldersAreMade) {
  EXPECT_TRUE(Create(0, " main ", "C:\\w\\\\a\\b"));
  EXPECT_TRUE(sandbox().exists("w/a/b/main.c"));
  EXPECT_EQ(log_, (wiztest::CallLog{"OpenFile(C:\\w\\a\\b\\main.c, 1)"})) << wiztest::Joined(log_);
  // A typed extension stays, whatever the kind.
  EXPECT_TRUE(Create(0, "notes.txt", "C:\\w\\a\\b\\"));
  EXPECT_TRUE(sandbox().exists("w/a/b/notes.txt"));
  EXPECT_FALSE(sandbox().exists("w/a/b/notes.txt.c"));
}

TEST_F(TextWizardTest, AnExistingFileIsRefused) {
  sandbox().writeFile("w/main.c", "keep");
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(Create(0, "main", "C:\\w\\"));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "A file of that name exists already.");
  EXPECT_EQ(zui::MessageBoxLog()[0].caption, "New File");
  EXPECT_EQ(sandbox().readFile("w/main.c"), "keep");
  EXPECT_TRUE(log_.empty());
}

TEST_F(TextWizardTest, ATooLongPathIsRefusedBeforeAnyFolderIsMade) {
  const std::string deep = "C:\\long\\" + std::string(245, 'd') + "\\";
  const std::string path = deep + "main.c";
  ASSERT_EQ(path.size(), 260u);
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(Create(0, "main", deep.c_str()));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "The file " + path + " cannot be created.");
  EXPECT_EQ(zui::MessageBoxLog()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_FALSE(sandbox().exists("long"));
}

TEST_F(TextWizardTest, AddsIntoTheSelectedFolderOrAtProjectLevel) {
  selectedKind_ = 1;
  selected_ = "Sources";
  EXPECT_TRUE(Create(0, "a", "C:\\p\\", true, "prog"));
  selectedKind_ = 0;
  selected_ = "prog";
  EXPECT_TRUE(Create(0, "b", "C:\\p\\", true, "prog"));
  // The file view knows "prog" as "prog.abs".
  fileView_.On("FindProject", [](std::vector<VARIANT*>& args, VARIANT*) {
    wiztest::SetOutText(args[1], "prog.abs");
    return S_OK;
  });
  EXPECT_TRUE(Create(0, "c", "C:\\p\\", true, "prog"));
  EXPECT_EQ(
      log_,
      (wiztest::CallLog{
          "ProjHub.ProjectData(16, prog, )", "TreeDesk.GetSelectedItem(-1, )", "TreeDesk.FindProject(prog, )",
          "TreeDesk.AddFile(prog, Sources, C:\\p\\a.c)", "OpenFile(C:\\p\\a.c, 1)", "ProjHub.ProjectData(16, prog, )",
          "TreeDesk.GetSelectedItem(-1, )", "TreeDesk.FindProject(prog, )", "TreeDesk.AddFile(prog, , C:\\p\\b.c)",
          "OpenFile(C:\\p\\b.c, 1)", "ProjHub.ProjectData(16, prog, )", "TreeDesk.GetSelectedItem(-1, )",
          "TreeDesk.FindProject(prog, )", "TreeDesk.AddFile(prog.abs, , C:\\p\\c.c)", "OpenFile(C:\\p\\c.c, 1)"}))
      << wiztest::Joined(log_);
}

TEST_F(TextWizardTest, ARefusedAdditionDeletesTheFileAndSaysWhy) {
  addAnswer_ = S_FALSE;
  const struct {
    LONG code;
    std::string text;
  } cases[] = {
      {0x1121, "C:\\p\\main.c\nThe file cannot be added to the project."},
      {static_cast<LONG>(0x80041110), "No project is open."},
      {0x110D, "The file could not be added to the project."},
  };
  for (const auto& c : cases) {
    lastError_ = c.code;
    log_.clear();
    EXPECT_FALSE(Create(0, "main", "C:\\p\\", true, "other"));
    EXPECT_FALSE(sandbox().exists("p/main.c"));
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.back(), "FaultHelp.ShowMessageBox(New File, " + c.text + ", 0, 48, 7122, 0)")
        << wiztest::Joined(log_);
  }
}

TEST_F(TextWizardTest, CLanguageFilesAreRefusedForADKavelSA1Project) {
  projects_.AnswerText("ProjectData", "dkavelsa1");
  zt::AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_FALSE(Create(0, "main", "C:\\p\\", true, "prog"));
  EXPECT_FALSE(Create(0, "defs.H", "C:\\p\\", true, "prog"));
  EXPECT_EQ(zui::MessageBoxLog().size(), 2u);
  EXPECT_TRUE(Create(0, "notes.txt", "C:\\p\\", true, "prog"));
  EXPECT_FALSE(sandbox().exists("p/main.c"));
}

TEST_F(TextWizardTest, ListsNineKindsAndRefusesKindsOutsideThem) {
  EXPECT_EQ(KindCount(), 9);
  EXPECT_EQ(KindName(0), "C Source File");
  EXPECT_EQ(KindName(8), "C++ Source File");
  EXPECT_EQ(lastHr_, S_OK);
  KindName(9);
  EXPECT_EQ(lastHr_, E_INVALIDARG);
  CComVariant answer;
  EXPECT_EQ(zo::Invoke(object_.Get(), 8, DISPATCH_METHOD, {CComVariant(static_cast<LONG>(-1))}, &answer), E_INVALIDARG);
}

TEST_F(TextWizardTest, PutOnlyMembersRefuseAGetAndOneByteBoolsReadTrue) {
  CComVariant value;
  EXPECT_EQ(zo::Invoke(object_.Get(), 1, DISPATCH_PROPERTYGET, {}, &value), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(zo::Invoke(object_.Get(), 5, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<LONG>(3))}),
            DISP_E_MEMBERNOTFOUND);
  auto* object = static_cast<filewizard::CFileTemplate*>(
      static_cast<wizardkit::IFileTemplate*>(static_cast<IDispatch*>(object_.Get())));
  ASSERT_EQ(zo::Invoke(object_.Get(), 7, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<BYTE>(1))}), S_OK);
  EXPECT_TRUE(object->CheckAddToProject());
  ASSERT_EQ(zo::Invoke(object_.Get(), "CheckAddToProject", DISPATCH_PROPERTYPUT, {CComVariant(static_cast<BYTE>(0))}),
            S_OK);
  EXPECT_FALSE(object->CheckAddToProject());
  ASSERT_EQ(zo::Invoke(object_.Get(), 7, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<BYTE>(2))}), S_OK);
  EXPECT_TRUE(object->CheckAddToProject());
}

class TextWizardDKavelOnly : public fwtest::FileWizardFixture {};

TEST_F(TextWizardDKavelOnly, ListsSixKindsAndLetsCFilesPass) {
  sandbox().writeFile("inst/Config/Builder/Template/Vorn/Vorn.INI.bak", "");
  sandbox().writeFile("inst/Config/Builder/Template/DKavelSA1/DKavelSA1.INI", "[SYSTEM]\n");
  // Without the Vorn family: only DKavelSA1 is installed.
  Start(filewizard::Flavor::Text, TEXTWIZARD_RES);
  object_.Reset();
  std::remove(sandbox().native("inst/Config/Builder/Template/Vorn/Vorn.INI").c_str());
  ASSERT_EQ(filewizard::CFileTemplate::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object_)),
            S_OK);
  zo::Invoke(object_.Get(), 6, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<IUnknown*>(&app_))});
  EXPECT_EQ(KindCount(), 6);
  EXPECT_EQ(KindName(0), "C Header File");
  EXPECT_EQ(KindName(5), "C++ Source File");
  projects_.AnswerText("ProjectData", "DKavelSA1");
  EXPECT_TRUE(Create(0, "main.c", "C:\\p\\", true, "prog"));
}

}  // namespace
