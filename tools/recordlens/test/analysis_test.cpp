// The analysis models over small logs: coverage tables, execution count
// tables of the profilers and the spatial access counters.
#include <gtest/gtest.h>

#include <map>

#include "recordlens/profile.h"
#include "recordlens/spatial.h"
#include "rlworld.h"

namespace rltest {
namespace {

using evaltest::FakeProgram;
using recordlens::CDBServer;
using recordlens::ItemList;

// main (0x1000), add (0x1100) and sub (0x1200) of a.c; source b.s has no
// functions.
void AnalysisProgram(FakeProgram& p) {
  p.AddType(0xB0, 4, "int");
  evaltest::FakeModule* a = p.AddModule("a", 0x1000, 0x1FFF, "a.c");
  p.AddFunction(a, "main", 0x1000, 0x10FF);
  p.AddFunction(a, "add", 0x1100, 0x11FF);
  p.AddFunction(a, "sub", 0x1200, 0x12FF);
}

// The symbol access of the tests: sources, lines, sections and symbol
// names from tables.
class TableAccess : public FakeAccess {
 public:
  TableAccess() : FakeAccess(AnalysisProgram) {}
  struct Source {
    std::string path;
    std::vector<std::string> functions;
    std::vector<recordlens::OmfSourceLine> lines;  // when without functions
  };
  std::vector<Source> sources;
  std::map<std::string, std::vector<recordlens::OmfStatementLine>> statements;  // by function
  std::vector<std::pair<std::string, recordlens::OmfSectionInfo>> sections;
  std::map<DWORD, std::string> symbols;
  int statementCalls = 0;

  std::vector<recordlens::OmfModuleItem> GetSourceList() override {
    std::vector<recordlens::OmfModuleItem> list;
    for (const Source& s : sources) list.push_back({s.path.c_str(), s.path.c_str()});
    return list;
  }
  std::vector<std::string> GetFunctionNamesOfSource(const char* source) override {
    for (const Source& s : sources)
      if (s.path == source) return s.functions;
    return {};
  }
  std::vector<recordlens::OmfStatementLine> GetFunctionStatements(const char*, const char* function) override {
    ++statementCalls;
    return statements[function];
  }
  std::vector<recordlens::OmfSourceLine> GetSourceLines(const char* source) override {
    ++statementCalls;
    for (const Source& s : sources)
      if (s.path == source) return s.lines;
    return {};
  }
  std::vector<recordlens::OmfSectionInfo> GetSectionList() override {
    std::vector<recordlens::OmfSectionInfo> list;
    for (auto& [name, info] : sections) {
      list.push_back(info);
      list.back().name = name.c_str();
    }
    return list;
  }
  const char* GetSymbolNameAtAddress(DWORD address) override {
    auto found = symbols.find(address);
    return found == symbols.end() ? nullptr : found->second.c_str();
  }
};

class Analysis : public RlTest {
 protected:
  Analysis() { Reset(); }
  // A new database over a new symbol access.
  void Reset() {
    db.reset();
    auto owned = std::make_unique<TableAccess>();
    access = owned.get();
    db = std::make_unique<CDBServer>(std::move(owned));
  }
  // Execution records at these addresses, times 10, 20, ...
  int Load(const std::vector<DWORD>& addresses, LogBuilder extra = LogBuilder()) {
    std::vector<rllink::ExecutionRecord> exec;
    for (std::size_t i = 0; i < addresses.size(); ++i)
      exec.push_back(X(static_cast<DWORD>(10 * (i + 1)), addresses[i]));
    extra.Object("C:\\prog.abs").Exec(Linear(exec));
    return db->readLogFile(WriteLog("a.lvf", extra.Build()).c_str());
  }
  TableAccess* access = nullptr;
  std::unique_ptr<CDBServer> db;
};

recordlens::OmfStatementLine Code(int line, DWORD address) { return {line, 1, address, "s" + std::to_string(line)}; }
recordlens::OmfStatementLine NoCode(int line) { return {line, 0, 0, std::nullopt}; }

// ------------------------------------------------------------ coverage

TEST_F(Analysis, CoverageCountsFirstAddressesPerStatement) {
  access->sources = {{"a.c", {"main", "empty"}, {}},
                     {"b.s", {}, {{2, 1, 1, 0x1200, "b1"}, {2, 0, 2, recordlens::kNoLineAddress, "b2"}}}};
  access->statements["main"] = {NoCode(1), Code(2, 0x1000), Code(3, 0x1004), Code(4, 0x1008)};
  access->statements["empty"] = {NoCode(9)};
  // 0x1006 lies inside line 3, whose first address no record hits.
  ASSERT_EQ(0, Load({0x1000, 0x1006, 0x1008, 0x1000, 0x1200}));
  ASSERT_TRUE(db->buildCoverage());
  ASSERT_EQ(4, db->getCoverageRowCount());
  EXPECT_STREQ("main", db->getRowFunction(0));
  EXPECT_EQ(3, db->getRowStatementCount(0));
  EXPECT_EQ(2, db->getRowExecutedCount(0));
  const ItemList mainLines = *db->makeList(recordlens::kViewSourceCoverage, "a.c", "main");
  ASSERT_EQ(4, mainLines.count());
  struct Expected {
    int count, line;
    const char* text;
  } lines[] = {{-1, 1, ""}, {2, 2, "s2"}, {0, 3, "s3"}, {1, 4, "s4"}};
  for (int k = 0; k < 4; ++k) {
    const int at = mainLines.indices[static_cast<std::size_t>(k)];
    EXPECT_EQ(lines[k].count, db->getLineExecCount(at)) << k;
    EXPECT_EQ(lines[k].line, db->getLineNumber(at)) << k;
    EXPECT_STREQ(lines[k].text, db->getLineText(at)) << k;
  }
  // A function without a code line.
  EXPECT_EQ(0, db->getRowStatementCount(1));
  EXPECT_EQ(0.0f, db->getRowCoverage(1));
  // The source without functions: all its lines; an empty function name chooses it.
  EXPECT_STREQ("", db->getRowFunction(2));
  EXPECT_EQ(2, db->makeList(recordlens::kViewSourceCoverage, "b.s", "")->count());
  // Without a function name a source with functions gives its first row's lines; no file, none.
  EXPECT_EQ(4, db->makeList(recordlens::kViewSourceCoverage, "a.c", "")->count());
  EXPECT_EQ(4, db->makeList(recordlens::kViewSourceCoverage, "a.c", nullptr)->count());
  EXPECT_EQ(0, db->makeList(recordlens::kViewSourceCoverage, nullptr, nullptr)->count());
  EXPECT_EQ(1, db->getRowExecutedCount(2));
  // The total: sums, and its ratio from the sums (3 of 4), not the rows' mean.
  EXPECT_STREQ("", db->getRowFile(3));
  EXPECT_EQ(4, db->getRowStatementCount(3));
  EXPECT_EQ(3, db->getRowExecutedCount(3));
  EXPECT_FLOAT_EQ(75.0f, db->getRowCoverage(3));
  EXPECT_EQ(4, db->makeList(recordlens::kViewFunctionCoverage, nullptr, nullptr)->count());
  // Built once; out-of-range accessors answer "" and 0.
  const int calls = access->statementCalls;
  EXPECT_TRUE(db->buildCoverage());
  EXPECT_EQ(calls, access->statementCalls);
  EXPECT_STREQ("", db->getRowFile(9));
  EXPECT_EQ(0, db->getLineExecCount(-1));
  db->releaseLog();
  EXPECT_EQ(0, db->getCoverageRowCount());
}

TEST_F(Analysis, CoverageWithoutSourcesFails) {
  ASSERT_EQ(0, Load({0x1000}));
  EXPECT_FALSE(db->buildCoverage());
  EXPECT_EQ(0, db->getCoverageRowCount());
}

// Records before which row the dialog was asked for Cancel.
class CoverageProgress : public recordlens::Progress {
 public:
  explicit CoverageProgress(TableAccess& access) : access_(access) {}
  std::vector<int> askedBefore;
  int cancelAtAsk = -1, offsets = 0;
  bool IsCancelled() override {
    askedBefore.push_back(access_.statementCalls);
    return static_cast<int>(askedBefore.size()) == cancelAtAsk;
  }
  void StepIt() override {}
  void SetPos(int) override {}
  void OffsetPos(int d) override { offsets += d; }

 private:
  TableAccess& access_;
};

TEST_F(Analysis, CoverageAsksForCancelAtEveryStepMark) {
  struct Case {
    int rows;
    std::vector<int> asked;
  } cases[] = {{1, {}}, {5, {2, 3, 4}}, {100, {11, 21, 31, 41, 51, 61, 71, 81, 91}}};
  for (const Case& c : cases) {
    Reset();
    access->sources = {{"a.c", {}, {}}};
    for (int i = 0; i < c.rows; ++i) access->sources[0].functions.push_back("f" + std::to_string(i));
    ASSERT_EQ(0, Load({0x1000}));
    access->statementCalls = 0;
    CoverageProgress progress(*access);
    ASSERT_TRUE(db->buildCoverage(&progress));
    EXPECT_EQ(c.asked, progress.askedBefore) << c.rows;
    EXPECT_EQ(c.rows + 1, db->getCoverageRowCount());
  }
  // Cancel: the message and empty tables; the next build counts again.
  db->freeCoverage();
  CoverageProgress cancelling(*access);
  cancelling.cancelAtAsk = 2;
  EXPECT_FALSE(db->buildCoverage(&cancelling));
  EXPECT_EQ(0, db->getCoverageRowCount());
  EXPECT_EQ(0, db->getCoverageLineCount());
  EXPECT_EQ("MESSAGE, Canceled by user", Messages(*db).back());
  EXPECT_TRUE(db->buildCoverage());
}

// ------------------------------------------------------------ profiles

std::vector<std::vector<int>> CallRows(const recordlens::ProfileRowList& list) {
  std::vector<std::vector<int>> rows;
  for (const recordlens::ProfileRow* r : list.rows)
    rows.push_back({r->value, r->startRecord, r->endRecord, r->total, r->self, r->sub});
  return rows;
}

TEST_F(Analysis, CallProfileCountsEntriesFromOtherFunctions) {
  ASSERT_EQ(0, Load({
                   0x1000,                  // 0 main
                   0x1100, 0x1104,          // 1 call 1 from main
                   0x1200, 0x1204,          // 3 add calls sub
                   0x1108, 0x1004,          // 5 back in add, 6 returned
                   0x1100, 0x1104, 0x1100,  // 7 call 2, 9 a loop back to the start
                   0x1008,                  // 10 returned
                   0x1100, 0x1104,          // 11 call 3 runs to the log's end
               }));
  recordlens::ProfileTable table(*db);
  std::unique_ptr<recordlens::ProfileRowList> list = table.BuildCallProfile("a.c", "add");
  ASSERT_TRUE(list);
  EXPECT_EQ(std::vector<std::vector<int>>({{1, 1, 6, 5, 3, 2},
                                           {2, 7, 10, 3, 3, 0},
                                           {3, 11, 12, 2, 2, 0},
                                           {-1, -1, 0, 5, 3, 2},
                                           {-2, -1, 0, 2, 2, 0},
                                           {-3, -1, 0, 3, 2, 0},
                                           {-4, -1, 0, 10, 8, 2}}),
            CallRows(*list));
  EXPECT_EQ(7, list->shown);
  // An unknown function gives an empty table.
  EXPECT_EQ(0, table.BuildCallProfile("a.c", "none")->count);
}

TEST_F(Analysis, CallProfileOfOneCallAndOfNone) {
  ASSERT_EQ(0, Load({0x1000, 0x1100, 0x1104, 0x1004}));
  recordlens::ProfileTable table(*db);
  EXPECT_EQ(std::vector<std::vector<int>>({{1, 1, 3, 2, 2, 0}}), CallRows(*table.BuildCallProfile("a.c", "add")));
  EXPECT_EQ(std::vector<std::vector<int>>({{0, 0, 0, 0, 0, 0}}), CallRows(*table.BuildCallProfile("a.c", "sub")));
}

TEST_F(Analysis, FunctionProfileSortsAndEndsWithTheTimeSpan) {
  ASSERT_EQ(0, Load({0x1000, 0x1100, 0x1104, 0x1108, 0x1004, 0xFFFFFFF0}));
  recordlens::ProfileTable table(*db);
  auto Function = [](const char* name, DWORD start, DWORD size) {
    recordlens::ProfileEntry e{name, recordlens::kProfileKindFunction, std::make_shared<recordlens::OmfFunctionInfo>(),
                               nullptr};
    e.function->startAddress = start, e.function->size = size;
    return e;
  };
  recordlens::ProfileEntry top{"TOP", recordlens::kProfileKindSection, nullptr,
                               std::make_shared<recordlens::OmfSectionInfo>()};
  // A section that ends at the top of the address space.
  top.section->start = 0xFFFFFF00, top.section->size = 0x100;
  const recordlens::ProfileEntry unknown{"lost", recordlens::kProfileKindFunction, nullptr, nullptr};
  std::unique_ptr<recordlens::ProfileRowList> list = table.BuildFunctionProfile(
      {Function("main", 0x1000, 0x100), unknown, Function("add", 0x1100, 0x100), top, Function("idle", 0x3000, 4)});
  ASSERT_TRUE(list);
  std::vector<std::pair<std::string, int>> rows;
  for (const recordlens::ProfileRow* r : list->rows) rows.emplace_back(table.RowName(*r), r->value);
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"add", 3}, {"main", 2}, {"TOP", 1}, {"idle", 0}, {"Total", 51}}),
            rows);
  EXPECT_EQ(1, table.CountInRange(0xFFFFFF00, 0x100));
  // Nothing chosen: no rows, not even the total.
  std::unique_ptr<recordlens::ProfileRowList> none = table.BuildFunctionProfile({});
  EXPECT_EQ(0, none->count);
}

TEST_F(Analysis, FunctionProfileCancel) {
  ASSERT_EQ(0, Load({0x1000}));
  recordlens::ProfileTable table(*db);
  std::vector<recordlens::ProfileEntry> many;
  for (int i = 0; i < 20; ++i) {
    many.push_back({"f", recordlens::kProfileKindFunction, std::make_shared<recordlens::OmfFunctionInfo>(), nullptr});
  }
  CoverageProgress progress(*access);
  progress.cancelAtAsk = 1;
  EXPECT_EQ(0, table.BuildFunctionProfile(many, &progress)->count);
  EXPECT_EQ("MESSAGE, Canceled by user", Messages(*db).back());
}

// ------------------------------------------------------------ spatial

// A counter area of 32-bit counters: {address, counter index, count}.
std::pair<rllink::MapInfo, Bytes> Area(int number, int attribute, DWORD start, DWORD size,
                                       const std::vector<std::tuple<DWORD, int, DWORD>>& counts) {
  rllink::MapInfo head{static_cast<std::uint16_t>(number), static_cast<std::uint8_t>(attribute), 32, start, size};
  Bytes counters(size / 4 * 56, 0);
  for (const auto& [address, index, count] : counts)
    Put32(counters, ((address - start) / 4 * 14 + static_cast<DWORD>(index)) * 4, count);
  return {head, counters};
}

std::vector<std::tuple<DWORD, DWORD, DWORD>> Buckets(const recordlens::SpatialCounters& c, const ItemList& list) {
  std::vector<std::tuple<DWORD, DWORD, DWORD>> all;
  for (int slot : list.indices) all.emplace_back(c.GetBucketAddress(slot), c.GetReadCount(slot), c.GetWriteCount(slot));
  return all;
}

TEST_F(Analysis, DataBucketsByGranularity) {
  access->sections = {
      {"data", {nullptr, 3, 0x8000, 8}}, {"bss", {nullptr, 3, 0x9000, 8}}, {"code", {nullptr, 1, 0x1000, 0x100}}};
  LogBuilder extra;
  // A word read at 0x8000, a byte write at 0x8005, a halfword read at 0x8006.
  extra.Counters({Area(0, 1, 0x8000, 8, {{0x8000, 6, 1}, {0x8004, 8, 1}, {0x8004, 5, 1}})});
  ASSERT_EQ(0, Load({0x1000}, extra));
  recordlens::SpatialCounters counters(*db);
  using B = std::vector<std::tuple<DWORD, DWORD, DWORD>>;
  struct Case {
    DWORD size;
    B buckets;
  } cases[] = {
      {4, B{{0x8000, 1, 0}, {0x8004, 1, 1}}},
      // The odd byte's write counts through the halfword of 0x8004.
      {2, B{{0x8000, 1, 0}, {0x8002, 1, 0}, {0x8004, 0, 1}, {0x8006, 1, 0}}},
      {1, B{{0x8000, 1, 0},
            {0x8001, 1, 0},
            {0x8002, 1, 0},
            {0x8003, 1, 0},
            {0x8005, 0, 1},
            {0x8006, 1, 0},
            {0x8007, 1, 0}}},
      {0x4000, B{{0x8000, 2, 1}}},
      {3, B{}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.buckets,
              Buckets(counters, *counters.BuildBuckets(recordlens::kViewDataLocality, c.size, 0x8000, 0xFFFF)))
        << c.size;
  // Per section: the data section only; bss, which no area overlaps, has no bucket.
  std::unique_ptr<ItemList> sections = counters.BuildBuckets(recordlens::kViewDataLocality, 0, 0, 0);
  EXPECT_EQ(B({{0x8000, 2, 1}}), Buckets(counters, *sections));
  EXPECT_EQ("data", counters.GetBucketName(sections->indices[0]));
  EXPECT_EQ(0xFFFFFFFFu, counters.GetBucketAddress(99));
  EXPECT_EQ(0, counters.BuildBuckets(999, 4, 0, 0xFFFF)->count());
}

TEST_F(Analysis, UnusableCounterAreaWarnsOnceAndLeaves) {
  access->sections = {{"data", {nullptr, 3, 0x8000, 8}}};
  LogBuilder extra;
  extra.Counters({Area(0, 0, 0x8000, 8, {{0x8000, 6, 1}}), Area(1, 2, 0xA000, 4, {{0xA000, 0, 7}})});
  ASSERT_EQ(0, Load({0x1000}, extra));
  recordlens::SpatialCounters counters(*db);
  using B = std::vector<std::tuple<DWORD, DWORD, DWORD>>;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(B({{0xA000, 7, 0}}),
            Buckets(counters, *counters.BuildBuckets(recordlens::kViewDataLocality, 4, 0x8000, 0xFFFF)));
  EXPECT_EQ(std::vector<std::string>({"WARN, Memory counter is unavailable"}), Boxes());
  EXPECT_EQ(1u, db->accessAreas().size());
  counters.BuildBuckets(recordlens::kViewDataLocality, 4, 0x8000, 0xFFFF);
  EXPECT_EQ(1u, Boxes().size());
}

TEST_F(Analysis, InstructionBuckets) {
  access->sections = {{"code", {nullptr, 1, 0x1000, 0x100}},
                      {"empty", {nullptr, 2, 0x2000, 0}},
                      {"data", {nullptr, 3, 0x8000, 8}},
                      {"top", {nullptr, 2, 0xFFFFFF00, 0x100}}};
  access->symbols = {{0x1008, "loop"}, {0x1000, "main"}};
  ASSERT_EQ(0, Load({0x1008, 0x1000, 0x1004, 0x1020, 0xFFFFFFF0}));
  recordlens::SpatialCounters counters(*db);
  std::unique_ptr<ItemList> list = counters.BuildBuckets(recordlens::kViewInstructionLocality, 0x10, 0x1000, 0x1FFF);
  ASSERT_EQ(std::vector<int>({0, 2}), list->indices);
  // The first counted address names the bucket, the lowest one places it.
  EXPECT_EQ(0x1000u, counters.GetBucketAddress(0));
  EXPECT_EQ("loop", counters.GetBucketName(0));
  EXPECT_EQ(3u, counters.GetExecCount(0));
  EXPECT_EQ("", counters.GetBucketName(2));
  // Per section: code sections only, the empty one with 0.
  list = counters.BuildBuckets(recordlens::kViewInstructionLocality, 0, 0, 0);
  ASSERT_EQ(std::vector<int>({0, 1, 3}), list->indices);
  EXPECT_EQ(4u, counters.GetExecCount(0));
  EXPECT_EQ(0u, counters.GetExecCount(1));
  EXPECT_EQ(1u, counters.GetExecCount(3));
}

}  // namespace
}  // namespace rltest
