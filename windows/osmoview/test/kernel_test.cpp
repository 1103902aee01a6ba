// Target access, the object-file link and the kernel records over the
// debugger-server double and a scripted program.
#include <gtest/gtest.h>

#include "kernelcodes.h"
#include "objectlink.h"
#include "ossrv.h"
#include "records.h"
#include "rtosmessage.h"
#include "shell.h"
#include "support.h"
#include "targetaccess.h"
#include "ui/msgbox.h"

namespace ovtest {
namespace {

class TargetAccessTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    program_->typeSizes = {{"unsigned short", 2}, {"short int", 2}, {"unsigned int", 2},
                           {"unsigned long", 4},  {"char", 1},      {"unsigned char", 1}};
  }
};

TEST_F(TargetAccessTest, BufferDecodersFollowTheByteOrderAndTheProgramsWidths) {
  const BYTE bytes[] = {0x34, 0x12, 0x78, 0x56};
  WORD u16 = 0;
  DWORD u32 = 0;
  ASSERT_TRUE(ReadTargetUShort(bytes, &u16));
  EXPECT_EQ(0x1234, u16);
  ASSERT_TRUE(ReadTargetULong(bytes, &u32));
  EXPECT_EQ(0x56781234u, u32);
  ASSERT_TRUE(ReadTarget24Bit(bytes, &u32));
  EXPECT_EQ(0x781234u, u32);
  target_->bigEndian = true;
  ASSERT_TRUE(ReadTargetUShort(bytes, &u16));
  EXPECT_EQ(0x3412, u16);
  ASSERT_TRUE(ReadTargetULong(bytes, &u32));
  EXPECT_EQ(0x34127856u, u32);
  // A one-byte "short int" is sign-extended, a one-byte "unsigned short" not.
  program_->typeSizes["short int"] = 1;
  program_->typeSizes["unsigned short"] = 1;
  const BYTE negative[] = {0xF0};
  short s16 = 0;
  ASSERT_TRUE(ReadTargetShort(negative, &s16));
  EXPECT_EQ(-16, s16);
  ASSERT_TRUE(ReadTargetUShort(negative, &u16));
  EXPECT_EQ(0xF0, u16);
  EXPECT_FALSE(ReadTargetUShort(nullptr, &u16));
}

TEST_F(TargetAccessTest, TypedReadsRefuseWidthsTheBufferCannotHold) {
  target_->Poke(0x1000, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 1});
  DWORD value = 0xDEADBEEF;
  ASSERT_TRUE(ReadTargetULongAt(0x1000, &value));
  EXPECT_EQ(0x44332211u, value);
  for (LONG width : {0L, 9L, 16L}) {
    program_->typeSizes["unsigned long"] = width;
    target_->ClearCalls();
    value = 0xDEADBEEF;
    EXPECT_FALSE(ReadTargetULongAt(0x1000, &value)) << width;
    EXPECT_EQ(0xDEADBEEFu, value);
    EXPECT_EQ(0, target_->Count("ReadMemoryArrayEx")) << width;
  }
  EXPECT_FALSE(ReadTargetULongAt(0xFFFFFFFF, &value));
}

TEST_F(TargetAccessTest, MemoryReadsTakeRomFromTheProgramImageAndRefuseUnmappedRanges) {
  BYTE buffer[8] = {};
  EXPECT_TRUE(ReadTargetMemory(0x100, 0, buffer, 1));
  EXPECT_TRUE(target_->log.empty());

  target_->mapped = {{0x1000, 0x1FFF}, {0x8000, 0x8FFF}};
  target_->mappingToken = 7;
  target_->romTokens = {7};
  target_->Poke(0x8000, {1, 2, 3, 4});
  program_->sections = {{0x8000, {0xA1, 0xA2}}, {0x8005, {0xB1, 0xB2, 0xB3}}};
  std::memset(buffer, 0, sizeof buffer);
  ASSERT_TRUE(ReadTargetMemory(0x8000, 8, buffer, 1));
  const BYTE image[] = {0xA1, 0xA2, 0xCD, 0xCD, 0xCD, 0xB1, 0xB2, 0xB3};
  EXPECT_EQ(0, std::memcmp(image, buffer, 8));
  EXPECT_EQ(0, target_->Count("ReadMemoryArrayEx"));

  // The disassembly from the target makes ROM a target read too.
  auto source = dbgfake::NewScripted();
  dbgfake::ScriptedObject* raw = source.Get();
  source->members["GetDisasmCodeFromTarget"] = [raw](dbgfake::ScriptArgs&) {
    raw->result->vt = VT_BOOL;
    raw->result->boolVal = VARIANT_TRUE;
    return S_OK;
  };
  osmo::Shell().source = source.Get();
  ASSERT_TRUE(ReadTargetMemory(0x8000, 4, buffer, 1));
  EXPECT_EQ(0, std::memcmp("\x01\x02\x03\x04", buffer, 4));
  EXPECT_EQ(1, target_->Count("ReadMemoryArrayEx"));
  osmo::Shell().source = nullptr;

  target_->ClearCalls();
  EXPECT_FALSE(ReadTargetMemory(0x4000, 4, buffer, 1));
  EXPECT_EQ(0, target_->Count("ReadMemoryArrayEx"));
  // A range that starts in an area and runs out of the map is refused too.
  target_->romTokens.clear();
  EXPECT_FALSE(ReadTargetMemory(0x1FFE, 4, buffer, 1));
  EXPECT_EQ(0, target_->Count("ReadMemoryArrayEx"));
}

TEST_F(TargetAccessTest, TheKernelFlagByteRewritesAnUnknownValue) {
  program_->symbols["STOPMD"] = 0x2000;
  CKernelFlagByte flag("STOPMD");
  EXPECT_TRUE(flag.Exists());
  target_->Poke(0x2000, {3});
  EXPECT_TRUE(flag.ReadEnabled());
  EXPECT_EQ(0, target_->Byte(0x2000));
  EXPECT_EQ(0, flag.WriteEnabled(FALSE));
  EXPECT_EQ(5, target_->Byte(0x2000));
  EXPECT_FALSE(flag.ReadEnabled());
  CKernelFlagByte missing("NOSUCH");
  EXPECT_FALSE(missing.Exists());
  EXPECT_FALSE(missing.ReadEnabled());
  EXPECT_EQ(-5, missing.WriteEnabled(TRUE));
}

TEST(KernelRecords, TextsOfStatesCausesPatternsAndTimes) {
  CInfoTask task;
  task.state = 0x404;
  EXPECT_STREQ("TTS_WAI", TaskStateToText(task));
  EXPECT_STREQ("TTW_SEM", WaitCauseToText(task));
  task.state = 0x1000C;
  EXPECT_STREQ("TTS_WAS", TaskStateToText(task));
  EXPECT_STREQ("TTW_MPL", WaitCauseToText(task));
  task.state = 1;
  EXPECT_STREQ("TTS_RUN", TaskStateToText(task));
  EXPECT_STREQ("", WaitCauseToText(task));
  EXPECT_EQ("0000:0000:0000:0101", FormatFlagPattern(5, osmo::kKernelVorn));
  EXPECT_EQ(39u, FormatFlagPattern(5, osmo::kKernelQuor).size());
  EXPECT_EQ("OR CLEAR", FormatFlagWaitMode(3));
  EXPECT_EQ("AND", FormatFlagWaitMode(0));
  EXPECT_EQ("", FormatFlagWaitMode(4));

  std::string text;
  EXPECT_EQ(10, osmo::FormatTime48({1, 0, 0}, text));
  EXPECT_EQ("4294967296", text);
  osmo::FormatTime48({0, 0, 0}, text);
  EXPECT_EQ("0", text);
  EXPECT_EQ((osmo::Time48{0, 1, 0}), osmo::AddTime48({0, 0, 0xFFFF}, {0, 0, 1}));
  EXPECT_EQ((osmo::Time48{1, 0, 0}), osmo::AddTime48({0, 0xFFFF, 0xFFFF}, {0, 0, 1}));
}

TEST(KernelRecords, RowsAreOneBasedAndKeyedListsKeepOneEntryPerNumber) {
  CInfoSemaphore semaphores;
  ASSERT_EQ(0, semaphores.SetCount(2));
  EXPECT_EQ(0, semaphores.SetSemCount(2, 5));
  EXPECT_EQ(-9, semaphores.SetSemCount(3, 7));
  EXPECT_EQ(-9, semaphores.SetSemCount(0, 7));
  osmo::TaskList waiting;
  EXPECT_EQ(-10, semaphores.GetWaiting(3, waiting));
  LONG count = 0;
  EXPECT_EQ(0, semaphores.GetSemCount(2, count));
  EXPECT_EQ(5, count);

  CInfoEventFlag flags;
  flags.SetCount(1);
  EXPECT_EQ(-9, flags.AddWaiter(2, 1, 0, 0));  // out of the rows: refused, nothing written
  flags.AddWaiter(1, 4, 2, 0x10);
  EXPECT_EQ(1u, flags.GetWaiterCount(1));
  EXPECT_EQ(0u, flags.GetWaiter(1, 5).task);

  CInfoHandler handlers;
  EXPECT_EQ(0, handlers.SetEntry(3, 0x100));
  EXPECT_EQ(-9, handlers.SetEntry(3, 0x200));
  ASSERT_EQ(1u, handlers.items.size());
  EXPECT_EQ(0x200u, handlers.items[0].entryAddress);
  EXPECT_EQ(-9, handlers.AddHandler(3, 0x400));
  EXPECT_EQ(-9, handlers.AddHandler(3, 0x400));
  EXPECT_EQ(1u, handlers.items[0].handlers.size());

  CInfoTimeout timeouts;
  timeouts.Set(4, {0, 0, 10});
  timeouts.Set(2, {0, 0, 20});
  timeouts.Set(4, {0, 0, 30});
  EXPECT_EQ(4u, timeouts.Next(0));
  EXPECT_EQ(2u, timeouts.Next(4));
  EXPECT_EQ(0u, timeouts.Next(2));
  osmo::Time48 time{};
  EXPECT_EQ(0, timeouts.Get(4, time));
  EXPECT_EQ(30u, time[2]);
  EXPECT_EQ(-10, timeouts.Get(9, time));

  CInfoMsgBuffer buffers;
  buffers.SetCount(1);
  buffers.SetBuffer(1, 0x1000, 0x100, 16);
  buffers.SetMessages(1, {0x10F8, 0x1010}, {0x10, 4}, 0);
  EXPECT_EQ(0x1007u, buffers.GetMessageEnd(1, 0x10F8));  // wraps to the start
  EXPECT_EQ(0x1013u, buffers.GetMessageEnd(1, 0x1010));

  CInfoAlarm alarms;
  alarms.SetStateFlags(2, 1);
  EXPECT_EQ("ON", alarms.GetStateText(2));
  EXPECT_EQ("", alarms.GetStateText(3));
  DWORD handler = 0;
  EXPECT_EQ(-9, alarms.GetHandler(3, handler));
}

// A reader that answers only what every reader must, to see the base answers.
class BareReader : public NullKernel {
 public:
  int GetObjectIds(unsigned, CArray<DWORD, DWORD>&) override { return osmo::kUnknownType; }
  int ReadSystemTime(DWORD t[3]) override { return t[0] = t[1] = t[2] = 0, osmo::kNoSystemTime; }
  int IsSystemLogMissing() override { return 1; }
  int IsKernelReady() override {
    return RunReadyCheck(stale, reporter, read, [this] { ++zeroed; });
  }
  void InvalidateObjectSet() override { stale = true; }

  bool stale = true;
  int zeroed = 0;
  int reads = 0;
  int answer = 0;
  CRtosMessage reporter;
  std::function<int()> read = [this] { return ++reads, answer; };
};

TEST_F(KernelTest, BaseAnswersAndTheReadyCheckCopiesOncePerInvalidation) {
  BareReader reader;
  CInfoDataQueue queues;
  CInfoHandler handlers;
  DWORD address = 0;
  int used = 0;
  EXPECT_EQ(osmo::kNotOffered, reader.ReadDataQueues(queues));
  EXPECT_EQ(osmo::kNotOffered, reader.ReadExceptionHandlers(handlers));
  EXPECT_EQ(osmo::kNotOffered, reader.GetSystemDownAddress(&address));
  EXPECT_EQ(osmo::kNotOffered, reader.ReadTaskStackUsage(1, &used));
  EXPECT_EQ(1, reader.GetTrackerArea());
  EXPECT_EQ(0, reader.ReadLogNext());
  int period = 77;
  reader.ReadLogTimerCount(&period);
  EXPECT_EQ(77, period);

  EXPECT_EQ(1, reader.IsKernelReady());
  EXPECT_EQ(1, reader.IsKernelReady());
  EXPECT_EQ(1, reader.reads);
  reader.InvalidateObjectSet();
  reader.answer = osmo::kReadFailed;
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(0, reader.IsKernelReady());
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(1, reader.zeroed);
  EXPECT_EQ((2u << 29) + 0x1130000u + (0x74u << 8) + 0x81u, reader.reporter.lastNumber());
  EXPECT_EQ(1, reader.IsKernelReady());  // the zeroed tables until the next invalidation
  EXPECT_EQ(2, reader.reads);

  CInfoSystemTime time;
  time.Read(&reader);
  EXPECT_EQ(" --- ", time.GetDisplay());
}

}  // namespace
}  // namespace ovtest
