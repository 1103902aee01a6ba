// Instruction and source texts of the records.
#include "fxcommon/recordsource.h"
#include "fxtrace/disasmline.h"
#include "fxtrace/fetchtext.h"
#include "pilothub/results.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherTrace.h"
#include "tracevorn.h"

namespace fxhistvorn {

namespace {

// The uploaded frames as the fetch collections read them.
class VornFetchFrames : public fxtrace::FetchFrames {
 public:
  // GetRecordBusText passes b.to + 1 as last, one past the highest frame it accepts: frames 0 to 2
  // give first 0 and last 3.
  VornFetchFrames(CTraceFunctionVorn& fn, long first, long last) : fn_(fn), first_(first), last_(last) {}
  long First() const override { return first_; }
  long Last() const override { return last_; }
  bool IsValidFetch(long n) const override {
    // The null test must stay first, because the checks after it read through f. A fetch counts
    // only with valid data, a valid address and the fetch bit together.
    const std::uint8_t* f = fn_.Frame(LONG(n));
    return f && fn_.Bit(f, fn_.desc.dataValidBit) && fn_.HasValidAddress(f) && fn_.Bit(f, fn_.desc.fetchBit);
  }
  std::uint32_t Address(long n) const override { return Head(n, fn_.desc.addressHeader); }
  std::uint32_t Data(long n) const override { return Head(n, fn_.desc.dataHeader); }
  bool Dbus0(long n) const override { return FrameBit(n, fn_.desc.dbus0Bit); }
  bool Dbus1(long n) const override { return FrameBit(n, fn_.desc.dbus1Bit); }
  bool IsExecuted(long n) const override { return fn_.CheckRecordIndex(LONG(n)) == 0; }
  std::uint32_t PcValue(long n) const override { return Head(n, fn_.desc.pcHeader); }

 private:
  bool FrameBit(long n, std::uint32_t position) const {
    const std::uint8_t* f = fn_.Frame(LONG(n));
    return f && fn_.Bit(f, position);
  }
  // A frame that cannot be had reads as 0, which looks like a real zero; IsValidFetch tells the
  // two apart.
  std::uint32_t Head(long n, int index) const {
    const std::uint8_t* f = fn_.Frame(LONG(n));
    return f ? fn_.Head(f, index) : 0;
  }
  CTraceFunctionVorn& fn_;
  long first_, last_;
};

}  // namespace

LONG CTraceFunctionVorn::BusWidth() const {
  ULONG width = 0;
  // Without the info partner the width stays 0, and GetRecordBusText answers that with
  // kNotCarriedOut.
  if (auto* info = ThePartners().Get<CTetherInfo>(kTetherInfo)) info->GetCpuInfo(10, &width);
  return LONG(width);
}

HRESULT CTraceFunctionVorn::GetRecordBusText(LONG frame, BSTR* text) {
  if (!text) return E_INVALIDARG;
  *text = nullptr;
  return fxc::Shielded([&]() -> HRESULT {
    CTetherTraceProgress b{};
    if (!Buffer(b)) return 1;
    // Both ends of the uploaded range are accepted, so the caller's frame is checked before any
    // frame is read.
    if (frame < b.from || frame > b.to) return E_INVALIDARG;
    if (desc.pcHeader < 0 || desc.addressHeader < 0 || desc.dataHeader < 0) return pilothub::kNotCarriedOut;
    const std::uint32_t pc = std::uint32_t(ExecutedAddress(frame));
    std::string line;
    // With getFetch set the code bytes come from target memory at pc, so neither fetch frames nor
    // the bus width matter.
    if (getFetch) {
      line =
          fxtrace::DisassemblyLine(ThePartners(), pc, fxtrace::ReadCodeBytes(ThePartners(), pc), false, showCode != 0);
    } else {
      const LONG w = BusWidth();
      // An 8-bit bus succeeds with an empty text, unlike other unsupported widths such as 24,
      // which fail.
      if (w == 8) {
        *text = fxc::NewBstr("");
        return 0;
      }
      if (w != 16 && w != 32) return pilothub::kNotCarriedOut;
      VornFetchFrames frames(*this, b.from, long(b.to) + 1);
      const fxtrace::CodeBytes code =
          w == 16 ? fxtrace::CollectFetch16(frames, pc, frame) : fxtrace::CollectFetch32(frames, pc, frame);
      line = fxtrace::DisassemblyLine(ThePartners(), pc, code.bytes, code.failed, showCode != 0);
    }
    *text = fxc::NewBstr(line);
    return 0;
  });
}

bool CTraceFunctionVorn::FindRecordSource(LONG frame, std::string& path, LONG& line) {
  // The executed check has to come before the lookup: ExecutedAddress gives -1 for other frames,
  // which the cast would turn into address 0xFFFFFFFF.
  if (!HasTarget() || !InRange(frame) || CheckRecordIndex(frame) != 0) return false;
  return fxc::FindSourceOfAddress(ThePartners(), std::uint32_t(ExecutedAddress(frame)), path, line);
}

HRESULT CTraceFunctionVorn::HasRecordSource(LONG frame) {
  return fxc::Shielded([&]() -> HRESULT { return RecordSourceLineState(frame); });
}

HRESULT CTraceFunctionVorn::GetRecordSourceText(LONG frame, BSTR* text) {
  if (!text) return E_INVALIDARG;
  *text = nullptr;
  return fxc::Shielded([&]() -> HRESULT { return RecordSourceLine(frame, text); });
}

}  // namespace fxhistvorn
