// A project whose output folder climbs out of the workspace's folder
// (..\..\out, as a person may type it): F7 builds it there, and the Build
// tab says where its files go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiBuildFolders : public gui::GuiTest {
 protected:
  GuiBuildFolders() {
    workspace.Write("w/ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nA=.\\a\r\n");
    workspace.Write("w/a/A.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
    workspace.Write("w/a/A.zbp",
                    "[PROJECT]\r\nOutput=a.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\nSOURCECOUNT=1\r\n"
                    "SOURCE0=main.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=..\\..\\out\r\n");
    workspace.Write("w/a/main.c", "int main(void) {\n  return 0;\n}\n");
    args.push_back(workspace.WindowsPath("w/ws.zws"));
  }
  // The Build tab holds a line with the text (the question about the
  // linker command file is answered Build).
  bool buildLine(const std::string& part) {
    return waitUntil(
        [&](const Tree& t) {
          for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
            if (const Window* build = t.find(Match().withText("Build").ofClass("Button").inside(*box))) {
              click(*build);
              return false;
            }
          for (const Item& i : t.items)
            if (i.kind == "editline" && i.text.find(part) != std::string::npos) return true;
          return false;
        },
        "\"" + part + "\" in the Build tab");
  }
  gui::TestWorkspace workspace;
};

TEST_F(GuiBuildFolders, AnOutputFolderOutsideTheWorkspaceIsBuiltAndNamed) {
  ASSERT_TRUE(waitItem("treebutton", "a.abs files")) << output();
  key("F7");
  const std::string out = workspace.WindowsPath("out") + "\\";
  EXPECT_TRUE(buildLine("I-008-1410:Output files go to " + out + ", outside the workspace's folder")) << output();
  EXPECT_TRUE(buildLine("I-008-1420:Intermediate files go to " + out + ", outside the workspace's folder"));
  EXPECT_TRUE(buildLine("a.abs - 0 error(s), 0 warning(s)"));
  shot("built");
  EXPECT_TRUE(std::filesystem::exists(workspace.Folder() / "out" / "a.abs"));
  EXPECT_TRUE(std::filesystem::exists(workspace.Folder() / "out" / "main.rel"));
}

}  // namespace
