// The bookmark store over a scripted project file.
#include "textdesk/bookmarks.h"

#include <gtest/gtest.h>

#include "project_support.h"
#include "textdesk/sourcedoc.h"
#include "textdesk_support.h"

namespace textdesk_test {
namespace {

// Checks the functions that list, read, write, move and delete bookmarks, each kept in a scripted
// project file as a "path,line" value under its name. Tests fill or inspect the project's map
// directly and use the store's functions for the other half, so each direction is checked against
// the raw text. The hooks into open documents are global, so teardown puts the defaults back after
// a test has replaced one.
class BookmarkStoreTest : public TextDeskTest {
 protected:
  void SetUp() override {
    TextDeskTest::SetUp();
    workspace = NewProjectWorkspace(project);
    app_->objects["Zelt.Workspace"] = workspace.Get();
    app_->workspacePath = "C:\\Proj";
  }
  void TearDown() override {
    SourceQueries() = SourceServiceQueries();
    TextDeskTest::TearDown();
  }

  ProjectFile project;
  // Another name for the project's map, not a copy; it must be declared after project.
  std::map<std::string, std::string>& stored = project.keys;
  zc::ComPtr<ScriptedObject> workspace;
};

TEST_F(BookmarkStoreTest, NamesAndValues) {
  stored = {{"first", "src\\main.c,12"}, {"zero", "main.c,0"}, {"broken", "nocomma"}, {"abs", "D:\\x\\y.c,3"}};
  std::vector<CString> names;
  textdesk::GetBookmarkNames(names);
  ASSERT_EQ(names.size(), 4u);
  struct Case {
    const char *name, *path;
    int line;
  };
  const Case cases[] = {{"first", "C:\\Proj\\src\\main.c", 12},
                        {"zero", "C:\\Proj\\main.c", 0},
                        {"broken", "", 0},
                        {"abs", "D:\\x\\y.c", 3},
                        {"missing", "", 0}};
  for (const Case& c : cases) {
    CString path;
    // Starts at -1, so a 0 proves that the read wrote the line, even for a missing name.
    int line = -1;
    textdesk::ReadBookmark(c.name, path, line);
    EXPECT_EQ(path, c.path) << c.name;
    EXPECT_EQ(line, c.line) << c.name;
  }
}

TEST_F(BookmarkStoreTest, LongValuesKeepTheirLine) {
  // Longer than MAX_PATH (260), so a read cut at that length would lose the ",77" at the end.
  const std::string folder(300, 'd');
  stored["deep"] = folder + "\\a.c,77";
  CString path;
  int line = 0;
  textdesk::ReadBookmark("deep", path, line);
  EXPECT_EQ(line, 77);
  EXPECT_EQ(std::string(path), "C:\\Proj\\" + folder + "\\a.c");
}

TEST_F(BookmarkStoreTest, WriteUpdateDelete) {
  textdesk::WriteBookmark("b", "C:\\Proj\\src\\b.c", 5);
  ASSERT_EQ(stored.count("b"), 1u);
  EXPECT_EQ(stored["b"].substr(stored["b"].size() - 2), ",5");
  textdesk::UpdateBookmarkLine("b", 9);
  CString path;
  int line = 0;
  textdesk::ReadBookmark("b", path, line);
  EXPECT_EQ(path, "C:\\Proj\\src\\b.c");
  EXPECT_EQ(line, 9);
  // Unsaved edits of the open document correct the line.
  SourceQueries().realLine = [](const CString&, LONG l, LONG& real) {
    real = l + 2;
    return TRUE;
  };
  textdesk::ReadBookmark("b", path, line);
  EXPECT_EQ(line, 11);
  textdesk::DeleteBookmark("b");
  EXPECT_TRUE(stored.empty());
}

TEST_F(BookmarkStoreTest, NothingWithoutAProject) {
  project.open = false;
  stored = {{"first", "main.c,1"}};
  std::vector<CString> names;
  textdesk::GetBookmarkNames(names);
  EXPECT_TRUE(names.empty());
  textdesk::WriteBookmark("x", "C:\\Proj\\x.c", 1);
  // The write is dropped without a project: the map still holds only "first".
  EXPECT_EQ(stored.size(), 1u);
}

}  // namespace
}  // namespace textdesk_test
