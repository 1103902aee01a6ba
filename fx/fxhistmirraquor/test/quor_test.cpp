// The Quor emulator trace object: settings and profile, the address
// groups, and frames with their full addresses and texts.
#include <gtest/gtest.h>

#include "com/objbase.h"
#include "fxcworld.h"
#include "mirraquor.h"
#include "oleaut/ccomvariant.h"
#include "tracefakes.h"

// The tests compare the object handed out for a kind name with the one `fn()` returns, so the
// module's lookup and the fixture must lead to the same object.
extern "C" CDbgFunction* GetDbgFunctionObject(const char* kind);

namespace fxhistmq {
namespace {

// One emulator frame by its fields, packed into 24 raw bytes: flags in byte 0, then five 32-bit
// values from bytes 1, 5, 9, 13 and 17, and the nibbles of byte 21. Bytes 22 and 23 stay 0.
// Everything defaults to zero, so a test sets just what its frame should show.
struct MqFrame {
  bool pcValid = false, scopeValid = false, ibValid = false, isa = false, execute = false, read = false, write = false;
  std::uint32_t pc = 0, ibAddress = 0, ibData = 0, obAddress = 0, obData = 0, enables = 0, eventOut = 0;
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(24, 0);
    // The position in this array is the bit number in byte 0, so the order must stay. `scopeValid`
    // (bit 1) with `read` (bit 5) gives 0x22.
    const bool bits[] = {pcValid, scopeValid, ibValid, isa, execute, read, write};
    for (int i = 0; i < 7; ++i)
      if (bits[i]) b[0] |= std::uint8_t(1u << i);
    // Lowest byte first: a `pc` of 0x05012344 is stored as 44 23 01 05 in bytes 1 to 4.
    auto put = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    put(1, pc);
    put(5, ibAddress);
    put(9, ibData);
    put(13, obAddress);
    put(17, obData);
    // Enables take the low nibble and event outputs the high one: `enables` 3 with `eventOut` 5
    // gives 0x53.
    b[21] = std::uint8_t((enables & 0xF) | (eventOut << 4));
    return b;
  }
};

// The trace target with the address tables it was sent.
class MqTarget : public fxcfake::EmuTraceTarget {
 public:
  // Index 0 collects the tables sent with kind 0, index 1 those of any other kind. Each call
  // appends one, so `back()` is the latest table and the size tells whether another was sent.
  std::vector<std::vector<ULONG>> tables[2];
  // The array carries pointers to the addresses. The values are copied out during the call, so the
  // record doesn't depend on the caller's storage afterwards.
  int SetTraceAddressTable(int kind, CPtrArray& addresses) override {
    std::vector<ULONG> table;
    for (INT_PTR i = 0; i < addresses.GetSize(); ++i) table.push_back(*static_cast<ULONG*>(addresses[i]));
    tables[kind ? 1 : 0].push_back(table);
    return 0;
  }
};

// Sets up a fake host, manager, source service and trace target around the module's function
// object, and tears them down again for each test.
class MirraQuor : public ::testing::Test {
 protected:
  // The definition, the source service and the target are in place before `Initialize` runs.
  void SetUp() override {
    world_ = std::make_unique<fxcfake::ModuleWorld>(ThePartners());
    ASSERT_TRUE(world_->manager->LoadDefinition(std::string(ZELT_FXHISTMQ_TESTDATA) + "/quor.def"));
    sources_ = zc::MakeObject<fxcfake::EmuSourceService>();
    world_->host->SetObject("TextDesk.SourceService", sources_.Get());
    target_.kinds.insert(kTetherTrace);
    ThePartners().SetTarget(&target_);
    // The function object is reached by reference and not owned by the fixture, so what an earlier
    // run left in it is ended before the new start.
    fn().Terminate();
    ASSERT_EQ(fn().Initialize(), 0);
    // Drops the calls made by `Initialize`, so that a test sees the calls it caused itself.
    target_.trace.clear();
  }
  // The object is ended while its target is still set. The partners hold the plain address of
  // `target_`, which has to be taken back before the fixture is destroyed.
  void TearDown() override {
    fn().Terminate();
    ThePartners().SetTarget(nullptr);
    world_.reset();
  }
  CTraceFunctionMirraQuor& fn() { return TheMirraQuorFunction(); }
  HRESULT Extended(LONG id, const VARIANT& in, std::string* text = nullptr) {
    VARIANT out;
    VariantInit(&out);
    const HRESULT hr = fn().ExecuteExtendedFunction(id, in, &out);
    if (text) *text = out.vt == VT_BSTR ? fxc::TextOf(out.bstrVal) : "<none>";
    VariantClear(&out);
    return hr;
  }
  // Sends a whole group list as one string. An item reads "position:number, base, kind;", and
  // position and number may differ: "0:4, 0x00400000, 2;" is item 0 with group number 4.
  HRESULT Manual(const std::string& items) { return Extended(2002, CComVariant(items.c_str())); }
  // Replaces the target's frames by packed copies and reports their count as finished. A later
  // change to the test's own `frames` has no effect until this is called again.
  void SetFrames(const std::vector<MqFrame>& frames) {
    target_.emuFrames.clear();
    for (const MqFrame& f : frames) target_.emuFrames.push_back(f.Bytes());
    target_.Finished(int(frames.size()));
  }
  // The format is loaded before the upload. A failed ASSERT here leaves just this helper, not the
  // test that called it.
  void Upload() {
    ASSERT_EQ(fn().LoadTraceFormat(0), 0);
    ASSERT_EQ(fn().UploadTrace(), 0);
  }
  // The pointer starts as null, so a call that gives no text shows up as "<null>" and not as an
  // empty line. `SysFreeString` accepts null.
  std::string RecordText(LONG frame, HRESULT expected = 0) {
    BSTR text = nullptr;
    EXPECT_EQ(fn().GetRecordText(frame, &text), expected);
    std::string out = text ? fxc::TextOf(text) : "<null>";
    SysFreeString(text);
    return out;
  }

  std::unique_ptr<fxcfake::ModuleWorld> world_;
  zc::ComPtr<zc::ComObject<fxcfake::EmuSourceService>> sources_;
  MqTarget target_;
};

TEST_F(MirraQuor, ModesProfileAndRadix) {
  // The kind is given in lower case here and still found, while the extended names below have to
  // match in case: a small first "s" is refused.
  EXPECT_EQ(GetDbgFunctionObject("tracefunction"), &fn());
  LONG id = 0;
  EXPECT_EQ(fn().GetExtendedFunctionID(fxcfake::Text("StatusTraceAddressGroup"), &id), 0);
  EXPECT_EQ(id, 2010);
  EXPECT_EQ(fn().GetExtendedFunctionID(fxcfake::Text("statusTraceAddressGroup"), &id), HRESULT(0x8004FF00u));
  // A point other than 1 in sampling mode switches to delay mode.
  ASSERT_EQ(fn().SetTraceMode(2), 0);
  // Cleared after the mode was set, so the single `SetTraceMode` entry expected below comes from
  // `SetTraceTrigger`.
  target_.trace.clear();
  EXPECT_EQ(fn().SetTraceTrigger(3, 10), 0);
  EXPECT_EQ(fn().traceMode, 1);
  EXPECT_EQ(fn().triggerPoint, 3);
  EXPECT_EQ(target_.Of("SetTraceMode"), std::vector<std::string>{"SetTraceMode 2 2"});
  // Point 3 is saved as 2 and read back as point 1.
  ASSERT_EQ(fn().SaveProfile(), 0);
  EXPECT_EQ(world_->manager->Profile("TraceProperty", "point"), "2");
  EXPECT_EQ(world_->manager->Profile("TraceProperty", "mod"), "2");
  ASSERT_EQ(fn().LoadProfile(), 0);
  EXPECT_EQ(fn().triggerPoint, 1);
  // 77 is a marker: the call reports success but leaves the caller's variable as it was.
  SHORT radix = 77;
  EXPECT_EQ(fn().GetDisplayRadix(&radix), 0);
  EXPECT_EQ(radix, 77);
  // Clearing the memory and setting B restart the emulator's timer 2.
  target_.trace.clear();
  ASSERT_EQ(fn().ClearTraceMemory(), 0);
  ASSERT_EQ(fn().SetTraceSettingB(1), 0);
  // One entry comes from the clearing and one from the setting.
  EXPECT_EQ(target_.Of("SetTimer"), (std::vector<std::string>{"SetTimer 2 1", "SetTimer 2 1"}));
  // A setting refused by the emulator leaves recording off.
  ASSERT_EQ(fn().recording, 1);
  // The failure is keyed by the text of the call, so the other target calls still succeed. The -4
  // comes back as 0x80049104.
  target_.failures["SetTraceCondition 5"] = -4;
  EXPECT_EQ(fn().SelectAvailableStatus(0), HRESULT(0x80049104u));
  EXPECT_EQ(fn().recording, 0);
}

TEST_F(MirraQuor, GroupsAreSentAndTranslated) {
  std::string status;
  ASSERT_EQ(Extended(2010, CComVariant(), &status), 0);
  EXPECT_EQ(status, "auto detect = on\n");
  // With auto detection on and no groups, the offset comes back unchanged, even for a slot number
  // past the 16 of the table.
  EXPECT_EQ(fn().groups->Translate(0x123, 20, true), 0x123);
  ASSERT_EQ(Manual("0:0, 0x80000000, 1;1:1, 0xA0000000, 1;"), 0);
  ASSERT_FALSE(target_.tables[0].empty());
  const std::vector<ULONG>& code = target_.tables[0].back();
  // The table has 16 entries however few groups there are. The two groups land in slots 0 and 8,
  // and 0xFFFFFFFF fills a slot without a group.
  ASSERT_EQ(code.size(), 16u);
  EXPECT_EQ(code[0], 0x80000000u);
  EXPECT_EQ(code[8], 0xA0000000u);
  EXPECT_EQ(code[1], 0xFFFFFFFFu);
  // 0x80000000 and 0xA0000000 are the MIPS kseg0 and kseg1 views of the same physical memory. With
  // both present the flag picks the view: slot 0 answers with the 0xA0000000 base while it is off,
  // slot 8 with the 0x80000000 base while it is on.
  EXPECT_EQ(fn().groups->Translate(0x123, 0, true), LONG(0xA0000123u));
  fn().groups->priorityKseg0 = true;
  EXPECT_EQ(fn().groups->Translate(0x123, 8, true), LONG(0x80000123u));
  // Slot 3 holds no group, and without auto detection that gives -1.
  EXPECT_EQ(fn().groups->Translate(0x123, 3, true), -1);
  // A new group takes the lowest free number, its base cut to 2 MB.
  ASSERT_EQ(Extended(2007, CComVariant("-1:0, 0x12345678, 1;")), 0);
  std::string entry;
  ASSERT_EQ(Extended(2006, CComVariant(SHORT(2)), &entry), 0);
  // Numbers 0 and 1 are taken, so the group becomes 2 although the item said 0. Clearing the low
  // 21 bits of 0x12345678 leaves 0x12200000.
  EXPECT_EQ(entry, "2, 0x12200000, 1");
  ASSERT_EQ(Extended(2010, CComVariant(), &status), 0);
  EXPECT_EQ(status, "(0) 0x80000000 code\n(1) 0xa0000000 code\n(2) 0x12200000 code\nauto detect = off\n");
  // Turned into a data group, it leaves the code table and its slot.
  const LONG oldSlot = fn().groups->ByNumber(2)->codeSlot;
  ASSERT_EQ(Extended(2007, CComVariant("2:0x12200000, 2;")), HRESULT(0x8004FF00u));  // no entry text
  ASSERT_EQ(Extended(2007, CComVariant("2:2, 0x12200000, 2;")), 0);
  EXPECT_EQ(fn().groups->ByNumber(2)->codeSlot, -1);
  EXPECT_EQ(fn().groups->ByNumber(2)->dataSlot, 0);
  EXPECT_EQ(fn().groups->Translate(0x5, ULONG(oldSlot), true), -1);
  ASSERT_EQ(Extended(2007, CComVariant("2:2, 0x12200000, 1;")), 0);
  // Number 9 belongs to no group, and both calls refuse it.
  EXPECT_EQ(Extended(2006, CComVariant(SHORT(9))), HRESULT(0x8004FF00u));
  EXPECT_EQ(Extended(2008, CComVariant(SHORT(9))), HRESULT(0x8004FF00u));
  // Seventeen code groups cannot be sent: the table stays and recording
  // goes on again.
  std::string seventeen;
  // The bases are 2 MB apart, so no two items share one. `std::to_string` writes them in decimal,
  // a form the list accepts beside hexadecimal.
  for (int i = 0; i < 17; ++i)
    seventeen += std::to_string(i) + ":" + std::to_string(i) + ", " + std::to_string(i * 0x200000) + ", 1;";
  // The count of tables sent so far; if it is unchanged after the refusal, no table went out.
  const std::size_t sent = target_.tables[0].size();
  ASSERT_EQ(fn().recording, 1);
  EXPECT_EQ(Manual(seventeen), HRESULT(0x8004FF00u));
  EXPECT_EQ(target_.tables[0].size(), sent);
  EXPECT_EQ(fn().recording, 1);
  ASSERT_NE(fn().groups->ByNumber(2), nullptr);
  // An item without its ";" is no item: an empty list is applied.
  ASSERT_EQ(Manual("0:0, 0x80000000, 1"), 0);
  EXPECT_EQ(fn().groups->ByNumber(0), nullptr);
}

// Saves two groups, changes the state and loads it again. The keys are item positions: key "1"
// holds the group with number 7, and "MaxNum" is the count of items.
TEST_F(MirraQuor, TheGroupSectionOfTheProfile) {
  ASSERT_EQ(Manual("0:4, 0x00400000, 2;1:7, 0x80000000, 3;"), 0);
  fn().groups->priorityKseg0 = true;
  ASSERT_EQ(fn().SaveProfile(), 0);
  EXPECT_EQ(world_->manager->Profile("TraceGroupAddress", "AutoFlag"), "0");
  EXPECT_EQ(world_->manager->Profile("TraceGroupAddress", "MaxNum"), "2");
  EXPECT_EQ(world_->manager->Profile("TraceGroupAddress", "1"), "7, 0x80000000, 3");
  ASSERT_EQ(Extended(2009, CComVariant()), 0);
  // Switched off before loading, so the true value checked at the end has to come from the saved
  // section.
  fn().groups->priorityKseg0 = false;
  ASSERT_EQ(fn().LoadProfile(), 0);
  ASSERT_NE(fn().groups->ByNumber(7), nullptr);
  // The kseg0 base goes to the front of the data table.
  EXPECT_EQ(fn().groups->ByNumber(7)->dataSlot, 0);
  EXPECT_EQ(fn().groups->ByNumber(4)->dataSlot, 1);
  EXPECT_EQ(fn().groups->ByNumber(4)->codeSlot, -1);
  EXPECT_TRUE(fn().groups->priorityKseg0);
}

// The top byte of a frame address is the slot and the low 24 bits are the offset. The test follows
// this through `PC` values, record lines and trace data.
TEST_F(MirraQuor, FramesWithFullAddresses) {
  // Code groups in slots 0 to 5; slot 5 holds 0x00A00000.
  std::string six;
  for (int i = 0; i < 6; ++i)
    six += std::to_string(i) + ":" + std::to_string(i) + ", " + std::to_string(i * 0x200000) + ", 1;";
  ASSERT_EQ(Manual(six), 0);
  std::vector<MqFrame> frames(5);
  // Slot 5, offset 0x012344: 0x00A00000 + 0x012344 gives the 0x00A12344 expected below.
  frames[0].pcValid = true, frames[0].pc = 0x05012344;
  frames[1].pcValid = true, frames[1].pc = 0x09012344;  // slot 9: no group
  frames[2].scopeValid = true, frames[2].read = true;
  // Without a group for slot 0x10 the top byte is unknown and printed as "XX". Enables 0x3 cover
  // the low two data bytes, so the upper four digits become dashes.
  frames[2].obAddress = 0x10ABCDEF;  // no group
  frames[2].obData = 0x11223344, frames[2].enables = 0x3;
  frames[3].eventOut = 0;  // nothing shown
  // Differs from frame 3 in its event outputs alone; that is enough for a record line, with 5
  // shown as 0101.
  frames[4].eventOut = 5;
  SetFrames(frames);
  Upload();
  EXPECT_EQ(fn().CheckRecordIndex(0), 0);
  EXPECT_EQ(fn().Value(0, "PC").value, 0x00A12344u);
  EXPECT_EQ(fn().CheckRecordIndex(1), 1);
  EXPECT_EQ(RecordText(0), "(1)\t00a12344\t\tE  \t0000\t");
  EXPECT_EQ(RecordText(2), "(3)\t\tXXabcdef:----3344\t R \t0000\t");
  EXPECT_EQ(RecordText(3, 1), "<null>");
  EXPECT_EQ(RecordText(4), "(5)\t\t\t   \t0101\t");
  // Byte enables 0x3 with item 8 zero: address + 2, the low 16 data bits.
  ASSERT_EQ(Manual("0:0, 0x00400000, 2;"), 0);
  // Slot 0 now has the base 0x00400000: with the offset 0x1000 and the 2 from the enables the
  // address is 0x00401002.
  frames[2].obAddress = 0x00001000;  // data slot 0
  SetFrames(frames);
  LONG address = 0, data = 0, status = 0;
  // `flags` goes in as 2 and is overwritten with the result.
  SHORT flags = 2;
  ASSERT_EQ(fn().GetTraceData(2, &address, &data, &status, &flags), 0);
  EXPECT_EQ(address, LONG(0x00401002));
  EXPECT_EQ(data, 0x3344);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(flags, 16 * 2 + 1 + 2);
}

TEST_F(MirraQuor, SourceLinesOfValidPcs) {
  // The cookie is kept to take the class registration back at the end of the test.
  const DWORD cookie = fxcfake::RegisterEmuOmfSource();
  // The key is the low 24 bits of the frame's 0x10000500, which is what remains without a group.
  fxcfake::EmuSourceLines() = {{0x500, {"main.c", 2}}};
  world_->sandbox->writeFile("src/main.c", "a\r\nint x = 7;\r\n");
  sources_->paths["main.c"] = world_->sandbox->native("src\\main.c");
  std::vector<MqFrame> frames(2);
  frames[0].pcValid = true, frames[0].pc = 0x10000500;  // no group: the 24-bit address
  // Same address as frame 0 but without the valid flag, so the flag alone decides that this frame
  // has no source line.
  frames[1].pc = 0x10000500;
  SetFrames(frames);
  BSTR text = nullptr;
  LONG line = 0;
  ASSERT_EQ(fn().GetRecordString(0, &text, &line), 0);
  EXPECT_EQ(line, 2);
  SysFreeString(text);
  ASSERT_EQ(fn().GetRecordSourceText(0, &text), 0);
  EXPECT_EQ(fxc::TextOf(text), "    2:  int x = 7;");
  SysFreeString(text);
  EXPECT_EQ(fn().HasRecordSource(1), 1);
  CoRevokeClassObject(cookie);
  // This list lives outside the fixture, so it is emptied by hand to keep the line out of later
  // tests.
  fxcfake::EmuSourceLines().clear();
}

TEST_F(MirraQuor, InstructionLinesFromTheInstructionBus) {
  ASSERT_EQ(Manual("0:0, 0x0, 1;"), 0);
  world_->manager->instructions[0x1002] = {2, "MOV"};
  std::vector<MqFrame> frames(3);
  // The word at 0x1000 reads AA BB CC DD from its lowest address up, so the instruction at 0x1002
  // takes "cc dd". Frame 1 carries other data, which would show if the wrong fetch were used.
  frames[0].ibValid = true, frames[0].ibAddress = 0x00001000, frames[0].ibData = 0xAABBCCDD;
  frames[1].ibValid = true, frames[1].ibData = 0x11223344;
  // A 16-bit instruction at a word's upper half in mode 1.
  frames[2].pcValid = frames[2].isa = true, frames[2].pc = 0x10001002;
  SetFrames(frames);
  auto busText = [&](LONG frame, HRESULT expected = 0) {
    BSTR text = nullptr;
    EXPECT_EQ(fn().GetRecordBusText(frame, &text), expected);
    std::string out = text ? fxc::TextOf(text) : "<null>";
    SysFreeString(text);
    return out;
  };
  EXPECT_EQ(busText(2), "\t1002  cc dd          MOV");
  EXPECT_EQ(world_->manager->lastDisassemblyBank, 1);  // the frame's instruction-set mode
  world_->manager->instructions[0x1002] = {2, ""};
  // An instruction without text shows its address in place of the mnemonic.
  EXPECT_EQ(busText(2), "\t1002  cc dd          \t1002");
  world_->manager->instructions[0x1002] = {2, "MOV"};
  // No fetch of the word: blank cells and "???".
  frames[0].ibAddress = 0x00002000;
  SetFrames(frames);
  // The blanks are as wide as the filled cell: 2 before, 11 for four bytes in hexadecimal, 4
  // after. The last column therefore stays aligned.
  EXPECT_EQ(busText(2), "\t1002" + std::string(2 + 11 + 4, ' ') + "???");
  busText(1, HRESULT(0x8004FF00u));  // no valid PC
  // Three frames are held, so index 7 is out of range and gets the same error as a frame without a
  // valid PC.
  busText(7, HRESULT(0x8004FF00u));
}

}  // namespace
}  // namespace fxhistmq
