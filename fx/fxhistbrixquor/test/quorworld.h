// The plain Quor trace object's test world: the manager and host fakes,
// the source service, and a target whose frames carry PCST, TPC, Ei and
// a data field.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "fxcworld.h"
#include "tracefakes.h"
#include "tracefunctionquor.h"

namespace fxhistq {

// One frame: status code, TPC bit, data.
struct QuorFrame {
  int pcst = 0;
  int tpc = 0;
  std::uint32_t data = 0;
};

class QuorWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxcfake::ModuleWorld>(fxhistah::ThePartners());
    ASSERT_TRUE(manager().LoadDefinition(std::string(ZELT_FXHISTQ_TESTDATA) + "/trace.def"));
    sources_ = zc::MakeObject<fxcfake::EmuSourceService>();
    world_->host->SetObject("TextDesk.SourceService", sources_.Get());
    fxhistah::ThePartners().SetTarget(&target_);
    fn().Terminate();
    fn().hideStatus7 = 0;
  }
  void TearDown() override {
    fn().Terminate();
    fxhistah::ThePartners().SetTarget(nullptr);
    world_.reset();
  }
  fxcfake::FakeManager& manager() { return *world_->manager.Get(); }
  CTraceFunctionBrixQuor& fn() { return TheTraceFunctionQuor(); }
  // The frames as a finished recording of records 0 .. n-1.
  void SetFrames(const std::vector<QuorFrame>& frames) {
    target_.frames.clear();
    for (const QuorFrame& f : frames) {
      std::array<std::uint8_t, 16> b{};
      b[0] = std::uint8_t((f.pcst & 0xF) | (f.tpc & 1) << 4);
      b[1] = std::uint8_t(f.data);
      b[2] = std::uint8_t(f.data >> 8);
      target_.frames.push_back(b);
    }
    target_.buffer = CTetherTraceProgress{};
    target_.buffer.total = LONG(frames.size());
    target_.buffer.from = 0;
    target_.buffer.to = LONG(frames.size()) - 1;
  }
  // Frames of a code-6 record whose 32 target bits follow in the TPC bits,
  // the code-6 record's own bit first; codes of those records from `codes`
  // (then 2).
  static void AddTarget(std::vector<QuorFrame>& frames, std::uint32_t target, const std::vector<int>& codes) {
    for (int k = 0; k < 32; ++k) {
      const int code = k == 0 ? 6 : std::size_t(k - 1) < codes.size() ? codes[std::size_t(k - 1)] : 2;
      frames.push_back({code, int((target >> k) & 1), 0});
    }
  }
  // Uploads the frames as the debugger server does after a format load.
  void Upload() {
    ASSERT_EQ(fn().LoadTraceFormat(0), 0);
    ASSERT_EQ(fn().UploadTrace(), 0);
  }
  std::string RecordText(LONG record, HRESULT* answer = nullptr) {
    BSTR text = nullptr;
    const HRESULT hr = fn().GetRecordText(record, &text);
    if (answer) *answer = hr;
    std::string out = text ? fxc::TextOf(text) : "<null>";
    SysFreeString(text);
    return out;
  }
  std::unique_ptr<fxcfake::ModuleWorld> world_;
  zc::ComPtr<zc::ComObject<fxcfake::EmuSourceService>> sources_;
  fxcfake::TraceTarget target_;
};

}  // namespace fxhistq
