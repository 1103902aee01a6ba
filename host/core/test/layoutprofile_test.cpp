// The window-layout profile and its tree strategy.
#include "zelthost/layoutprofile.h"

#include <gtest/gtest.h>

#include "testkit/sandbox.h"

using zhost::CMySECPTNStrategyProfile;
using zhost::CProfileData;

namespace {

class LayoutProfile : public zt::SandboxTest {};

std::string Value(const CProfileData& p, const char* section, const char* key) {
  char buffer[512];
  return p.GetProfileValue(section, key, buffer, sizeof buffer) ? buffer : "<none>";
}

TEST_F(LayoutProfile, ReadsKeysInsideSectionsOnly) {
  // Holds a key before the first section, a comment, a blank line, a line without '=', a repeated
  // key and both kinds of line ending.
  sandbox().writeFile("w.zlo", "a=before\n# note\n\n[Root]\na=b=c\nnoequals\nx=1\nx=2\n[Root.Child]\r\nk=v\r\n");
  CProfileData p;
  ASSERT_TRUE(p.ReadProfile("C:\\w.zlo"));
  EXPECT_EQ(p.GetPath(), "C:\\w.zlo");
  ASSERT_EQ(p.GetSections().size(), 2u);
  // The line is split at its first '=', so the value may contain more of them. The "a" before the
  // first section is dropped.
  EXPECT_EQ(Value(p, "Root", "a"), "b=c");
  EXPECT_EQ(Value(p, "Root", "x"), "1");
  EXPECT_EQ(Value(p, "Root", "X"), "<none>");  // keys keep their case
  EXPECT_EQ(Value(p, "Root.Child", "k"), "v");
  std::vector<std::string> keys;
  EXPECT_TRUE(p.GetProfileKeys("Root", keys));
  // The repeated x is listed once, with its first value, and the line without '=' gives no key.
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "x"}));
  EXPECT_FALSE(p.GetProfileKeys("None", keys));
  EXPECT_FALSE(p.ReadProfile("C:\\missing.zlo"));
}

// Looking up a repeated section finds the last one, while writing puts out both in their order.
TEST_F(LayoutProfile, DuplicateSectionsAreKeptAndTheLastIsFound) {
  sandbox().writeFile("d.zlo", "[S]\nk=first\n[S]\nk=second\n");
  CProfileData p;
  ASSERT_TRUE(p.ReadProfile("C:\\d.zlo"));
  EXPECT_EQ(Value(p, "S", "k"), "second");
  ASSERT_TRUE(p.WriteProfile("C:\\d.zlo"));
  EXPECT_EQ(sandbox().readFile("d.zlo"), "[S]\r\nk=first\r\n[S]\r\nk=second\r\n");
  // Deleting the first leaves the second to be found.
  EXPECT_TRUE(p.DeleteProfileSection("s"));
  // Deletion took the first section, otherwise this would find "first". The name was given as "s",
  // so deleting ignores case in section names.
  EXPECT_EQ(Value(p, "S", "k"), "second");
  EXPECT_TRUE(p.DeleteProfileSection("S"));
  EXPECT_EQ(Value(p, "S", "k"), "<none>");
  EXPECT_FALSE(p.DeleteProfileSection("S"));
}

TEST_F(LayoutProfile, SetKeepsTheFirstValueAndWritesInStoredOrder) {
  CProfileData p;
  p.SetProfileValue("Frame", "b", "2");
  p.SetProfileValue("Frame", "a", "1");
  // Setting a key that already exists changes nothing, so "b" stays "2" in the file below.
  p.SetProfileValue("Frame", "b", "changed");
  p.SetProfileValue("Bar", "x", "");
  ASSERT_TRUE(p.WriteProfile("C:\\n.zlo"));
  EXPECT_EQ(sandbox().readFile("n.zlo"), "[Frame]\r\nb=2\r\na=1\r\n[Bar]\r\nx=\r\n");
  CProfileData back;
  ASSERT_TRUE(back.ReadProfile("C:\\n.zlo"));
  EXPECT_EQ(Value(back, "Frame", "b"), "2");
  EXPECT_EQ(Value(back, "Bar", "x"), "");
  back.ClearProfile();
  EXPECT_TRUE(back.GetSections().empty());
  // Writing does not create a missing folder; it fails.
  EXPECT_FALSE(p.WriteProfile("C:\\nofolder\\n.zlo"));
}

TEST_F(LayoutProfile, ValuesAreCutToTheBufferBetweenCharacters) {
  CProfileData p;
  // The value is five bytes, "ab" and one character of three bytes. A buffer of five has room for
  // four and the terminator, which would split that character, so the cut falls after "ab".
  p.SetProfileValue("S", "k", "ab\xE3\x81\x82");
  char buffer[5];
  ASSERT_TRUE(p.GetProfileValue("S", "k", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "ab");
  // A missing key still writes the buffer, leaving it empty instead of with its old text.
  char missing[4] = "xyz";
  EXPECT_FALSE(p.GetProfileValue("S", "none", missing, sizeof missing));
  EXPECT_STREQ(missing, "");
}

TEST_F(LayoutProfile, StrategyKeepsNodesChildrenAndValues) {
  CMySECPTNStrategyProfile s("C:\\layout.zlo");
  const std::string root = CMySECPTNStrategyProfile::NodePath({"Workspace"});
  const std::string bar = CMySECPTNStrategyProfile::NodePath({"Workspace", "Bars", "Output"});
  EXPECT_EQ(bar, "Workspace.Bars.Output");
  s.WriteNodeValue(root, "Version", "2");
  s.WriteNodeChildren(root, {"Bars", "Frames"});
  // Longer than a node value can be read back: of the 300 characters, 255 are returned below.
  s.WriteNodeValue(bar, "Docked", std::string(300, 'd').c_str());
  ASSERT_TRUE(s.Save());

  CMySECPTNStrategyProfile back("C:\\layout.zlo");
  ASSERT_TRUE(back.Load());
  // Child entries are known by the exact prefix "ptn_Child", and their numbers may have gaps.
  // "PTN_child3" differs in case and so is an ordinary key.
  back.GetProfile().SetProfileValue(root.c_str(), "ptn_Child12", "Twelfth");
  back.GetProfile().SetProfileValue(root.c_str(), "PTN_child3", "plain");
  std::vector<std::string> children{"stale"}, keys, values;
  // The lists are replaced, not added to, so "stale" must be gone. Child entries do not show up
  // among the keys.
  ASSERT_TRUE(back.ReadNode(root, children, keys, values));
  EXPECT_EQ(children, (std::vector<std::string>{"Bars", "Frames", "Twelfth"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"Version", "PTN_child3"}));
  EXPECT_EQ(values, (std::vector<std::string>{"2", "plain"}));
  ASSERT_TRUE(back.ReadNode(bar, children, keys, values));
  EXPECT_EQ(values, (std::vector<std::string>{std::string(255, 'd')}));

  // An unknown node reads as an empty one and succeeds; only an empty path is refused.
  EXPECT_TRUE(back.ReadNode("Workspace.None", children, keys, values));
  EXPECT_TRUE(children.empty() && keys.empty() && values.empty());
  EXPECT_FALSE(back.ReadNode("", children, keys, values));
  std::vector<std::string> nodeKeys{"stale"};
  EXPECT_TRUE(back.GetNodeKeys(bar, nodeKeys));
  EXPECT_EQ(nodeKeys, (std::vector<std::string>{"Docked"}));
  EXPECT_FALSE(back.GetNodeKeys("", nodeKeys));
  // A deleted node then looks like one that never existed: its keys are read with success but the
  // list is empty.
  EXPECT_TRUE(back.DeleteNode(bar));
  EXPECT_TRUE(back.GetNodeKeys(bar, nodeKeys));
  EXPECT_TRUE(nodeKeys.empty());
  EXPECT_FALSE(back.DeleteNode(""));
}

}  // namespace
