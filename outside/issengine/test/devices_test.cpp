// Device models as the core receives them.
#include <gtest/gtest.h>

#include <set>

#include "engine_support.h"
#include "testkit/sandbox.h"

using namespace iss;
using isstest::ListNames;

namespace {

class DeviceTest : public zt::SandboxTest {
 protected:
  void TearDown() override {
    disconnectSimulator();
    zt::SandboxTest::TearDown();
  }
};

TEST_F(DeviceTest, CpuListsByFamily) {
  struct Row {
    int family;
    std::vector<std::string> names;
  };
  const Row rows[] = {
      {0, {"VornD1", "VornD2", "VornD3", "VornD4", "VornD5"}},
      {1, {}},
      {2, {"QuorD1", "QuorD2", "QuorD3", "QuorD4"}},
      {3, {"KavelD3"}},
      {4, {"KavelD1", "KavelD2"}},
      {7, {}},
  };
  for (const Row& row : rows) {
    char* list = nullptr;
    ASSERT_EQ(0, getCpuList(row.family, &list));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(row.names, ListNames(list)) << "family " << row.family;
  }
}

TEST_F(DeviceTest, VornD2Connection) {
  InstanceInfo* in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  EXPECT_EQ(0, getCpuType());
  ASSERT_EQ(3, in->memoryAreaList->getCount());
  const std::uint32_t areas[3][4] = {{1, 0x0, 0x1000, 2}, {2, 0x1000, 0x2000, 0}, {3, 0xFE0000, 0x20000, 1}};
  for (int i = 0; i < 3; ++i) {
    MemoryArea* a = in->memoryAreaList->get(i);
    EXPECT_EQ(areas[i][0], a->getNumber());
    EXPECT_EQ(areas[i][1], a->getStart());
    EXPECT_EQ(areas[i][2], a->getSize());
    EXPECT_EQ(areas[i][3], a->getAttribute());
  }
  const char* names[] = {"DMAController", "CSWaitController", "InterruptController", "TimerController"};
  ASSERT_EQ(4, in->controllerMap->getCount());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(names[i], in->controllerMap->nameAt(i));
  // monitors in list order: interrupt, CS wait, DMA, timer
  ASSERT_EQ(4, in->ioMonitorList->getCount());
  EXPECT_EQ(in->controllerMap->find("InterruptController"), in->ioMonitorList->get(0));
  EXPECT_EQ(in->controllerMap->find("CSWaitController"), in->ioMonitorList->get(1));
  EXPECT_EQ(in->controllerMap->find("DMAController"), in->ioMonitorList->get(2));
  EXPECT_EQ(in->controllerMap->find("TimerController"), in->ioMonitorList->get(3));
  auto* ic = dynamic_cast<InterruptController*>(in->controllerMap->find("InterruptController"));
  ASSERT_NE(nullptr, ic);
  EXPECT_EQ(56, ic->getInterruptInfoCount());
  ASSERT_EQ(2, in->exceptionMediator->getCount());
  EXPECT_STREQ("NMI", in->exceptionMediator->getEntry(0).name);
  EXPECT_EQ(1u, in->exceptionMediator->getEntry(0).value);
  EXPECT_STREQ("RESET", in->exceptionMediator->getEntry(1).name);
  EXPECT_EQ(2u, in->exceptionMediator->getEntry(1).value);
}

// The log header's first bytes name the object reader of the part's family.
TEST_F(DeviceTest, LogHeaderNamesTheFamilyReader) {
  const struct {
    const char* part;
    int family;
    const char* id;
  } rows[] = {{"VornD2", 0, "DVorn0"}, {"QuorD1", 2, "Quor00"}, {"KavelD1", 3, "ISSENG"}};
  for (const auto& row : rows) {
    InstanceInfo* in = connectSimulator(row.part, 0);
    ASSERT_NE(nullptr, in) << row.part;
    EXPECT_EQ(row.family, in->family) << row.part;
    EXPECT_EQ(std::string(row.id), std::string(reinterpret_cast<const char*>(in->executionLog->getLogHeader()), 6));
  }
}

TEST_F(DeviceTest, UnknownOrPathNamesAreRefused) {
  for (const char* name : {"NoSuch", "", "../VornD2", "Vorn/D2"}) {
    ErrorStatus::reset();
    EXPECT_EQ(nullptr, connectSimulator(name, 0)) << name;
    EXPECT_NE(0, ErrorStatus::getErrorCode()) << name;
  }
  EXPECT_EQ(-1, getCpuType());
}

TEST_F(DeviceTest, ThrowingBuildIsRefusedWithoutLeaks) {
  setDeviceFolder(ZELT_FAIL_DEVICE_FOLDER);
  ErrorStatus::reset();
  EXPECT_EQ(nullptr, connectSimulator("FailD9", 0));
  EXPECT_EQ(kErrorResource, ErrorStatus::getErrorCode());
  setDeviceFolder("");
  EXPECT_NE(nullptr, connectSimulator("VornD2", 0));  // the core is usable afterwards
}

TEST_F(DeviceTest, TimerAndDmaRecords) {
  InstanceInfo* in = connectSimulator("VornD1", 0);
  ASSERT_NE(nullptr, in);
  auto* timers = dynamic_cast<TimerControllerVorn*>(in->controllerMap->find("TimerController"));
  ASSERT_NE(nullptr, timers);
  ASSERT_EQ(16u, timers->timers().size());
  const CreateTimerVornInfo& t3 = timers->timers()[3];
  EXPECT_EQ(3u, +t3.number);
  EXPECT_EQ(25u, +t3.interruptIndex);
  EXPECT_EQ(0x110Cu, +t3.registerA);
  EXPECT_EQ(0xC0u, +t3.maskA);
  EXPECT_EQ(0x1108u, +t3.registerB);
  EXPECT_EQ(6, +t3.bitB);
  EXPECT_EQ(std::vector<std::uint32_t>{0}, timers->listOf(t3));
  EXPECT_EQ(0x110Bu, +t3.registerC);
  EXPECT_EQ(1u, +t3.widthC);
  EXPECT_EQ(0x10E1u, +t3.registerD);
  EXPECT_EQ(0x110Cu, +t3.registerE);
  EXPECT_EQ(0u, +t3.first);
  // the paired timers take the second 8-bit timer's interrupt and list {1, 0}
  EXPECT_EQ(23u, +timers->timers()[12].interruptIndex);
  EXPECT_EQ((std::vector<std::uint32_t>{1, 0}), timers->listOf(timers->timers()[12]));

  in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  auto* dma = dynamic_cast<DMAControllerVorn*>(in->controllerMap->find("DMAController"));
  ASSERT_NE(nullptr, dma);
  ASSERT_EQ(4u, dma->channels().size());
  const CreateDMAVornInfo& c3 = dma->channels()[3];
  EXPECT_EQ((std::vector<std::uint32_t>{3, 0x89, 0x8A, 55, 0xA6, 4}),
            (std::vector<std::uint32_t>{c3.channel, c3.register1, c3.register2, c3.interruptIndex, c3.priorityRegister,
                                        c3.bit}));
  // Each part's channels end on its own sources, with its own priority
  // registers.
  const struct {
    const char* part;
    std::vector<std::uint32_t> sources, priorities;
  } parts[] = {
      {"VornD2", {52, 53, 54, 55}, {0xA5, 0xA5, 0xA6, 0xA6}},
      {"VornD3", {40, 41, 42, 43}, {0xA0, 0xA0, 0xA1, 0xA1}},
      {"VornD4", {52, 53, 54, 55, 56, 57, 58, 59}, {0xF1, 0xF1, 0xF2, 0xF2, 0xF3, 0xF3, 0xF4, 0xF4}},
  };
  for (const auto& p : parts) {
    SCOPED_TRACE(p.part);
    InstanceInfo* part = connectSimulator(p.part, 0);
    ASSERT_NE(nullptr, part);
    auto* channels = dynamic_cast<DMAControllerVorn*>(part->controllerMap->find("DMAController"));
    ASSERT_NE(nullptr, channels);
    std::vector<std::uint32_t> sources, priorities;
    for (const CreateDMAVornInfo& c : channels->channels()) {
      sources.push_back(c.interruptIndex);
      priorities.push_back(c.priorityRegister);
    }
    EXPECT_EQ(p.sources, sources);
    EXPECT_EQ(p.priorities, priorities);
  }
  in = connectSimulator("VornD2", 0);
  ASSERT_NE(nullptr, in);
  auto* cs = dynamic_cast<CSWaitControllerVorn*>(in->controllerMap->find("CSWaitController"));
  ASSERT_NE(nullptr, cs);
  EXPECT_EQ((std::vector<std::uint32_t>{0xC2, 0x40, 0x2000, 0xFDE000}), cs->area2Extra());
  EXPECT_EQ(0, cs->getWait(0x2000));  // wait registers at reset
}

// In a run the timer's source is taken through its vector.
TEST_F(DeviceTest, KavelTimerInterruptTakenInARun) {
  InstanceInfo* in = connectSimulator("KavelD3", 0);
  ASSERT_NE(nullptr, in);
  std::vector<std::uint8_t> code(0x100, 0);
  in->memoryMap->writeNoRestriction(0xC000, code.data(), static_cast<int>(code.size()));
  const std::uint8_t vector[2] = {0x00, 0xD0};  // source 10 at 0xFFFC - 2 x 9
  in->memoryMap->writeNoRestriction(0xFFEA, vector, 2);
  in->memoryMap->write(0x1C, 4, 1, 1);
  in->memoryMap->write(0x1A, 0x38, 1, 1);  // divider 2: the source after 8 cycles
  ASSERT_EQ(0, in->execution->executeStepAddress(8, 0xC000));
  EXPECT_EQ(0xC008u, in->programCounter->read());
  ASSERT_EQ(0, in->execution->executeStepAddress(1, 0xC008));
  EXPECT_EQ(0xD001u, in->programCounter->read());
}

// A program store to a channel's request bit moves its units through the
// processor's DMA control registers.
TEST_F(DeviceTest, DmaChannelsTransferOnRequest) {
  struct Row {
    std::uint32_t mode, count;
    bool burst;
    std::vector<std::uint8_t> destination;  // bytes at 0x1100..0x1103 after one request
    std::uint32_t countAfter;
    bool ended;
  };
  const Row rows[] = {
      {5 << 2, 3, true, {1, 2, 3, 0xCD}, 0, true},            // both increment, burst: the whole count
      {5 << 2, 3, false, {1, 0xCD, 0xCD, 0xCD}, 2, false},    // one unit a request
      {(5 << 2) | 1, 2, true, {1, 2, 3, 4}, 0, true},         // words
      {2 << 2, 3, true, {3, 0xCD, 0xCD, 0xCD}, 0, true},      // destination fixed: the last unit stays
      {7 << 2, 3, true, {0xCD, 0xCD, 0xCD, 0xCD}, 3, false},  // no such addressing: nothing moves
  };
  for (const Row& row : rows) {
    InstanceInfo* in = connectSimulator("VornD2", 0);
    ASSERT_NE(nullptr, in);
    IStepper* cpu = in->execution->stepper();
    const std::uint8_t source[4] = {1, 2, 3, 4};
    in->memoryMap->writeNoRestriction(0x1000, source, 4);
    ASSERT_TRUE(cpu->writeControl("DMAS1", 0x1000));
    ASSERT_TRUE(cpu->writeControl("DMAD1", 0x1100));
    ASSERT_TRUE(cpu->writeControl("DMAC1", row.count));
    ASSERT_TRUE(cpu->writeControl("DMAM1", row.mode));
    in->memoryMap->write(0x8A, row.burst ? 0x02 : 0, 1, 1);
    in->memoryMap->write(0x89, 0x02, 1, 1);
    std::uint8_t got[4] = {};
    in->memoryMap->readNoRestriction(0x1100, got, 4);
    EXPECT_EQ(row.destination, std::vector<std::uint8_t>(got, got + 4)) << row.mode << " " << row.burst;
    std::uint32_t count = 0;
    cpu->readControl("DMAC1", count);
    EXPECT_EQ(row.countAfter, count) << row.mode;
    auto* ic = dynamic_cast<InterruptController*>(in->controllerMap->find("InterruptController"));
    EXPECT_EQ(row.ended, ic->isPending(53)) << row.mode;
    std::uint8_t request = 0;
    in->memoryMap->readNoRestriction(0x89, &request, 1);
    EXPECT_EQ(row.ended ? 0 : 2, request) << row.mode;
  }
  std::uint32_t none = 0;
  EXPECT_FALSE(connectSimulator("VornD2", 0)->execution->stepper()->readControl("NOSUCH", none));
}

TEST_F(DeviceTest, InterruptTables) {
  InstanceInfo* in = connectSimulator("VornD4", 0);
  ASSERT_NE(nullptr, in);
  auto* ic = dynamic_cast<InterruptController*>(in->controllerMap->find("InterruptController"));
  ASSERT_EQ(60, ic->getInterruptInfoCount());
  EXPECT_EQ(nullptr, InterruptSourceName(*ic->getInterruptInfo(36)));
  EXPECT_EQ(0xFFFF90u, ic->getInterruptInfo(36)->vector);
  EXPECT_STREQ("INTWD", InterruptSourceName(*ic->getInterruptInfo(9)));

  in = connectSimulator("VornD1", 0);
  ASSERT_NE(nullptr, in);
  ic = dynamic_cast<InterruptController*>(in->controllerMap->find("InterruptController"));
  struct Priority {
    int source;
    std::uint32_t reg, bit, kind, level;
  };
  const Priority fixed[] = {{0, 0, 8, 2, 7},     {9, 0, 0, 2, 7},     {8, 0, 8, 0, 0},     {10, 0xF0, 0, 0, 0},
                            {11, 0xD0, 0, 0, 0}, {12, 0xD0, 4, 0, 0}, {22, 0xD4, 0, 0, 0}, {52, 0xF1, 0, 0, 0}};
  for (const Priority& p : fixed) {
    const InterruptInfo* info = ic->getInterruptInfo(p.source);
    EXPECT_EQ(p.reg, info->priorityRegister) << p.source;
    EXPECT_EQ(p.bit, info->bit) << p.source;
    EXPECT_EQ(p.kind, info->kind) << p.source;
    EXPECT_EQ(p.level, info->value7) << p.source;
  }
  // no two sources share a register and bit
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
  for (int i = 10; i < ic->getInterruptInfoCount(); ++i) {
    const InterruptInfo* info = ic->getInterruptInfo(i);
    if (info->priorityRegister) {
      EXPECT_TRUE(seen.insert({info->priorityRegister, info->bit}).second) << i;
    }
  }

  in = connectSimulator("KavelD1", 0);
  ASSERT_NE(nullptr, in);
  ic = dynamic_cast<InterruptController*>(in->controllerMap->find("InterruptController"));
  ASSERT_EQ(30, ic->getInterruptInfoCount());
  auto reference = [&](int i) {
    const auto* words = static_cast<const std::uint32_t*>(zw::PointerFromToken(ic->getInterruptInfo(i)->reference));
    return std::vector<std::uint32_t>(words, words + 4);
  };
  EXPECT_EQ((std::vector<std::uint32_t>{0, 0, 0, 0}), reference(0));
  EXPECT_EQ((std::vector<std::uint32_t>{0, 0, 0xFE0, 0x08}), reference(2));
  EXPECT_EQ((std::vector<std::uint32_t>{0x3D, 0x40, 0xFE3, 0x40}), reference(29));

  in = connectSimulator("QuorD2", 0);
  ASSERT_NE(nullptr, in);
  ic = dynamic_cast<InterruptController*>(in->controllerMap->find("InterruptController"));
  ASSERT_EQ(104, ic->getInterruptInfoCount());
  EXPECT_EQ(0xFF001000u, ic->getInterruptInfo(0)->priorityRegister);
  EXPECT_EQ(3u, ic->getInterruptInfo(0)->bit);
  EXPECT_EQ(0x19Cu, ic->getInterruptInfo(103)->vector);
  EXPECT_EQ(0xFF001067u, ic->getInterruptInfo(103)->priorityRegister);
}

TEST_F(DeviceTest, QuorD4TimerCountsDown) {
  InstanceInfo* in = connectSimulator("QuorD4", 0);
  ASSERT_NE(nullptr, in);
  auto* timer = dynamic_cast<TimerControllerQuorA*>(in->controllerMap->find("TimerController"));
  ASSERT_NE(nullptr, timer);
  // started, counter 0, reload 0: three cycles later 0xFFFD
  timer->setControl(0, 1);
  timer->advance(3);
  EXPECT_EQ(0xFFFDu, timer->getCount(0));
  timer->setControl(0, 0);
  timer->advance(5);
  EXPECT_EQ(0xFFFDu, timer->getCount(0));
  // start and stop through the controller; reset takes the initial control (stopped)
  EXPECT_EQ(0, timer->start());
  timer->advance(0xFFFD);
  EXPECT_EQ(0u, timer->getCount(0));
  timer->advance(1);
  EXPECT_EQ(0xFFFFu, timer->getCount(0));
  timer->reset();
  EXPECT_EQ(0u, timer->getCount(0));
  timer->advance(7);
  EXPECT_EQ(0u, timer->getCount(0));
  EXPECT_EQ(0, timer->start());
  EXPECT_EQ(0, timer->stop());
  timer->advance(7);
  EXPECT_EQ(0u, timer->getCount(0));
}

// Kavel timers count on the divider of their source field up to their
// compare register and raise their source.
TEST_F(DeviceTest, KavelTimersCountToTheirCompareRegister) {
  struct Store {
    Address address;
    std::uint32_t value;
  };
  struct Row {
    const char* part;
    int timer;
    std::vector<Store> stores;
    std::uint32_t cycles;
    bool raised;
    std::uint32_t count;
  };
  const Row rows[] = {
      // KavelD3 timer 0: run bit 3 and source 3 (divider 2) at 0x1A, compare 4 at 0x1C
      {"KavelD3", 0, {{0x1C, 4}, {0x1A, 0x38}}, 7, false, 3},
      {"KavelD3", 0, {{0x1C, 4}, {0x1A, 0x38}}, 8, true, 0},
      {"KavelD3", 0, {{0x1C, 4}, {0x1A, 0x30}}, 100, false, 0},  // run bit clear
      {"KavelD3", 0, {{0x1C, 4}, {0x1A, 0x48}}, 100, false, 0},  // source past the divider list
      // KavelD1 timer 6: 16-bit compare 2 at 0x2D, run bit at 0x32, source 0 (1024; 977 in slow mode)
      {"KavelD1", 6, {{0x2D, 2}, {0x32, 1}}, 1954, false, 1},
      {"KavelD1", 6, {{0xFDD, 0x20}, {0x2D, 2}, {0x32, 1}}, 1954, true, 0},
      {"KavelD1", 6, {{0x2D, 0}, {0x2E, 0}, {0x32, 1}}, 1024 * 3, false, 3},  // compare 0: 65536
  };
  for (const Row& row : rows) {
    InstanceInfo* in = connectSimulator(row.part, 0);
    ASSERT_NE(nullptr, in);
    auto* timers = dynamic_cast<TimerControllerKavel*>(in->controllerMap->find("TimerController"));
    auto* ic = dynamic_cast<InterruptController*>(in->controllerMap->find("InterruptController"));
    ASSERT_NE(nullptr, timers);
    for (const Store& s : row.stores) ASSERT_EQ(0, in->memoryMap->write(s.address, s.value, 1, 1));
    int source = static_cast<int>(timers->timers()[row.timer].interruptIndex);
    for (std::uint32_t c = 0; c < row.cycles; ++c) timers->advance(1);
    EXPECT_EQ(row.raised, ic->isPending(source)) << row.part << " " << row.cycles;
    EXPECT_EQ(row.count, timers->getCount(row.timer)) << row.part << " " << row.cycles;
  }
  // a reset forgets the program's settings
  InstanceInfo* in = connectSimulator("KavelD3", 0);
  auto* timers = dynamic_cast<TimerControllerKavel*>(in->controllerMap->find("TimerController"));
  in->memoryMap->write(0x1A, 0x38, 1, 1);
  EXPECT_TRUE(timers->isRunning(0));
  timers->reset();
  EXPECT_FALSE(timers->isRunning(0));
}

TEST_F(DeviceTest, KavelRegistersAndAliases) {
  InstanceInfo* in = connectSimulator("KavelD1", 0);
  ASSERT_NE(nullptr, in);
  Register* pc = in->registerMap->getRegisterByName(0, "PC");
  ASSERT_NE(nullptr, pc);
  EXPECT_EQ(4, pc->getSize());
  EXPECT_EQ(28, pc->getOffset());
  Register* a1 = in->registerMap->getRegisterByName(1, "A");
  ASSERT_NE(nullptr, a1);
  EXPECT_EQ(48, a1->getOffset());
  EXPECT_EQ(in->registerMap->getRegisterByName(0, "SP")->getOffset(),
            in->registerMap->getRegisterByName(1, "SP")->getOffset());
  EXPECT_EQ(0x1FFA0u, FactoryInstructionKavel::getInstance()->getCallVectorAddress());

  in = connectSimulator("QuorD1", 0);
  ASSERT_NE(nullptr, in);
  std::uint8_t v = 0x5A, back = 0;
  in->memoryMap->writeNoRestriction(0xBFC00010, &v, 1);
  in->memoryMap->readNoRestriction(0x10, &back, 1);
  EXPECT_EQ(0x5A, back);
  in->memoryMap->readNoRestriction(0x9FC00010, &back, 1);
  EXPECT_EQ(0x5A, back);
  EXPECT_NE(nullptr, in->registerMap->getRegisterByName(8, "Status"));
  EXPECT_NE(nullptr, in->registerMap->getRegisterByName(7, "R31"));
}

TEST_F(DeviceTest, KavelTimerRecords) {
  InstanceInfo* in = connectSimulator("KavelD1", 0);
  ASSERT_NE(nullptr, in);
  auto* timers = dynamic_cast<TimerControllerKavel*>(in->controllerMap->find("TimerController"));
  ASSERT_NE(nullptr, timers);
  ASSERT_EQ(8u, timers->timers().size());
  const CreateTimerKavelInfo& t6 = timers->timers()[6];
  EXPECT_EQ(13u, t6.interruptIndex);
  EXPECT_EQ(0x31u, t6.cycle[2]);
  EXPECT_EQ(0x32u, t6.cycle[11]);
  EXPECT_EQ(0x80u, t6.control[3]);
  EXPECT_EQ((std::vector<std::uint32_t>{1024, 64, 4, 2}), timers->list(t6.cycle[4]));
  EXPECT_EQ((std::vector<std::uint32_t>{1, 0}), timers->list(t6.control[10]));
  EXPECT_EQ((std::vector<std::uint32_t>{1, 1, 0, 0, 1, 1, 1, 1}), timers->list(timers->timers()[1].control[10]));
  EXPECT_EQ(std::vector<std::uint32_t>{0}, timers->list(timers->timers()[7].control[11]));

  in = connectSimulator("KavelD3", 0);
  ASSERT_NE(nullptr, in);
  timers = dynamic_cast<TimerControllerKavel*>(in->controllerMap->find("TimerController"));
  ASSERT_EQ(4u, timers->timers().size());
  EXPECT_EQ((std::vector<std::uint32_t>{1, 1, 1, 1, 0}), timers->list(timers->timers()[2].control[11]));
  EXPECT_EQ((std::vector<std::uint32_t>{512, 32, 2}), timers->list(timers->timers()[3].cycle[4]));
}

TEST_F(DeviceTest, KavelD3Int0NeedsItsEnableBit) {
  InstanceInfo* in = connectSimulator("KavelD3", 0);
  ASSERT_NE(nullptr, in);
  auto* ic = dynamic_cast<InterruptController*>(in->controllerMap->find("InterruptController"));
  std::uint8_t off = 0xBF, on = 0x40;
  in->memoryMap->writeNoRestriction(0x37, &off, 1);
  ic->raise(4);  // INT0
  ic->raise(3);  // INTWDT keeps the core's answer
  InterruptController::Pending p{};
  ASSERT_TRUE(ic->take(p));
  EXPECT_EQ(3, p.source);
  EXPECT_FALSE(ic->take(p));
  in->memoryMap->writeNoRestriction(0x37, &on, 1);
  ASSERT_TRUE(ic->take(p));
  EXPECT_EQ(4, p.source);
  EXPECT_EQ(0xFFFCu - 2 * 3, p.vector);
}

// Kavel PSW and system control registers as the program stores to them.
TEST_F(DeviceTest, KavelPswAndStandbyMonitors) {
  struct Row {
    const char* part;
    Address address;
    std::uint8_t before, stored, after;
    bool standby;
  };
  const Row rows[] = {
      {"KavelD1", 0x3F, 0x01, 0xFE, 0xFF, false},  // bit 0 outside the mask keeps its value
      {"KavelD1", 0x3F, 0x01, 0x00, 0x01, false},  {"KavelD3", 0x3F, 0x02, 0xF1, 0xF2, false},  // bits 0-1 kept
      {"KavelD1", 0xFDD, 0x00, 0x81, 0x01, true},   // the standby bit stops and reads 0
      {"KavelD2", 0xFDD, 0x00, 0x80, 0x80, false},  // KavelD2's bit is 0x40
      {"KavelD2", 0xFDD, 0x00, 0x40, 0x00, true},  {"KavelD3", 0x39, 0x00, 0x80, 0x00, true},
  };
  for (const Row& row : rows) {
    InstanceInfo* in = connectSimulator(row.part, 0);
    ASSERT_NE(nullptr, in);
    in->memoryMap->writeNoRestriction(row.address, &row.before, 1);
    ASSERT_EQ(0, in->memoryMap->write(row.address, row.stored, 1, 1));
    std::uint8_t got = 0;
    in->memoryMap->readNoRestriction(row.address, &got, 1);
    EXPECT_EQ(row.after, got) << row.part << " " << std::hex << row.address << " " << +row.stored;
    auto records = isstest::ReadMessagePart(in->messageLog->getLog());
    bool halted = !records.empty() && records.back().kind == 34;
    EXPECT_EQ(row.standby, halted) << row.part << " " << std::hex << row.address;
  }
}

TEST_F(DeviceTest, ByteOrderAndVersions) {
  struct Row {
    const char* part;
    int endian;
    bool big;
  };
  const Row rows[] = {{"QuorD1", 1, true}, {"QuorD1", 0, false}, {"VornD2", 1, false}};
  for (const Row& r : rows) {
    setEndian(r.endian);
    InstanceInfo* in = connectSimulator(r.part, 0);
    ASSERT_NE(nullptr, in);
    EXPECT_EQ(r.big, in->memoryMap->isBigEndian()) << r.part << r.endian;
    char* text = getCpuVierion();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(0, std::strncmp(text, r.part, std::strlen(r.part)));
    freeIssMemory(text);
  }
  setEndian(0);
  disconnectSimulator();
  EXPECT_EQ(nullptr, getCpuVierion());
  char* core = getCoreVierion();
  ASSERT_NE(nullptr, core);
  freeIssMemory(core);
}

TEST_F(DeviceTest, RecreatingBuildsAFreshFactory) {
  // KavelD3's WDTCR1 monitor is in the list, which frees it once.
  for (int i = 0; i < 3; ++i) {
    InstanceInfo* in = connectSimulator("KavelD3", 0);
    ASSERT_NE(nullptr, in);
    EXPECT_EQ(5, in->ioMonitorList->getCount());
    EXPECT_NE(nullptr, FactoryInstructionKavel::getInstance()->getAddressTrap());
    disconnectSimulator();
  }
}

}  // namespace
