// The Quor i4 kernel reader over hand-made table images (the image builder
// of the Quor fixtures with the i4 kernel's tables), through the
// debugger-server double.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "kernelcodes.h"
#include "quori4reader.h"
#include "quorimage.h"
#include "support.h"
#include "win/registry.h"

namespace ovtest {
namespace {

// The object counts one image is built from. highestInterrupt and highestException are highest
// numbers, not counts, so I4Standard gives their tables one entry more: 3 and 2 records with the
// defaults.
struct I4Counts {
  int tasks = 3, semaphores = 1, flags = 1, dataQueues = 1, mailboxes = 1, buffers = 1, fixedPools = 1;
  int variablePools = 1, cyclics = 2, alarms = 2, highestInterrupt = 2, highestException = 1, initializers = 1;
  int levels = 8, tick = 2;
};

// The record sizes of the i4 kernel's tables.
int I4Size(const std::string& table) {
  static const std::map<std::string, int> sizes = {
      {"_Osmo_Wknl", 16}, {"_Osmo_Rtsk", 20},   {"_Osmo_Wtsk", 16},   {"_Osmo_Rsem", 6},    {"_Osmo_Wsem", 4},
      {"_Osmo_Rflg", 8},  {"_Osmo_Wflg", 8},    {"_Osmo_Rdtq", 8},    {"_Osmo_Wdtq", 10},   {"_Osmo_Rmbx", 8},
      {"_Osmo_Wmbx", 2},  {"_Osmo_Rmbf", 12},   {"_Osmo_Wmbf", 16},   {"_Osmo_Rmpf", 12},   {"_Osmo_Wmpf", 8},
      {"_Osmo_Rmpl", 12}, {"_Osmo_Wmpl", 8},    {"_Osmo_Ralm", 12},   {"_Osmo_Walm", 8},    {"_Osmo_Rcyc", 20},
      {"_Osmo_Wcyc", 8},  {"_Osmo_RinhTbl", 4}, {"_Osmo_RexcTbl", 4}, {"_Osmo_RiniTbl", 8}, {"_Osmo_Rlog", 8}};
  // at throws for a name without an entry, so a table added to the pairs below needs its size here
  // first. The tests pass the same sizes as literals to Set8, Set16 and Set32, and the two have to
  // agree.
  return sizes.at(table);
}

// An i4 kernel: task 1 running at priority 1, the others dormant with
// empty stacks; every object idle; the tables back to back.
QuorImage I4Standard(const I4Counts& c, bool big = false) {
  QuorImage image;
  image.bigEndian = big;
  // Allocates a table and records its address under the name. Nothing is written, so a field that
  // no Put or Set touches is not part of the image. The minimum of one byte gives an empty table
  // an address of its own; with a size of 0 the next table would get the same one.
  const auto table = [&image](const std::string& name, int records, int size) {
    image.symbols[name] = image.Allocate(static_cast<std::uint32_t>(std::max(1, records * size)));
  };
  table("_Osmo_Rknl", 1, 68);
  const std::uint32_t k = image.symbols["_Osmo_Rknl"];
  image.Put8(k + 0, c.tasks);
  image.Put8(k + 1, c.initializers);
  // Eight halfwords at offsets 2 to 16 of the configuration, in this order. The sixth, at offset
  // 12, belongs to no count in I4Counts and stays 0; leaving it out would move both pool counts
  // two bytes down.
  const int counts16[] = {c.semaphores, c.flags, c.dataQueues, c.mailboxes,
                          c.buffers,    0,       c.fixedPools, c.variablePools};
  for (int i = 0; i < 8; ++i) image.Put16(k + 2 + 2 * i, counts16[i]);
  image.Put8(k + 18, c.cyclics);
  image.Put8(k + 19, c.alarms);
  image.Put8(k + 20, c.highestInterrupt);
  image.Put8(k + 21, c.highestException);
  image.Put8(k + 22, c.levels);
  image.Put8(k + 23, c.tick);
  // GetSystemDownAddress is expected to give this word back.
  image.Put32(k + 28, 0x9ABC);
  table("_Osmo_Wknl", 1, 16);
  table("_Osmo_WtskChn", c.tasks, 2);
  table("_Osmo_WtmoChn", c.tasks, 2);
  const struct {
    const char *r, *w;
    int n;
  } pairs[] = {{"_Osmo_Rtsk", "_Osmo_Wtsk", c.tasks},      {"_Osmo_Rsem", "_Osmo_Wsem", c.semaphores},
               {"_Osmo_Rflg", "_Osmo_Wflg", c.flags},      {"_Osmo_Rdtq", "_Osmo_Wdtq", c.dataQueues},
               {"_Osmo_Rmbx", "_Osmo_Wmbx", c.mailboxes},  {"_Osmo_Rmbf", "_Osmo_Wmbf", c.buffers},
               {"_Osmo_Rmpf", "_Osmo_Wmpf", c.fixedPools}, {"_Osmo_Rmpl", "_Osmo_Wmpl", c.variablePools},
               {"_Osmo_Ralm", "_Osmo_Walm", c.alarms},     {"_Osmo_Rcyc", "_Osmo_Wcyc", c.cyclics}};
  for (const auto& p : pairs) {
    table(p.r, p.n, I4Size(p.r));
    table(p.w, p.n, I4Size(p.w));
  }
  table("_Osmo_RinhTbl", c.highestInterrupt + 1, 4);
  table("_Osmo_RexcTbl", c.highestException + 1, 4);
  table("_Osmo_RiniTbl", c.initializers, 8);
  table("_Osmo_Rlog", 1, 8);
  // Eight priority queues: queue q has a bitmap word at 4 * q and its heads from q * 2 * levels
  // on. With 8 levels the heads of queue 1 begin at byte 16, and level 4 of that queue is at 16 +
  // 6.
  table("_Osmo_WtpriqPri", 8, 4);
  table("_Osmo_WtpriqHead", 8, 2 * c.levels);
  for (const char* queue : {"_Osmo_WtmoQue", "_Osmo_WalmQue", "_Osmo_WcycQue", "_Osmo_Wtim", "_Osmo_WlogNxt"})
    table(queue, 1, 4);
  image.Put8(image.symbols["_Osmo_Wknl"] + 3, 1);
  // Task numbers start at 1 and table records at 0, hence t - 1 throughout. Task t gets start
  // address 0x8000 + 0x100 * t, so task 1 starts at 0x8100, and priority t.
  for (int t = 1; t <= c.tasks; ++t) {
    const std::uint32_t stack = image.Allocate(0x100);
    image.Set32("_Osmo_Rtsk", t - 1, 20, 4, 0x8000u + 0x100u * t);
    image.Set8("_Osmo_Rtsk", t - 1, 20, 8, 0);
    image.Set8("_Osmo_Rtsk", t - 1, 20, 9, t);
    image.Set16("_Osmo_Rtsk", t - 1, 20, 10, 0x100);
    image.Set32("_Osmo_Rtsk", t - 1, 20, 12, stack);
    image.Set8("_Osmo_Wtsk", t - 1, 16, 0, t);
    image.Set8("_Osmo_Wtsk", t - 1, 16, 4, t == 1 ? 1 : 16);
    // The saved stack pointer lies 0xC0 bytes into the stack with bit 0 set. A reader that failed
    // to clear bits 0-1 would report 0xC1 and be noticed.
    image.Set32("_Osmo_Wtsk", t - 1, 16, 12, stack + 0xC0 + 1);
  }
  return image;
}

// Holds an image and the reader under test. A test first edits image_ and then calls Load; the
// edits reach the target only through Apply. To change the kernel after that, a test edits image_
// again, calls Apply and then InvalidateObjectSet, and only then reads.
class QuorI4Test : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    image_ = I4Standard(I4Counts{});
  }
  void TearDown() override {
    // Comes before the base class's TearDown, so the reader gives up its objects while the base
    // fixture's set-up still stands.
    reader_.ReleaseObjectSet();
    KernelTest::TearDown();
  }
  void Load() {
    image_.Apply(*target_, *program_);
    // BuildObjectSet returns 1 for success. A failed ASSERT here leaves only Load, and the calling
    // test goes on with its next statement.
    ASSERT_EQ(1, reader_.BuildObjectSet());
  }
  std::uint32_t Sym(const char* name) const { return image_.symbols.at(name); }
  // Task t waits (state 4) on a block of kind for the object's work record.
  std::uint32_t Wait(int task, int kind, std::uint32_t object, std::uint32_t delta) {
    // The wait block has the kind in byte 1, the object's address at 4 and the time-out delta at
    // 8; the task's work record points to it from offset 8. No queue is touched, so a test that
    // needs the task in one writes the head and the chain itself.
    const std::uint32_t block = image_.Allocate(24);
    image_.Put8(block + 1, static_cast<std::uint32_t>(kind));
    image_.Put32(block + 4, object);
    image_.Put32(block + 8, delta);
    image_.Set8("_Osmo_Wtsk", task - 1, 16, 4, 4);
    image_.Set32("_Osmo_Wtsk", task - 1, 16, 8, block);
    return block;
  }
  QuorImage image_;
  COSsrvQuori4 reader_;
};

TEST_F(QuorI4Test, TasksFromBothTablesAndTheRunningTasksStackPointer) {
  // Differs from the saved value in task 1's work record, so the check below shows which of the
  // two the reader took.
  target_->registerGroups[0].push_back({"r29", 0x7000, 32, false, false, 0, ""});
  image_.Set8("_Osmo_Wtsk", 1, 16, 4, 0x22);  // ready, with bit 5
  Wait(3, 3, Sym("_Osmo_Wsem"), 0);
  Load();
  CInfoTask task;
  ASSERT_EQ(0, reader_.ReadTask(1, task));
  EXPECT_EQ(1, task.state);
  EXPECT_EQ(0x7000u, task.stackPointer);  // in task context: the register
  EXPECT_EQ(0x8100u, task.startAddress);
  EXPECT_EQ(task.stackBottom + 0x100, static_cast<DWORD>(task.stackTop));
  ASSERT_EQ(0, reader_.ReadTask(2, task));
  EXPECT_EQ(0x22, task.state);  // decoded as 2, reported with the bit
  EXPECT_EQ((task.stackBottom + 0xC0) & ~3u, task.stackPointer);
  ASSERT_EQ(0, reader_.ReadTask(3, task));
  // The waiting state 4 stays in the low byte, and the wait of kind 3 adds 0x400 above it.
  EXPECT_EQ(0x404, task.state);
  // The block points to the first record of the semaphores' work table, which makes it semaphore
  // 1.
  EXPECT_EQ(1, task.waitObject);
  EXPECT_EQ(osmo::kAbsent, reader_.ReadTask(4, task));

  // Outside task context the saved stack pointer, bits 0-1 cleared.
  image_.Put16(Sym("_Osmo_Wknl"), 0x0001);
  // The halfword written above covers bytes 0 and 1 of the kernel's work area only, so byte 3, set
  // by I4Standard, keeps its value.
  image_.Apply(*target_, *program_);
  reader_.InvalidateObjectSet();
  ASSERT_EQ(0, reader_.ReadTask(1, task));
  EXPECT_EQ((task.stackBottom + 0xC0) & ~3u, task.stackPointer);
  int flags = -1;
  ASSERT_EQ(0, reader_.ReadSystemStatus(&flags));
  EXPECT_EQ(0x1, flags);
}

TEST_F(QuorI4Test, IdsOfTheConfigurationAndAKernelWithoutTasks) {
  I4Counts counts;
  counts.highestInterrupt = 0;
  counts.highestException = 0;
  image_ = I4Standard(counts);
  Load();
  CArray<DWORD, DWORD> ids;
  ASSERT_EQ(0, reader_.GetObjectIds(osmo::kTypeInterrupt, ids));
  EXPECT_EQ(0, ids.GetSize());
  // The same highest number of 0 gives no interrupt ids, yet it does give exception 0.
  ASSERT_EQ(0, reader_.GetObjectIds(osmo::kTypeException, ids));
  ASSERT_EQ(1, ids.GetSize());
  EXPECT_EQ(0u, ids[0]);
  ASSERT_EQ(0, reader_.GetObjectIds(osmo::kTypeInitialize, ids));
  ASSERT_EQ(1, ids.GetSize());
  EXPECT_EQ(0u, ids[0]);
  EXPECT_EQ(osmo::kUnknownType, reader_.GetObjectIds(osmo::kTypeSoftInterrupt, ids));

  // Without tasks the task tables are one byte long and hold no record. Task 1 must then be
  // absent, while the ready queue still reports its 8 levels, which come from the configuration
  // and not from the tasks.
  counts.tasks = 0;
  image_ = I4Standard(counts);
  reader_.ReleaseObjectSet();
  Load();
  CInfoTask task;
  EXPECT_EQ(osmo::kAbsent, reader_.ReadTask(1, task));
  CInfoReadyQueue ready;
  EXPECT_EQ(0, reader_.ReadReadyQueue(ready));
  EXPECT_EQ(8u, ready.count);
}

TEST_F(QuorI4Test, PriorityQueuesListLevelsFromOneWithEmptyOnesBetween) {
  // The ready queue (index 0): levels 1 and 4 hold tasks 1 and 2.
  image_.Put32(Sym("_Osmo_WtpriqPri"), 0x9);
  // A head takes two bytes per level, so level n is at 2 * (n - 1): level 1 at 0 and level 4 at 6.
  // The bitmap 0x9 has bits 0 and 3 set, for the same two levels.
  image_.Put8(Sym("_Osmo_WtpriqHead") + 0, 1);
  image_.Put8(Sym("_Osmo_WtpriqHead") + 6, 2);
  // The semaphore waits by priority (attribute bit 0) at queue index 1:
  // level 1 task 2, level 4 task 3 then task 1 (the chain).
  image_.Set8("_Osmo_Rsem", 0, 6, 0, 1);
  // The semaphore's work record names its queue by index, here 1; index 0 is the ready queue.
  image_.Set16("_Osmo_Wsem", 0, 4, 0, 1);
  image_.Put32(Sym("_Osmo_WtpriqPri") + 4, 0x9);
  image_.Put8(Sym("_Osmo_WtpriqHead") + 16 + 0, 2);
  image_.Put8(Sym("_Osmo_WtpriqHead") + 16 + 6, 3);
  // The chain has two bytes per task, so task 3's link is at (3 - 1) * 2 = 4.
  image_.Put8(Sym("_Osmo_WtskChn") + 4, 1);  // task 3 -> task 1
  Load();
  CInfoReadyQueue ready;
  ASSERT_EQ(0, reader_.ReadReadyQueue(ready));
  osmo::TaskList tasks;
  // Levels 2 and 3 have no bit in the bitmap and must come back as empty lists, not be skipped.
  // The index is level - 1 because levels count from 1.
  const osmo::TaskList expected[] = {{1}, {}, {}, {2}};
  for (DWORD level = 1; level <= 4; ++level) {
    ASSERT_EQ(0, ready.GetTasks(level, tasks));
    EXPECT_EQ(expected[level - 1], tasks) << level;
  }
  CInfoSemaphore semaphores;
  ASSERT_EQ(0, reader_.ReadSemaphores(semaphores));
  ASSERT_EQ(0, semaphores.GetWaiting(1, tasks));
  EXPECT_EQ(osmo::TaskList({2, 3, 1}), tasks);

  // A chain longer than the tasks is inconsistent; a bitmap of 0 lists none.
  image_.Put8(Sym("_Osmo_WtskChn") + 0, 3);  // 1 -> 3 -> 1 ...
  // The heads of queue 1 and the chain behind them stay in place. Only the cleared bitmap tells
  // the reader that nobody waits, so it must not follow a head whose bit is off.
  image_.Put32(Sym("_Osmo_WtpriqPri") + 4, 0);
  image_.Apply(*target_, *program_);
  reader_.InvalidateObjectSet();
  ASSERT_EQ(0, reader_.ReadSemaphores(semaphores));
  ASSERT_EQ(0, semaphores.GetWaiting(1, tasks));
  EXPECT_TRUE(tasks.empty());
  // The ready queue's bitmap is still 0x9. Its level 1 starts at task 1 and now runs 1, 3, 1, 3
  // without end, which the reader has to stop after more steps than there are tasks.
  EXPECT_EQ(osmo::kInconsistent, reader_.ReadReadyQueue(ready));
}

TEST_F(QuorI4Test, AMessageLengthThatWrapsTakesItsSecondByteFromTheStart) {
  const std::uint32_t buffer = image_.Allocate(16);
  image_.Set32("_Osmo_Rmbf", 0, 12, 4, 16);
  image_.Set32("_Osmo_Rmbf", 0, 12, 8, buffer);
  // One message, whose length starts in the buffer's last byte at offset 15 and goes on at offset
  // 0. Its three data bytes are at offsets 1 to 3, so the next message would start at offset 4.
  image_.Set32("_Osmo_Wmbf", 0, 16, 4, 1);
  image_.Set32("_Osmo_Wmbf", 0, 16, 8, buffer + 15);
  image_.Set32("_Osmo_Wmbf", 0, 16, 12, buffer + 4);
  image_.Put8(buffer + 15, 0x03);  // the length's low byte (little-endian) ...
  image_.Put8(buffer, 0x00);       // ... and its high byte at the start
  Load();
  CInfoMsgBuffer buffers;
  ASSERT_EQ(0, reader_.ReadMessageBuffers(buffers));
  std::vector<DWORD> addresses, lengths;
  DWORD free = 0;
  ASSERT_EQ(0, buffers.GetMessages(1, addresses, lengths, free));
  ASSERT_EQ(1u, addresses.size());
  EXPECT_EQ(buffer + 1, addresses[0]);
  EXPECT_EQ(3u, lengths[0]);
  // The message takes 5 bytes, 2 for the length and 3 of data. Another 2 are taken off for the
  // length of a further message, which leaves 9 of the 16.
  EXPECT_EQ(16u - 5u - 2u, free);
}

// Unwritten target memory reads as zeros, so a large buffer holds as many
// zero-length messages as its count says.
TEST_F(QuorI4Test, MessageCountsFromTheTargetAreBounded) {
  const std::uint32_t most = osmo::kQuorMaxBufferMessages;
  const struct {
    std::uint32_t size, messages;
    int result;
    std::size_t listed;
  } cases[] = {
      {0xFFE00000u, most, 0, most},
      {0xFFE00000u, most + 1, osmo::kInconsistent, 0},
      {0xFFE00000u, 0xFFFFFFFFu, osmo::kInconsistent, 0},
      {17, 0xFFFFFFFFu, 0, 9},  // no more than the buffer can hold
  };
  // In the last case each zero-length message takes the two bytes of its length, so 17 bytes,
  // rounded up, allow 9 messages although the count says 0xFFFFFFFF. The size limits the list
  // there before the count can make it inconsistent.
  for (const auto& c : cases) {
    image_.Set32("_Osmo_Rmbf", 0, 12, 4, c.size);
    image_.Set32("_Osmo_Rmbf", 0, 12, 8, 0x100000);
    image_.Set32("_Osmo_Wmbf", 0, 16, 4, c.messages);
    image_.Set32("_Osmo_Wmbf", 0, 16, 8, 0x100000);
    image_.Set32("_Osmo_Wmbf", 0, 16, 12, 0x100000);
    Load();
    // Drops the calls made by Load and by the earlier cases, so that the count below covers this
    // one read.
    target_->ClearCalls();
    CInfoMsgBuffer buffers;
    ASSERT_EQ(c.result, reader_.ReadMessageBuffers(buffers)) << c.messages;
    // An inconsistent buffer must leave an empty list and not the messages found up to the limit.
    EXPECT_EQ(c.listed, buffers.At(1)->messageAddresses.size()) << c.messages;
    // The number of memory reads is limited too: a count of 0xFFFFFFFF must not turn into one read
    // per message.
    EXPECT_LT(target_->Count("ReadMemoryArrayEx"), 2000) << c.messages;
  }
}

// A variable pool's blocks follow their headers to the pool's end; more
// blocks than any pool holds are inconsistent.
TEST_F(QuorI4Test, VariablePoolBlocksAreWalkedToTheEndAndBounded) {
  // Taken once for all cases. I4Standard allocates in a fixed order, so every image with the
  // default counts has this table at the same address.
  const std::uint32_t anchor = Sym("_Osmo_Wmpl") + 4;
  const struct {
    std::uint32_t blocks;
    int result;
  } cases[] = {{2, 0}, {osmo::kQuorMaxPoolBlocks, 0}, {osmo::kQuorMaxPoolBlocks + 1, osmo::kInconsistent}};
  for (const auto& c : cases) {
    image_ = I4Standard(I4Counts{});
    const std::uint32_t size = 12 * c.blocks + 8;  // blocks of 4 bytes, then the end header
    // Two blocks give 12 * 2 + 8 = 32 bytes: headers at 0 and 12, each followed by 4 bytes of
    // data, and the end header at 24.
    const std::uint32_t area = image_.Allocate(size);
    for (std::uint32_t k = 0; k < c.blocks; ++k) {
      image_.Put32(area + 12 * k, anchor);
      image_.Put32(area + 12 * k + 4, 4);
    }
    image_.Set32("_Osmo_Rmpl", 0, 12, 4, size);
    image_.Set32("_Osmo_Rmpl", 0, 12, 8, area);
    Load();
    CInfoMPL pools;
    ASSERT_EQ(c.result, reader_.ReadVariableMemoryPools(pools)) << c.blocks;
    // The blocks of a pool are compared only after a read that succeeded.
    if (c.result != 0) continue;
    ASSERT_EQ(c.blocks, pools.GetBlockCount(1));
    // A block's reported address is that of its data, 8 bytes past its header.
    EXPECT_EQ(area + 8, pools.GetBlock(1, 0).address);
    EXPECT_EQ(4u, pools.GetBlock(1, 0).size);
    EXPECT_EQ(0, pools.GetBlock(1, 0).state);
  }
}

TEST_F(QuorI4Test, ADataQueueWhoseOldestIndexIsAboveItsCapacityIsInconsistent) {
  const std::uint32_t area = image_.Allocate(16);
  image_.Set16("_Osmo_Rdtq", 0, 8, 2, 4);
  image_.Set32("_Osmo_Rdtq", 0, 8, 4, area);
  // Two items in a queue of capacity 4, the oldest at index 3. The second one is therefore at
  // index 0, and the values 0x100 to 0x103 show which slot was read.
  image_.Set16("_Osmo_Wdtq", 0, 10, 4, 2);
  image_.Set16("_Osmo_Wdtq", 0, 10, 6, 3);
  for (std::uint32_t i = 0; i < 4; ++i) image_.Put32(area + 4 * i, 0x100 + i);
  Load();
  CInfoDataQueue queues;
  ASSERT_EQ(0, reader_.ReadDataQueues(queues));
  ASSERT_EQ(2u, queues.GetDataCount(1));
  EXPECT_EQ(0x103u, queues.GetData(1, 0).value);  // the oldest, then wrapping
  EXPECT_EQ(0x100u, queues.GetData(1, 1).value);
  // Index 5 lies outside the 4 slots; the reader must refuse it and not wrap it or read past the
  // area.
  image_.Set16("_Osmo_Wdtq", 0, 10, 6, 5);
  image_.Apply(*target_, *program_);
  reader_.InvalidateObjectSet();
  EXPECT_EQ(osmo::kInconsistent, reader_.ReadDataQueues(queues));
}

TEST_F(QuorI4Test, TimeLeftIsTheSummedDeltasLessTheTick) {
  // The queue starts at alarm 2 and goes on to alarm 1, and each delta counts from the entry
  // before it. The results come in queue order, so items[0] is alarm 2.
  image_.Put8(Sym("_Osmo_WalmQue"), 2);
  image_.Set8("_Osmo_Walm", 1, 8, 0, 1);   // 2 -> 1
  image_.Set32("_Osmo_Walm", 1, 8, 4, 1);  // below the tick: 0
  image_.Set32("_Osmo_Walm", 0, 8, 4, 10);
  image_.Set32("_Osmo_Ralm", 0, 12, 8, 0x9100);
  image_.Put8(Sym("_Osmo_WcycQue"), 1);
  image_.Set32("_Osmo_Wcyc", 0, 8, 4, 0x12345);
  // The handler's state byte 2 is expected back as active 1.
  image_.Set8("_Osmo_Wcyc", 0, 8, 3, 2);
  image_.Set8("_Osmo_Rcyc", 0, 20, 0, 5);
  Load();
  CInfoAlarm alarms;
  ASSERT_EQ(0, reader_.ReadAlarmHandlers(alarms));
  ASSERT_EQ(2u, alarms.items.size());
  EXPECT_EQ(2u, alarms.items[0].id);
  EXPECT_EQ((osmo::Time48{0, 0, 0}), alarms.items[0].time);
  EXPECT_EQ((osmo::Time48{0, 0, 9}), alarms.items[1].time);  // 1 + 10 - 2
  EXPECT_EQ(0x9100u, alarms.items[1].handler);
  CInfoCyclic cyclic;
  ASSERT_EQ(0, reader_.ReadCyclicHandlers(cyclic));
  // Two cyclic handlers are configured, but only the one in the queue is listed.
  ASSERT_EQ(1u, cyclic.items.size());
  // 0x12345 less the tick of 2 is 0x12343, which Time48 splits into 16-bit parts: 0, 1 and 0x2343.
  EXPECT_EQ((osmo::Time48{0, 1, 0x2343}), cyclic.items[0].time);
  EXPECT_EQ(1, cyclic.items[0].active);
  EXPECT_EQ(5, cyclic.items[0].attribute);

  // A queue that cycles ends with -8.
  image_.Set8("_Osmo_Walm", 0, 8, 0, 2);
  image_.Apply(*target_, *program_);
  reader_.InvalidateObjectSet();
  // Alarm 1 now links back to alarm 2, so the queue runs 2, 1, 2 and so on.
  CInfoAlarm cycling;
  EXPECT_EQ(osmo::kInconsistent, reader_.ReadAlarmHandlers(cycling));

  // The time-out queue the same way.
  Wait(2, 2, 0, 7);
  Wait(3, 2, 0, 1);
  image_.Put8(Sym("_Osmo_WtmoQue"), 3);
  // Task 3's link, at (3 - 1) * 2, leads to task 2. Task 3 has delta 1, below the tick, and is
  // left with 0; task 2 has 1 + 7 - 2 = 6.
  image_.Put8(Sym("_Osmo_WtmoChn") + 4, 2);
  image_.Apply(*target_, *program_);
  reader_.InvalidateObjectSet();
  CInfoTimeout timeouts;
  ASSERT_EQ(0, reader_.ReadTimeoutQueue(timeouts));
  osmo::Time48 left{};
  ASSERT_EQ(0, timeouts.Get(3, left));
  EXPECT_EQ((osmo::Time48{0, 0, 0}), left);
  ASSERT_EQ(0, timeouts.Get(2, left));
  EXPECT_EQ((osmo::Time48{0, 0, 6}), left);
}

TEST_F(QuorI4Test, HandlerTablesAndPools) {
  // Room for three 8-byte entries with the handler in the first word. Only two are written, and
  // the reader must list just those two.
  const std::uint32_t list = image_.Allocate(24);
  image_.Put32(list, 0x9200);
  image_.Put32(list + 8, 0x9300);
  // Bit 1 marks the entry as a direct handler and is not part of the address, so 0x9102 is
  // reported as 0x9100. Entry 1 holds the address of a list instead.
  image_.Set32("_Osmo_RinhTbl", 0, 4, 0, 0x9102);  // direct
  image_.Set32("_Osmo_RinhTbl", 1, 4, 0, list);
  image_.Set32("_Osmo_RexcTbl", 1, 4, 0, 0x9401);
  image_.Set32("_Osmo_RiniTbl", 0, 8, 4, 0x9501);
  const std::uint32_t area = image_.Allocate(64);
  image_.Set16("_Osmo_Rmpf", 0, 12, 2, 3);
  image_.Set16("_Osmo_Rmpf", 0, 12, 4, 12);
  image_.Set32("_Osmo_Rmpf", 0, 12, 8, area);
  // Blocks of 12 bytes with a 4-byte header are 16 bytes apart. The list starts at the second
  // block, whose header links to the first, so blocks 0 and 1 are on it and get state 1, while
  // block 2 is not and gets 0.
  image_.Set32("_Osmo_Wmpf", 0, 8, 4, area + 16);
  image_.Put32(area + 16, area);
  Load();
  CInfoHandler interrupts;
  ASSERT_EQ(0, reader_.ReadInterruptHandlers(interrupts));
  ASSERT_EQ(2u, interrupts.items.size());
  EXPECT_EQ(std::vector<DWORD>{0x9100u}, interrupts.items[0].handlers);
  EXPECT_EQ(1u, interrupts.IsDirect(0));
  EXPECT_EQ((std::vector<DWORD>{0x9200u, 0x9300u}), interrupts.items[1].handlers);
  CInfoHandler exceptions, initializers;
  ASSERT_EQ(0, reader_.ReadExceptionHandlers(exceptions));
  ASSERT_EQ(2u, exceptions.items.size());
  EXPECT_EQ(std::vector<DWORD>{0x9401u}, exceptions.items[1].handlers);  // bit 0 kept
  ASSERT_EQ(0, reader_.ReadInitializeHandlers(initializers));
  // Here bit 0 is cleared, 0x9501 becoming 0x9500, unlike in the exception table above.
  EXPECT_EQ(std::vector<DWORD>{0x9500u}, initializers.items[0].handlers);
  LONG value = 0;
  ASSERT_EQ(0, reader_.GetTaskValue(osmo::kTypeInterrupt, 0, &value));
  EXPECT_EQ(0x9100, value);
  CInfoMPF pools;
  ASSERT_EQ(0, reader_.ReadFixedMemoryPools(pools));
  ASSERT_EQ(3u, pools.GetBlockCount(1));
  EXPECT_EQ(1, pools.GetBlock(1, 0).state);  // area + 4
  EXPECT_EQ(1, pools.GetBlock(1, 1).state);  // area + 20
  EXPECT_EQ(0, pools.GetBlock(1, 2).state);
  DWORD down = 0;
  ASSERT_EQ(0, reader_.GetSystemDownAddress(&down));
  EXPECT_EQ(0x9ABCu, down);
  int tick = 0;
  reader_.ReadLogTimerCount(&tick);
  EXPECT_EQ(2, tick);
}

// The "number of mail" limit holds for one mailbox, counted over all its
// priority levels; other mailboxes count their own messages.
TEST_F(QuorI4Test, TheMessageLimitCountsTheMessagesOfOneMailbox) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox", 0, nullptr,
                            0, KEY_WRITE, nullptr, &key, nullptr));
  const DWORD limit = 3;
  RegSetValueExA(key, "number of mail", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit);
  RegCloseKey(key);
  // Mailbox 1 in FIFO order, mailbox 2 by priority over two levels; n
  // messages linked from the list word at head.
  const auto messages = [this](std::uint32_t head, int n) {
    std::uint32_t link = head;
    for (int k = 0; k < n; ++k) {
      const std::uint32_t message = image_.Allocate(16);
      // Each message is linked through its first word. With n = 0 the list word at head stays
      // unwritten and the list is empty.
      image_.Put32(link, message);
      link = message;
    }
  };
  const struct {
    int fifo, level1, level2;
    int result;
  } cases[] = {{3, 2, 1, 0}, {2, 3, 1, osmo::kTooManyMessages}, {4, 0, 0, osmo::kTooManyMessages}};
  // The first case has 3 messages in each mailbox: 6 together, yet within the limit of 3. In the
  // second, mailbox 2 has 3 + 1 = 4 over its levels and fails, though no single level exceeds 3.
  // The third fails on the FIFO mailbox alone.
  for (const auto& c : cases) {
    I4Counts counts;
    counts.mailboxes = 2;
    image_ = I4Standard(counts);
    const std::uint32_t fifo = image_.Allocate(8), levels = image_.Allocate(16);
    image_.Set32("_Osmo_Rmbx", 0, 8, 4, fifo);
    // Attribute 2 selects the order by priority and the next byte gives the number of levels. Each
    // level has a list head 8 bytes after the one before.
    image_.Set8("_Osmo_Rmbx", 1, 8, 0, 2);
    image_.Set8("_Osmo_Rmbx", 1, 8, 1, 2);
    image_.Set32("_Osmo_Rmbx", 1, 8, 4, levels);
    messages(fifo, c.fifo);
    messages(levels, c.level1);
    messages(levels + 8, c.level2);
    Load();
    CInfoMailbox boxes;
    ASSERT_EQ(c.result, reader_.ReadMailboxes(boxes)) << c.fifo << " " << c.level1;
    if (c.result != 0) continue;
    EXPECT_EQ(3u, boxes.GetMessageCount(1));
    ASSERT_EQ(3u, boxes.GetMessageCount(2));
    EXPECT_EQ(1u, boxes.GetMessage(2, 0).priority);
    // Messages are numbered across the levels: 0 and 1 are from level 1, so 2 is the first one of
    // level 2.
    EXPECT_EQ(2u, boxes.GetMessage(2, 2).priority);
  }
}

TEST_F(QuorI4Test, BuildFailuresAreReportedInTheOutputWindow) {
  // A semaphore count of 40000 makes the build fail and return 0. The reported number ends in 0x82
  // here and in 0x80 for the missing symbol below.
  image_.Put16(Sym("_Osmo_Rknl") + 2, 40000);
  image_.Apply(*target_, *program_);
  EXPECT_EQ(0, reader_.BuildObjectSet());
  EXPECT_EQ((2u << 29) + 0x1130000u + (0x73u << 8) + 0x82u, reader_.reporter().lastNumber());
  CInfoTask task;
  // A failed build leaves no objects, so even task 1 is absent.
  EXPECT_EQ(osmo::kAbsent, reader_.ReadTask(1, task));
  image_ = I4Standard(I4Counts{});
  image_.symbols.erase("_Osmo_Rcyc");
  // Apply only adds or overwrites symbols. Without this the program would still know _Osmo_Rcyc
  // from the first Apply, and the build would find it.
  program_->symbols.clear();
  image_.Apply(*target_, *program_);
  EXPECT_EQ(0, reader_.BuildObjectSet());
  EXPECT_EQ((2u << 29) + 0x1130000u + (0x73u << 8) + 0x80u, reader_.reporter().lastNumber());
}

// The fixture in testdata and the fuzz target's seed are the standard image.
TEST(QuorI4Fixture, TheStoredImagesAreTheStandardOne) {
  // A change to I4Standard or to the format of Save changes this text, and both stored files then
  // have to follow.
  const std::string text = I4Standard(I4Counts{}).Save();
  for (const std::string& path : {std::string(OSMOVIEW_TESTDATA_DIR) + "/quori4_little.txt",
                                  std::string(OSMOVIEW_FUZZ_CORPUS_DIR) + "/quori4_little.txt"}) {
    QuorImage loaded;
    EXPECT_TRUE(loaded.Load(ExpectStoredText(text, path))) << path;
  }
}

}  // namespace
}  // namespace ovtest
