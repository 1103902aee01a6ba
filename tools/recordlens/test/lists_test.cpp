// Record lists over a log of a program held in memory: the base lists,
// filters, the wildcard and keyword matches, compares and the three sorts;
// and the logged variables' binding and values.
#include <gtest/gtest.h>

#include "rlworld.h"

namespace rltest {
namespace {

using evaltest::FakeProgram;
using recordlens::CDBServer;
using recordlens::ItemList;

constexpr int kInt = 0x1000;  // the first type a program adds: a 4-byte int

// Functions f (0x1000), g (0x1100) and h (0x1200) of module a.c with an int
// global, an int static of b.c (with a folder) and f's static int.
void Program(FakeProgram& p) {
  p.AddType(0xB0, 4, "int");
  evaltest::FakeModule* a = p.AddModule("a", 0x1000, 0x1FFF, "a.c");
  evaltest::FakeModule* b = p.AddModule("b", 0x2000, 0x2FFF, "C:\\src\\b.c");
  evaltest::FakeFunction* f = p.AddFunction(a, "f", 0x1000, 0x10FF);
  p.AddFunction(a, "g", 0x1100, 0x11FF);
  p.AddFunction(a, "h", 0x1200, 0x12FF);
  p.AddStatic(a, "total", kInt, 0x300)->storage = 8;
  p.AddStatic(b, "hidden", kInt, 0x310, false);
  evaltest::FakeSymbol* count = p.AddLocal(f, "count", 3, kInt);
  count->address = 0x320;
  p.AddLine(a, 5, 0x1000);
}

class Lists : public RlTest {
 protected:
  // A log of execution records at the given addresses (times 10, 20, ...)
  // with messages and data records.
  int Load(CDBServer& db, const std::vector<DWORD>& addresses, LogBuilder extra = LogBuilder()) {
    std::vector<rllink::ExecutionRecord> exec;
    for (std::size_t i = 0; i < addresses.size(); ++i)
      exec.push_back(X(static_cast<DWORD>(10 * (i + 1)), addresses[i]));
    extra.Object("C:\\prog.abs").Exec(Linear(exec));
    return db.readLogFile(WriteLog("l.lvf", extra.Build()).c_str());
  }
  static std::vector<int> Indices(const ItemList& list) { return list.indices; }
};

TEST_F(Lists, BaseListsOfTheViewKinds) {
  CDBServer db(std::make_unique<FakeAccess>(Program));
  ASSERT_EQ(0, Load(db, {0x1000, 0x1004, 0x1100, 0x1000, 0x1200, 0x1204}));
  EXPECT_EQ(6, db.makeList(recordlens::kViewExecution, nullptr, nullptr)->count());
  EXPECT_EQ(std::vector<int>({2, 3, 4}), Indices(*db.makeList(recordlens::kViewFunctionChanges, nullptr, nullptr)));
  // The functions of the transitions once each: f g, then h entered.
  std::unique_ptr<ItemList> functions = db.makeList(recordlens::kViewTransitionFunctions, nullptr, nullptr);
  EXPECT_EQ(std::vector<int>({1, 2, 4}), Indices(*functions));
  EXPECT_EQ(3, functions->shown);
  EXPECT_EQ(0, db.makeList(999, nullptr, nullptr)->count());
  EXPECT_EQ(0, db.makeList(recordlens::kViewMessages, nullptr, nullptr)->count());
}

TEST_F(Lists, AFirstTransitionNamesBothFunctions) {
  CDBServer db(std::make_unique<FakeAccess>(Program));
  ASSERT_EQ(0, Load(db, {0x1000, 0x1000, 0x1100}));
  EXPECT_EQ(std::vector<int>({1, 2}), Indices(*db.makeList(recordlens::kViewTransitionFunctions, nullptr, nullptr)));
}

TEST_F(Lists, ValueFilters) {
  CDBServer db(std::make_unique<FakeAccess>(Program));
  LogBuilder extra;
  extra.Messages({{M(0x1000, 10, 1), M(0x1100, 20, 1), M(0x1200, 30, 1)}, 0, 2});
  ASSERT_EQ(0, Load(db, {0x1000, 0x1004, 0x1100}, extra));
  const ItemList all = *db.makeList(recordlens::kViewExecution, nullptr, nullptr);
  const ItemList messages = *db.makeList(recordlens::kViewMessages, nullptr, nullptr);
  // Between keeps the ends out for execution records and in for messages.
  EXPECT_EQ(std::vector<int>({}), Indices(*db.filterByValue(2, all, 1, 10, 20)));
  EXPECT_EQ(std::vector<int>({0, 1}), Indices(*db.filterByMessageValue(2, messages, 1, 10, 20)));
  struct Case {
    int relation;
    std::vector<int> kept;
  } cases[] = {{2, {0, 1}}, {3, {1, 2}}, {4, {0}}, {5, {2}}, {6, {1}}, {9, {}}};
  for (const Case& c : cases) EXPECT_EQ(c.kept, Indices(*db.filterByValue(2, all, c.relation, 20, 0))) << c.relation;
  EXPECT_EQ(std::vector<int>({2}), Indices(*db.filterByValue(3, all, 3, 0x1100, 0)));
  EXPECT_EQ(std::vector<int>({2}), Indices(*db.filterByMessageValue(3, messages, 6, 0x1200, 0)));
  EXPECT_EQ(nullptr, db.filterByValue(4, all, 1, 0, 0));
  EXPECT_EQ(nullptr, db.filterByMessageValue(7, messages, 1, 0, 0));
  EXPECT_EQ(nullptr, db.filterByDataValue(13, all, 1, 0, 0));
  // An entry that names no record reads 0.
  ItemList odd;
  odd.indices = {0, 99};
  odd.shown = 2;
  EXPECT_EQ(std::vector<int>({99}), Indices(*db.filterByValue(2, odd, 6, 0, 0)));
  // Patterns over names.
  std::unique_ptr<ItemList> named = db.filterByPattern(4, all, "f");
  EXPECT_EQ(std::vector<int>({0, 1}), Indices(*named));
  EXPECT_EQ(std::vector<int>({1}), Indices(*db.filterByPattern(18, messages, "g")));
  EXPECT_EQ(nullptr, db.filterByPattern(2, all, "*"));
}

TEST(Wildcards, MatchAsTheSearchDialogDoes) {
  struct Case {
    const char *pattern, *text;
    bool match;
  } cases[] = {
      {"abc", "abc", true},   {"abc", "xxabc", true}, {"abc", "abcx", false}, {"abc", "ababc", false},
      {"a*", "ab", true},     {"a*", "a", false},     {"ab*", "ab", false},   {"*", "", false},
      {"?b", "ab", true},     {"?b", "xab", false},   {"", "", true},         {"", "a", false},
      {"a*c", "abbbc", true}, {"*c", "abc", true},    {"a?c", "abc", true},   {"ABC", "abc", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.match, CDBServer::matchWildcard(c.pattern, c.text)) << c.pattern << " / " << c.text;
  // Many stars over a long text answer at once.
  EXPECT_FALSE(CDBServer::matchWildcard("*a*a*a*a*a*a*a*a*a*a*b", std::string(500, 'a').c_str()));
}

TEST_F(Lists, KeywordsAndOrders) {
  CDBServer db(std::make_unique<FakeAccess>(Program));
  LogBuilder extra;
  extra.Messages({{M(0x1100, 20, 39, 5), M(0x1200, 25, 1)}, 0, 1});
  ASSERT_EQ(0, Load(db, {0x1000, 0x1100, 0x1200}, extra));
  EXPECT_TRUE(db.matchKeyword(recordlens::kViewExecution, 0, "0x00001000", false));
  EXPECT_TRUE(db.matchKeyword(recordlens::kViewExecution, 2, "30", false));
  EXPECT_TRUE(db.matchKeyword(recordlens::kViewExecution, 0, "F", true));
  EXPECT_FALSE(db.matchKeyword(recordlens::kViewExecution, 0, "F", false));
  EXPECT_TRUE(db.matchKeyword(recordlens::kViewFunctionChanges, 1, "f", false));  // the function left
  EXPECT_TRUE(db.matchKeyword(recordlens::kViewMessages, 0, "INST = 5", false));
  EXPECT_TRUE(db.matchKeyword(recordlens::kViewMessages, 0, "g", false));   // the record of its time
  EXPECT_TRUE(db.matchKeyword(recordlens::kViewMessages, 1, "25", false));  // no record at 25
  EXPECT_FALSE(db.matchKeyword(recordlens::kViewMessages, 1, "h", false));
  // Operation messages: the row number in hexadecimal.
  for (int i = db.getMessageCount(); i < 10; ++i) db.addMessage("MESSAGE, pad");
  EXPECT_TRUE(db.matchKeyword(recordlens::kViewOperationMessages, 9, "a", false));
  EXPECT_FALSE(db.matchKeyword(recordlens::kViewOperationMessages, 9, "10", false));
  EXPECT_FALSE(db.matchKeyword(200, 0, "", false));

  EXPECT_TRUE(db.compareItems(3, false, 0, 1, false));
  EXPECT_FALSE(db.compareItems(3, true, 0, 1, false));
  EXPECT_FALSE(db.compareItems(3, false, 0, 0, false));
  EXPECT_TRUE(db.compareItems(3, false, 0, 0, true));
  EXPECT_TRUE(db.compareItems(4, false, 0, 1, false));  // "f" before "g"
  EXPECT_TRUE(db.compareItems(21, true, 1, 0, false));
  EXPECT_FALSE(db.compareItems(99, false, 0, 1, true));
}

TEST_F(Lists, SortsAndTheirStability) {
  CDBServer db(std::make_unique<FakeAccess>(Program));
  // Names by record: f g f h g f ... with equal keys spread over the log.
  std::vector<DWORD> addresses;
  const DWORD order[] = {0x1100, 0x1000, 0x1200, 0x1000, 0x1100};
  for (int i = 0; i < 60; ++i) addresses.push_back(order[i % 5]);
  ASSERT_EQ(0, Load(db, addresses));
  const ItemList all = *db.makeList(recordlens::kViewExecution, nullptr, nullptr);
  auto Stable = [&](const ItemList& list) {
    for (std::size_t k = 1; k < list.indices.size(); ++k) {
      const int a = list.indices[k - 1], b = list.indices[k];
      const int c = std::strcmp(db.getExecName(a), db.getExecName(b));
      if (c > 0 || (c == 0 && a > b)) return false;
    }
    return true;
  };
  int counter = 0;
  std::vector<int> work;
  ItemList merged = all, inserted = all, heaped = all;
  ASSERT_TRUE(db.sortMerge(4, merged, false, nullptr, 1, counter, work, 0, merged.count()));
  EXPECT_TRUE(Stable(merged));
  ASSERT_TRUE(db.sortInsertion(4, inserted, false, nullptr, 1, counter));
  EXPECT_TRUE(Stable(inserted));
  ASSERT_TRUE(db.sortHeap(4, heaped, false, nullptr, 1, counter));
  for (std::size_t k = 1; k < heaped.indices.size(); ++k)
    EXPECT_LE(std::strcmp(db.getExecName(heaped.indices[k - 1]), db.getExecName(heaped.indices[k])), 0);
  ItemList down = all;
  ASSERT_TRUE(db.sortMerge(2, down, true, nullptr, 1, counter, work, 0, down.count()));
  EXPECT_EQ(59, down.indices.front());
  // The progress window's cancel stops a sort.
  RecordingProgress progress;
  progress.cancelAfterTests = 2;
  ItemList stopped = all;
  EXPECT_FALSE(db.sortInsertion(4, stopped, false, &progress, 5, counter));
}

class Variables : public RlTest {};

TEST_F(Variables, BindingByNameFunctionAndFile) {
  CDBServer db(std::make_unique<FakeAccess>(Program));
  LogBuilder b;
  b.Object("C:\\prog.abs").Exec(Linear({X(10, 0x1000)}));
  b.Data(
      {{D(10, 1, 0x300, 4, 0, 1), D(10, 2, 0x320, 4, 0, 2), D(10, 3, 0x310, 4, 0, 3), D(10, 4, 0x310, 4, 0, 4)}, 0, 3},
      {{1, "TOTAL", "", "x.c"},
       {2, "count", "F", "C:\\somewhere\\a.c"},
       {3, "hidden", "", "C:\\src\\b.c"},
       {4, "hidden", "", "b.c"}});
  ASSERT_EQ(0, db.readLogFile(WriteLog("v.lvf", b.Build()).c_str()));
  EXPECT_NE(nullptr, db.loggedVariable(1));  // a global by its name alone
  EXPECT_NE(nullptr, db.loggedVariable(2));  // a function's static by a file's bare name
  // A static whose program file keeps its folder matches no log entry.
  EXPECT_EQ(nullptr, db.loggedVariable(3));
  EXPECT_EQ(nullptr, db.loggedVariable(4));
  EXPECT_EQ(2, db.filteredDataCount());
  ASSERT_EQ(4u, db.programVariables().size());  // total as a global and as a.c's
  const recordlens::ProgramVariable* count = db.findProgramVariable("COUNT", "f", "a.c");
  ASSERT_NE(nullptr, count);
  EXPECT_EQ(2, db.findLoggedVariable(*count));
  EXPECT_EQ(nullptr, db.findProgramVariable("count", "fx", "a.c"));
  EXPECT_EQ(nullptr, db.findProgramVariable("count", "f", "A.C"));
  db.removeVariable(2);
  EXPECT_EQ(nullptr, db.loggedVariable(2));
  EXPECT_EQ(-1, db.findLoggedVariable(*count));
  EXPECT_FALSE(db.registerVariable({5, "nothing", "", ""}));
  EXPECT_TRUE(db.registerVariable({5, "count", "f", "a.c"}));
  EXPECT_EQ(5, db.findLoggedVariable(*count));
}

// A one-byte write into an int on a big-endian target lands at the
// mirrored place of the int; unwritten bytes stay 0xFF.
TEST_F(Variables, PartialWritesOfABigEndianInt) {
  for (bool big : {false, true}) {
    CDBServer db(std::make_unique<FakeAccess>(Program));
    LogBuilder b;
    b.Object("C:\\prog.abs").BigEndian(big).Exec(Linear({X(10, 0x1000), X(20, 0x1004)}));
    b.Data({{D(10, 1, 0x301, 1, 0xFF, 0xAB), D(20, 1, 0x302, 1, 0xFF, 0xCD)}, 0, 1}, {{1, "total", "", ""}});
    ASSERT_EQ(0, db.readLogFile(WriteLog("e.lvf", b.Build()).c_str()));
    ASSERT_TRUE(db.makeList(recordlens::kViewData, nullptr, nullptr));
    const DWORD first = big ? 0xFFABFFFF : 0xFFFFABFF;
    EXPECT_EQ(0xFFFFFFFFu, db.dataRecord(0).before) << big;
    EXPECT_EQ(first, db.dataRecord(0).after) << big;
    EXPECT_EQ(first, db.dataRecord(1).before) << big;
    EXPECT_EQ(big ? 0xFFABCDFF : 0xFFCDABFF, db.dataRecord(1).after) << big;
    std::string before, after;
    EXPECT_EQ(2, db.getData(1, 0x300, 4, 15, before, after, true, 0));
    EXPECT_EQ(big ? "0xffabffff" : "0xffffabff", before);
    EXPECT_EQ(0, db.getData(1, 0x308, 4, 15, before, after, true, 0));
    EXPECT_EQ(0, db.getData(9, 0x300, 4, 15, before, after, true, 0));
  }
}

}  // namespace
}  // namespace rltest
