// The Kavel/C trace object's test world: the manager, host and source
// service fakes, and the emulators' trace memory double with frames built
// by the definition of testdata/kavelc.def.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fxcworld.h"
#include "tracefakes.h"
#include "tracekavelc.h"

namespace fxhistkc {

inline std::string KavelDefinition() { return std::string(ZELT_FXHISTKC_TESTDATA) + "/kavelc.def"; }

// One frame of the definition's layout.
struct KcFrame {
  std::uint32_t address = 0, data = 0, status = 0, tag = 0;
  std::uint8_t ext = 0, other = 0;
  bool pcValid = false, addressValid = true, dataValid = true, trigger = false, execute = false, fetch = false,
       read = false, write = false, dbus0 = false, dbus1 = false;
  std::vector<std::uint8_t> Bytes() const;
};

class KavelWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  fxcfake::FakeManager& manager() { return *world_->manager.Get(); }
  CTraceFunctionKavelC& fn() { return TheTraceFunction(); }
  // The target's variant: identity word 0, item 1 and word 2.
  void Variant(SHORT word0, SHORT item1, SHORT word2 = 0) {
    manager().targetWord0 = word0;
    manager().targetItem1 = item1;
    manager().targetWord2 = word2;
  }
  void SetFrames(const std::vector<KcFrame>& frames);
  // LoadTraceFormat then UploadTrace, recording off first.
  void Upload(LONG format = 0);
  std::string RecordText(LONG index, HRESULT* answer = nullptr);
  std::string BusText(LONG index, HRESULT* answer = nullptr);
  std::vector<std::string> Requests(const std::string& prefix) const { return target_.Of(prefix); }

  std::unique_ptr<fxcfake::ModuleWorld> world_;
  zc::ComPtr<zc::ComObject<fxcfake::EmuSourceService>> sources_;
  fxcfake::EmuTraceTarget target_;
};

}  // namespace fxhistkc
