// The Vorn trace object: life cycle and profile, settings and upload,
// frames and record texts, and the executed instructions by PC source.
#include <gtest/gtest.h>

#include "fxcworld.h"
#include "oleaut/ccomvariant.h"
#include "tracefakes.h"
#include "tracevorn.h"

// Looks up the module's function object by kind; the first test shows that "tracefunction" finds
// it and "Trace" does not.
extern "C" CDbgFunction* GetDbgFunctionObject(const char* kind);

namespace fxhistvorn {
namespace {

// One trace frame in readable form, packed by Bytes into 16 raw bytes. The packing has to agree
// with the field positions in vorn.def: the address, for example, starts at bit 8 and is 24 bits
// wide.
struct VnFrame {
  std::uint32_t address = 0, data = 0, status = 0, tag = 0, code = 0;
  // A default frame already has valid address and data, so a test only sets what differs.
  bool pcValid = false, addressValid = true, dataValid = true, trigger = false, execute = false, fetch = false;
  bool dbus0 = false, irop = false, irnvld = false, nqfl0 = false, nqfl1 = false, absf = false, dbsf = false;
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(16, 0);
    const bool low[] = {pcValid, addressValid, dataValid, trigger, execute, fetch};
    // The flags fill byte 0 from bit 0 upwards. A default frame gives 0x06, and one with fetch set
    // gives 0x26.
    for (int i = 0; i < 6; ++i)
      if (low[i]) b[0] |= std::uint8_t(1u << i);
    // The address is stored low byte first in bytes 1 to 3: 0xABCDEF becomes EF CD AB.
    for (int i = 0; i < 3; ++i) b[1 + std::size_t(i)] = std::uint8_t(address >> (8 * i));
    b[4] = std::uint8_t(data), b[5] = std::uint8_t(data >> 8);
    // The queue code keeps the low four bits of this word and the signals follow from bit 4. With
    // code 0, irop and nqfl0 give 0x20 | 0x80 = 0xA0.
    std::uint32_t bits = code & 0xF;
    const bool high[] = {dbus0, irop, irnvld, nqfl0, nqfl1, absf, dbsf};
    for (int i = 0; i < 7; ++i)
      if (high[i]) bits |= 1u << (4 + i);
    b[6] = std::uint8_t(bits), b[7] = std::uint8_t(bits >> 8);
    b[8] = std::uint8_t(status), b[9] = std::uint8_t(status >> 8);
    b[10] = std::uint8_t(tag), b[11] = std::uint8_t(tag >> 8);
    return b;
  }
};

// Holds the trace object against a fake manager, host and target, so that a test can set
// definition entries, frames and target answers directly. Configuration is set before Initialize
// or Upload, whichever reads it.
class Vorn : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxcfake::ModuleWorld>(ThePartners());
    ASSERT_TRUE(world_->manager->LoadDefinition(std::string(ZELT_FXHISTVORN_TESTDATA) + "/vorn.def"));
    sources_ = zc::MakeObject<fxcfake::EmuSourceService>();
    world_->host->SetObject("TextDesk.SourceService", sources_.Get());
    target_.kinds.insert(kTetherTrace);
    ThePartners().SetTarget(&target_);
    manager().targetWord0 = 3;
    // The trace object outlives each test, so it is terminated before and after to keep settings
    // from leaking into the next one.
    fn().Terminate();
  }
  void TearDown() override {
    fn().Terminate();
    ThePartners().SetTarget(nullptr);
    world_.reset();
  }
  fxcfake::FakeManager& manager() { return *world_->manager.Get(); }
  CTraceFunctionVorn& fn() { return TheTraceFunction(); }
  // Replaces the target's frames and reports them as finished. The bytes are copies, so changing a
  // VnFrame afterwards has no effect until SetFrames is called again.
  void SetFrames(const std::vector<VnFrame>& frames) {
    target_.emuFrames.clear();
    for (const VnFrame& f : frames) target_.emuFrames.push_back(f.Bytes());
    target_.Finished(int(frames.size()));
  }
  // The format is loaded before the upload is asked for. A failed ASSERT here leaves only this
  // helper, not the calling test.
  void Upload(LONG token = 0) {
    fn().recording = 0;
    ASSERT_EQ(fn().LoadTraceFormat(token), 0);
    ASSERT_EQ(fn().UploadTrace(), 0);
  }
  std::string RecordText(LONG frame) {
    // Starting from null makes a call that delivers no text show up as "<null>" instead of reading
    // a stray pointer; SysFreeString accepts null.
    BSTR text = nullptr;
    fn().GetRecordText(frame, &text);
    std::string out = text ? fxc::TextOf(text) : "<null>";
    SysFreeString(text);
    return out;
  }

  std::unique_ptr<fxcfake::ModuleWorld> world_;
  zc::ComPtr<zc::ComObject<fxcfake::EmuSourceService>> sources_;
  fxcfake::EmuTraceTarget target_;
};

TEST_F(Vorn, KindNamesAndTheTriggerPosition) {
  EXPECT_EQ(GetDbgFunctionObject("tracefunction"), &fn());
  EXPECT_EQ(GetDbgFunctionObject("Trace"), nullptr);
  // A nonzero start value shows that a failed lookup resets the id to 0.
  LONG id = 5;
  // The two names differ only in the case of the first letter, which is enough for the first to be
  // refused.
  BSTR wrong = fxc::NewBstr("Get_TriggerPosition"), right = fxc::NewBstr("get_TriggerPosition");
  EXPECT_EQ(fn().GetExtendedFunctionID(wrong, &id), HRESULT(0x8004FF00u));
  EXPECT_EQ(id, 0);
  EXPECT_EQ(fn().GetExtendedFunctionID(right, &id), 0);
  EXPECT_EQ(id, 1002);
  SysFreeString(wrong);
  SysFreeString(right);
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<VnFrame> frames(4);
  frames[3].trigger = true;
  SetFrames(frames);
  fn().traceMode = 1;
  VARIANT none, out;
  VariantInit(&none);
  VariantInit(&out);
  // Only the last frame has the trigger bit: the search stops before it.
  ASSERT_EQ(fn().ExecuteExtendedFunction(1002, none, &out), 0);
  EXPECT_EQ(out.ulVal, 0xFFFFFFFFu);
  frames[2].trigger = true;
  SetFrames(frames);
  ASSERT_EQ(fn().ExecuteExtendedFunction(1002, none, &out), 0);
  EXPECT_EQ(out.ulVal, 2u);
  // A mark reported by the target takes precedence: frame 2 still has its trigger bit, yet the
  // answer is 1.
  target_.buffer.mark = 1;
  ASSERT_EQ(fn().ExecuteExtendedFunction(1002, none, &out), 0);
  EXPECT_EQ(out.ulVal, 1u);
}

TEST_F(Vorn, TheProfileSection) {
  ASSERT_EQ(fn().Initialize(), 0);
  manager().SetProfile("TraceProperty", "mod", "1");
  ASSERT_EQ(fn().LoadProfile(), 0);
  EXPECT_EQ(fn().traceMode, 0);
  SHORT mode = 0;
  EXPECT_EQ(fn().GetRecordMode(&mode), 0);
  EXPECT_EQ(mode, 2);
  ASSERT_EQ(fn().SetTraceMode(1), 0);
  ASSERT_EQ(fn().SetTraceModeAndSize(3, 50), 0);
  ASSERT_EQ(fn().SaveProfile(), 0);
  // The profile keeps the point counted from one, so triggerPoint 3 is written as "4" and comes
  // back as 3 below.
  EXPECT_EQ(manager().Profile("TraceProperty", "point"), "4");
  EXPECT_EQ(manager().Profile("TraceProperty", "delay"), "50");
  // Overwritten so that the value 3 after LoadProfile can only come from the profile.
  fn().triggerPoint = 0;
  ASSERT_EQ(fn().LoadProfile(), 0);
  EXPECT_EQ(fn().triggerPoint, 3);
  EXPECT_EQ(fn().delayCount, 50);
  // An insensitive definition reads nothing.
  fn().sensitive = 0;
  EXPECT_EQ(fn().LoadProfile(), 1);
}

TEST_F(Vorn, ModesAndTheirTargetCodes) {
  ThePartners().SetTarget(nullptr);
  ASSERT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().frameCount, 0);
  // A mode that is refused returns 1 and leaves the current mode as it was.
  EXPECT_EQ(fn().SetTraceMode(5), 1);
  EXPECT_EQ(fn().traceMode, 0);
  ThePartners().SetTarget(&target_);
  ASSERT_EQ(fn().Initialize(), 0);
  ASSERT_EQ(fn().SetTraceMode(1), 0);
  ASSERT_EQ(fn().SetTraceModeAndSize(3, 10), 0);
  // The call log is emptied so that front() is the first call made by the next mode change.
  target_.trace.clear();
  ASSERT_EQ(fn().SetTraceMode(2), 0);
  // The object's mode 2 goes out to the target as mode 1 with 3, so the two numberings are not the
  // same. The change also moves the trigger point from 3 to 1.
  EXPECT_EQ(target_.Of("SetTraceMode").front(), "SetTraceMode 1 3");
  EXPECT_EQ(fn().triggerPoint, 1);
  // In delay mode a point other than 3 sends and keeps no delay.
  ASSERT_EQ(fn().SetTraceMode(1), 0);
  target_.trace.clear();
  ASSERT_EQ(fn().SetTraceModeAndSize(0, 100), 0);
  EXPECT_TRUE(target_.Of("SetTraceCondition 0").empty());
  EXPECT_EQ(fn().delayCount, 10);
  // Record modes outside the definition's list are refused.
  ASSERT_EQ(fn().SetTraceMode(0), 0);
  manager().SetConfig("Trace", "RecordMode", "0,1,2");
  EXPECT_EQ(fn().SetRecordMode(3), 1);
  // With the target running a mode change fails with its own error code, not with the 1 of a
  // refused value.
  manager().stopped = false;
  EXPECT_EQ(fn().SetTraceMode(1), HRESULT(0x80049130u));
}

TEST_F(Vorn, UploadsAnnounceTheirToken) {
  ASSERT_EQ(fn().Initialize(), 0);
  SetFrames(std::vector<VnFrame>(3));
  target_.buffer.remaining = 5;  // still reading
  // Clearing after the setup makes the count below cover this upload only.
  world_->host->ClearNotifications();
  Upload(0);
  ASSERT_EQ(world_->host->Notifications().size(), 1u);
  EXPECT_EQ(world_->host->Notifications()[0].id, 0x2040);
  EXPECT_EQ(fn().formatLoaded, 1);
}

TEST_F(Vorn, RecordLinesByColumn) {
  manager().SetConfig("Trace", "Tag100nsMeasure", "1");
  ASSERT_EQ(fn().Initialize(), 0);
  VnFrame f;
  f.address = 0xABCDEF;
  f.data = 0x1234;
  f.status = 0x4001;  // a 16-bit read... with the read flag in its own field
  f.tag = 1234;
  SetFrames({f});
  // VnFrame has no member for this bit, so it is set in the packed bytes, and only after SetFrames
  // has built them.
  target_.emuFrames[0][0] |= 0x40;  // the read bit
  Upload();
  fn().SetTraceSettingB(2);
  // The tag 1234 is shown as a tenth of its value under these settings: 123, which is 007b in hex.
  EXPECT_EQ(RecordText(0), "(1)\tabcdef\t1234\tR \t007b\t\t");
  BSTR text = nullptr;
  ASSERT_EQ(fn().GetHeaderText(&text), 0);
  EXPECT_EQ(fxc::TextOf(text), "Frame\tAddress\tData\tstatus\tTag\tTrg");
  SysFreeString(text);
  // A new load reads the columns afresh; the "/" choice follows setting A.
  manager().SetConfig("Trace", "FormatScope0", " Address/PC , Trg ");
  Upload();
  ASSERT_EQ(fn().GetHeaderText(&text), 0);
  EXPECT_EQ(fxc::TextOf(text), "Frame\tPC\tTrg");
  SysFreeString(text);
  // No upload is needed here: the columns are fixed at load time, but the side of the "/" is
  // chosen again for each text.
  fn().settingA = 1;
  EXPECT_EQ(RecordText(0), "(1)\tabcdef\t\t");
  fn().settingA = 0;
  manager().SetConfig("Trace", "FormatScope0", "Address, Data,status,Tag,Trg");
  Upload();
  // Data on a one-byte bus keeps its low byte; radix 1 shows it signed.
  target_.emuFrames[0][8] = 0, target_.emuFrames[0][9] = 0;
  // Byte 5 still holds 0x12, so the data word is 0x12FF. With the status cleared only 0xFF counts,
  // shown as -1 in a field of 12 characters.
  target_.emuFrames[0][4] = 0xFF;
  fn().SetDisplayRadix(1);
  Upload();
  EXPECT_EQ(RecordText(0), "(1)\tabcdef\t          -1\tR \t007b\t\t");
}

// Two byte frames at neighbouring addresses are read as one word through frame 0. The even address
// gives the low byte: 0x11 | 0x22 << 8 = 0x2211.
TEST_F(Vorn, StructuredValuesMergeByteWrites) {
  ASSERT_EQ(fn().Initialize(), 0);
  VnFrame a, b;
  a.address = 0x2000, a.data = 0x11;
  b.address = 0x2001, b.data = 0x22;
  SetFrames({a, b});
  LONG address = 0, data = 0, status = 0;
  SHORT flags = 2;
  ASSERT_EQ(fn().GetTraceData(0, &address, &data, &status, &flags), 0);
  EXPECT_EQ(data, 0x2211);
  // The upper digit 2 is the number of bytes merged.
  EXPECT_EQ(flags, 0x23);
  // Only frames 0 and 1 exist, so frame 5 is refused, as is a null flags pointer.
  EXPECT_EQ(fn().GetTraceData(5, &address, &data, &status, &flags), E_INVALIDARG);
  EXPECT_EQ(fn().GetTraceData(0, &address, &data, &status, nullptr), E_INVALIDARG);
}

TEST_F(Vorn, QueueCodesGiveTheExecutedAddresses) {
  CTraceExecutePC table;
  // Five frames go in, yet the one mark lands at index 5, just past them, and carries the address
  // of frame 2. The table therefore reaches beyond its input.
  table.Rebuild({0x100, 0x200, 0x300, 0x400, 0x500}, {1, 1, 4, 1, 4});
  std::vector<int> marked;
  // Running to 8 also asks for indexes beyond the marked one, which have to answer false and not
  // read past the vectors.
  for (LONG n = 0; n < 8; ++n)
    if (table.IsExecuted(n)) marked.push_back(int(n));
  EXPECT_EQ(marked, (std::vector<int>{5}));
  EXPECT_EQ(table.Address(5), 0x300);
  CTraceExecutePC none;
  // With a single code 4 in the input nothing is marked at all.
  none.Rebuild({0x100, 0x200, 0x300}, {1, 1, 4});
  for (LONG n = 0; n < 6; ++n) EXPECT_FALSE(none.IsExecuted(n)) << n;
  // Through the object: source 1 takes the codes of the PC head.
  manager().SetConfig("Trace", "GetPC", "1");
  manager().SetConfig("Trace", "PcHeader", "Queue");
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<VnFrame> frames(6);
  // The same codes as above, with a sixth frame added so that the marked index 5 is a frame the
  // object can be asked about.
  const std::uint32_t codes[] = {1, 1, 4, 1, 4, 0};
  // Frame i gets address 0x100 * (i + 1), which puts 0x300 at frame 2 as in the direct table test.
  for (std::size_t i = 0; i < 6; ++i) frames[i].code = codes[i], frames[i].address = 0x100 * std::uint32_t(i + 1);
  SetFrames(frames);
  Upload();
  EXPECT_EQ(fn().CheckRecordIndex(5), 0);
  EXPECT_EQ(fn().ExecutedAddress(5), 0x300);
  EXPECT_EQ(fn().CheckRecordIndex(3), 1);
}

// PC source 2 takes a frame's own address as executed, provided it lies in a code area of the
// memory map and does not repeat the address of the frame before. No upload is needed, as the
// frames are looked at directly.
TEST_F(Vorn, TheFetchAddressIsExecutedInCodeAreas) {
  manager().SetConfig("Trace", "GetPC", "2");
  ASSERT_EQ(fn().Initialize(), 0);
  fn().scope = 0;
  // Each entry gives start, size and kind. 0x1000 lies in erom and 0x8010 in eram, which count as
  // code; 0x9000 lies in io, which does not.
  manager().map = {{"0x1000", "0x1000", "erom"}, {"0x8000", "0x100", "eram"}, {"0x9000", "0x100", "io"}};
  std::vector<VnFrame> frames(4);
  frames[0].address = 0x1000;
  frames[1].address = 0x1000;  // the same fetch goes on
  frames[2].address = 0x8010;
  frames[3].address = 0x9000;
  SetFrames(frames);
  EXPECT_EQ(fn().ExecutedAddress(0), 0x1000);
  EXPECT_EQ(fn().ExecutedAddress(1), -1);
  EXPECT_EQ(fn().ExecutedAddress(2), 0x8010);
  EXPECT_EQ(fn().ExecutedAddress(3), -1);
  // In trace mode 2 a repeated address is no longer taken for a continued fetch, so frame 1 now
  // has an address too.
  fn().traceMode = 2;
  EXPECT_EQ(fn().ExecutedAddress(1), 0x1000);
}

TEST_F(Vorn, InstructionReadsOfTheVornL1) {
  manager().SetConfig("Trace", "GetPC", "3");
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<VnFrame> frames(120);
  // Each tag equals its frame number, so a tag filled in at the wrong index shows at once.
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i].tag = std::uint32_t(i);
  // A fetch at 0x400 (frame 2), the instruction read at frame 5, queue
  // position 1: executed at 0x3FF.
  frames[2].fetch = frames[2].absf = frames[2].dbsf = true;
  frames[2].address = 0x400;
  frames[5].irop = true;
  // The queue position is taken off the fetch address: 0x400 - 1 = 0x3FF.
  frames[5].nqfl0 = true;
  // A read whose fetch lies 102 frames back is not marked.
  frames[110].irop = true;
  // This is the latest fetch before frame 110, and 110 - 8 = 102 frames is too far back for the
  // read there to be marked.
  frames[8].fetch = frames[8].absf = frames[8].dbsf = true;
  frames[8].address = 0x800;
  SetFrames(frames);
  Upload();
  ASSERT_TRUE(fn().vornL1);
  EXPECT_EQ(fn().ExecutedAddress(5), 0x3FF);
  EXPECT_EQ(fn().CheckRecordIndex(5), 0);
  EXPECT_EQ(fn().ExecutedAddress(110), -1);
  EXPECT_EQ(fn().vornL1->Tag(7), 7u);
  // Sampling with four frames a sample only fills the tags; a count below
  // 1 still walks the frames.
  fn().traceMode = 2;
  fn().sampleCount = 4;
  // Rebuild is called directly because a changed mode or sample count does not touch the tables by
  // itself. The old mark at frame 5 has to be gone afterwards.
  fn().vornL1->Rebuild(0, 119);
  EXPECT_EQ(fn().ExecutedAddress(5), -1);
  EXPECT_EQ(fn().vornL1->Tag(9), 9u);
  fn().sampleCount = 0;
  fn().vornL1->Rebuild(0, 119);
  EXPECT_EQ(fn().vornL1->tags.size(), 120u);
  // A last frame far past the frames held sizes nothing by it.
  fn().vornL1->Rebuild(0, 0x7FFFFFF0);
  EXPECT_EQ(fn().vornL1->tags.size(), 120u);
}

TEST_F(Vorn, AWideFieldShowsItsDigits) {
  ASSERT_EQ(fn().Initialize(), 0);
  VnFrame f;
  f.address = 0x000ABC;
  SetFrames({f});
  Upload();
  // Replacing the columns after the upload limits the text to the frame number and this field. Its
  // 24 bits give six digits, so 0xABC is padded to 000abc.
  fn().columns = {"Address"};
  EXPECT_EQ(RecordText(0), "(1)\t000abc\t");
  EXPECT_EQ(fn().desc.Field("Addr")->position, 8u);
  EXPECT_EQ(fn().desc.Field("Addr")->width, 24u);
}

// Disassembly lines from the fetch cycles and the bus width, and the
// source lines of executed frames.
class VornTexts : public Vorn {
 protected:
  // Checks the result code and returns the text. GetRecordBusText clears its output first, so a
  // failed call yields "<null>".
  std::string BusText(LONG frame, HRESULT expected = 0) {
    BSTR text = nullptr;
    EXPECT_EQ(fn().GetRecordBusText(frame, &text), expected);
    std::string out = text ? fxc::TextOf(text) : "<null>";
    SysFreeString(text);
    return out;
  }
  // Two 16-bit fetches from 0x100 and the instruction executed after them.
  void ThreeByteFetch() {
    std::vector<VnFrame> frames(3);
    // The low byte of a word belongs to the lower address: 0x3412 at 0x100 reads as 12 34, and
    // 0x0056 at 0x102 as 56 00.
    frames[0].fetch = frames[0].dbus0 = true, frames[0].address = 0x100, frames[0].data = 0x3412;
    frames[1].fetch = frames[1].dbus0 = true, frames[1].address = 0x102, frames[1].data = 0x0056;
    frames[2].execute = true, frames[2].address = 0x100;
    SetFrames(frames);
  }
};

TEST_F(VornTexts, TheLineByBusWidth) {
  ASSERT_EQ(fn().Initialize(), 0);
  ThreeByteFetch();
  // The length 3 decides how many fetched bytes are shown; the fourth, 00, belongs to what follows
  // and stays out of the line.
  manager().instructions[0x100] = {3, "MOV\tA,#1"};
  target_.cpuInfo[10] = 8;
  EXPECT_EQ(BusText(2), "");
  // Any width other than 8, 16 or 32 is reported as not carried out, here with 24.
  target_.cpuInfo[10] = 24;
  BusText(2, HRESULT(0x8004FF00u));
  target_.cpuInfo[10] = 16;
  // Two blanks, three cells and four blank cells: 22 characters; the tab
  // of the mnemonic shows as a blank.
  const std::string field = "  12 34 56            ";
  ASSERT_EQ(field.size(), 22u);
  EXPECT_EQ(BusText(2), "\t0100" + field + "    MOV A,#1");
  // Hiding the code bytes removes the whole 22-character field, not just the cells in it.
  fn().SetShowCodeBytes(0);
  EXPECT_EQ(BusText(2), "\t0100    MOV A,#1");
  fn().SetShowCodeBytes(1);
  // The uploaded frames are 0 to 2, so 3 is the first one outside.
  BusText(3, E_INVALIDARG);
  ThePartners().SetTarget(nullptr);
  // Without a target there is no status block to read, and the result is 1 before the frame number
  // is even looked at.
  BusText(2, 1);
}

TEST_F(VornTexts, OddAddressesAndMissingBytes) {
  ASSERT_EQ(fn().Initialize(), 0);
  target_.cpuInfo[10] = 16;
  std::vector<VnFrame> frames(3);
  // The word fetch at 0x100 holds the instruction at 0x101 in its upper byte.
  frames[0].fetch = frames[0].dbus0 = true, frames[0].address = 0x100, frames[0].data = 0xAB00;
  frames[1].fetch = frames[1].dbus0 = true, frames[1].address = 0x102, frames[1].data = 0xDDCC;
  frames[2].execute = true, frames[2].address = 0x101;
  SetFrames(frames);
  manager().instructions[0x101] = {3, "CALL"};
  EXPECT_EQ(BusText(2), "\t0101  ab cc dd                CALL");
  // No fetch of 0x300 anywhere: blank cells and "???".
  frames[2].address = 0x300;
  SetFrames(frames);
  EXPECT_EQ(BusText(2), "\t0300" + std::string(22 + 4, ' ') + "???");
  // An instruction longer than the bytes found is not shown either.
  manager().instructions[0x101] = {5, "LONG"};
  frames[2].address = 0x101;
  SetFrames(frames);
  EXPECT_EQ(BusText(2), "\t0101" + std::string(22 + 4, ' ') + "???");
  // Without a data head the line cannot be made.
  manager().SetConfig("Trace", "DataHeader", "");
  // The header names are read by Initialize, so the emptied entry takes effect only after this
  // call.
  ASSERT_EQ(fn().Initialize(), 0);
  BusText(2, HRESULT(0x8004FF00u));
}

// The code bytes come from target memory here: the trace holds no fetch frame and no bus width is
// set, yet the line is made.
TEST_F(VornTexts, CodeFromTargetMemoryWithTheFetchFlag) {
  manager().SetConfig("Trace", "GetFetch", "1");
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<VnFrame> frames(1);
  frames[0].execute = true, frames[0].address = 0x200;
  SetFrames(frames);
  manager().memory = {{0x200, 0xE8}, {0x201, 0x01}};
  manager().instructions[0x200] = {2, "INC"};
  // Only the start is compared: the tab, four address digits, two blanks and two cells of three
  // characters make 13.
  EXPECT_EQ(BusText(0).substr(0, 13), "\t0200  e8 01 ");
}

TEST_F(VornTexts, SourceLinesOfExecutedFrames) {
  // The cookie identifies the registered class object and is needed to revoke it at the end of the
  // test.
  const DWORD cookie = fxcfake::RegisterEmuOmfSource();
  fxcfake::EmuSourceLines() = {{0x500, {"main.c", 2}}};
  world_->sandbox->writeFile("src/main.c", "a\r\nint x = 7;\r\n");
  sources_->paths["main.c"] = world_->sandbox->native("src\\main.c");
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<VnFrame> frames(2);
  frames[0].execute = true, frames[0].address = 0x500;
  frames[1].address = 0x500;  // not executed
  SetFrames(frames);
  BSTR path = nullptr, text = nullptr;
  LONG line = 0;
  ASSERT_EQ(fn().GetRecordString(0, &path, &line), 0);
  EXPECT_EQ(fxc::TextOf(path), sources_->paths["main.c"]);
  EXPECT_EQ(line, 2);
  SysFreeString(path);
  EXPECT_EQ(fn().HasRecordSource(0), 0);
  ASSERT_EQ(fn().GetRecordSourceText(0, &text), 0);
  // The line number is right-aligned in five characters, followed by a colon and two blanks.
  EXPECT_EQ(fxc::TextOf(text), "    2:  int x = 7;");
  SysFreeString(text);
  // Frame 1 has the same address as frame 0, so only the missing execution separates them. The
  // text calls fail for it, whereas HasRecordSource answers with 1.
  EXPECT_EQ(fn().GetRecordString(1, &path, &line), HRESULT(0x8004FF00u));
  EXPECT_EQ(fn().HasRecordSource(1), 1);
  EXPECT_EQ(fn().GetRecordSourceText(1, &text), HRESULT(0x8004FF00u));
  // A frame outside the trace gets the same plain 1 as one that was not executed.
  EXPECT_EQ(fn().HasRecordSource(9), 1);
  CoRevokeClassObject(cookie);
  fxcfake::EmuSourceLines().clear();
}

}  // namespace
}  // namespace fxhistvorn

#include "lineasm_api.h"

namespace fxhistvorn {
namespace {

// The code bytes of the Vorn line assembler, fetched as 16-bit words and
// disassembled by it as the memory command does.
TEST_F(VornTexts, AnAssembledJumpFromItsFetches) {
  // Being static, the assembler is loaded once per process, when this test first runs.
  static const mnemo_testsupport::LineAssemblerApi api = mnemo_testsupport::LoadLineAssembler(MNEMOVORN_MODULE);
  ASSERT_NE(api.handle, nullptr);
  api.init(0);
  // Lines are now made by the real disassembler instead of the instructions table used by the
  // other tests.
  fxcfake::UseLineDisassembler(manager(), api.disasm, 1);
  unsigned char code[16] = {};
  int length = 0;
  ASSERT_EQ(api.assemble(1, "JP 0x12345", 0x100, code, &length), 0);
  // Four bytes fill exactly the two 16-bit fetches built below; another length would not match the
  // cells expected.
  ASSERT_EQ(length, 4);
  ASSERT_EQ(fn().Initialize(), 0);
  target_.cpuInfo[10] = 16;
  std::vector<VnFrame> frames(3);
  // Packs the code bytes low byte first, the reverse of how the fetch collection takes them apart.
  // The shift binds tighter than the or.
  frames[0].fetch = frames[0].dbus0 = true, frames[0].address = 0x100, frames[0].data = code[0] | code[1] << 8;
  frames[1].fetch = frames[1].dbus0 = true, frames[1].address = 0x102, frames[1].data = code[2] | code[3] << 8;
  frames[2].execute = true, frames[2].address = 0x100;
  SetFrames(frames);
  char cells[16];
  std::snprintf(cells, sizeof cells, "%02x %02x %02x %02x", code[0], code[1], code[2], code[3]);
  // Two blanks, four cells in 11 characters and nine blanks make up the 22-character code field.
  EXPECT_EQ(BusText(2), std::string("\t0100  ") + cells + std::string(9, ' ') + "    JP      0x12345");
  api.free();
}

}  // namespace
}  // namespace fxhistvorn
