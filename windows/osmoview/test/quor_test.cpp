// The Quor kernel reader over the fixture builder's images, in both byte
// orders, through the debugger-server double.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "kernelcodes.h"
#include "quori4reader.h"
#include "quorimage.h"
#include "quorreader.h"
#include "support.h"
#include "ui/msgbox.h"
#include "win/registry.h"

namespace ovtest {
namespace {

// The parameter is the byte order, true for big-endian. Each test changes image_ first and then
// calls Load, which builds the reader's object set, or Reload, which keeps that set and makes the
// reader copy its tables again.
class QuorTest : public KernelTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    image_ = QuorImage::Standard(QuorImage::Counts{}, Big());
  }
  void TearDown() override {
    // The reader gives up its object set before the base fixture is torn down.
    reader_.ReleaseObjectSet();
    KernelTest::TearDown();
  }
  bool Big() const { return GetParam(); }
  // Builds and readies the reader over the image as it stands.
  void Load() {
    // The image has to be in the target and its symbols in the program before the reader builds,
    // because it finds the tables through them.
    image_.Apply(*target_, *program_);
    ASSERT_EQ(1, reader_.BuildObjectSet());
    ASSERT_EQ(1, reader_.IsKernelReady());
  }
  void Reload() {
    image_.Apply(*target_, *program_);
    // Changing the target is not enough: the reader answers from its copies until they are
    // invalidated.
    reader_.InvalidateObjectSet();
  }
  // Builds the expected report number. Group 0x73 with code 0x82 gives 0x40000000 + 0x1130000 +
  // 0x7300 + 0x82 = 0x41137382.
  static std::uint32_t Number(std::uint32_t group, std::uint32_t code) {
    return (2u << 29) + 0x1130000u + (group << 8) + code;
  }
  QuorImage image_;
  COSsrvQuor reader_;
};

TEST_P(QuorTest, TasksComeFromBothTablesInTheTargetsByteOrder) {
  image_.SetTaskStatus(2, 0x204);   // delayed
  image_.SetTaskStatus(3, 0x4004);  // waiting for a fixed-size pool
  // The arguments are table, record index from 0, record size, offset and value. This makes task 3
  // the head of pool 1's wait queue, which is where its waitObject of 1 comes from.
  image_.Set8("_Osmo_Wmpf", 0, 12, 0, 3);
  image_.Set8("_Osmo_Wtsk", 1, 16, 3, 7);  // wake-up count of task 2
  Load();
  CInfoTask task;
  ASSERT_EQ(0, reader_.ReadTask(1, task));
  EXPECT_EQ(1, task.state);
  EXPECT_EQ(0x8100u, task.startAddress);
  EXPECT_EQ(task.stackBottom + 0x100, static_cast<DWORD>(task.stackTop));
  EXPECT_EQ(static_cast<DWORD>(task.stackTop) - 16, task.stackPointer);  // from the context: kernel flags set
  ASSERT_EQ(0, reader_.ReadTask(2, task));
  EXPECT_EQ(0x204, task.state);
  EXPECT_EQ(7u, task.wakeupCount);
  EXPECT_EQ(2u, task.initialPriority);
  ASSERT_EQ(0, reader_.ReadTask(3, task));
  // The status word is not always passed on as it stands: the kernel's 0x4004 is reported as
  // 0x8004, while 0x204 above stays the same.
  EXPECT_EQ(0x8004, task.state);
  EXPECT_EQ(1, task.waitObject);

  LONG address = 0;
  EXPECT_EQ(0, reader_.GetTaskValue(osmo::kTypeTask, 3, &address));
  EXPECT_EQ(0x8300, address);
  CArray<DWORD, DWORD> ids;
  ASSERT_EQ(0, reader_.GetObjectIds(osmo::kTypeInterrupt, ids));
  ASSERT_EQ(3, ids.GetSize());
  EXPECT_EQ(0u, ids[0]);
  // A type this kernel lacks must leave the caller's array untouched, so a marker of 99 is put in
  // and looked for afterwards.
  ids.RemoveAll();
  ids.Add(99);
  EXPECT_EQ(osmo::kUnknownType, reader_.GetObjectIds(osmo::kTypeDataQueue, ids));
  ASSERT_EQ(1, ids.GetSize());
  EXPECT_EQ(99u, ids[0]);

  DWORD pc = 0;
  EXPECT_EQ(0, reader_.ReadTaskPC(2, &pc));
  EXPECT_EQ(0x8200u, pc);
  CInfoRegisters registers;
  ASSERT_EQ(0, reader_.ReadTaskContext(2, registers));
  // PC is the last of the 30 entries and must agree with what ReadTaskPC gave.
  ASSERT_EQ(30u, registers.count);
  EXPECT_EQ("PC", registers.entries[29].name);
  EXPECT_EQ(0x8200u, registers.entries[29].value);
  int used = -1;
  EXPECT_EQ(0, reader_.ReadTaskStackUsage(2, &used));
  EXPECT_EQ(0, used);
  // Filled with 9s so that a part the reader failed to write would show.
  DWORD time[3] = {9, 9, 9};
  // The time is a 16-bit high part at offset 0 and a 32-bit low part at offset 4. The low part
  // 0x00020003 splits into 2 and 3, giving 1, 2, 3 from the highest word down.
  image_.Put16(image_.symbols["_Osmo_Wtim"], 0x0001);
  image_.Put32(image_.symbols["_Osmo_Wtim"] + 4, 0x00020003);
  Reload();
  EXPECT_EQ(0, reader_.ReadSystemTime(time));
  EXPECT_EQ(1u, time[0]);
  EXPECT_EQ(2u, time[1]);
  EXPECT_EQ(3u, time[2]);
}

TEST_P(QuorTest, BuildFailuresAreReportedAndLeaveNothing) {
  QuorImage::Counts counts;
  counts.tasks = 0;
  image_ = QuorImage::Standard(counts, Big());
  image_.Apply(*target_, *program_);
  // A failed build reports through a message box, so an answer must be waiting before each build
  // that is expected to fail.
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(0, reader_.BuildObjectSet());
  EXPECT_EQ(0x41137382u, reader_.reporter().lastNumber());
  EXPECT_EQ(0, reader_.IsKernelReady());

  // A table that the configuration announces must have its symbol.
  image_ = QuorImage::Standard(QuorImage::Counts{}, Big());
  // The first Apply already put the full symbol set into the program, so it is emptied here and
  // the semaphore table is also erased from the image; otherwise the old symbol would still be
  // found.
  program_->symbols.clear();
  image_.symbols.erase("_Osmo_Wsem");
  image_.Apply(*target_, *program_);
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(0, reader_.BuildObjectSet());
  EXPECT_EQ(Number(0x73, 0x82), reader_.reporter().lastNumber());
  // With no symbols at all the code is 0x80, not the 0x82 given for one missing table.
  program_->symbols.clear();
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(0, reader_.BuildObjectSet());
  EXPECT_EQ(Number(0x73, 0x80), reader_.reporter().lastNumber());
}

TEST_P(QuorTest, WithoutTheKernelStateBlockNoTaskRunsAndNoneIsReady) {
  // Without this block the reader cannot learn which task runs or which are ready. That is no
  // error: the reads succeed and the ready queue keeps its 8 rows, all empty.
  image_.symbols.erase("_Osmo_Wknl");
  Load();
  CInfoTask task;
  ASSERT_EQ(0, reader_.ReadTask(1, task));
  EXPECT_EQ(1, task.state);  // the status word as it is: not the running task's record
  EXPECT_EQ(0, task.waitObject);
  CInfoReadyQueue ready;
  ASSERT_EQ(0, reader_.ReadReadyQueue(ready));
  EXPECT_EQ(8u, ready.count);
  for (DWORD p = 1; p <= ready.count; ++p) EXPECT_TRUE(ready.At(p)->tasks.empty()) << p;
}

TEST_P(QuorTest, ReadyQueueRowsAndQueues) {
  // Priority counts of 0 and 40 both end up as 31 rows, so a count out of range does not decide
  // the number of rows.
  for (int priorities : {0, 40}) {
    QuorImage::Counts counts;
    counts.priorities = priorities;
    image_ = QuorImage::Standard(counts, Big());
    Load();
    CInfoReadyQueue ready;
    ASSERT_EQ(0, reader_.ReadReadyQueue(ready));
    EXPECT_EQ(31u, ready.count) << priorities;
  }
  QuorImage::Counts counts;
  counts.tasks = 5;
  image_ = QuorImage::Standard(counts, Big());
  // Task 2 heads the queue of priority 3, and the chain runs 2, 4, 2. The walk stops on coming
  // back to its first task and lists each once.
  image_.SetReady(3, 2);
  image_.SetChain(2, 4);
  image_.SetChain(4, 2);
  Load();
  CInfoReadyQueue ready;
  ASSERT_EQ(0, reader_.ReadReadyQueue(ready));
  EXPECT_EQ((osmo::TaskList{1}), ready.At(1)->tasks);
  EXPECT_EQ((osmo::TaskList{2, 4}), ready.At(3)->tasks);
}

TEST_P(QuorTest, AnInvalidationCopiesEachTableOnceAndThenNothing) {
  Load();
  // The build reads the target as well, so its calls are dropped to count just those caused by the
  // invalidation.
  target_->ClearCalls();
  reader_.InvalidateObjectSet();
  CInfoSemaphore semaphores;
  // One read of a single object kind brings in all the tables listed below, among them the cyclic
  // handlers' table, which semaphores do not need.
  ASSERT_EQ(0, reader_.ReadSemaphores(semaphores));
  std::map<std::string, int> reads;
  // "ReadMemoryArrayEx " is 18 characters long, so the text from position 18 to the next space is
  // the address. The lookup below must spell addresses the same way, as 0x and capital hex digits.
  for (const std::string& call : target_->log)
    if (call.rfind("ReadMemoryArrayEx ", 0) == 0) ++reads[call.substr(18, call.find(' ', 18) - 18)];
  for (const char* table :
       {"_Osmo_Rtsk", "_Osmo_Wtsk", "_Osmo_Wsem", "_Osmo_Wcyc", "_Osmo_WchnTblF", "_Osmo_RintTbl", "_Osmo_Wknl"}) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%X", image_.symbols[table]);
    EXPECT_EQ(1, reads[address]) << table;
  }
  target_->ClearCalls();
  // A different kind of object, to show that the copies are shared and the target is not read
  // again.
  CInfoEventFlag flags;
  ASSERT_EQ(0, reader_.ReadEventFlags(flags));
  EXPECT_EQ(0, target_->Count("ReadMemoryArrayEx"));
}

TEST_P(QuorTest, AnUnreadableTargetGivesZeroedTablesAfterOneReport) {
  // Puts task 2 at the head of semaphore 1's wait queue. The empty list at the end thus proves
  // that the old copy was dropped and not shown as current.
  image_.Set8("_Osmo_Wsem", 0, 3, 0, 2);
  Load();
  target_->readArrayExFailure = E_FAIL;
  reader_.InvalidateObjectSet();
  zui::QueueMessageBoxAnswer(IDOK);
  CInfoSemaphore semaphores;
  // The first read after the failure reports and returns kNotReady. The second returns 0 over
  // zeroed tables and needs no further answer queued; the number of semaphores, 2, is kept.
  EXPECT_EQ(osmo::kNotReady, reader_.ReadSemaphores(semaphores));
  EXPECT_EQ(Number(0x74, 0x81), reader_.reporter().lastNumber());
  EXPECT_EQ(0, reader_.ReadSemaphores(semaphores));
  ASSERT_EQ(2u, semaphores.count);
  EXPECT_EQ(0, semaphores.At(1)->semCount);
  EXPECT_TRUE(semaphores.At(1)->waiting.empty());
}

TEST_P(QuorTest, WaitQueuesStopAtARepeatedTask) {
  QuorImage::Counts counts;
  counts.tasks = 6;
  image_ = QuorImage::Standard(counts, Big());
  image_.Set8("_Osmo_Wsem", 1, 3, 0, 3);
  // The chain 3, 5, 3 is closed, so the walk must end at the first task it has seen before, or it
  // would never stop.
  image_.SetChain(3, 5);
  image_.SetChain(5, 3);
  image_.SetTaskStatus(3, 0x404);
  image_.SetTaskStatus(5, 0x40C);
  Load();
  CInfoSemaphore semaphores;
  ASSERT_EQ(0, reader_.ReadSemaphores(semaphores));
  EXPECT_EQ((osmo::TaskList{3, 5}), semaphores.At(2)->waiting);
  EXPECT_EQ(1, semaphores.At(2)->semCount);
  CInfoTask task;
  ASSERT_EQ(0, reader_.ReadTask(5, task));
  EXPECT_EQ(0x40C, task.state);
  // Task 5 is not the queue's head, so its semaphore can be found only by following the chain from
  // task 3.
  EXPECT_EQ(2, task.waitObject);
}

TEST_P(QuorTest, TimeoutQueueKeepsKernelOrderWithRunningSums) {
  QuorImage::Counts counts;
  counts.tasks = 4;
  image_ = QuorImage::Standard(counts, Big());
  // The kernel's list starts with task 4 and goes on to task 2, which differs from id order, so a
  // sorted result would fail.
  image_.Put8(image_.symbols["_Osmo_WdlyLst"], 4);
  image_.SetChain(4, 2);
  image_.Put32(image_.WaitBlock(4) + 8, 30);
  // Each wait is stored relative to the one before. Task 2 is due after 30 + 0x10000 = 0x1001E,
  // which as three 16-bit parts is 0, 1, 30.
  image_.Put32(image_.WaitBlock(2) + 8, 0x10000);
  Load();
  CInfoTimeout list;
  ASSERT_EQ(0, reader_.ReadTimeoutQueue(list));
  EXPECT_EQ(4u, list.Next(0));
  EXPECT_EQ(2u, list.Next(4));
  osmo::Time48 time{};
  ASSERT_EQ(0, list.Get(2, time));
  EXPECT_EQ((osmo::Time48{0, 1, 30}), time);
}

TEST_P(QuorTest, MessageBufferThatWrapsIsListedWhole) {
  const std::uint32_t start = image_.Get32(image_.symbols["_Osmo_Rmbf"] + 4);
  // An 8-byte message whose data end at the buffer end, then one of 6 bytes
  // at the buffer start.
  image_.Put32(start + 52, 8);
  image_.Put32(start + 0, 6);
  // Offset 4 holds the read position and offset 8 the write position. A message is a 4-byte length
  // word followed by its data, so the first fills 52 to 63 and the second 0 to 9, where writing
  // goes on.
  image_.Set32("_Osmo_Wmbf", 0, 12, 4, start + 52);
  image_.Set32("_Osmo_Wmbf", 0, 12, 8, start + 10);
  Load();
  CInfoMsgBuffer buffers;
  ASSERT_EQ(0, reader_.ReadMessageBuffers(buffers));
  const CInfoMsgBufferRow& row = *buffers.At(1);
  EXPECT_EQ((std::vector<DWORD>{start + 56, start + 4}), row.messageAddresses);
  EXPECT_EQ((std::vector<DWORD>{8, 6}), row.messageLengths);
  // Used are (4 + 8) + (4 + 6) = 22 of the 64 bytes.
  EXPECT_EQ(64u - 22u, row.freeSize);
  // A length word split by the buffer end is read byte by byte.
  image_ = QuorImage::Standard(QuorImage::Counts{}, Big());
  // Spreads the length 2 over offsets 62, 63, 0 and 1. The low byte comes last in big-endian
  // order, at k = 3, and first otherwise, at k = 0. The data then begin at offset 2 and end at the
  // write position, 4.
  for (int k = 0; k < 4; ++k) image_.Put8(start + (62 + k) % 64, (Big() ? 3 - k : k) == 0 ? 2 : 0);
  image_.Set32("_Osmo_Wmbf", 0, 12, 4, start + 62);
  image_.Set32("_Osmo_Wmbf", 0, 12, 8, start + 4);
  Reload();
  ASSERT_EQ(0, reader_.ReadMessageBuffers(buffers));
  EXPECT_EQ((std::vector<DWORD>{start + 2}), buffers.At(1)->messageAddresses);
  EXPECT_EQ((std::vector<DWORD>{2}), buffers.At(1)->messageLengths);

  // Lengths that add up to more than the buffer are refused.
  image_.Set32("_Osmo_Wmbf", 0, 12, 4, start + 52);
  // 61 bytes of data and the length word make 65, one more than the 64-byte buffer. A refused
  // buffer must list no messages, not the part walked so far.
  image_.Put32(start + 52, 61);
  Reload();
  EXPECT_EQ(osmo::kInconsistent, reader_.ReadMessageBuffers(buffers));
  EXPECT_TRUE(buffers.At(1)->messageAddresses.empty());
}

// Unwritten target memory reads as zeros: a buffer of zero-length messages
// from the read to the write position.
TEST_P(QuorTest, MessageBufferWalksAreBoundedByWhatAKernelCanHold) {
  const std::uint32_t start = 0x100000;
  // A zero-length message takes just its 4-byte length word, so 4 * most bytes hold exactly most
  // messages, and one more word goes over the limit. In the last case over a billion words lie
  // between the two positions.
  const std::uint32_t most = osmo::kQuorMaxBufferMessages;
  const struct {
    std::uint32_t size, written;  // buffer size; the write position's offset
    int result;
    std::size_t messages;
  } cases[] = {
      {4 * most + 4, 4 * most, 0, most},                     // as many as a buffer may hold
      {4 * most + 8, 4 * most + 4, osmo::kInconsistent, 0},  // one more
      {0xFFE00000u, 0xFFDFFFFCu, osmo::kInconsistent, 0},    // nearly the address space
  };
  for (const auto& c : cases) {
    // Each round writes address, size and both positions again, so no case depends on the one
    // before it.
    image_.Set32("_Osmo_Rmbf", 0, 16, 4, start);
    image_.Set32("_Osmo_Rmbf", 0, 16, 8, c.size);
    image_.Set32("_Osmo_Wmbf", 0, 12, 4, start);
    image_.Set32("_Osmo_Wmbf", 0, 12, 8, start + c.written);
    Load();
    target_->ClearCalls();
    CInfoMsgBuffer buffers;
    ASSERT_EQ(c.result, reader_.ReadMessageBuffers(buffers)) << c.size;
    EXPECT_EQ(c.messages, buffers.At(1)->messageAddresses.size()) << c.size;
    EXPECT_EQ(c.messages, buffers.At(1)->messageLengths.size()) << c.size;
    if (c.result == 0) {
      // In the accepted case the buffer is one word larger than what is written.
      EXPECT_EQ(4u, buffers.At(1)->freeSize);
    }
    // Blocks of the buffer, not a target read per message.
    EXPECT_LT(target_->Count("ReadMemoryArrayEx"), 2000) << c.size;
  }
}

// A buffer the target gives only in small pieces keeps its rows.
TEST_P(QuorTest, MessageBufferReadablePieceByPieceKeepsItsRows) {
  const std::uint32_t start = image_.Get32(image_.symbols["_Osmo_Rmbf"] + 4);
  image_.Put32(start + 52, 8);
  image_.Put32(start + 0, 6);
  image_.Set32("_Osmo_Wmbf", 0, 12, 4, start + 52);
  image_.Set32("_Osmo_Wmbf", 0, 12, 8, start + 10);
  // The length words are readable, the buffer as a whole is not.
  target_->mapped = {{0, start + 3}, {start + 52, start + 55}};
  // The ranges include their end addresses. The first runs from address 0 to the buffer's first
  // length word, so the tables below the buffer stay readable and the build succeeds.
  Load();
  CInfoMsgBuffer buffers;
  ASSERT_EQ(0, reader_.ReadMessageBuffers(buffers));
  // Same rows as for the fully readable buffer above: the data bytes are not needed, since
  // addresses and lengths follow from the length words.
  EXPECT_EQ((std::vector<DWORD>{start + 56, start + 4}), buffers.At(1)->messageAddresses);
  EXPECT_EQ((std::vector<DWORD>{8, 6}), buffers.At(1)->messageLengths);
}

TEST_P(QuorTest, StackGuardWordDependsOnTheSystemLog) {
  // Task 2 is the second 16-byte record and its stack top is at offset 12; 0x100 bytes below that
  // is the stack's bottom, where the guard word lies.
  const std::uint32_t bottom = image_.Get32(image_.symbols["_Osmo_Rtsk"] + 16 + 12) - 0x100;
  image_.Put32(bottom + 0x80, 1);
  Load();
  int used = 0;
  EXPECT_EQ(0, reader_.ReadTaskStackUsage(2, &used));
  // Usage is judged by the stack's contents: the changed word at 0x80 leaves half of the 0x100
  // bytes counted as used.
  EXPECT_EQ(0x80, used);
  image_.Put32(bottom, 0xDEAD);
  Reload();
  EXPECT_EQ(osmo::kInconsistent, reader_.ReadTaskStackUsage(2, &used));
  // Without the system log the guard is 0.
  image_.Put32(bottom, 0);
  // The symbol must go from the image and from the program, where the first Load put it. Load then
  // builds the object set again, which Reload would not do.
  image_.symbols.erase("_Osmo_sysLog");
  program_->symbols.clear();
  Load();
  EXPECT_EQ(0, reader_.ReadTaskStackUsage(2, &used));
}

TEST_P(QuorTest, MailboxListsAtMostTheConfiguredNumberOfMessages) {
  std::uint32_t messages[5];
  for (auto& m : messages) m = image_.Allocate(16);
  // The first word of a message links to the next one, and 0 ends the list.
  for (int i = 0; i < 5; ++i) image_.Put32(messages[i], i < 4 ? messages[i + 1] : 0);
  image_.Set32("_Osmo_Wmbx", 0, 12, 4, messages[0]);
  image_.Set32("_Osmo_Wmbx", 0, 12, 8, messages[4]);
  Load();
  CInfoMailbox boxes;
  ASSERT_EQ(0, reader_.ReadMailboxes(boxes));
  EXPECT_EQ(5u, boxes.GetMessageCount(1));
  // A message's address is the one after its link word, hence the 4 added.
  EXPECT_EQ(messages[4] + 4, boxes.At(1)->messages[4].address);
  EXPECT_EQ(0u, boxes.GetMessageCount(2));

  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox", 0, nullptr,
                            0, KEY_WRITE, nullptr, &key, nullptr));
  const DWORD limit = 2;
  RegSetValueExA(key, "number of mail", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit);
  RegCloseKey(key);
  // Nothing is invalidated in between, so the new limit of 2 must be picked up by the read itself.
  // The five messages are still linked in the target.
  ASSERT_EQ(0, reader_.ReadMailboxes(boxes));
  EXPECT_EQ(2u, boxes.GetMessageCount(1));
}

TEST_P(QuorTest, PoolCountsFromTheTargetAreBounded) {
  Load();
  CInfoMPF fixed;
  ASSERT_EQ(0, reader_.ReadFixedMemoryPools(fixed));
  ASSERT_EQ(4u, fixed.GetBlockCount(1));
  DWORD number = 0, total = 0;
  fixed.SumBlocks(1, 1, number, total);
  EXPECT_EQ(4u, number);
  CInfoMPL variable;
  ASSERT_EQ(0, reader_.ReadVariableMemoryPools(variable));
  ASSERT_EQ(1u, variable.GetBlockCount(1));
  EXPECT_EQ(1, variable.GetBlock(1, 0).state);
  EXPECT_EQ(64u, variable.GetBlock(1, 0).size);

  // A free list running round longer than the free count.
  const std::uint32_t area = image_.Get32(image_.symbols["_Osmo_Rmpf"] + 12);
  // The link at area + 60 now leads back to the start of the area, so following the free list
  // would go on without end.
  image_.Put32(area + 60, area);
  Reload();
  EXPECT_EQ(osmo::kInconsistent, reader_.ReadFixedMemoryPools(fixed));
  // Block counts no pool can have.
  for (std::uint32_t blocks : {0xFFFFFFFFu, 0x20000000u}) {
    image_.Set32("_Osmo_Rmpf", 0, 16, 4, blocks);
    image_.Set32("_Osmo_Wmpf", 0, 12, 4, 0);
    Reload();
    EXPECT_EQ(osmo::kInconsistent, reader_.ReadFixedMemoryPools(fixed)) << blocks;
  }
  // A variable-pool block whose size runs past the pool's end or round the
  // address space.
  const std::uint32_t pool = image_.Get32(image_.symbols["_Osmo_Rmpl"] + 8);
  // The pool has 64 bytes, so 0x100 runs past its end. Added to an address, 0xFFFFFFF8 wraps round
  // to 8 bytes lower, which a plain comparison with the pool's end would accept.
  for (std::uint32_t size : {0x100u, 0xFFFFFFF8u}) {
    image_.Put32(pool + 4, size);
    Reload();
    EXPECT_EQ(osmo::kInconsistent, reader_.ReadVariableMemoryPools(variable)) << size;
  }
  // A large pool of blocks of no size: more blocks than any pool holds.
  const std::uint32_t anchor = image_.symbols["_Osmo_Wmpl"] + 4;
  // Makes room for 8 block headers more than the limit. Each header is 8 bytes, a link and a size;
  // with size 0 the next block follows directly, so the number of blocks alone must stop the walk.
  image_.Put32(image_.symbols["_Osmo_Rmpl"] + 4, 8 * (osmo::kQuorMaxPoolBlocks + 8));
  for (std::uint32_t k = 0; k < osmo::kQuorMaxPoolBlocks + 8; ++k) {
    image_.Put32(pool + 8 * k, anchor);
    image_.Put32(pool + 8 * k + 4, 0);
  }
  Reload();
  EXPECT_EQ(osmo::kInconsistent, reader_.ReadVariableMemoryPools(variable));
}

TEST_P(QuorTest, HandlersAndTimeLists) {
  // Handler 2 heads the time list and links to handler 1. The times are relative, so handler 1 is
  // due after 5 + 7 = 12, and the items come in list order with id 2 first.
  image_.Put8(image_.symbols["_Osmo_WcycLst"], 2);
  image_.Set8("_Osmo_Wcyc", 1, 20, 0, 1);
  image_.Set8("_Osmo_Wcyc", 1, 20, 3, 1);
  image_.Set32("_Osmo_Wcyc", 1, 20, 4, 5);
  image_.Set32("_Osmo_Wcyc", 0, 20, 4, 7);
  // The value 2 in the low bits marks a direct handler and is not part of the address: 0x8A12 is
  // reported as direct with the address 0x8A10.
  image_.Set32("_Osmo_RintTbl", 1, 4, 0, 0x8A12);
  Load();
  CInfoCyclic cyclic;
  ASSERT_EQ(0, reader_.ReadCyclicHandlers(cyclic));
  ASSERT_EQ(2u, cyclic.items.size());
  EXPECT_EQ(2u, cyclic.items[0].id);
  EXPECT_EQ("ON", cyclic.GetStateText(2));
  osmo::Time48 time{};
  cyclic.GetTime(1, time);
  EXPECT_EQ((osmo::Time48{0, 0, 12}), time);
  CInfoAlarm alarms;
  // This image has no alarm handlers; that counts as success with an empty list.
  EXPECT_EQ(0, reader_.ReadAlarmHandlers(alarms));
  EXPECT_TRUE(alarms.items.empty());
  CInfoHandler interrupts;
  ASSERT_EQ(0, reader_.ReadInterruptHandlers(interrupts));
  ASSERT_EQ(3u, interrupts.items.size());
  EXPECT_EQ(1u, interrupts.IsDirect(1));
  EXPECT_EQ(0x8A10u, interrupts.items[1].handlers[0]);
  // A time list that runs round.
  image_.Set8("_Osmo_Wcyc", 0, 20, 0, 2);
  Reload();
  // Handler 1 now links back to 2. The circle makes the cyclic read fail, while the calls after it
  // still give their values.
  EXPECT_EQ(osmo::kInconsistent, reader_.ReadCyclicHandlers(cyclic));
  DWORD down = 0;
  EXPECT_EQ(0, reader_.GetSystemDownAddress(&down));
  EXPECT_EQ(0x9000u, down);
  EXPECT_EQ(64, reader_.GetTrackerArea());
  int period = 0;
  reader_.ReadLogTimerCount(&period);
  EXPECT_EQ(10, period);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, QuorTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Big" : "Little"; });

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

// The fixtures in testdata/ (and the fuzz target's seeds) are the builder's
// standard images; ZELT_UPDATE_GOLDEN=1 writes them again.
TEST(QuorFixtures, TheStoredImagesAreTheBuildersStandardKernels) {
  // For each byte order the builder's text must equal both stored copies, and loading a stored
  // copy and saving it again must give the same text, so neither Load nor Save may lose anything.
  for (bool big : {false, true}) {
    const std::string text = QuorImage::Standard(QuorImage::Counts{}, big).Save();
    const std::string name = big ? "quor_big.txt" : "quor_little.txt";
    const std::string paths[] = {std::string(OSMOVIEW_TESTDATA_DIR) + "/" + name,
                                 std::string(OSMOVIEW_FUZZ_CORPUS_DIR) + "/" + name};
    for (const std::string& path : paths) {
      const std::string stored = ExpectStoredText(text, path);
      QuorImage loaded;
      ASSERT_TRUE(loaded.Load(stored)) << path;
      EXPECT_EQ(big, loaded.bigEndian);
      EXPECT_EQ(text, loaded.Save());
    }
  }
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

// Adds nothing to its base but a suite of its own, which needs its own INSTANTIATE line below to
// run in both byte orders.
class QuorFunctionTest : public QuorTest {};

// The calling function of a blocked task: the return address in its frame,
// found through the frame size and push mask of the function it waits in.
TEST_P(QuorFunctionTest, TheCallerComesFromTheFrameOfTheFunctionTheTaskWaitsIn) {
  image_.SetTaskStatus(2, 0x104);
  image_.SetTaskStatus(3, 0x104);
  // The first word of a task's saved context is its PC, and the word at offset 72 its stack
  // pointer.
  image_.Put32(image_.Context(2), 0x9100);  // resumes in a function with a frame
  image_.Put32(image_.Context(3), 0x9200);  // in a function with a small frame
  const std::uint32_t sp = image_.Get32(image_.Context(2) + 72);
  // Function 0x9100 has a frame of 8 bytes and one register pushed, as its mask 4 has a single
  // bit. The return address is thus looked for at sp + 8 + 4 - 4, and the stored 0x8248 is
  // reported as 0x8240.
  image_.Put32(sp + 8 + 4 - 4, 0x8248);
  program_->functions[0x9100] = {8, 4};
  program_->functions[0x9200] = {4, 2};
  Load();
  DWORD address = 0;
  EXPECT_EQ(osmo::kNoCaller, reader_.GetTaskFunction(1, &address));  // running
  EXPECT_EQ(0xFFFFFFFFu, address);
  image_.SetTaskStatus(1, 16);
  // Task 1 must also stop being the running task, or its new dormant status would not be what
  // decides the answer.
  image_.SetRunning(0);
  Reload();
  EXPECT_EQ(osmo::kNoCaller, reader_.GetTaskFunction(1, &address));  // dormant
  // A dormant task still gives its start address beside kNoCaller, unlike the running task, which
  // gives 0xFFFFFFFF.
  EXPECT_EQ(0x8100u, address);
  EXPECT_EQ(0, reader_.GetTaskFunction(2, &address));
  EXPECT_EQ(0x8240u, address);
  EXPECT_EQ(0, reader_.GetTaskFunction(3, &address));
  EXPECT_EQ(0x8300u, address);  // no frame to look in: the start address
  // Takes effect without a reload. With no frame data for 0x9100 the caller of task 2 can no
  // longer be found.
  program_->functions.clear();
  EXPECT_EQ(osmo::kNoCaller, reader_.GetTaskFunction(2, &address));
  EXPECT_EQ(0xFFFFFFFFu, address);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, QuorFunctionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Big" : "Little"; });

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

// Takes no byte-order parameter, since a stored image brings its own.
class QuorCorpusTest : public KernelTest {};

// The fuzz inputs of a message buffer that spans nearly the address space
// and holds zero-length messages: both readers answer at once.
TEST_F(QuorCorpusTest, AMessageBufferAsLargeAsTheAddressSpaceIsInconsistent) {
  // Takes the reader by its base class so that both kernels' readers go through the same steps. An
  // ASSERT in here leaves the lambda, not the test, so the second input is still tried.
  const auto read = [this](const std::string& name, COSsrv& reader) {
    std::ifstream in(std::string(OSMOVIEW_FUZZ_CORPUS_DIR) + "/" + name, std::ios::binary);
    QuorImage image;
    ASSERT_TRUE(image.Load(std::string(std::istreambuf_iterator<char>(in), {}))) << name;
    image.Apply(*target_, *program_);
    // The build must succeed: the oversized buffer is to be refused when its messages are read,
    // not earlier.
    ASSERT_EQ(1, reader.BuildObjectSet()) << name;
    CInfoMsgBuffer buffers;
    EXPECT_EQ(osmo::kInconsistent, reader.ReadMessageBuffers(buffers)) << name;
    reader.ReleaseObjectSet();
  };
  {
    COSsrvQuor reader;
    read("quor-message-buffer-as-large-as-the-address-space", reader);
  }
  {
    COSsrvQuori4 reader;
    read("quori4-message-buffer-as-large-as-the-address-space", reader);
  }
}

}  // namespace
}  // namespace ovtest
