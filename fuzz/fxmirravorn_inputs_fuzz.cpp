// FxMirraVorn's inputs from outside: the first byte chooses the reader,
// the rest is its input.  0: a coverage data file, loaded, loaded again
// (the same bits) and merged over itself (no bit lost).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "com/server.h"
#include "coveragevorn.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "pilothub/services.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"

namespace {

// The manager's answers the readers ask for.
class MirraFuzzManager : public zc::ComClass<MirraFuzzManager, zo::DispatchImpl<IDispatch, MirraFuzzManager>> {
 public:
  HRESULT GetStopCount(LONG* count) {
    *count = 1;
    return S_OK;
  }
  HRESULT IsStopped() { return S_OK; }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid == pilothub::IID_IManager) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
};

const zo::DispatchTable& DispatchTableOf(MirraFuzzManager*) {
  using F = MirraFuzzManager;
  static const zo::DispatchTable table("IManager", pilothub::IID_IManager,
                                       {
                                           zo::Method<&F::GetStopCount, VT_I4 | VT_BYREF>("GetStopCount"),
                                           zo::Method<&F::IsStopped>("IsStopped"),
                                       });
  return table;
}

// A 20-bit address space (256 pages) with an emulator that covers nothing.
class MirraFuzzTarget : public CTetherObject, public CTetherInfo, public CTetherCoverage {
 public:
  CTetherCommand* GetInterface(int kind) override {
    if (kind == kTetherInfo) return static_cast<CTetherInfo*>(this);
    if (kind == kTetherCoverage) return static_cast<CTetherCoverage*>(this);
    return nullptr;
  }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
  int GetCpuInfo(int, ULONG* value) override {
    *value = 20;
    return 0;
  }
  void GetInfoValue(int, int* value) override { *value = 0; }
  void SetProcessorName(const char*) override {}
  int SetTargetProcessorName(CString) override { return 0; }
  int GetTargetProcessorNames(CStringArray&) override { return 0; }
  int GetTargetType() override { return 0; }
  int SetCoverage(int) override { return 0; }
  int ReadCoverage(ULONG*, unsigned* size, unsigned char* buffer) override {
    for (unsigned i = 0; i < *size; ++i) buffer[i] = 0;
    return 0;
  }
};

std::vector<bool> MirraBits(const fxmirra::CCoverageFunctionVorn& fn) {
  std::vector<bool> bits;
  for (const auto& page : fn.Pages())
    for (std::size_t j = 0; j < 512; ++j)
      for (int k = 0; k < 8; ++k) bits.push_back(page.bits && (((*page.bits)[j] >> k) & 1));
  return bits;
}

void MirraFuzzCoverageFile(const std::uint8_t* data, std::size_t size) {
  static const std::string path = (std::filesystem::temp_directory_path() / "fxmirravorn_fuzz.cov").string();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  fxmirra::CCoverageFunctionVorn& fn = fxmirra::TheCoverageFunction();
  fn.Terminate();
  BSTR name = zo::BstrFromAnsi(path);
  const HRESULT first = fn.LoadCoverageData(name);
  if (first != 0 && first != 1) __builtin_trap();
  const std::vector<bool> loaded = MirraBits(fn);
  if (first == 0) {
    if (fn.LoadCoverageData(name) != 0 || MirraBits(fn) != loaded) __builtin_trap();
    if (fn.AddCoverageData(name) != 0) __builtin_trap();
    const std::vector<bool> merged = MirraBits(fn);
    for (std::size_t i = 0; i < loaded.size(); ++i)
      if (loaded[i] && !merged[i]) __builtin_trap();
  }
  SysFreeString(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MirraFuzzTarget target;
  static zc::ComPtr<zc::ComObject<MirraFuzzManager>> manager = [] {
    auto m = zc::MakeObject<MirraFuzzManager>();
    fxmirra::ThePartners().Connect(nullptr, m.Get());
    fxmirra::ThePartners().SetTarget(&target);
    return m;
  }();
  if (size < 1 || size > 65536) return 0;
  switch (data[0] % 3) {
    case 0:
      MirraFuzzCoverageFile(data + 1, size - 1);
      break;
    default:
      break;
  }
  return 0;
}
