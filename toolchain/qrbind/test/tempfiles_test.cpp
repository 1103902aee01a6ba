#include "qrbind/tempfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "linktest.h"
#include "qrbind/reader.h"
#include "qrbind/run.h"
#include "toolchain/hugeheap.h"
#include "toolchain/ieee695.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

TEST(LinkTempNames, FolderAndTemplate) {
  struct {
    std::string folder, messages, carry;
  } cases[] = {
      {"C:\\TEMP", "C:\\TEMP/TQXXXXXX", "C:\\TEMP/TPXXXXXX"},
      {"C:\\TEMP\\", "C:\\TEMP\\TQXXXXXX", "C:\\TEMP\\TPXXXXXX"},
      {"/var/tmp/", "/var/tmp/TQXXXXXX", "/var/tmp/TPXXXXXX"},
  };
  for (const auto& c : cases) {
    TempFiles t;
    t.makeNames(c.folder);
    EXPECT_EQ(t.messages.path, c.messages);
    EXPECT_EQ(t.carry.path, c.carry);
  }
}

class LinkTempFiles : public LinkerTest {};

TEST_F(LinkTempFiles, FolderIsTmpElseTheCurrentFolder) {
  write("work/a.rel", module("DVorn"));
  ParsedRun p = parse({"a.rel"});
  EXPECT_EQ(p.run->temps.messages.path, sandbox().tempDir() + "/TQXXXXXX");
  sandbox().setEnv("TMP", std::nullopt);
  ParsedRun q = parse({"a.rel"});
  EXPECT_EQ(q.run->temps.messages.path, "C:\\work\\TQXXXXXX");
  sandbox().setEnv("TMP", "");
  ParsedRun r = parse({"a.rel"});
  EXPECT_EQ(r.run->temps.carry.path, "C:\\work\\TPXXXXXX") << "an empty TMP is no folder";
}

TEST_F(LinkTempFiles, CreatedExclusivelyAndRemoved) {
  TempFiles t;
  t.makeNames(sandbox().tempDir());
  ASSERT_TRUE(t.create(t.messages));
  ASSERT_TRUE(t.create(t.carry));
  std::string m = std::filesystem::path(t.messages.nativePath).filename().string();
  std::string c = std::filesystem::path(t.carry.nativePath).filename().string();
  EXPECT_EQ(m.size(), 8u);
  EXPECT_EQ(m.substr(0, 2), "TQ");
  EXPECT_EQ(c.substr(0, 2), "TP");
  EXPECT_NE(m.substr(2), "XXXXXX");
  EXPECT_EQ(t.messages.path, sandbox().tempDir() + "/" + m) << "the kept name is the real one";
  EXPECT_EQ(tempFiles().size(), 2u);

  // Files already in the folder are never taken over.
  std::fputs("mine", t.messages.file);
  TempFiles other;
  other.makeNames(sandbox().tempDir());
  ASSERT_TRUE(other.create(other.messages));
  EXPECT_NE(other.messages.nativePath, t.messages.nativePath);

  t.closeAndRemove(t.messages);
  t.closeAndRemove(t.carry);
  other.closeAndRemove(other.messages);
  EXPECT_TRUE(tempFiles().empty());
  EXPECT_EQ(t.messages.path, sandbox().tempDir() + "/TQXXXXXX");
  t.closeAndRemove(t.carry);  // nothing left to do

  TempFiles missing;
  missing.makeNames(sandbox().native("no/such/folder"));
  EXPECT_FALSE(missing.create(missing.messages));
  EXPECT_EQ(missing.messages.file, nullptr);
}

TEST_F(LinkTempFiles, EveryEndRemovesThem) {
  write("work/a.rel", module("DVorn"));
  LinkResult clean = link({"a.rel"});
  EXPECT_EQ(clean.status, 0);
  LinkResult warned = link({"-T", "-T", "a.rel"});
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err, "qrbind-Warning-518: Illegal parameter \"-T\"\n");
  LinkResult fatal = link({"-T", "-T", "-r", "a.rel"});
  EXPECT_EQ(fatal.status, -1);
  EXPECT_TRUE(tempFiles().empty());
  // The clean runs left their output and nothing else beside it.
  std::vector<std::string> work = filesIn("work");
  std::sort(work.begin(), work.end());
  EXPECT_EQ(work, (std::vector<std::string>{"a.abs", "a.rel"}));

  // The message temporary cannot be made: fatal 20 with its name.
  sandbox().setEnv("TMP", sandbox().native("gone"));
  LinkResult noTemp = link({"-T", "-T", "a.rel"});
  EXPECT_EQ(noTemp.status, -1);
  EXPECT_EQ(noTemp.err, "qrbind-Fatal-020: Can't open \"" + sandbox().native("gone") + "/TQXXXXXX\"\n");
}

// The module byte reader of the linker.

class LinkReaderTest : public LinkerTest {
 protected:
  void SetUp() override {
    LinkerTest::SetUp();
    parsed_ = std::make_unique<ParsedRun>(parse({"-V"}));
  }
  LinkRun& run() { return *parsed_->run; }
  std::unique_ptr<ParsedRun> parsed_;
};

TEST_F(LinkReaderTest, FailuresBecomeMessage120WithTheOffset) {
  struct {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"\xE0\x05"
       "DV",
       "qrbind-Fatal-120: Bad object format in \"x.rel\" ( 0x00000004 )\n"},
      {"\xE0\x90", "qrbind-Fatal-120: Bad object format in \"x.rel\" ( 0x00000002 )\n"},
  };
  for (const auto& c : cases) {
    ParsedRun p = parse({"-V"});
    tc::ieee::MemorySource src(c.bytes);
    LinkReader reader(*p.run);
    reader.setSource(&src);
    reader.setInputName("x.rel");
    reader.readByte();
    EXPECT_THROW(reader.readName(), RunEnd);
    EXPECT_EQ(p.err(), c.message);
  }
}

TEST_F(LinkReaderTest, CopiesIntoTheCarryFile) {
  ASSERT_TRUE(run().temps.create(run().temps.carry));
  std::string module = "\xE5\x01\xED\x02\xAA\xBB\xE1";
  tc::ieee::MemorySource src(module);
  LinkReader reader(run());
  reader.setSource(&src);
  EXPECT_EQ(reader.readByte(), tc::ieee::kSB);
  reader.beginCopy(tc::ieee::kSB);
  EXPECT_EQ(reader.readNumber(), 1u);
  EXPECT_EQ(loadChunkOffset(reader.carry().length(), 1), 0u) << "the first SB of the carry file";
  while (reader.readByte() != tc::ieee::kME) {
  }
  EXPECT_EQ(reader.carry().length(), module.size());
  EXPECT_EQ(carryContents(reader.carry(), run().temps.carry.file), module);
  // Whatever was held in memory goes to the file as it stood.
  ASSERT_TRUE(reader.carry().spill());
  EXPECT_FALSE(reader.carry().held());
  EXPECT_EQ(contents(run().temps.carry.file), module);
  EXPECT_EQ(reader.carry().length(), module.size());
}

// Bytes held in memory up to the limit, then the held ones and every later
// one in the file, in order, however the limit falls across the records;
// the general ways hold none.
TEST_F(LinkReaderTest, TheCarryHeldInMemorySpillsToTheFileAtItsLimit) {
  ASSERT_TRUE(run().temps.create(run().temps.carry));
  std::string module = "\xE5\x01\xED\x02\xAA\xBB";
  for (int i = 0; i < 40; ++i) module += "\xED\x03\x11\x22\x33";
  module += "\xE1";
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{57}, module.size() - 1,
                            module.size(), std::size_t{1} << 20}) {
    SCOPED_TRACE(limit);
    ParsedRun p = parse({"-V"});
    ASSERT_TRUE(p.run->temps.create(p.run->temps.carry));
    tc::ieee::MemorySource src(module);
    LinkReader reader(*p.run);
    reader.carry().setHeldLimitForTest(limit);
    reader.setSource(&src);
    EXPECT_EQ(reader.readByte(), tc::ieee::kSB);
    reader.beginCopy(tc::ieee::kSB);
    while (reader.readByte() != tc::ieee::kME) {
    }
    EXPECT_EQ(reader.carry().length(), module.size());
    if (limit >= module.size() && tc::hugeBlocksOffered()) {
      EXPECT_TRUE(reader.carry().held()) << "all of it fits";
    }
    if (limit < module.size()) {
      EXPECT_FALSE(reader.carry().held()) << "spilled";
    }
    EXPECT_EQ(carryContents(reader.carry(), p.run->temps.carry.file), module);
    ASSERT_TRUE(reader.carry().spill());
    EXPECT_EQ(contents(p.run->temps.carry.file), module);
  }
  ParsedRun general = parse({"-V"});
  general.run->generalWays = true;
  ASSERT_TRUE(general.run->temps.create(general.run->temps.carry));
  LinkReader reader(*general.run);
  ASSERT_TRUE(reader.carry().write(reinterpret_cast<const std::uint8_t*>(module.data()), module.size()));
  EXPECT_FALSE(reader.carry().held());
  EXPECT_EQ(contents(general.run->temps.carry.file), module);
}

// An object file read for the module pass: the carry takes the bytes from
// the copy's first on, whether the copy begins within the first read, at
// the part the pointers foretell or past it, after bytes already carried
// and whatever room the carry has (the rest then in blocks, and the file).
TEST_F(LinkReaderTest, ModuleFilesGiveTheCarryTheBytesTaken) {
  std::string records = "\xE5\x01";
  for (int i = 0; i < 300; ++i) records += "\xED\x03\x11\x22\x33";
  records += "\xE1";
  const std::string before = "\xE5\x02\xED\x01\x44";  // an earlier module's carried bytes
  struct Case {
    std::size_t copyAt;      // where the file's SB is
    std::uint32_t foretold;  // the data part's pointer (0: none)
    std::size_t limit;       // bytes the carry may hold
  } cases[] = {
      {40, 0, std::size_t{1} << 20},
      {40, 40, std::size_t{1} << 20},
      {1500, 1500, std::size_t{1} << 20},
      {1500, 0, std::size_t{1} << 20},
      {1500, 1100, std::size_t{1} << 20},
      {1024, 1024, std::size_t{1} << 20},
      {1500, 1500, 0},
      {1500, 1500, 700},
      {40, 0, 900},
      {1500, 1500, before.size() + records.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.copyAt << " " << c.foretold << " " << c.limit);
    ParsedRun p = parse({"-V"});
    ASSERT_TRUE(p.run->temps.create(p.run->temps.carry));
    const std::string file = std::string(c.copyAt, '\x07') + records;
    write("work/m.rel", file);
    std::FILE* f = std::fopen(sandbox().native("work/m.rel").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    LinkReader& reader = p.run->reader;
    reader.carry().setHeldLimitForTest(c.limit);
    ASSERT_TRUE(reader.carry().write(reinterpret_cast<const std::uint8_t*>(before.data()), before.size()));
    p.run->reading.m.partOffset[5] = c.foretold;
    p.run->moduleFile.reopen(f, file.size());
    reader.setSource(&p.run->moduleFile);
    reader.startModule();
    reader.readBytes(nullptr, c.copyAt);
    ASSERT_EQ(reader.readByte(), tc::ieee::kSB);
    reader.beginCopy(tc::ieee::kSB);
    while (reader.readByte() != tc::ieee::kME) {
    }
    EXPECT_EQ(reader.carry().length(), before.size() + records.size());
    EXPECT_EQ(carryContents(reader.carry(), p.run->temps.carry.file), before + records);
    reader.setSource(nullptr);
    p.run->moduleFile.reopen(nullptr, 0);
    std::fclose(f);
  }
}

TEST_F(LinkReaderTest, CarryFileThatCannotBeWrittenIsFatal23) {
  std::string module = "\xE5\x01";
  tc::ieee::MemorySource src(module);
  LinkReader reader(run());
  reader.setSource(&src);
  reader.readByte();
  EXPECT_THROW(reader.beginCopy(tc::ieee::kSB), RunEnd);  // no carry file was made
  EXPECT_EQ(parsed_->err(), "qrbind-Fatal-023: Can't write \"Temporary\"\n");
}

TEST(LinkLoadChunks, OffsetOfTheRecordStart) {
  EXPECT_EQ(loadChunkOffset(2, 1), 0u);
  EXPECT_EQ(loadChunkOffset(100, 127), 98u);
  EXPECT_EQ(loadChunkOffset(100, 200), 97u) << "81 C8";
  EXPECT_EQ(loadChunkOffset(100, 0x1234), 96u);
  EXPECT_EQ(loadChunkOffset(100, 0x12345678), 94u);
}

}  // namespace
}  // namespace qrbind_test
