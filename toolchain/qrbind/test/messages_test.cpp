/*
 * Checks the message tables, the formatter that fills in their placeholders, and the reporter that
 * counts messages and sends them out. The table and formatter tests call the functions directly.
 * The reporter tests share a fixture that gives a real run two temporary files in place of its
 * output and error streams; they report a message and then read back the error stream, the message
 * temporary or the file set as messageFile. A plain fatal message leaves by a RunEnd exception, so
 * those tests catch it before looking at the results.
 */
#include "qrbind/messages.h"

#include <gtest/gtest.h>

#include <cstring>

#include "linktest.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

TEST(LinkMessages, TablesHoldTheTextsExactly) {
  // The texts are pinned byte for byte, with their spelling, trailing blanks and line ends. Number
  // 120 has no line feed because the reporter adds the reader position and the line end itself.
  struct {
    unsigned kind;
    std::uint32_t number;
    const char* text;
  } rows[] = {
      {kFatal, 100, "No source file found in invocation\n"},
      {kFatal, 103, "\"%s\" files are the same\n"},
      {kFatal, 112, "'-r' option requires '-o' option\n"},
      {kFatal, 120, "Bad object format in \"%s\""},
      {kFatal, 131, "Fail to allocate \"%s\" bytes for slotvec table\n"},
      {kFatal, 153, "Memory specification ignord\n"},
      {kFatal, 168, "MEMORY segment overlap \"%s\" and \"%s\"\n"},
      {kFatal, 759, "Internal error: size of \"%s\" exceeds its new displacement\n"},
      {kError, 207, "Multiply defined \"%s\" in \"%s\" \n"},
      {kError, 350, "Section <near_pic/near_pid> too big, maximum 32k bytes.\n"},
      {kWarning, 511, "Unresolved external symbol \"%s\"\n"},
      {kWarning, 514, "All input files are LIBRARY files;no processor name exist\n"},
      {kWarning, 518, "Illegal parameter \"%s\"\n"},
  };
  for (const auto& r : rows) {
    // The lookup returns a row even for an unknown number, so the number is compared as well as
    // the text.
    const MessageRow& row = findMessage(r.kind, r.number);
    EXPECT_EQ(row.number, r.number);
    EXPECT_STREQ(row.text, r.text);
  }
  // Counts per table, and every text has at most two placeholders.
  int counts[3] = {};
  unsigned kinds[3] = {kFatal, kError, kWarning};
  for (int k = 0; k < 3; ++k) {
    for (std::uint32_t n = 0; n < 1000; ++n) {
      const MessageRow& row = findMessage(kinds[k], n);
      // An unknown number yields the first row of its table, whose number is not n. Skipping those
      // counts a row once, at its own number.
      if (row.number != n) continue;
      ++counts[k];
      // The formatter is given two arguments, so a third placeholder would have nothing to fill
      // it.
      EXPECT_LE(argumentCount(row.text), 2u) << n;
      EXPECT_EQ(std::strstr(row.text, "%d"), nullptr) << n;
    }
  }
  EXPECT_EQ(counts[0], 68);
  EXPECT_EQ(counts[1], 31);
  EXPECT_EQ(counts[2], 25);
  // A number missing from a table gives the table's first row.
  EXPECT_EQ(findMessage(kFatal, 9999).number, 100u);
  // The position flag must not affect which table is chosen: 500 is no error number, so the first
  // row of the error table comes back.
  EXPECT_EQ(findMessage(kError | kAtPosition, 500).number, 201u);
  EXPECT_EQ(findMessage(kWarning, 201).number, 500u);
}

// Arguments are inserted and not scanned again, so a percent sign in a file or symbol name stays
// as it is. A null argument counts as empty, which leaves the two blanks around it.
TEST(LinkMessages, FormattingKeepsPercentSignsOfArguments) {
  EXPECT_EQ(formatMessage("\"%s\" in \"%s\"\n", "a%sb", "%d"), "\"a%sb\" in \"%d\"\n");
  EXPECT_EQ(formatMessage("x %s y", nullptr, nullptr), "x  y");
}

class LinkReporter : public LinkerTest {
 protected:
  // The base class goes first because the names of the temporaries need the sandbox directory.
  void SetUp() override {
    LinkerTest::SetUp();
    run_ = std::make_unique<LinkRun>(LinkIo{out_, err_});
    run_->temps.makeNames(sandbox().tempDir());
  }
  void TearDown() override {
    // The run goes before the streams it was given, and the sandbox goes last.
    run_.reset();
    std::fclose(out_);
    std::fclose(err_);
    LinkerTest::TearDown();
  }
  Reporter& reporter() { return run_->reporter; }
  std::string err() { return contents(err_); }
  std::string out() { return contents(out_); }
  // The marker separates a temporary that was not created from one that exists and is empty; the
  // hidden warning test depends on that difference.
  std::string messageTemp() {
    if (!run_->temps.messages.file) return "<none>";
    return contents(run_->temps.messages.file);
  }

  std::FILE* out_ = std::tmpfile();
  std::FILE* err_ = std::tmpfile();
  std::unique_ptr<LinkRun> run_;
};

TEST_F(LinkReporter, ErrorGoesToEveryDestination) {
  write("work/msgs.txt", "earlier\n");
  reporter().messageFile = std::fopen(sandbox().native("work/msgs.txt").c_str(), "a");
  reporter().report(kError, 206, ".data");
  const std::string line = "qrbind-Error-206: Section \".data\" overlap\n";
  EXPECT_EQ(err(), line);
  EXPECT_EQ(messageTemp(), line);
  // The file is read back after closeAll, since a line still held in a stdio buffer would not be
  // seen in it.
  closeAll(*run_, false);
  EXPECT_EQ(sandbox().readFile("work/msgs.txt"), "earlier\n" + line);
  EXPECT_EQ(reporter().errors, 1u);
  EXPECT_EQ(reporter().warnings, 0u);
  EXPECT_TRUE(tempFiles().empty()) << "the message temporary goes with close-all";
}

TEST_F(LinkReporter, HiddenWarningIsCountedButNotShown) {
  reporter().warningsShown = false;
  reporter().commandFilePath = "cmd.lcf";
  reporter().line = 3;
  reporter().report(kWarning | kAtPosition, 518, "-o");
  reporter().report(kWarning, 511, "x");
  EXPECT_EQ(err(), "");
  EXPECT_EQ(reporter().warnings, 2u);
  EXPECT_EQ(reporter().errors, 0u);
  EXPECT_EQ(messageTemp(), "") << "created by the first warning, shown or not";
}

TEST_F(LinkReporter, PositionPrefixAndDeferredFatal) {
  reporter().commandFilePath = "cmd.lcf";
  reporter().line = 7;
  // With the position flag a fatal message is counted as an error and remembered in
  // commandFileFatal instead of being thrown. Together with message 219 that makes two errors.
  // Line numbers are padded to four places, so 7 gets three blanks and 1234 none.
  reporter().report(kFatal | kAtPosition, 151, "ROM");  // does not end the run
  reporter().report(kWarning | kAtPosition, 520, "RAM");
  reporter().line = 1234;
  reporter().report(kError | kAtPosition, 219, "x");
  EXPECT_EQ(err(),
            "cmd.lcf    7: qrbind-Fatal-151: Illegal section name or memory name \"ROM\"\n"
            "cmd.lcf    7: qrbind-Warning-520: The predefined memory is overlapped \"RAM\"\n"
            "cmd.lcf 1234: qrbind-Error-219: Multiply defined output section \"x\"\n");
  EXPECT_TRUE(reporter().commandFileFatal);
  EXPECT_EQ(reporter().errors, 2u) << "a fatal message at a position counts as an error";
  EXPECT_EQ(reporter().warnings, 1u);
}

TEST_F(LinkReporter, PlainFatalEndsTheRunWithoutMessageTemporary) {
  try {
    reporter().report(kFatal, 121, "a.rel");
    FAIL() << "a plain fatal message ends the run";
  } catch (const RunEnd& e) {
    EXPECT_EQ(e.status, -1);
  }
  EXPECT_EQ(err(), "qrbind-Fatal-121: Illegal processor name in \"a.rel\"\n");
  EXPECT_EQ(run_->temps.messages.file, nullptr);
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(LinkReporter, Fatal120ShowsTheReaderPosition) {
  reporter().position = 0x1A;
  EXPECT_THROW(reporter().report(kFatal, 120, "b.rel"), RunEnd);
  EXPECT_EQ(err(), "qrbind-Fatal-120: Bad object format in \"b.rel\" ( 0x0000001a )\n");
}

TEST_F(LinkReporter, MissingNumberPrintsTheTablesFirstRow) {
  // The output carries the number of the row found, 500, and not the 4711 asked for.
  reporter().report(kWarning, 4711);
  EXPECT_EQ(err(), "qrbind-Warning-500: Absolute symbol \"\" being redefined\n");
}

TEST_F(LinkReporter, FailedWriteEndsTheRunWithMessage23) {
  // An -e file that cannot take the line.
  reporter().messageFile = std::fopen("/dev/full", "a");
  ASSERT_NE(reporter().messageFile, nullptr);
  try {
    reporter().report(kWarning, 518, "-T");
    FAIL();
  } catch (const RunEnd& e) {
    EXPECT_EQ(e.status, -1);
  }
  EXPECT_EQ(out(), "qrbind-Fatal-023: Can't write Temporary\n");
  EXPECT_TRUE(tempFiles().empty()) << "the message temporary was removed";
}

TEST_F(LinkReporter, CountsNeverWrapToZero) {
  // One below the maximum: the first report reaches 0xFFFFFFFF and the second must leave it there.
  // A wrap to zero would look like a run without errors.
  reporter().errors = 0xFFFFFFFEu;
  reporter().report(kError, 230);
  reporter().report(kError, 230);
  EXPECT_EQ(reporter().errors, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace qrbind_test
