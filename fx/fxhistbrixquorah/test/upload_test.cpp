/*
 * Drives the trace function object through whole uploads from a fake target and checks what it
 * then reports: the shown range, tag stamps, PD blocks, notifications and the texts of the
 * records. Each test puts its definition entries into the manager before Initialize, fills the
 * target's frames and buffer report with Frames, and runs Load, which loads a format and uploads.
 * Several tests then write straight into the tag table or the path entries, which has to come
 * after Load because loading a format drops the records of the last upload. The object is shared
 * by the whole module, so the fixtures rely on their base class to terminate it around each test.
 */
#include "world.h"

namespace fxhistah {
namespace {

class Upload : public TraceFunction {
 protected:
  // Gives the target blank 16-byte frames and a report that spans them, so 4096 frames run from 0
  // to 4095. The mark is left alone; a test that needs a trigger sets it itself.
  void Frames(int count) {
    target_.frames.assign(std::size_t(count), std::array<std::uint8_t, 16>{});
    target_.buffer.total = count;
    target_.buffer.remaining = 0;
    target_.buffer.from = 0;
    target_.buffer.to = count - 1;
  }
  // Recording is cleared before the format is loaded and the upload run. A failed ASSERT_EQ leaves
  // just this helper, and the calling test runs on.
  void Load(LONG format) {
    fn().recording = 0;
    ASSERT_EQ(fn().LoadTraceFormat(format), 0);
    ASSERT_EQ(fn().UploadTrace(), 0);
  }
};

TEST_F(Upload, TheShownRangeIsCutByTheRecordingSize) {
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(4096);
  // A recording size of 1 shows 1024 of the 4096 records. Kind 0 takes the first 1024, or with
  // overwrite the last, from 4096 - 1024 = 3072. Kind 1 places them by the trigger at 2000:
  // position 0 starts there, position 1 puts 512 before it (1488), and position 2 ends there (2000
  // - 1023 = 977).
  fn().recordingSize = 1;
  struct Case {
    SHORT kind, position;
    LONG overwrite, trigger, first, last;
  } cases[] = {{0, 0, 0, -1, 0, 1023},
               {0, 0, 1, -1, 3072, 4095},
               {1, 1, 0, 2000, 1488, 2511},
               {1, 0, 0, 2000, 2000, 3023},
               {1, 2, 0, 2000, 977, 2000}};
  for (const Case& c : cases) {
    fn().traceKind = c.kind;
    fn().triggerPosition = c.position;
    fn().overwrite = c.overwrite;
    target_.buffer.mark = c.trigger;
    Load(0);
    LONG total = 0, status = 0, first = 0, last = 0;
    EXPECT_EQ(fn().GetTraceRange(&total, &status, &first, &last), 0);
    EXPECT_EQ(first, c.first) << c.kind << "/" << c.position << "/" << c.overwrite;
    EXPECT_EQ(last, c.last) << c.kind << "/" << c.position << "/" << c.overwrite;
    // The total stays the number of frames held, however narrow the shown range is.
    EXPECT_EQ(total, 4096);
  }
}

TEST_F(Upload, RecordNumbersBeyondTheFramesAreCutToThem) {
  manager().SetConfig("Trace", "ScopeCount", "4");
  // An entry reads name, first bit, width: TagLSB1 is one bit at 100. It brings the tag table into
  // play, whose size is checked at the end.
  manager().SetConfig("Trace", "PodData2", "TagLSB1:100:1");
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(64);
  // This size stands for 2^30 records, far more than 64, so the cut must come from the frames and
  // not from the recording size.
  fn().recordingSize = 1 << 20;
  // A unit that reports record numbers far past what it holds, or below 0.
  target_.buffer.total = 0x7FFFFFFF;
  target_.buffer.from = -100;
  target_.buffer.to = 0x7FFFFFF0;
  target_.buffer.mark = 0x7FFFFFF0;
  Load(0);
  LONG total = 0, status = 0, first = -1, last = -1;
  EXPECT_EQ(fn().GetTraceRange(&total, &status, &first, &last), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, fn().frameCount - 1);
  // The table has to follow the frames held; sized by the reported numbers it would ask for about
  // two thousand million entries.
  EXPECT_LE(fn().tagTable.size(), std::size_t(fn().frameCount));
}

TEST_F(Upload, OnlyAFormatAboveZeroIsAnnouncedAndASecondUploadWaits) {
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(16);
  // Notifications sent before this point are dropped, so the counts below belong to the two loads.
  world_->host->ClearNotifications();
  Load(0);
  EXPECT_TRUE(world_->host->Notifications().empty());
  Load(5);
  ASSERT_EQ(world_->host->Notifications().size(), 1u);
  const auto& note = world_->host->Notifications()[0];
  EXPECT_EQ(note.id, 0x2040);
  EXPECT_EQ(note.firstValue, 5u);
  EXPECT_EQ(note.secondValue, 1u);
  // A 0x2301 that arrives while the upload runs does nothing.
  fn().recording = 0;
  ASSERT_EQ(fn().LoadTraceFormat(5), 0);
  VARIANT none;
  VariantInit(&none);
  // The target calls this from inside its buffer read, so the second 0x2301 arrives while the
  // first is still at work. One buffer read in the end shows that the inner event started no
  // upload.
  target_.onBuffer = [&] { fn().OnDebugEvent(0x2301, none, none); };
  target_.bufferReads = 0;
  ASSERT_EQ(fn().OnDebugEvent(0x2301, none, none), 0);
  // The callback refers to a local of this test while target_ lives on into TearDown, so it is
  // removed before the test ends.
  target_.onBuffer = nullptr;
  EXPECT_EQ(target_.bufferReads, 1);
}

TEST_F(Upload, TagStampsAndPdBlocks) {
  manager().SetConfig("Trace", "ScopeCount", "4");
  manager().SetConfig("Trace", "PodData2", "TagLSB1:100:1");
  manager().SetConfig("Trace", "PodData3", "Tag1:104:8");
  manager().SetConfig("Trace", "PodData4", "Data1:64:8");
  manager().SetConfig("Trace", "PodHeadData2", "TPC,4,2,TPC:0");
  const char* heads[] = {"Ei", "Address", "Data", "Event", "Tag", "TagLSB"};
  // The six headings go to PodHeadData3 to PodHeadData8, following the TPC heading in
  // PodHeadData2.
  for (int i = 0; i < 6; ++i)
    manager().SetConfig("Trace", "PodHeadData" + std::to_string(3 + i),
                        std::string(heads[i]) + ",8,4," + heads[i] + ":0");
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(32);
  // A frame is four 32-bit words with the high byte first, so bit n lies in byte 4 * (n / 32) + 3
  // - (n % 32) / 8. Bit 64 is in byte 11, bit 104 in byte 14 and bit 100 in byte 15.
  for (auto& f : target_.frames) f[11] = 0x80;                                        // no PD data
  auto lsb = [&](int i) { target_.frames[std::size_t(i)][15] |= 0x10; };              // bit 100
  auto tag = [&](int i, std::uint8_t v) { target_.frames[std::size_t(i)][14] = v; };  // bits 104-111
  lsb(10);
  tag(10, 0x01);
  lsb(14);
  tag(14, 0x64);  // 100
  fn().recordingSize = 1;
  Load(0);
  ASSERT_GE(fn().tagTable.size(), 14u);
  // Records between two stamps count on from the earlier one: 10 to 13 give 1 to 4, and the 100 at
  // record 14 has no effect backwards.
  for (int i = 10; i < 14; ++i) EXPECT_EQ(fn().TagValue(i), i - 9) << i;
  EXPECT_EQ(fn().TagValue(14), 100);
  EXPECT_EQ(fn().TagValue(20), 106);  // after the last valid stamp: counted on
  fn().tagTable.assign(32, {});
  fn().tagTable[5] = {100, true};
  EXPECT_EQ(fn().TagValue(7), 102);  // two after a valid 100, none valid later

  // PD frames (Data bit 7 clear) whose stamps differ by 6 end a block on an
  // A/H unit; elsewhere they stay together.
  fn().tagTable.assign(32, {});
  // The stamps run 0 to 4 and then from 10, so the step from record 4 to record 5 is the 6 that
  // parts the blocks.
  for (int i = 0; i < 32; ++i) fn().tagTable[std::size_t(i)] = {i < 5 ? i : i + 5, true};
  for (int i = 3; i < 8; ++i) target_.frames[std::size_t(i)][11] = 0x01;
  int end = 0;
  ASSERT_EQ(fn().NextPdBlock(3, &end), 1);
  EXPECT_EQ(end, 4);
  // With scopeCount 1 the same step ends nothing, and the block runs on to the last record, 31.
  fn().scopeCount = 1;
  ASSERT_EQ(fn().NextPdBlock(3, &end), 1);
  EXPECT_EQ(end, 31);
}

TEST_F(Upload, RecordTextsFlagsAndDataTexts) {
  ASSERT_EQ(fn().Initialize(), 0);
  // The radix picks the form: 0 binary, 1 signed, 2 unsigned, 3 hexadecimal. In the signed case
  // 0x8001 is read as 16 bits, 32769 - 65536 = -32767. Both decimal forms are set right in 12
  // columns.
  fn().displayRadix = 0;
  EXPECT_EQ(fn().DataText(0x8001, 1), "1000000000000001");
  fn().displayRadix = 1;
  EXPECT_EQ(fn().DataText(0x8001, 1), "      -32767");
  fn().displayRadix = 2;
  EXPECT_EQ(fn().DataText(0xFFFFFFFF, 3), "  4294967295");
  fn().displayRadix = 3;
  EXPECT_EQ(fn().DataText(0x12, 0), "12");

  Frames(8);
  target_.frames[2][1] = 0x01;  // PCST 1 (bits 16-20)
  Load(1);
  BSTR text = nullptr;
  EXPECT_EQ(fn().GetRecordText(0, &text), 1);  // PCST 0: no text
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(fn().GetRecordText(2, &text), 0);
  ASSERT_NE(text, nullptr);
  // Record numbers are shown from 1, so record 2 reads 0003.
  EXPECT_EQ(fxc::TextOf(text).rfind("(0003)\t", 0), 0u);
  SysFreeString(text);
  EXPECT_EQ(fn().GetRecordText(99, &text), E_INVALIDARG);
  // With rawOnly set, even the PCST 0 record that gave no text above gets one.
  fn().rawOnly = 1;
  EXPECT_EQ(fn().GetRecordText(0, &text), 0);
  SysFreeString(text);

  // The PD entry's byte mask gives the number of bytes in the flags.
  fn().rawOnly = 0;
  fn().pcPdDistinction = 2;
  for (auto& f : target_.frames) f[11] = 0x80;
  Load(1);
  ASSERT_TRUE(fn().pdPath);
  // The flags are 16 times the number of mask bits, plus 1: 0b1011 has three, 3 * 16 + 1 = 49, and
  // 0b1111 has four, 4 * 16 + 1 = 65.
  for (auto [mask, flags] : {std::pair{0b1011, 49}, std::pair{0b1111, 65}}) {
    quorpath::PdEntry& e = fn().pdPath->entries[3];
    e.direction = 0;
    e.address = 0x1000;
    e.data = 0x55;
    e.type = std::int16_t(mask);
    LONG address = 0, data = 0, kind = 0;
    SHORT f = 0;
    EXPECT_EQ(fn().GetTraceData(3, &address, &data, &kind, &f), 0);
    EXPECT_EQ(f, flags);
    EXPECT_EQ(kind, 2);  // a write
    EXPECT_EQ(address, 0x1000);
  }
  SHORT f = 0;
  LONG kind = 0;
  EXPECT_EQ(fn().GetTraceData(4, nullptr, nullptr, &kind, &f), 1);  // nothing recorded there
  // Address and data pointers may be null, as the call before shows, but a null flags pointer is
  // refused.
  EXPECT_EQ(fn().GetTraceData(4, nullptr, nullptr, &kind, nullptr), E_INVALIDARG);
}

TEST_F(Upload, TheEventColumnNamesTheEventPointOfTheStatus) {
  manager().SetConfig("Trace", "FormatScope1", "PC, PCST, Event");
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(4);
  target_.frames[1][1] = 0x08;  // PCST 8: event channel 0
  target_.frames[2][1] = 0x01;  // PCST 1: no event
  target_.frames[3][1] = 0x09;  // PCST 9: event channel 1
  target_.optionValues[258] = {5};
  fxcfake::FakeManager::TraceEvent point;
  point.number = 40;
  point.eventId = 5;
  // The column takes the number in the parentheses, E12, and not the point's number 40. The point
  // is found because its eventId equals the 5 that option 258 answers.
  point.text = "Event (12)";
  manager().traceEvents = {point};
  Load(1);
  auto Text = [&](LONG record) {
    BSTR text = nullptr;
    EXPECT_EQ(fn().GetRecordText(record, &text), 0) << record;
    std::string out = text ? fxc::TextOf(text) : "";
    SysFreeString(text);
    return out;
  };
  const std::string withEvent = Text(1);
  ASSERT_GE(withEvent.size(), 5u);
  // The last five characters are the tab, E12 and the closing tab, so the event column is the last
  // one.
  EXPECT_EQ(withEvent.substr(withEvent.size() - 5), "\tE12\t");
  EXPECT_EQ(Text(2).find("\tE"), std::string::npos);
  // The option answers 5 for every channel: the same event point names both.
  EXPECT_EQ(Text(3).substr(Text(3).size() - 5), "\tE12\t");
  // There is no new Load here: the text is built on each call from the event points the manager
  // holds at that moment.
  manager().traceEvents.clear();  // without the event point the column stays empty
  EXPECT_EQ(Text(1).find("\tE"), std::string::npos);
}

TEST_F(Upload, TheRecordsOfAConnectionGoWithIt) {
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(16);
  fn().pcPdDistinction = 3;
  Load(1);
  ASSERT_TRUE(fn().pcPath);
  ASSERT_TRUE(fn().pdPath);
  fn().pcPath->entries[2].address = 0x1000;
  EXPECT_EQ(fn().CheckRecordIndex(2), 0);
  // Terminate drops both paths, and an index that was good before it becomes an invalid argument
  // instead of an empty record.
  fn().Terminate();
  EXPECT_FALSE(fn().pcPath);
  EXPECT_FALSE(fn().pdPath);
  EXPECT_EQ(fn().CheckRecordIndex(2), E_INVALIDARG);
}

}  // namespace
}  // namespace fxhistah

namespace fxhistah {
namespace {

class UploadTexts : public TraceFunction {
 protected:
  void Frames(int count) {
    target_.frames.assign(std::size_t(count), std::array<std::uint8_t, 16>{});
    // The whole report is assigned, so no member keeps a value from an earlier one.
    target_.buffer = CTetherTraceProgress{count, 0, 0, count - 1, -1, 0};
  }
  void Load(LONG format) {
    fn().recording = 0;
    ASSERT_EQ(fn().LoadTraceFormat(format), 0);
    ASSERT_EQ(fn().UploadTrace(), 0);
  }
  // Fetches one record's text, checks the result code against the expected one, and frees the
  // string. A null text becomes an empty string.
  std::string Text(LONG record, HRESULT expected = 0) {
    BSTR text = nullptr;
    EXPECT_EQ(fn().GetRecordText(record, &text), expected) << record;
    std::string out = text ? fxc::TextOf(text) : "";
    SysFreeString(text);
    return out;
  }
};

TEST_F(UploadTexts, LoadingAFormatDropsTheRecordsOfTheLastUpload) {
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(8);
  fn().pcPdDistinction = 3;
  Load(1);
  ASSERT_TRUE(fn().pcPath);
  fn().pcPath->entries[2].address = 0x1000;
  ASSERT_EQ(fn().CheckRecordIndex(2), 0);
  // The next format's upload has not come yet: nothing of the last one is shown.
  fn().recording = 0;
  ASSERT_EQ(fn().LoadTraceFormat(1), 0);
  // The answer is 1, nothing recorded, and not E_INVALIDARG: a format is loaded, but its records
  // have not been uploaded.
  EXPECT_EQ(fn().CheckRecordIndex(2), 1);
  EXPECT_FALSE(fn().pdPath);
  EXPECT_TRUE(fn().tagTable.empty());
}

TEST_F(UploadTexts, TheStatusColumnNamesTheConditionsACompressedEntryMet) {
  manager().SetConfig("Trace", "FormatScope2", "Status");
  manager().SetConfig("Trace", "CompressDebug", "1");
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(8);
  for (auto& f : target_.frames) f[11] = 0x80;
  fn().pcPdDistinction = 2;
  fn().scopeCount = 4;  // PD alone
  Load(1);
  ASSERT_TRUE(fn().pdPath);
  quorpath::PdEntry& e = fn().pdPath->entries[3];
  e.direction = 1;
  e.address = 0x1000;
  // The value is 0x52. The low part, 2, becomes A02, and the 5 above it becomes D1.
  e.flags = 0x02 | (5 << 4);  // address pattern 2, the data pattern of type 5 (pattern 1)
  EXPECT_EQ(Text(3), "(0004)\t R    A02D1\t");
  // Unknown conditions leave five blanks, the width of A02D1, so the column keeps its place. With
  // compressDebug off those five characters are gone altogether.
  e.flags = 0xFFFF;  // no condition known
  EXPECT_EQ(Text(3), "(0004)\t R         \t");
  fn().compressDebug = 0;
  EXPECT_EQ(Text(3), "(0004)\t R    \t");
}

TEST_F(UploadTexts, TheInstructionTextShowsTheAddressAsTheManagerFormatsIt) {
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(4);
  Load(1);
  ASSERT_TRUE(fn().pcPath);
  // The entry is odd while the instruction is registered at 0x1000: bit 0 is dropped before the
  // address is looked up and shown, here with the manager's six digits.
  fn().pcPath->entries[1].address = 0x1001;
  manager().addressDigits = 6;
  manager().instructions[0x1000] = {2, "MOVE r2,r3"};
  BSTR text = nullptr;
  ASSERT_EQ(fn().GetRecordBusText(1, &text), 0);
  EXPECT_EQ(fxc::TextOf(text).rfind("\t001000 ", 0), 0u) << fxc::TextOf(text);
  SysFreeString(text);
}

TEST_F(UploadTexts, ThePdDecodingTakesTheObjectsSettingsAndMap) {
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(4);
  for (auto& f : target_.frames) f[11] = 0x80;
  fn().pcPdDistinction = 3;
  fn().addressConvertPriority = 1;
  Load(1);
  ASSERT_TRUE(fn().pdPath);
  EXPECT_EQ(std::uint32_t(fn().pdPath->ToProgramAddress(0x1000)), 0x80001000u);
  // A mapped area of kseg0 gives its own program address.
  fn().addressConvertPriority = 0;
  // The area covers 0x100000 bytes from 0x80000000. Address 0x1000 falls inside it and gets the
  // 0x80000000 base; 0x200000 lies beyond it and gets 0xA0000000.
  manager().map = {{"0x80000000", "0x100000", "eram", "RAM"}};
  Load(1);
  EXPECT_EQ(std::uint32_t(fn().pdPath->ToProgramAddress(0x1000)), 0x80001000u);
  EXPECT_EQ(std::uint32_t(fn().pdPath->ToProgramAddress(0x200000)), 0xA0200000u);
}

TEST_F(UploadTexts, APdStartMarkOfTheDefinitionStartsTheBlocks) {
  const char* heads[] = {"PC", "PCST", "TPC", "Ei", "Address", "Data", "Event", "Tag", "TagLSB", "DataOV"};
  for (int i = 0; i < 10; ++i)
    manager().SetConfig("Trace", "PodHeadData" + std::to_string(i), std::string(heads[i]) + ",8,4," + heads[i] + ":0");
  manager().SetConfig("Trace", "PodData2", "Data2:64:8");
  manager().SetConfig("Trace", "PodData3", "DataOV2:120:1");
  manager().SetConfig("Trace", "ChangePDTraceStart", "1");
  ASSERT_EQ(fn().Initialize(), 0);
  Frames(8);
  // Frame 5 is the one frame with this bit, so it is the start to be found. The start variable is
  // preset to -1, which keeps a call that finds nothing from passing.
  target_.frames[5][12] = 0x01;  // DataOV of frame 5 (bit 120)
  fn().pcPdDistinction = 2;
  fn().scopeCount = 4;
  Load(1);
  ASSERT_TRUE(fn().pdPath);
  int start = -1;
  std::vector<int> candidates;
  EXPECT_EQ(fn().pdPath->FindPdStarts(0, 7, &start, candidates), 0);
  EXPECT_EQ(start, 5);
}

}  // namespace
}  // namespace fxhistah
