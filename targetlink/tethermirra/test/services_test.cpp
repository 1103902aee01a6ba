// The emulator object's services over a recording protocol manager and
// recording companions: the codes each operation sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mirra.h"
#include "recording_man.h"
#include "tether_testing.h"
#include "testkit/sandbox.h"
#include "tetherif/securitytest.h"

namespace {

using eventtest::RecordingMan;

class RecordingTrace : public TraceMan {
 public:
  std::vector<std::string> calls;
  void Dispatch(WPARAM, LPARAM) override {}
  const std::int32_t* GetTraceState() override { return state; }
  int SetTraceMode(int flags, int mode) override { return Note("SetTraceMode " + Two(flags, mode)); }
  int SetTraceOptions(int flags, const int* v) override {
    return Note("SetTraceOptions " + Two(flags, v[1]) + " " + std::to_string(v[2]) + " " + std::to_string(v[4]));
  }
  int SetAddressTable(int kind, const unsigned long* v) override {
    return Note("SetAddressTable " + Two(kind, static_cast<int>(v[15])));
  }
  std::int32_t state[12] = {};

 private:
  static std::string Two(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }
  int Note(const std::string& line) {
    calls.push_back(line);
    return 0;
  }
};

// The status companion double of Tether's tests, keeping the status table.
class RecordingStatus : public tethertest::RecordingStatus {
 public:
  std::vector<unsigned char> table;
  int formatFlags = -1;
  int SetStatusFormat(int flags, int, int count, const unsigned char* entries) override {
    formatFlags = flags;
    table.assign(entries, entries + (entries ? 4 * count : 0));
    return 0;
  }
};

// The emulator object with its records set by the test.
class TestMirra : public CTetherMirra {
 public:
  explicit TestMirra(TetherMan* man) : CTetherMirra(HMODULE(), man) {}
  void Target(int product, int controller, TraceMan* trace, StatusMan* status) {
    fminf_[4] = product;
    fminf_[1] = controller;
    tab_.trace = trace;
    tab_.status = status;
  }
  int& stealBits() { return stealClock_; }
  int linkLost() const { return linkLost_; }
};

class MirraServicesTest : public zt::SandboxTest {
 protected:
  void TearDown() override {
    mirra_.Target(0, 0, nullptr, nullptr);
    zt::SandboxTest::TearDown();
  }
  RecordingMan man_;
  RecordingTrace trace_;
  RecordingStatus status_;
  TestMirra mirra_{&man_};
};

long g_posts = 0;
long CountPost(unsigned, unsigned, long) { return ++g_posts; }

TEST_F(MirraServicesTest, TraceModesAndConditions) {
  mirra_.Target(0x200, 3, &trace_, &status_);
  EXPECT_EQ(0, mirra_.SetTraceMode(1, 3));
  EXPECT_EQ(0, mirra_.SetTraceMode(2, 3));
  EXPECT_EQ(0, mirra_.SetTraceMode(2, 7));
  EXPECT_EQ(0, mirra_.SetTraceMode(5, 0));
  std::vector<std::string> expected = {"SetTraceMode 1 770", "SetTraceMode 1 516", "SetTraceMode 1 514",
                                       "SetTraceMode 1 256"};
  EXPECT_EQ(expected, trace_.calls);
  // A running Quor target: refused, nothing sent.
  trace_.calls.clear();
  mirra_.Target(0x1000, 3, &trace_, &status_);
  status_.cpu = 1;
  EXPECT_EQ(-1, mirra_.SetTraceMode(2, 1));
  EXPECT_TRUE(trace_.calls.empty());
  status_.cpu = 0;
  EXPECT_EQ(0, mirra_.SetTraceMode(2, 1));
  EXPECT_EQ("SetTraceOptions 22 1 1 32768", trace_.calls.back());
  // A running Kavel/C1 target is still served.
  mirra_.Target(0x690, 3, &trace_, &status_);
  status_.cpu = 1;
  EXPECT_EQ(0, mirra_.SetTraceMode(1, 0));
  EXPECT_EQ("SetTraceMode 1 769", trace_.calls.back());
  status_.cpu = 0;
  // Sixteen addresses or nothing.
  std::vector<ULONG> values(16, 0);
  values[15] = 0xAB;
  CPtrArray table;
  for (int i = 0; i < 3; ++i) table.Add(&values[static_cast<std::size_t>(i)]);
  std::size_t before = trace_.calls.size();
  EXPECT_EQ(-1, mirra_.SetTraceAddressTable(0, table));
  EXPECT_EQ(before, trace_.calls.size());
  for (int i = 3; i < 16; ++i) table.Add(&values[static_cast<std::size_t>(i)]);
  EXPECT_EQ(0, mirra_.SetTraceAddressTable(1, table));
  EXPECT_EQ("SetAddressTable 6 171", trace_.calls.back());
}

TEST_F(MirraServicesTest, TimersFlashAndStealClock) {
  mirra_.Target(0x690, 3, &trace_, &status_);
  struct Row {
    int kind, code;
  } rows[] = {{1, 6}, {2, 7}, {3, 10}, {9, 5}};
  for (const Row& row : rows) {
    mirra_.ClearTimer(1, 2, row.kind);
    EXPECT_EQ("controlTimer 1 2 " + std::to_string(row.code), man_.calls.back());
  }
  ULONG single = 9, pairs[5][2] = {};
  mirra_.ReadTimerEx(0, 0, &single, pairs[0], pairs[1], pairs[2], pairs[3], pairs[4]);
  EXPECT_EQ(0u, single);
  EXPECT_EQ(9u, pairs[4][0]);
  EXPECT_EQ(0u, pairs[4][1]);

  man_.calls.clear();
  man_.results["controlFlashEx 10"] = -4;
  EXPECT_EQ(0, mirra_.ControlFlash(4, 0x10000, CString(""), nullptr, nullptr));
  ASSERT_EQ(2u, man_.calls.size());
  EXPECT_EQ("controlFlashEx 10 0 1 0", man_.calls[0]);
  EXPECT_EQ("controlFlashEx 9 0 1 0", man_.calls[1]);
  EXPECT_EQ(0, mirra_.ControlFlash(2, 0x12345, CString("External"), nullptr, nullptr));
  EXPECT_EQ("controlFlashEx 136 9029 1 0", man_.calls.back());
  EXPECT_EQ(0, mirra_.ControlFlash(2, 0x12345, CString("external"), nullptr, nullptr));
  EXPECT_EQ("controlFlashEx 8 9029 1 0", man_.calls.back());
  // No operation above 9: nothing sent.
  std::size_t sent = man_.calls.size();
  EXPECT_EQ(-1, mirra_.ControlFlash(12, 0, CString(""), nullptr, nullptr));
  EXPECT_EQ(sent, man_.calls.size());
  mirra_.Target(0x200, 3, &trace_, &status_);
  mirra_.ControlFlash(4, 0, CString(""), nullptr, nullptr);
  EXPECT_EQ("controlFlashEx 9 0 0 0", man_.calls.back());

  mirra_.Target(0x1000, 3, &trace_, &status_);
  struct Steal {
    int kept, kind, value, sent;
  } steals[] = {{4, 2, 1, 2}, {4, 2, 3, 6}, {0x104, 3, 5, 0x105}, {0x105, 3, 0, 4}};
  for (const Steal& s : steals) {
    mirra_.stealBits() = s.kept;
    EXPECT_EQ(0, mirra_.SetStealClock(s.kind, s.value));
    EXPECT_EQ("setStlClock " + std::to_string(s.sent), man_.calls.back());
    EXPECT_EQ(s.sent, mirra_.GetStealClock());
  }
  man_.results["setStlClock"] = -2;
  EXPECT_EQ(-2, mirra_.SetStealClock(4, 0));
  EXPECT_EQ(4, mirra_.GetStealClock());

  // Tune values of more than four bytes are refused.
  CByteArray data;
  for (unsigned char b : {0x12, 0x34}) data.Add(b);
  ULONG address = 0x100;
  EXPECT_EQ(0, mirra_.SetTuneData(1, &address, data, 0));
  EXPECT_EQ("setTuneData 1 256 4660 1 0", man_.calls.back());
  for (unsigned char b : {1, 2, 3}) data.Add(b);
  sent = man_.calls.size();
  EXPECT_EQ(-1, mirra_.SetTuneData(1, &address, data, 0));
  EXPECT_EQ(sent, man_.calls.size());
}

TEST_F(MirraServicesTest, KavelStatusRequest) {
  mirra_.Target(0x680, 3, &trace_, &status_);
  struct Row {
    std::vector<WORD> keys;
    std::vector<unsigned char> table;
  } rows[] = {
      {{0}, {0, 0, 0, 4, 2, 0, 4, 1}},
      {{14, 1}, {14, 0, 0, 8, 1, 1, 0, 2}},
      {{0, 10, 11, 1, 2}, {0, 0, 0, 4, 10, 0, 4, 2, 11, 0, 6, 2, 1, 1, 0, 2, 2, 1, 2, 1}},
      {{255, 3}, {3, 0, 0, 1}},
  };
  for (const Row& row : rows) {
    CWordArray keys;
    for (WORD k : row.keys) keys.Add(k);
    EXPECT_EQ(0, mirra_.SetStatusRequest(100, keys));
    EXPECT_EQ(1, status_.formatFlags);
    EXPECT_EQ(row.table, status_.table);
  }
  CWordArray none;
  EXPECT_EQ(0, mirra_.SetStatusRequest(0, none));
  EXPECT_EQ(0, status_.formatFlags);

  // Status field 0: 8 gives 5 when field 2 reads 1, else 2.
  struct Field {
    long read, second;
    int given;
  } fields[] = {{8, 1, 5}, {8, 0, 2}, {6, 1, 0}, {3, 1, 3}, {4, 1, 6}};
  for (const Field& f : fields) {
    status_.fields = {{0, f.read}, {2, f.second}};
    int value = -1;
    EXPECT_EQ(0, mirra_.GetStatusField(0, &value));
    EXPECT_EQ(f.given, value) << f.read << "/" << f.second;
  }
}

TEST_F(MirraServicesTest, TimeOutSuspensionAndSecurity) {
  mirra_.Target(0x680, 3, &trace_, &status_);
  EXPECT_EQ(0, mirra_.SetTargetTimeOut(7));
  EXPECT_EQ("setTimeOut 2", man_.calls.back());
  mirra_.SetTargetTimeOut(5);
  EXPECT_EQ("setTimeOut 5", man_.calls.back());
  mirra_.Target(0x200, 3, &trace_, &status_);
  std::size_t sent = man_.calls.size();
  EXPECT_EQ(0, mirra_.SetTargetTimeOut(7));
  EXPECT_EQ(sent, man_.calls.size());

  g_posts = 0;
  man_.SetMessagePostFunction(CountPost);
  EXPECT_EQ(0, mirra_.SuspendControl(1));
  EXPECT_EQ(0, mirra_.linkLost());
  EXPECT_NE(nullptr, man_.GetMessagePostFunction());
  man_.results["supendControl"] = -160;
  EXPECT_EQ(-160, mirra_.SuspendControl(1));
  EXPECT_EQ(1, mirra_.linkLost());
  EXPECT_EQ(nullptr, man_.GetMessagePostFunction());

  EXPECT_EQ(0, mirra_.SetSecurityNumber(CString("AZ")));
  EXPECT_EQ("415a", man_.securityText);
  EXPECT_EQ("setSecurityNumber 1", man_.calls.back());  // a number below 0x8000
  man_.results["setSecurityNumber"] = -224;
  EXPECT_EQ(1, mirra_.GetSerialNumber());
  EXPECT_EQ("", man_.securityText);
  man_.results["setSecurityNumber"] = -1;
  EXPECT_EQ(0, mirra_.GetSerialNumber());
  EXPECT_EQ(0, mirra_.RunSecurityTest());
  EXPECT_EQ("setSecurityTest 33", man_.calls.back());
  EXPECT_EQ(tetherif::kSecurityTestText, man_.securityText);
  man_.results["setSecurityCode"] = -3;
  man_.calls.clear();
  EXPECT_EQ(-3, mirra_.RunSecurityTest());
  EXPECT_EQ(1u, man_.calls.size());
}

TEST_F(MirraServicesTest, ControllerRegistersAndTheDisableWord) {
  mirra_.Target(0x690, 3, &trace_, &status_);
  CDWordArray values;
  values.Add(0x1234);
  EXPECT_EQ(0, mirra_.WriteControllerRegisters(0x80, values, 2));
  EXPECT_EQ("setControlerRegister 128 2 1 5", man_.calls.back());
  EXPECT_EQ((std::vector<unsigned char>{0x34, 0x12}), man_.registerBytes);
  std::size_t sent = man_.calls.size();
  EXPECT_EQ(-1, mirra_.WriteControllerRegisters(0x80, values, 3));
  EXPECT_EQ(sent, man_.calls.size());
  ULONG address = 0x90;
  int count = 3, answered = 0;
  CDWordArray read;
  EXPECT_EQ(0, mirra_.ReadControllerRegister(&address, &count, 2, 7, read, &answered));
  EXPECT_EQ("getControlerRegister 144 6 1 7", man_.calls.back());
  ASSERT_EQ(3, read.GetSize());
  EXPECT_EQ(0x1110u, read[0]);
  EXPECT_EQ(0x1514u, read[2]);
  EXPECT_EQ(2, answered);
  EXPECT_EQ(-1, mirra_.ReadControllerRegister(&address, &count, 3, 7, read, &answered));
  // The interrupt mask is bit 3 of the disable word.
  EXPECT_EQ(0, mirra_.SetInterruptMask(0));
  EXPECT_EQ("setDisable 8", man_.calls.back());
  EXPECT_EQ(0, mirra_.SetInterruptMask(1));
  EXPECT_EQ("setDisable 0", man_.calls.back());
  // Other pods: an empty list and nothing sent.
  mirra_.Target(0x200, 3, &trace_, &status_);
  sent = man_.calls.size();
  EXPECT_EQ(0, mirra_.ReadControllerRegister(&address, &count, 2, 7, read, &answered));
  EXPECT_EQ(0, read.GetSize());
  EXPECT_EQ(0, answered);
  EXPECT_EQ(sent, man_.calls.size());
}

TEST_F(MirraServicesTest, EventsGoThroughTheEventService) {
  mirra_.Target(0x200, 3, &trace_, &status_);
  auto* events = static_cast<CTetherEvent*>(mirra_.GetInterface(kTetherEvent));
  CTetherEventObject e;
  e.number = 2;
  e.kind = 2;
  e.status.value_ = 0;
  e.trigger.value_ = -1;
  e.address = 0x1001;
  EXPECT_EQ(0, events->SetEvent(&e));
  EXPECT_EQ("setEvent 2 -1", man_.calls.back());
  EXPECT_EQ(1u, man_.lastEvent.addr[2]);
  EXPECT_EQ(0, events->ClearAllEvents(1));
  EXPECT_EQ("clearTarget 14", man_.calls.back());
}

}  // namespace
