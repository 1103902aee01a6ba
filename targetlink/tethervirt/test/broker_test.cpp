// The simulator brokers: binding tables, calls by id and by name, the
// legacy engines' connect and the registry value they read.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "simroad.h"
#include "testkit/sandbox.h"
#include "tethervirt/broker.h"
#include "win/error.h"
#include "win/registry.h"

namespace {

using simroad::FakeLibrary;

std::string NameOf(const virt::BindingEntry* table, int count, int id) {
  for (int i = 0; i < count; ++i)
    if (table[i].id == id) return table[i].name ? table[i].name : "";
  return "(no entry)";
}

TEST(SimBindingTables, IdsAndNames) {
  virt::Broker first("x");
  virt::BrokerKavel second("x");
  virt::BrokerVorn third("x");
  ASSERT_EQ(173, first.GetBindingCount());
  ASSERT_EQ(162, second.GetBindingCount());
  ASSERT_EQ(162, third.GetBindingCount());
  const virt::BindingEntry* t1 = virt::FirstTable();
  const virt::BindingEntry* t2 = virt::SecondTable();
  EXPECT_EQ(0x400, t1[5].id);
  EXPECT_EQ(0x202, t1[161].id);
  EXPECT_EQ(0x349, t1[172].id);
  EXPECT_EQ(0x202, t2[161].id);
  EXPECT_NE(t2, virt::ThirdTable());
  struct Row {
    const virt::BindingEntry* table;
    int count;
    int id;
    const char* name;
  } rows[] = {
      // The trace functions sit under their own ids in every table.
      {t1, 173, 0x65, "SetTraceMode"},
      {t1, 173, 0x60, "SetTraceCollectionMode"},
      {t2, 162, 0x65, "SetTraceMode"},
      {t2, 162, 0x60, "SetTraceCollectionMode"},
      {t1, 173, 0x66, ""},
      {t2, 162, 0x66, "GetTraceMode"},
      {t1, 173, 0x1a, "ControlInterrupt"},
      {t1, 173, 0x15, ""},
      {t2, 162, 0x15, "ControlInterrupt"},
      {t2, 162, 0x1a, ""},
      {t1, 173, 0x10a, "SetPerformanceMode"},
      {t2, 162, 0x10d, "SetPerformanceMode"},
      {t1, 173, 0x317, ""},
      {t2, 162, 0x317, "(no entry)"},
      {t1, 173, 0x348, "AddEventTX2"},
      {t1, 173, 0x313, "SetSeq"},
      {t2, 162, 0x76, "SetSeq"},
      {t1, 173, 0x400, "ConnectEx"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.name, NameOf(r.table, r.count, r.id)) << std::hex << r.id;
}

class BrokerTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(front_);
  }
  FakeLibrary front_{"Simulator.so"};
};

TEST_F(BrokerTest, OperationsReachWhatTheirTableBinds) {
  struct Row {
    std::unique_ptr<virt::Broker> broker;
    bool interrupt;    // ControlInterrupt (id 0x15) reaches the front
    bool performance;  // SetPerformanceMode (id 0x10d) reaches the front
  };
  Row rows[4];
  rows[0] = {std::make_unique<virt::Broker>("p"), false, false};
  rows[1] = {std::make_unique<virt::BrokerQuorA>("p"), false, false};
  rows[2] = {std::make_unique<virt::BrokerKavel>("p"), true, true};
  rows[3] = {std::make_unique<virt::BrokerVorn>("p"), true, true};
  for (Row& row : rows) {
    virt::Broker& b = *row.broker;
    front_->calls.clear();
    ASSERT_EQ(0, b.Load(0));
    virt::Status st = 0;
    EXPECT_EQ(row.interrupt ? 0 : 1, b.ControlInterrupt(7, &st));
    EXPECT_EQ(row.interrupt ? 1 : 0, front_->Count("ControlInterrupt 7"));
    EXPECT_EQ(row.performance ? 0 : 1, b.SetPerformanceMode(2, &st));
    int a = 0, c = 0, d = 0;
    EXPECT_EQ(1, b.GetTriggerTX(1, &a, &c, &d, &st));
    EXPECT_EQ(0, b.GetSeqTX(&st));
    // Bound everywhere: reaches the front and writes the status word.
    front_->status = 0x8001;
    EXPECT_EQ(0, b.Run(0, &st));
    EXPECT_EQ(0x8001u, st);
    EXPECT_EQ(0, b.SetTraceMode(1, 3, &st));
    EXPECT_EQ(1, front_->Count("SetTraceMode 1 3"));
    char* version = b.GetSimulatorVersion();
    ASSERT_NE(version, nullptr);
    delete[] version;
    EXPECT_EQ(0, b.Unload());
    // After Unload nothing is reached any more.
    EXPECT_EQ(1, b.Run(0, &st));
  }
}

TEST_F(BrokerTest, NameOperationsAndUnloadedLibrary) {
  virt::Broker b("first");
  virt::Status st = 0;
  // Not loaded: every operation finds nothing.
  EXPECT_EQ(1, b.Reset(0, &st));
  EXPECT_EQ(1, b.SetCurrentPath("C:\\p"));
  EXPECT_EQ(nullptr, b.GetSimulatorVersion());
  b.Load(0);
  EXPECT_EQ(0, b.SetProcessorName("VornD2"));
  EXPECT_EQ("VornD2", b.processor());
  EXPECT_EQ(1, front_->Count("SetProcessorName VornD2"));
  char** list = nullptr;
  EXPECT_EQ(0, b.GetProcessorName(&list));
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ("VornD1", list[0]);
  std::int32_t record[9] = {};
  EXPECT_EQ(0, b.GetTraceCollectionMode(0, record, &st));
  EXPECT_EQ(108, record[8]);
  b.Unload();
}

TEST_F(BrokerTest, SetRegistryStringWritesTheTextAndItsNul) {
  virt::Broker b("x");
  ASSERT_EQ(ERROR_SUCCESS, b.SetRegistryString("Software\\ZeltTest\\Cpu", "target", "TMP"));
  HKEY key{};
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ZeltTest\\Cpu", 0, KEY_READ, &key));
  char text[16] = {};
  DWORD size = sizeof text, type = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "target", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size));
  RegCloseKey(key);
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_EQ(4u, size);
  EXPECT_STREQ("TMP", text);
}

TEST_F(BrokerTest, LegacyVornEngineConnectsAndMendsTheProductCode) {
  FakeLibrary vorn("SimulatorVorn.so");
  ASSERT_TRUE(vorn);
  struct Row {
    unsigned code, expected;
  } rows[] = {{0x28D, 0x2A0}, {0x281, 0x281}, {0x280, 0x700}};
  for (const Row& row : rows) {
    simroad::SetProductCode(*vorn, row.code);
    virt::BrokerVornOLD b("VornD7");
    EXPECT_EQ(162, b.GetBindingCount());
    b.Load(0);
    void* block = nullptr;
    virt::Status st = 0;
    ASSERT_EQ(0, b.ConnectEx(&block, "VornD7", 1, &st));
    ASSERT_EQ(block, vorn->connectBlock);
    EXPECT_EQ(row.expected, (static_cast<unsigned>(vorn->connectBlock[9]) << 8) | vorn->connectBlock[10]);
    EXPECT_EQ("Connect 0 0", vorn->calls.back());
    // The legacy engine has no version text.
    EXPECT_EQ(nullptr, b.GetSimulatorVersion());
    b.Unload();
  }
  vorn->results["Connect"] = -7;
  virt::BrokerVornOLD b("VornD7");
  b.Load(0);
  void* block = nullptr;
  virt::Status st = 0;
  EXPECT_EQ(1, b.ConnectEx(&block, "VornD7", 0, &st));
  b.Unload();
  HKEY key{};
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, virt::kVornCpuKey, 0, KEY_READ, &key));
  char text[16] = {};
  DWORD size = sizeof text;
  RegQueryValueExA(key, "target", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  EXPECT_STREQ("VornD7", text);
}

TEST_F(BrokerTest, LegacyQuorEngineConnectsWithFamilyOne) {
  FakeLibrary quor("SimulatorQuor.so");
  ASSERT_TRUE(quor);
  virt::BrokerQuor b("QuorDG1");
  b.Load(0);
  void* block = nullptr;
  virt::Status st = 0;
  EXPECT_EQ(0, b.ConnectEx(&block, "QuorDG1", 0, &st));
  EXPECT_EQ("Connect 1 0", quor->calls.back());
  EXPECT_EQ(0, front_->Count("Connect"));
  b.Unload();
}

}  // namespace
