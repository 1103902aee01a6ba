// TetherManSim: the family broker chosen from the active project, the
// connection records, the callbacks from the front's own thread, shutdown,
// and the request operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "fakehost.h"
#include "simroad.h"
#include "testkit/sandbox.h"
#include "tethervirt/companions.h"
#include "tethervirt/tethermansim.h"

namespace {

using simroad::FakeLibrary;

struct Note {
  unsigned code, value;
  std::string text;
};
std::vector<Note> g_notes;

long Record(unsigned code, unsigned value, long extra) {
  g_notes.push_back({code, value, code == 0x2302 && extra ? reinterpret_cast<const char*>(extra) : ""});
  return 0;
}

class SimManagerTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(front_);
    g_notes.clear();
    man_ = new TetherManSim;
    UPChannel channel{};
    channel.kind = kChannelLocal;
    channel.notify = reinterpret_cast<NotifyFunction>(static_cast<IDispatch*>(app_.Get()));
    ASSERT_TRUE(man_->wakeUp(&channel, 0));
    man_->setProcesserName(CString("KavelD1"));
    man_->SetCallBackFunction(Record);
    man_->SetMessagePostFunction(Record);
  }
  void TearDown() override {
    ManTab tab;
    man_->kill(tab);
    man_->close();
    delete man_;
    zt::SandboxTest::TearDown();
  }
  int Connect(const char* family, PRFminf* info = nullptr) {
    app_->service->cpu = family;
    int start = 0;
    long value = 0;
    PRFminf scratch{};
    return man_->connect(&start, &value, info ? info : &scratch);
  }
  // Connects to the Kavel family and boots the companions.
  void Boot() {
    ASSERT_EQ(0, Connect("Kavel/C1"));
    ASSERT_TRUE(man_->boot(tab_, "Relay.dll", 0));
    ASSERT_NE(tab_.relay, nullptr);
  }
  virt::RelayMan& relay() { return *static_cast<virt::RelayMan*>(tab_.relay); }
  virt::TraceMan& trace() { return *static_cast<virt::TraceMan*>(tab_.trace); }

  FakeLibrary front_{"Simulator.so"};
  zc::ComPtr<zc::ComObject<simroad::FakeApplication>> app_ = zc::MakeObject<simroad::FakeApplication>();
  TetherManSim* man_ = nullptr;
  ManTab tab_;
};

TEST_F(SimManagerTest, FamilyPicksTheBrokerAndPrintReachesTheCallback) {
  const unsigned char bytes[] = {0x7F, 0x12, 0x34, 0x56};
  std::memcpy(front_->connectBlock + 11, bytes, 4);
  simroad::SetProductCode(*front_, 0x690);
  front_->connectBlock[1] = 0x01;
  front_->connectBlock[4] = 0x02;
  front_->connectBlock[8] = 0x37;
  front_->status = 0x800F;
  app_->service->cpu = "kavel/c1";
  int start = 0;
  long value = 0;
  PRFminf info{};
  ASSERT_EQ(0, man_->connect(&start, &value, &info));
  ASSERT_NE(CurrentBroker(), nullptr);
  EXPECT_EQ(typeid(virt::BrokerKavel), typeid(*CurrentBroker()));
  EXPECT_EQ(279, MessageSource());
  EXPECT_EQ(2, start);
  EXPECT_EQ(0x01000002, value);
  EXPECT_EQ(0x123456, info[5]);
  EXPECT_EQ(2, info[1]);
  EXPECT_EQ(0x690, info[4]);
  EXPECT_EQ(3, info[14]);
  EXPECT_EQ(7, info[15]);
  EXPECT_EQ(0x123456, man_->fminf()[5]);
  EXPECT_EQ(1, front_->Count("ConnectEx -1 KavelD1"));
  // The status word's low four bits are cleared after connecting.
  ASSERT_TRUE(man_->boot(tab_, "Relay.dll", 0));
  EXPECT_EQ(0x8000u, tab_.status->GetCpuStatus());

  front_.Fire(1, "x", 5);
  ASSERT_EQ(1u, g_notes.size());
  EXPECT_EQ(0x2302u, g_notes[0].code);
  EXPECT_EQ(0x01170005u, g_notes[0].value);
  EXPECT_EQ("x", g_notes[0].text);
}

TEST_F(SimManagerTest, VornTakesTheLegacyEngineUnlessTheCoreListsTheProcessor) {
  man_->setProcesserName(CString("VornD7"));
  EXPECT_EQ(1, Connect("Vorn"));  // no legacy engine here
  ASSERT_NE(CurrentBroker(), nullptr);
  EXPECT_EQ(typeid(virt::BrokerVornOLD), typeid(*CurrentBroker()));
  EXPECT_EQ(0, front_->Count("ConnectEx"));

  HMODULE core = LoadLibraryA(ZELT_ISSENGINE);
  ASSERT_NE(core, nullptr);
  man_->setProcesserName(CString("vornd1"));
  EXPECT_EQ(0, Connect("Vorn"));
  EXPECT_EQ(typeid(virt::BrokerVorn), typeid(*CurrentBroker()));
  EXPECT_EQ(1, front_->Count("ConnectEx"));
  FreeLibrary(core);
}

TEST_F(SimManagerTest, FailuresToFindAFamily) {
  // No family, nothing made, nothing loaded.
  EXPECT_EQ(1, Connect("Foo"));
  EXPECT_EQ(nullptr, CurrentBroker());
  app_->service->answerNull = true;
  EXPECT_EQ(1, Connect("Kavel/C"));
  app_->service->answerNull = false;
  // A failing host call is a failed connection, not an exception.
  app_->failObject = true;
  EXPECT_EQ(-1, Connect("Kavel/C"));
  app_->failObject = false;
  app_->service->fail = true;
  EXPECT_EQ(-1, Connect("Kavel/C"));
  EXPECT_EQ(0u, front_->calls.size());
  // A Quor family without its legacy engine connects nothing.
  app_->service->fail = false;
  EXPECT_EQ(1, Connect("Quor"));
  EXPECT_EQ(284, MessageSource());
  // Another unknown name keeps the existing broker.
  EXPECT_EQ(1, Connect("Foo"));
  EXPECT_EQ(typeid(virt::BrokerQuor), typeid(*CurrentBroker()));
}

TEST_F(SimManagerTest, CloseKeepsTheBrokerWhenDisconnectFails) {
  ASSERT_EQ(0, Connect("QuorA"));
  front_->results["DisConnect"] = -3;
  EXPECT_EQ(-3, man_->close());
  EXPECT_NE(CurrentBroker(), nullptr);
  front_->results.erase("DisConnect");
  EXPECT_EQ(0, man_->close());
  EXPECT_EQ(nullptr, CurrentBroker());
  EXPECT_EQ(2, front_->Count("DisConnect"));
  // Requests without a broker answer -1 and call nothing.
  unsigned long address = 0;
  EXPECT_EQ(-1, man_->setTrap(1, 0x100));
  EXPECT_EQ(-1, man_->getTrap(1, address));
  EXPECT_EQ(-1, man_->command(0, nullptr, nullptr));
}

TEST(SimManagerExports, TetherNewKeepsOneManager) {
  TetherMan* a = TetherNew("first");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, TetherNew("second"));
  EXPECT_EQ("first", a->name().str());
  TetherManSim other;
  TetherDelete(&other);
  TetherDelete(nullptr);
  EXPECT_EQ(a, TetherNew("third"));
  TetherDelete(a);
}

TEST_F(SimManagerTest, InformationRecords) {
  ASSERT_EQ(0, Connect("Kavel/C"));
  const unsigned char cpu[15] = {1, 2, 3, 4, 17, 6, 32, 0x34, 0x12, 9, 0x78, 0x56, 12, 13, 14};
  std::memcpy(front_->cpuBlock, cpu, sizeof cpu);
  PRCpuinf c{};
  ASSERT_EQ(0, man_->getCpuInf(&c));
  EXPECT_EQ(17, c[4]);
  EXPECT_EQ(0x1234, c[7]);  // as the front writes it: the host's order
  EXPECT_EQ(0x5678, c[9]);
  EXPECT_EQ(14, c[12]);
  EXPECT_EQ(3, c[13]);
  EXPECT_EQ(4, c[14]);
  front_->emuBlock[4] = 9;
  front_->emuBlock[25] = 0x00;
  front_->emuBlock[26] = 0x40;
  front_->emuBlock[42] = 0x78;
  PREmuinf e{};
  ASSERT_EQ(0, man_->getEmuInf(&e));
  EXPECT_EQ(0x4000, e[14]);
  EXPECT_EQ(0x78, e[19]);
  EXPECT_EQ(2, e[20]);
  front_->regBlock = {0, 2, 0, 7, 'P', 'C', 0, 0, 0, 0, 0, 0, 0, 1, 4, 0, 2, 'S', 'P', 0, 0, 0, 0, 0, 0, 1, 2, 2, 0, 8};
  PRReginf r{};
  ASSERT_EQ(0, man_->getRegInf(&r));
  ASSERT_EQ(2, r.count);
  EXPECT_EQ(7, r.second);
  EXPECT_STREQ("SP", r.entries[1].name);
  EXPECT_EQ(0x102, r.entries[1].a);
  EXPECT_EQ(8, r.entries[1].c);
  delete[] r.entries;
  front_->results["GetCpuInfo"] = -5;
  EXPECT_EQ(-5, man_->getCpuInf(&c));
  EXPECT_EQ(17, man_->cpuinf()[4]);
  CStringArray names;
  EXPECT_EQ(0, man_->getTargetProcessorName(names));
  ASSERT_EQ(1, names.GetSize());
  EXPECT_EQ("VornD1", names[0].str());
}

TEST_F(SimManagerTest, RequestsAndTheirRecords) {
  Boot();
  // Event records: the two 8-bit fields widened with sign.
  PRevent ev{};
  ev.v0 = 0xFF;
  ev.v1 = 2;
  ev.v2 = 3;
  ev.addr[0] = 0x1001;
  ev.extbus[1] = 9;
  EXPECT_EQ(0, man_->setEvent(4, ev, 1));
  ASSERT_EQ(13u, front_->eventRecord.size());
  EXPECT_EQ(-1, front_->eventRecord[0]);
  EXPECT_EQ(0x1001, front_->eventRecord[3]);
  EXPECT_EQ(9, front_->eventRecord[12]);
  PRevent back{};
  int mode = 0;
  EXPECT_EQ(0, man_->getEvent(4, back, mode));
  EXPECT_EQ(0xFF, back.v0);
  EXPECT_EQ(0x1001u, back.addr[0]);
  front_->results["AddEvent"] = -35;
  EXPECT_EQ(221, man_->setEvent(4, ev, 1));
  // Quor event records: the second table has no entry for them; the first
  // packs them little-endian.
  PReventtx_t q{};
  for (int i = 0; i < 9; ++i) q.m[i] = 0x10 + i;
  q.m[0] = 0x1FF;
  EXPECT_EQ(1, man_->setEventTX2(3, &q, 0x1AB, 0x01020304));
  ASSERT_EQ(0, Connect("QuorA"));
  EXPECT_EQ(0, man_->setEventTX2(3, &q, 0x1AB, 0x01020304));
  ASSERT_EQ(33u, front_->quorRecord.size());
  const std::vector<unsigned char>& rec = front_->quorRecord;
  EXPECT_EQ(0xFF, rec[0]);
  EXPECT_EQ(0x00, rec[1]);
  EXPECT_EQ(0x11, rec[2]);
  EXPECT_EQ(0x12, rec[3]);
  EXPECT_EQ(0x15, rec[15]);
  EXPECT_EQ(0xAB, rec[16]);
  EXPECT_EQ(0x18, rec[25]);
  EXPECT_EQ(0x04, rec[29]);
  EXPECT_EQ(0x01, rec[32]);
  // No binding table names GetTriggerTX.
  int a = 0, b = 0, c = 0;
  EXPECT_EQ(221, man_->getTriggerTX(1, &a, &b, &c));
  // RAM trace: n / 8 + 1 flag bytes cleared before the call.
  struct Row {
    long n;
    int cleared;
  } rows[] = {{8, 2}, {7, 1}, {17, 3}};
  for (const Row& row : rows) {
    unsigned char valid[4];
    std::memset(valid, 0xEE, sizeof valid);
    long ids[17] = {}, out[17] = {}, count = 0;
    unsigned char values[17] = {};
    EXPECT_EQ(0, man_->readRamtrace(row.n, ids, count, out, values, valid));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(i < row.cleared ? 0 : 0xEE, valid[i]) << row.n << " " << i;
  }
  unsigned long first = 0, second = 0;
  EXPECT_EQ(0, man_->readTimer(0, 0, first, second));
  EXPECT_EQ(777u, second);
  // Not served by the simulator.
  EXPECT_EQ(0, man_->setTraceMode(1, 2));
  EXPECT_EQ(-1, man_->setWaitBreak(1));
  EXPECT_EQ(0, man_->getIntrInf(nullptr));
  front_->results["GetIntrInfo"] = -2;
  EXPECT_EQ(221, man_->getIntrInf(nullptr));
  EXPECT_EQ(0, man_->controlEmulation(1));
  EXPECT_EQ(1, front_->Count("SetStopCondition 1"));
  // Command gives the front's result; its status word is not kept.
  unsigned char in[8] = {0, 0, 0x01, 0x01};
  void* out = nullptr;
  front_->results["Command"] = 2;
  EXPECT_EQ(2, man_->command(5, in, &out));
  EXPECT_EQ(1, front_->Count("Command 5 257"));
}

TEST_F(SimManagerTest, EmergencyFromTheFrontsThreadStopsTheTarget) {
  Boot();
  front_->status = 0x8001;
  EXPECT_EQ(0, relay().Run(0));
  EXPECT_EQ(0x8001u, tab_.status->GetCpuStatus());
  g_notes.clear();
  front_.Fire(0);
  EXPECT_EQ(0x8000u, tab_.status->GetCpuStatus());
  ASSERT_EQ(1u, g_notes.size());
  EXPECT_EQ(0x2200u, g_notes[0].code);
  // A step whose end is reported inside the call, on this thread.
  front_->emergencyInRun = true;
  g_notes.clear();
  EXPECT_EQ(0, relay().Run(1));
  ASSERT_EQ(1u, g_notes.size());
  // kill deletes the companions and hands back null pointers.
  ManTab tab;
  EXPECT_TRUE(man_->kill(tab));
  EXPECT_EQ(nullptr, tab.relay);
  EXPECT_EQ(nullptr, CurrentBroker());
  tab_ = ManTab{};
}

}  // namespace

namespace {

TEST_F(SimManagerTest, ConnectExUsesTheFrontWithTheFirstTable) {
  front_->status = 0x800F;
  int start = 0;
  long value = 0;
  PRFminf info{};
  char processor[] = "VornD3";
  ASSERT_EQ(0, man_->connectex(&start, processor, &value, &info));
  EXPECT_EQ(typeid(virt::Broker), typeid(*CurrentBroker()));
  EXPECT_EQ(1, front_->Count("ConnectEx -1 VornD3"));
  EXPECT_EQ(0, app_->objectCalls);  // the file view is not asked
  // The status word keeps its low bits here.
  ASSERT_TRUE(man_->boot(tab_, "", 0));
  EXPECT_EQ(0x800Fu, tab_.status->GetCpuStatus());
  // The first table: no event functions, ControlInterrupt under another id.
  EXPECT_EQ(1, relay().ControlInterrupt(1));
}

}  // namespace
