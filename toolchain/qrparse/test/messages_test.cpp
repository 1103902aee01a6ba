// The reporter: prefix, class words, counting, the error limit, warning
// level 0, suppressed numbers, the copy file.
#include "fixture.h"
#include "front.h"

namespace qrparse_test {
namespace {

class QrparseMessages : public QrparseTest {};

std::string Repeat(const std::string& line, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += line;
  return text;
}

TEST_F(QrparseMessages, ErrorsSetTheExitStatusUntilTheLimit) {
  compile(Repeat("int @;\n", 3));
  EXPECT_EQ(last_.status, 3);
  EXPECT_EQ(Lines(last_.err)[2], "C:\\a.c 3: QRPARSE-Error-201: Illegal character '0x40' at column 5");

  compile(Repeat("int @;\n", 29));
  EXPECT_EQ(last_.status, 29);

  // The 30th error prints its line, then the fatal 100 with the same prefix.
  compile(Repeat("int @;\n", 40));
  EXPECT_EQ(last_.status, 1);
  std::vector<std::string> lines = Lines(last_.err);
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[29], "C:\\a.c 30: QRPARSE-Error-201: Illegal character '0x40' at column 5");
  EXPECT_EQ(lines[30], "C:\\a.c 30: QRPARSE-Fatal-100: Too many errors");
}

TEST_F(QrparseMessages, WarningLevelZeroSilencesWarningsOnly) {
  compile("int c = '\\q';\n", {"-w0"});
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(last_.status, 0);
  compile("int c = '\\q';\n");
  EXPECT_EQ(last_.err, "C:\\a.c 1: QRPARSE-Warning-621: Illegal escape sequence 'q'\n");
  EXPECT_EQ(last_.status, 0);
  // Errors are printed and counted at level 0 too.
  compile("int c = '';\n", {"-w0"});
  EXPECT_EQ(last_.err, "C:\\a.c 1: QRPARSE-Error-200: Empty character constant\n");
  EXPECT_EQ(last_.status, 1);
}

TEST_F(QrparseMessages, ReporterDirectly) {
  std::FILE* err = std::tmpfile();
  std::string text;
  {
    qrparse::Front f(nullptr, stdout, err, nullptr);
    qrparse::Reporter& r = f.reporter;
    // Before a source is open there is no prefix.
    r.report(501, "-q");
    // A suppressed number is silent whatever its class.
    r.suppress(200);
    r.suppress(514);
    r.report(200);
    r.report(514);
    EXPECT_EQ(r.errorCount(), 0);
    EXPECT_EQ(r.warningCount(), 1);
    r.unsuppress(200);
    r.report(200);
    EXPECT_EQ(r.errorCount(), 1);
    r.reportLongIdentifier(std::string(1500, 'n'));
    int status = 0;
    try {
      r.report(999);
    } catch (const qrparse::RunStop& stop) {
      status = stop.status;
    }
    EXPECT_EQ(status, 1);
  }
  std::rewind(err);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, err)) > 0) text.append(buf, n);
  std::fclose(err);
  std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "QRPARSE-Warning-501: Illegal option '-q'");
  EXPECT_EQ(lines[1], "QRPARSE-Error-200: Empty character constant");
  EXPECT_EQ(lines[2], "QRPARSE-Warning-515: Too long identifier, truncated to '" + std::string(1023, 'n') + "'");
  EXPECT_EQ(lines[3], "QRPARSE-Compiler Error-700: Unknown error number 999");
}

TEST_F(QrparseMessages, MessageFileNameStandsForTheMainSourceOnly) {
  write("inc.h", "int @;\n");
  compile("int @;\n#include \"inc.h\"\n", {"-GN", "main.c"});
  std::vector<std::string> lines = Lines(last_.err);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "main.c 1: QRPARSE-Error-201: Illegal character '0x40' at column 5");
  EXPECT_EQ(lines[1], "C:\\inc.h 1: QRPARSE-Error-201: Illegal character '0x40' at column 5");
}

TEST_F(QrparseMessages, CopyFileGetsTheSameLines) {
  write("msgs.txt", "before\r\n");
  compile("int @;\n", {"-w9", "-e", "msgs.txt"});
  EXPECT_EQ(read("msgs.txt"), "before\r\nC:\\a.c 1: QRPARSE-Error-201: Illegal character '0x40' at column 5\r\n");
  EXPECT_EQ(last_.err,
            "QRPARSE-Warning-501: Illegal option '-w9'\nC:\\a.c 1: QRPARSE-Error-201: Illegal character '0x40' at "
            "column 5\n");
  // A copy file that cannot be opened is fatal 122.
  compile("int a;\n", {"-eNoSuchDir\\msgs.txt"});
  EXPECT_EQ(last_.status, 1);
  EXPECT_EQ(last_.err, "QRPARSE-Fatal-122: Cannot open temporary file\n");
}

}  // namespace
}  // namespace qrparse_test
