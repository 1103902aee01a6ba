// The project operations: path abbreviation, the place of dropped folders,
// the folder drop with its progress dialog, and the project commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include "operations.h"
#include "viewfixture.h"

namespace {

// The output window's service: OutputMessage(tab, 0, code, text, source).
class RecordingOutput : public tdtest::StackDispatch<IDispatch> {
 public:
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* id) override {
    *id = 1;
    return S_OK;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (params && params->cArgs == 5) {
      codes.push_back(params->rgvarg[2].lVal);
      texts.push_back(tdtest::VariantText(params->rgvarg[1]));
    }
    return S_OK;
  }
  std::vector<LONG> codes;
  std::vector<std::string> texts;
};

class OperationsTest : public tdtest::ViewFixture {
 protected:
  void SetUp() override {
    tdtest::ViewFixture::SetUp();
    svc.output = &output;
  }
  void RunUntilHidden(HWND dialog) {
    for (int i = 0; i < 2000 && IsWindowVisible(dialog); ++i) {
      zui::PumpUntilIdle();
      sandbox().clock().advance(60);
      zui::PumpUntilIdle();
      if (IsWindowVisible(dialog)) Sleep(2);
    }
  }
  // Drops a folder under the Main project, at its end.
  bool Drop(const std::string& path, std::function<void(treedesk::OperateFolderDrop&)> whileShown = nullptr) {
    treedesk::OperateFolderDrop drop(svc, *view, t.main, TVI_LAST, path, "Main");
    zt::ModalHookScope hook([&](HWND dialog) {
      if (whileShown) whileShown(drop);
      RunUntilHidden(dialog);
    });
    return drop.Run();
  }
  RecordingOutput output;
};

TEST_F(OperationsTest, PathAbbreviation) {
  const std::string path = "C:\\one_567890\\two_567890\\thr_567890\\fou_567890\\fiv_567890\\six_567890\\main_file.c";
  ASSERT_EQ(path.size(), 80u);
  treedesk::CSplitPath split(path);
  EXPECT_EQ(split.drive, "C:");
  EXPECT_EQ(split.name, "main_file");
  EXPECT_EQ(split.extension, ".c");
  EXPECT_EQ(split.Abbreviate(60), "C:\\...\\fou_567890\\fiv_567890\\six_567890\\main_file.c");
  EXPECT_EQ(split.Abbreviate(80), path);
  // No cut at 260 characters: a long path that fits stays whole.
  std::string longPath = "C:";
  while (longPath.size() < 300) longPath += "\\folder_789";
  longPath += "\\x.c";
  EXPECT_EQ(treedesk::CSplitPath(longPath).Abbreviate(400), longPath);
  // Nothing fits: the name is cut in its middle.
  const std::string shortened = treedesk::CSplitPath("C:\\a\\abcdefghijklmnopqrstuvwxyz.c").Abbreviate(20);
  EXPECT_LE(shortened.size(), 20u);
  EXPECT_EQ(shortened.rfind("C:\\...\\", 0), 0u);
  EXPECT_NE(shortened.find("..."), std::string::npos);
}

TEST_F(OperationsTest, DroppedFoldersGoBeforeFiles) {
  struct Case {
    HTREEITEM item;
    int position;
    HTREEITEM target, after;
  };
  const Case cases[] = {
      {t.main, 0, t.main, t.sources},       {t.utilAsm, 1, t.sources, TVI_FIRST}, {t.sources, 1, t.main, TVI_FIRST},
      {t.sources, 0, t.sources, TVI_FIRST}, {t.libFolder, 1, t.lib, TVI_FIRST},
  };
  for (const auto& c : cases) {
    treedesk::AnalizeDropNode drop(*view, c.item, c.position);
    EXPECT_EQ(drop.target, c.target) << view->NodeText(c.item) << " " << c.position;
    EXPECT_EQ(drop.after, c.after) << view->NodeText(c.item) << " " << c.position;
  }
}

TEST_F(OperationsTest, FolderDropAddsFoldersAndSourcesOnTheUiThread) {
  sandbox().writeFile("drop/lib.v2/b.c", "");
  sandbox().writeFile("drop/lib.v2/a.c", "");
  sandbox().writeFile("drop/lib.v2/notes.txt", "");
  sandbox().writeFile("drop/lib.v2/sub/c.asm", "");
  // A link back to the dropped folder is not walked again.
  ASSERT_EQ(::symlink(sandbox().native("drop\\lib.v2").c_str(), sandbox().native("drop\\lib.v2\\sub\\loop").c_str()),
            0);
  treedesk::OperateFolderDrop counter(svc, *view, t.main, TVI_LAST, "", "Main");
  std::vector<std::string> visited;
  EXPECT_EQ(counter.CountFolder("C:\\drop\\lib.v2", visited), 5) << "two folders and three sources";

  EXPECT_TRUE(Drop("C:\\drop\\lib.v2"));
  EXPECT_EQ(Children(t.main).back(), "lib");
  HTREEITEM lib = view->GetChildItem(t.main);
  while (view->GetNextSiblingItem(lib)) lib = view->GetNextSiblingItem(lib);
  EXPECT_EQ(Children(lib), (std::vector<std::string>{"sub"}));
  EXPECT_EQ(service.keys["PROJECT/Folder"], "lib;");
  EXPECT_EQ(service.keys["lib/Folder"], "sub;");
  std::vector<std::string> added;
  for (const auto& call : service.CallsNamed("AddFilesToFolder")) added.push_back(call.first + " " + call.value);
  EXPECT_EQ(added.size(), 3u) << "a.c, b.c and sub\\c.asm, never notes.txt";
  EXPECT_EQ(output.codes, (std::vector<LONG>{0x84000, 0x84100}));
  EXPECT_EQ(service.threads, std::set<DWORD>{GetCurrentThreadId()}) << "the worker's calls run on the UI thread";
}

TEST_F(OperationsTest, EmptyFolderAndRejectedFiles) {
  sandbox().writeFile("drop/empty/x/keep.c", "");
  treedesk::OperateFolderDrop counter(svc, *view, t.main, TVI_LAST, "", "Main");
  std::vector<std::string> visited;
  EXPECT_EQ(counter.CountFolder("C:\\drop\\empty\\x\\..\\..\\empty2", visited), 1) << "a folder that cannot be listed";

  ::mkdir(sandbox().native("drop\\none").c_str(), 0755);
  EXPECT_TRUE(Drop("C:\\drop\\none"));
  EXPECT_EQ(output.codes, (std::vector<LONG>{0x84000, 0x84100}));
  EXPECT_EQ(Children(t.main).back(), "none");

  output.codes.clear();
  output.texts.clear();
  service.rejected = {"C:\\drop\\empty\\x\\keep.c"};
  EXPECT_TRUE(Drop("C:\\drop\\empty\\x"));
  EXPECT_EQ(output.codes, (std::vector<LONG>{0x84000, 0x80150, 0x80800, 0x80801, 0x84100}));
  EXPECT_EQ(output.texts[3], "1 files could not be added.");
}

TEST_F(OperationsTest, CancelKeepsWhatWasAdded) {
  sandbox().writeFile("drop/top/sub/a.c", "");
  EXPECT_TRUE(Drop("C:\\drop\\top", [&](treedesk::OperateFolderDrop& drop) {
    service.onSetKey = [&drop] { drop.dialog->cancelled = 1; };
  }));
  EXPECT_EQ(Children(t.main).back(), "top");
  EXPECT_EQ(output.codes, (std::vector<LONG>{0x84000, 0x81200, 0x84100}));
  EXPECT_EQ(service.CallsNamed("AddFilesToFolder").size(), 0u);
}

TEST_F(OperationsTest, DroppedFolderNames) {
  EXPECT_EQ(treedesk::DroppedFolderName("C:\\x\\lib.v2"), "lib");
  EXPECT_EQ(treedesk::DroppedFolderName("C:\\x\\a;b"), "a_b") << "a \";\" would split the folder list";
}

TEST_F(OperationsTest, ProjectCommands) {
  EXPECT_TRUE(treedesk::OperateProjectCopy(svc, "Main").Run());
  EXPECT_EQ(Count("CopyProject"), 1u);
  EXPECT_TRUE(treedesk::OperateProjectRename(svc, view.get(), "Main", "Other").Run());
  EXPECT_EQ(Count("RenameProject"), 1u);
  EXPECT_EQ(Count("DrawDependencyView"), 1u);
  EXPECT_TRUE(treedesk::OperateProjectRemove(svc, {"Main", "My Lib"}).Run());
  EXPECT_EQ(Count("RemoveProject"), 2u);
  EXPECT_EQ(svc.suppressRefresh, 0);
}

}  // namespace
