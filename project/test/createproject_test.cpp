// Project creation from the shipped Vorn family template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kitbag/program.h"
#include "modelfixture.h"
#include "oleaut/bstr.h"
#include "projhub/createproject.h"
#include "projhub/modelentries.h"
#include "projhub/projectdata.h"
#include "testkit/dialogs.h"
#include "ui/msgbox.h"

using namespace projhub;

namespace {

// Every test starts with a copy of the shipped templates inside its sandbox, so a test may
// overwrite a template file without touching the originals.
class CreateFromTemplate : public projtest::ModelTest {
 protected:
  void SetUp() override {
    projtest::ModelTest::SetUp();
    // The program path puts the installation root at C:\Zelt, the same root the arguments pass as
    // their last text. The templates are copied below that folder to match.
    KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
    namespace fs = std::filesystem;
    const fs::path to = sandbox().native("Zelt/Config/Builder/Template");
    fs::create_directories(to);
    // The copy is recursive because each family keeps its files in a subfolder, such as
    // Template/Vorn/main.c.
    fs::copy(PROJHUB_TEMPLATES, to, fs::copy_options::recursive);
  }
  // The six creation arguments; the fifth starts as a number.
  struct Arguments {
    VARIANT values[6];
    VARIANT* pointers[6];
    // The folder must end in a backslash because the parts are simply joined: "C:\new\" and "demo"
    // give "C:\new\demo.zbp". The pointers refer to this object's own values, so an Arguments
    // object is used in place and not copied.
    Arguments(const std::string& folder, const std::string& name, const std::string& choice) {
      const std::string texts[6] = {folder + name + ".zbp", name, "Vorn", choice, "", "C:\\Zelt\\"};
      for (int i = 0; i < 6; ++i) {
        VariantInit(&values[i]);
        values[i].vt = VT_BSTR;
        values[i].bstrVal = zo::BstrFromAnsi(texts[i]);
        pointers[i] = &values[i];
      }
      // The loop gave this slot a string, which has to be freed before the type changes to a
      // number. The number 7 then shows whether the call really stored a string result.
      VariantClear(&values[4]);
      values[4].vt = VT_I4;
      values[4].lVal = 7;
    }
    // This also frees whatever string the call left in the fifth slot.
    ~Arguments() {
      for (VARIANT& v : values) VariantClear(&v);
    }
    std::string Result() const {
      return values[4].vt == VT_BSTR ? zo::AnsiFromBstr(values[4].bstrVal) : "<not a string>";
    }
  };
  std::string Profile(const char* rel, const char* section, const char* key) {
    char value[1024] = {};
    GetPrivateProfileStringA(section, key, "", value, sizeof value, ("C:\\" + std::string(rel)).c_str());
    return value;
  }
};

TEST_F(CreateFromTemplate, TemplateFilesAreCopiedWithTheirMacrosReplaced) {
  Arguments args("C:\\new\\", "demo", "VornH1");
  ASSERT_TRUE(ModelCreateProject(0, args.pointers, 0));
  EXPECT_EQ(args.Result(), "0");
  const std::string main = sandbox().readFile("new/main.c");
  EXPECT_NE(main.find("/* demo: "), std::string::npos);
  EXPECT_EQ(main.find("$(TARGET_NAME)"), std::string::npos);
  // The heap define stays off: a creation has no memory layout.
  EXPECT_NE(sandbox().readFile("new/startup.c").find("#define  __USE_HEAP     0"), std::string::npos);
  EXPECT_TRUE(sandbox().exists("new/vorn.lcf"));
  EXPECT_EQ(Profile("new\\demo.ZBP", "PROJECT", "Output"), "demo.abs");
  EXPECT_EQ(Profile("new\\demo.ZBP", "PROJECT", "TARGET_CPU"), "Vorn");
  for (const char* section : {"PROJECT!MACRO!Debug", "PROJECT!MACRO!Release"}) {
    const std::string compile = Profile("new\\demo.ZBP", section, "DefaultCompile");
    // The group choice VornH1 has to end up as bank option 3, placed last.
    EXPECT_EQ(compile.substr(compile.size() - 5), " -Nb3") << section;
    // The template's default bank gave way: one bank option only.
    EXPECT_EQ(compile.find("-Nb"), compile.size() - 4) << compile;
  }
  // Debug links with the debug information; the linker takes the map
  // file as the next word; start-up and run-time libraries come along.
  EXPECT_EQ(Profile("new\\demo.ZBP", "PROJECT!MACRO!Debug", "DefaultLink"),
            "-ga -o.\\Debug\\demo.abs -lf .\\Debug\\demo.map cVornstart.rel cVornio.lib cVornml.lib");
}

TEST_F(CreateFromTemplate, UnknownReferencesStayAndBlanksQuoteTheLinkOutput) {
  // One known macro, one unknown and one that depends on the choice. With an empty choice the chip
  // falls back to the family name, Vorn.
  sandbox().writeFile("Zelt/Config/Builder/Template/Vorn/main.c", "$(TARGET_NAME) $(NO_SUCH) $(TARGET_CHIP)\n");
  Arguments args("C:\\two\\", "my app", "");
  ASSERT_TRUE(ModelCreateProject(0, args.pointers, 0));
  EXPECT_EQ(sandbox().readFile("two/main.c"), "my app $(NO_SUCH) Vorn\n");
  // Only the path after -o is quoted; the map path after -lf keeps its blank bare.
  EXPECT_EQ(Profile("two\\my app.ZBP", "PROJECT!MACRO!Release", "DefaultLink"),
            "-o\".\\Release\\my app.abs\" -lf .\\Release\\my app.map cVornstart.rel cVornio.lib cVornml.lib");
  // Without a group choice the template's own default bank stays, so the
  // compiler page takes the new project as it is.
  EXPECT_EQ(Profile("two\\my app.ZBP", "PROJECT!MACRO!Debug", "DefaultCompile"), "-g -Nb0");
}

TEST_F(CreateFromTemplate, DeclinedReplaceAndExistingProfile) {
  sandbox().writeFile("three/main.c", "mine\n");
  sandbox().writeFile("three/demo.ZBP", "[PROJECT]\r\nOutput=old.abs\r\n");
  Arguments args("C:\\three\\", "demo", "");
  // Cancel declines replacing main.c, and OK closes the message about the profile that already
  // exists.
  zt::AnswerMessageBoxes({IDCANCEL, IDOK});
  EXPECT_FALSE(ModelCreateProject(0, args.pointers, 0));
  EXPECT_EQ(args.Result(), "1");
  EXPECT_EQ(sandbox().readFile("three/main.c"), "mine\n");
  // Declining one file does not end the copying: startup.c still arrives. The reported error is
  // the existing profile, which keeps its old content.
  EXPECT_TRUE(sandbox().exists("three/startup.c"));
  EXPECT_EQ(model().m_lastErrorCode, kErrorCreateExists);
  EXPECT_NE(model().m_lastErrorText.find("C:\\three\\demo.ZBP"), std::string::npos);
  EXPECT_EQ(Profile("three\\demo.ZBP", "PROJECT", "Output"), "old.abs");
}

TEST_F(CreateFromTemplate, BlankProjectsGetTheirSourceLibraryProjectsOnlyTheirProfile) {
  Arguments blank("C:\\b\\", "empty", "");
  ASSERT_TRUE(ModelCreateProject(2, blank.pointers, 1));
  // The blank project's one source prints through putchar.
  const std::string main = sandbox().readFile("b/main.c");
  EXPECT_NE(main.find("putchar"), std::string::npos) << main;
  EXPECT_NE(main.find("Hello from empty!"), std::string::npos) << main;
  EXPECT_FALSE(sandbox().exists("b/hello.c"));
  EXPECT_EQ(Profile("b\\empty.ZBP", "PROJECT", "SOURCE0"), "main.c");
  EXPECT_EQ(Profile("b\\empty.ZBP", "PROJECT", "Output"), "empty.abs");
  Arguments library("C:\\l\\", "tools", "");
  ASSERT_TRUE(ModelCreateProject(1, library.pointers, 0));
  // The library kind changes the extension of the output from .abs to .lib.
  EXPECT_EQ(Profile("l\\tools.ZBP", "PROJECT", "Output"), "tools.lib");
  EXPECT_EQ(library.Result(), "0");
  // A family without a template: its empty profile name cannot be read.
  Arguments none("C:\\n\\", "x", "");
  // The old string is freed before the slot takes a new one. The type stays a string, so the
  // destructor frees the replacement.
  SysFreeString(none.values[2].bstrVal);
  none.values[2].bstrVal = zo::BstrFromAnsi("Nowhere");
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(ModelCreateProject(2, none.pointers, 1));
  EXPECT_EQ(model().m_lastErrorCode, kErrorCreateFile);
}

}  // namespace
