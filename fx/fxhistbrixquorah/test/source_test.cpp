#include "world.h"

namespace fxhistah {
namespace {

// Records 2 and 3 executed 0x500 (line 3 of main.c) and 0x504 (line 9, past
// the end of the file); 0x508 belongs to a file that does not exist.
class SourceLines : public TraceFunction {
 protected:
  void SetUp() override {
    TraceFunction::SetUp();
    sources_ = zc::MakeObject<fxcfake::EmuSourceService>();
    world_->host->SetObject("TextDesk.SourceService", sources_.Get());
    cookie_ = fxcfake::RegisterEmuOmfSource();
    fxcfake::EmuSourceLines() = {{0x500, {"main.c", 3}}, {0x504, {"main.c", 9}}, {0x508, {"lost.c", 1}}};
    world_->sandbox->writeFile("src/main.c", "int a;\r\n\r\nint x = 7;\r\n");
    sources_->paths["main.c"] = world_->sandbox->native("src\\main.c");
    sources_->paths["lost.c"] = world_->sandbox->native("src\\lost.c");
    ASSERT_EQ(fn().Initialize(), 0);
    target_.frames.assign(8, std::array<std::uint8_t, 16>{});
    target_.buffer = CTetherTraceProgress{8, 0, 0, 7, -1, 0};
    fn().recording = 0;
    ASSERT_EQ(fn().LoadTraceFormat(1), 0);
    ASSERT_EQ(fn().UploadTrace(), 0);
    ASSERT_TRUE(fn().pcPath);
    fn().pcPath->entries.resize(8);
    fn().pcPath->entries[2].address = 0x500;
    fn().pcPath->entries[3].address = 0x504;
    fn().pcPath->entries[4].address = 0x509;  // a 16-bit record of lost.c
  }
  void TearDown() override {
    CoRevokeClassObject(cookie_);
    fxcfake::EmuSourceLines().clear();
    TraceFunction::TearDown();
  }
  std::string SourceText(LONG record, HRESULT* answer) {
    BSTR text = nullptr;
    *answer = fn().GetRecordSourceText(record, &text);
    std::string out = text ? fxc::TextOf(text) : "<null>";
    SysFreeString(text);
    return out;
  }
  zc::ComPtr<zc::ComObject<fxcfake::EmuSourceService>> sources_;
  DWORD cookie_ = 0;
};

TEST_F(SourceLines, ARecordShowsItsLineAndALinePastTheEndShowsNone) {
  HRESULT hr = 0;
  EXPECT_EQ(SourceText(2, &hr), "    3:  int x = 7;");
  EXPECT_EQ(hr, 0);
  EXPECT_EQ(fn().HasRecordSource(2), 0);
  BSTR file = nullptr;
  LONG line = 0;
  ASSERT_EQ(fn().GetRecordString(2, &file, &line), 0);
  EXPECT_EQ(fxc::TextOf(file), sources_->paths["main.c"]);
  EXPECT_EQ(line, 3);
  SysFreeString(file);
  // Past the file's end: no text for the record, "(not find)" for the listing.
  EXPECT_EQ(SourceText(3, &hr), "<null>");
  EXPECT_EQ(hr, 0);
  EXPECT_EQ(fn().SourceLineText(0x504), "(not find)");
  EXPECT_EQ(fn().SourceLineText(0x501), "    3:  int x = 7;");
}

TEST_F(SourceLines, NoSourceOrNoFileIsReported) {
  HRESULT hr = 0;
  // A record with an unknown address, and one whose file does not exist.
  EXPECT_EQ(SourceText(1, &hr), "<null>");
  EXPECT_EQ(hr, static_cast<HRESULT>(0x8004FF00u));
  EXPECT_EQ(fn().HasRecordSource(1), 1);
  EXPECT_EQ(SourceText(4, &hr), "<null>");
  EXPECT_EQ(hr, static_cast<HRESULT>(0x8004FF00u));
  EXPECT_EQ(fn().HasRecordSource(4), 1);
  EXPECT_EQ(fn().SourceLineText(0x508), "");
  BSTR file = nullptr;
  LONG line = -1;
  EXPECT_EQ(fn().GetRecordString(1, &file, &line), static_cast<HRESULT>(0x8004FF00u));
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(line, -1);
  EXPECT_EQ(fn().HasRecordSource(99), 1);
}

TEST_F(SourceLines, TheBuiltInListingFindsTheSourceOfItsOwnLines) {
  fn().traceMemoryMode = 1;
  fn().pcPdDistinction = 1;
  fn().listingPcs = {0x500, 0x600};
  fn().listingBusTexts = {"\t00000500  ...", "\t00000600  ..."};
  BSTR file = nullptr;
  LONG line = 0;
  ASSERT_EQ(fn().GetRecordString(0, &file, &line), 0);
  EXPECT_EQ(fxc::TextOf(file), sources_->paths["main.c"]);
  EXPECT_EQ(line, 3);
  SysFreeString(file);
  EXPECT_EQ(fn().GetRecordString(1, &file, &line), static_cast<HRESULT>(0x8004FF00u));  // no line there
  fn().pcPdDistinction = 2;  // a PD listing has no program counters
  EXPECT_EQ(fn().GetRecordString(0, &file, &line), static_cast<HRESULT>(0x8004FF00u));
}

}  // namespace
}  // namespace fxhistah
