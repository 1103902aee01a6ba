// The symbol property view: the property rows of variables and functions
// and the opening and closing of their nodes.
#include "appworld.h"
#include "rlproperty.h"

namespace rltest {
namespace {

using Listed = std::vector<std::pair<std::string, std::string>>;

TEST(PropertyRowsOf, ARegisterVariableWithTwoLifeRanges) {
  OmfWrapper omf;
  OmfVariableInfo v;
  v.name = "r";
  v.kind = 2;  // register
  v.lifeRanges = std::make_unique<OmfLifeRanges>();
  v.lifeRanges->registerNumber = 5;
  v.lifeRanges->ranges = {{0x1000, 0x1010}, {0x1020, 0x1030}};
  PropertyList list;
  list.Reset(VariableProperties(omf, "a.c", v));
  const Listed closed = list.listed;
  ASSERT_EQ(9u, closed.size());
  EXPECT_EQ(std::make_pair(std::string("Aux"), std::string("0x00000005")), closed[6]);
  EXPECT_EQ(std::make_pair(std::string("+Life"), std::string("2")), closed[7]);
  EXPECT_EQ("Section Name", closed[3].first);
  EXPECT_EQ("NULL", closed[3].second);
  // Opening: start and end twice, indented by two blanks; the last one chosen.
  EXPECT_EQ(11, list.Toggle(7));
  ASSERT_EQ(13u, list.listed.size());
  EXPECT_EQ("-Life", list.listed[7].first);
  EXPECT_EQ(
      (Listed{{"  start", "0x00001000"}, {"  end", "0x00001010"}, {"  start", "0x00001020"}, {"  end", "0x00001030"}}),
      Listed(list.listed.begin() + 8, list.listed.begin() + 12));
  // Closing removes exactly those four rows; the row above is chosen.
  EXPECT_EQ(6, list.Toggle(7));
  Listed reopened = closed;
  EXPECT_EQ(reopened, list.listed);
  // A row that is no node does nothing.
  EXPECT_EQ(-1, list.Toggle(0));
  EXPECT_EQ(-1, list.Toggle(99));
  // Without life ranges: "Life" "0".
  v.lifeRanges.reset();
  list.Reset(VariableProperties(omf, "", v));
  EXPECT_EQ(std::make_pair(std::string("Life"), std::string("0")), list.listed[7]);
  EXPECT_EQ("NULL", list.listed[2].second);
}

TEST(PropertyRowsOf, ANodeOnTheLastRowOpensAtTheEnd) {
  PropertyRows rows;
  rows.Add("A", "1");
  rows.Add("+B", "2");
  rows.Add("c", "3", 1);
  rows.Add("+d", "4", 1);
  rows.Add("e", "5", 2);
  PropertyList list;
  list.Reset(rows);
  ASSERT_EQ((Listed{{"A", "1"}, {"+B", "2"}}), list.listed);
  EXPECT_EQ(3, list.Toggle(1));
  EXPECT_EQ((Listed{{"A", "1"}, {"-B", "2"}, {"  c", "3"}, {"  +d", "4"}}), list.listed);
  EXPECT_EQ(4, list.Toggle(3));
  EXPECT_EQ("    e", list.listed[4].first);
}

class RlProperty : public RlLoggedApp {};

TEST_F(RlProperty, FunctionsWithAndWithoutArguments) {
  Start("-sym -log " + log);
  auto* frame = dynamic_cast<CPPTreeFrame*>(Frame().viewList.tree.OpenView(15, nullptr));
  ASSERT_TRUE(frame);
  CPPTreeTreeView* tree = frame->tree();
  CPPTreeView* list = frame->list();
  ASSERT_TRUE(tree && list);
  CTreeCtrl& t = tree->GetTreeCtrl();
  HTREEITEM program = t.GetRootItem();
  EXPECT_TRUE(tree->FindItem("table", program));
  HTREEITEM source = tree->FindItem("logged.c", program);
  ASSERT_TRUE(source);
  auto Value = [&](const std::string& name) {
    for (const auto& [n, v] : list->properties.listed)
      if (n == name) return v;
    return std::string("(none)");
  };
  t.SelectItem(tree->FindItem("main", source));
  EXPECT_EQ("main", Value("Symbol Name"));
  EXPECT_EQ("NULL", Value("Arguments"));
  EXPECT_EQ(list->properties.listed.size(), static_cast<std::size_t>(list->GetListCtrl().GetItemCount()));
  t.SelectItem(tree->FindItem("bump", source));
  EXPECT_EQ("1", Value("+Arguments"));
  // The program item empties the list.
  t.SelectItem(program);
  EXPECT_EQ(0, list->GetListCtrl().GetItemCount());
  // The static of bump, a local variable of kind 5.
  HTREEITEM bump = tree->FindItem("bump", source);
  t.SelectItem(tree->FindItem("calls", bump));
  EXPECT_EQ("calls", Value("Symbol Name"));
  EXPECT_EQ("bump", Value("Function Name"));
  // Each item shows the image of its kind, from the six loaded pictures.
  ASSERT_TRUE(t.GetImageList(TVSIL_NORMAL));
  EXPECT_EQ(6, t.GetImageList(TVSIL_NORMAL)->GetImageCount());
  const std::pair<HTREEITEM, int> images[] = {
      {program, 0}, {source, 1}, {bump, 2}, {tree->FindItem("table", program), 3}, {tree->FindItem("calls", bump), 5}};
  for (const auto& [item, expected] : images) {
    int image = -1, selected = -1;
    ASSERT_TRUE(item);
    EXPECT_TRUE(t.GetItemImage(item, image, selected));
    EXPECT_EQ(expected, image) << t.GetItemText(item);
    EXPECT_EQ(expected, selected);
  }
}

TEST_F(RlProperty, OnlyWithTheSymOption) {
  Start("-log " + log);
  EXPECT_EQ(nullptr, app->templateOf(172));
}

}  // namespace
}  // namespace rltest
