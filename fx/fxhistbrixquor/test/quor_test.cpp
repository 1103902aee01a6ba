#include <dlfcn.h>

#include <array>
#include <map>
#include <set>

#include "com/objbase.h"
#include "quorworld.h"

namespace fxhistq {
namespace {

using Quor = QuorWorld;

LONG IdOf(CTraceFunctionBrixQuor& fn, const std::string& name, HRESULT* answer = nullptr) {
  fxcfake::Text text(name);
  LONG id = -1;
  const HRESULT hr = fn.GetExtendedFunctionID(text, &id);
  if (answer) *answer = hr;
  return id;
}

HRESULT Call(CTraceFunctionBrixQuor& fn, LONG id, VARIANT in, ULONG* value = nullptr) {
  VARIANT out;
  VariantInit(&out);
  const HRESULT hr = fn.ExecuteExtendedFunction(id, in, &out);
  if (value) *value = out.vt == VT_UI4 ? out.ulVal : 0xDEADBEEFu;
  VariantClear(&out);
  return hr;
}

VARIANT Long(LONG v) {
  VARIANT in;
  in.vt = VT_I4;
  in.lVal = v;
  return in;
}

TEST_F(Quor, TheModuleOffersItsObjectByKindWithoutCase) {
  void* module = dlopen(ZELT_FXHISTQ, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(dlsym(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_NE(get, nullptr);
  EXPECT_NE(get("tracefunction"), nullptr);
  EXPECT_EQ(get("Trace"), nullptr);
  dlclose(module);
}

TEST_F(Quor, SixteenNamesMatchedWithCase) {
  const std::pair<const char*, LONG> names[] = {
      {"GetSpConvExpectFlag", 1000}, {"put_PCTraceMessage", 1001},  {"get_TriggerPosition", 1002},
      {"get_DebugLevel", 1004},      {"get_TraceMode", 2000},       {"put_TraceMode", 2001},
      {"get_BreakPosition", 2002},   {"put_BreakPosition", 2003},   {"get_TpcMode", 3000},
      {"put_TpcMode", 3001},         {"get_PcPdDistinction", 3002}, {"put_PcPdDistinction", 3003},
      {"get_CpuAndDmaTrace", 3004},  {"put_CpuAndDmaTrace", 3005},  {"get_StlNonDisplay", 3006},
      {"put_StlNonDisplay", 3007},
  };
  for (const auto& [name, id] : names) EXPECT_EQ(IdOf(fn(), name), id) << name;
  for (const char* other : {"get_tracemode", "get_HeaderColumnSize", "PdSetData", ""}) {
    HRESULT hr = 0;
    EXPECT_EQ(IdOf(fn(), other, &hr), 0) << other;
    EXPECT_EQ(hr, static_cast<HRESULT>(0x8004FF00u)) << other;
  }
  EXPECT_EQ(Call(fn(), 1003, Long(0)), static_cast<HRESULT>(0x8004FF00u));
  EXPECT_EQ(Call(fn(), 4000, Long(0)), static_cast<HRESULT>(0x8004FF00u));
}

TEST_F(Quor, FixedAnswersAndKeptValues) {
  ASSERT_EQ(fn().Initialize(), 0);
  ULONG v = 0;
  EXPECT_EQ(Call(fn(), 1004, Long(0), &v), 0);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(Call(fn(), 3001, Long(4)), 0);  // nothing stored
  EXPECT_EQ(Call(fn(), 3000, Long(0), &v), 0);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(Call(fn(), 3004, Long(0), &v), 0);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(Call(fn(), 3007, Long(1)), 0);
  EXPECT_EQ(Call(fn(), 3006, Long(0), &v), 0);
  EXPECT_EQ(v, 1u);
  manager().stopped = false;
  EXPECT_EQ(Call(fn(), 3001, Long(1)), static_cast<HRESULT>(0x80049130u));
  EXPECT_EQ(Call(fn(), 3003, Long(1)), static_cast<HRESULT>(0x80049130u));
  manager().stopped = true;
  VARIANT message;
  message.vt = VT_BSTR;
  message.bstrVal = fxc::NewBstr("a;b");
  EXPECT_EQ(Call(fn(), 1001, message), 1);
  VariantClear(&message);
  EXPECT_EQ(fn().progressCaption, "a");
  EXPECT_EQ(fn().progressText, "b");
  // The trace mode goes to the unit as condition 5.
  target_.trace.clear();
  EXPECT_EQ(Call(fn(), 2001, Long(1)), 0);
  EXPECT_EQ(Call(fn(), 2001, Long(0)), 0);
  EXPECT_EQ(target_.Of("SetTraceCondition 5"),
            (std::vector<std::string>{"SetTraceCondition 5 4", "SetTraceCondition 5 3"}));
  EXPECT_EQ(Call(fn(), 2003, Long(fn().frameCount)), static_cast<HRESULT>(0x80049100u));
  EXPECT_EQ(Call(fn(), 2003, Long(-1)), static_cast<HRESULT>(0x80049100u));  // compared unsigned
  // A break position of a free-running trace sets the record mode again.
  target_.trace.clear();
  EXPECT_EQ(Call(fn(), 2003, Long(10)), 0);
  EXPECT_EQ(fn().breakPosition, 10);
  EXPECT_EQ(target_.Of("SetTraceCondition 2"), std::vector<std::string>{"SetTraceCondition 2 1"});
  target_.trace.clear();
  EXPECT_EQ(fn().put_BreakPosition(12), 0);  // the profile's way: nothing sent
  EXPECT_TRUE(target_.trace.empty());
}

TEST_F(Quor, TerminateLeavesTheOverwriteModeAndNoFrames) {
  ASSERT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().frameCount, 64);
  fn().SetRecordMode(1);
  ASSERT_EQ(fn().Terminate(), 0);
  SHORT mode = -1;
  fn().GetRecordMode(&mode);
  EXPECT_EQ(mode, 2);
  LONG frames = -1;
  fn().GetTraceFrameCount(&frames);
  EXPECT_EQ(frames, 0);
  // Without a target the getters still write and answer 1.
  fxhistah::ThePartners().SetTarget(nullptr);
  SHORT position = -1;
  EXPECT_EQ(fn().GetTraceModeAndSize(&position, nullptr), 1);
  EXPECT_EQ(position, fn().triggerPosition);
  position = -1;
  EXPECT_EQ(fn().GetTraceMode(&position, nullptr), 1);
  EXPECT_EQ(position, fn().triggerPosition);
}

TEST_F(Quor, WithoutTheSourceServiceInitializeDoesNothing) {
  world_->host->SetObject("TextDesk.SourceService", nullptr);
  target_.trace.clear();
  EXPECT_EQ(fn().Initialize(), 1);
  EXPECT_TRUE(target_.trace.empty());
}

TEST_F(Quor, TheProfileKeysFollowTheTraceKind) {
  ASSERT_EQ(fn().Initialize(), 0);
  ASSERT_EQ(fn().SaveProfile(), 0);
  EXPECT_EQ(manager().Profile("TraceProperty", "ovrw"), "1");
  EXPECT_EQ(manager().Profile("TraceProperty", "point"), "<none>");
  EXPECT_EQ(manager().Profile("TraceProperty", "TraceFunction"), "<none>");
  EXPECT_EQ(manager().Profile("TraceProperty", "DataRadix"), "3");
  ASSERT_EQ(fn().SetTraceMode(1), 0);
  ASSERT_EQ(fn().SaveProfile(), 0);
  EXPECT_EQ(manager().Profile("TraceProperty", "point"), "2");
  EXPECT_EQ(manager().Profile("TraceProperty", "ovrw"), "<none>");
  EXPECT_EQ(manager().Profile("TraceProperty", "brk"), "<none>");
  // "point" 2 loads for kind 1 as the middle position.
  target_.trace.clear();
  ASSERT_EQ(fn().LoadProfile(), 0);
  EXPECT_EQ(fn().traceKind, 1);
  EXPECT_EQ(fn().triggerPosition, 1);
  EXPECT_EQ(target_.Of("SetTraceCondition 6"), std::vector<std::string>{"SetTraceCondition 6 1"});
}

TEST_F(Quor, RecordModesOutsideTheDefinitionsListAreRefused) {
  ASSERT_EQ(fn().Initialize(), 0);
  manager().SetConfig("Trace", "RecordMode", "0,1,2");
  target_.trace.clear();
  EXPECT_EQ(fn().SetRecordMode(3), 1);
  EXPECT_TRUE(target_.trace.empty());
}

TEST_F(Quor, TheHeaderAndTheRecordTexts) {
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<QuorFrame> frames = {{1, 0, 0x8001}, {7, 1, 0}, {4, 1, 0}, {16 - 1, 0, 0}};
  SetFrames(frames);
  manager().SetConfig("Trace", "FormatScope0", "PC, Status,PCST,TPC,Data");
  manager().SetConfig("Trace", "FormatScope2", "Other");
  Upload();
  BSTR header = nullptr;
  ASSERT_EQ(fn().GetHeaderText(&header), 0);
  EXPECT_EQ(fxc::TextOf(header), "Frame\tPC\tStatus\tPCST\tTPC\tData");
  SysFreeString(header);
  EXPECT_EQ(RecordText(0), "(0001)\t        \t \tEXE\t0\t8001\t");
  fn().displayRadix = 0;
  EXPECT_EQ(RecordText(0), "(0001)\t        \t \tEXE\t0\t1000000000000001\t");
  fn().displayRadix = 1;
  EXPECT_EQ(RecordText(0), "(0001)\t        \t \tEXE\t0\t      -32767\t");
  EXPECT_EQ(RecordText(3), "(0004)\t        \t \t\t0\t           0\t");
  // A status-7 record is hidden on request.
  fn().hideStatus7 = 1;
  HRESULT answer = 0;
  EXPECT_EQ(RecordText(1, &answer), "<null>");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(fn().GetPcstLabel(16), "XXX");
  EXPECT_EQ(fn().GetPcstLabel(3), "");
  EXPECT_EQ(fn().GetRecordText(4, nullptr), E_INVALIDARG);
  // The format of any scope is the first one.
  ASSERT_EQ(fn().LoadTraceFormat(2), 0);
  EXPECT_EQ(fn().columnNames.front(), "PC");
}

TEST_F(Quor, TheTriggerRecordIsShownEvenWhenHidden) {
  ASSERT_EQ(fn().Initialize(), 0);
  ASSERT_EQ(fn().SetTraceMode(1), 0);
  SetFrames({{1, 0, 0}, {7, 0, 0}, {7, 0, 0}});
  target_.buffer.mark = 1;
  manager().SetConfig("Trace", "FormatScope0", "Trg,PCST");
  Upload();
  fn().hideStatus7 = 1;
  EXPECT_EQ(RecordText(1), "(0002)\t<<\t\t");
  EXPECT_EQ(RecordText(2), "<null>");
}

TEST_F(Quor, AnEmptyFormatGivesOneEmptyColumn) {
  ASSERT_EQ(fn().Initialize(), 0);
  manager().SetConfig("Trace", "FormatScope0", "");
  BSTR header = nullptr;
  ASSERT_EQ(fn().GetHeaderText(&header), 0);
  EXPECT_EQ(fxc::TextOf(header), "Frame\t");
  SysFreeString(header);
}

TEST_F(Quor, BitFieldsStayInsideTheFrame) {
  std::uint8_t frame[16] = {};
  for (int i = 0; i < 16; ++i) frame[i] = std::uint8_t(i + 1);
  EXPECT_EQ(CTraceFunctionBrixQuor::GetBitField(frame, 0, 32), 0x04030201u);
  EXPECT_EQ(CTraceFunctionBrixQuor::GetBitField(frame, 12, 8), 0x30u);
  EXPECT_EQ(CTraceFunctionBrixQuor::GetBitField(frame, 120, 32), 0x10u);  // bytes past the end read 0
  EXPECT_EQ(CTraceFunctionBrixQuor::GetBitField(nullptr, 0, 8), 0u);
}

TEST_F(Quor, AnUploadBeforeTheEndBroadcastsAndKeepsWaiting) {
  ASSERT_EQ(fn().Initialize(), 0);
  SetFrames({{1, 0, 0}});
  target_.buffer.remaining = 5;
  ASSERT_EQ(fn().LoadTraceFormat(3), 0);
  world_->host->ClearNotifications();
  ASSERT_EQ(fn().UploadTrace(), 0);
  LONG available = 0;
  fn().IsTraceAvailable(&available);
  EXPECT_EQ(available, 1);
  ASSERT_EQ(world_->host->Notifications().size(), 1u);
  EXPECT_EQ(world_->host->Notifications()[0].id, 0x2040);
  EXPECT_EQ(world_->host->Notifications()[0].firstValue, 3u);
  EXPECT_EQ(world_->host->Notifications()[0].secondType, VT_EMPTY);
  // A second upload request arriving inside the first does nothing.
  int inner = 0;
  target_.onBuffer = [&] {
    if (inner++ == 0) fn().OnDebugEvent(0x2301, Long(0), Long(0));
  };
  const int before = target_.bufferReads;
  fn().OnDebugEvent(0x2301, Long(0), Long(0));
  EXPECT_EQ(target_.bufferReads - before, 1);
}

TEST_F(Quor, ExceptionsAndCompleteTargetsPlaceAddresses) {
  ASSERT_EQ(fn().Initialize(), 0);
  // Exception code 14 (1110, most significant first), then an executed record.
  // A code 0 after it keeps the address from stepping into the jump below.
  std::vector<QuorFrame> frames = {{4, 1, 0}, {2, 1, 0}, {2, 1, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  // A 16-bit target whose first executed record comes two after the jump:
  // taken as the delay slot, the next executed record gets the target.
  const std::size_t jump16 = frames.size();
  AddTarget(frames, 0x80001235u, {2, 1, 2, 1});
  frames.push_back({1, 0, 0});
  SetFrames(frames);
  Upload();
  ASSERT_EQ(fn().pcEntries.size(), frames.size());
  EXPECT_EQ(fn().pcEntries[0].exceptionCode, 14);
  EXPECT_EQ(fn().pcEntries[4].address, std::int32_t(0x80000080u));
  EXPECT_EQ(fn().pcEntries[jump16].bitCount, 32);
  EXPECT_EQ(fn().pcEntries[jump16].targetBits, 0x80001235u);
  EXPECT_EQ(fn().pcEntries[jump16 + 4].address, std::int32_t(0x80001235u));
  EXPECT_EQ(fn().pcEntries[jump16 + 2].address, -1);
  LONG address = 0, kind = 0;
  SHORT flags = 0;
  EXPECT_EQ(fn().GetTraceData(LONG(jump16 + 4), &address, nullptr, &kind, &flags), 0);
  EXPECT_EQ(address, LONG(0x80001235u));
  EXPECT_EQ(kind, 0x40);
  EXPECT_EQ(flags, 2);
  EXPECT_EQ(fn().GetTraceData(LONG(jump16 + 2), &address, nullptr, &kind, &flags), 1);
  EXPECT_EQ(address, -1);
  EXPECT_EQ(fn().CheckRecordIndex(LONG(jump16 + 4)), 0);
  EXPECT_EQ(fn().CheckRecordIndex(LONG(frames.size())), E_INVALIDARG);
  EXPECT_EQ(RecordText(4).substr(0, 17), "(0005)\t80000080\tE");
}

TEST_F(Quor, AThirtyTwoBitTargetGoesPastItsDelaySlot) {
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<QuorFrame> frames;
  // The delay slot shows as a transfer step; the record after it gets the target.
  AddTarget(frames, 0x80002000u, {5, 1, 1});
  SetFrames(frames);
  Upload();
  EXPECT_EQ(fn().pcEntries[2].address, std::int32_t(0x80002000u));
  EXPECT_EQ(fn().pcEntries[1].address, -1);
  // A status code 0 ends the searches: nothing after it gets the target.
  frames.clear();
  AddTarget(frames, 0x80002000u, {0, 1, 1});
  SetFrames(frames);
  Upload();
  for (const quorpath::PcEntry& e : fn().pcEntries) EXPECT_EQ(e.address, -1);
}

TEST_F(Quor, ASourceLinePastTheFileEndShowsNotFind) {
  const DWORD cookie = fxcfake::RegisterEmuOmfSource();
  fxcfake::EmuSourceLines() = {{0x600, {"q.c", 2}}, {0x604, {"q.c", 5}}};
  world_->sandbox->writeFile("q.c", "one\ntwo\n");
  sources_->paths["q.c"] = world_->sandbox->native("q.c");
  ASSERT_EQ(fn().Initialize(), 0);
  SetFrames({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
  Upload();
  fn().pcEntries[0].address = 0x600;
  fn().pcEntries[1].address = 0x604;
  for (auto [record, expected, answer] :
       {std::tuple{0, "    2:  two", 0}, std::tuple{1, "(not find)", 0}, std::tuple{2, "<null>", int(0x8004FF00u)}}) {
    BSTR text = nullptr;
    EXPECT_EQ(fn().GetRecordSourceText(record, &text), HRESULT(answer)) << record;
    EXPECT_EQ(text ? fxc::TextOf(text) : "<null>", expected) << record;
    SysFreeString(text);
  }
  EXPECT_EQ(fn().HasRecordSource(0), 0);
  EXPECT_EQ(fn().HasRecordSource(2), 1);
  CoRevokeClassObject(cookie);
  fxcfake::EmuSourceLines().clear();
}

TEST_F(Quor, TheInstructionTextReadsThroughTheSourceService) {
  ASSERT_EQ(fn().Initialize(), 0);
  SetFrames({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
  Upload();
  for (ULONG i = 0; i < 4; ++i) sources_->memory[0x700 + i] = std::uint8_t(0xA0 + i);
  manager().addressDigits = 8;
  manager().instructions[0x700] = {2, "MOVE\tr2,r3"};
  fn().pcEntries[0].address = 0x701;  // 16-bit
  fn().pcEntries[1].address = 0x700;
  auto bus = [&](LONG record) {
    BSTR text = nullptr;
    EXPECT_EQ(fn().GetRecordBusText(record, &text), 0);
    std::string out = fxc::TextOf(text);
    SysFreeString(text);
    return out;
  };
  EXPECT_EQ(bus(0), "\t00000700  a0 a1          MOVE r2,r3");
  fn().showCodeBytes = 0;
  EXPECT_EQ(bus(1), "\t00000700    MOVE r2,r3");
  EXPECT_EQ(bus(2), "");  // address unknown
  EXPECT_EQ(fn().GetRecordBusText(3, nullptr), E_INVALIDARG);
  // An instruction longer than the four bytes read shows "???".
  manager().instructions[0x700] = {6, "LONG"};
  fn().showCodeBytes = 1;
  EXPECT_EQ(bus(1), "\t00000700" + std::string(2 + 11 + 4, ' ') + "???");
}

// Code of fixed lengths: 16-bit instructions of two bytes from 0x3000, 32-bit
// ones of four elsewhere; the transfers are listed.
struct QuorPathMemory : quorpath::CodeMemory {
  std::set<std::uint32_t> jumps;
  int ReadCodeBytes(std::uint32_t, int count, std::uint8_t* buffer) override {
    for (int i = 0; i < count; ++i) buffer[i] = 0;
    return 0;
  }
  int QueryInstructionLength(int mode, const std::uint8_t*) override { return (mode & 1) ? 2 : 4; }
  bool QueryIsCall(int, std::uint32_t, const std::uint8_t*) override { return false; }
  bool QueryIsJump(int, std::uint32_t address, const std::uint8_t*) override { return jumps.count(address) != 0; }
  bool QueryIsReturn(int, std::uint32_t, const std::uint8_t*) override { return false; }
};

TEST_F(Quor, ASixteenBitTargetIsWalkedToItsTransfer) {
  ASSERT_EQ(fn().Initialize(), 0);
  // The jump record and three without an instruction; then two executed
  // records and the transfer (code 5) that the walk must end on.
  std::vector<QuorFrame> frames;
  AddTarget(frames, 0x3001u, {2, 2, 2, 1, 1, 5});
  for (const auto& [last, first] : {std::pair{0x3004u, -1}, std::pair{0x3002u, 5}}) {
    auto memory = std::make_unique<QuorPathMemory>();
    memory->jumps = {last};
    fn().SetPathMemory(std::move(memory));
    SetFrames(frames);
    Upload();
    if (first < 0) {
      // The last instruction is the transfer: the walk stays.
      EXPECT_EQ(fn().pcEntries[4].address, 0x3001);
      EXPECT_EQ(fn().pcEntries[5].address, 0x3003);
      EXPECT_EQ(fn().pcEntries[6].address, 0x3005);
    } else {
      // The second-to-last is: the addresses move one executed record on.
      EXPECT_EQ(fn().pcEntries[4].address, -1);
      EXPECT_EQ(fn().pcEntries[5].address, 0x3001);
      EXPECT_EQ(fn().pcEntries[6].address, 0x3003);
    }
  }
  fn().SetPathMemory(nullptr);
}

TEST_F(Quor, AddressesStepOnFromAnExceptionVector) {
  ASSERT_EQ(fn().Initialize(), 0);
  fn().SetPathMemory(std::make_unique<QuorPathMemory>());
  // Exception code 2 (0010): vector 0x80000000, then three executed records
  // with a record without an instruction between them.
  SetFrames({{4, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}, {7, 0, 0}, {3, 0, 0}});
  Upload();
  EXPECT_EQ(fn().pcEntries[4].address, std::int32_t(0x80000000u));
  EXPECT_EQ(fn().pcEntries[5].address, std::int32_t(0x80000004u));
  EXPECT_EQ(fn().pcEntries[6].address, -1);
  EXPECT_EQ(fn().pcEntries[7].address, std::int32_t(0x80000008u));
  EXPECT_EQ(fn().pcEntries[5].derivation, 1);
  ULONG flag = 0;
  EXPECT_EQ(Call(fn(), 1000, Long(5), &flag), 0);  // GetSpConvExpectFlag
  EXPECT_EQ(flag, 1u);
  EXPECT_EQ(Call(fn(), 1000, Long(8)), E_INVALIDARG);
  fn().SetPathMemory(nullptr);
}

// Code for the event point: bytes by address (else zeros), 16-bit
// instructions of two bytes unless listed as four, transfers listed.
struct QuorEventMemory : QuorPathMemory {
  std::map<std::uint32_t, std::array<std::uint8_t, 4>> bytes;
  std::set<std::uint32_t> long16;
  std::uint32_t lastRead = 0;
  int ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) override {
    lastRead = address;
    const auto hit = bytes.find(address);
    for (int i = 0; i < count; ++i) buffer[i] = hit == bytes.end() ? 0 : hit->second[std::size_t(i)];
    return 0;
  }
  int QueryInstructionLength(int mode, const std::uint8_t*) override {
    return (mode & 1) ? (long16.count(lastRead) ? 4 : 2) : 4;
  }
};

fxcfake::FakeManager::TraceEvent ExecutionEvent(ULONG number, LONG address) {
  fxcfake::FakeManager::TraceEvent e;
  e.number = number;
  e.address = address;
  return e;
}

TEST_F(Quor, TheFirstEnabledExecutionEventPointAnchorsItsRecords) {
  ASSERT_EQ(fn().Initialize(), 0);
  // Passed over: a disabled event, a break, a data event, a range event.
  auto disabled = ExecutionEvent(1, 0x80000100);
  disabled.enabled = false;
  auto breakpoint = ExecutionEvent(2, 0x80000100);
  breakpoint.eventPoint = false;
  auto data = ExecutionEvent(3, 0x80000100);
  data.statusValue = 32;
  auto range = ExecutionEvent(4, 0x80000100);
  range.addressCondition = 5;
  struct Case {
    const char* what;
    std::uint32_t address;
    std::vector<int> codes;
    std::vector<std::int32_t> expected;  // -1: left unknown
  } cases[] = {
      // A plain instruction: every code-1 record takes it.
      {"plain", 0x80000010u, {3, 1, 7, 1}, {-1, std::int32_t(0x80000010u), -1, std::int32_t(0x80000010u)}},
      // A transfer: the code-5/6 record before a code 1 or 2.
      {"transfer", 0x80000020u, {3, 5, 1, 6, 2}, {-1, std::int32_t(0x80000020u), -1, std::int32_t(0x80000020u), -1}},
      // A 4-byte 16-bit instruction: the executed record after a code 2.
      {"long", 0x3001u, {2, 7, 3, 1}, {-1, -1, 0x3001, -1}},
      // A conditional branch, and an instruction in a delay slot: none.
      {"branch", 0x80000030u, {5, 1, 1}, {-1, -1, -1}},
      {"slot", 0x80000044u, {1, 1}, {-1, -1}},
  };
  for (const Case& c : cases) {
    auto memory = std::make_unique<QuorEventMemory>();
    memory->jumps = {0x80000020u, 0x80000030u, 0x80000040u};
    memory->long16 = {0x3000u};
    memory->bytes[0x80000030u] = {0x10, 0x22, 0x00, 0x04};  // BEQ r1,r2
    fn().SetPathMemory(std::move(memory));
    manager().traceEvents = {disabled, breakpoint, data, range, ExecutionEvent(5, LONG(c.address))};
    std::vector<QuorFrame> frames;
    for (int code : c.codes) frames.push_back({code, 0, 0});
    frames.push_back({0, 0, 0});  // ends the propagation from the last record
    SetFrames(frames);
    Upload();
    for (std::size_t r = 0; r < c.expected.size(); ++r) {
      const std::int32_t want = c.expected[r];
      if (want == -1) {
        EXPECT_NE(fn().pcEntries[r].address, std::int32_t(c.address)) << c.what << " record " << r;
      } else {
        EXPECT_EQ(fn().pcEntries[r].address, want) << c.what << " record " << r;
        EXPECT_EQ(fn().pcEntries[r].derivation, 1) << c.what << " record " << r;
      }
    }
  }
  // Without an enabled execution event point nothing is anchored.
  manager().traceEvents = {disabled, breakpoint, data, range};
  SetFrames({{3, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  Upload();
  EXPECT_EQ(fn().pcEntries[1].address, -1);
  fn().SetPathMemory(nullptr);
}

TEST_F(Quor, TheDelayDistanceFollowsTheCpu) {
  EXPECT_EQ(fn().DelayDistance(), 3);
  target_.cpuInfo[2] = 0x2C91;
  EXPECT_EQ(fn().DelayDistance(), 4);
}

}  // namespace
}  // namespace fxhistq

namespace fxhistq {
namespace {

TEST_F(Quor, SettingsWaitForAStoppedTargetWhateverTheEventFunctionAllows) {
  ASSERT_EQ(fn().Initialize(), 0);
  manager().named["IsEnableEventSetRun"] = 0;  // the event function would allow it
  manager().stopped = false;
  target_.trace.clear();
  EXPECT_EQ(fn().SetTraceMode(1), static_cast<HRESULT>(0x80049130u));
  EXPECT_EQ(fn().SetRecordMode(0), static_cast<HRESULT>(0x80049130u));
  fn().traceKind = 1;
  EXPECT_EQ(fn().SetTraceModeAndSize(2, 0), static_cast<HRESULT>(0x80049130u));
  EXPECT_TRUE(target_.Of("SetTraceMode").empty());
  EXPECT_TRUE(target_.Of("SetTraceCondition 2").empty());
  manager().stopped = true;
  EXPECT_EQ(fn().SetTraceModeAndSize(2, 0), 0);
}

TEST_F(Quor, RecordingIsSwitchedOnAlsoOnAMaskedConnection) {
  ASSERT_EQ(fn().Initialize(), 0);
  manager().named["GetMaskConnectStatus"] = 0x10000;
  fn().SetTraceRecording(0);
  target_.trace.clear();
  EXPECT_EQ(fn().SetTraceRecording(1), 0);
  EXPECT_EQ(target_.Of("EnableTrace"), std::vector<std::string>{"EnableTrace 1"});
  EXPECT_EQ(fn().recording, 1);
}

TEST_F(Quor, AMovedWalkHandsItsLastAddressOnAndTwoTransfersUndoIt) {
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<QuorFrame> frames;
  AddTarget(frames, 0x3001u, {2, 2, 2, 1, 1, 5});
  frames.push_back({1, 0, 0});  // record 32, the next executed one
  // The second-to-last instruction jumps: every address moves one executed record on.
  auto memory = std::make_unique<QuorPathMemory>();
  memory->jumps = {0x3002};
  fn().SetPathMemory(std::move(memory));
  SetFrames(frames);
  Upload();
  EXPECT_EQ(fn().pcEntries[4].address, -1);
  EXPECT_EQ(fn().pcEntries[6].address, 0x3003);
  EXPECT_EQ(fn().pcEntries[32].address, 0x3005);
  // Both the second-to-last and the last transfer: the walk is not kept.
  memory = std::make_unique<QuorPathMemory>();
  memory->jumps = {0x3002, 0x3004};
  fn().SetPathMemory(std::move(memory));
  Upload();
  for (int r : {4, 5, 6}) EXPECT_EQ(fn().pcEntries[std::size_t(r)].address, -1) << r;
  fn().SetPathMemory(nullptr);
}

// 16-bit code: a halfword that the A/H units' set reads as BAL.
struct BalMemory : QuorPathMemory {
  int ReadCodeBytes(std::uint32_t, int count, std::uint8_t* buffer) override {
    static const std::uint8_t kBal[4] = {0x10, 0xFC, 0, 0};  // 0xFC10, lowest byte first
    for (int i = 0; i < count; ++i) buffer[i] = kBal[i];
    return 0;
  }
};

TEST_F(Quor, TheSixteenBitSetHasCallTargetsOnlyInItsLongForms) {
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<QuorFrame> frames;
  AddTarget(frames, 0x3001u, {2, 2, 2, 5});  // record 4: a transfer at 0x3001
  frames.push_back({1, 0, 0});               // record 32
  fn().SetPathMemory(std::make_unique<BalMemory>());
  SetFrames(frames);
  Upload();
  ASSERT_EQ(fn().pcEntries[4].address, 0x3001);
  EXPECT_EQ(fn().pcEntries[32].address, -1);  // no target in this halfword
  fn().SetPathMemory(nullptr);
}

}  // namespace
}  // namespace fxhistq
