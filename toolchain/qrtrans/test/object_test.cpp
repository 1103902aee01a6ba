// Object modules as whole files: the worked example byte for byte, the
// status byte, what remains of the .rel after errors, and the records of
// the data, section and external parts.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "fixture.h"
#include "objwriter.h"

namespace {

using qrtrans_test::QrtransTest;
using qrtrans_test::Result;

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Unhex(const std::string& text) {
  std::string out;
  int hi = -1;
  for (char c : text) {
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    if (hi < 0) {
      hi = v;
    } else {
      out += static_cast<char>(hi * 16 + v);
      hi = -1;
    }
  }
  return out;
}

class QrtransObject : public QrtransTest {
 protected:
  void SetUp() override {
    QrtransTest::SetUp();
    sandbox().setEnv("SOURCE_DATE_EPOCH", std::string("1071484200"));  // 15 Dec 2003 10:30:00
    sandbox().setEnv("TZ", std::string("UTC0"));
  }

  // Assembles source as C:\w\<name>.asm from inside C:\w.
  Result assembleIn(const std::string& name, const std::string& source, std::vector<std::string> options = {}) {
    sandbox().writeFile("w/" + name + ".asm", source);
    std::string here = sandbox().root() + "/w";
    EXPECT_EQ(chdir(here.c_str()), 0);
    options.push_back(name + ".asm");
    Result r = run(options);
    EXPECT_EQ(chdir(sandbox().root().c_str()), 0);
    return r;
  }

  // The data part: from the first SB to ME.
  std::string dataPart(const std::string& rel) {
    std::size_t at = static_cast<unsigned char>(rel[0x3C]) << 24 | static_cast<unsigned char>(rel[0x3D]) << 16 |
                     static_cast<unsigned char>(rel[0x3E]) << 8 | static_cast<unsigned char>(rel[0x3F]);
    return at == 0 ? std::string() : rel.substr(at, rel.size() - at - 1);
  }
};

const char kDemo[] =
    "code SECTION CODE\r\n"
    " PUBLIC start\r\n"
    " EXTERN ext\r\n"
    "start DB 1,2\r\n"
    " DL ext\r\n"
    " END\r\n";

std::string DemoBytes() {
  std::string head = Unhex(
      "E0 05 44 56 6F 72 6E 04 64 65 6D 6F EC 08 03 CC"
      "E2 D7 00 84 00 00 00 50 E2 D7 01 84 00 00 00 66 E2 D7 02 84 00 00 00 A3 E2 D7 03 84 00 00 00 B3"
      "E2 D7 04 84 00 00 00 D4 E2 D7 05 84 00 00 01 09 E2 D7 06 84 00 00 01 1C E2 D7 07 84 00 00 01 1C"
      "F0 20 00 F1 CE 20 00 25 04 00 F1 CE 20 00 26 02 F1 CE 20 00 27 02"
      "F0 21 00 F1 CE 21 00 32 82 07 D3 0C 0F 0A 1E 00 F1 CE 21 00 33 10");
  head += "qrtrans demo.asm";
  head += Unhex(
      "F1 CE 21 00 34 00 F1 CE 21 00 35 02 F1 CE 21 00 36 82 01 9C 02 02 C8"
      "E6 00 C3 D0 04 63 6F 64 65 E7 00 01 E2 D3 00 06"
      "E8 22 05 73 74 61 72 74 F1 C9 22 03 13 02 E2 C9 22 D2 00 00 A5"
      "E9 0C 03 65 78 74 F1 D8 0C 0F 80 00"
      "F8 0A 84 00 00 00 35 0D");
  head += "C:\\w\\demo.asm";
  head += Unhex("00 82 01 9C 04");
  head += "2.2i";
  head += Unhex(
      "82 07 D3 0C 0F 0A 1E 00"
      "F8 0B 84 00 00 00 0E 00 01 00 D2 00 F9 06 F9"
      "E5 00 E2 D0 00 D2 00 E4 01 01 E4 01 02 E4 BC D8 0C 04 BD E1");
  return head;
}

TEST_F(QrtransObject, WorkedExampleByteForByte) {
  Result r = assembleIn("demo", kDemo);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string rel = sandbox().readFile("w/demo.rel");
  ASSERT_EQ(rel.size(), 285u);
  EXPECT_EQ(Hex(rel), Hex(DemoBytes()));
}

TEST_F(QrtransObject, StatusByteAndWhatRemainsAfterErrors) {
  // A warning makes the status 01.
  std::string warned = std::string(kDemo).insert(std::string(kDemo).find(" END"), " DB 300\r\n");
  Result r = assembleIn("demo", warned);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string rel = sandbox().readFile("w/demo.rel");
  ASSERT_GT(rel.size(), 0x91u);
  EXPECT_EQ(static_cast<unsigned char>(rel[0x91]), 0x01);

  // An error with -zr: status 02, the module is kept, exit 16.
  std::string wrong = std::string(kDemo).insert(std::string(kDemo).find(" END"), " DB 1/0\r\n");
  r = assembleIn("demo", wrong, {"-zr"});
  EXPECT_EQ(r.rc, 16);
  rel = sandbox().readFile("w/demo.rel");
  std::size_t status = rel.find(Unhex("F1 CE 21 00 34"));
  ASSERT_NE(status, std::string::npos);
  EXPECT_EQ(static_cast<unsigned char>(rel[status + 5]), 0x02);

  // Without -zr no module is written: the older one stays as it was.
  r = assembleIn("demo", wrong);
  EXPECT_EQ(r.rc, 16);
  EXPECT_EQ(sandbox().readFile("w/demo.rel"), rel);
}

// The environment part names the code generator's tool when its record
// is in the source (tool number, then three of the version's letters and
// digits), else the assembler itself.
TEST_F(QrtransObject, ToolIdentificationOfTheCodeGeneratorRecord) {
  const struct {
    const char* record;
    const char* bytes;
  } rows[] = {
      {" SYMBOL_A \"1.8n\",54,411,4\r\n", "F1 CE 21 00 36 82 01 9B 01 08 CE E6"},
      {" SYMBOL_A \"a.2-b9\",54,7,0\r\n", "F1 CE 21 00 36 07 C1 02 C2 E6"},
      {"", "F1 CE 21 00 36 82 01 9C 02 02 C8 E6"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.record);
    Result r = assembleIn("demo", row.record + std::string(kDemo));
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(Hex(sandbox().readFile("w/demo.rel")).find(row.bytes), std::string::npos);
  }
}

class QrtransParts : public QrtransTest {
 protected:
  std::string assemble(const std::string& body, std::vector<std::string> options = {}, Result* result = nullptr) {
    sandbox().writeFile("m.asm", body + " END\r\n");
    options.insert(options.begin(), "-$");
    options.push_back("m.asm");
    Result r = run(options);
    if (result) *result = r;
    EXPECT_EQ(r.rc, 0) << body << r.err;
    return sandbox().readFile("m.rel");
  }
  static std::uint32_t pointer(const std::string& rel, int k) {
    std::uint32_t v = 0;
    // The pointers follow MB (whose module name is the byte at 7 long) and AD.
    std::size_t area = 12 + static_cast<unsigned char>(rel[7]);
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(rel[area + 8 * k + 4 + i]);
    return v;
  }
};

TEST_F(QrtransParts, RecordsOfSectionsExternalsAndData) {
  struct Row {
    const char* body;
    const char* bytes;  // expected somewhere in the module
    const char* absent = "";
  };
  const Row rows[] = {
      {"prog SECTION CODE ABS=0x1000\r\n", "E6 00 C1 D3 D0 04 70 72 6F 67 E2 D3 00 00 E2 CC 00 82 10 00", "E7 00"},
      {"prog SECTION DATA MEDIUM\r\n", "E6 00 D9 C3 C4 04 70 72 6F 67 E7 00 01 E2 D3 00 00"},
      {"prog SECTION ROMDATA SMALL ALIGN=2\r\n", "E6 00 DA C3 D2 04 70 72 6F 67 E7 00 02"},
      {"prog SECTION CODE\r\n EXTERN used, unused\r\n DL used\r\n", "04 75 73 65 64 F1 D8", "75 6E 75 73 65 64"},
      {"prog SECTION CODE\r\n DB 1,2\r\n", "E5 00 E2 D0 00 D2 00 E4 01 01 E4 01 02 E1"},
      {"prog SECTION CODE ABS=0x1000\r\n DB 1,2\r\n", "E5 00 E2 D0 00 82 10 00 ED 01 01 ED 01 02 E1"},
      {"prog SECTION CODE\r\n DFB 100,0xFF\r\n", "F7 64 E4 01 FF E1"},
      {"prog SECTION CODE\r\n DFW 3,0x1234\r\n", "F7 03 E4 02 34 12 E1"},
      {"prog SECTION CODE\r\n DB 1,2,3,4,5\r\n ALIGN 4\r\n DB 6\r\n", "E4 01 05 E2 D0 00 D2 00 08 A5 E4 01 06"},
      {"prog SECTION CODE\r\n DSW 3\r\n DB 1\r\n", "E2 D0 00 D2 00 E2 D0 00 D2 00 06 A5 E4 01 01"},
      {"prog SECTION CODE\r\n FDATAS 1.0\r\n", "E4 04 00 00 80 3F E1"},
      {"prog SECTION CODE\r\n DW 0x1234\r\n DL 0x12345678\r\n", "E4 02 34 12 E4 04 78 56 34 12 E1"},
      {"prog SECTION CODE\r\n DB \"ab\"\r\n", "E4 01 61 E4 01 62 E1"},
      {"prog SECTION CODE\r\n ORG 0x10\r\n DB 1\r\n", "E2 D0 00 D2 00 10 A5 E4 01 01"},
      // An absolute start off its alignment stays where it was written.
      {"prog SECTION CODE ABS=0x1001 ALIGN=4\r\n DB 1\r\n", "E2 CC 00 82 10 01 F8"},
      {"prog SECTION CODE ABS=0x1001 ALIGN=4\r\n DB 1\r\n", "E2 D0 00 82 10 01 ED 01 01"},
  };
  for (const auto& row : rows) {
    std::string rel = assemble(row.body);
    EXPECT_NE(Hex(rel).find(row.bytes), std::string::npos) << row.body << Hex(rel);
    if (*row.absent) {
      EXPECT_EQ(Hex(rel).find(row.absent), std::string::npos) << row.body;
    }
  }
}

TEST_F(QrtransParts, LongRunsAreSplitIntoRecordsOf127) {
  std::string body = "prog SECTION CODE\r\n DB \"" + std::string(300, 'x') + "\"\r\n";
  std::string rel = assemble(body);
  std::string data = rel.substr(pointer(rel, 5));
  // Strings are one record per character; a float list is one run.
  EXPECT_EQ(Hex(data).substr(0, 29), "E5 00 E2 D0 00 D2 00 E4 01 78");
  std::string floats = "prog SECTION CODE\r\n FDATAD ";
  for (int i = 0; i < 40; ++i) floats += (i ? ",1.0" : "1.0");
  rel = assemble(floats + "\r\n");
  data = rel.substr(pointer(rel, 5));
  std::string hex = Hex(data);
  std::size_t first = hex.find("E4 7F");
  ASSERT_NE(first, std::string::npos);
  std::size_t second = hex.find("E4 7F", first + 3 * 129);
  EXPECT_EQ(second, first + 3 * 129);
  EXPECT_NE(hex.find("E4 42", second + 3 * 129), std::string::npos);  // 320 = 127 + 127 + 66
}

TEST_F(QrtransParts, PartPointersOfEmptyParts) {
  std::string rel = assemble(" MODULE m\r\n");
  EXPECT_EQ(pointer(rel, 2), 0u);
  EXPECT_EQ(pointer(rel, 3), 0u);
  EXPECT_EQ(pointer(rel, 5), 0u);
  EXPECT_NE(pointer(rel, 4), 0u);
  EXPECT_EQ(pointer(rel, 6), rel.size() - 1);
  rel = assemble("prog SECTION CODE\r\n DB 1\r\n");
  EXPECT_EQ(pointer(rel, 3), 0u);
  EXPECT_NE(pointer(rel, 2), 0u);
}

TEST_F(QrtransParts, RelocationItems) {
  struct Row {
    const char* body;
    const char* item;
  };
  const Row rows[] = {
      {" EXTERN ext\r\n DL ext\r\n", "E4 BC D8 0C 04 BD"},
      {" PUBLIC pub\r\npub DB 0\r\n DL pub+2\r\n", "E4 BC C9 22 02 A5 04 BD"},
      {"other SECTION CODE\r\n DSB 0x10\r\nloc DB 0\r\nprog2 SECTION CODE\r\n DL loc+2\r\n",
       "E4 BC D2 01 10 A5 02 A5 04 BD"},
      {"lo1 DB 0\r\nother SECTION CODE\r\n DB 0\r\nlo2 DB 0\r\nthird SECTION CODE\r\n DL lo2-lo1\r\n",
       "E4 BC D2 01 01 A5 D2 00 00 A5 A6 04 BD"},
      {" EXTERN ext\r\n DL -ext\r\n", "E4 BC 00 D8 0C A6 04 BD"},
      {"d2 SECTION DATA\r\nprog2 SECTION CODE\r\n DL SIZEOF d2\r\n", "E4 BC D3 01 04 BD"},
      {" EXTERN ext\r\n DL ext:8\r\n", "E4 BC 00 D8 0C 00 07 B3 00 07 B4 00 82 01 00 04 B9 04 BD"},
      {" EXTERN ext\r\n DW ext>>8\r\n", "E4 BC D8 0C 08 1F B3 02 BD"},
      {" EXTERN ext\r\n DL ext<<2\r\n", "E4 BC D8 0C 00 1F B3 04 A8 04 BD"},
      {" DL $\r\n", "E4 BC D0 00 04 BD"},
  };
  for (const auto& row : rows) {
    std::string rel = assemble(std::string("prog SECTION CODE\r\n") + row.body);
    EXPECT_NE(Hex(rel).find(row.item), std::string::npos) << row.body << Hex(rel.substr(pointer(rel, 5)));
  }
}

TEST_F(QrtransParts, DataDirectiveMessages) {
  struct Row {
    const char* body;
    const char* err;
    const char* data;  // the load records, or "" to skip
  };
  const Row rows[] = {
      {" DB \"ab\",1,300\r\n", "C:\\m.asm 2 : qrtrans-Warning-501 : Operand value is out of range\n",
       "E4 01 61 E4 01 62 E4 01 01 E4 01 2C"},
      {" DW 70000\r\n", "C:\\m.asm 2 : qrtrans-Warning-501 : Operand value is out of range\n", ""},
      {" DL 70000\r\n", "", "E4 04 70 11 01 00"},
      {" DSB 0\r\n DB 1\r\n",
       "C:\\m.asm 2 : qrtrans-Warning-505 : Invalid directive in this section\n"
       "C:\\m.asm 2 : qrtrans-Warning-501 : Operand value is out of range\n",
       "E2 D0 00 D2 00 01 A5 E4 01 01"},
      {" $SAVE\r\n $RESTORE\r\n $RESTORE\r\n", "C:\\m.asm 4 : qrtrans-Warning-512 : Save stack overflow\n", ""},
  };
  for (const auto& row : rows) {
    Result r;
    std::string rel = assemble(std::string("prog SECTION CODE\r\n") + row.body, {}, &r);
    EXPECT_EQ(r.err, row.err) << row.body;
    if (*row.data) {
      EXPECT_NE(Hex(rel).find(row.data), std::string::npos) << row.body << Hex(rel);
    }
  }
}

// Floating data rounds half up at the first bit below the significand.
TEST_F(QrtransParts, FloatDataBytes) {
  struct Row {
    const char* item;
    const char* bytes;  // least significant first
  };
  const Row rows[] = {
      {" FDATAS 1125899973951488.0F", "E4 04 01 00 80 58"},  // 2^50 + 2^26: half way
      {" FDATAS -1125899973951488.0F", "E4 04 01 00 80 D8"},
      {" FDATAD 9.007199254740993E15", "E4 08 01 00 00 00 00 00 40 43"},  // 2^53 + 1
      {" FDATAS 0.1F", "E4 04 CD CC CC 3D"},
      {" FDATAD 0.1", "E4 08 9A 99 99 99 99 99 B9 3F"},
      {" FDATAD 1.0E300", "E4 08 9C 75 00 88 3C E4 37 7E"},
      {" FDATAX 1.0L", "E4 0A 00 00 00 00 00 00 00 80 FF 3F"},
      {" FDATAX -2.5L", "E4 0A 00 00 00 00 00 00 00 A0 00 C0"},
  };
  for (const auto& row : rows) {
    Result r;
    std::string rel = assemble(std::string("prog SECTION CODE\r\n") + row.item + "\r\n", {}, &r);
    EXPECT_EQ(r.err, "") << row.item;
    EXPECT_NE(Hex(rel).find(row.bytes), std::string::npos) << row.item << Hex(rel);
  }
}

// A floating data statement holds at most 10000 bytes.
TEST_F(QrtransParts, FloatDataStatementLimit) {
  auto items = [](int n) {
    std::string list = " FDATAS 1.0F";
    for (int i = 1; i < n; ++i) list += ",1.0F";
    return "prog SECTION CODE\r\n" + list + "\r\n";
  };
  Result r;
  assemble(items(2500), {}, &r);
  EXPECT_EQ(r.err, "");
  const std::string old = sandbox().readFile("m.rel");
  sandbox().writeFile("m.asm", items(2501) + " END\r\n");
  r = run({"-$", "m.asm"});
  EXPECT_EQ(r.rc, 192);
  EXPECT_EQ(r.err, "qrtrans-Fatal-161 : Out of memory\r\nqrtrans  Terminated\n");
  EXPECT_EQ(sandbox().readFile("m.rel"), old) << "the earlier run's module stays";
}

// Floating constants are numbers: a symbol in a floating list or a FIM
// argument is a warning, and one whose value only the linker knows an
// error, its constant left zero.
TEST_F(QrtransParts, FloatingConstantsOfSymbols) {
  sandbox().writeFile("f.asm",
                      "prog SECTION CODE\r\nONE EQU 1\r\nlab:\r\n FDATAS lab\r\n EXTERN ext\r\n FDATAD ext\r\n"
                      " FDATAS ONE\r\n DL FIMS(lab)\r\n DL FIMS(ONE)\r\n FDATAS 1.5F\r\n END\r\n");
  Result r = run({"-$", "f.asm"});
  EXPECT_EQ(r.rc, 16);
  for (const char* expected :
       {" 4 : qrtrans-Warning-518 : The floating-point type is not correct",
        " 4 : qrtrans-Error-206 : Invalid expression", " 6 : qrtrans-Error-206 : Invalid expression",
        " 7 : qrtrans-Warning-518 : The floating-point type is not correct",
        " 8 : qrtrans-Error-206 : Invalid expression",
        " 9 : qrtrans-Warning-518 : The floating-point type is not correct"})
    EXPECT_NE(r.err.find(expected), std::string::npos) << expected << "\n" << r.err;
  EXPECT_EQ(r.err.find(" 10 : "), std::string::npos) << r.err;
}

TEST_F(QrtransParts, NumbersNamesAndTheOutputBuffer) {
  struct Row {
    std::uint32_t v;
    const char* hex;
  };
  const Row rows[] = {{127, "7F"},
                      {128, "81 80"},
                      {255, "81 FF"},
                      {256, "82 01 00"},
                      {65535, "82 FF FF"},
                      {65536, "83 01 00 00"},
                      {16777216, "84 01 00 00 00"}};
  for (const auto& row : rows) {
    qrtrans::RecordBuffer b(false);
    b.number(row.v);
    EXPECT_EQ(Hex(b.record()), row.hex) << row.v;
  }
  for (auto [n, head] :
       std::vector<std::pair<std::size_t, const char*>>{{127, "7F"}, {128, "DE 80"}, {256, "DF 01 00"}}) {
    qrtrans::RecordBuffer b(false);
    b.name(std::string(n, 'n'));
    EXPECT_EQ(Hex(b.record().substr(0, n < 128 ? 1 : n < 256 ? 2 : 3)), head) << n;
  }
  // The output buffer goes to the file exactly when a record would not fit.
  qrtrans::RecordBuffer b(false);
  b.record().assign(8000, 'a');
  b.flushRecord();
  b.record().assign(192, 'b');
  b.flushRecord();
  EXPECT_EQ(b.outputWrites(), 0);
  b.record().assign(1, 'c');
  b.flushRecord();
  EXPECT_EQ(b.outputWrites(), 1);
  EXPECT_EQ(b.file().size(), 8192u);
  EXPECT_EQ(b.offset(), 8193u);
  // With no module wanted nothing is kept, yet the offset advances.
  qrtrans::RecordBuffer none(true);
  none.record().assign(10, 'x');
  none.flushRecord();
  none.flushOutput();
  EXPECT_EQ(none.offset(), 10u);
  EXPECT_TRUE(none.file().empty());
}

class QrtransListing : public QrtransTest {
 protected:
  std::string listing(const std::string& source, std::vector<std::string> options = {"-l"}) {
    sandbox().writeFile("l.asm", source);
    options.insert(options.begin(), "-$");
    options.push_back("l.asm");
    Result r = run(options);
    EXPECT_EQ(r.rc, 0) << r.err;
    return sandbox().readFile("l.lst");
  }
};

TEST_F(QrtransListing, StatementLinesAndSummary) {
  std::string lst = listing(
      "prog SECTION CODE\r\n"
      "X EQU 1234\r\n"
      " DB 1,2,3,4,5,6,7,8,9,10,11,12 ;; not listed\r\n"
      " DFB 100,0xFF\r\n"
      " EXTERN ext\r\n"
      " DL ext\r\n"
      " END\r\n");
  EXPECT_NE(lst.find("\r\n  000004D2                       +0    2      2 X EQU 1234\r\n"), std::string::npos) << lst;
  EXPECT_NE(lst.find("\r\n00000000  0102030405060708090A   +0    3      3  DB 1,2,3,4,5,6,7,8,9,10,11,12\r\n"
                     "          0B0C                 \r\n"),
            std::string::npos)
      << lst;
  EXPECT_NE(lst.find("\r\n0000000C  FF                     +0    4      4  DFB 100,0xFF\r\n"
                     "          (repeat 100) \r\n"),
            std::string::npos)
      << lst;
  EXPECT_NE(lst.find("\r\n00000070  00000000             R +0    6      6  DL ext\r\n"), std::string::npos) << lst;
  EXPECT_NE(lst.find("\r\nAssembly complete, No error\r\n"), std::string::npos);
  EXPECT_EQ(lst.find("not listed"), std::string::npos);
  EXPECT_EQ(lst.find("Location  Object                     Ins   Line Source Statement\r\n\r\n"), lst.find("Location"));
}

TEST_F(QrtransListing, CrossReference) {
  std::string source = "prog SECTION CODE\r\n EXTERN unused\r\n";
  for (int line = 3; line <= 40; ++line) {
    if (line == 10)
      source += "sym DB 0\r\n";
    else if (line == 12 || line == 15 || line == 40)
      source += " DB sym\r\n";
    else
      source += " DB 0\r\n";
  }
  std::string lst = listing(source + " END\r\n", {"-lx"});
  EXPECT_NE(lst.find("\r\nsym              C L     VAR      00000007  R           prog\t   12   15   40\t   10#\r\n"),
            std::string::npos)
      << lst;
  EXPECT_EQ(lst.find("unused"), lst.find(" EXTERN unused") + 8);  // only in the statement's line
  // The section, sym and the module.
  EXPECT_NE(lst.find("\r\n\r\nTOTAL\r\n    3 user defined symbol(s)\r\n    1 unreferenced external symbol(s)\r\n"),
            std::string::npos)
      << lst;
}

class QrtransDebug : public QrtransTest {
 protected:
  std::string assemble(const std::string& source, std::vector<std::string> options) {
    sandbox().writeFile("d.asm", source);
    options.insert(options.begin(), "-$");
    options.push_back("d.asm");
    Result r = run(options);
    EXPECT_EQ(r.rc, 0) << r.err;
    return Hex(sandbox().readFile("d.rel"));
  }
  static std::size_t count(const std::string& hex, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = hex.find(what); at != std::string::npos; at = hex.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(QrtransDebug, BlocksByDebugLevel) {
  const char* source = "prog SECTION CODE\r\n PUBLIC start\r\nstart DB 1\r\nloc DB 2\r\nX EQU 5\r\n END\r\n";
  std::string none = assemble(source, {});
  EXPECT_EQ(count(none, "F8 01 84"), 0u);
  EXPECT_EQ(count(none, "F8 03 84"), 0u);
  EXPECT_EQ(count(none, "03 6C 6F 63"), 0u);  // no NN of loc
  std::string g1 = assemble(source, {"-g1"});
  EXPECT_EQ(count(g1, "F8 01 84"), 0u);
  EXPECT_EQ(count(g1, "F8 05 84"), 0u);
  EXPECT_EQ(count(g1, "03 6C 6F 63 F1 CE"), 1u);  // loc in BB10
  EXPECT_EQ(count(g1, "01 58 F1 CE"), 1u);        // X in BB10
  std::string g = assemble(source, {"-g"});
  EXPECT_EQ(count(g, "F8 01 84"), 1u);
  EXPECT_EQ(count(g, "F8 03 84"), 1u);
  EXPECT_EQ(count(g, "F8 05 84"), 1u);                 // the source's own line records
  EXPECT_EQ(count(g, "05 73 74 61 72 74 F1 CE"), 1u);  // start in BB3 only
}

TEST_F(QrtransDebug, FileAndLineDirectives) {
  std::string hex = assemble(
      "prog SECTION CODE\r\n"
      " FILE \"a.c\",0,0,0\r\n"
      " LINE \"\",3,0,0\r\n"
      " DB 1\r\n"
      " FILE \"b.h\",0,0,0\r\n"
      " LINE \"\",7,12,0\r\n"
      " DB 2\r\n"
      " FILE \"a.c\",0,0,0\r\n"
      " LINE \"\",4,0,0\r\n"
      " END\r\n",
      {"-g"});
  std::size_t a = hex.find("F8 05 84");
  ASSERT_NE(a, std::string::npos);
  std::size_t b = hex.find("F8 05 84", a + 1);
  ASSERT_NE(b, std::string::npos);
  EXPECT_EQ(hex.substr(a + 21, 12), "03 61 2E 63 ");  // open a.c
  EXPECT_EQ(hex.substr(b + 21, 12), "03 62 2E 68 ");  // open b.h inside it
  // Line records: column 0 ends 00, column 12 ends 0C; b.h closes before line 4 of a.c.
  EXPECT_NE(hex.find("00 07 03 00 E2 CE"), std::string::npos);
  EXPECT_NE(hex.find("00 07 07 0C E2 CE"), std::string::npos);
  std::size_t back = hex.find("A5 F9 F1 CE");
  ASSERT_NE(back, std::string::npos);
  EXPECT_EQ(hex.substr(back + 18, 8), "07 04 00");
  // The module's source name is the first FILE's.
  EXPECT_NE(hex.find("F8 0A 84"), std::string::npos);
  EXPECT_EQ(hex.substr(hex.find("F8 0A 84") + 21, 12), "03 61 2E 63 ");
}

// The first debug directive after lines of the source's own starts the
// files afresh: its FILE names the module's source, and the source's name
// later opens a file again instead of returning to it.
TEST_F(QrtransDebug, TheFirstDirectiveAfterTheSourcesOwnLinesStartsTheFilesAfresh) {
  std::string hex = assemble(
      "prog SECTION CODE\r\n"
      " NOP\r\n"
      " FILE \"a.c\",0,0,0\r\n"
      " LINE \"\",3,0,0\r\n"
      " DB 1\r\n"
      " FILE \"C:\\d.asm\",0,0,0\r\n"
      " LINE \"\",9,0,0\r\n"
      " DB 2\r\n"
      " END\r\n",
      {"-g"});
  ASSERT_NE(hex.find("F8 0A 84"), std::string::npos) << hex;
  EXPECT_EQ(hex.substr(hex.find("F8 0A 84") + 21, 12), "03 61 2E 63 ") << hex;
  // Three files opened one inside the other: the source (C:\d.asm), a.c
  // and the source again.
  EXPECT_EQ(count(hex, "F8 05 84"), 3u) << hex;
}

// A hand-written source gets a line record per instruction line at the
// instruction's final offset; a LINE before code that grows in pass 2 takes
// the offset the code ends up at.
TEST_F(QrtransDebug, LineRecordsOfHandWrittenSourcesAndMovedLines) {
  const std::string tail = " NOP\r\n DSB 200\r\nfar: NOP\r\n END\r\n";
  std::string hex = assemble("prog SECTION CODE LARGE\r\n J far\r\n" + tail, {"-g"});
  // J far is JRL (3 bytes): lines 2, 3 and 5 at 0, 3 and 204; none for DSB.
  EXPECT_NE(hex.find("07 02 00 E2 CE 22 D2 00 00 A5"), std::string::npos) << hex;
  EXPECT_NE(hex.find("07 03 00 E2 CE 22 D2 00 03 A5"), std::string::npos) << hex;
  EXPECT_NE(hex.find("07 05 00 E2 CE 22 D2 00 81 CC A5"), std::string::npos) << hex;
  EXPECT_EQ(hex.find("07 04 00 E2"), std::string::npos) << hex;

  hex = assemble("prog SECTION CODE LARGE\r\n FILE \"x.c\",0,0,0\r\n J far\r\n LINE \"\",9,0,0\r\n" + tail, {"-g"});
  EXPECT_NE(hex.find("07 09 00 E2 CE 22 D2 00 03 A5"), std::string::npos) << hex;
  // With FILE and LINE the source's own lines give no records.
  EXPECT_EQ(hex.find("07 03 00 E2"), std::string::npos) << hex;
}

TEST_F(QrtransDebug, TypesAndBlockSizes) {
  // Pointer type 17 named twice is made once; a two-level pointer to 10
  // gives a fresh index and then the directive's own.
  std::string hex = assemble(
      "prog SECTION CODE\r\n"
      " SYMBOL_T 50,T,\"pi\",17\r\n"
      " SYMBOL_T 51,T,\"pj\",17\r\n"
      " SYMBOL_T 60,P,10,2\r\n"
      " END\r\n",
      {"-g"});
  EXPECT_EQ(count(hex, "50 01 "), 1u) << hex;  // the one TY of type 17: P to 1
  EXPECT_NE(hex.find("F2 82 01 03 CE 25 50 0A"), std::string::npos) << hex;
  EXPECT_NE(hex.find("F2 82 01 04 CE 26 50 82 01 03"), std::string::npos) << hex;

  // A pointer type that only a variable names reaches the type block too.
  hex = assemble(
      "prog SECTION CODE\r\n"
      " SYMBOL_B \"f\",3,1,1\r\n"
      " SYMBOL_N \"p\",18,1,1\r\n"
      " SYMBOL_A \"p\",1,-2,1\r\n"
      " SYMBOL_B \"f\",4,2,1\r\n"
      " END\r\n",
      {"-g"});
  std::size_t types = hex.find("F8 01 84");
  std::size_t module = hex.find("F8 03 84");
  std::size_t pointer = hex.find("CE 22 50 13");  // P to type 2's index
  ASSERT_NE(pointer, std::string::npos) << hex;
  EXPECT_LT(types, pointer);
  EXPECT_LT(pointer, module);

  // Without any section, the block sizes are still written.
  hex = assemble("X EQU 5\r\n END\r\n", {"-g1"});
  std::size_t bb10 = hex.find("F8 0A 84");
  ASSERT_NE(bb10, std::string::npos);
  EXPECT_NE(hex.substr(bb10 + 9, 11), "00 00 00 00");
}

// The code generator describes a bit field by its width and then its bit
// offset: the TY record carries the width.
TEST_F(QrtransDebug, BitFieldTypeCarriesTheWidth) {
  std::string hex = assemble(
      "prog SECTION CODE\r\n"
      " SYMBOL_T 68,gu,1,0\r\n"
      " SYMBOL_T 69,gs,3,1\r\n"
      " END\r\n",
      {"-g"});
  EXPECT_NE(hex.find("F2 82 01 00 CE 22 67 00 01 F0"), std::string::npos) << hex;
  EXPECT_NE(hex.find("F2 82 01 01 CE 23 67 01 03 F9"), std::string::npos) << hex;

  sandbox().writeFile("e.asm", "prog SECTION CODE\r\n SYMBOL_T 68,gu,1\r\n END\r\n");
  Result r = run({"-$", "-g", "e.asm"});
  EXPECT_NE(r.err.find("qrtrans-Error-200"), std::string::npos) << r.err;
}

// A procedure type whose parameters are unknown (count -1) is described
// like one without parameters; the "..." of a variadic one is a triple
// with an empty name after the counted ones and describes no parameter.
// Other triples beyond the count are refused.
TEST_F(QrtransDebug, ProcedureOfUnknownParameters) {
  const std::string unknown = assemble("prog SECTION CODE\r\n SYMBOL_T 68,xc,\"put\",6,-1\r\n END\r\n", {"-g"});
  const std::string none = assemble("prog SECTION CODE\r\n SYMBOL_T 68,xc,\"put\",6,0\r\n END\r\n", {"-g"});
  EXPECT_NE(unknown.find(" 78"), std::string::npos) << unknown;
  EXPECT_EQ(unknown, none);
  const std::string one = assemble("prog SECTION CODE\r\n SYMBOL_T 68,xc,\"put\",6,1,\"a\",6,0\r\n END\r\n", {"-g"});
  const std::string variadic =
      assemble("prog SECTION CODE\r\n SYMBOL_T 68,xc,\"put\",6,1,\"a\",6,0,\"\",17,0\r\n END\r\n", {"-g"});
  EXPECT_NE(one.find(" 78"), std::string::npos) << one;
  EXPECT_EQ(variadic, one);

  for (const char* beyond :
       {" SYMBOL_T 68,xc,\"put\",6,-1,\"a\",6,0\r\n", " SYMBOL_T 68,xc,\"put\",6,1,\"a\",6,0,\"b\",17,0\r\n",
        " SYMBOL_T 68,xc,\"put\",6,0,\"\",17,0,\"\",17,0\r\n"}) {
    SCOPED_TRACE(beyond);
    sandbox().writeFile("e.asm", std::string("prog SECTION CODE\r\n") + beyond + " END\r\n");
    Result r = run({"-$", "-g", "e.asm"});
    EXPECT_NE(r.rc, 0);
    EXPECT_NE(r.err.find("qrtrans-Error-200"), std::string::npos) << r.err;
  }
}

class QrtransReferences : public QrtransTest {};

TEST_F(QrtransReferences, ManyReferencesSpanBlocksOnDiskAndInMemory) {
  std::string source = "prog SECTION CODE\r\nsym DB 0\r\nother DB 0\r\n";
  std::string expected = "\t";
  for (int i = 0; i < 25; ++i) {
    source += " DB sym, other\r\n";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%5d", 4 + i);
    expected += buf;
  }
  expected += "\t    2#\r\n";
  sandbox().writeFile("x.asm", source + " END\r\n");
  for (const char* where : {"-zr", "-zd"}) {
    Result r = run({"-$", "-lx", where, "x.asm"});
    std::string lst = sandbox().readFile("x.lst");
    EXPECT_NE(lst.find("\r\nsym              C L     VAR      00000000  R           prog" + expected),
              std::string::npos)
        << where << "\n"
        << lst.substr(lst.find("Cross reference &"));
    EXPECT_TRUE(tempFiles().empty()) << where;
  }
}

class QrtransScopes : public QrtransTest {
 protected:
  // The object module of a source assembled with -g, in hex.
  std::string assembledWithDebug(const std::string& source) {
    sandbox().writeFile("d.asm", source);
    Result r = run({"-$", "-g", "d.asm"});
    EXPECT_EQ(r.rc, 0) << r.err;
    return Hex(sandbox().readFile("d.rel"));
  }
  // Where the name record of name stands, followed by an attribute record.
  static std::size_t described(const std::string& hex, const std::string& name, std::size_t from = 0) {
    char length[4];
    std::snprintf(length, sizeof length, "%02X", static_cast<unsigned>(name.size()));
    std::string text = length;
    for (unsigned char c : name) {
      char byte[4];
      std::snprintf(byte, sizeof byte, " %02X", c);
      text += byte;
    }
    return hex.find(text + " F1 CE ", from);
  }
  // The attribute record after the name record at, its (one-byte) name
  // index shown as "nn".
  static std::string attributes(const std::string& hex, std::size_t at, std::size_t bytes) {
    const std::size_t start = hex.find("F1 CE ", at) + 6;
    const std::string nn = hex.substr(start, 3);
    std::string text = hex.substr(start, bytes * 3 - 1);
    for (std::size_t p = 0; (p = text.find(nn, p)) != std::string::npos; p += 3)
      if (p == 0 || text.compare(p - 3, 3, "CE ") == 0) text.replace(p, 2, "nn");
    return text;
  }
};

TEST_F(QrtransScopes, FunctionsBlocksAndTheirVariables) {
  sandbox().writeFile("s.asm",
                      "code SECTION CODE\r\n"
                      " PUBLIC _f\r\n"
                      " FILE \"s.c\",0,0,0\r\n"
                      " SYMBOL_T 100,xcn,\"f\",5,0\r\n"
                      " SYMBOL_N \"f\",100,4,0\r\n"
                      " SYMBOL_A \"f\",8,0,0\r\n"
                      " SYMBOL_B \"f\",5,0,1\r\n"
                      " SYMBOL_N \"v\",5,1,1\r\n"
                      " SYMBOL_A \"v\",2,3,1\r\n"
                      " SYMBOL_A \"v\",1,-4,1\r\n"
                      "_f:\r\n"
                      " SYMBOL_B \"f\",1,3,1\r\n"
                      " DB 0\r\n"
                      " SYMBOL_B \"f\",3,4,2\r\n"
                      " DB 1\r\n"
                      " SYMBOL_B \"f\",4,5,2\r\n"
                      " SYMBOL_B \"f\",2,6,1\r\n"
                      " END\r\n");
  Result r = run({"-$", "-g", "s.asm"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string hex = Hex(sandbox().readFile("s.rel"));
  std::size_t bb4 = hex.find("F8 04 84");
  std::size_t bb6 = hex.find("F8 06 84");
  ASSERT_NE(bb4, std::string::npos) << hex;
  ASSERT_NE(bb6, std::string::npos) << hex;
  EXPECT_LT(bb4, bb6);
  // v described in a register (2) and then in the frame (1) keeps both forms.
  EXPECT_NE(hex.find("01 76 F1 CE 24 16 01 84 FF FF FF FC F1 CE 24 16 0A 03 84 FF FF FF FC"), std::string::npos) << hex;
  // The block ends at its last byte (1), the function at its last byte (1).
  EXPECT_NE(hex.find("F9 D2 00 01 A5 F9 D2 00 01 A5"), std::string::npos) << hex;
}

// Parameters (scope 0) are written once, in the function's body block and
// not in its nested block, typed by their function's procedure type; a
// variable of scope 2 in the nested block.
TEST_F(QrtransScopes, ParametersAndBlockVariablesInTheirBlocks) {
  std::string hex = assembledWithDebug(
      " FILE \"p.c\",0,0,0\r\n"
      " SYMBOL_B \"add\",5,0,1\r\n"
      " SYMBOL_T 71,xc,\"add\",6,2,\"a\",6,0,\"b\",6,0\r\n"
      " SYMBOL_N \"add\",71,5,1\r\n"
      "code SECTION CODE\r\n"
      " SYMBOL_A \"add\",4,0,0\r\n"
      "_add:\r\n"
      " SYMBOL_N \"k\",6,1,2\r\n"
      " SYMBOL_A \"add\",0,0,0\r\n"
      " SYMBOL_A \"k\",1, 0,2\r\n"
      " SYMBOL_A \"a\",1, 4,0\r\n"
      " SYMBOL_A \"b\",2,38,0\r\n"
      " SYMBOL_B \"add\",6,0,1\r\n"
      " SYMBOL_B \"add\",1,7,1\r\n"
      " DB 0\r\n"
      " SYMBOL_B \"add\",3,7,2\r\n"
      " DB 1\r\n"
      " SYMBOL_B \"add\",4,7,2\r\n"
      " SYMBOL_B \"add\",2,7,1\r\n"
      " END\r\n");
  std::size_t body = hex.find("F8 06 84");
  ASSERT_NE(body, std::string::npos) << hex;
  std::size_t nested = hex.find("F8 06 84", body + 1);
  ASSERT_NE(nested, std::string::npos) << hex;
  const std::size_t a = described(hex, "a"), b = described(hex, "b"), k = described(hex, "k");
  ASSERT_NE(a, std::string::npos) << hex;
  ASSERT_NE(b, std::string::npos) << hex;
  ASSERT_NE(k, std::string::npos) << hex;
  EXPECT_LT(body, a);
  EXPECT_LT(a, nested);
  EXPECT_LT(b, nested);
  EXPECT_LT(nested, k);
  EXPECT_EQ(described(hex, "a", a + 1), std::string::npos) << hex;
  // a in the frame at offset 4, b in register 38, k in the frame at 0.
  EXPECT_EQ(attributes(hex, a, 4), "nn 10 01 04") << hex;
  EXPECT_EQ(attributes(hex, b, 4), "nn 10 02 26") << hex;
  EXPECT_EQ(attributes(hex, k, 4), "nn 10 01 00") << hex;
}

// A static of a function's block takes the address where it is described.
TEST_F(QrtransScopes, BlockStaticTakesItsStorageAddress) {
  std::string hex = assembledWithDebug(
      " FILE \"b.c\",0,0,0\r\n"
      " SYMBOL_B \"bump\",5,0,1\r\n"
      " SYMBOL_T 72,xc,\"bump\",6,0\r\n"
      " SYMBOL_N \"bump\",72,4,1\r\n"
      "code SECTION CODE\r\n"
      " SYMBOL_A \"bump\",8,0,0\r\n"
      " PUBLIC _bump\r\n"
      "_bump:\r\n"
      " SYMBOL_N \"calls\",6,3,1\r\n"
      "area SECTION DATA\r\n"
      " DSB 2\r\n"
      " SYMBOL_A \"calls\",3,0,1\r\n"
      "S1:\r\n"
      " DSB 2\r\n"
      "code SECTION CODE\r\n"
      " SYMBOL_B \"bump\",6,0,1\r\n"
      " SYMBOL_B \"bump\",1,3,1\r\n"
      " DB 0\r\n"
      " SYMBOL_B \"bump\",2,3,1\r\n"
      " END\r\n");
  const std::size_t calls = described(hex, "calls");
  ASSERT_NE(calls, std::string::npos) << hex;
  ASSERT_LT(hex.find("F8 04 84"), calls) << hex;
  EXPECT_EQ(attributes(hex, calls, 10), "nn 10 03 E2 CE nn D2 01 02 A5") << hex;
}

// A file-scope static is declared at module level and described with kind 3
// and position 0 where its storage is: one module-level item, written as a
// static with its address (never as a kind-0 attribute, which no reader knows).
TEST_F(QrtransScopes, FileScopeStaticIsOneModuleLevelStatic) {
  std::string hex = assembledWithDebug(
      " FILE \"v.c\",0,0,0\r\n"
      " SYMBOL_N \"counter\",6,5,0\r\n"
      " SYMBOL_N \"total\",6,4,0\r\n"
      "code SECTION CODE\r\n"
      " DB 0\r\n"
      "area SECTION DATA\r\n"
      " SYMBOL_A \"counter\",3,0,0\r\n"
      "_counter:\r\n"
      " DSB 2\r\n"
      " SYMBOL_A \"total\",8,0,0\r\n"
      " PUBLIC _total\r\n"
      "_total:\r\n"
      " DSB 2\r\n"
      " END\r\n");
  // counter: a static of type 0x10 at offset 0 of section 1, described once.
  const std::size_t counter = described(hex, "counter");
  ASSERT_NE(counter, std::string::npos) << hex;
  EXPECT_EQ(attributes(hex, counter, 10), "nn 10 03 E2 CE nn D2 01 00 A5") << hex;
  EXPECT_EQ(described(hex, "counter", counter + 1), std::string::npos) << hex;
  // total: a public at offset 2 of section 1.
  const std::size_t total = described(hex, "total");
  ASSERT_NE(total, std::string::npos) << hex;
  EXPECT_EQ(attributes(hex, total, 10), "nn 10 08 E2 CE nn D2 01 02 A5") << hex;
}

// Names the code generator only declares (a function or a variable of
// another module) have no kind: they write no record, which no reader
// would know; an external variable described with its kind keeps it.
TEST_F(QrtransScopes, OnlyDeclaredNamesWriteNoDebugRecord) {
  std::string hex = assembledWithDebug(
      " FILE \"c.c\",0,0,0\r\n"
      " SYMBOL_T 64,xc,\"\",6,-1\r\n"
      " SYMBOL_N \"f\",64,6,0\r\n"
      " SYMBOL_N \"scale\",6,6,0\r\n"
      " SYMBOL_N \"shared\",6,6,0\r\n"
      " EXTERN _f,_scale,_shared\r\n"
      "code SECTION CODE\r\n"
      " SYMBOL_A \"shared\",5,0,0\r\n"
      " DL _f,_scale,_shared\r\n"
      " END\r\n");
  ASSERT_NE(hex.find("F8 03 84"), std::string::npos) << hex;
  EXPECT_EQ(described(hex, "f"), std::string::npos) << hex;
  EXPECT_EQ(described(hex, "scale"), std::string::npos) << hex;
  const std::size_t shared = described(hex, "shared");
  ASSERT_NE(shared, std::string::npos) << hex;
  EXPECT_EQ(attributes(hex, shared, 3), "nn 10 05") << hex;
}

class QrtransListingWidth : public QrtransTest {};

TEST_F(QrtransListingWidth, SourceTextWrapsAtTheLineWidth) {
  std::string comment(60, 'c');
  sandbox().writeFile("w.asm", "prog SECTION CODE\r\n DB 1\t; " + comment + "\r\n END\r\n");
  Result r = run({"-$", "-lw80", "w.asm"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string lst = sandbox().readFile("w.lst");
  // Column 48 on: 31 characters a line; the tab expands to column 56.
  std::string first = "00000000  01                     +0    2      2  DB 1   ; " + comment.substr(0, 21) + "\r\n";
  EXPECT_NE(lst.find(first), std::string::npos) << lst;
  EXPECT_NE(lst.find("\r\n" + std::string(48, ' ') + comment.substr(21, 31) + "\r\n"), std::string::npos) << lst;
  EXPECT_NE(lst.find("\r\n" + std::string(48, ' ') + comment.substr(52) + "\r\n"), std::string::npos) << lst;
}

// With -lw the cross reference is set off by blanks and continues after 56
// blanks where the next field would pass the width.
TEST_F(QrtransListingWidth, SymbolLinesWrapAtTheLineWidth) {
  std::string source = "prog SECTION CODE\r\n";
  for (int line = 2; line <= 40; ++line) {
    if (line == 10)
      source += "sym DB 0\r\n";
    else if (line == 12 || line == 15 || line == 40)
      source += " DB sym\r\n";
    else
      source += " DB 0\r\n";
  }
  sandbox().writeFile("w.asm", source + "lone DB 0\r\n END\r\n");
  Result r = run({"-$", "-lx", "-lw72", "w.asm"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string lst = sandbox().readFile("w.lst");
  const std::string indent(56, ' ');
  EXPECT_NE(lst.find("\r\nsym              C L     VAR      00000008  R           prog       12\r\n" + indent +
                     "   15   40\r\n" + indent + "   10#\r\n"),
            std::string::npos)
      << lst.substr(lst.find("Cross reference &"));
  // No references: the definition goes to the next stop of 8 columns.
  EXPECT_NE(lst.find("\r\nlone             C L     VAR      00000027  R           prog       41#\r\n"),
            std::string::npos)
      << lst.substr(lst.find("Cross reference &"));
  EXPECT_EQ(lst.find('\t', lst.find("Cross reference &")), std::string::npos);
}

class QrtransPages : public QrtransTest {};

TEST_F(QrtransPages, PagesBreakAtTheirLengthAndAtEject) {
  std::string source = "prog SECTION CODE\r\n";
  for (int i = 0; i < 60; ++i) source += " DB 0\r\n";
  source += " $EJECT\r\n DB 1\r\n END\r\n";
  sandbox().writeFile("p.asm", source);
  Result r = run({"-$", "-lp33", "p.asm"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string lst = sandbox().readFile("p.lst");
  for (const char* page : {"[Page     1]", "[Page     2]", "[Page     3]", "[Page     4]"})
    EXPECT_NE(lst.find(page), std::string::npos) << page;
  // Every page after the first opens with a form feed, the title line and the headings.
  std::size_t second = lst.find("\f", 1);
  ASSERT_NE(second, std::string::npos);
  const std::string title = "\fVorn Relocatable Assembler (32) V2.2i  [Page     2]  p.lst\r\n";
  EXPECT_EQ(lst.substr(second, title.size()), title);
  EXPECT_NE(lst.find("\r\n\r\nLocation  Object", second), std::string::npos);
  // No page holds more than 32 lines.
  std::size_t at = 0;
  while ((at = lst.find('\f', at + 1)) != std::string::npos) {
    std::size_t end = lst.find('\f', at + 1);
    std::string page = lst.substr(at, end == std::string::npos ? std::string::npos : end - at);
    EXPECT_LE(std::count(page.begin(), page.end(), '\n'), 32);
  }
}

TEST_F(QrtransPages, LocationOverflowOfASmallSection) {
  sandbox().writeFile("s.asm", "near SECTION DATA SMALL\r\n DSB 250\r\n DSB 10\r\n END\r\n");
  Result r = run({"-$", "s.asm"});
  EXPECT_EQ(r.rc, 16);
  EXPECT_EQ(r.err, "C:\\s.asm 3 : qrtrans-Error-228 : Overflow in location counter\n");
}

class QrtransListingHead : public QrtransTest {};

TEST_F(QrtransListingHead, OptionMessagesStandInTheFirstHeader) {
  sandbox().writeFile("h.asm", "-O0 -O1\r\nprog SECTION CODE\r\n END\r\n");
  Result r = run({"-$", "-Fc", "-Fa", "-l", "h.asm"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string lst = sandbox().readFile("h.lst");
  EXPECT_NE(lst.find("Runtime option : -$ -Fc -Fa -l h.asm\r\n"
                     "qrtrans-Warning-519 : Ignored option '-Fc'\r\n"
                     "C:\\h.asm 1 : qrtrans-Warning-515 : Illegal parameter\r\n"
                     "\r\nLocation  Object"),
            std::string::npos)
      << lst;
}

class QrtransFill : public QrtransTest {};

TEST_F(QrtransFill, GapsAreFilledAndListedWithTheFillOption) {
  sandbox().writeFile("g.asm", "prog SECTION CODE ALIGN=,16\r\n DB 1\r\n ALIGN 4\r\n DB 2\r\nlab DB 3\r\n END\r\n");
  Result r = run({"-$", "-Fc0x55", "-l", "g.asm"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string hex = Hex(sandbox().readFile("g.rel"));
  // ALIGN 4 at 1: three fill bytes, then the location 4.
  EXPECT_NE(hex.find("E4 01 01 E4 03 55 55 55 E2 D0 00 D2 00 04 A5 E4 01 02"), std::string::npos) << hex;
  // The label's boundary of 16 at 5: a repeated fill of 11, then 16.
  EXPECT_NE(hex.find("F7 0B E4 01 55 E2 D0 00 D2 00 10 A5 E4 01 03"), std::string::npos) << hex;
  std::string lst = sandbox().readFile("g.lst");
  EXPECT_NE(lst.find(" ALIGN 4\r\n00000001  555555\n"), std::string::npos) << lst;
  EXPECT_NE(lst.find("00000005  55\n          (repeat 11)\n00000010  03"), std::string::npos) << lst;
}

}  // namespace
