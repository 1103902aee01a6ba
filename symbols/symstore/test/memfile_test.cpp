// Reading and writing Intel HEX and S-record memory files, checked also
// against srec_cat.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "symstore/memfile.h"
#include "world.h"

namespace symstoretest {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Image = std::map<std::uint32_t, std::uint8_t>;

std::string Hex2(unsigned v) {
  char b[3];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

// A record with its checksum: Intel (":") or S ("S1" ...).
std::string Record(const std::string& mark, const std::string& body) {
  const int code = mark == ":" ? symstore::kFormatH16 : symstore::kFormatS16;
  return mark + body + Hex2(symstore::RecordChecksum(body.c_str(), code));
}

std::string Intel(unsigned count, unsigned address, unsigned type, const Bytes& data) {
  char head[16];
  std::snprintf(head, sizeof head, "%02X%04X%02X", count, address, type);
  std::string body = head;
  for (auto b : data) body += Hex2(b);
  return Record(":", body);
}

Image ImageOf(const CSymStoreAreaPtrArray& areas) {
  Image image;
  for (INT_PTR i = 0; i < areas.GetSize(); ++i)
    for (INT_PTR p = 0; p < areas[i]->m_pages.GetSize(); ++p) {
      const CSymStorePage* page = areas[i]->m_pages[p];
      for (int k = 0; k < page->m_used; ++k) image[page->m_start + static_cast<std::uint32_t>(k)] = page->m_data[k];
    }
  return image;
}

Bytes Counting(int n, int first = 0) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(first + i));
  return b;
}

class MemoryFiles : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    debugger->map = {{"", "eram", 0, 0x20000}};
    debugger->maxAddress = -1;
  }
  int Read(const std::string& name, const std::string& text) {
    sandbox().writeFile(name, text);
    mem.FreeAreas();
    return mem.Read(("C:\\" + name).c_str());
  }
  std::string Save(const std::string& name, std::uint32_t start, std::uint64_t size, std::uint32_t output) {
    EXPECT_EQ(1, mem.Write(("C:\\" + name).c_str(), start, size, output, 4)) << name;
    return sandbox().readFile(name);
  }
  bool HaveSrecCat() { return std::system("srec_cat --version > /dev/null 2>&1") == 0; }
  int Run(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }

  symstore::Mem mem;
};

TEST_F(MemoryFiles, IntelRecords) {
  const struct {
    const char* what;
    const char* ext;
    std::string text;
    std::uint32_t first;
    std::size_t size;
  } rows[] = {
      {"data", ".h16", Intel(4, 0x100, 0, {1, 2, 3, 4}) + "\n:00000001FF\n", 0x100, 4},
      {"CR LF", ".h16", Intel(2, 0x100, 0, {1, 2}) + "\r\n" + Intel(2, 0x102, 0, {3, 4}) + "\r\n", 0x100, 4},
      {"type 0A is data", ".h16", Intel(2, 0x40, 0x0A, {9, 9}), 0x40, 2},
      {"16 bytes at FFF8 keep 8", ".h16", Intel(16, 0xFFF8, 0, Counting(16)), 0xFFF8, 8},
      {"segment", ".h20", Intel(2, 0, 2, {0x10, 0x00}) + "\n" + Intel(2, 0x10, 0, {5, 6}), 0x10010, 2},
      {"linear adds its address field", ".h32", Intel(2, 0x0020, 4, {0x00, 0x01}) + "\n" + Intel(1, 0x4, 0, {7}),
       0x10024, 1},
      {"end record and empty lines", ".h16", "\n" + Intel(0, 0, 1, {}) + "\n\n" + Intel(1, 5, 0, {1}), 5, 1},
  };
  for (const auto& r : rows) {
    ASSERT_EQ(1, Read(std::string("a") + r.ext, r.text)) << r.what;
    const Image image = ImageOf(mem.m_areas);
    ASSERT_EQ(r.size, image.size()) << r.what;
    EXPECT_EQ(r.first, image.begin()->first) << r.what;
  }
}

TEST_F(MemoryFiles, ChecksumsCompareByValue) {
  std::string line = Intel(2, 0x100, 0, {0xAB, 0xCD});
  for (auto& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(1, Read("lower.h16", line)) << "lower-case hex, checksum included";
  EXPECT_EQ(0xCD, ImageOf(mem.m_areas)[0x101]);
}

TEST_F(MemoryFiles, BadLinesAreReportedWithTheirNumber) {
  const struct {
    const char* what;
    std::string text;
    DWORD code;
  } rows[] = {
      {"non-hex data", Intel(1, 0, 0, {1}) + "\n:0100010G00FE\n", 0x41016199},
      {"non-hex checksum", ":01000100010G\n", 0x41016199},
      {"short", ":0400000001\n", 0x41016199},
      {"no mark", "0100000001FE\n", 0x41016199},
      {"checksum", ":0100000001FF\n", 0x4101619A},
  };
  for (const auto& r : rows) {
    logpane->lines.clear();
    debugger->connectLog.clear();
    zt::AnswerMessageBoxes({IDOK});
    EXPECT_EQ(0, Read("bad.h16", r.text)) << r.what;
    ASSERT_EQ(1u, logpane->lines.size()) << r.what;
    EXPECT_EQ(r.code, logpane->lines[0].code) << r.what;
    EXPECT_NE(std::string::npos, logpane->lines[0].text.find("C:\\bad.h16")) << r.what;
  }
  EXPECT_NE(std::string::npos, logpane->lines[0].text.find("line 1")) << logpane->lines[0].text;
  zt::AnswerMessageBoxes({IDOK});
  Read("bad.h16", Intel(1, 0, 0, {1}) + "\n:0100010G00FE\n");
  EXPECT_NE(std::string::npos, logpane->lines.back().text.find("line 2")) << logpane->lines.back().text;

  mem.m_quiet = 1;
  logpane->lines.clear();
  EXPECT_EQ(0, Read("bad.h16", ":0100000001FF\n"));
  EXPECT_TRUE(logpane->lines.empty());
  mem.m_quiet = 0;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(0, mem.Read("C:\\missing.h16"));
  EXPECT_EQ(0x410161A1u, logpane->lines.back().code);
}

TEST_F(MemoryFiles, SRecords) {
  EXPECT_EQ(1, Read("a.s16", "S00600004844521B\n" +
                                 Record("S1",
                                        "06010001020"
                                        "3") +
                                 "\nS9030000FC\n"));
  EXPECT_EQ((Image{{0x100, 1}, {0x101, 2}, {0x102, 3}}), ImageOf(mem.m_areas));
  EXPECT_EQ(1, Read("b.s24", Record("S2", "06123456AABB") + "\r\n"));
  EXPECT_EQ((Image{{0x123456, 0xAA}, {0x123457, 0xBB}}), ImageOf(mem.m_areas));
  EXPECT_EQ(1, Read("c.s32", Record("S3", "0612345678EE") + "\nS0zz\nSX123\n"))
      << "S0 and a type that is no hex digit are skipped unchecked";
  EXPECT_EQ(1u, ImageOf(mem.m_areas).size());
  EXPECT_EQ(1, Read("d.s16", Record("S3", "090000FFFE01020304") + "\n")) << "any data type, cut at the format's limit";
  EXPECT_EQ((Image{{0xFFFE, 1}, {0xFFFF, 2}}), ImageOf(mem.m_areas));
  EXPECT_EQ(0, Read("f.s16", Record("S3", "07FFFFFFFE0102") + "\n")) << "data beyond the format's addresses";
  EXPECT_TRUE(ImageOf(mem.m_areas).empty());
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(0, Read("e.s16", "S5030001FB\n"));
  EXPECT_EQ(0x41016199u, logpane->lines.back().code);
}

TEST_F(MemoryFiles, SameAddressTwiceMakesTwoAreas) {
  EXPECT_EQ(1, Read("twice.h16", Intel(2, 0x10, 0, {1, 2}) + "\n" + Intel(2, 0x10, 0, {3, 4}) + "\n"));
  EXPECT_EQ(2, mem.m_areas.GetSize());
  EXPECT_EQ(1, Read("sorted.h16", Intel(1, 0x30, 0, {1}) + "\n" + Intel(1, 0x10, 0, {2}) + "\n"));
  ASSERT_EQ(2, mem.m_areas.GetSize());
  EXPECT_EQ(0x10u, mem.m_areas[0]->m_start);
}

TEST_F(MemoryFiles, SaveAcrossA32KBoundaryToH20) {
  debugger->Poke(0x7FF8, Counting(40, 1));
  const Bytes b = Counting(40, 1);
  auto data = [&](int from, int n) { return Bytes(b.begin() + from, b.begin() + from + n); };
  const std::string expected = ":020000020000FC\r\n" + Intel(8, 0x7FF8, 0, data(0, 8)) + "\r\n:020000020800F4\r\n" +
                               Intel(16, 0x0000, 0, data(8, 16)) + "\r\n" + Intel(16, 0x0010, 0, data(24, 16)) +
                               "\r\n:00000001FF\r\n";
  EXPECT_EQ(expected, Save("w.h20", 0x7FF8, 40, 0x7FF8));
}

TEST_F(MemoryFiles, SaveFormats) {
  debugger->Poke(0x100, Counting(20, 0x30));
  EXPECT_EQ("S804000000FB\r\n", Save("empty.s24", 0x100, 0, 0));
  EXPECT_EQ(":00000001FF\r\n", Save("empty.h16", 0x100, 0, 0));
  const std::string s16 = Save("a.s16", 0x100, 3, 0x200);
  EXPECT_EQ(Record("S1", "060200303132") + "\r\nS9030000FC\r\n", s16);
  const std::string s32 = Save("a.s32", 0x100, 2, 0x12345678);
  EXPECT_EQ(Record("S3",
                   "071234567830"
                   "31") +
                "\r\nS70500000000FA\r\n",
            s32);
  const std::string h32 = Save("a.h32", 0x100, 2, 0x0001FFFF);
  EXPECT_EQ(":020000040001F9\r\n" + Intel(1, 0xFFFF, 0, {0x30}) + "\r\n:020000040002F8\r\n" + Intel(1, 0, 0, {0x31}) +
                "\r\n:00000001FF\r\n",
            h32);
}

TEST_F(MemoryFiles, SaveRangeBeyondTheFormat) {
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(0, mem.Write("C:\\big.h16", 0, 0x20, 0xFFF0, 4));
  EXPECT_EQ(0x41016291u, logpane->lines.back().code);
  EXPECT_NE(std::string::npos, logpane->lines.back().text.find("0x0000fff0 - 0x0001000f"))
      << logpane->lines.back().text;
  EXPECT_FALSE(sandbox().exists("big.h16"));
  EXPECT_TRUE(symstore::FitsMemoryFileFormat(symstore::kFormatS32, 0xFFFFFFFF, 1));
  EXPECT_TRUE(symstore::FitsMemoryFileFormat(symstore::kFormatH32, 0, 0x100000000ull));
  EXPECT_FALSE(symstore::FitsMemoryFileFormat(symstore::kFormatS24, 0xFFFFFF, 2));
  EXPECT_FALSE(symstore::FitsMemoryFileFormat(0, 0, 1));
}

TEST_F(MemoryFiles, FailedSaveKeepsTheEarlierFile) {
  sandbox().writeFile("keep.s32", "earlier");
  debugger->readFailure = static_cast<HRESULT>(0x80046100);
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(0, mem.Write("C:\\keep.s32", 0x100, 0x40, 0x100, 4));
  EXPECT_EQ("earlier", sandbox().readFile("keep.s32"));
  EXPECT_EQ(0x41016226u, logpane->lines.back().code);
  debugger->readFailure = S_OK;
  mem.m_abort = 1;
  EXPECT_EQ(0, mem.Write("C:\\keep.s32", 0x100, 0x40, 0x100, 4));
  EXPECT_EQ("earlier", sandbox().readFile("keep.s32"));
}

TEST_F(MemoryFiles, RecordAcrossTwoMapEntriesIsReadWhole) {
  debugger->map = {{"", "eram", 0x1000, 0x8}, {"", "eram", 0x1008, 0x100}};
  debugger->Poke(0x1000, Counting(16, 0x40));
  const std::string text = Save("two.s32", 0x1000, 16, 0x1000);
  std::string body = "1500001000";
  for (auto b : Counting(16, 0x40)) body += Hex2(b);
  EXPECT_EQ(Record("S3", body) + "\r\nS70500000000FA\r\n", text);
}

TEST_F(MemoryFiles, UnmappedMemoryIsAReadError) {
  debugger->map = {{"", "eram", 0x1000, 0x8}};
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(0, mem.Write("C:\\u.s32", 0x1000, 16, 0x1000, 4));
  EXPECT_EQ(0x41016260u, logpane->lines.back().code);
}

TEST_F(MemoryFiles, RomGapIsSkipped) {
  debugger->map = {{"", "iromd", 0x0, 0x1000}, {"", "iromc", 0x8000, 0x1000}};
  const std::string text = Save("gap.s32", 0x0FF0, 0x7020, 0x0FF0);
  EXPECT_NE(std::string::npos, text.find("S31500000FF0")) << "the record before the gap";
  EXPECT_NE(std::string::npos, text.find("S31500008000")) << "the record after the gap";
  EXPECT_EQ(std::string::npos, text.find("S31500001000")) << "nothing inside the gap";
  EXPECT_EQ(3u, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

TEST_F(MemoryFiles, CacheSizeSettingHoldsDuringTheSave) {
  sandbox().writeFile("Inst/Config/SymStore/SymStore.ini", "[Memory]\r\nCacheSize=0x400\r\n");
  symstore::SetSettingsRoot("C:\\Inst");
  debugger->cacheMode = 0x100;
  Save("c.s32", 0, 16, 0);
  EXPECT_EQ((std::vector<short>{0x400, 0x100}), debugger->cacheModesSet);
  std::int32_t v;
  sandbox().writeFile("Inst/Config/SymStore/SymStore.ini", "[Memory]\nCacheSize=0x8000\n");
  EXPECT_EQ(0, symstore::ReadCacheSizeSetting(v));
  EXPECT_EQ(-1, v);
  symstore::SetSettingsRoot(nullptr);
}

// srec_cat writes reference files that we read, and reads ours back.
TEST_F(MemoryFiles, AgreesWithSrecCat) {
  if (!HaveSrecCat()) GTEST_SKIP() << "srec_cat is not installed";
  const Bytes payload = Counting(300, 7);
  sandbox().writeFile("p.bin", std::string(payload.begin(), payload.end()));
  const struct {
    const char* ext;
    const char* options;
    std::uint32_t at;
  } rows[] = {
      {".h16", "-Intel --address-length=2", 0xFE00},
      {".h20", "-Intel --address-length=3", 0x7FF00},
      {".h32", "-Intel", 0x1FFF0},
      {".s16", "-Motorola --address-length=2", 0x1000},
      {".s24", "-Motorola --address-length=3", 0xFFF00},
      {".s32", "-Motorola --address-length=4", 0x12345678},
  };
  for (const auto& r : rows) {
    char offset[16];
    std::snprintf(offset, sizeof offset, "0x%X", r.at);
    const std::string ref = sandbox().native(std::string("ref") + r.ext);
    ASSERT_EQ(0, Run("srec_cat " + sandbox().native("p.bin") + " -binary -offset " + offset + " -o " + ref + " " +
                     r.options + " -disable=data-count"))
        << r.ext;
    ASSERT_EQ(1, mem.Read((std::string("C:\\ref") + r.ext).c_str())) << r.ext;
    Image image = ImageOf(mem.m_areas);
    ASSERT_EQ(payload.size(), image.size()) << r.ext;
    EXPECT_EQ(r.at, image.begin()->first) << r.ext;
    EXPECT_EQ(payload.back(), image.rbegin()->second) << r.ext;

    debugger->map = {{"", "eram", r.at, 0x1000}};
    debugger->Poke(r.at, payload);
    Save(std::string("ours") + r.ext, r.at, payload.size(), r.at);
    const std::string back = sandbox().native(std::string("back") + r.ext + ".bin");
    const char* input = r.ext[1] == 'h' ? "-Intel" : "-Motorola";
    ASSERT_EQ(0, Run("srec_cat " + sandbox().native(std::string("ours") + r.ext) + " " + input + " -offset -" + offset +
                     " -o " + back + " -binary"))
        << r.ext;
    EXPECT_EQ(std::string(payload.begin(), payload.end()), sandbox().readFile(std::string("back") + r.ext + ".bin"))
        << r.ext;
  }
}

}  // namespace
}  // namespace symstoretest
