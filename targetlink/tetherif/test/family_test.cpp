/*
 * Checks the binary contract between the tether interfaces and the separately built libraries that
 * implement them. One test loads the fake target with dlopen, asks it for interfaces by kind, and
 * calls memory and mapping operations through the returned pointers. The others need no library:
 * they compare vtable slots with a table of expected positions, and check record sizes, member
 * order and constructor defaults. Objects made by the library must be deleted while it is still
 * loaded, since their destructors live in it.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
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

// Keeps the library open for the length of a scope. RTLD_LOCAL keeps its symbols out of the global
// lookup, so CreateTetherObject is reached only through this handle.
struct FakeTargetLib {
  void* handle = dlopen(ZELT_FAKETARGET, RTLD_NOW | RTLD_LOCAL);
  ~FakeTargetLib() {
    // The handle is null when dlopen failed, and dlclose must not be given that.
    if (handle) dlclose(handle);
  }
};

TEST(TargetFamily, InterfacesFollowTheEmulatorColumnAndReachTheirOperations) {
  // Declared before everything the library makes, so it is closed last, after the deletes at the
  // end of the test.
  FakeTargetLib lib;
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  auto create = reinterpret_cast<Create>(dlsym(lib.handle, "CreateTetherObject"));
  ASSERT_NE(create, nullptr);
  CTetherObject* target = create(nullptr);

  const std::set<int> emulator = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                  14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 27, 30};
  // The range runs past both ends of the known kinds, so -1 and 31 to 40 must also give null. The
  // set holds a kind at most once, so count is 0 or 1.
  for (int kind = -1; kind <= 40; ++kind)
    EXPECT_EQ(target->GetInterface(kind) != nullptr, emulator.count(kind) == 1) << "kind " << kind;

  // The downcast is valid only because GetInterface returned the CTetherMemory part for this very
  // kind. A pointer from another kind would be cast to the wrong type without any error.
  auto* memory = static_cast<CTetherMemory*>(target->GetInterface(kTetherMemory));
  ULONG address = 0x40;
  int length = 4, received = 0;
  unsigned char bytes[4] = {};
  EXPECT_EQ(memory->ReadMemory(&address, &length, 0, bytes, &received), 0);
  EXPECT_EQ(received, 4);
  // The fake fills each byte from its address, so the last one is 0x40 + 3 = 0x43. This shows that
  // address, length and buffer arrived in the right parameters.
  EXPECT_EQ(bytes[3], 0x43);

  auto* mapping = static_cast<CTetherMapping*>(target->GetInterface(kTetherMapping));
  EXPECT_EQ(mapping->GetMapAlignment(), 0x100);
  CPtrArray maps;
  EXPECT_EQ(mapping->GetMapAll(maps), 1);
  ASSERT_EQ(maps.GetSize(), 1);
  // The array holds untyped pointers, so the cast must name exactly the type that GetMapAll added.
  auto* area = static_cast<CMapObject*>(maps[0]);
  EXPECT_EQ(area->start, 0x1000u);
  // The fake sets only the name, so -1 is the value a default-constructed attribute starts with.
  EXPECT_EQ(area->attribute.value(), -1);
  EXPECT_STREQ(area->attribute.name(), "urom");
  delete area;  // made by the library, deleted here through its virtual destructor

  // Must run before lib goes out of scope: the virtual destructor called here is code inside the
  // library.
  delete target;
}

// The slot of a virtual operation (a pointer to a virtual member holds its
// vtable offset plus one).
template <typename F>
std::ptrdiff_t Slot(F op) {
  // A member function pointer is wider than one word here, so only its first word is copied; the
  // second is an adjustment to this. With 8-byte pointers, slot 5 is stored as 5 * 8 + 1 = 41, and
  // (41 - 1) / 8 gives 5 again. It works only for virtual members, as a non-virtual one holds a
  // code address instead.
  std::ptrdiff_t v = 0;
  std::memcpy(&v, &op, sizeof v);
  return (v - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Callers and libraries built apart agree on an operation only by its vtable position. Adding,
// removing or moving a virtual function shifts the ones after it, and a caller built earlier would
// then reach the wrong function. Checking a late slot in a class therefore also covers the number
// of slots before it.
TEST(TargetFamily, OperationsTakeTheFirstSlotsInTheirOrder) {
  struct Case {
    const char* what;
    std::ptrdiff_t slot;
    std::ptrdiff_t expected;
  } cases[] = {
      {"GetInterface", Slot(&CTetherObject::GetInterface), 0},
      {"SetLibraryHandle", Slot(&CTetherObject::SetLibraryHandle), 5},  // the destructor takes two
      {"SetProgramDefine", Slot(&CTetherProgram::SetProgramDefine), 0},
      {"GetProgramDefine", Slot(&CTetherProgram::GetProgramDefine), 4},
      {"GetTargetType", Slot(&CTetherInfo::GetTargetType), 5},
      {"GetVersionList", Slot(&CTetherStatus::GetVersionList), 5},
      {"CanUseMapAttribute", Slot(&CTetherMapping::CanUseMapAttribute), 8},
      {"ReadMemory", Slot(&CTetherMemory::ReadMemory), 0},
      {"SetVerify", Slot(&CTetherMemory::SetVerify), 5},
      {"WriteRegisters", Slot(&CTetherRegister::WriteRegisters), 2},
      {"SetExecutionFlag", Slot(&CTetherExecution::SetExecutionFlag), 12},
      {"GetBreakMapResult", Slot(&CTetherBreakMap::GetBreakMapResult), 1},
      {"ClearAllEvents", Slot(&CTetherEvent::ClearAllEvents), 7},
      {"ClearTraceRange", Slot(&CTetherTrace::ClearTraceRange), 13},
      {"TraceReserved1", Slot(&CTetherTrace::TraceReserved1), 11},
      {"ReadTimerEx", Slot(&CTetherTimer::ReadTimerEx), 4},
      {"SetRamTraceStop", Slot(&CTetherRamTrace::SetRamTraceStop), 7},
      {"SetExtFlashInfo", Slot(&CTetherFlashROM::SetExtFlashInfo), 7},
      {"GetStealClock", Slot(&CTetherStealClock::GetStealClock), 1},
      {"GetCommTimeout", Slot(&CTetherDebugComm::GetCommTimeout), 1},
      {"ReadPointToPoint", Slot(&CTetherPerformance::ReadPointToPoint), 4},
      {"ReadCoverage", Slot(&CTetherCoverage::ReadCoverage), 1},
      {"WriteTuneMemory", Slot(&CTetherTuning::WriteTuneMemory), 2},
      {"GetOption", Slot(&CTetherOption::GetOption), 1},
      {"WriteControllerRegister", Slot(&CTetherKavelCommand::WriteControllerRegister), 4},
      {"SetResetDisable", Slot(&CTetherKavelCCommand::SetResetDisable), 12},
      {"SetBreakDivider", Slot(&CTetherKavelC1Command::SetBreakDivider), 0},
      {"BrixReserved3", Slot(&CTetherKavelC1BrixCommand::BrixReserved3), 11},
      {"WriteControllerRegisters", Slot(&CTetherKavelC1ICECommand::WriteControllerRegisters), 5},
      {"SetStandAloneMode", Slot(&CTetherUsbCommand::SetStandAloneMode), 1},
      {"RunSecurityTest", Slot(&CTetherSecurity::RunSecurityTest), 2},
      {"ClearDisorderEvent", Slot(&CTetherComDisorder::ClearDisorderEvent), 1},
      {"value", Slot(&CTetherParameter::value), 1},
  };
  // A mismatch does not end the loop, so one run names every operation that moved.
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.what;
}

TEST(TargetFamily, RecordsHaveTheirWireShapes) {
  // Sizes are checked while compiling, so a changed member or padding stops the build before any
  // test runs.
  static_assert(sizeof(TraceFrame) == 32);
  static_assert(sizeof(TraceProgress) == 20);
  CTetherParameter p(7, "a name longer than nothing");
  EXPECT_EQ(p.value(), 7);
  EXPECT_STREQ(p.name(), "a name longer than nothing");
  std::string longName(200, 'x');
  p.setName(longName.c_str());
  // The 200-character name is cut to 79 characters and still ends in a terminator, or strlen would
  // run on.
  EXPECT_EQ(std::strlen(p.name()), 79u);
  CTetherEventConnect connect;
  CTetherEventGroup group;
  EXPECT_EQ(connect.type, 1);
  EXPECT_EQ(group.type, 2);
  CTetherTraceProgress progress;
  EXPECT_EQ(progress.mark, -1);

  // Records that other components extend keep the family's members first.
  CTetherRamMonitorMap area;
  // Offsets are measured on a live object because offsetof is only guaranteed for standard-layout
  // types, which a record with base classes or virtual functions may not be.
  auto at = [&area](const void* member) {
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(&area);
  };
  EXPECT_EQ(at(&area.area), 0);
  // area takes the first four bytes, so start follows at 4 and size at 8 with no hidden pointer or
  // padding in front.
  EXPECT_EQ(at(&area.start), 4);
  EXPECT_EQ(at(&area.size), 8);
  CTetherEventObject event;
  // Only the order is fixed here, not the exact offsets, so the members may grow as long as
  // extension stays behind the other two.
  EXPECT_LT(static_cast<const void*>(&event.registers), static_cast<const void*>(&event.text));
  EXPECT_LT(static_cast<const void*>(&event.text), static_cast<const void*>(&event.extension));
  static_assert(sizeof(CTetherAddress) == 4);
  // A plain long has 8 bytes on 64-bit Linux, so these types must not be aliases of it there.
  static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4);
}

}  // namespace
