// The Vorn kernel reader over the fixture program of testdata/vorn (its
// kernel module lays out the tables; make_vorn.sh keeps the linker's map
// and the S-record image), loaded into the fake program and target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "kernelcodes.h"
#include "quorimage.h"
#include "shell.h"
#include "support.h"
#include "vornreader.h"

namespace ovtest {
namespace {

// The register command's current bank and the memory command's
// instruction lengths, which the fake target leaves out.
class VornTarget : public dbgfake::FakeMemoryTarget {
 public:
  // When this is a failure, GetCurrentMode still writes 3, so a reader that ignored the result
  // would go on with a plausible bank.
  HRESULT bankAnswer = S_OK;
  SHORT lengthAnswer = 2;
  // Every mode passed to GetInstructionLength, in call order, so a test can check that the 3 from
  // GetCurrentMode arrives there.
  std::vector<LONG> lengthModes;
  HRESULT GetCurrentMode(SHORT* value) override {
    if (value) *value = 3;
    return bankAnswer;
  }
  // A lengthAnswer of 0 or less is still stored in the output but comes with E_FAIL, which lets a
  // test cut a disassembly walk short.
  HRESULT GetInstructionLength(LONG mode, VARIANT, SHORT* length) override {
    lengthModes.push_back(mode);
    if (length) *length = lengthAnswer;
    return lengthAnswer > 0 ? S_OK : E_FAIL;
  }
};

// Opened as binary so that the bytes arrive unchanged. A file that can't be opened gives an empty
// string, and the image built from it then has no symbols or bytes.
std::string ReadText(const std::string& name) {
  std::ifstream in(std::string(OSMOVIEW_TESTDATA_DIR) + "/vorn/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fixture as an image: the map's symbol lines ("  NAME  ADDRESS ...")
// and the S3 records' bytes.
QuorImage VornFixtureImage() {
  QuorImage image;
  std::istringstream map(ReadText("main.map"));
  bool symbols = false;
  for (std::string line; std::getline(map, line);) {
    // Lines before the heading are skipped, since words there could look like a name and a
    // hexadecimal address. After it, a line counts only if its second word is made of digits and
    // capital A to F.
    if (line.find("Symbol table") != std::string::npos) symbols = true;
    std::istringstream words(line);
    std::string name, address;
    if (!symbols || !(words >> name >> address) || address.find_first_not_of("0123456789ABCDEF") != std::string::npos)
      continue;
    // If a name occurs twice, emplace keeps the first address.
    image.symbols.emplace(name, static_cast<std::uint32_t>(std::stoul(address, nullptr, 16)));
  }
  std::istringstream records(ReadText("main.s32"));
  for (std::string record; std::getline(records, record);) {
    if (record.rfind("S3", 0) != 0) continue;
    // The count covers the 4 address bytes, the data and 1 checksum byte. A count of 0x15 is 21,
    // which leaves 16 data bytes.
    const unsigned long count = std::stoul(record.substr(2, 2), nullptr, 16);
    std::uint32_t address = static_cast<std::uint32_t>(std::stoul(record.substr(4, 8), nullptr, 16));
    // Adding 5 to i, and not taking 5 from the unsigned count, keeps a count below 5 from wrapping
    // into a huge loop. Data byte i starts at character 12 + 2i, after the type, the count and
    // eight address digits. The checksum is not verified.
    for (unsigned long i = 0; i + 5 < count; ++i)
      image.Put8(address++, static_cast<std::uint32_t>(std::stoul(record.substr(12 + 2 * i, 2), nullptr, 16)));
  }
  return image;
}

void LoadFixture(FakeProgram& program, dbgfake::FakeMemoryTarget& target) {
  const QuorImage image = VornFixtureImage();
  image.Apply(target, program);
  // The reverse lookup keeps a list for each address, so symbols that share one address all stay
  // findable.
  for (const auto& [name, address] : image.symbols) program.namesAt[address].push_back(name);
}

// Runs the reader against a VornTarget that holds the fixture image. A test first changes symbols
// or memory, then calls Load. A later poke is followed by InvalidateObjectSet before the next
// read, so that the reader takes the new bytes.
class VornReaderTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    vorn_ = zc::MakeObject<VornTarget>();
    vorn_->pattern = nullptr;
    // One object plays all three roles, so memory, bank and instruction lengths come from the same
    // fake.
    osmo::Shell().manager = vorn_.Get();
    osmo::Shell().memory = vorn_.Get();
    osmo::Shell().registers = vorn_.Get();
    osmo::Shell().env.targetFlags = 0x10;
    vorn_->targetInfoItem1 = 0;
    LoadFixture(*program_, *vorn_);
    // The lambda reads vector_ when it is called, so a test can move the vector table by assigning
    // vector_ before Load.
    reader_.resetVectorAddress = [this] { return vector_; };
    reader_.resetVectorValid = [] { return true; };
  }
  void TearDown() override {
    // The object set goes first, while the shell and the target it was built from still exist. The
    // shell is then reset before vorn_ is dropped.
    reader_.ReleaseObjectSet();
    osmo::Shell() = osmo::ShellState();
    vorn_ = nullptr;
    KernelTest::TearDown();
  }
  // at() throws for a name the program lacks, so a misspelt symbol ends the test and doesn't pass
  // as address 0.
  DWORD Sym(const char* name) const { return static_cast<DWORD>(program_->symbols.at(name)); }
  void Load() {
    ASSERT_EQ(1, reader_.BuildObjectSet());
    ASSERT_EQ(1, reader_.IsKernelReady());
  }
  // Stores the lowest byte first: 0x1000000 becomes 00 00 00 01.
  void Poke32(DWORD address, DWORD value) {
    vorn_->Poke(address, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
  }
  zc::ComPtr<zc::ComObject<VornTarget>> vorn_;
  COSsrvVorn reader_;
  LONG vector_ = 0xFFFF00;
};

TEST_F(VornReaderTest, TasksComeFromTheDefinitionAndControlAreas) {
  Load();
  CArray<DWORD, DWORD> ids;
  ASSERT_EQ(0, reader_.GetObjectIds(osmo::kTypeTask, ids));
  ASSERT_EQ(3, ids.GetSize());
  CInfoTask task;
  ASSERT_EQ(0, reader_.ReadTask(1, task));
  EXPECT_EQ(1, task.state);  // TCB word 0 names task 1
  EXPECT_EQ(Sym("_task_idle"), task.startAddress);
  EXPECT_EQ(Sym("MPA") + 64, task.stackBottom);  // MPA + POOL
  EXPECT_EQ(1u, task.initialPriority);
  // Kept because the next ReadTask overwrites task, and task 2's stack has to begin exactly where
  // this one ends.
  const LONG top1 = task.stackTop;
  ASSERT_EQ(0, reader_.ReadTask(2, task));
  EXPECT_EQ(2, task.state);
  EXPECT_EQ(static_cast<DWORD>(top1), task.stackBottom);  // the predecessor's top
  EXPECT_EQ(2u, task.currentPriority);
  EXPECT_EQ(1u, task.wakeupCount);
  EXPECT_EQ(Sym("ctx2"), task.stackPointer);
  ASSERT_EQ(0, reader_.ReadTask(3, task));
  EXPECT_EQ(16, task.state);  // state byte 0: dormant
  DWORD pc = 0;
  ASSERT_EQ(0, reader_.ReadTaskPC(2, &pc));
  // The expectation is cut to 16 bits but pc is not, so a result with anything in its upper half
  // fails.
  EXPECT_EQ(Sym("_task_worker") & 0xFFFF, pc);  // the context's resume address
  LONG start = 0;
  ASSERT_EQ(0, reader_.GetTaskValue(osmo::kTypeTask, 3, &start));
  EXPECT_EQ(static_cast<LONG>(Sym("_task_logger")), start);
  ASSERT_EQ(0, reader_.GetTaskValue(osmo::kTypeCyclic, 1, &start));
  // A cyclic handler has no such value: the call still succeeds, and -1 is the answer.
  EXPECT_EQ(-1, start);

  // Ids outside 1..TASKNO are absent and read nothing outside the tables.
  CInfoRegisters registers;
  // With three tasks, 0 and 4 are the nearest ids on either side of the range, and 0xFFFF is far
  // outside it.
  for (DWORD id : {0u, 4u, 0xFFFFu}) {
    EXPECT_EQ(osmo::kAbsent, reader_.ReadTask(id, task)) << id;
    EXPECT_EQ(osmo::kAbsent, reader_.ReadTaskContext(id, registers)) << id;
    EXPECT_EQ(osmo::kAbsent, reader_.ReadTaskPC(id, &pc)) << id;
    EXPECT_EQ(osmo::kAbsent, reader_.GetTaskValue(osmo::kTypeTask, id, &start)) << id;
  }
}

TEST_F(VornReaderTest, ReadyQueueHasFifteenRowsUnlessOneToFifteenPriorities) {
  // 0 and 20 lie outside 1 to 15 and fall back to 15 rows, while 4 is taken as it is. Load runs in
  // each round so that the set is built with the new count.
  for (LONG priorities : {0L, 20L, 4L}) {
    program_->symbols["PRITY"] = priorities;
    Load();
    CInfoReadyQueue queue;
    ASSERT_EQ(0, reader_.ReadReadyQueue(queue)) << priorities;
    EXPECT_EQ(priorities == 4 ? 4u : 15u, queue.count) << priorities;
    // Rows are counted from 1 and match the priorities the tasks have: task 1 in row 1, task 2 in
    // row 2.
    osmo::TaskList tasks;
    ASSERT_EQ(0, queue.GetTasks(1, tasks));
    EXPECT_EQ(osmo::TaskList({1}), tasks);
    ASSERT_EQ(0, queue.GetTasks(2, tasks));
    EXPECT_EQ(osmo::TaskList({2}), tasks);
  }
}

TEST_F(VornReaderTest, FourByteVectorsListSixtyFiveIdsAndSixtyThreeEntries) {
  Load();
  CArray<DWORD, DWORD> ids;
  ASSERT_EQ(0, reader_.GetObjectIds(osmo::kTypeInterrupt, ids));
  ASSERT_EQ(65, ids.GetSize());
  EXPECT_EQ(65u, ids[64]);
  CInfoHandler handlers;
  // Entry n lies at 0xFFFF00 + 4n. Entry 1 is thus at 0xFFFF04 and entry 63 at 0xFFFFFC, the last
  // four bytes below 2^24. Vector 0 is not listed, so items[0] holds number 1.
  ASSERT_EQ(0, reader_.ReadInterruptHandlers(handlers));
  ASSERT_EQ(63u, handlers.items.size());
  EXPECT_EQ(1u, handlers.items[0].number);
  EXPECT_EQ(0xFFFF04u, handlers.items[0].entryAddress);
  EXPECT_EQ(std::vector<DWORD>{Sym("_irq_timer")}, handlers.items[0].handlers);
  EXPECT_EQ(std::vector<DWORD>{0xFFFFFFFFu}, handlers.items[62].handlers);  // an empty vector

  // Without the register command's bank: nothing, and no failure.
  vorn_->bankAnswer = E_FAIL;
  CInfoHandler none;
  EXPECT_EQ(0, reader_.ReadInterruptHandlers(none));
  EXPECT_TRUE(none.items.empty());
}

TEST_F(VornReaderTest, SixteenByteSlotsAreDecodedJumpByJump) {
  // With this value the table is read as 16-byte slots from 0x8000, and slot n starts at 0x8000 +
  // 16n. It has to be set before Load.
  vector_ = 0x8001;
  // Short relative jumps count from the end of the two-byte instruction: 0x8010 + 2 - 2 gives
  // 0x8010 again.
  vorn_->Poke(0x8010, {0x68, 0xFE});                               // jr to itself
  vorn_->Poke(0x8020, {0x00, 0x00, 0x1B, 0x56, 0x34, 0x12});       // two bytes of something, then jp 0x123456
  vorn_->Poke(0x8030, {0x78, 0x10, 0xFF});                         // jrl back 0xF0 - 3
  vorn_->Poke(0x8040, {0x1A, 0x00, 0x90});                         // jp 0x9000
  Load();
  CArray<DWORD, DWORD> ids;
  ASSERT_EQ(0, reader_.GetObjectIds(osmo::kTypeInterrupt, ids));
  // The ids and the entries differ by two, as in the four-byte table: 33 and 31 here, 65 and 63
  // there.
  EXPECT_EQ(33, ids.GetSize());
  CInfoHandler handlers;
  ASSERT_EQ(0, reader_.ReadInterruptHandlers(handlers));
  ASSERT_EQ(31u, handlers.items.size());
  EXPECT_EQ(0x8010u, handlers.items[0].entryAddress);
  EXPECT_EQ(std::vector<DWORD>{0x8010u}, handlers.items[0].handlers);
  // The fake calls every instruction two bytes long, so the walk steps from 0x8020 to 0x8022 and
  // finds the jp there.
  EXPECT_EQ(std::vector<DWORD>{0x123456u}, handlers.items[1].handlers);
  // The operand 0xFF10 is -0xF0 as a signed 16-bit number, and 0x8033 - 0xF0 gives 0x7F43.
  EXPECT_EQ(std::vector<DWORD>{0x8030u + 3 - 0xF0}, handlers.items[2].handlers);
  EXPECT_EQ(std::vector<DWORD>{0x9000u}, handlers.items[3].handlers);
  EXPECT_EQ(std::vector<DWORD>{0xFFFFFFFFu}, handlers.items[4].handlers);  // no jump in 16 bytes
  ASSERT_FALSE(vorn_->lengthModes.empty());
  EXPECT_EQ(3, vorn_->lengthModes.front());  // the current bank as the disassembler mode

  // A length the memory command cannot give ends the read with nothing more.
  vorn_->lengthAnswer = 0;
  CInfoHandler cut;
  EXPECT_EQ(0, reader_.ReadInterruptHandlers(cut));
  // The first slot begins with a jump and needs no length. The second begins with 00 00, so its
  // length is asked for and refused; its entry stays in the list with no handler.
  ASSERT_EQ(2u, cut.items.size());
  EXPECT_TRUE(cut.items[1].handlers.empty());
}

// The fuzz target's seed of the Vorn reader is the fixture's image.
TEST(VornFixture, TheFuzzSeedIsTheFixturesImage) {
  const std::string text = VornFixtureImage().Save();
  const std::string path = std::string(OSMOVIEW_FUZZ_CORPUS_DIR) + "/vorn_fixture.txt";
  const char* update = std::getenv("ZELT_UPDATE_GOLDEN");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is read back below. With the variable unset, empty or "0", the stored file is left alone.
  if (update && *update && std::string(update) != "0") std::ofstream(path, std::ios::binary) << text;
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, stored) << path;
  QuorImage loaded;
  // Equal text alone would not show that the seed can be parsed again.
  EXPECT_TRUE(loaded.Load(stored));
}

// The result is ticks times f1 over 1000, rounded down, in base-65536 digits; f2 is 1 in every
// case. For 2^32 ticks, 65536 / 1000 gives the middle digit 65 (0x41) with 536 left over, and 536
// * 65536 / 1000 gives the low digit 35127 (0x8937). In the last case the product exceeds 48 bits
// before the division brings it back.
TEST(VornTicks, EveryDigitCarriesTheRemainder) {
  struct Case {
    DWORD high, middle, low, f1, f2;
    osmo::Time48 ms;
  } cases[] = {
      {0, 1, 0, 1, 1, {0, 0, 65}},            // 65536 ticks: the zero digit still carries
      {0, 0, 999, 1, 1, {0, 0, 0}},           //
      {0, 0, 500, 10, 1, {0, 0, 5}},          //
      {1, 0, 0, 1, 1, {0, 0x41, 0x8937}},     // 2^32 / 1000 = 4294967
      {0xFFFF, 0xFFFF, 0xFFFF, 1000, 1, {0xFFFF, 0xFFFF, 0xFFFF}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.ms, COSsrvVorn::TicksToMilliseconds(c.high, c.middle, c.low, c.f1, c.f2))
        << c.high << " " << c.middle << " " << c.low;
}

// All cases start at 0x8010. Relative jumps add their signed distance to the end of the
// instruction: 0x68 0x10 gives 0x8010 + 2 + 0x10 = 0x8022, and 0x78 0x00 0x01 gives 0x8010 + 3 +
// 0x100 = 0x8113. Absolute ones ignore the start. A jump whose operand bytes are incomplete is no
// jump.
TEST(VornJumps, OnlyTheFourJumpsWithTheirBytes) {
  struct Case {
    std::vector<BYTE> bytes;
    bool jump;
    DWORD target;
  } cases[] = {
      {{0x68, 0xFE}, true, 0x8010},          {{0x68, 0x10}, true, 0x8022},
      {{0x1A, 0x34, 0x12}, true, 0x1234},    {{0x1A, 0x34}, false, 0},
      {{0x1B, 0x56, 0x34, 0x12}, true, 0x123456}, {{0x78, 0x00, 0x01}, true, 0x8113},
      {{0x68}, false, 0},                    {{0x00, 0x00}, false, 0},
  };
  for (const Case& c : cases) {
    DWORD target = 0;
    EXPECT_EQ(c.jump, COSsrvVorn::DecodeJump(0x8010, c.bytes.data(), static_cast<int>(c.bytes.size()), target));
    // When no jump is found, the test makes no demand on what target holds.
    if (c.jump) {
      EXPECT_EQ(c.target, target);
    }
  }
}

TEST_F(VornReaderTest, PoolsHandlersAndObjects) {
  Load();
  CInfoMPF pools;
  ASSERT_EQ(0, reader_.ReadFixedMemoryPools(pools));
  ASSERT_EQ(4u, pools.GetBlockCount(1));
  // Index j stands for block j + 1 and 1 means free, so only index 1, block 2, is in use.
  const LONG expected[4] = {1, 0, 1, 1};  // the free list runs 3, 4, 1
  for (DWORD j = 0; j < 4; ++j) {
    const Mem_BLOCK block = pools.GetBlock(1, j);
    EXPECT_EQ(Sym("MPA") + 16 * j, block.address);
    EXPECT_EQ(16u, block.size);
    EXPECT_EQ(expected[j], block.state) << j;
  }
  CInfoCyclic cyclic;
  ASSERT_EQ(0, reader_.ReadCyclicHandlers(cyclic));
  ASSERT_EQ(1u, cyclic.items.size());
  EXPECT_EQ(Sym("_cyc_blink"), cyclic.items[0].handler);
  EXPECT_EQ((osmo::Time48{0, 0, 10}), cyclic.items[0].cycle);  // 1000 ticks, F1 10, F2 1
  EXPECT_EQ((osmo::Time48{0, 0, 5}), cyclic.items[0].time);
  EXPECT_EQ("ON", cyclic.GetStateText(1));
  CInfoAlarm alarms;
  ASSERT_EQ(0, reader_.ReadAlarmHandlers(alarms));
  EXPECT_TRUE(alarms.items.empty());  // not queued
  CInfoSemaphore semaphores;
  ASSERT_EQ(0, reader_.ReadSemaphores(semaphores));
  LONG count = 0;
  ASSERT_EQ(0, semaphores.GetSemCount(1, count));
  EXPECT_EQ(1, count);
  CInfoEventFlag flags;
  ASSERT_EQ(0, reader_.ReadEventFlags(flags));
  EXPECT_EQ(5u, flags.At(1)->pattern);
  // Three words with the lowest last, so 1234 sits in time[2].
  DWORD time[3] = {};
  ASSERT_EQ(0, reader_.ReadSystemTime(time));
  EXPECT_EQ(1234u, time[2]);
  // Starts at -1 so that the 0 checked below must have been written by the read.
  int status = -1;
  ASSERT_EQ(0, reader_.ReadSystemStatus(&status));
  EXPECT_EQ(0, status);
  // The reader offers no data queues, and the two calls report this with different codes.
  CArray<DWORD, DWORD> ids;
  EXPECT_EQ(osmo::kUnknownType, reader_.GetObjectIds(osmo::kTypeDataQueue, ids));
  CInfoDataQueue queues;
  EXPECT_EQ(osmo::kNotOffered, reader_.ReadDataQueues(queues));
}

TEST_F(VornReaderTest, MessageBufferMessagesAndARingThatNeverEnds) {
  const DWORD buffer = Sym("buffer1"), control = Sym("MBCB");
  // One message of 4 bytes at the oldest offset 0, the next one to go at 6.
  vorn_->Poke(control, {0x01, 0x00, 0x06, 0x00});
  // The length word is 0x8004 but counts as 4, so its top bit is no part of the length. The 2-byte
  // word and 4 bytes of data end at offset 6, and the message address skips the word.
  vorn_->Poke(buffer, {0x04, 0x80, 'a', 'b', 'c', 'd'});
  Load();
  CInfoMsgBuffer buffers;
  ASSERT_EQ(0, reader_.ReadMessageBuffers(buffers));
  std::vector<DWORD> addresses, lengths;
  DWORD free = 0;
  ASSERT_EQ(0, buffers.GetMessages(1, addresses, lengths, free));
  EXPECT_EQ(std::vector<DWORD>{buffer + 2}, addresses);
  EXPECT_EQ(std::vector<DWORD>{4u}, lengths);
  EXPECT_EQ(10u, free);  // 16 - (6 - 0)

  // A length word that leads back to the same offset: the walk stops with
  // empty lists after more messages than the buffer can hold.
  vorn_->Poke(buffer, {0x0E, 0x00});
  // 14 bytes of data and the 2-byte length word make 16, the whole buffer, so the next offset is 0
  // again.
  reader_.InvalidateObjectSet();
  ASSERT_EQ(0, reader_.ReadMessageBuffers(buffers));
  ASSERT_EQ(0, buffers.GetMessages(1, addresses, lengths, free));
  // Both lists still held the first message, so this also shows that GetMessages clears them.
  EXPECT_TRUE(addresses.empty());
  EXPECT_TRUE(lengths.empty());

  // Receivers wait while the state word holds a task.
  vorn_->Poke(control, {0x04, 0x00});
  reader_.InvalidateObjectSet();
  ASSERT_EQ(0, reader_.ReadMessageBuffers(buffers));
  osmo::TaskList waiting;
  ASSERT_EQ(0, buffers.GetWaiting(1, waiting));
  EXPECT_EQ(osmo::TaskList({2}), waiting);
}

TEST_F(VornReaderTest, AFreeListCyclingInsideItsPoolIsInconsistent) {
  // Each link still points at a block of the pool, so a check of addresses alone would let the
  // walk run forever.
  Poke32(Sym("block4"), Sym("block3"));  // 3 -> 4 -> 3 ...
  Load();
  CInfoMPF pools;
  EXPECT_EQ(osmo::kInconsistent, reader_.ReadFixedMemoryPools(pools));
  Poke32(Sym("block4"), Sym("MPA") + 0x1000);  // outside the pool
  reader_.InvalidateObjectSet();
  EXPECT_EQ(osmo::kInconsistent, reader_.ReadFixedMemoryPools(pools));
}

TEST_F(VornReaderTest, ReadsAtOrAbove24BitsFail) {
  // 0x1000000 is the first address that doesn't fit in 24 bits. The build still succeeds with it,
  // and the failure appears when the saved context is read.
  Poke32(Sym("TCB") + 8, 0x1000000);  // task 2's saved stack pointer
  Load();
  DWORD pc = 1;
  EXPECT_EQ(osmo::kReadFailed, reader_.ReadTaskPC(2, &pc));
  CInfoRegisters registers;
  EXPECT_EQ(osmo::kReadFailed, reader_.ReadTaskContext(2, registers));
}

TEST_F(VornReaderTest, OtherKernelVersionsHaveNoSystemTime) {
  // The word at VIFADR + 2 becomes 0x9500. The time read then answers with a code of its own,
  // which the display turns into dashes.
  vorn_->Poke(Sym("VIFADR") + 2, {0x00, 0x95});
  Load();
  DWORD time[3] = {1, 1, 1};
  EXPECT_EQ(osmo::kNoSystemTime, reader_.ReadSystemTime(time));
  CInfoSystemTime shown;
  shown.Read(&reader_);
  EXPECT_EQ(" --- ", shown.GetDisplay());
}

TEST_F(VornReaderTest, SymbolsOutOfOrderOrMissingFailTheBuild) {
  // The sum is 0x41137300 plus the code, so code 0x83 is expected as 0x41137383.
  const auto number = [](UINT code) { return (2u << 29) + 0x1130000u + (0x73u << 8) + code; };
  program_->symbols["PDT"] = static_cast<LONG>(Sym("TDT") - 1);
  EXPECT_EQ(0, reader_.BuildObjectSet());
  EXPECT_EQ(number(0x83), reader_.reporter().lastNumber());
  EXPECT_EQ(0, reader_.IsKernelReady());
  // PDT is put back above TDT first, so that the missing SCB is the only cause of the next
  // failure.
  program_->symbols["PDT"] = static_cast<LONG>(Sym("TDT") + 27);
  program_->symbols.erase("SCB");
  EXPECT_EQ(0, reader_.BuildObjectSet());
  EXPECT_EQ(number(0x80), reader_.reporter().lastNumber());
  // A count its tables cannot hold (found by the fuzz target: 16 million tasks read one by one).
  program_->symbols["SCB"] = static_cast<LONG>(Sym("MCB") + 10);
  for (const char* count : {"TASKNO", "MAILNO", "CYCNO"}) {
    // Each count is restored at the end of its round, so every failure comes from one symbol
    // alone.
    const LONG kept = program_->symbols.at(count);
    program_->symbols[count] = 0xFFFFFF;
    EXPECT_EQ(0, reader_.BuildObjectSet()) << count;
    EXPECT_EQ(number(0x82), reader_.reporter().lastNumber()) << count;
    program_->symbols[count] = kept;
  }
  program_->symbols.erase("TASKNO");  // not this kernel's program: no message
  // The reporter still holds the number of the last failure. A fresh one makes the 0 below mean
  // that this build reported nothing.
  CRtosMessage quiet;
  reader_.reporter() = quiet;
  EXPECT_EQ(0, reader_.BuildObjectSet());
  EXPECT_EQ(0u, reader_.reporter().lastNumber());
  CInfoTask task;
  EXPECT_EQ(osmo::kNotReady, reader_.ReadTask(1, task));
}

}  // namespace
}  // namespace ovtest
