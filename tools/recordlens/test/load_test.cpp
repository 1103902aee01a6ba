// Reading log files: results and messages, the rings of the three parts,
// the symbol list, the counter part and the checks of every offset.
#include <gtest/gtest.h>

#include "rlworld.h"
#include "testkit/ui.h"
#include "win/module.h"

namespace rltest {
namespace {

using recordlens::CDBServer;

class LogLoad : public RlTest {
 protected:
  // A log over the golden program with the given execution records.
  LogBuilder Over(std::vector<rllink::ExecutionRecord> exec) {
    LogBuilder b;
    b.Object(CopyProgram()).Exec(Linear(exec));
    return b;
  }
  std::vector<std::uint32_t> Addresses(const CDBServer& db) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < db.execCount(); ++i) out.push_back(db.getExecAddress(i));
    return out;
  }
};

TEST_F(LogLoad, MissingShortAndUnversionedFiles) {
  CDBServer db;
  zt::AnswerMessageBoxes({IDOK, IDOK, IDOK, IDOK});
  EXPECT_EQ(3, db.readLogFile("C:\\none.lvf"));
  EXPECT_EQ("ERROR, Can not find log file (C:\\none.lvf)", Messages(db).back());
  EXPECT_EQ(std::vector<std::string>{"ERROR, Can not find log file (C:\\none.lvf)"}, Boxes());

  const std::string shortLog = WriteLog("short.lvf", Bytes(200, 'x'));
  EXPECT_EQ(-1, db.readLogFile(shortLog.c_str()));
  EXPECT_EQ("ERROR, Invalid identifier in log file", Messages(db)[Messages(db).size() - 2]);
  EXPECT_EQ("ERROR, The log file is shorter than its header (" + shortLog + ", 200 bytes)", Messages(db).back());
  EXPECT_EQ("ERROR, Invalid identifier in log file\nERROR, The log file is shorter than its header (" + shortLog +
                ", 200 bytes)",
            Boxes().back());
  EXPECT_EQ(0, Messages(db)[1].rfind("MESSAGE, Read log file (", 0));
  EXPECT_NE(std::string::npos, Messages(db)[1].find("short.lvf)"));

  for (std::uint8_t version : {1, 7}) {
    zui::ClearMessageBoxes();
    zt::AnswerMessageBoxes({IDOK});
    LogBuilder b = Over({X(1, 0x1000)});
    const std::string log = WriteLog("v.lvf", b.Version(version).Build());
    EXPECT_EQ(-100, db.readLogFile(log.c_str())) << int(version);
    // Named, as every other message of a load names its file.
    EXPECT_EQ("ERROR, Invalid log file version (" + log + ")", Messages(db).back());
    EXPECT_EQ(std::vector<std::string>{"ERROR, Invalid log file version (" + log + ")"}, Boxes());
    EXPECT_EQ(nullptr, db.omf().reader());
    EXPECT_EQ(0, db.execCount());
  }
  for (const std::string& m : Messages(db)) EXPECT_EQ(std::string::npos, m.find("Load Object file")) << m;
}

TEST_F(LogLoad, OperationMessagesReachTheirWindow) {
  zt::MessageRecorder recorder;
  HWND window = recorder.create();
  CDBServer db;
  const int before = db.getMessageCount();
  db.setMessageWindow(window);
  db.addMessage("WARN, first");
  db.addMessage("WARN, second");
  zt::PumpUntilIdle();
  const std::vector<zt::RecordedMessage> posted = recorder.of(recordlens::kOperationMessageAdded);
  ASSERT_EQ(2u, posted.size());
  EXPECT_EQ(static_cast<WPARAM>(before + 1), posted[1].wParam);
  EXPECT_STREQ("WARN, second", db.getMessageText(before + 1));
  EXPECT_EQ(nullptr, db.getMessageText(before + 2));
  db.setMessageWindow(nullptr);
  DestroyWindow(window);
}

TEST_F(LogLoad, AnUnknownProcessorLoadsNoReader) {
  CDBServer db;
  zt::AnswerMessageBoxes({IDOK});
  const std::string log = WriteLog("p.lvf", Over({X(1, 0x1000)}).Processor("      ").Build());
  EXPECT_EQ(-1, db.readLogFile(log.c_str()));
  EXPECT_EQ(1, db.omf().LoadObjectFile("C:\\prog\\prog.abs") == 4 ? 1 : 0);
  EXPECT_EQ(nullptr, GetModuleHandleA("ObjReadVorn.DLL"));
  EXPECT_EQ(nullptr, GetModuleHandleA("ObjReadQuor.DLL"));
  const std::vector<std::string> m = Messages(db);
  ASSERT_EQ(3u, m.size());
  EXPECT_EQ("MESSAGE, Load Object file (C:\\prog\\prog.abs)", m[1]);
  EXPECT_EQ("ERROR, Invalid identifier in log file", m[2]);
}

TEST_F(LogLoad, RingsGiveTheirRecordsOldestFirst) {
  struct Case {
    const char* what;
    int slots, start, last;
    std::vector<int> order;  // slots in the order loaded
  } cases[] = {
      {"start 12, last 36", 4, 0, 3, {0, 1, 2, 3}},
      {"wrapped: start 36, last 20 of five", 5, 3, 1, {3, 4, 0, 1}},
      {"start = last", 5, 2, 2, {2}},
      {"empty", 5, 0, -1, {}},
  };
  for (const Case& c : cases) {
    CDBServer db;
    Ring<rllink::ExecutionRecord> ring;
    for (int s = 0; s < c.slots; ++s) ring.slots.push_back(X(static_cast<std::uint32_t>(10 + s), 0x1000 + 2u * s));
    ring.start = c.start, ring.last = c.last;
    LogBuilder b;
    b.Object(CopyProgram()).Exec(ring).Messages({{M(0x1000, 5, 1)}, 0, 0});
    const Bytes bytes = b.Build();
    if (c.slots == 5) {
      EXPECT_EQ(332u, rllink::ReadLe32(bytes.data() + 280)) << "the end counts from the file start";
    }
    ASSERT_EQ(0, db.readLogFile(WriteLog("r.lvf", bytes).c_str())) << c.what;
    std::vector<std::uint32_t> want;
    for (int s : c.order) want.push_back(0x1000 + 2u * s);
    EXPECT_EQ(want, Addresses(db)) << c.what;
    EXPECT_EQ(1, db.messageRecordCount()) << c.what << ": the next part is read";
  }
}

TEST_F(LogLoad, DataAndMessageRingsWrapLikeTheExecutionRing) {
  CDBServer db;
  LogBuilder b = Over({X(1, 0x1000)});
  Ring<rllink::MessageRecord> messages{{M(1, 10, 1), M(2, 11, 1), M(3, 12, 1)}, 2, 0};
  Ring<rllink::DataRecord> data{{D(20, 9, 0, 1, 0, 0), D(21, 9, 0, 1, 0, 0), D(22, 9, 0, 1, 0, 0)}, 1, 0};
  b.Data(data, {}).Messages(messages);
  ASSERT_EQ(0, db.readLogFile(WriteLog("w.lvf", b.Build()).c_str()));
  ASSERT_EQ(2, db.messageRecordCount());
  EXPECT_EQ(12u, db.getTime(0, recordlens::LOG_MESSAGE));
  EXPECT_EQ(10u, db.getTime(1, recordlens::LOG_MESSAGE));
  EXPECT_EQ(0, db.dataCount());  // id 9 names no logged variable
}

TEST_F(LogLoad, TheExecutionPartIsReadWhereTheHeaderPutsIt) {
  CDBServer db;
  LogBuilder b = Over({X(1, 0x1000), X(2, 0x1016)});
  b.Messages({{M(0x1000, 1, 1)}, 0, 0}).ExecLast();
  const Bytes bytes = b.Build();
  ASSERT_GT(b.execAt, 280u);
  ASSERT_EQ(0, db.readLogFile(WriteLog("late.lvf", bytes).c_str()));
  EXPECT_EQ(std::vector<std::uint32_t>({0x1000, 0x1016}), Addresses(db));
}

// Every offset is checked against its part and the file: a bad one gives
// -1 and its part keeps nothing.
TEST_F(LogLoad, OffsetsOutsideTheirPartOrTheFileAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Bytes&, const LogBuilder&)> spoil;
    std::function<int(const CDBServer&)> kept;
  } cases[] = {
      {"execution part past the file", [](Bytes& b, const LogBuilder&) { Put32(b, 264, 0x10000); },
       [](const CDBServer& db) { return db.execCount(); }},
      {"execution end past the file",
       [](Bytes& b, const LogBuilder& l) { Put32(b, l.execAt, static_cast<std::uint32_t>(b.size() + 8)); },
       [](const CDBServer& db) { return db.execCount(); }},
      {"execution end before its part", [](Bytes& b, const LogBuilder& l) { Put32(b, l.execAt, 100); },
       [](const CDBServer& db) { return db.execCount(); }},
      {"execution last past the end", [](Bytes& b, const LogBuilder& l) { Put32(b, l.execAt + 8, 12 + 8 * 9); },
       [](const CDBServer& db) { return db.execCount(); }},
      {"message start inside a record", [](Bytes& b, const LogBuilder& l) { Put32(b, l.messageAt + 4, 13); },
       [](const CDBServer& db) { return db.messageRecordCount(); }},
      {"message end past the file",
       [](Bytes& b, const LogBuilder& l) { Put32(b, l.messageAt, static_cast<std::uint32_t>(b.size())); },
       [](const CDBServer& db) { return db.messageRecordCount(); }},
      {"data start past its end", [](Bytes& b, const LogBuilder& l) { Put32(b, l.dataAt + 4, 12 + 24 * 2); },
       [](const CDBServer& db) { return db.dataCount(); }},
      {"a symbol entry running into the next part", [](Bytes& b, const LogBuilder& l) { b[l.symbolsAt + 2 + 2] = 200; },
       [](const CDBServer& db) { return db.dataCount(); }},
      {"counter block past the file", [](Bytes& b, const LogBuilder& l) { Put32(b, l.countersAt + 4 + 8, 0x1000); },
       [](const CDBServer& db) { return static_cast<int>(db.accessAreas().size()); }},
  };
  for (const Case& c : cases) {
    CDBServer db;
    zt::AnswerMessageBoxes({IDOK});
    LogBuilder b = Over({X(1, 0x1000), X(2, 0x1016)});
    b.Data({{D(1, 1, 0x8002, 1, 0, 1), D(2, 1, 0x8002, 1, 1, 2)}, 0, 1}, {{1, "result", "", "a.c"}})
        .Messages({{M(0x1000, 1, 1)}, 0, 0})
        .Counters({{{3, 3, 16, 0x8000, 4}, Bytes(28, 1)}});
    Bytes bytes = b.Build();
    c.spoil(bytes, b);
    EXPECT_EQ(-1, db.readLogFile(WriteLog("bad.lvf", bytes).c_str())) << c.what;
    // A part or ring end past the file reads as a file cut short: the
    // reason follows the identifier message.
    const std::vector<std::string> said = Messages(db);
    const bool cut = said.back().rfind("ERROR, The log file ends before the records its header names (", 0) == 0;
    EXPECT_EQ(cut, std::string(c.what).find("part past the file") != std::string::npos ||
                       std::string(c.what).find("end past the file") != std::string::npos)
        << c.what << ": " << said.back();
    EXPECT_EQ("ERROR, Invalid identifier in log file", said[said.size() - (cut ? 2 : 1)]) << c.what;
    EXPECT_EQ(0, c.kept(db)) << c.what;
  }
}

TEST_F(LogLoad, SymbolListWithoutAMessagePartKeepsItsRecords) {
  CDBServer db;
  LogBuilder b = Over({X(1, 0x1000), X(2, 0x1016), X(3, 0x1012)});
  b.Data({{D(2, 1, 0x8002, 1, 0, 5), D(3, 7, 0x8002, 1, 5, 6), D(3, 1, 0x8003, 1, 0, 9)}, 0, 2},
         {{1, "result", "", "C:\\src\\a.c"}, {7, "nothing", "", "a.c"}});
  ASSERT_EQ(0, db.readLogFile(WriteLog("d.lvf", b.Build()).c_str()));
  ASSERT_NE(nullptr, db.loggedVariable(1));
  EXPECT_EQ(nullptr, db.loggedVariable(7));  // no such program variable
  // Records of id 7 go; the others link to the execution record of their time.
  ASSERT_EQ(2, db.dataCount());
  EXPECT_EQ(2, db.filteredDataCount());
  EXPECT_EQ(0, db.execIndex(1).dataLink);
  EXPECT_EQ(1, db.execIndex(2).dataLink);
  EXPECT_EQ(-1, db.execIndex(0).dataLink);
}

TEST_F(LogLoad, CounterAreasByNumber) {
  CDBServer db;
  LogBuilder b = Over({X(1, 0x1000)});
  b.Counters(
      {{{5, 3, 32, 0x8000, 4}, Bytes(56, 2)}, {{2, 4, 16, 0x9000, 8}, Bytes(56, 3)}, {{9, 0, 8, 0xA000, 4}, {}}});
  ASSERT_EQ(0, db.readLogFile(WriteLog("c.lvf", b.Build()).c_str()));
  ASSERT_EQ(3u, db.accessAreas().size());
  // Blocks follow the areas in ascending number: area 2's first.
  EXPECT_EQ(Bytes(56, 2), db.accessAreas().at(2).counters);
  EXPECT_EQ(Bytes(56, 3), db.accessAreas().at(5).counters);
  EXPECT_TRUE(db.accessAreas().at(9).counters.empty());
  EXPECT_EQ(0x9000u, db.accessAreas().at(2).head.start);
}

TEST_F(LogLoad, TheIndexRunsOnASecondThreadAndCanBeCancelled) {
  std::vector<rllink::ExecutionRecord> records;
  for (std::uint32_t i = 0; i < 20; ++i) records.push_back(X(i, i < 10 ? 0x1000 : 0x1016));
  const std::string log = WriteLog("i.lvf", Over(records).Build());
  {
    CDBServer db;
    RecordingProgress progress;
    db.setIndexProgress(&progress);
    ASSERT_EQ(0, db.readLogFile(log.c_str()));
    EXPECT_EQ("Read execution part", progress.caption);
    EXPECT_NE(std::this_thread::get_id(), progress.workerThread);
    EXPECT_EQ(10, progress.offsets);
    EXPECT_EQ(std::vector<int>{100}, progress.positions);
    EXPECT_STREQ("main", db.getExecName(0));
    EXPECT_STREQ("f", db.getExecName(10));
    EXPECT_EQ(1, db.functionChangeCount());
    EXPECT_EQ(1, db.execIndex(10).functionChange);
    EXPECT_STREQ("main", db.getFromName(10));
    EXPECT_STREQ("f", db.getToName(10));
    EXPECT_STREQ("main", db.getFromName(0));
    EXPECT_STREQ("", db.getExecName(20));
    EXPECT_EQ(0u, db.getTime(-1, recordlens::LOG_EXEC));
    EXPECT_EQ(0u, db.getTime(3, 131));
  }
  CDBServer db;
  RecordingProgress progress;
  progress.cancelAfterTests = 5;
  db.setIndexProgress(&progress);
  EXPECT_EQ(2, db.readLogFile(log.c_str()));
  EXPECT_EQ(0, db.execCount());
  EXPECT_EQ(0, db.functionChangeCount());
  EXPECT_EQ("MESSAGE, Canceled by user", Messages(db).back());
}

// Statements are kept by record, so a gap in time costs nothing; a run of
// records on one line shares its statement.
TEST_F(LogLoad, StatementsByRecordAndLineGroups) {
  CDBServer db;
  const std::string log = WriteLog("s.lvf", Over({X(0, 0x1000), X(0x40000000, 0x1002), X(0xF0000000, 0x1016)}).Build());
  ASSERT_EQ(0, db.readLogFile(log.c_str()));
  const recordlens::OmfStatementInfo* first = db.getExecStatement(0);
  if (!first) GTEST_SKIP() << "the golden program holds no line at 0x1000";
  EXPECT_GT(db.getExecLineNumber(0), 0);
  EXPECT_NE(nullptr, db.getExecStatement(2));
  EXPECT_STREQ("", db.getExecSourceText(0));  // its source is not at hand
  EXPECT_GE(db.getLineGroupLength(0), 1);
  EXPECT_EQ(0x1000u, db.getLineGroupLowAddress(0));
  EXPECT_EQ(nullptr, db.getExecStatement(3));
}

}  // namespace
}  // namespace rltest
