// The register window's texts: parsing the server's text, the change
// comparison's formats, stored properties, table and script forms, the
// bit-field tooltip and the edit widths.
#include <gtest/gtest.h>

#include <map>

#include "../src/regtext.h"

namespace rwtest {
namespace {

using cpustateview::RegisterWindowProperty;

TEST(RegisterWindowText, ParsingCutsLongTextsAndStopsAtARemainderWithoutColon) {
  const std::string longName(40, 'N'), longValue(200, '7');
  const auto regs = cpustateview::ParseRegisterText("PC:0x0100\nSR:0x2000\r\n" + longName + ":" + longValue +
                                                    "\ntrailing text without one\n");
  ASSERT_EQ(3u, regs.size());
  EXPECT_EQ("PC", regs[0].first);
  EXPECT_EQ("0x0100", regs[0].second);
  EXPECT_EQ("0x2000", regs[1].second);  // CR LF lines read as LF lines
  EXPECT_EQ(31u, regs[2].first.size());
  EXPECT_EQ(127u, regs[2].second.size());
}

TEST(RegisterWindowText, ValuesCompareInTheRegistersWidthAndFormat) {
  struct Case {
    const char* text;
    int width, format;
    const char* expected;
  } cases[] = {
      {"0xab", 12, 2, "0x0ab"}, {"0x0AB", 12, 2, "0x0ab"}, {"1", 1, 2, "0x1"},          {"65535", 16, 1, "-1"},
      {"-1", 16, 0, "65535"},   {"0x1FF", 8, 0, "255"},    {"0xFFFFFFFF", 32, 1, "-1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, cpustateview::NormaliseValue(c.text, c.width, c.format)) << c.text << " " << c.width;
}

TEST(RegisterWindowText, StoredPropertiesReadAndWriteTheSameText) {
  RegisterWindowProperty p;
  ASSERT_TRUE(cpustateview::ParseProperty("0,1,2,-1,1,0,0.5,0", p));
  EXPECT_EQ(0, p.showRegisters);
  EXPECT_EQ(1, p.showExtension);
  EXPECT_EQ(2, p.bankIndex);
  EXPECT_EQ(-1, p.extBankIndex);
  EXPECT_EQ(1, p.keepMarks);
  EXPECT_EQ(0, p.format);
  EXPECT_EQ("0.5", p.refreshCycle);
  EXPECT_EQ(0, p.floatDisplay);
  EXPECT_EQ("0,1,2,-1,1,0,0.5,0", cpustateview::FormatProperty(p));
  RegisterWindowProperty defaults, read;
  ASSERT_TRUE(cpustateview::ParseProperty("1,0,-1,-1,0,2,1.0,1", read));
  EXPECT_EQ(cpustateview::FormatProperty(defaults), cpustateview::FormatProperty(read));
  RegisterWindowProperty untouched;
  EXPECT_FALSE(cpustateview::ParseProperty("", untouched));
  // A short text keeps the remaining defaults.
  ASSERT_TRUE(cpustateview::ParseProperty("0,1", untouched));
  EXPECT_EQ("0,1,-1,-1,0,2,1.0,1", cpustateview::FormatProperty(untouched));
}

TEST(RegisterWindowText, CyclesStayWithinTheDialogsRange) {
  EXPECT_EQ("0.1", cpustateview::ClampCycle(0));
  EXPECT_EQ("0.1", cpustateview::ClampCycle(-3));
  EXPECT_EQ("20.0", cpustateview::ClampCycle(25));
  EXPECT_EQ("0.5", cpustateview::ClampCycle(0.5));
}

TEST(RegisterWindowText, TableFormHasThreeRegistersALineAndScriptFormNamesTheBank) {
  const std::vector<std::pair<std::string, std::string>> regs = {
      {"R0", "0x01"}, {"R1", "0x02"}, {"R2", "0x03"}, {"R3", "0x04"}};
  EXPECT_EQ("R0:0x01 R1:0x02 R2:0x03\r\nR3:0x04 \r\n", cpustateview::TableText(regs));
  const std::vector<std::pair<std::string, std::string>> mixed = {{"PC", "0x10"}, {"XWA", "5"}};
  EXPECT_EQ("PC :0x10 XWA:5    \r\n", cpustateview::TableText(mixed));
  EXPECT_EQ("Register.Value(\"XWA , 2\") = \"0x00000005\"\n", cpustateview::ScriptText({{"XWA", "0x00000005"}}, 2));
  EXPECT_EQ("Register.Value(\"XWA\") = \"5\"\n", cpustateview::ScriptText({{"XWA", "5"}}, -1));
}

class ToolTipCase : public ::testing::Test {
 protected:
  std::map<std::string, long> ints;
  std::map<std::string, std::string> strings;
  bool Build(const std::string& name, std::uint32_t value, std::string& out) {
    return cpustateview::BuildToolTip(
        name, value,
        [&](const std::string& section, const char* key, long fallback) {
          auto it = ints.find(section + "/" + key);
          return it == ints.end() ? fallback : it->second;
        },
        [&](const std::string& section, const std::string& key) {
          auto it = strings.find(section + "/" + key);
          return it == strings.end() ? std::string() : it->second;
        },
        out);
  }
};

TEST_F(ToolTipCase, FieldsAreLaidOutInPaddedColumns) {
  ints["RegisterFormat.SR/ToolTipCnt"] = 3;
  strings["RegisterFormat.SR/ToolTip1"] = "IFF,14:12,\"%d\"";
  strings["RegisterFormat.SR/ToolTip2"] = "C,0";
  strings["RegisterFormat.SR/ToolTip3"] = "MAX,18:16,\"B\"";
  std::string tip;
  ASSERT_TRUE(Build("SR", 0x00052001, tip));
  EXPECT_EQ("IFF:   2 C  : 0x1 MAX:101B", tip);
  // Two entries a line.
  ints["RegisterFormat.SR/ToolTipLFCount"] = 2;
  ASSERT_TRUE(Build("SR", 0x00052001, tip));
  EXPECT_EQ("IFF:   2 C  : 0x1\nMAX:101B", tip);
  // A line count of 0 or less reads as 1 (it divides the entry number).
  for (long lines : {0L, -4L}) {
    ints["RegisterFormat.SR/ToolTipLFCount"] = lines;
    ASSERT_TRUE(Build("SR", 0x00052001, tip));
    EXPECT_EQ("IFF:   2\nC  : 0x1\nMAX:101B", tip);
  }
}

TEST_F(ToolTipCase, NoEntriesNoTipAndALabelAloneIsTheWholeTip) {
  std::string tip;
  EXPECT_FALSE(Build("PC", 1, tip));
  ints["RegisterFormat.PC/ToolTipCnt"] = 0;
  EXPECT_FALSE(Build("PC", 1, tip));
  ints["RegisterFormat.PC/ToolTipCnt"] = 2;
  strings["RegisterFormat.PC/ToolTip1"] = "Program counter";
  ASSERT_TRUE(Build("PC", 1, tip));
  EXPECT_EQ("Program counter", tip);
}

TEST_F(ToolTipCase, SingleBitsAndFormatsThatAreNotOneIntegerConversion) {
  ints["RegisterFormat.F/ToolTipCnt"] = 5;
  strings["RegisterFormat.F/ToolTip1"] = "S,7";
  strings["RegisterFormat.F/ToolTip2"] = "A,3:0,\"%s%s\"";
  strings["RegisterFormat.F/ToolTip3"] = "B,3:0,\"%n\"";
  strings["RegisterFormat.F/ToolTip4"] = "D,7:0,\"%3u%%\"";
  strings["RegisterFormat.F/ToolTip5"] = ",1";  // no label: skipped
  std::string tip;
  ASSERT_TRUE(Build("F", 0x8A, tip));
  // Formats that would read other arguments or write fall back to hexadecimal.
  EXPECT_EQ("S: 0x1 A: 0xa B: 0xa D:138%", tip);
  EXPECT_EQ("101B", cpustateview::FieldText(5, 3, "b"));
  EXPECT_EQ("0x0a", cpustateview::FieldText(10, 5, ""));
}

TEST(RegisterWindowText, EditWidthsFollowTheRegistersWidthAndFormat) {
  EXPECT_EQ(4, cpustateview::EditChars(8, 2, false, 4));
  EXPECT_EQ(3, cpustateview::EditChars(4, 2, false, 3));
  EXPECT_EQ(10, cpustateview::EditChars(32, 2, false, 10));
  EXPECT_EQ(11, cpustateview::EditChars(32, 1, false, 1));
  EXPECT_EQ(10, cpustateview::EditChars(32, 0, false, 1));
  EXPECT_EQ(3, cpustateview::EditChars(8, 0, false, 1));
  EXPECT_EQ(14, cpustateview::EditChars(32, 2, true, 5));
  EXPECT_EQ(20, cpustateview::EditChars(32, 2, true, 20));
}

}  // namespace
}  // namespace rwtest
