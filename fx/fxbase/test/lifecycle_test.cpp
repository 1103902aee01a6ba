// The memory object's lifecycle: Initialize and its settings, the line
// assembler, extended functions, events, and the profile.
#include <gtest/gtest.h>

#include <fstream>

#include "fxbase_testing.h"
#include "fxmodule.h"
#include "win/module.h"

namespace fxbasetest {
namespace {

// Checks how settings, events and profile lines change the memory object, and what it writes back.
// The tests put keys or profile lines into the fake manager, drive the object through Initialize,
// OnDebugEvent, LoadProfile or SaveProfile, and then read the object's getters and the fakes'
// records. SetUp has already run Initialize once, so a test that changes a key read there must
// call it again. Profile tests need no second Initialize, because LoadProfile reads the lines when
// it is called.
class LifecycleTest : public FxBaseTest {};

TEST_F(LifecycleTest, TheDintOptionIsSentOnlyWithAccessRunTwo) {
  manager().SetConfig("Memory", "DintOptionKind", 3);
  manager().SetConfig("Memory", "DintOptionParameter", "2,5");
  target().options.clear();
  mem().Initialize();
  EXPECT_TRUE(target().options.empty());
  // The kind and parameter were already in place for the first Initialize, so this key alone makes
  // the difference.
  manager().SetConfig("Memory", "AccessRun", 2);
  mem().Initialize();
  ASSERT_EQ(target().options.size(), 1u);
  EXPECT_EQ(target().options[0].first, 3);
  // The parameter "2,5" asks for two values and gives one, 5; the second is filled with 0.
  EXPECT_EQ(target().options[0].second, (std::vector<DWORD>{5, 0}));
  // A target without the option service: nothing sent, nothing fails.
  target().kinds.erase(kTetherOption);
  // The result speaks of the line assembler, for which no library is set here, and not of the
  // option. The count below stays at 1 from the call before.
  EXPECT_EQ(mem().Initialize(), fxbase::kNoLineAssembler);
  EXPECT_EQ(target().options.size(), 1u);
}

TEST_F(LifecycleTest, WithoutALineAssemblerTheMapStillWorks) {
  // This result is not a fatal one: map and protection calls below still succeed.
  EXPECT_EQ(mem().Initialize(), fxbase::kNoLineAssembler);
  EXPECT_FALSE(mem().Assembler().library);
  EXPECT_EQ(mem().Assembler().init, nullptr);
  EXPECT_EQ(mem().Assembler().asmEx, nullptr);
  EXPECT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  EXPECT_EQ(Protect("0x1000", "0x10", 1), S_OK);
}

TEST_F(LifecycleTest, TheLineAssemblerIsBoundInitialisedAndFreed) {
  manager().SetConfig("Assemble", "Library", ZELT_FAKEMNEMO);
  manager().SetConfig("Assemble", "Devtype", 7);
  EXPECT_EQ(mem().Initialize(), S_OK);
  // A copy, taken while the library is bound, because Terminate empties the object's own record.
  const fxbase::LineAssembler bound = mem().Assembler();
  ASSERT_TRUE(bound.library);
  for (auto entry : {bound.asmEx, bound.disasm, bound.dasmbyte, bound.dasmbyte2, bound.iscall, bound.isjp, bound.isret,
                     bound.init, bound.free})
    EXPECT_NE(entry, nullptr);
  // Loading the same library again gives access to the same counters and holds a reference of the
  // test's own, so they can still be read after Terminate has let go of the library.
  HMODULE library = LoadLibraryA(ZELT_FAKEMNEMO);
  auto counter = [&](const char* name) { return reinterpret_cast<long (*)()>(GetProcAddress(library, name))(); };
  // SetUp ran Initialize before the Library key was set, so this one call comes from the
  // Initialize above.
  EXPECT_EQ(counter("FakeMnemoInitCalls"), 1);
  EXPECT_EQ(counter("FakeMnemoLastDevtype"), 7);
  mem().Terminate();
  EXPECT_EQ(counter("FakeMnemoFreeCalls"), 1);
  EXPECT_FALSE(mem().Assembler().library);
  FreeLibrary(library);
}

TEST_F(LifecycleTest, ALibraryWithoutASinitStaysBound) {
  manager().SetConfig("Assemble", "Library", ZELT_FAKEMNEMO_NOINIT);
  // The same result as with no library at all, so a caller cannot tell from it whether a library
  // is bound. The other entries remain usable, as disasm shows.
  EXPECT_EQ(mem().Initialize(), fxbase::kNoLineAssembler);
  EXPECT_TRUE(mem().Assembler().library);
  EXPECT_EQ(mem().Assembler().init, nullptr);
  EXPECT_NE(mem().Assembler().disasm, nullptr);
  EXPECT_EQ(mem().DeviceType(), -1);
}

TEST_F(LifecycleTest, TheDisassemblerSourceFlag) {
  EXPECT_EQ(mem().ReadDisasmFlag(), 1);
  manager().offersMaskStatus = true;
  // With the mask status offered and connected, the flag read by Initialize turns from 1 to 0.
  manager().maskConnected = 1;
  mem().Initialize();
  EXPECT_EQ(mem().ReadDisasmFlag(), 0);
  CComVariant in, out;
  // Function 1 gives the flag as a VT_I4; function 2 below sets it.
  ASSERT_EQ(mem().ExecuteExtendedFunction(1, in, &out), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 0);
  // Setting the value the flag already has sends nothing; a real change from 0 to 1 sends 0x2028
  // once, with an empty first value.
  CComVariant same(static_cast<LONG>(0)), other(static_cast<LONG>(1));
  EXPECT_EQ(mem().ExecuteExtendedFunction(2, same, &out), S_OK);
  EXPECT_TRUE(Notified(0x2028).empty());
  EXPECT_EQ(mem().ExecuteExtendedFunction(2, other, &out), S_OK);
  EXPECT_EQ(Notified(0x2028).size(), 1u);
  EXPECT_EQ(host().Notifications().back().firstType, VT_EMPTY);
  EXPECT_EQ(mem().ReadDisasmFlag(), 1);
}

TEST_F(LifecycleTest, TargetStatusIsReadOnlyFromAReferencedVariant) {
  CComVariant empty;
  CComVariant six(static_cast<LONG>(6)), seven(static_cast<LONG>(7));
  // A plain VARIANT, because it merely points at a local variant and owns nothing that would need
  // clearing.
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &six;
  mem().OnDebugEvent(0x2400, byRef, empty);
  EXPECT_EQ(fxbase::CMemoryFunctionCommon::MemoryAccessSuspended(), 1);
  // A plain value, or a by-reference value of another type, is ignored.
  mem().OnDebugEvent(0x2400, seven, empty);
  VARIANT wrongRef;
  LONG value = 7;
  wrongRef.vt = VT_BYREF | VT_I4;
  wrongRef.plVal = &value;
  mem().OnDebugEvent(0x2400, wrongRef, empty);
  VARIANT nullRef;
  nullRef.vt = VT_BYREF | VT_VARIANT;
  // The type is right but the pointer is null, so the handler must test the pointer before reading
  // through it.
  nullRef.pvarVal = nullptr;
  mem().OnDebugEvent(0x2400, nullRef, empty);
  EXPECT_EQ(fxbase::CMemoryFunctionCommon::MemoryAccessSuspended(), 1);
  byRef.pvarVal = &seven;
  mem().OnDebugEvent(0x2400, byRef, empty);
  EXPECT_EQ(fxbase::CMemoryFunctionCommon::MemoryAccessSuspended(), 0);
  mem().OnDebugEvent(0x2400, byRef, empty);
  // Status 6 suspends access again, so that the final 0 is the work of event 0x2000 and not of the
  // earlier 7.
  byRef.pvarVal = &six;
  mem().OnDebugEvent(0x2400, byRef, empty);
  mem().OnDebugEvent(0x2000, empty, empty);
  EXPECT_EQ(fxbase::CMemoryFunctionCommon::MemoryAccessSuspended(), 0);
}

TEST_F(LifecycleTest, OtherEvents) {
  CComVariant empty, v64(static_cast<LONG>(64)), v96(static_cast<LONG>(96));
  // The hidden attributes show up without another Initialize. The empty piece between the two
  // commas is kept as an element, so "a,,b" gives three.
  manager().SetConfig("MemoryMap", "HideAttribute", "a,,b");
  mem().OnDebugEvent(0x2405, v64, empty);
  EXPECT_EQ(mem().WriteCacheClear(), 0);
  EXPECT_EQ(mem().HiddenAttributes(), (std::vector<std::string>{"a", "", "b"}));
  // 96 is 64 plus 32, and 64 alone left the setting at 0, so the added 32 is what turns it on.
  mem().OnDebugEvent(0x2405, v96, empty);
  EXPECT_EQ(mem().WriteCacheClear(), 1);
  // 0x2800 and 0x2810 leave no cached page valid: the next read goes to the target.
  ASSERT_EQ(Add("RAM", "0x1000", "0x1000", "eram"), S_OK);
  for (LONG id : {0x2800, 0x2810}) {
    BYTE byte = 0;
    // Each round first fills the page and proves that a repeated read costs no target access;
    // without that proof, the extra read after the event would say nothing about the event.
    mem().SyncCache();
    ASSERT_EQ(mem().PageCache().ReadBytes(0x1000, 1, &byte, 0), S_OK);
    const int reads = target().Count("ReadMemory");
    ASSERT_EQ(mem().PageCache().ReadBytes(0x1000, 1, &byte, 0), S_OK);
    ASSERT_EQ(target().Count("ReadMemory"), reads) << "cached";
    mem().OnDebugEvent(id, empty, empty);
    ASSERT_EQ(mem().PageCache().ReadBytes(0x1000, 1, &byte, 0), S_OK);
    EXPECT_EQ(target().Count("ReadMemory"), reads + 1) << std::hex << id;
  }
  // Event 0x2811 must clear a pending load and report it with a single 0x2020 whose second value
  // is 0xFFFFFFFF.
  manager().loadPending = -1;
  mem().OnDebugEvent(0x2811, empty, empty);
  EXPECT_EQ(manager().loadPending, 0);
  ASSERT_EQ(Notified(0x2020).size(), 1u);
  EXPECT_EQ(host().Notifications().back().secondValue, 0xFFFFFFFFu);
  // An event number with no handling of its own still answers S_OK.
  EXPECT_EQ(mem().OnDebugEvent(0x1234, empty, empty), S_OK);
}

TEST_F(LifecycleTest, AProfileLineLoadsAndSavesInItsOwnForm) {
  manager().SetProfile("MemoryMap", "MaxNum", "1");
  // Five fields and no name: the area is then named after its attribute in capitals, and saving
  // adds that name as a sixth field.
  manager().SetProfile("MemoryMap", "0", "0x1000, 0x100, eram, 1, 0");
  manager().SetProfile("MemoryMap", "MirrorStart", "16");
  ASSERT_EQ(mem().LoadProfile(), S_OK);
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Name(TokenAt(0)), "ERAM");
  EXPECT_EQ(mem().MirrorStart(), 16u);
  // The mirror bounds are kept in the profile as decimal text, so 0x10 and 0x20 are saved as "16"
  // and "32".
  mem().SetMirror(0x10, 0x20);
  mem().SaveProfile();
  EXPECT_EQ(manager().Profile("MemoryMap", "MaxNum"), "1");
  EXPECT_EQ(manager().Profile("MemoryMap", "0"), "0x1000, 0x100, eram, 1, 0, ERAM");
  EXPECT_EQ(manager().Profile("MemoryMap", "MirrorStart"), "16");
  EXPECT_EQ(manager().Profile("MemoryMap", "MirrorEnd"), "32");
  // An empty protect list is written as a count of 0.
  EXPECT_EQ(manager().Profile("MemoryProtect", "MaxNum"), "0");
  EXPECT_EQ(manager().Profile("Program", "CodeFromTarget"), "1");
}

TEST_F(LifecycleTest, AnAllHiddenMapLeavesTheOldSection) {
  manager().SetProfile("MemoryMap", "MaxNum", "1");
  manager().SetProfile("MemoryMap", "0", "old line");
  // The leading asterisk marks the area as hidden, which leaves nothing to save. The MemoryMap
  // section is then not touched at all, neither its count nor its lines.
  ASSERT_EQ(Add("*HIDDEN", "0x1000", "0x100", "eram"), S_OK);
  mem().SaveProfile();
  EXPECT_EQ(manager().Profile("MemoryMap", "MaxNum"), "1");
  EXPECT_EQ(manager().Profile("MemoryMap", "0"), "old line");
}

TEST_F(LifecycleTest, WithoutMaxNumAndWithoutTargetNothingIsBuilt) {
  // With no MaxNum in the profile, LoadProfile turns to the default map, and without a target it
  // answers S_FALSE. The target is put back at the end because this setting lies outside the
  // fixture.
  fxbase::SetTarget(nullptr);
  EXPECT_EQ(mem().LoadProfile(), S_FALSE);
  EXPECT_TRUE(Entries().empty());
  fxbase::SetTarget(&target());
}

TEST_F(LifecycleTest, ARefusedLineIsShownAndTheRestLoad) {
  manager().SetProfile("MemoryMap", "MaxNum", "3");
  manager().SetProfile("MemoryMap", "0", "0x1000, 0x100, eram, 1, 0, FIRST");
  manager().SetProfile("MemoryMap", "1", "0x2000, 0x100, eram, 1, 0, BAD");
  manager().SetProfile("MemoryMap", "2", "0x3000, 0x100, eram, 1, 0, LAST");
  // The target refuses the area that starts at 0x2000, the middle one of three, so lines before
  // and after it are both tested.
  target().setMapAnswerAt[0x2000] = -5;
  EXPECT_EQ(mem().LoadProfile(), fxbase::kProfileRefused);
  ASSERT_EQ(manager().messages.size(), 1u);
  EXPECT_EQ(manager().messages[0].code, 0xE1029005u);
  EXPECT_NE(manager().messages[0].text.find("BAD"), std::string::npos);
  // The message gives the last address, not the size: 0x2000 + 0x100 - 1 is 0x20ff.
  EXPECT_NE(manager().messages[0].text.find("0x2000-0x20ff"), std::string::npos);
  EXPECT_EQ(Entries().size(), 2u);
  // The reset is done once for the whole load, not once for each line.
  EXPECT_EQ(target().Count("ResetIfPending"), 1);
}

TEST_F(LifecycleTest, ADamagedMaxNumCannotStallALoad) {
  // The count is cut to 32767 before the loop, and lines that do not exist add no entry. The
  // negative protect count is read as 0.
  manager().SetProfile("MemoryMap", "MaxNum", "2000000000");
  manager().SetProfile("MemoryMap", "0", "0x1000, 0x100, eram, 1, 0, A");
  manager().SetProfile("MemoryProtect", "MaxNum", "-4");
  EXPECT_EQ(mem().LoadProfile(), S_OK);
  EXPECT_EQ(Entries().size(), 1u);
  // The margin of 8 leaves room for the reads that are not map lines.
  EXPECT_LE(manager().calls["GetProfileString"], 32767 + 8);
}

TEST_F(LifecycleTest, AnAllocationFailureIsAnsweredNotThrown) {
  manager().SetProfile("MemoryMap", "MaxNum", "1");
  manager().SetProfile("MemoryMap", "0", "0x1000, 0x100, eram, 1, 0, A");
  // The failure must come back as a result code, and the same load must work once memory is
  // available, so a failed attempt may not spoil the object.
  target().failAllocation = true;
  EXPECT_EQ(mem().LoadProfile(), E_OUTOFMEMORY);
  EXPECT_EQ(mem().InitializeMemoryMap(), E_OUTOFMEMORY);
  target().failAllocation = false;
  EXPECT_EQ(mem().LoadProfile(), S_OK);
}

// The golden fixture: a profile's "MemoryMap" and "MemoryProtect" sections
// load and save back unchanged.
TEST_F(LifecycleTest, TheGoldenProfileRoundTrips) {
  std::ifstream in(std::string(ZELT_FXBASE_TESTDATA) + "/memorymap.ini");
  ASSERT_TRUE(in.good());
  std::vector<std::tuple<std::string, std::string, std::string>> keys;
  std::string section, line;
  while (std::getline(in, line)) {
    // A file with CR LF line ends can leave the CR on the line, where it would become part of the
    // value and break the comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    // Splits at the first equals sign, so a value may hold further ones.
    const auto eq = line.find('=');
    keys.emplace_back(section, line.substr(0, eq), line.substr(eq + 1));
    manager().SetProfile(section, line.substr(0, eq), line.substr(eq + 1));
  }
  ASSERT_EQ(mem().LoadProfile(), S_OK);
  EXPECT_EQ(Entries().size(), 3u);
  // Both sections are deleted first, so the values compared below must come from SaveProfile and
  // not from the lines set above.
  manager().DeleteProfileSection(nullptr, CComBSTR("MemoryMap"));
  manager().DeleteProfileSection(nullptr, CComBSTR("MemoryProtect"));
  mem().SaveProfile();
  for (const auto& [s, k, v] : keys) EXPECT_EQ(manager().Profile(s, k), v) << s << "/" << k;
}

}  // namespace
}  // namespace fxbasetest
