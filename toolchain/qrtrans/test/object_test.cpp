// Object modules as whole files: the worked example byte for byte, the
// status byte, what remains of the .rel after errors, and the records of
// the data, section and external parts.
#include <unistd.h>

#include <cstdlib>

#include "fixture.h"
#include "objwriter.h"

namespace {

using qrtrans_test::QrtransTest;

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

  // Without -zr no demo.rel remains, not even the older one.
  r = assembleIn("demo", wrong);
  EXPECT_EQ(r.rc, 16);
  EXPECT_FALSE(sandbox().exists("w/demo.rel"));
}

}  // namespace
