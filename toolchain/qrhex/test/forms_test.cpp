// Record forms, cutting, limits and the module checks, converted in memory.
#include <gtest/gtest.h>

#include "absbuilder.h"
#include "qrhex/qrhex.h"

namespace qrhex_test {
namespace {

struct Converted {
  int status;
  std::vector<qrhex::ConvertedFile> files;
  std::string messages;
  std::string file(const std::string& name) const {
    for (const auto& f : files)
      if (f.name == name) return f.bytes;
    return "<missing " + name + ">";
  }
};

Converted convert(const AbsModule& m, const std::vector<std::string>& options) {
  Converted c;
  c.status = qrhex::ConvertInMemory(m.build(), options, c.files, c.messages);
  return c;
}

AbsModule oneBlock(std::uint32_t address, const std::string& bytes, std::uint32_t size = 0) {
  AbsModule m;
  m.sections.push_back({"CODE", address, size ? size : static_cast<std::uint32_t>(bytes.size())});
  m.loads.push_back({1, address, bytes});
  return m;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t e = text.find("\r\n", at);
    if (e == std::string::npos) e = text.size();
    out.push_back(text.substr(at, e - at));
    at = e + 2;
  }
  return out;
}

TEST(Forms, ExactLines) {
  struct Case {
    const char* name;
    AbsModule module;
    std::vector<std::string> options;
    const char* file;
    std::string expected;
  };
  AbsModule started = oneBlock(0x100, "\x01");
  started.start = 0x100;
  std::vector<Case> cases = {
      {"intel16 one byte", oneBlock(0x100, "\x3F"), {"-Fh16"}, "module.h16", ":010100003FBF\r\n:00000001FF\r\n"},
      {"s32 two bytes",
       oneBlock(0x12340, "\xAA\x55"),
       {"-Fs32"},
       "module.s32",
       "S30700012340AA5595\r\nS70500000000FA\r\n"},
      {"s16 start", started, {"-Fs16"}, "module.s16", "S104010001F9\r\nS9030100FB\r\n"},
      {"s16 no start", oneBlock(0x100, "\x01"), {"-Fs"}, "module.s16", "S104010001F9\r\nS9030000FC\r\n"},
      {"s24 no start", oneBlock(0x100, "\x01"), {"-Fs24"}, "module.s24", "S20500010001F8\r\nS804000000FB\r\n"},
  };
  for (const Case& c : cases) {
    Converted r = convert(c.module, c.options);
    EXPECT_EQ(r.status, 0) << c.name << r.messages;
    EXPECT_EQ(r.file(c.file), c.expected) << c.name;
  }
}

TEST(Forms, Intel20PageRecordBetweenPages) {
  Converted r = convert(oneBlock(0xFFF8, ramp(16)), {"-Fh20"});
  ASSERT_EQ(r.status, 0) << r.messages;
  std::vector<std::string> l = lines(r.file("module.h20"));
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0].substr(0, 9), ":08FFF800");
  EXPECT_EQ(l[1], ":020000021000EC");
  EXPECT_EQ(l[2].substr(0, 9), ":08000000");
  EXPECT_EQ(l[3], ":00000001FF");
  // Data only above 0x20000 begins with that page.
  Converted high = convert(oneBlock(0x20010, "\x01"), {"-Fh20"});
  EXPECT_EQ(lines(high.file("module.h20"))[0], ":020000022000DC");
}

TEST(Forms, RecordsNeverStraddleSixteenBytes) {
  Converted r = convert(oneBlock(0x1006, ramp(0x20)), {"-Fs32"});
  std::vector<std::string> l = lines(r.file("module.s32"));
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0].substr(0, 12), "S30F00001006");  // 10 bytes
  EXPECT_EQ(l[1].substr(0, 12), "S31500001010");  // 16 bytes
  EXPECT_EQ(l[2].substr(0, 12), "S30B00001020");  // 6 bytes
}

TEST(Forms, Comments) {
  std::string text(200, 'c');
  Converted s = convert(oneBlock(0x100, "\x01"), {"-Fs16", "-cc", text});
  ASSERT_EQ(s.status, 0);
  std::vector<std::string> l = lines(s.file("module.s16"));
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0].substr(0, 8), "S0850000");  // 128 + 2 data bytes
  EXPECT_EQ(l[1].substr(0, 8), "S04D0000");  // 72 + 2
  EXPECT_NE(s.messages.find("qrhex-Warning-501 : Comment too long"), std::string::npos);
  // Intel forms hold the comment as raw text; no line of it begins with
  // ':', and one that begins a block of 128 goes too.
  const struct {
    std::string comment, lines;
    std::size_t warnings;
  } intel[] = {
      {":note", "note\r\n", 1},
      {"::note", "note\r\n", 1},
      {"a:b\r\n:c\n:::d\r:e", "a:b\r\nc\nd\re\r\n", 3},
      {std::string(128, 'x') + ":y", std::string(128, 'x') + "y\r\n", 1},
      {std::string(127, 'x') + "::y", std::string(127, 'x') + ":y\r\n", 1},
  };
  for (const auto& c : intel) {
    Converted i = convert(oneBlock(0x100, "\x3F"), {"-Fh16", "-cc", c.comment});
    EXPECT_EQ(i.file("module.h16"), c.lines + ":010100003FBF\r\n:00000001FF\r\n") << c.comment;
    std::size_t warnings = 0;
    for (std::size_t at = 0;
         (at = i.messages.find("qrhex-Warning-500 : Illegal character in Comment", at)) != std::string::npos; ++at)
      ++warnings;
    EXPECT_EQ(warnings, c.warnings) << c.comment;
  }
}

TEST(Forms, Failures) {
  struct Case {
    const char* name;
    AbsModule module;
    std::vector<std::string> options;
    int status;
    const char* message;
  };
  AbsModule relocatable = oneBlock(0x100, "\x01");
  relocatable.format = 0;
  AbsModule failedLink = oneBlock(0x100, "\x01");
  failedLink.status = 2;
  AbsModule cut = oneBlock(0x100, "\x01");
  cut.terminate = false;
  AbsModule wideStart = oneBlock(0x100, "\x01");
  wideStart.start = 0x12345;
  std::vector<Case> cases = {
      {"too large", oneBlock(0x10000, "\x01"), {"-Fh16"}, 192, "qrhex-Fatal-152 : Too large address\r\n"},
      {"relocatable", relocatable, {"-Fh16"}, 192, "qrhex-Fatal-150 : Not an absolute object format\r\n"},
      {"linker errors", failedLink, {"-Fh16"}, 192, "qrhex-Fatal-151 : Bad object format\r\n"},
      {"cut short", cut, {"-Fh16"}, 192, "qrhex-Fatal-151 : Bad object format\r\n"},
      {"start too wide", wideStart, {"-Fs16"}, 192, "qrhex-Fatal-152 : Too large address\r\n"},
      {"unknown option", oneBlock(0x100, "\x01"), {"-Q"}, 128, "qrhex-Fatal-109 : Unrecognized option \"-Q\"\r\n"},
      {"pad from the Intel20 top",
       oneBlock(0x100, "\x01"),
       {"-Fh20", "-P", "0x100000,1,0"},
       192,
       "qrhex-Fatal-153 : Load address overflow\r\n"},
      {"pad beyond the Intel20 top",
       oneBlock(0x100, "\x01"),
       {"-Fh20", "-P", "0x100001,1,0"},
       192,
       "qrhex-Fatal-152 : Too large address\r\n"},
      {"bad number", oneBlock(0x100, "\x01"), {"-ra", "0,0,+0"}, 128, "qrhex-Fatal-113 : Illegal numeric constant"},
  };
  for (const Case& c : cases) {
    Converted r = convert(c.module, c.options);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.name << ": " << r.messages;
  }
  // A zero byte in place of the module end: no output is reported complete.
  AbsModule zero = oneBlock(0x100, "\x01");
  zero.terminate = false;
  std::string bytes = zero.build() + std::string(1, '\0');
  std::vector<qrhex::ConvertedFile> files;
  std::string messages;
  EXPECT_EQ(qrhex::ConvertInMemory(bytes, {"-Fh16"}, files, messages), 192);
  EXPECT_TRUE(files.empty());
}

TEST(Forms, OverlappingSectionsGoToOverlayFiles) {
  AbsModule m;
  m.sections = {{"A", 0x1000, 0x1000}, {"B", 0x1800, 0x100}, {"C", 0x4000, 0x10}};
  m.loads = {{1, 0x1000, "\x11"}, {2, 0x1800, "\x22"}, {3, 0x4000, "\x33"}};
  Converted r = convert(m, {"-Fh16", "-o", "prog.h16"});
  ASSERT_EQ(r.status, 0) << r.messages;
  EXPECT_EQ(r.file("prog.o00"), ":0110000011DE\r\n:00000001FF\r\n");
  EXPECT_EQ(r.file("prog.o01"), ":0118000022C5\r\n:00000001FF\r\n");
  EXPECT_EQ(r.file("prog.h16"), ":01400000338C\r\n:00000001FF\r\n");
}

TEST(Selection, RangesSectionsAndPadding) {
  AbsModule m;
  m.sections = {{"CODE", 0x1000, 0x200}, {"DATA", 0x8000, 0x40}};
  m.loads = {{1, 0x1000, ramp(0x200)}, {2, 0x8000, ramp(0x40, 0x80)}};
  Converted r = convert(m, {"-Fh16", "-ra", "0x1000,0x100,0x2000,lo.h16"});
  ASSERT_EQ(r.status, 0) << r.messages;
  std::vector<std::string> l = lines(r.file("LO.H16"));
  ASSERT_EQ(l.size(), 17u);
  EXPECT_EQ(l[0].substr(0, 9), ":10200000");
  EXPECT_EQ(l[15].substr(0, 9), ":1020F000");

  Converted pad = convert(m, {"-Fh16", "-P", "0,0x100,0xFF"});
  ASSERT_EQ(pad.status, 0) << pad.messages;
  std::vector<std::string> p = lines(pad.file("module.h16"));
  ASSERT_EQ(p.size(), 17u);
  EXPECT_EQ(p[0], ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00");

  Converted section = convert(m, {"-Fs32", "-rb", "DATA,,+0x100,data.s32"});
  ASSERT_EQ(section.status, 0) << section.messages;
  EXPECT_EQ(lines(section.file("DATA.S32"))[0].substr(0, 12), "S31500008100");

  // A moved range padded in output addresses keeps its fill.
  Converted moved = convert(m, {"-Fh16", "-ra", "0x1000,0x10,+0x1000,x.h16", "-P", "0x2000,0x20,0xEE"});
  ASSERT_EQ(moved.status, 0) << moved.messages;
  std::vector<std::string> mv = lines(moved.file("X.H16"));
  ASSERT_EQ(mv.size(), 2u);
  EXPECT_EQ(mv[0].substr(0, 9), ":10200000");

  Converted overlap = convert(m, {"-Fh16", "-ra", "0x1000,0x100,0x2000,lo.h16", "-ra", "0x1080,0x100,0x2080,lo.h16"});
  EXPECT_EQ(overlap.status, 192);
  EXPECT_NE(overlap.messages.find("qrhex-Fatal-155 : Address overlap in \"LO.H16\"\r\n"), std::string::npos);

  Converted missing = convert(m, {"-Fh16", "-rb", "NOSUCH,,,x.h16"});
  EXPECT_NE(missing.messages.find("qrhex-Fatal-115 : Can't find section \"NOSUCH\""), std::string::npos);
}

TEST(Selection, Numbers) {
  struct Case {
    const char* text;
    bool suffix;
    std::int64_t value;  // -1: fatal 113
  };
  const Case cases[] = {{"0x1F", false, 31}, {"0y101", false, 5}, {"017", false, 15}, {"0", false, 0},
                        {"19", false, 19},   {"0FFH", true, 255}, {"101B", true, 5},  {"FFH", true, -1},
                        {"0x", false, -1},   {"08", false, -1},   {"12a", false, -1}, {"4294967296", false, -1}};
  for (const Case& c : cases) {
    std::vector<std::string> options;
    if (c.suffix) options.push_back("-H");
    options.push_back("-P");
    options.push_back(std::string("0,1,") + c.text);
    std::vector<qrhex::ConvertedFile> files;
    std::string messages;
    int status = qrhex::ConvertInMemory(oneBlock(0, "\x01").build(), options, files, messages);
    if (c.value < 0) {
      EXPECT_NE(messages.find("Fatal-113"), std::string::npos) << c.text;
    } else {
      ASSERT_EQ(status, 0) << c.text << messages;
      // The fill shows only where the module has no byte: pad one byte at 1.
      EXPECT_TRUE(messages.find("Fatal") == std::string::npos) << c.text;
    }
  }
}

}  // namespace
}  // namespace qrhex_test

namespace qrhex_test {
namespace {

TEST(Report, LinesOfSectionsPaddingAndOverlays) {
  AbsModule m;
  const std::string longName(40, 'N');
  m.sections = {{"CODE", 0x1000, 0x200}, {longName, 0x8000, 0x40}};
  m.loads = {{1, 0x1000, ramp(0x200)}, {2, 0x8000, ramp(0x40)}};
  std::vector<qrhex::ConvertedFile> files;
  std::string messages;
  ASSERT_EQ(qrhex::ConvertInMemory(m.build(), {"-Fh16", "-l"}, files, messages), 0) << messages;
  const std::string& plain = files.back().bytes;
  EXPECT_EQ(plain,
            "CPU Name         : Vorn\r\n"
            "Input  file name : module.abs\r\n"
            "Output file name : module.h16     *** Intel HEX format ***\r\n"
            "\r\n"
            "Section Name/Padding              Address   Address   Size\r\n"
            "                                  (Orignal) (Offset)\r\n"
            "--------------------------------------------------------------\r\n"
            "CODE                                  1000  --------       200\r\n" +
                std::string(32, 'N') + " \n" + std::string(8, 'N') + std::string(25, ' ') +
                "     8000  --------        40\r\n"
                "\r\n");

  files.clear();
  ASSERT_EQ(qrhex::ConvertInMemory(m.build(), {"-Fh16", "-l", "-ra", "0x11F0,0x20,+0x8000", "-P", "0x91F0,0x20,0xFF"},
                                   files, messages),
            0)
      << messages;
  const std::string& ranged = files.back().bytes;
  EXPECT_NE(ranged.find("CODE                                  11F0      91F0        10 *\r\n"), std::string::npos)
      << ranged;
  EXPECT_NE(ranged.find("Padding(ff)                           9200  --------        10\r\n"), std::string::npos)
      << ranged;

  AbsModule overlays;
  overlays.sections = {{"A", 0x1000, 0x1000}, {"B", 0x1800, 0x100}};
  overlays.loads = {{1, 0x1000, "\x11"}, {2, 0x1800, "\x22"}};
  files.clear();
  ASSERT_EQ(qrhex::ConvertInMemory(overlays.build(), {"-Fh16", "-l", "-o", "prog.h16"}, files, messages), 0);
  EXPECT_NE(files.back().bytes.find("\r\nOVERLAY FILE     : prog.o01\r\n"
                                    "Section Name                      Address   Address   Size\r\n"
                                    "                                  (Orignal) (Offset)\r\n"
                                    "-------------------------------------------------------------\r\n"
                                    "B                                     1800  --------      100\r\n"),
            std::string::npos)
      << files.back().bytes;
  // Each overlay goes whole into its own file, the second opened after the
  // first is closed.
  auto named = [&](const std::string& name) {
    for (const auto& f : files)
      if (f.name == name) return f.bytes;
    return "<missing " + name + ">";
  };
  EXPECT_EQ(named("prog.o00"), ":0110000011DE\r\n:00000001FF\r\n");
  EXPECT_EQ(named("prog.o01"), ":0118000022C5\r\n:00000001FF\r\n");
}

TEST(Selection, OverlayRangesAndCommentsPerPaddingRange) {
  AbsModule overlays;
  overlays.sections = {{"A", 0x1000, 0x1000}, {"B", 0x1800, 0x100}};
  overlays.loads = {{1, 0x1000, "\x11"}, {2, 0x1800, "\x22"}};
  struct Case {
    std::vector<std::string> options;
    int status;
  };
  const Case cases[] = {
      {{"-Fh16", "-ra", "0x1000,0x100,,lo.h16"}, 0},     // inside A, before B
      {{"-Fh16", "-ra", "0x1000,0x1000,,lo.h16"}, 128},  // from A into B's address
      {{"-Fh16", "-ra", "0x1800,0x100,,lo.h16"}, 128},   // B lies inside A
      {{"-Fh16", "-P", "0x1700,0x200,0xFF"}, 128},       // padding alone is checked too
      {{"-Fh16", "-P", "0x1000,0x100,0xFF"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[2]);
    Converted r = convert(overlays, c.options);
    EXPECT_EQ(r.status, c.status) << r.messages;
    if (c.status) {
      EXPECT_NE(r.messages.find("qrhex-Fatal-114 : Ambiguous point in block definition\r\n"), std::string::npos);
    }
  }
  // The check looks at the next section index only: a section without load
  // data between A and B leaves A's next slot empty.
  AbsModule apart;
  apart.sections = {{"A", 0x1000, 0x1000}, {"BSS", 0x5000, 0x100}, {"B", 0x1800, 0x100}};
  apart.loads = {{1, 0x1000, "\x11"}, {3, 0x1800, "\x22"}};
  const Case apartCases[] = {
      {{"-Fh16", "-ra", "0x1000,0x1000,,lo.h16"}, 0},  // A's next slot is empty
      {{"-Fh16", "-ra", "0x1000,0x100,,lo.h16"}, 0},
  };
  for (const Case& c : apartCases) {
    SCOPED_TRACE("apart " + c.options[2]);
    Converted r = convert(apart, c.options);
    EXPECT_EQ(r.status, c.status) << r.messages;
    if (c.status) {
      EXPECT_NE(r.messages.find("qrhex-Fatal-114 : Ambiguous point in block definition\r\n"), std::string::npos);
    }
  }

  // Two padding ranges: the comment comes before each of them.
  Converted p = convert(oneBlock(0x100, "\x3F"), {"-Fs16", "-cc", "note", "-P", "0x100,2,0xFF", "-P", "0x200,1,0"});
  ASSERT_EQ(p.status, 0) << p.messages;
  const std::string s0 = "S00900006E6F74650D0A";
  const std::string& out = p.file("module.s16");
  const std::size_t first = out.find(s0);
  ASSERT_NE(first, std::string::npos) << out;
  const std::size_t second = out.find(s0, first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(out.find("S10401003F"), second) << out;
  EXPECT_GT(out.find("S104020000"), second);
}

}  // namespace
}  // namespace qrhex_test
