// Frame decoding, the record window and the record and header lines.
#include "kcworld.h"
#include "oleaut/ccomvariant.h"

namespace fxhistkc {
namespace {

using Records = KavelWorld;

// Four frames are stored while 0x30000 are reported: the test compares window bounds and reads no
// record. A recordingSize of 64 gives a window of 0x10000 frames.
TEST_F(Records, TheWindowIsCutByTheRecordingSize) {
  ASSERT_EQ(fn().Initialize(), 0);
  target_.emuFrames.assign(4, std::vector<std::uint8_t>(28, 0));
  fn().recordingSize = 64;
  struct Case {
    SHORT mode, point;
    // The trigger is at 0x20000. In mode 1, point 1 puts half the window on each side of it
    // (0x18000 to 0x28000), point 0 starts at it, point 2 ends just behind it, and point 3 cuts
    // nothing. In mode 0 the overwrite setting decides: 1 keeps the newest frames, 0 the oldest.
    LONG overwrite, first, end;
  } cases[] = {{1, 1, 1, 0x18000, 0x28000}, {0, 0, 1, 0x20000, 0x30000}, {0, 0, 0, 0, 0x10000},
               {1, 0, 0, 0x20000, 0x30000}, {1, 2, 0, 0x10001, 0x20001}, {1, 3, 0, 0, 0x30000}};
  for (const Case& c : cases) {
    target_.Finished(0x30000, 0x20000);
    fn().traceMode = c.mode;
    fn().triggerPoint = c.point;
    fn().overwrite = c.overwrite;
    Upload();
    EXPECT_EQ(fn().firstFrame, c.first) << c.mode << "/" << c.point;
    EXPECT_EQ(fn().lastFrame, c.end) << c.mode << "/" << c.point;
    LONG total = 0, state = 0, first = 0, last = 0;
    EXPECT_EQ(fn().GetTraceRange(&total, &state, &first, &last), 0);
    // lastFrame is exclusive, while the range reported to callers ends at the last valid index.
    EXPECT_EQ(last, c.end - 1);
    EXPECT_EQ(total, 0x30000);
  }
}

TEST_F(Records, LinesNumberTheirRecordsAndFormatTheirCells) {
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<KcFrame> frames(0x20);
  // Every frame needs a status letter, or its record would have no text.
  for (auto& f : frames) f.write = true;  // W
  frames[0].address = 0x1234;
  frames[0].data = 0x12345678;
  frames[0].write = false;
  frames[0].read = true;  // a 32-bit read
  // Size code 8 in bits 12-15 marks the four-byte access, so all eight data digits are printed.
  frames[0].status = 0x8000;
  frames[0].tag = 0x89ABCDEF;
  frames[0].ext = 0x12;
  frames[0].trigger = true;
  frames[0].pcValid = true;
  frames[0x1F].addressValid = false;
  frames[0x1F].dataValid = false;
  SetFrames(frames);
  Upload();
  // The stamp cell joins ext and tag into ten digits, and the set trigger bit shows as "<<".
  EXPECT_EQ(RecordText(0),
            "(1)\t001234\t12345678\tR  \t12"
            "89abcdef\t<<\t");
  // The number is the index plus one in hexadecimal: 0x1F gives 20. Cleared valid bits blank the
  // address and data cells but keep their tabs, so the columns stay in place.
  EXPECT_EQ(RecordText(0x1F), "(20)\t\t\t W \t0000000000\t\t");
  // A record without status letters has no text; a fetch that also writes
  // is no record at all.
  frames[3].write = false;
  frames[4].fetch = true;
  // No upload follows, so the texts below must come from the frames as they are now.
  SetFrames(frames);
  HRESULT hr = 0;
  EXPECT_EQ(RecordText(3, &hr), "<null>");
  EXPECT_EQ(hr, 1);
  EXPECT_EQ(RecordText(4, &hr), "<null>");
  EXPECT_EQ(hr, 0);
  EXPECT_EQ(RecordText(0x20, &hr), "<null>");
  // Index 0x20 is one past the window, which is an argument error, unlike the two null texts
  // above.
  EXPECT_EQ(hr, E_INVALIDARG);
  // On the simulator-like word-0-is-2 target the empty status stays.
  Variant(2, 0x680);
  EXPECT_EQ(RecordText(3, &hr).rfind("(4)\t", 0), 0u);
}

TEST_F(Records, DataInEveryRadix) {
  ASSERT_EQ(fn().Initialize(), 0);
  KcFrame f;
  // Only bit 23 is set. Without a size code, radix 0 and 1 show just low bits, which are zero,
  // while radix 2 and 3 show the full value.
  f.data = 0x800000;
  f.read = true;
  SetFrames({f});
  Upload();
  fn().columns = {"Data"};
  struct {
    SHORT radix;
    const char* cell;
  } cases[] = {{0, "00000000"}, {1, "           0"}, {2, "     8388608"}, {3, "800000"}};  // printed whole
  for (const auto& c : cases) {
    fn().SetDisplayRadix(c.radix);
    EXPECT_EQ(RecordText(0), std::string("(1)\t") + c.cell + "\t") << c.radix;
  }
  // The word-0-is-2 target sizes data by its bus: 24 bits here.
  Variant(2, 0x680);
  // At 24 bits, bit 23 is the sign, so signed decimal turns 0x800000 into -8388608.
  target_.cpuInfo[10] = 24;
  fn().SetDisplayRadix(1);
  EXPECT_EQ(RecordText(0), "(1)\t    -8388608\t");
}

TEST_F(Records, HeaderAndTheExtChoice) {
  ASSERT_EQ(fn().Initialize(), 0);
  BSTR text = nullptr;
  ASSERT_EQ(fn().GetHeaderText(&text), 0);
  EXPECT_EQ(fxc::TextOf(text), "Frame\tPC\tData\tstatus\tStamp\tTrg");
  SysFreeString(text);
  // settingA picks one side of an "Address/PC" column: 1 the address, 0 the PC.
  fn().settingA = 1;
  ASSERT_EQ(fn().GetHeaderText(&text), 0);
  EXPECT_EQ(fxc::TextOf(text).rfind("Frame\tAddress\t", 0), 0u);
  SysFreeString(text);
  manager().SetConfig("Trace", "FormatScope0", "PC, Data");
  // Emptying the kept columns lets the next header request take the changed setting. Further down
  // nothing is cleared, because Upload loads the format again.
  fn().columns.clear();
  ASSERT_EQ(fn().GetHeaderText(&text), 0);
  EXPECT_EQ(fxc::TextOf(text), "Frame\tPC\tData");
  SysFreeString(text);
  // The same choice in the record lines: the address column, or the PC
  // column, which is empty while the PC-valid bit is clear.
  manager().SetConfig("Trace", "FormatScope0", "Address/PC");
  KcFrame f;
  f.address = 0xABCD;
  SetFrames({f});
  Upload();
  EXPECT_EQ(RecordText(0), "(1)\t00abcd\t");
  fn().settingA = 0;
  EXPECT_EQ(RecordText(0), "(1)\t\t");
}

TEST_F(Records, DecodedAccessesWidthsLanesAndMerges) {
  ASSERT_EQ(fn().Initialize(), 0);
  KcFrame word;
  word.address = 0x100;
  word.data = 0x12345678;
  // Size code 4 means two bytes, so 0x12345678 is cut to 0x5678.
  word.status = 0x4001;
  // Two one-byte accesses at neighbouring addresses merge into a single value, the lower address
  // giving the low byte: 0x22 and 0x11 become 0x2211.
  KcFrame low, high;
  low.address = 0x200;
  low.data = 0x11;
  low.status = 2;
  high.address = 0x201;
  high.data = 0x22;
  high.status = 2;
  SetFrames({word, low, high});
  Upload();
  LONG address = 0, data = 0, status = 0;
  // The flags go in as request bits and come back as the answer, with the byte count in bits 4-6
  // (0x23 gives 2). They must therefore be set again before each call.
  SHORT flags = 4;
  ASSERT_EQ(fn().GetTraceData(0, &address, &data, &status, &flags), 0);
  EXPECT_EQ(data, 0x5678);
  EXPECT_EQ(flags, 0x23);  // 2 bytes; a record that is no executed instruction gives its own address
  flags = 2 | 4;
  ASSERT_EQ(fn().GetTraceData(1, &address, &data, &status, &flags), 0);
  EXPECT_EQ(address, 0x200);
  EXPECT_EQ(data, 0x2211);
  EXPECT_EQ((flags >> 4) & 7, 2);
  flags = 2 | 4 | 8;  // no merge
  ASSERT_EQ(fn().GetTraceData(1, &address, &data, &status, &flags), 0);
  EXPECT_EQ(data, 0x11);
  EXPECT_EQ(fn().GetTraceData(1, &address, &data, &status, nullptr), E_INVALIDARG);
  // The byte-lane target cuts data to the accessed lanes: two bytes at lane 2.
  Variant(3, 0x700);
  KcFrame lane;
  lane.address = 0x102;
  lane.data = 0x12345678;
  // Address 0x102 lies at lane 2 of its four-byte word, so the data is shifted down by 16 bits and
  // cut to two bytes: 0x1234.
  lane.status = 0x9000;
  SetFrames({lane});
  Upload();
  flags = 2 | 4;
  ASSERT_EQ(fn().GetTraceData(0, &address, &data, &status, &flags), 0);
  EXPECT_EQ(data, 0x1234);
  SHORT start = -1;
  BSTR text = nullptr;
  ASSERT_EQ(fn().GetStatusText(0, &start, &text), 0);
  EXPECT_EQ(fxc::TextOf(text), "1234");
  EXPECT_EQ(start, 0);
  SysFreeString(text);
}

TEST_F(Records, TheTriggerPositionAndTheUploadNotice) {
  ASSERT_EQ(fn().Initialize(), 0);
  std::vector<KcFrame> frames(6);
  for (auto& f : frames) f.read = true;
  frames[4].trigger = true;
  SetFrames(frames);
  world_->host->ClearNotifications();
  // The format number passed here must come back as the notification's value.
  Upload(7);
  ASSERT_EQ(world_->host->Notifications().size(), 1u);
  EXPECT_EQ(world_->host->Notifications()[0].id, 0x2040);
  EXPECT_EQ(world_->host->Notifications()[0].firstType, VT_I4);
  EXPECT_EQ(world_->host->Notifications()[0].firstValue, 7u);
  VARIANT none, out;
  VariantInit(&none);
  VariantInit(&out);
  ASSERT_EQ(fn().ExecuteExtendedFunction(1002, none, &out), 0);
  EXPECT_EQ(out.ulVal, 0xFFFFFFFFu);  // not in delay mode
  // The mode is looked at when the position is asked for, so the same upload now answers 4, the
  // index of the frame with the trigger bit.
  fn().traceMode = 1;
  ASSERT_EQ(fn().ExecuteExtendedFunction(1002, none, &out), 0);
  EXPECT_EQ(out.vt, VT_UI4);
  EXPECT_EQ(out.ulVal, 4u);
}

}  // namespace
}  // namespace fxhistkc
