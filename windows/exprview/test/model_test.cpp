// The watch model over scripted variable objects of the debugger server:
// display names, the classes the factory chooses, value and name texts,
// writes and their history, bit-fields, composites, members and ranges.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "debuggerfakes/fakevariable.h"
#include "model/composite.h"
#include "model/scalar.h"
#include "model/texts.h"
#include "model/variable.h"

namespace evmodel {
namespace {

using exprview::VariableDecorator;

class TestOwner : public exprview::VariableOwner {
 public:
  bool showType = false, showScope = false, showAddress = false, keepChange = false, linkDown = false, running = false,
       periodical = false;
  bool ShowType() const override { return showType; }
  bool ShowScope() const override { return showScope; }
  bool ShowAddress() const override { return showAddress; }
  bool KeepChange() const override { return keepChange; }
  bool LinkDown() const override { return linkDown; }
  bool TargetRunning() const override { return running; }
  std::string FormatAddress(LONG address) const override {
    char text[32];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(static_cast<std::uint32_t>(address)));
    return text;
  }
  bool InPeriodicalSet(const VariableDecorator*) const override { return periodical; }
};

class WatchModelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    items_.clear();
    exprview::FreeWatchModel();
  }
  dbgfake::VariableScript& Script(const std::string& expression) { return vars_.scripts[expression]; }
  // A top-level item kept until the test ends (members go first).
  VariableDecorator* Item(const std::string& expression, SHORT radix = 0) {
    VariableDecorator* item = VariableDecorator::Make(&owner_, expression, nullptr, radix);
    if (item) items_.emplace_back(item);
    return item;
  }
  // The member item of a composite item, as the page makes it.
  VariableDecorator* MemberItem(VariableDecorator* parent, std::uint32_t index, SHORT radix = 0) {
    exprview::CompositeVariable* composite = parent->AsComposite();
    exprview::CompositeVariableMember* member = composite->Member(index);
    std::string expression;
    composite->GetMemberExpression(expression, member);
    exprview::StructVariable* bitfieldParent =
        composite->AsStruct() && composite->AsStruct()->IsBitfieldMember(member->name) ? composite->AsStruct()
                                                                                       : nullptr;
    VariableDecorator* item = VariableDecorator::Make(&owner_, expression, bitfieldParent, radix);
    if (!item) return nullptr;
    item->SetParent(parent);
    composite->SetMemberItem(member, item);
    items_.emplace(items_.begin(), item);
    return item;
  }
  static std::string Value(VariableDecorator* item, bool decorated = true) {
    std::string text;
    item->GetValueText(text, decorated);
    return text;
  }
  static std::string Name(VariableDecorator* item) {
    std::string text;
    item->GetName(text, true);
    return text;
  }
  dbgfake::FakeVariableClass vars_;
  TestOwner owner_;
  std::vector<std::unique_ptr<VariableDecorator>> items_;
};

TEST(WatchTexts, DisplayNamesLoseScopesAndEnclosingParentheses) {
  const std::pair<const char*, const char*> cases[] = {
      {"((x))", "x"},
      {"(a)+(b)", "(a)+(b)"},
      {"x#1", "x#1"},
      {"(x)#2", "x#2"},
      {"main::count", "count"},
      {"file:main:count", "count"},
      {"c==':'", "c==':'"},
      {"((a)+(b))", "(a)+(b)"},
      {"(s).a", "(s).a"},
      {"", ""},
      {"(", "("},
      {"s.a[main::i]", "s.a[i]"},
  };
  for (const auto& [entered, shown] : cases) EXPECT_EQ(shown, exprview::DisplayName(entered)) << entered;
}

TEST(WatchTexts, WrittenAndPlainTextsDropCharacterParts) {
  const std::pair<const char*, const char*> writes[] = {
      {"0y 1010 0101", "0y10100101"}, {"0x41 'A'", "0x41"}, {"'A'", "'A'"}, {"0Y1 1", "0Y11"}, {"12", "12"},
      {" 0y1 1", " 0y1 1"},
  };
  for (const auto& [typed, sent] : writes) EXPECT_EQ(sent, exprview::WriteText(typed)) << typed;
  EXPECT_EQ("0x41", exprview::PlainValueText("  0x41 'A'  "));
  EXPECT_EQ("0x2000", exprview::PlainValueText("0x2000 \"text\" 'x'"));
}

TEST(WatchTexts, BitfieldTextsHaveExactlyTheFieldsDigits) {
  struct Case {
    const char* text;
    int width;
    const char* shown;
  };
  const Case cases[] = {
      {"0y101", 3, "0y101 "},
      {"0y1100110011", 10, "0y11 00110011 "},
      {"0y1", 1, "0y1 "},
      {"0y1", 4, "0y0001 "},  // too few digits: zeros before
      {"0y11110101", 4, "0y0101 "},
      {"0y 1 0 1 'x'", 3, "0y101 "},
      {"0y101", 0, "0y"},
      {"0x5", 3, "0x5"},
      {"0", 3, "0"},
      {"", 3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, exprview::FormatBitfieldText(c.text, c.width)) << c.text;
}

TEST(WatchTexts, RangeTextsAreRunsOfAscendingIndices) {
  EXPECT_EQ("0-2,5,7-8", exprview::RangeText({0, 1, 2, 5, 7, 8}));
  EXPECT_EQ("3", exprview::RangeText({3}));
  EXPECT_EQ("", exprview::RangeText({}));
  EXPECT_EQ("0,2,4-5", exprview::RangeText({0, 2, 4, 5}));
}

TEST_F(WatchModelTest, TheFactoryChoosesTheClassByTheKindOfTheType) {
  Script("n").kind = 0;
  Script("s").kind = 11;
  Script("s").type = dbgfake::NewType(11, "struct S");
  Script("a").kind = 4;
  Script("a").type = dbgfake::NewType(4, "int [3]");
  Script("pa") = {};
  Script("pa").kind = 4;
  Script("pa").pointsToComposite = 1;
  Script("ps").kind = 11;
  Script("ps").pointsToComposite = 1;
  Script("pi").kind = 2;
  struct Case {
    const char* expression;
    bool scalar, pointer, array, structure;
  };
  const Case cases[] = {{"n", true, false, false, false}, {"s", false, false, false, true},
                        {"a", false, false, true, false}, {"pa", true, true, true, false},
                        {"ps", true, true, false, true},  {"pi", true, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    VariableDecorator* item = Item(c.expression);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(c.scalar, item->AsScalar() != nullptr);
    EXPECT_EQ(c.pointer, item->IsPointer());
    exprview::CompositeVariable* composite = item->AsComposite();
    EXPECT_EQ(c.array, composite && composite->AsArray());
    EXPECT_EQ(c.structure, composite && composite->AsStruct());
    EXPECT_EQ(nullptr, item->AsBitfield());
  }
  EXPECT_EQ(1, vars_.Count("SetExpression pa"));
  EXPECT_EQ(1, vars_.Count("Refresh pa 0")) << "the factory's first refresh";
}

TEST_F(WatchModelTest, ARefusedExpressionMakesNoItemAndKeepsTheCode) {
  Script("bad").setExpressionAnswer = static_cast<HRESULT>(0x80049123);
  EXPECT_EQ(nullptr, Item("bad"));
  EXPECT_EQ(static_cast<HRESULT>(0x80049123), exprview::WatchErrorState::Instance().Code());
  EXPECT_EQ(0, vars_.Count("Refresh bad"));

  vars_.refuseCreation = E_OUTOFMEMORY;
  EXPECT_THROW(Item("x"), exprview::ComError);
}

TEST_F(WatchModelTest, DecoratedValuesNameTheRefreshStatus) {
  struct Case {
    std::uint32_t status;
    const char* shown;
  };
  const Case cases[] = {{0x80042900u, "Read Protected"},
                        {0x80046100u, "#unreadable"},
                        {0x80046200u, "#unreadable"},
                        {0x80046600u, "#unreadable"},
                        {0x4FF2Cu, "#unreadable"},
                        {0x80049100u, "#unknown"},
                        {0x80004005u, "#unknown"},
                        {0u, "12"},
                        {1u, "12"}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string expression = "v" + std::to_string(n++);
    SCOPED_TRACE(expression);
    Script(expression).texts = {{0, "12"}};
    Script(expression).refreshAnswers = {static_cast<HRESULT>(c.status)};
    VariableDecorator* item = Item(expression);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(c.shown, Value(item));
  }
}

TEST_F(WatchModelTest, AnEmptyValueIsUnreadableWhileRunningOrWithTheLinkDown) {
  Script("x").texts = {};
  VariableDecorator* item = Item("x");
  ASSERT_NE(nullptr, item);
  EXPECT_EQ("", Value(item));
  owner_.running = true;
  EXPECT_EQ("#unreadable", Value(item));
  owner_.running = false;
  owner_.linkDown = true;
  EXPECT_EQ("#unreadable", Value(item));
}

TEST_F(WatchModelTest, AddressesAndTypesDecorateTheTexts) {
  Script("main::x").texts = {{0, "12 'c'"}};
  Script("main::x").address = 0x2000;
  Script("main::x").typeName = "";
  Script("((y))").texts = {{0, "3"}};
  Script("((y))").hasAddress = false;
  Script("((y))").typeName = "char";
  Script("((y))").scope = "main\\";
  VariableDecorator* x = Item("main::x");
  VariableDecorator* y = Item("((y))");
  ASSERT_TRUE(x && y);
  owner_.showAddress = true;
  EXPECT_EQ("(0x00002000) 12 'c'", Value(x));
  EXPECT_EQ("(0xXXXXXXXX) 3", Value(y));
  EXPECT_EQ("12", Value(x, false));
  owner_.showType = true;
  EXPECT_EQ("unknown type x", Name(x));
  owner_.showScope = true;
  EXPECT_EQ("char main\\y", Name(y));
  std::string plain;
  y->GetName(plain, false);
  EXPECT_EQ("((y))", plain) << "undecorated: the server's expression";
}

TEST_F(WatchModelTest, WritesAreCleanedAndTheHistoryUndoesOneStep) {
  Script("x").texts = {{0, "0"}};
  VariableDecorator* item = Item("x");
  ASSERT_NE(nullptr, item);
  item->SetValueText("0y 1010 0101");
  item->SetValueText("0x41 'A'");
  EXPECT_TRUE(item->HasPrevious());
  EXPECT_FALSE(item->HasNext());
  vars_.Clear();
  item->Undo();
  EXPECT_EQ(std::vector<std::string>{"SetValue x 0y10100101"}, vars_.log);
  EXPECT_FALSE(item->HasPrevious());
  EXPECT_TRUE(item->HasNext());
  vars_.Clear();
  item->Undo();
  EXPECT_EQ(std::vector<std::string>{"SetValue x "}, vars_.log);
  EXPECT_EQ(static_cast<HRESULT>(0x80049100), exprview::WatchErrorState::Instance().Code());
  vars_.Clear();
  item->Redo();
  EXPECT_EQ(std::vector<std::string>{"SetValue x 0x41"}, vars_.log);

  // The full refresh after a stop starts the history again.
  item->Refresh(exprview::kRefreshFull);
  EXPECT_FALSE(item->HasPrevious());
  EXPECT_FALSE(item->HasNext());
  Script("x").texts = {};
  item->Refresh(exprview::kRefreshFull);
  EXPECT_FALSE(item->HasPrevious());
  EXPECT_FALSE(item->HasNext());
}

TEST_F(WatchModelTest, ARefusedWriteLeavesItsCode) {
  Script("x").setValueAnswer = static_cast<HRESULT>(0x80049200);
  VariableDecorator* item = Item("x");
  ASSERT_NE(nullptr, item);
  item->SetValueText("5");
  EXPECT_EQ(static_cast<HRESULT>(0x80049200), exprview::WatchErrorState::Instance().Code());
}

TEST_F(WatchModelTest, ATypeChangeMakesTheRefreshAskForANewItem) {
  Script("x").refreshAnswers = {S_OK, S_OK, S_FALSE, S_OK};
  VariableDecorator* item = Item("x");
  VariableDecorator* other = Item("y");
  ASSERT_TRUE(item && other);
  exprview::WatchErrorState::Instance().Reset();
  EXPECT_TRUE(item->Refresh(0));
  EXPECT_FALSE(item->Refresh(0));
  EXPECT_FALSE(other->Refresh(0)) << "the flag stays until the next reset";
  exprview::WatchErrorState::Instance().Reset();
  EXPECT_TRUE(item->Refresh(0));
}

TEST_F(WatchModelTest, MonitoredVariablesStoreTheirPreviousValueInsteadOfRefreshing) {
  VariableDecorator* item = Item("x");
  ASSERT_NE(nullptr, item);
  ASSERT_EQ(S_OK, item->AsScalar()->SetAccessMode(1));
  vars_.Clear();
  EXPECT_TRUE(item->Refresh(exprview::kRefreshSample));
  EXPECT_EQ(std::vector<std::string>{"StorePreviousValue x"}, vars_.log);
  vars_.Clear();
  item->Refresh(0);
  EXPECT_EQ(1, vars_.Count("Refresh x 0"));
}

TEST_F(WatchModelTest, KeepChangeHoldsTheChangeMarkUntilCleared) {
  Script("x").changeFlags = {0, 0x10, 0};
  VariableDecorator* item = Item("x");
  ASSERT_NE(nullptr, item);
  owner_.keepChange = true;
  item->Refresh(0);
  EXPECT_EQ(0x10, item->GetChangeState());
  item->Refresh(0);
  EXPECT_EQ(0x10, item->GetChangeState());
  item->ClearChangeState();
  EXPECT_EQ(0, item->GetChangeState());
  owner_.keepChange = false;
  Script("x").changeFlags = {0x10};
  item->Refresh(0);
  EXPECT_EQ(0x10, item->GetChangeState());
  Script("x").changeFlags = {0};
  item->Refresh(0);
  EXPECT_EQ(0, item->GetChangeState());
}

// A structure s with the plain member a and the bit-fields b (3 bits) and
// w (10 bits).
class BitfieldTest : public WatchModelTest {
 protected:
  void SetUp() override {
    auto type = dbgfake::NewType(11, "struct S");
    type->members = {"a", "b", "w"};
    type->bitfields = {{"b", {0, 3}}, {"w", {3, 10}}};
    Script("s").kind = 11;
    Script("s").type = type;
    Script("(s).a").texts = {{0, "7"}, {2, "0y111"}};
    Script("(s).b").texts = {{0, "5"}, {2, "0y101"}, {16, "0x5"}};
    Script("(s).b").previousTexts = {{2, "0y1"}};
    Script("(s).w").texts = {{2, "0y1100110011"}};
    s_ = Item("s");
    ASSERT_NE(nullptr, s_);
  }
  VariableDecorator* s_ = nullptr;
};

TEST_F(BitfieldTest, BitfieldsShowAsManyBinaryDigitsAsTheFieldHas) {
  VariableDecorator* a = MemberItem(s_, 0);
  VariableDecorator* b = MemberItem(s_, 1);
  VariableDecorator* w = MemberItem(s_, 2);
  ASSERT_TRUE(a && b && w);
  EXPECT_EQ(nullptr, a->AsBitfield());
  ASSERT_NE(nullptr, b->AsBitfield());
  EXPECT_EQ(1, vars_.Count("SetExpression (s).b in s"));
  EXPECT_EQ("7", Value(a));
  EXPECT_EQ("0y101 ", Value(b));
  EXPECT_EQ("0y11 00110011 ", Value(w));
  std::string previous;
  b->GetPreviousValueText(previous);
  EXPECT_EQ("0y001 ", previous);
  b->SetRadix(16);
  EXPECT_EQ("0x5", Value(b));
  b->SetRadix(2);
  EXPECT_EQ("0y101", Value(b, false));

  // A failure the evaluator answers for a field is shown as its text.
  Script("(s).b").refreshAnswers = {static_cast<HRESULT>(0x80049100)};
  b->Refresh(0);
  EXPECT_EQ("0y101 ", Value(b));
}

TEST_F(BitfieldTest, TheParentsRadixReachesEveryMember) {
  VariableDecorator* a = MemberItem(s_, 0);
  VariableDecorator* b = MemberItem(s_, 1);
  ASSERT_TRUE(a && b);
  s_->SetRadix(10);
  EXPECT_EQ(10, a->GetRadix());
  EXPECT_EQ(10, b->GetRadix());
  EXPECT_EQ(10, s_->GetRadix());
  vars_.Clear();
  s_->Refresh(0);
  EXPECT_EQ((std::vector<std::string>{"Refresh s 0", "Refresh (s).a 0", "Refresh (s).b 0"}), vars_.log);
}

TEST_F(WatchModelTest, MemberExpressionsFollowTheWayTheCompositeIsReached) {
  auto node = dbgfake::NewType(11, "struct Node");
  node->members = {"value", "", "next"};
  auto alias = dbgfake::NewType(9, "Node");
  alias->typedefBase = node;
  auto constAlias = dbgfake::NewType(10, "const Node");
  constAlias->qualifiedBase = alias;
  auto pointer = dbgfake::NewType(2, "Node *");
  pointer->pointed = constAlias;
  Script("p").kind = 11;
  Script("p").pointsToComposite = 1;
  Script("p").type = pointer;

  auto ints = dbgfake::NewType(4, "int [10]");
  ints->upperBound = 9;
  auto intPointer = dbgfake::NewType(2, "int (*)[10]");
  intPointer->pointed = ints;
  Script("q").kind = 4;
  Script("q").pointsToComposite = 1;
  Script("q").type = intPointer;
  Script("a").kind = 4;
  Script("a").type = ints;
  Script("s").kind = 11;
  Script("s").type = node;

  struct Case {
    const char* expression;
    std::uint32_t member;
    const char* text;
  };
  const Case cases[] = {{"p", 1, "(*(p)).next"}, {"q", 2, "(*q)[2]"}, {"s", 0, "(s).value"}, {"a", 3, "a[3]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    VariableDecorator* item = Item(c.expression);
    ASSERT_NE(nullptr, item);
    exprview::CompositeVariable* composite = item->AsComposite();
    ASSERT_NE(nullptr, composite);
    std::string text;
    composite->GetMemberExpression(text, composite->Member(c.member));
    EXPECT_EQ(c.text, text);
  }
  exprview::CompositeVariable* array = Item("a")->AsComposite();
  std::string beyond;
  exprview::CompositeVariableMember outside{10, "", false, nullptr};
  array->GetMemberExpression(beyond, &outside);
  EXPECT_EQ("", beyond);
  std::vector<std::string> names;
  Item("p")->AsComposite()->ListMemberNames(names);
  EXPECT_EQ((std::vector<std::string>{"value", "next"}), names) << "empty names are not members";
}

TEST_F(WatchModelTest, ArraysCountTheirElementsFromTheBound) {
  struct Case {
    LONG bound;
    HRESULT answer;
    std::uint32_t count;
  };
  const Case cases[] = {{9, S_OK, 10}, {0, S_OK, 1}, {-1, S_OK, 1}, {-7, S_OK, 0}, {4, E_FAIL, 0}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string expression = "a" + std::to_string(n++);
    auto type = dbgfake::NewType(4, "int []");
    type->upperBound = c.bound;
    type->boundAnswer = c.answer;
    Script(expression).kind = 4;
    Script(expression).type = type;
    VariableDecorator* item = Item(expression);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(c.count, item->AsComposite()->GetMemberCount()) << expression;
  }
  Script("none").kind = 4;
  EXPECT_EQ(0u, Item("none")->AsComposite()->GetMemberCount()) << "no type, no members";
}

TEST_F(WatchModelTest, RangeTextsSelectMembersOfTenElements) {
  auto type = dbgfake::NewType(4, "int [10]");
  type->upperBound = 9;
  Script("a").kind = 4;
  Script("a").type = type;
  exprview::CompositeVariable* a = Item("a")->AsComposite();
  ASSERT_NE(nullptr, a);
  const std::pair<const char*, const char*> cases[] = {
      {"-3", "0-3"},    {"5-", "5-9"},    {"2-2", "2"},           {"3-1", "0-9"}, {"x", "0-9"},
      {"0-100", "0-9"}, {"5,3-7", "3-7"}, {"0-3,2-5", "0-5"},     {",,4,,", "4"}, {" 4", "4"},
      {"4 ", "0-9"},    {"-5-3", "0-9"},  {"1,3,5-6", "1,3,5-6"}, {"12", "0-9"},  {"9-", "9"},
  };
  for (const auto& [text, selected] : cases) {
    a->SetSelectionText(text);
    EXPECT_EQ(selected, a->GetSelectionText()) << text;
  }
  a->SetSelection({0, 1, 2, 5, 7, 8});
  EXPECT_EQ("0-2,5,7-8", a->GetSelectionText());
  EXPECT_TRUE(a->IsPartialSelection());
  a->SelectAll(false);
  EXPECT_EQ("0-9", a->GetSelectionText()) << "nothing selected: everything";
  EXPECT_FALSE(a->IsPartialSelection());
  EXPECT_EQ(10u, a->CountMembersToCreate());

  auto one = dbgfake::NewType(4, "int []");
  one->upperBound = -1;
  Script("u").kind = 4;
  Script("u").type = one;
  EXPECT_EQ("0", Item("u")->AsComposite()->GetSelectionText());
}

TEST_F(WatchModelTest, MembersAreFoundByIndexOrNameAndForgotten) {
  auto ints = dbgfake::NewType(4, "int [10]");
  ints->upperBound = 9;
  Script("a").kind = 4;
  Script("a").type = ints;
  auto node = dbgfake::NewType(11, "struct Node");
  node->members = {"value", "next"};
  Script("s").kind = 11;
  Script("s").type = node;
  VariableDecorator* a = Item("a");
  VariableDecorator* s = Item("s");
  ASSERT_TRUE(a && s);
  exprview::CompositeVariable* array = a->AsComposite();
  exprview::CompositeVariable* structure = s->AsComposite();
  EXPECT_EQ(3u, array->FindMember("a[3]")->index);
  EXPECT_EQ(2u, array->FindMember("0x2")->index);
  EXPECT_EQ(8u, array->FindMember("010")->index);
  EXPECT_EQ(nullptr, array->FindMember("a[-1]"));
  EXPECT_EQ(nullptr, array->FindMember("a[12]"));
  EXPECT_EQ(1u, structure->FindMember("(s).NEXT")->index);
  EXPECT_EQ(nullptr, structure->FindMember("(s).prev"));

  VariableDecorator* third = MemberItem(a, 3);
  VariableDecorator* next = MemberItem(s, 1);
  ASSERT_TRUE(third && next);
  EXPECT_EQ(third, array->FindMemberItem("a[0x3]"));
  EXPECT_EQ(next, structure->FindMemberItem("Next"));
  EXPECT_EQ(third, array->FirstMemberItem());
  EXPECT_EQ(nullptr, array->NextMemberItem());
  EXPECT_TRUE(array->ForgetMemberItem(third));
  EXPECT_EQ(nullptr, array->FindMemberItem("a[3]"));
  EXPECT_FALSE(array->ForgetMemberItem(third));
}

TEST_F(WatchModelTest, MemberEnumerationsNest) {
  auto node = dbgfake::NewType(11, "struct Node");
  node->members = {"a", "b"};
  Script("s").kind = 11;
  Script("s").type = node;
  exprview::CompositeVariable* s = Item("s")->AsComposite();
  std::string pairs;
  for (auto* outer = s->FirstMember(); outer; outer = s->NextMember())
    for (auto* inner = s->FirstMember(); inner; inner = s->NextMember()) pairs += outer->name + inner->name + " ";
  EXPECT_EQ("aa ab ba bb ", pairs);
}

TEST_F(WatchModelTest, AStructureIsMonitoredWhenEveryMemberIs) {
  auto node = dbgfake::NewType(11, "struct Node");
  node->members = {"a", "b"};
  Script("s").kind = 11;
  Script("s").type = node;
  Script("s").isWatched = 1;
  Script("(s).a").isWatched = 1;
  VariableDecorator* s = Item("s");
  MemberItem(s, 0);
  MemberItem(s, 1);
  EXPECT_FALSE(s->IsMonitored());
  Script("(s).b").isWatched = 1;
  EXPECT_TRUE(s->IsMonitored());
  Script("s").isWatched = 0;
  EXPECT_FALSE(s->IsMonitored());
}

TEST_F(WatchModelTest, AnItemOfThePeriodicalSetRefreshesOnlyItsMembers) {
  auto node = dbgfake::NewType(11, "struct Node");
  node->members = {"a"};
  Script("s").kind = 11;
  Script("s").type = node;
  VariableDecorator* s = Item("s");
  MemberItem(s, 0);
  owner_.periodical = true;
  vars_.Clear();
  EXPECT_TRUE(s->Refresh(0));
  EXPECT_EQ(std::vector<std::string>{"Refresh (s).a 0"}, vars_.log);
}

TEST_F(WatchModelTest, TypesCompareWithoutTheirTypedefs) {
  auto value = dbgfake::NewType(0, "unsigned int");
  auto alias = dbgfake::NewType(9, "UINT");
  alias->typedefBase = value;
  Script("x").type = alias;
  VariableDecorator* item = Item("x");
  ASSERT_NE(nullptr, item);
  auto same = dbgfake::NewType(0, "unsigned int");
  auto other = dbgfake::NewType(0, "int");
  EXPECT_TRUE(item->GetVariable()->HasType(static_cast<symstore::IOmfType*>(same.Get())));
  EXPECT_FALSE(item->GetVariable()->HasType(static_cast<symstore::IOmfType*>(other.Get())));
  EXPECT_FALSE(item->GetVariable()->HasType(nullptr));
}

TEST_F(WatchModelTest, ScalarsSwitchTheRamMonitorAndTriggerTag) {
  Script("x").size = 2;
  Script("x").accessModeAnswers = {static_cast<HRESULT>(0x80043400), S_OK};
  Script("x").isWatched = 1;
  exprview::BasicVariable* x = Item("x")->AsScalar();
  ASSERT_NE(nullptr, x);
  EXPECT_EQ(static_cast<HRESULT>(0x80043400), x->SetAccessMode(1));
  EXPECT_EQ(S_OK, x->SetAccessMode(1));
  EXPECT_TRUE(x->IsWatched());
  EXPECT_TRUE(x->CanBeTrigger());
  EXPECT_TRUE(x->SetTriggerTag(true));
  EXPECT_EQ(1, vars_.Count("put_Id x 1"));
  Script("y").size = 3;
  EXPECT_FALSE(Item("y")->AsScalar()->CanBeTrigger());
}

}  // namespace
}  // namespace evmodel
