// The executed path of the Kavel/C1 on-chip debug emulators: the path
// target's rebuild and the block recorder's blocks, uploads and listing.
#include <functional>

#include "kcworld.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "testkit/ui.h"

namespace fxhistkc {
namespace {

class Path : public KavelWorld {
 protected:
  void SetUp() override {
    KavelWorld::SetUp();
    manager().resetVector = 0xF000;
  }
  // Frames of the path target: "Other" and the PC of each.
  void PathFrames(const std::vector<std::pair<std::uint8_t, std::uint32_t>>& frames) {
    std::vector<KcFrame> out;
    for (auto [other, pc] : frames) {
      KcFrame f;
      f.other = other;
      f.address = pc;
      out.push_back(f);
    }
    SetFrames(out);
  }
  std::vector<std::uint32_t> Listed(std::uint32_t from, std::uint32_t to) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t a = from; a <= to; ++a) out.push_back(a);
    return out;
  }
  // A window whose WM_APP runs onApp: the debugger server's notices
  // arriving while the module pumps messages.
  HWND NoticeWindow(std::function<void()> onApp) {
    notices_.setHandler([onApp](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
      if (msg != WM_APP) return false;
      onApp();
      return true;
    });
    return notices_.create("notices");
  }
  void Notice(LONG id, LONG value = 0) {
    CComVariant first(value), none;
    fn().OnDebugEvent(id, first, none);
  }
  zt::MessageRecorder notices_;
  // "SetBlockPC" as the execution module calls it.
  HRESULT BlockPC(ULONG address, ULONG kind) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, 2);
    LONG i = 0;
    SafeArrayPutElement(array, &i, &address);
    i = 1;
    SafeArrayPutElement(array, &i, &kind);
    VARIANT in, out;
    in.vt = VT_ARRAY | VT_UI4;
    in.parray = array;
    VariantInit(&out);
    const HRESULT hr = fn().ExecuteExtendedFunction(4028, in, &out);
    EXPECT_EQ(out.vt, VT_UI4);
    VariantClear(&in);
    return hr;
  }
};

TEST_F(Path, FramesAreRebuiltIntoTheirInstructions) {
  Variant(4, 0x690);
  ASSERT_EQ(fn().Initialize(), 0);
  fn().settingA = 0;
  target_.cpuInfo[10] = 16;
  PathFrames({{1, 0x100}, {1, 0x104}, {1, 0x106}});
  Upload();
  std::vector<std::uint32_t> expected = Listed(0x100, 0x104);
  for (std::uint32_t a : Listed(0x104, 0x106)) expected.push_back(a);
  expected.push_back(0x106);
  EXPECT_EQ(fn().pathAddresses, expected);
  LONG total = 0, state = 9, first = 9, last = 0;
  fn().GetTraceRange(&total, &state, &first, &last);
  EXPECT_EQ(total, LONG(expected.size()));
  EXPECT_EQ(last, total - 1);
  // Heads carry the PC column only; the instruction texts keep their code
  // bytes unless show code is off.
  EXPECT_EQ(RecordText(0), "(1)\t0100\t\t\t\t\t");
  fn().columns = {"PC"};
  EXPECT_EQ(BusText(0), "\t0100  00" + std::string(18, ' ') + "    NOP");
  fn().showCode = 0;
  EXPECT_EQ(BusText(0), "\t0100  NOP");
  HRESULT hr = 0;
  BusText(LONG(expected.size()), &hr);
  EXPECT_EQ(hr, 1);
  // Every rebuilt record is an executed instruction.
  EXPECT_EQ(fn().CheckRecordIndex(3), 0);
}

TEST_F(Path, AnUnclassifiedFrameAbandonsTheRebuild) {
  Variant(4, 0x690);
  ASSERT_EQ(fn().Initialize(), 0);
  PathFrames({{1, 0x100}, {0, 0x104}, {1, 0x106}});
  Upload();
  EXPECT_TRUE(fn().pathAddresses.empty());
  EXPECT_TRUE(fn().pathHeads.empty());
}

TEST_F(Path, ALongPathKeepsItsNewestInstructions) {
  Variant(4, 0x690);
  ASSERT_EQ(fn().Initialize(), 0);
  PathFrames({{1, 0x1000}, {1, 0x1000 + 20000}});
  Upload();
  ASSERT_EQ(fn().pathAddresses.size(), 16384u);
  EXPECT_EQ(fn().pathAddresses.front(), 0x1000u + 20002 - 16384);
  EXPECT_EQ(fn().pathAddresses.back(), 0x1000u + 20000);
}

TEST_F(Path, TheResetListingEndsAtTheTopOfMemory) {
  Variant(4, 0x690);
  ASSERT_EQ(fn().Initialize(), 0);
  manager().resetVector = 0xFFFFF0;
  manager().maxAddress = 0xFFFFFF;
  PathFrames({{0x21, 0xFFFFF0}});
  Upload();
  // Sixteen addresses up to the top; nothing is read past the highest
  // address.
  ASSERT_EQ(fn().pathAddresses.size(), 16u);
  EXPECT_EQ(fn().pathCode.back(), "");
  EXPECT_LE(sources_->reads, 15);
}

TEST_F(Path, BlocksListFromTheirStartThroughPairsToTheirEnd) {
  Variant(5, 0x690, '#');
  ASSERT_EQ(fn().Initialize(), 0);
  CTraceOCDEKavelC1FOT& recorder = fn().BlockRecorder();
  CTraceOCDEKavelC1FOT::Block block;
  block.start = 0x80;
  block.end = 0x420;
  block.frames = {0x100, 0x200, 0x300, 0x400};
  recorder.blocks = {block};
  std::vector<std::string> lines;
  std::vector<std::uint32_t> addresses;
  ASSERT_EQ(recorder.BuildListing(lines, addresses), 1);
  std::vector<std::uint32_t> expected = Listed(0x80, 0x100);
  for (std::uint32_t a : Listed(0x200, 0x300)) expected.push_back(a);
  for (std::uint32_t a : Listed(0x400, 0x41F)) expected.push_back(a);
  EXPECT_EQ(addresses, expected);
  // An overflowed block starts at its first kept value.
  recorder.blocks[0].flags = 1;
  ASSERT_EQ(recorder.BuildListing(lines, addresses), 1);
  EXPECT_EQ(addresses.front(), 0x100u);
  // The listing keeps its newest 0x3FFF lines.
  recorder.blocks[0] = block;
  recorder.blocks[0].frames = {0x100, 0x200, 0x8300, 0x8400};
  recorder.blocks[0].end = 0x8420;
  ASSERT_EQ(recorder.BuildListing(lines, addresses), 1);
  ASSERT_EQ(addresses.size(), 0x3FFFu);
  EXPECT_EQ(addresses.back(), 0x841Fu);
  // The abort flag abandons the listing.
  fn().abort = 1;
  EXPECT_EQ(recorder.BuildListing(lines, addresses), 0);
  EXPECT_TRUE(addresses.empty());
}

TEST_F(Path, AnEndWithoutAnOpenBlockDoesNothing) {
  Variant(5, 0x690, '#');
  ASSERT_EQ(fn().Initialize(), 0);
  target_.trace.clear();
  ASSERT_EQ(BlockPC(0xFFFFFFFFu, 2), 0);
  EXPECT_TRUE(target_.trace.empty());
  EXPECT_TRUE(fn().BlockRecorder().blocks.empty());
}

// The upload a block's end asks for, answered by 0x2301 inside the wait.
TEST_F(Path, ABlockEndUploadsAndTheWaitEndsWithTheUpload) {
  Variant(5, 0x690, '#');
  ASSERT_EQ(fn().Initialize(), 0);
  int delivered = 0;
  HWND hwnd = NoticeWindow([&] {
    ++delivered;
    Notice(0x2301);
  });
  target_.onRead = [&] { PostMessageA(hwnd, WM_APP, 0, 0); };
  SetFrames({KcFrame{0x100}, KcFrame{0x180}});
  target_.emuFrames[0][0] = 0x00, target_.emuFrames[0][1] = 0x01;  // first 32 bits: 0x100
  target_.emuFrames[1][0] = 0x80, target_.emuFrames[1][1] = 0x01;
  ASSERT_EQ(BlockPC(0x80, 0), 0);
  EXPECT_TRUE(fn().BlockRecorder().IsBlockOpen());
  ASSERT_EQ(BlockPC(0x1C0, 2), 0);
  EXPECT_EQ(delivered, 1);
  CTraceOCDEKavelC1FOT& recorder = fn().BlockRecorder();
  EXPECT_FALSE(recorder.IsUploadPending());
  ASSERT_EQ(recorder.blocks.size(), 1u);
  EXPECT_EQ(recorder.blocks[0].start, 0x80u);
  EXPECT_EQ(recorder.blocks[0].end, 0x1C0u);
  EXPECT_EQ(recorder.blocks[0].frames, (std::vector<std::uint32_t>{0x100, 0x180}));
  // Recording was switched off for the upload and on again after it.
  const auto switches = Requests("EnableTrace");
  ASSERT_GE(switches.size(), 2u);
  EXPECT_EQ(switches[switches.size() - 2], "EnableTrace 0");
  EXPECT_EQ(switches.back(), "EnableTrace 1");
}

// A lost 0x2301 (the pod gone) ends the wait at the manager's time-out as
// an abort; 0x2406 ends it at once.
TEST_F(Path, TheWaitForAnUploadEndsWithoutItsNotice) {
  Variant(5, 0x690, '#');
  ASSERT_EQ(fn().Initialize(), 0);
  bool abortInstead = false;
  HWND hwnd = NoticeWindow([&] {
    if (abortInstead)
      Notice(0x2406, 0);
    else
      world_->sandbox->clock().advance(std::uint64_t(manager().timeout) * 1000 + 1);
  });
  target_.onRead = [&] { PostMessageA(hwnd, WM_APP, 0, 0); };
  CTraceOCDEKavelC1FOT& recorder = fn().BlockRecorder();
  recorder.StartUpload();
  EXPECT_EQ(recorder.WaitUpload(), 1);
  EXPECT_FALSE(recorder.IsUploadPending());
  EXPECT_EQ(Requests("ReadTrace").back(), "ReadTrace 0");  // the read is given up
  abortInstead = true;
  recorder.StartUpload();
  EXPECT_EQ(recorder.WaitUpload(), 1);
  EXPECT_EQ(fn().abort, 1);
  // While aborted nothing waits.
  recorder.uploadPending = 1;
  EXPECT_EQ(recorder.WaitUpload(), 1);
}

TEST_F(Path, TheResetListingNeverWrapsPastTheTopOfAddresses) {
  Variant(4, 0x690);
  manager().SetConfig("Trace", "PodData14", "A3:88:8");
  manager().SetConfig("Trace", "PodHeadData2", "PC,32,A0:0,A1:8,A2:16,A3:24");
  ASSERT_EQ(fn().Initialize(), 0);
  manager().resetVector = LONG(0xFFFFFFF8u);
  manager().maxAddress = -1;
  PathFrames({{0x21, 0xFFFFFFF8u}});
  Upload();
  ASSERT_EQ(fn().pathAddresses.size(), 8u);
  EXPECT_EQ(fn().pathAddresses.front(), 0xFFFFFFF8u);
}

// The abort notice handled inside the listing's progress steps ends it.
TEST_F(Path, AnAbortDuringTheListingAbandonsIt) {
  Variant(5, 0x690, '#');
  ASSERT_EQ(fn().Initialize(), 0);
  HWND hwnd = NoticeWindow([&] { Notice(0x2406, 0); });
  CTraceOCDEKavelC1FOT& recorder = fn().BlockRecorder();
  CTraceOCDEKavelC1FOT::Block block;
  block.start = 0x80;
  block.frames = {0x100, 0x200, 0x300, 0x400, 0x500, 0x600};
  recorder.blocks = {block};
  PostMessageA(hwnd, WM_APP, 0, 0);
  std::vector<std::string> lines;
  std::vector<std::uint32_t> addresses;
  EXPECT_EQ(recorder.BuildListing(lines, addresses), 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(fn().abort, 1);
  // 0x2406 with 1 clears the abort again.
  Notice(0x2406, 1);
  EXPECT_EQ(fn().abort, 0);
}

TEST_F(Path, TheWaitEndsWhenTheModulesUnloadOrTheTargetGoes) {
  Variant(5, 0x690, '#');
  ASSERT_EQ(fn().Initialize(), 0);
  bool disconnect = false;
  HWND hwnd = NoticeWindow([&] {
    if (disconnect)
      ThePartners().SetTarget(nullptr);
    else
      Notice(0x2003);
  });
  target_.onRead = [&] { PostMessageA(hwnd, WM_APP, 0, 0); };
  CTraceOCDEKavelC1FOT& recorder = fn().BlockRecorder();
  recorder.StartUpload();
  EXPECT_EQ(recorder.WaitUpload(), 1);
  EXPECT_FALSE(recorder.IsUploadPending());
  fn().unloading = 0;
  disconnect = true;
  recorder.StartUpload();
  EXPECT_EQ(recorder.WaitUpload(), 1);
  EXPECT_FALSE(recorder.IsUploadPending());
  ThePartners().SetTarget(&target_);
}

// The source service reads the access width of the memory, not the seven
// bytes asked: the instructions are still made of what it gives.
TEST_F(Path, InstructionsFromShorterReads) {
  Variant(4, 0x690);
  ASSERT_EQ(fn().Initialize(), 0);
  sources_->bytesPerRead = 4;
  manager().instructions[0x100] = {3, "CALL"};
  PathFrames({{1, 0x100}, {1, 0x100}});
  Upload();
  ASSERT_FALSE(fn().pathCode.empty());
  EXPECT_EQ(fn().pathCode[0], "\t0100  00 00 00" + std::string(16, ' ') + "CALL");
}

TEST_F(Path, ABlockKeepsItsNewestValuesAcrossUploads) {
  Variant(5, 0x690, '#');
  ASSERT_EQ(fn().Initialize(), 0);
  CTraceOCDEKavelC1FOT& recorder = fn().BlockRecorder();
  target_.emuFrames.assign(0x3000, std::vector<std::uint8_t>(28, 0));
  for (std::size_t i = 0; i < target_.emuFrames.size(); ++i) {
    target_.emuFrames[i][0] = std::uint8_t(i);
    target_.emuFrames[i][1] = std::uint8_t(i >> 8);
  }
  fn().totalFrames = 0x3000;
  fn().recordType = 0;
  target_.trace.clear();
  recorder.pendingStart = 0x80;
  recorder.EndUpload(true);  // the target's own upload: the block goes on
  ASSERT_EQ(recorder.blocks.size(), 1u);
  EXPECT_EQ(recorder.blocks[0].flags, 0u);
  recorder.EndUpload(false);
  ASSERT_EQ(recorder.blocks.size(), 1u);
  const auto& frames = recorder.blocks[0].frames;
  ASSERT_EQ(frames.size(), 0x4000u);
  EXPECT_EQ(recorder.blocks[0].flags, 1u);
  EXPECT_EQ(frames.front(), 0x3000u - (0x4000 - 0x3000));
  EXPECT_EQ(frames.back(), 0x2FFFu);
  EXPECT_EQ(recorder.pendingStart, 0xFFFFFFFFu);
  // With record type 0 the trace memory is emptied after each take.
  EXPECT_EQ(Requests("ClearTrace").size(), 2u);
}

}  // namespace
}  // namespace fxhistkc
