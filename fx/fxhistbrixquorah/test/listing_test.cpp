#include <iterator>

#include "oleaut/safearray.h"

#include "omfworld.h"
#include "world.h"

namespace fxhistah {
namespace {

// Code bytes at 0x1000 upward: byte i is i & 0xFF; reads are counted and
// fail below 0x1000.
struct CountingMemory : quorpath::CodeMemory {
  int reads = 0;
  std::vector<int> counts;
  int ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) override {
    ++reads;
    counts.push_back(count);
    if (address < 0x1000) return -5;
    for (int i = 0; i < count; ++i) buffer[i] = std::uint8_t(address + std::uint32_t(i));
    return 0;
  }
  int QueryInstructionLength(int, const std::uint8_t*) override { return 4; }
  bool QueryIsCall(int, std::uint32_t, const std::uint8_t*) override { return false; }
  bool QueryIsJump(int, std::uint32_t, const std::uint8_t*) override { return false; }
  bool QueryIsReturn(int, std::uint32_t, const std::uint8_t*) override { return false; }
};

class Listing : public TraceFunction {
 protected:
  void SetUp() override {
    TraceFunction::SetUp();
    ASSERT_EQ(fn().Initialize(), 0);
    auto memory = std::make_unique<CountingMemory>();
    memory_ = memory.get();
    fn().SetCodeMemory(std::move(memory));
    manager().addressDigits = 8;
    manager().instructions[0x1000] = {4, "ADDU r2,r3,r4"};
    manager().instructions[0x1004] = {2, "MOVE\tr2,r3"};
    manager().instructions[0x1006] = {2, ""};
    manager().instructions[0x1008] = {4, "J 0x1000"};
    fn().stopEventAddresses.clear();
  }
  CountingMemory* memory_ = nullptr;
};

TEST_F(Listing, OneAddressGivesOneLineAndTextsAreCached) {
  std::vector<std::string> lines;
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x1000, lines), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "\t00001000  00 01 02 03    ADDU r2,r3,r4");
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x100A, lines), 0);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "\t00001004  04 05          MOVE r2,r3");  // a tab in the mnemonic shows as a space
  EXPECT_EQ(lines[2], "\t00001006  06 07          ");            // an empty mnemonic stays empty
  const int reads = memory_->reads;
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x100A, lines), 0);
  EXPECT_EQ(memory_->reads, reads);  // listed before: no target memory read
  // With the built-in memory the cache is emptied when the memory changes.
  VARIANT none;
  VariantInit(&none);
  fn().traceMemoryMode = 1;
  fn().OnDebugEvent(0x2020, none, none);
  fn().DisassembleRange(0x1000, 0x1000, lines);
  EXPECT_EQ(memory_->reads, reads + 1);
}

TEST_F(Listing, AFailedReadIsShownAndTriedAgain) {
  std::string text;
  EXPECT_EQ(fn().DisassembleAt(0x0FFC, text), 0);
  EXPECT_EQ(text, "\t00000FFC  ???");
  EXPECT_EQ(fn().DisassembleAt(0x0FFC, text), 0);
  EXPECT_EQ(memory_->reads, 2);
  // Without a range (from -1, or an end below the start) there are no lines.
  std::vector<std::string> lines{"old"};
  EXPECT_EQ(fn().DisassembleRange(-1, 0x1000, lines), 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(fn().DisassembleRange(0x1008, 0x1000, lines), 0);
  EXPECT_TRUE(lines.empty());
}

TEST_F(Listing, NearTheTopOnlyTheBytesUpToTheHighestAddressAreRead) {
  manager().maxAddress = 0x1001;
  std::string text;
  fn().DisassembleAt(0x1000, text);
  ASSERT_EQ(memory_->counts.size(), 1u);
  EXPECT_EQ(memory_->counts[0], 2);
  fn().DisassembleAt(0x1002, text);  // past the highest address: nothing is read
  EXPECT_EQ(memory_->counts.size(), 1u);
  EXPECT_EQ(text, "\t00001002  ???");
}

TEST_F(Listing, AStopEventAddressEndsTheRange) {
  fn().stopEventAddresses = {0x1007};  // compared without the instruction-set bit
  std::vector<std::string> lines;
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x2000, lines), 1);
  EXPECT_EQ(lines.size(), 2u);  // the stop's own instruction is not listed
  // An end below the start lists up to the stop, or gives up at the limit.
  EXPECT_EQ(fn().DisassembleRange(0x1004, 0x1000, lines), 1);
  EXPECT_EQ(lines.size(), 1u);
  fn().stopEventAddresses = {0x1};
  fn().maxListingLines = 3;
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x0800, lines), 2);
  EXPECT_EQ(lines.size(), 3u);
}

// The built-in memory's listing from one snapshot of two branch records
// (newest first): 0x1008 jumped to 0x1000, and 0x1004 branched to 0x1008.
TEST_F(Listing, TheBuiltInMemoryListsTheInstructionsBetweenBranches) {
  const char* heads[] = {"PC", "PCST", "TPC", "Ei", "Address", "Data", "Event", "Tag", "TagLSB", "DataOV", "Other"};
  for (int i = 0; i < 11; ++i)
    manager().SetConfig("Trace", "PodHeadData" + std::to_string(i), std::string(heads[i]) + ",32,8," + heads[i] + ":0");
  manager().SetConfig("Trace", "PodData0", "PC5:0:32");
  manager().SetConfig("Trace", "PodData1", "Other5:32:32");
  manager().SetConfig("Trace", "PodData2", "Tag5:64:8");
  manager().SetConfig("Trace", "FormatScope5", "PC,Tag");
  ASSERT_EQ(fn().Initialize(), 0);
  auto memory = std::make_unique<CountingMemory>();
  fn().SetCodeMemory(std::move(memory));
  fn().traceMemoryMode = 1;
  fn().pcPdDistinction = 1;
  fn().recording = 0;
  ASSERT_EQ(fn().LoadTraceFormat(-1), 0);
  fn().overwrite = 0;  // oldest first
  fn().traceKind = 0;
  fn().recordingSize = 1;
  CTraceFunctionBrixQuorah::Snapshot s;
  s.full = 1;
  s.frames.resize(2);
  auto put = [](std::array<std::uint8_t, 16>& f, std::uint32_t pc, std::uint32_t other, std::uint8_t tag) {
    for (int k = 0; k < 4; ++k) {
      f[std::size_t(k)] = std::uint8_t(pc >> (24 - 8 * k));
      f[std::size_t(4 + k)] = std::uint8_t(other >> (24 - 8 * k));
    }
    f[11] = tag;  // the low byte of the third word
  };
  put(s.frames[0], 0x1004, 0x1008, 0x22);
  put(s.frames[1], 0x1008, 0x1000, 0x11);
  fn().snapshots = {s};
  fn().BuildListing();
  ASSERT_EQ(fn().listingPcs, (std::vector<std::uint32_t>{0x1008, 0x1000, 0x1004, 0x1008}));
  LONG total = 0, status = -1, first = -1, last = -1;
  EXPECT_EQ(fn().GetTraceRange(&total, &status, &first, &last), 0);
  EXPECT_EQ(total, 4);
  EXPECT_EQ(last, 3);
  BSTR text = nullptr;
  ASSERT_EQ(fn().GetRecordText(2, &text), 0);
  EXPECT_EQ(fxc::TextOf(text), "(3)\t00001004\t00000022\t");  // the segment's last line holds its tag
  SysFreeString(text);
  ASSERT_EQ(fn().GetRecordText(1, &text), 0);
  EXPECT_EQ(fxc::TextOf(text), "(2)\t00001000\t\t");
  SysFreeString(text);
  ASSERT_EQ(fn().GetRecordBusText(1, &text), 0);
  EXPECT_EQ(fxc::TextOf(text), "\t00001000  00 01 02 03    ADDU r2,r3,r4");
  SysFreeString(text);
  EXPECT_EQ(fn().GetRecordText(4, &text), 1);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(fn().CheckRecordIndex(3), 0);
  EXPECT_EQ(fn().CheckRecordIndex(4), E_INVALIDARG);
  LONG address = 0, kind = 0;
  SHORT flags = 0;
  EXPECT_EQ(fn().GetTraceData(2, &address, nullptr, &kind, &flags), 0);
  EXPECT_EQ(address, 0x1004);
  EXPECT_EQ(fn().HasRecordSource(2), 1);  // no source lines known
  // Newest first keeps the last lines when the limit is reached.
  fn().overwrite = 1;
  fn().recordingSize = 0;
  fn().BuildListing();
  EXPECT_EQ(fn().listingPcs.size(), 4u);
  fn().traceKind = 1;
  fn().triggerPosition = 1;
  fn().BuildListing();
  EXPECT_TRUE(fn().listingPcs.empty());
}

// The PD listing of the built-in memory, PD only: every frame's access,
// oldest first, its data by the byte enables in bits 0-3.
TEST_F(Listing, ThePdListingShowsEachFramesAccess) {
  const char* heads[] = {"PC",     "PCST",   "TPC",    "Ei",  "Address", "Data",  "Event", "Tag",
                         "TagLSB", "DataOV", "Status", "Trg", "ST",      "Other", "ACK",   "DMA"};
  for (int i = 0; i < 16; ++i)
    manager().SetConfig("Trace", "PodHeadData" + std::to_string(i), std::string(heads[i]) + ",32,8," + heads[i] + ":0");
  manager().SetConfig("Trace", "PodData0", "Address6:32:32");
  manager().SetConfig("Trace", "PodData1", "Data6:64:32");
  manager().SetConfig("Trace", "PodData2", "Status6:96:1");
  manager().SetConfig("Trace", "PodData3", "DMA6:97:1");
  manager().SetConfig("Trace", "FormatScope6", "Address,Data,Status");
  ASSERT_EQ(fn().Initialize(), 0);
  fn().traceMemoryMode = 1;
  fn().pcPdDistinction = 2;
  fn().recording = 0;
  ASSERT_EQ(fn().LoadTraceFormat(-1), 0);
  fn().overwrite = 0;
  fn().traceKind = 0;
  fn().recordingSize = 1;
  auto frame = [](std::uint32_t enables, std::uint32_t address, std::uint32_t data, std::uint8_t flags) {
    std::array<std::uint8_t, 16> f{};
    f[3] = std::uint8_t(enables);
    for (int k = 0; k < 4; ++k) {
      f[std::size_t(4 + k)] = std::uint8_t(address >> (24 - 8 * k));
      f[std::size_t(8 + k)] = std::uint8_t(data >> (24 - 8 * k));
    }
    f[15] = flags;
    return f;
  };
  CTraceFunctionBrixQuorah::Snapshot s;
  s.frames = {frame(3, 0x100, 0x11223344, 0x1), frame(8, 0x200, 0xAABBCCDD, 0x2)};  // newest first
  fn().snapshots = {s};
  fn().BuildListing();
  // The unit records physical addresses; the listing shows program ones.
  EXPECT_EQ(fn().listingRecordTexts,
            (std::vector<std::string>{"(1)\ta0000200\taa\t RD\t", "(2)\ta0000100\t3344\tW  \t"}));
  fn().addressConvertPriority = 1;  // kseg0 first
  fn().BuildListing();
  EXPECT_EQ(fn().listingRecordTexts[0], "(1)\t80000200\taa\t RD\t");
  fn().addressConvertPriority = 0;
  LONG total = 0;
  EXPECT_EQ(fn().GetTraceRange(&total, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(fn().CheckRecordIndex(0), 1);  // PD only: no instruction
  // Newest first keeps the newest frames when the listing is full.
  std::vector<CTraceFunctionBrixQuorah::Snapshot> many(1025, s);
  fn().snapshots = many;
  fn().overwrite = 1;
  fn().BuildListing();
  ASSERT_EQ(fn().listingRecordTexts.size(), 1024u);
  EXPECT_EQ(fn().listingRecordTexts.back(), "(400)\ta0000100\t3344\tW  \t");
}

// The event command's events as the listing and the path read them.
class ListingEvents : public Listing {
 protected:
  void SetUp() override {
    Listing::SetUp();
    omf_ = std::make_unique<OmfWorld>(*world_->host.Get());
  }
  void TearDown() override {
    omf_.reset();
    Listing::TearDown();
  }
  static fxcfake::FakeManager::TraceEvent Event(ULONG number, SHORT level, LONG start) {
    fxcfake::FakeManager::TraceEvent e;
    e.number = number;
    e.level = level;
    e.start = start;
    return e;
  }
  std::unique_ptr<OmfWorld> omf_;
};

TEST_F(ListingEvents, StopEventAddressesComeFromTheEnabledEventsOfLevelTwo) {
  auto disabled = Event(3, 2, 0x1010);
  disabled.enabled = false;
  auto unreadable = Event(4, 2, 0x1020);
  unreadable.levelKnown = false;
  manager().traceEvents = {Event(1, 1, 0x1100), Event(2, 2, 0x1008), disabled, unreadable, Event(5, 2, 0x1031)};
  fn().ReadStopEventAddresses();
  EXPECT_TRUE(fn().anyStopEvent);
  EXPECT_EQ(fn().stopEventAddresses, (std::vector<std::uint32_t>{0x1008, 0x1031}));
  // The range then ends at the first of them (0x1000, 0x1004, 0x1006 listed).
  std::vector<std::string> lines;
  EXPECT_EQ(fn().DisassembleRange(0x1000, 0x2000, lines), 1);
  EXPECT_EQ(lines.size(), 3u);
  // Without a level-1 event, and without a readable list.
  manager().traceEvents.erase(manager().traceEvents.begin());
  fn().ReadStopEventAddresses();
  EXPECT_FALSE(fn().anyStopEvent);
  EXPECT_EQ(fn().stopEventAddresses.size(), 2u);
  manager().eventListFails = true;
  fn().ReadStopEventAddresses();
  EXPECT_FALSE(fn().anyStopEvent);
  EXPECT_TRUE(fn().stopEventAddresses.empty());
}

TEST_F(ListingEvents, SixteenBitCodeIsChosenByTheProgramsCodeSection) {
  omf_->program.sections = {{0x1000, 0x1008, true, true, true},    // 16-bit program code
                            {0x1008, 0x1010, true, false, true},   // 32-bit program code
                            {0x1010, 0x1018, false, true, true}};  // 16-bit, not the program's
  const struct {
    std::uint32_t address;
    LONG mode;
  } cases[] = {{0x1000, 1}, {0x1004, 1}, {0x1008, 0}, {0x100D, 1}, {0x1010, 0}, {0x1100, 0}};
  for (const auto& c : cases) {
    std::string text;
    fn().DisassembleAt(c.address, text);
    EXPECT_EQ(manager().lastDisassemblyBank, c.mode) << std::hex << c.address;
  }
}

TEST_F(ListingEvents, TheEventPointOfANumberByKind) {
  omf_->program.sections = {{0x2000, 0x3000, true, true, true}};
  auto event = [](ULONG handle, SHORT id, LONG address, SHORT trigger, const char* text) {
    fxcfake::FakeManager::TraceEvent e;
    e.number = handle;
    e.eventId = id;
    e.address = address;
    e.trigger = trigger;
    e.text = text;
    return e;
  };
  // Event number 7 twice: first as a data event (passed over by kinds 0, 1
  // and 3 but not by 2), then as an execution event in 16-bit code.
  auto data = event(10, 7, 0x1000, 1, "Data (3)");
  data.statusValue = 32;
  auto notPoint = event(11, 9, 0x1000, 1, "Break (4)");
  notPoint.eventPoint = false;
  manager().traceEvents = {notPoint, data, event(12, 7, 0x2040, 2, "Exec (0x10)"), event(13, 8, 0x1000, 1, "Wide (5)")};
  const struct {
    int number, kind;
    bool found;
    std::uint32_t out;
  } cases[] = {
      {7, 0, true, 0x2041},      {7, 1, false, 0xFFFFFFFF},  {7, 3, true, 1},
      {7, 2, true, 3},           {0x10008, 0, true, 0x1000}, {0x10008, 1, true, 1},  // the id compared as 16 bits
      {9, 0, false, 0xFFFFFFFF}, {1, 2, false, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    std::uint32_t out = 0;
    EXPECT_EQ(fn().FindEventPoint(c.number, c.kind, &out), c.found) << c.number << " kind " << c.kind;
    EXPECT_EQ(out, c.out) << c.number << " kind " << c.kind;
  }
}

TEST_F(ListingEvents, RecordsOfAnExecutedEventChannelTakeItsEventPoint) {
  // Channel 0's event number 5 is an execution event point at 0x1100 that
  // does not stop; its executed code (12) anchors, the other (8) does not.
  target_.optionValues[258] = {5};
  fxcfake::FakeManager::TraceEvent point;
  point.number = 40;
  point.eventId = 5;
  point.address = 0x1100;
  manager().traceEvents = {point};
  const int codes[] = {2, 12, 2, 8, 12, 2, 2};
  target_.frames.assign(std::size(codes), std::array<std::uint8_t, 16>{});
  for (std::size_t i = 0; i < std::size(codes); ++i) target_.frames[i][1] = std::uint8_t(codes[i]);
  target_.buffer.total = LONG(std::size(codes));
  target_.buffer.remaining = 0;
  target_.buffer.from = 0;
  target_.buffer.to = LONG(std::size(codes)) - 1;
  fn().recording = 0;
  ASSERT_EQ(fn().LoadTraceFormat(1), 0);
  ASSERT_EQ(fn().UploadTrace(), 0);
  ASSERT_TRUE(fn().pcPath);
  const auto& entries = fn().pcPath->entries;
  ASSERT_GE(entries.size(), 5u);
  EXPECT_EQ(entries[1].address, 0x1100);
  EXPECT_EQ(entries[1].derivation, 1);
  EXPECT_EQ(entries[4].address, 0x1100);
  EXPECT_EQ(entries[2].address, 0x1104);  // stepped on from the anchored record
  EXPECT_EQ(entries[0].address, -1);
  // Without the event point nothing is anchored.
  manager().traceEvents.clear();
  fn().recording = 0;
  ASSERT_EQ(fn().LoadTraceFormat(1), 0);
  ASSERT_EQ(fn().UploadTrace(), 0);
  EXPECT_EQ(fn().pcPath->entries[1].address, -1);
}

}  // namespace
}  // namespace fxhistah

namespace fxhistah {
namespace {

VARIANT NoInput() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

TEST_F(Listing, TheListingsLinesAnswerTheirAccesses) {
  fn().traceMemoryMode = 1;
  // PD only: status, address and data from the record text, in the radix it was made with.
  fn().listingSource = 2;
  fn().listingRadix = 3;
  fn().listingRecordTexts = {"(1)\tW \t00000200\tff\t", "(2)\t R\t00000204\t0010\t"};
  struct Case {
    LONG index, address, data, kind;
  } pd[] = {{0, 0x200, 0xFF, 2}, {1, 0x204, 0x10, 1}};
  for (const Case& c : pd) {
    LONG address = -1, data = -1, kind = -1;
    SHORT flags = 0;
    EXPECT_EQ(fn().GetTraceData(c.index, &address, &data, &kind, &flags), 0) << c.index;
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(flags, 131);
  }
  fn().listingRadix = 1;
  fn().listingRecordTexts = {"(1)\tW \t00000200\t          -2\t"};
  LONG address = 0, data = 0, kind = 0;
  SHORT flags = 0;
  EXPECT_EQ(fn().GetTraceData(0, &address, &data, &kind, &flags), 0);
  EXPECT_EQ(data, -2);
  EXPECT_EQ(fn().GetTraceData(1, &address, &data, &kind, &flags), 1);  // beyond the listing

  // PC and PD: an executed line gives its PC, a data line its access.
  fn().listingSource = 3;
  fn().listingRadix = 3;
  fn().listingRecordTexts = {"(1)\t00001000\t\t\t\t", "(2)\t\tW \t\t00000300\t0010\t", "(3)\t\t R\t\t\t\t"};
  fn().listingFlags = {1, 0, 0};
  EXPECT_EQ(fn().GetTraceData(0, &address, &data, &kind, &flags), 0);
  EXPECT_EQ(address, 0x1000);
  EXPECT_EQ(data, 0);
  EXPECT_EQ(kind, 64);
  EXPECT_EQ(flags, 2);
  EXPECT_EQ(fn().GetTraceData(1, &address, &data, &kind, &flags), 0);
  EXPECT_EQ(address, 0x300);
  EXPECT_EQ(data, 0x10);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(flags, 131);
  EXPECT_EQ(fn().GetTraceData(2, &address, &data, &kind, &flags), 1);  // no address
}

TEST_F(Listing, WithoutCodeBytesTheListingsInstructionsLoseTheirByteField) {
  fn().traceMemoryMode = 1;
  fn().listingBusTexts = {"\t00001000  00 01 02 03    ADDU r2,r3,r4", "\t00001004  04 05          MOVE r2,r3",
                          "\t00000FFC  ???"};
  auto bus = [&](LONG index) {
    BSTR text = nullptr;
    EXPECT_EQ(fn().GetRecordBusText(index, &text), 0);
    std::string out = fxc::TextOf(text);
    SysFreeString(text);
    return out;
  };
  fn().showCodeBytes = 1;
  EXPECT_EQ(bus(0), "\t00001000  00 01 02 03    ADDU r2,r3,r4");
  fn().showCodeBytes = 0;
  EXPECT_EQ(bus(0), "\t00001000  ADDU r2,r3,r4");
  EXPECT_EQ(bus(1), "\t00001004  MOVE r2,r3");
  EXPECT_EQ(bus(2), "\t00000FFC  ???");
}

TEST_F(Listing, TheTriggerPositionOfTheListingIsItsNewestLineWhereItEnds) {
  fn().traceMemoryMode = 1;
  fn().listingRecordTexts.assign(5, "(x)\t");
  struct Case {
    SHORT kind, position;
    LONG overwrite;
    ULONG answer;
  } cases[] = {{0, 0, 1, 4}, {0, 0, 0, 0}, {1, 2, 0, 4}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    fn().traceKind = c.kind;
    fn().triggerPosition = c.position;
    fn().overwrite = c.overwrite;
    fn().breakOnFull = 0;
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(fn().ExecuteExtendedFunction(1002, NoInput(), &out), 1);
    EXPECT_EQ(out.vt, VT_UI4);
    EXPECT_EQ(out.ulVal, c.answer) << c.kind << "/" << c.position << "/" << c.overwrite;
  }
}

TEST_F(Listing, TheNewestSnapshotsRawPdFramesAreGivenOldestFirst) {
  fn().traceMemoryMode = 1;
  fn().pcPdDistinction = 4;
  CTraceFunctionBrixQuorah::Snapshot s;
  std::array<std::uint8_t, 16> newest{}, oldest{};
  for (int i = 0; i < 16; ++i)
    newest[std::size_t(i)] = std::uint8_t(0x10 + i), oldest[std::size_t(i)] = std::uint8_t(i);
  s.frames = {newest, oldest};
  fn().snapshots = {s};
  VARIANT in, out;
  in.vt = VT_I4;
  in.lVal = 0;
  VariantInit(&out);
  ASSERT_EQ(fn().ExecuteExtendedFunction(3008, in, &out), 0);
  ASSERT_EQ(out.vt, VT_ARRAY | VT_UI4);
  std::vector<ULONG> words(4);
  for (LONG i = 0; i < 4; ++i) SafeArrayGetElement(out.parray, &i, &words[std::size_t(i)]);
  EXPECT_EQ(words, (std::vector<ULONG>{0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F}));
  VariantClear(&out);
  in.lVal = 2;
  EXPECT_EQ(fn().ExecuteExtendedFunction(3008, in, &out), static_cast<HRESULT>(0x8004FF00u));
  in.lVal = 0;
  fn().pcPdDistinction = 3;  // only the raw PD frames
  EXPECT_EQ(fn().ExecuteExtendedFunction(3008, in, &out), static_cast<HRESULT>(0x8004FF00u));
}

}  // namespace
}  // namespace fxhistah
