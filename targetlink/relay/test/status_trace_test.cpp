// The status manager's kept values and fields, and the trace manager's
// client, block storing and upload order against the pod emulator.
#include <gtest/gtest.h>

#include <thread>

#include "pod_fixture.h"
#include "relay.h"
#include "testkit/wait.h"
#include "trace.h"

using namespace tethertest;

namespace statustracetest {

template <typename F>
bool WaitFor(F done) {
  return zt::WaitUntil(done);
}

// A log entry is a four-digit id, a blank and the body, so cutting five characters leaves the
// body. The id must be given with all four digits.
std::vector<std::string> Requests(PodEmu& pod, const char* id) {
  std::vector<std::string> out;
  for (auto& l : pod.log())
    if (l.rfind(id, 0) == 0) out.push_back(l.substr(5));
  return out;
}

}  // namespace statustracetest

using namespace statustracetest;

TEST(StatusMan, KeptStatusFollowsTheProductCode) {
  OpenMan man;
  relay::Status s(&man);
  const unsigned char header[] = {0x00, 0x13, 0x00, 0x05, 0x01, 0x02, 0x07};
  man.setProduct(0x1680);
  // The header is read as a CPU status word 0005, the standby bytes 01 02 and the emulator status
  // 07, after the two leading bytes.
  EXPECT_EQ(s.UpdateStatus(header), 0u);
  EXPECT_EQ(s.GetCpuStatus(), 5u);
  EXPECT_EQ(s.GetStandby(), 0x102u);
  EXPECT_EQ(s.GetEmuStatus(), 7u);
  man.setProduct(0x0680);
  // This call answers 5, the CPU status the first call left. The header is the same, but under
  // product 0x0680 standby is 2, where 0x1680 gave the whole word 0x0102.
  EXPECT_EQ(s.UpdateStatus(header), 5u);
  EXPECT_EQ(s.GetStandby(), 2u);
  // Setting the CPU status answers the one it replaces.
  EXPECT_EQ(s.SetCpuStatus(0x8000), 5u);
  // Only the low 16 bits are kept: 0x18001 is read back as 0x8001.
  EXPECT_EQ(s.SetCpuStatus(0x18001), 0x8000u);
  EXPECT_EQ(s.GetCpuStatus(), 0x8001u);
}

TEST(StatusMan, FieldsOfTheStatusData) {
  OpenMan man;  // not woken: the format is kept though it cannot be sent
  relay::Status s(&man);
  long v = 99;
  EXPECT_EQ(s.GetStatusField(255, v), -1);
  // Each row of four is key, byte, first bit and width, so field 9 is six bits wide and starts at
  // bit 4 of byte 1.
  const unsigned char table[] = {9, 1, 4, 6, 8, 2, 4, 8, 7, 5, 0, 1};
  EXPECT_EQ(s.SetStatusFormat(1, 100, 3, table), -1);
  const unsigned char block[] = {0x00, 0xB4, 0x01};
  s.SetStatusData(3, block, 3);
  ASSERT_EQ(s.GetStatusField(9, v), 0);
  // The high half of 0xB4 gives the low four bits, 11, and the two lowest bits of the next byte,
  // 01, add 16: 27 in all.
  EXPECT_EQ(v, 27);
  v = 99;
  // Field 8 needs bits 4-11 counted from byte 2 and the block ends with that byte. A failed read
  // leaves v alone, which the 99 checked below shows.
  EXPECT_EQ(s.GetStatusField(8, v), -1);  // reaches past the block
  EXPECT_EQ(s.GetStatusField(7, v), -1);
  EXPECT_EQ(s.GetStatusField(1, v), -1);  // no such key
  EXPECT_EQ(v, 99);
  // The answer tells whether the value changed, so setting 1 again gives false. Key 255 reads this
  // value and needs no row in the table.
  EXPECT_TRUE(s.SetExtraStatus(1));
  EXPECT_FALSE(s.SetExtraStatus(1));
  ASSERT_EQ(s.GetStatusField(255, v), 0);
  EXPECT_EQ(v, 1);
  // A count beyond the bytes that came keeps only those bytes.
  const unsigned char two[] = {0x00, 0xB4};
  s.SetStatusData(200, two, 2);
  // Field 9 takes its top two bits from byte 2, which is no longer there; the byte of the earlier
  // block must not be used in its place.
  EXPECT_EQ(s.GetStatusField(9, v), -1);
  EXPECT_EQ(s.setData(0, two), -1);

  s.NoteReceived(10000, 0x13);
  EXPECT_FALSE(s.IsStatusLate(10500));
  // Late means more than 500 after the last note: 10500 is still in time, 10501 is not.
  EXPECT_TRUE(s.IsStatusLate(10501));
  s.NoteReceived(10400, 0x41);
  EXPECT_FALSE(s.IsStatusLate(10501));
}

class CompanionTest : public PodRowTest {
 protected:
  // Calls the sandbox's SetUp directly and not PodRowTest's, because the manager has to be woken
  // here on a channel that already carries the recorder.
  void SetUp() override {
    zt::SandboxTest::SetUp();
    Rec().clear();
    ASSERT_TRUE(pod_.ready()) << pod_.diag;
    UPChannel ch = channel();
    ch.notify = &RecordNotify;
    ASSERT_TRUE(man_.wakeUp(&ch, 0, 0));
    man_.SetMessagePostFunction(&RecordNotify);
    man_.fminf()[1] = 1;  // no start mode
    // Set before the boot; the upload order test below counts on blocks of 256 frames.
    ASSERT_EQ(man_.SetTraceReceiveSize(256), 0);
    ASSERT_TRUE(man_.boot(tab_, ZELT_RELAY, 0));
    // Drops the requests of waking and booting, so the tests find only their own in the log.
    pod_.cmd("clear");
  }
  void TearDown() override {
    // Killing with the same table that boot filled ends the companions together with the manager,
    // before the sandbox goes.
    man_.kill(tab_);
    zt::SandboxTest::TearDown();
  }
  ManTab tab_;
};

TEST_F(CompanionTest, StatusDataPacketsRaiseFieldChanges) {
  // Field 0 at bit 0 of byte 0, field 28 at bits 4-11 of the pod's data.
  const unsigned char fields[] = {0, 0, 0, 1, 28, 0, 4, 8};
  ASSERT_EQ(tab_.status->SetStatusFormat(1, 50, 2, fields), 0);
  // The body is 0001, the interval 50 as 0032, the row count 0002 and then the table as given,
  // with key 28 as 1c.
  EXPECT_EQ(Requests(pod_, "001c"), std::vector<std::string>{"000100320002000000011c000408"});
  pod_.cmd("field 28 165");
  // Only this command sends, so the new values of both fields travel in one packet.
  pod_.cmd("field 0 1 send");
  ASSERT_TRUE(WaitFor([] { return Rec().count(0x2400, 3) == 1; }));
  long value = 0;
  ASSERT_EQ(tab_.status->GetStatusField(28, value), 0);
  EXPECT_EQ(value, 165);
  pod_.cmd("field 0 0 send");
  ASSERT_TRUE(WaitFor([] { return Rec().count(0x2400, 4) == 1; }));
  char* data = nullptr;
  int length = 0;
  EXPECT_EQ(tab_.status->ReadStatusData(&length, &data), 0);
  ASSERT_EQ(length, 2);
  // 165 is 0xA5 from bit 4 on: the 5 fills the high half of byte 0 and the A the low half of byte
  // 1. Bit 0 is clear because field 0 went back to 0.
  EXPECT_EQ(static_cast<unsigned char>(data[0]), 0x50);
  EXPECT_EQ(static_cast<unsigned char>(data[1]), 0x0a);
  std::free(data);
}

TEST_F(CompanionTest, RunStateReachesTheKeptStatus) {
  ASSERT_EQ(tab_.relay->Run(0), 0);
  // The relay's Run alone sets bit 0 of the status that the status manager keeps, and Stop clears
  // it. There is no wait, so the bit must be right by the time the call returns.
  EXPECT_EQ(tab_.status->GetCpuStatus() & 1, 1u);
  unsigned long at = 0;
  ASSERT_EQ(tab_.relay->Stop(at), 0);
  EXPECT_EQ(tab_.status->GetCpuStatus() & 1, 0u);
}

TEST_F(CompanionTest, TraceMemoryOfThePodLandsAtItsPositions) {
  ASSERT_EQ(man_.getCpuInf(nullptr), 0);
  auto* trace = static_cast<relay::Trace*>(tab_.trace);
  struct Case {
    const char* mark;
    int reports;  // after the first block, every tenth and at the end
  } cases[] = {{"", 2}, {"500", 3}, {"100", 2}};
  for (auto& c : cases) {
    pod_.cmd(std::string("trace 1000 15 ") + c.mark);  // 15 bytes: PC, flags, address, data, status
    // The pod's new frame count has to be read into emuinf before SetTraceMode, which makes the
    // client from it.
    ASSERT_EQ(man_.getEmuInf(nullptr), 0);
    ASSERT_EQ(man_.emuinf()[14], 1000);
    ASSERT_EQ(trace->SetTraceMode(1, 0), 0);
    ASSERT_NE(trace->GetClient(), nullptr);
    // Wipes the frames, so those of the case before cannot pass for uploaded ones.
    for (int i = 0; i < 1000; ++i) *static_cast<TraceFrame*>(trace->GetFrameValue(i)) = TraceFrame{};
    Rec().clear();
    trace->Dispatch(1, 1);
    // The upload goes on after Dispatch returns. It is over when the expected reports have come
    // and the second progress value, the frames remaining, is zero.
    ASSERT_TRUE(WaitFor([&] { return Rec().count(0x2301, 0) == c.reports && trace->GetReadProgress()[1] == 0; }))
        << c.mark << " " << Rec().count(0x2301, 0);
    // The wait above ends as soon as the count is reached; this pause gives a surplus report time
    // to arrive and fail the check below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Rec().count(0x2301, 0), c.reports) << c.mark;
    int wrong = 0;
    // The emulated pod puts each frame's own number into v[0], so a frame stored at a wrong index
    // or left out is counted.
    for (int i = 0; i < 1000; ++i) wrong += static_cast<TraceFrame*>(trace->GetFrameValue(i))->v[0] != unsigned(i);
    EXPECT_EQ(wrong, 0) << c.mark;
    EXPECT_EQ(trace->GetReadProgress()[0], 1000);
  }
}

TEST_F(CompanionTest, RawTraceRecordsOfThePodAreStoredReversed) {
  man_.setProduct(0x1200);
  // The record size and frame count must be in emuinf before the client is made; a size above zero
  // makes it keep raw records, not decoded frames.
  man_.emuinf()[6] = 6;
  man_.emuinf()[14] = 300;
  relay::Trace raw(&man_, &man_.cpuinf(), &man_.emuinf(), &RecordNotify);
  // Puts the local trace manager in the place of the booted one, so that the pod's trace packets
  // reach it.
  TellBuddyTab(BuddyTab{&raw, tab_.status}, const_cast<ThreadGrip&>(man_.grip()));
  pod_.cmd("trace 300 6");
  ASSERT_EQ(raw.SetTraceMode(1, 0), 0);
  ASSERT_NE(raw.GetClient(), nullptr);
  ASSERT_EQ(raw.GetClient()->rawSize(), 6);
  Rec().clear();
  raw.Dispatch(1, 1);
  // The result is held back until the booted manager is in place again, because a failing ASSERT
  // leaves the function and destroys raw.
  const bool ended = WaitFor([&] { return Rec().count(0x2301, 0) == 2 && raw.GetReadProgress()[1] == 0; });
  TellBuddyTab(BuddyTab{tab_.trace, tab_.status}, const_cast<ThreadGrip&>(man_.grip()));
  ASSERT_TRUE(ended);
  // Without a mark the upload begins at the end: 300 records less a block of 256 gives the start
  // 44, 0x002c, and the count 0x0100.
  EXPECT_EQ(Requests(pod_, "0305").front(), "002c0100ffffffff");
  int wrong = 0;
  for (int i = 0; i < 300; ++i) {
    std::uint32_t v = 0;
    // The pod's record starts with its number, high byte first. Reversed, those four bytes are the
    // last of the six with the low byte first, so they are copied from offset 2 as a little-endian
    // number.
    std::memcpy(&v, static_cast<unsigned char*>(raw.GetFrameValue(i)) + 2, 4);
    wrong += v != static_cast<std::uint32_t>(i);
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(CompanionTest, TraceUploadFromTheEndAndAroundTheMark) {
  auto* trace = static_cast<relay::Trace*>(tab_.trace);
  ASSERT_EQ(trace->blockSize(), 256);
  const std::string block = "0000 00000000 00000000 0000";
  struct Case {
    const char* mark;
    std::vector<std::string> blocks;  // start, count
  } cases[] = {
      {"ffffffff", {"000002e800000100", "000001e800000100", "000000e800000100", "00000000000000e8"}},
      {"000001f4", {"000001f400000100", "000000f400000100", "00000000000000f4", "000002f4000000f4"}},
  };
  for (auto& c : cases) {
    Rec().clear();
    pod_.cmd("clear");
    // The status reply gives the first frame 0, the last frame 999 (0x3e7) and the mark, from
    // which the upload works out its blocks.
    script(0x110, std::string("00000000 000003e7 0000 ") + c.mark + " 00");
    for (size_t i = 0; i < c.blocks.size(); ++i) script(0x64, block);
    trace->Dispatch(1, 1);
    ASSERT_TRUE(WaitFor([&] {
      return Requests(pod_, "0064").size() == c.blocks.size() && Rec().count(0x2301, 0) >= 2;
    })) << c.mark;
    ASSERT_TRUE(WaitFor([] { return Rec().count(0x2301, 0) >= 2; }));
    std::vector<std::string> asked;
    // Skips the leading word and keeps two eight-digit fields, start and count.
    for (auto& r : Requests(pod_, "0064")) asked.push_back(r.substr(4, 16));
    EXPECT_EQ(asked, c.blocks) << c.mark;
    // One status request serves the whole upload; it is not repeated between blocks.
    EXPECT_EQ(Requests(pod_, "0110"), std::vector<std::string>{"0001"});
  }
}

TEST(TraceMan, BlocksStoreOnlyInsideTheClient) {
  OpenMan man;
  man.emuinf()[14] = 16;
  relay::Trace trace(&man, &man.cpuinf(), &man.emuinf(), nullptr);
  EXPECT_EQ(trace.GetFrameValue(0), nullptr);  // no client yet
  EXPECT_EQ(trace.ControlTrace(1, 1), -1);     // no card, but the client is made
  ASSERT_NE(trace.GetClient(), nullptr);
  // Marks a field the packet does not carry, so the check below can tell a cleared frame from one
  // that was left alone.
  for (int i = 0; i < 16; ++i) static_cast<TraceFrame*>(trace.GetFrameValue(i))->v[7] = 0xEE;
  // Ten frames of four flag bytes each, for sixteen asked.
  std::vector<unsigned char> packet(14, 0);
  packet[7] = 10;
  for (int i = 0; i < 10; ++i) packet.insert(packet.end(), {0, 0, 0, static_cast<unsigned char>(i + 1)});
  packet.resize(packet.size() + 8);  // the trailer
  const int length = static_cast<int>(packet.size());
  // Sixteen frames are asked and ten came: the ten are stored with their other fields zero, and
  // the six missing ones are cleared too.
  trace.StoreTraceData(packet.data(), 0, 16, length);
  for (int i = 0; i < 16; ++i) {
    auto* f = static_cast<TraceFrame*>(trace.GetFrameValue(i));
    EXPECT_EQ(f->v[1], i < 10 ? static_cast<unsigned>(i + 1) : 0u) << i;
    EXPECT_EQ(f->v[7], 0u) << i;
  }
  // A block reaching past the client's end stores what fits.
  trace.StoreTraceData(packet.data(), 12, 16, length);
  // From index 12 only four frames fit, so frame 15 gets the packet's fourth value.
  EXPECT_EQ(static_cast<TraceFrame*>(trace.GetFrameValue(15))->v[1], 4u);
  EXPECT_EQ(trace.GetFrameValue(16), nullptr);
  EXPECT_EQ(trace.GetFrameValue(-1), nullptr);
  // A pod claiming more frames than asked is held to the count.
  packet[7] = 200;
  trace.StoreTraceData(packet.data(), 0, 2, length);
  // A reply claiming more frames than it carries stores only those it has.
  trace.StoreTraceData(packet.data(), 0, 16, 14 + 8 + 4 * 3);
  // 34 bytes less the 14 in front and the 8 of the trailer leave 12, three frames of four bytes.
  // Frame 3 held 4 from the first store and is now cleared.
  EXPECT_EQ(static_cast<TraceFrame*>(trace.GetFrameValue(2))->v[1], 3u);
  EXPECT_EQ(static_cast<TraceFrame*>(trace.GetFrameValue(3))->v[1], 0u);
}

TEST(TraceMan, TheLargestTraceMemoryCostsOnlyWhatIsReached) {
  OpenMan man;
  man.emuinf()[14] = 0x7FFFFFFE;  // frames, as the pod says
  relay::Trace trace(&man, &man.cpuinf(), &man.emuinf(), nullptr);
  trace.ControlTrace(1, 1);
  ASSERT_NE(trace.GetClient(), nullptr);
  // Reaching the last frame makes only the one block that holds it, not the billions of bytes
  // before it.
  auto* last = static_cast<TraceFrame*>(trace.GetFrameValue(0x7FFFFFFD));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->v[0], 0u);
  last->v[0] = 5;
  // A second look finds the value written above, so a block once made is kept and not made anew.
  EXPECT_EQ(static_cast<TraceFrame*>(trace.GetFrameValue(0x7FFFFFFD))->v[0], 5u);
  EXPECT_EQ(trace.GetFrameValue(0x7FFFFFFE), nullptr);
}

TEST(TraceMan, NoClientForAnUnreadTraceSize) {
  OpenMan man;  // emulator information not read: 0x80000000 frames
  relay::Trace trace(&man, &man.cpuinf(), &man.emuinf(), nullptr);
  trace.SetTraceMode(1, 0x300);
  EXPECT_EQ(trace.GetClient(), nullptr);
  EXPECT_EQ(trace.GetTraceState()[0], 0);
  int info[12] = {5};
  trace.GetTraceInfo(info);
  // Without a client the caller's array is not written, so the 5 stays.
  EXPECT_EQ(info[0], 5);
}

TEST_F(CompanionTest, TraceCommandsCheckTheirEchoAndCapacity) {
  auto* trace = static_cast<relay::Trace*>(tab_.trace);
  int cond[9] = {};
  // The reply echoes 2 where 1 was asked, which makes the answer -1, yet the fields are still
  // handed out.
  script(0x61, "0002 0021 00000001 00000002 00000003 00000004 05 06 07 08");
  EXPECT_EQ(trace->GetTraceStatus(1, cond), -1);  // filled all the same
  EXPECT_EQ(cond[0], 0x21);
  EXPECT_EQ(cond[8], 8);
  int range[9] = {};
  script(0x68, "0001 0002 00000001000000020000000300000004000000050000000600000007");  // short
  // A short reply differs from a wrong echo: it gives -160 and range keeps its zeros.
  EXPECT_EQ(trace->GetTraceRange(1, range), -160);
  EXPECT_EQ(range[0], 0);

  unsigned long table[16] = {};
  std::string reply = "11";  // 17 entries for a table of 16
  for (int i = 0; i < 17; ++i) reply += "000000" + std::string(i < 15 ? "0" : "1") + "0123456789abcdefg"[i % 16];
  // Sets the address width to four bytes, to match the eight digits of each entry in the reply.
  man_.cpuinf()[5] = 4;
  script(0x301, reply);
  // The count byte 0x11 announces 17 entries. The call still succeeds, though the table has room
  // for only 16.
  EXPECT_EQ(trace->GetAddressTable(1, table), 0);
  EXPECT_EQ(table[1], 1u);
  EXPECT_EQ(tab_.trace->GetFrameValue(0), nullptr);  // no client: nothing to hand out
}
