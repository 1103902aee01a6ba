// The tree tables, the folder tree of add-files calls and the family
// groups of the companion tree.
#include <gtest/gtest.h>

#include "projhub/treenodetable.h"

using namespace projhub;

namespace {

TEST(TreeNodeTable, KeepsOneTextPerItem) {
  CTreeNodeTable table;
  table.Add(HTREEITEM(5u), "C:\\a\\x.c");
  table.Add(HTREEITEM(5u), "C:\\a\\y.c");
  table.Add(HTREEITEM(9u), "C:\\a\\Z.H");
  std::string text;
  ASSERT_TRUE(table.Lookup(HTREEITEM(5u), text));
  EXPECT_EQ(text, "C:\\a\\y.c");
  EXPECT_FALSE(table.Lookup(HTREEITEM(6u), text));
  EXPECT_EQ(table.FindItem("c:\\A\\z.h"), HTREEITEM(9u));
  EXPECT_EQ(table.FindItem("C:\\a\\x.c"), nullptr);
  EXPECT_TRUE(table.Remove(HTREEITEM(9u)));
  EXPECT_FALSE(table.Remove(HTREEITEM(9u)));
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(table.Tree(), nullptr);
}

// A folder node with its filters and sub-folders.
CAddFileData* Folder(const char* name, std::vector<std::string> filters, std::vector<CAddFileData*> children = {}) {
  auto* node = new CAddFileData;
  node->m_strFolder = name;
  node->m_arrFilters = std::move(filters);
  node->m_children = std::move(children);
  return node;
}

TEST(AddFileData, TheDeepestFolderThenTheFirstSiblingTakesAFile) {
  CAddFileData root;
  root.m_strFolder = "PROJECT";
  root.m_children = {Folder("Headers", {"h", "inc"}, {Folder("Public", {"H"})}), Folder("More", {"h"}),
                     Folder("Sources", {"c"})};
  struct Case {
    const char* path;
    const char* extension;
    const char* folder;  // "" for none
  } cases[] = {{"C:\\a.h", "h", "Public"},
               {"C:\\b.inc", "inc", "Headers"},
               {"C:\\c.c", "C", "Sources"},
               {"C:\\d.txt", "txt", ""}};
  for (const Case& c : cases) {
    const bool taken = root.Route(c.path, c.extension);
    EXPECT_EQ(taken, *c.folder != '\0') << c.path;
  }
  EXPECT_EQ(root.m_children[0]->m_children[0]->m_arrFiles, (std::vector<std::string>{"C:\\a.h"}));
  EXPECT_EQ(root.m_children[0]->m_arrFiles, (std::vector<std::string>{"C:\\b.inc"}));
  EXPECT_TRUE(root.m_children[1]->m_arrFiles.empty());
  // A routed file is known by its base name among source extensions.
  EXPECT_TRUE(root.Contains("c.asm"));
  EXPECT_FALSE(root.Contains("A.H"));
  EXPECT_FALSE(root.Contains("e.c"));
}

TEST(FamilyGroups, ByFamilyName) {
  struct Case {
    const char* family;
    int group;
  } cases[] = {{"Vorn", 1},     {"quor", 2},    {"QuorA", 2}, {"Kavel", 3}, {"Kavel/C", 3},
               {"KAVEL/C1", 3}, {"Kavel/X", 3}, {"", 0},      {"Other", 0}, {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetFamilyGroup(c.family), c.group) << (c.family ? c.family : "null");
}

}  // namespace
