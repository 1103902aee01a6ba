// The Relay companions booted by a manager on a TCP channel to the pod
// emulator, and their exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "pod_fixture.h"

using namespace tethertest;

namespace relaytest {

// Counts the communication time-out as the pod sees each request.
class TimeoutMan : public OpenMan {
 public:
  // Both accessors below work on this field, so a row that changes the time-out and puts it back
  // does so here, where the test can read it.
  long timeout0 = 5000;
  std::vector<long> atSend;
  int GetTimeout0(long* v) override {
    *v = timeout0;
    return 0;
  }
  int SetTimeout0(long v) override {
    timeout0 = v;
    return 0;
  }
  // The time-out is noted before the request is passed on, so the list holds the value in force
  // while the request is out, even when the row puts the old one back afterwards.
  int send(Postcard* c) override {
    atSend.push_back(timeout0);
    return OpenMan::send(c);
  }
};

class RelayTest : public PodRowTest {
 protected:
  void SetUp() override {
    PodRowTest::SetUp();
    lib_ = dlopen(ZELT_RELAY, RTLD_NOW | RTLD_LOCAL);
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks both
    // pointers.
    ASSERT_NE(lib_, nullptr) << dlerror();
    relayNew_ = reinterpret_cast<RelayNewFn>(dlsym(lib_, "RelayNew"));
    relayDelete_ = reinterpret_cast<RelayDeleteFn>(dlsym(lib_, "RelayDelete"));
    ASSERT_TRUE(relayNew_ && relayDelete_);
  }
  // The order matters: the relay's code lives in the library, so it must be deleted before
  // dlclose, and both go before the fixture ends the manager the relay was given.
  void TearDown() override {
    if (relay_) relayDelete_(relay_);
    if (lib_) dlclose(lib_);
    PodRowTest::TearDown();
  }
  // Keeps the result in relay_ for TearDown to delete; a test that deletes its relay itself must
  // set relay_ to null.
  RelayMan* make(TetherMan* man) { return relay_ = relayNew_(man, &man->cpuinf(), &man->emuinf(), nullptr); }

  using RelayNewFn = RelayMan* (*)(TetherMan*, PRCpuinf*, PREmuinf*, PRReginf*);
  using RelayDeleteFn = RelayMan* (*)(RelayMan*);
  void* lib_ = nullptr;
  RelayNewFn relayNew_ = nullptr;
  RelayDeleteFn relayDelete_ = nullptr;
  RelayMan* relay_ = nullptr;
};

}  // namespace relaytest

using relaytest::RelayTest;

TEST_F(RelayTest, OneManagerPerLibrary) {
  RelayMan* first = make(&man_);
  OpenMan other;
  // A second RelayNew hands back the existing relay, although it is given a different manager.
  EXPECT_EQ(relayNew_(&other, &other.cpuinf(), nullptr, nullptr), first);
  // A pointer that is not the library's is left alone.
  EXPECT_EQ(relayDelete_(reinterpret_cast<RelayMan*>(&other)), reinterpret_cast<RelayMan*>(&other));
  EXPECT_EQ(relayDelete_(nullptr), nullptr);
  // Still the first relay, so neither the foreign pointer nor null has ended it.
  EXPECT_EQ(relayNew_(&other, &other.cpuinf(), nullptr, nullptr), first);
}

TEST_F(RelayTest, MapsMemoryAndVersions) {
  useWidths(3);
  RelayMan* r = make(&man_);
  EXPECT_EQ(r->SetMap(2, 0x1000, 0x100, 5, 7), 0);
  // The size travels as the last address: 0x1000 + 0x100 - 1 = 0x10ff. Each address takes three
  // bytes because of useWidths(3).
  EXPECT_EQ(sent(), std::vector<std::string>{"0020 00020010000010ff050007"});
  // The way back reverses this: 0x10ff - 0x1000 + 1 gives the size 0x100.
  script(0x21, "001000 0010ff 85 0003");
  unsigned long start = 0;
  int size = 0, attribute = 0, options = 0;
  EXPECT_EQ(r->GetMap(2, start, size, attribute, options), 0);
  EXPECT_EQ(start, 0x1000u);
  EXPECT_EQ(size, 0x100);
  EXPECT_EQ(attribute, 0x85);

  CStringArray list;
  list.Add("old");
  // A count of zero still empties the list, so "old" must be gone.
  script(0x1b, "0000");
  EXPECT_EQ(r->GetVersion(list), 0);
  EXPECT_EQ(list.GetSize(), 0);
  // Two entries, each a length word and its characters: 2 and "AB", then 1 and "C".
  script(0x1b, "0002 0002 4142 0001 43");
  EXPECT_EQ(r->GetVersion(list), 2);
  EXPECT_STREQ(list[1], "C");
  script(0x1b, "0002 0005 41", "");  // shorter than announced
  EXPECT_EQ(r->GetVersion(list), -1);

  // Memory: never more bytes than asked, whatever the pod claims.
  sent();
  unsigned char buf[4] = {9, 9, 9, 9};
  int received = 7;
  // The reply claims and carries 16 bytes for the 2 asked; the 9 left in buf[2] shows that the
  // copy stopped in time.
  script(0x41, "0010 00 01020304050607080910111213141516");
  EXPECT_EQ(r->GetMem(0x123456, 2, buf, 0, received), 0);
  EXPECT_EQ(received, 2);
  EXPECT_EQ(buf[1], 2);
  EXPECT_EQ(buf[2], 9);
  EXPECT_EQ(sent(), std::vector<std::string>{"0041 123456000200"});
  // The pod's error 7 comes back as -7, and received falls from 2 to 0 rather than keeping its old
  // count.
  script(0x41, "", "1 7");
  EXPECT_EQ(r->GetMem(0x10, 2, buf, 0, received), -7);
  EXPECT_EQ(received, 0);
  // Reading the log also empties it, so the GetMem request does not show up in the comparison
  // below.
  sent();

  int first = 0, second = 0;
  script(0x1f, "0005");
  EXPECT_EQ(r->GetBreakInterruptState(first, second), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 5);
  EXPECT_EQ(r->SetBreakInterruptState(1, 0), 0);
  EXPECT_EQ(sent(), (std::vector<std::string>{"001f -", "001e 0000"}));

  int answer = 0;
  script(0x45, "01");
  EXPECT_EQ(r->CheckMem(1, 2, 3, answer), -1);
}

TEST_F(RelayTest, StepRunsWithAtLeastAMinute) {
  relaytest::TimeoutMan man;
  ManTab none;
  // The fixture's manager gives up the pod first, so that the recording manager can be woken on a
  // channel to it.
  man_.kill(none);
  UPChannel ch = channel();
  ASSERT_TRUE(man.wakeUp(&ch, 0, 0));
  RelayMan* r = make(&man);
  EXPECT_EQ(r->StepAddress(1, 0x10), 0);
  // The request goes out under 60000, and the 5000 set before is back once the row returns.
  EXPECT_EQ(man.atSend, std::vector<long>{60000});
  EXPECT_EQ(man.timeout0, 5000);
  // A time-out already above the minute is kept, not cut down to 60000.
  man.timeout0 = 90000;
  EXPECT_EQ(r->StepAddress(1, 0x10), 0);
  EXPECT_EQ(man.atSend.back(), 90000);
  // The relay was given a pointer to the local manager, so it must go before that manager does;
  // clearing relay_ keeps TearDown from deleting it twice.
  relayDelete_(r);
  relay_ = nullptr;
  man.kill(none);
}

TEST_F(RelayTest, MapAndMemoryOfTheEmulatedPod) {
  useWidths(3);
  // The pod must use the same address width as the host, or the fields after an address would be
  // read from the wrong place.
  pod_.cmd("width 3");
  RelayMan* r = make(&man_);
  ASSERT_EQ(r->SetMap(1, 0x1000, 0x100, 2, 0), 0);
  unsigned long start = 0;
  int size = 0, attribute = 0, options = 0;
  ASSERT_EQ(r->GetMap(1, start, size, attribute, options), 0);
  EXPECT_EQ(start, 0x1000u);
  EXPECT_EQ(size, 0x100);
  EXPECT_EQ(attribute, 2);

  const unsigned char bytes[3] = {0xA1, 0xB2, 0xC3};
  ASSERT_EQ(r->SetMem(0x123456, 3, bytes, 0), 0);
  unsigned char back[5] = {};
  int received = 0;
  // Reading starts one byte below the written range, so 0xA1 from 0x123456 lands in back[1] and
  // 0xC3 in back[3].
  ASSERT_EQ(r->GetMem(0x123455, 5, back, 0, received), 0);
  EXPECT_EQ(received, 5);
  EXPECT_EQ(back[1], 0xA1);
  EXPECT_EQ(back[3], 0xC3);
}

TEST_F(RelayTest, RegistersRunStateAndMapTableOfTheEmulatedPod) {
  ASSERT_EQ(man_.getCpuInf(nullptr), 0);  // the pod's widths: bank 1, address 4, registers 4
  RelayMan* r = make(&man_);
  int bank = 1;
  const int ids[2] = {3, 7};
  const int values[2] = {0x11223344, 0x55};
  ASSERT_EQ(r->SetReg(bank, ids, values, 2), 0);
  unsigned long got[2] = {9, 9};
  int count = 2;
  ASSERT_EQ(r->GetReg(bank, ids, got, count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(got[0], 0x11223344u);
  EXPECT_EQ(got[1], 0x55u);
  bank = 2;
  // The same register numbers read zero in bank 2, so the values written to bank 1 stay with that
  // bank.
  ASSERT_EQ(r->GetReg(bank, ids, got, count), 0);
  EXPECT_EQ(bank, 2);
  EXPECT_EQ(got[0], 0u);  // another bank

  unsigned long at = 0;
  ASSERT_EQ(r->RunAddress(0, 0x4000), 0);
  ASSERT_EQ(r->Stop(at), 0);
  EXPECT_EQ(at, 0x4000u);
  ASSERT_EQ(r->StepAddress(0, 0x4010), 0);
  ASSERT_EQ(r->StopNoStatus(at), 0);
  EXPECT_EQ(at, 0x4010u);

  ASSERT_EQ(r->SetMap(1, 0x1000, 0x100, 2, 0), 0);
  ASSERT_EQ(r->SetMap(3, 0x8000, 0x800, 4, 1), 0);
  // Of areas 1 and 3 only 3 is left, so the table must come back with one entry and not with a gap
  // for area 1.
  ASSERT_EQ(r->ClearMap(1), 0);
  unsigned n = 0;
  int* areas = new int[1]{};
  unsigned long* starts = nullptr;
  int *sizes = nullptr, *attributes = nullptr, *options = nullptr;
  // The pointers are passed by reference, so the call can hand back other arrays than it got.
  // Whatever they hold afterwards belongs to the caller and is freed with delete[].
  ASSERT_EQ(r->GetMapAll(n, areas, starts, sizes, attributes, options), 0);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(areas[0], 3);
  EXPECT_EQ(starts[0], 0x8000u);
  EXPECT_EQ(sizes[0], 0x800);
  EXPECT_EQ(attributes[0], 4);
  EXPECT_EQ(options[0], 1);
  delete[] areas;
  delete[] starts;
  delete[] sizes;
  delete[] attributes;
  delete[] options;
}

TEST_F(RelayTest, SendsAlsoInDummyMode) {
  ManTab none;
  man_.kill(none);
  UPChannel ch = channel();
  ASSERT_TRUE(man_.wakeUp(&ch, 0, 1));
  // Drops what waking the manager may have logged, so that the last check sees only the two calls
  // below.
  pod_.cmd("clear");
  RelayMan* r = make(&man_);
  EXPECT_EQ(man_.setTrap(1, 2), 0);  // the manager's own rows send nothing
  EXPECT_EQ(r->Run(3), 0);
  EXPECT_EQ(sent(), std::vector<std::string>{"0080 03"});
}
