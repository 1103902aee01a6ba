#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>

#include "tetherif/CTetherBreakMap.h"
#include "tetherif/CTetherComDisorder.h"
#include "tetherif/CTetherCommand.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherDebugComm.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherFlashROM.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "tetherif/CTetherKavelC1Command.h"
#include "tetherif/CTetherKavelC1ICECommand.h"
#include "tetherif/CTetherKavelCCommand.h"
#include "tetherif/CTetherKavelCommand.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherParameter.h"
#include "tetherif/CTetherPerformance.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRamTrace.h"
#include "tetherif/CTetherRegister.h"
#include "tetherif/CTetherSecurity.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/CTetherStealClock.h"
#include "tetherif/CTetherTimer.h"
#include "tetherif/CTetherTrace.h"
#include "tetherif/CTetherTuning.h"
#include "tetherif/CTetherUsbCommand.h"
#include "tetherif/TraceFrame.h"
#include "tetherif/records.h"

namespace {

using Create = CTetherObject* (*)(void*);

struct FakeTargetLib {
  void* handle = dlopen(ZELT_FAKETARGET, RTLD_NOW | RTLD_LOCAL);
  ~FakeTargetLib() {
    if (handle) dlclose(handle);
  }
};

TEST(TargetFamily, InterfacesFollowTheEmulatorColumnAndReachTheirOperations) {
  FakeTargetLib lib;
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  auto create = reinterpret_cast<Create>(dlsym(lib.handle, "CreateTetherObject"));
  ASSERT_NE(create, nullptr);
  CTetherObject* target = create(nullptr);

  const std::set<int> emulator = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19,
                                  22, 23, 24, 25, 26, 27, 30};
  for (int kind = -1; kind <= 40; ++kind)
    EXPECT_EQ(target->GetInterface(kind) != nullptr, emulator.count(kind) == 1) << "kind " << kind;

  auto* memory = static_cast<CTetherMemory*>(target->GetInterface(kTetherMemory));
  ULONG address = 0x40;
  int length = 4, received = 0;
  unsigned char bytes[4] = {};
  EXPECT_EQ(memory->ReadMemory(&address, &length, 0, bytes, &received), 0);
  EXPECT_EQ(received, 4);
  EXPECT_EQ(bytes[3], 0x43);

  auto* mapping = static_cast<CTetherMapping*>(target->GetInterface(kTetherMapping));
  EXPECT_EQ(mapping->GetMapAlignment(), 0x100);
  CPtrArray maps;
  EXPECT_EQ(mapping->GetMapAll(maps), 1);
  ASSERT_EQ(maps.GetSize(), 1);
  auto* area = static_cast<CMapObject*>(maps[0]);
  EXPECT_EQ(area->start, 0x1000u);
  EXPECT_EQ(area->attribute.value(), -1);
  EXPECT_STREQ(area->attribute.name(), "urom");
  delete area;  // made by the library, deleted here through its virtual destructor

  delete target;
}

TEST(TargetFamily, RecordsHaveTheirWireShapes) {
  static_assert(sizeof(TraceFrame) == 32);
  static_assert(sizeof(TraceProgress) == 20);
  CTetherParameter p(7, "a name longer than nothing");
  EXPECT_EQ(p.value(), 7);
  EXPECT_STREQ(p.name(), "a name longer than nothing");
  std::string longName(200, 'x');
  p.setName(longName.c_str());
  EXPECT_EQ(std::strlen(p.name()), 79u);
  CTetherEventConnect connect;
  CTetherEventGroup group;
  EXPECT_EQ(connect.type, 1);
  EXPECT_EQ(group.type, 2);
  CTetherTraceProgress progress;
  EXPECT_EQ(progress.mark, -1);
}

}  // namespace
