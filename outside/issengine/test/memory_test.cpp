// Memory areas, attributes, monitors, counters and configuration.
#include <gtest/gtest.h>

#include "engine_support.h"
#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/kobject.h"
#include "win/mapping.h"
#include "win/registry.h"

using namespace iss;

namespace {

class MemoryTest : public zt::SandboxTest {
 protected:
  void TearDown() override {
    disconnectSimulator();
    zt::SandboxTest::TearDown();
  }
};

TEST_F(MemoryTest, DefaultsWithoutRegistryValues) {
  InstanceInfo* in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  std::uint32_t v = 0;
  ASSERT_EQ(0, in->memoryMap->read(0x1000, &v, 1));
  EXPECT_EQ(0xCDu, v);
  EXPECT_EQ(8192u, in->traceManager->getTraceMaxCount());
  EXPECT_FALSE(in->configuration->getLogger());
}

TEST_F(MemoryTest, RegistryValuesApply) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, Configuration::kKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  DWORD initial = 0x11, size = 300, logger = 1;
  RegSetValueExA(key, "InitialValue", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&initial), 4);
  RegSetValueExA(key, "TraceBufferSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size), 4);
  RegSetValueExA(key, "Logger", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&logger), 4);
  RegCloseKey(key);
  InstanceInfo* in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  std::uint8_t b = 0;
  in->memoryMap->readNoRestriction(0x3000, &b, 1);
  EXPECT_EQ(0x11, b);
  EXPECT_EQ(100u * 8192u, in->traceManager->getTraceMaxCount());  // clamped to 100
  EXPECT_TRUE(in->configuration->getLogger());
}

TEST_F(MemoryTest, AttributesAndMonitors) {
  InstanceInfo* in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  struct Row {
    Address address;
    int fromProgram;
    int want;
  };
  const Row rows[] = {
      {0xFE0000, 1, -1},  // the program's store into program memory is refused
      {0xFE0000, 0, 0},   // the debugger's is not
      {0x1000, 1, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.want, in->memoryMap->write(r.address, 0x42, 1, r.fromProgram)) << std::hex << r.address;

  struct Recorder : IIOMemoryMonitor {
    std::vector<std::string>* log;
    std::string name;
    bool isTarget(Address a, int) const override { return a == 0x200; }
    void onWrite(Address, std::uint32_t, std::uint32_t v, int) override { log->push_back(name + std::to_string(v)); }
  };
  std::vector<std::string> log;
  for (const char* n : {"first", "second"}) {
    auto* m = new Recorder;
    m->log = &log;
    m->name = n;
    in->ioMonitorList->add(m);
  }
  in->memoryMap->write(0x200, 7, 1, 1);
  in->memoryMap->write(0x1200, 7, 1, 1);  // data area: no monitor
  EXPECT_EQ((std::vector<std::string>{"first7", "second7"}), log);
}

TEST_F(MemoryTest, AreaListManagement) {
  InstanceInfo* in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  CreateMemoryAreaInfo bad{0, 0, 0, 0x10, 0, 0, 0};
  EXPECT_NE(0, in->memoryMap->createMemoryArea(&bad));
  CreateMemoryAreaInfo wrap{9, 9, 0xFFFFFFF0, 0x20, 0, 0, 0};
  EXPECT_NE(0, in->memoryMap->createMemoryArea(&wrap));
  EXPECT_NE(0, in->memoryMap->deleteMemoryArea(42));
  EXPECT_EQ(0, in->memoryMap->deleteAllMemoryArea());
  EXPECT_EQ(0, in->memoryAreaList->getCount());
}

// Overlapping areas answer in list order; each answer comes with the
// addresses that share it, and the answers follow creation and deletion.
TEST_F(MemoryTest, FindAreaFollowsListOrderAndChanges) {
  InstanceInfo* in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  MemoryMap& map = *in->memoryMap;
  ASSERT_EQ(0, map.deleteAllMemoryArea());
  CreateMemoryAreaInfo wide{1, 1, 0x1000, 0x1000, 0, 0, 0};
  CreateMemoryAreaInfo inner{2, 2, 0x1800, 0x100, 1, 0, 0};  // behind wide in the list
  CreateMemoryAreaInfo top{3, 3, 0xFFFFFF00u, 0x100, 0, 0, 0};
  ASSERT_EQ(0, map.createMemoryArea(&wide));
  ASSERT_EQ(0, map.createMemoryArea(&inner));
  ASSERT_EQ(0, map.createMemoryArea(&top));
  struct Row {
    Address address;
    int number;  // 0: none
    Address first, last;
  };
  const Row rows[] = {
      {0, 0, 0, 0xFFF},
      {0xFFF, 0, 0, 0xFFF},
      {0x1000, 1, 0x1000, 0x1FFF},
      {0x1850, 1, 0x1000, 0x1FFF},
      {0x1FFF, 1, 0x1000, 0x1FFF},
      {0x2000, 0, 0x2000, 0xFFFFFEFFu},
      {0xFFFFFF00u, 3, 0xFFFFFF00u, 0xFFFFFFFFu},
      {0xFFFFFFFFu, 3, 0xFFFFFF00u, 0xFFFFFFFFu},
  };
  auto check = [&](const Row& row) {
    Address first = 1, last = 0;
    MemoryArea* a = map.findArea(row.address, first, last);
    EXPECT_EQ(row.number, a ? static_cast<int>(a->getNumber()) : 0) << std::hex << row.address;
    EXPECT_EQ(a, map.findArea(row.address));
    EXPECT_EQ(row.first, first) << std::hex << row.address;
    EXPECT_EQ(row.last, last) << std::hex << row.address;
  };
  for (const Row& row : rows) check(row);

  const std::uint32_t generation = map.areaGeneration();
  ASSERT_EQ(0, map.deleteMemoryArea(1));
  EXPECT_NE(generation, map.areaGeneration());
  const Row after[] = {{0x1000, 0, 0, 0x17FF},
                       {0x1800, 2, 0x1800, 0x18FF},
                       {0x18FF, 2, 0x1800, 0x18FF},
                       {0x1900, 0, 0x1900, 0xFFFFFEFFu}};
  for (const Row& row : after) check(row);
  // A program store into the program area that now answers is refused.
  std::uint32_t v = 0x55;
  EXPECT_NE(0, map.write(0x1850, v, 1, 1));
  ASSERT_EQ(0, map.deleteAllMemoryArea());
  check(Row{0x1850, 0, 0, 0xFFFFFFFFu});
}

TEST_F(MemoryTest, AccessCountersInSharedMemory) {
  InstanceInfo* in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  const Address start = 0x2000;
  const std::uint32_t size = 0x40;
  CreateMemoryAreaInfo info{5, 5, start, size, 0, 1, 0};  // counter size type 1
  ASSERT_EQ(0, in->memoryMap->createMemoryArea(&info));
  EXPECT_EQ(1, in->memoryAccessCounter->getCounterSizeType(start));
  ASSERT_EQ(1u, in->memoryAccessCounter->getCounterList().size());  // the parts' own areas have none
  const MACData* mac = in->memoryAccessCounter->getCounterList()[0];
  EXPECT_EQ(5u, mac->getNumber());
  EXPECT_EQ(size * 7, mac->getAccessCountLogSize());
  EXPECT_TRUE(mac->isMasterArea());
  HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, "quorsim005.mem");
  ASSERT_TRUE(h);
  const auto* view = static_cast<const std::uint16_t*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, size * 7));
  ASSERT_NE(nullptr, view);
  in->bus->read(start + 1, 1);
  in->bus->read(start + 4, 4);
  in->bus->write(start + 6, 1, 2);
  EXPECT_EQ(0, view[0]);
  EXPECT_EQ(1, view[1]);        // unit 0: byte read at offset 1
  EXPECT_EQ(1, view[14 + 6]);   // unit 1: word read
  EXPECT_EQ(1, view[14 + 12]);  // unit 1: halfword write at offset 2
  UnmapViewOfFile(view);
  CloseHandle(h);
  EXPECT_EQ(0, in->memoryAccessCounter->deleteCounter(5));
  EXPECT_EQ(0, in->memoryAccessCounter->getCounterSizeType(start));
}

TEST_F(MemoryTest, TraceModesAndTypes) {
  InstanceInfo* in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  TraceManager& trace = *in->traceManager;
  std::vector<std::uint8_t> zeros(16, 0);
  in->memoryMap->writeNoRestriction(0xFE0000, zeros.data(), 16);
  struct Row {
    int mode;
    std::vector<std::uint32_t> types;  // after two instructions, a data store and an I/O load
  };
  // Nothing while the write mode is off (as the trace starts).
  in->execution->executeStepAddress(2, 0xFE0000);
  in->bus->write(0x1000, 3, 2);
  EXPECT_EQ(0u, trace.getTraceCount());
  trace.setTraceWriteMode(1);
  const Row rows[] = {
      {0, {128, 128, 17, 64}}, {1, {128, 128}},         {2, {17}}, {3, {128, 128, 17}}, {4, {64}}, {5, {128, 128, 64}},
      {6, {17, 64}},           {7, {128, 128, 17, 64}},
  };
  for (const Row& r : rows) {
    trace.clearTraceData();
    trace.setMode(r.mode);
    in->execution->executeStepAddress(2, 0xFE0000);
    in->bus->write(0x1000, 3, 2);
    in->bus->read(0x100, 1);
    std::vector<std::uint32_t> types;
    for (std::uint32_t i = 0; i < trace.getTraceCount(); ++i) types.push_back(trace.getTraceInfo(i)->type);
    EXPECT_EQ(r.types, types) << "mode " << r.mode;
  }
  const TraceInfo* store = trace.getTraceInfo(2);
  EXPECT_EQ(0x1000u, store->value1);
  EXPECT_EQ(3u, store->value2);
  EXPECT_EQ(2, store->accessSize);
  EXPECT_EQ(nullptr, trace.getTraceInfo(1u << 30));

  // a full buffer without overwrite keeps its frames; full break stops a run
  trace.configure(1);
  trace.setMode(1);
  trace.setOverWrite(false);
  trace.setFullBreak(true);
  in->execution->executeStepAddress(10000, 0xFE0000);
  EXPECT_TRUE(trace.isFullTraceData());
  EXPECT_EQ(8192u, in->executeCycle->getExecuteCount() - 18);  // nine runs of two steps before
  EXPECT_EQ(0xFE0000u, trace.getTraceInfo(0)->value1);
  trace.setTraceWriteMode(0);
  trace.clearTraceData();
  in->execution->executeStepAddress(1, 0xFE0000);
  EXPECT_EQ(0u, trace.getTraceCount());
}

TEST_F(MemoryTest, RegistersAreViewsOfOneBuffer) {
  InstanceInfo* in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  RegisterMap& map = *in->registerMap;
  ASSERT_TRUE(map.write(12, "XWA1", 0x11223344));
  EXPECT_EQ(0x3344u, map.read(13, "RWA1"));
  EXPECT_EQ(0x1122u, map.read(13, "QWA1"));
  EXPECT_EQ(0x44u, map.read(14, "RA1"));
  EXPECT_EQ(0x33u, map.read(14, "RW1"));
  EXPECT_EQ(0x22u, map.read(14, "QA1"));
  ASSERT_TRUE(map.write(0, "XWA", 0xAABBCCDD));  // the current names view bank 0
  EXPECT_EQ(0xAABBCCDDu, map.read(12, "XWA0"));
  EXPECT_EQ(nullptr, map.getRegisterByName(99, "XWA0"));
  map.write(16, "SR", 0x0300);
  EXPECT_EQ(0x0300u, map.read(16, "SR"));
  map.reset();
  EXPECT_EQ(0u, map.read(16, "SR"));
}

// The current names view the bank of SR bits 8-9, the primed names the one before.
TEST_F(MemoryTest, CurrentNamesFollowTheBank) {
  InstanceInfo* in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  RegisterMap& map = *in->registerMap;
  for (int b = 0; b < 4; ++b) map.write(12, "XWA" + std::to_string(b), 0x11111111u * (b + 1));
  struct Row {
    std::uint32_t sr, xwa, primed;
  };
  const Row rows[] = {
      {0xF800, 0x11111111, 0x44444444}, {0xF900, 0x22222222, 0x11111111}, {0xFB00, 0x44444444, 0x33333333}};
  for (const Row& r : rows) {
    map.write(16, "SR", r.sr);
    EXPECT_EQ(r.xwa, map.read(0, "XWA")) << std::hex << r.sr;
    EXPECT_EQ(r.primed, map.read(16, "XWA'")) << std::hex << r.sr;
    EXPECT_EQ(r.xwa & 0xFF, map.read(8, "A"));
    EXPECT_EQ(r.primed >> 16, map.read(16, "QWA'"));
  }
  map.write(16, "SR", 0xFA00);
  map.write(4, "BC", 0xBEEF);
  EXPECT_EQ(0xBEEFu, map.read(13, "RBC2"));
  EXPECT_EQ(32 + 2 * 16 + 4, map.getRegisterByName(4, "BC")->getOffset());
  map.write(16, "F'", 0x5A);  // F' is its own register
  EXPECT_EQ(0x5Au, map.read(16, "F'"));
  EXPECT_EQ(0u, map.read(16, "F"));
}

// Every core name and group the front's Vorn rows name exists.
TEST_F(MemoryTest, VornRowsResolve) {
  struct Rows {
    std::vector<std::string> names;
    int group;
  };
  std::vector<Rows> rows = {
      {{"PC", "XIX", "XIY", "XIZ", "XNSP", "XSP", "SR", "F"}, 16},
      {{"INTNEST"}, 15},
      {{"IX", "IY", "IZ", "SP", "WA", "BC", "DE", "HL"}, 4},
      {{"XWA", "XBC", "XDE", "XHL"}, 0},
      {{"W", "A", "B", "C", "D", "E", "H", "L"}, 8},
      {{"XWA'", "XBC'", "XDE'", "XHL'", "WA'",  "BC'",  "DE'", "HL'", "F'",  "W'",  "A'",  "B'",  "C'",  "D'", "E'",
        "H'",   "L'",   "QWA'", "QBC'", "QDE'", "QHL'", "QW'", "QA'", "QB'", "QC'", "QD'", "QE'", "QH'", "QL'"},
       16},
      {{"QWA0", "QBC0", "QDE0", "QHL0", "QIX", "QIY", "QIZ", "QSP"}, 13},
      {{"QW0", "QA0", "QB0", "QC0", "QD0",  "QE0",  "QH0",  "QL0",  "IXH",  "IXL",  "IYH",  "IYL",
        "IZH", "IZL", "SPH", "SPL", "QIXH", "QIXL", "QIYH", "QIYL", "QIZH", "QIZL", "QSPH", "QSPL"},
       14},
  };
  for (int b = 0; b < 4; ++b) {
    std::string n = std::to_string(b);
    rows.push_back({{"XWA" + n, "XBC" + n, "XDE" + n, "XHL" + n}, 12});
    rows.push_back({{"RWA" + n, "RBC" + n, "RDE" + n, "RHL" + n, "QWA" + n, "QBC" + n, "QDE" + n, "QHL" + n}, 13});
    rows.push_back({{"RW" + n, "RA" + n, "RB" + n, "RC" + n, "RD" + n, "RE" + n, "RH" + n, "RL" + n, "QW" + n, "QA" + n,
                     "QB" + n, "QC" + n, "QD" + n, "QE" + n, "QH" + n, "QL" + n},
                    14});
  }
  for (const char* part : {"VornD2", "VornD1"}) {
    InstanceInfo* in = connectSimulator(part, 0);
    ASSERT_NE(nullptr, in);
    for (const Rows& r : rows)
      for (const std::string& name : r.names)
        EXPECT_NE(nullptr, in->registerMap->getRegisterByName(r.group, name)) << part << " " << name << " " << r.group;
    int channels = std::string(part) == "VornD2" ? 4 : 8;
    for (int c = 0; c < channels; ++c)
      for (const char* d : {"XDMAS", "XDMAD", "XDMAM", "XDMAC"})
        EXPECT_NE(nullptr, in->registerMap->getRegisterByName(15, d + std::to_string(c))) << part << d << c;
    EXPECT_EQ(nullptr, in->registerMap->getRegisterByName(15, "XDMAS" + std::to_string(channels)));
  }
}

}  // namespace
