// Instruction and source texts of the records.
#include "dbgfunc/commands.h"
#include "fxcommon/bytearray.h"
#include "fxcommon/recordsource.h"
#include "fxtrace/disasmline.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "tracekavelc.h"

namespace fxhistkc {

namespace {

// The uploaded frames as the fetch collections read them.
class KavelFetchFrames : public fxtrace::FetchFrames {
 public:
  explicit KavelFetchFrames(CTraceFunctionKavelC& fn) : fn_(fn) {}
  long First() const override { return fn_.firstFrame; }
  long Last() const override { return fn_.lastFrame; }
  bool IsValidFetch(long n) const override {
    const std::uint8_t* f = fn_.Frame(LONG(n));
    return fn_.TestFrameBit(f, fn_.desc.dataValidBit) && fn_.IsAddressValid(f) &&
           fn_.TestFrameBit(f, fn_.desc.fetchBit);
  }
  std::uint32_t Address(long n) const override { return Head(n, fn_.desc.addressHeader); }
  std::uint32_t Data(long n) const override { return Head(n, fn_.desc.dataHeader); }
  bool Dbus0(long n) const override { return fn_.TestFrameBit(fn_.Frame(LONG(n)), fn_.desc.dbus0Bit); }
  bool Dbus1(long n) const override { return fn_.TestFrameBit(fn_.Frame(LONG(n)), fn_.desc.dbus1Bit); }
  bool IsExecuted(long n) const override { return fn_.CheckRecordIndex(LONG(n)) == 0; }
  std::uint32_t PcValue(long n) const override { return Head(n, fn_.desc.pcHeader); }

 private:
  std::uint32_t Head(long n, int index) const { return std::uint32_t(fn_.HeaderValue(fn_.Frame(LONG(n)), index)); }
  CTraceFunctionKavelC& fn_;
};

}  // namespace

std::string CTraceFunctionKavelC::BuildInstructionText(std::uint32_t address, const std::vector<std::uint8_t>& bytes,
                                                       bool failed, bool alwaysCode, SHORT* lengthOut) {
  return fxtrace::DisassemblyLine(ThePartners(), address, bytes, failed, showCode || alwaysCode, lengthOut);
}

HRESULT CTraceFunctionKavelC::GetRecordBusText(LONG index, BSTR* text) {
  if (!text) return E_INVALIDARG;
  *text = nullptr;
  return fxc::Shielded([&]() -> HRESULT {
    if (IsPathTarget()) {
      if (index < 0 || std::size_t(index) >= pathCode.size()) return 1;
      const std::string& line = pathCode[std::size_t(index)];
      *text = fxc::NewBstr(showCode ? line : fxtrace::WithoutCodeBytes(line));
      return 0;
    }
    if (!HasTarget()) return 1;
    if (!InRange(index)) return E_INVALIDARG;
    if (desc.pcHeader < 0 || desc.addressHeader < 0 || desc.dataHeader < 0) return pilothub::kNotCarriedOut;
    std::string line;
    if (HRESULT hr = CollectAndBuild(index, line)) return hr;
    *text = fxc::NewBstr(line);
    return 0;
  });
}

HRESULT CTraceFunctionKavelC::CollectAndBuild(LONG index, std::string& text) {
  const std::uint32_t a = std::uint32_t(GetRecordPC(index));
  if (getFetch) {
    text = BuildInstructionText(a, fxtrace::ReadCodeBytes(ThePartners(), a), false);
    return 0;
  }
  const LONG w = BusWidth();
  if (w == 8) return 0;
  if (w != 16 && w != 32) return pilothub::kNotCarriedOut;
  KavelFetchFrames frames(*this);
  const fxtrace::CodeBytes code =
      w == 16 ? fxtrace::CollectFetch16(frames, a, index) : fxtrace::CollectFetch32(frames, a, index);
  text = BuildInstructionText(a, code.bytes, code.failed);
  return 0;
}

bool CTraceFunctionKavelC::FindRecordSource(LONG index, std::string& path, LONG& line) {
  if (CheckRecordIndex(index) == 1) return false;
  return FindSourceOfPc(std::uint32_t(GetRecordPC(index)), path, line);
}

bool CTraceFunctionKavelC::FindSourceOfPc(std::uint32_t pc, std::string& path, LONG& line) const {
  return fxc::FindSourceOfAddress(ThePartners(), pc, path, line);
}

bool CTraceFunctionKavelC::SourceLineText(const std::string& path, LONG line, std::string& text) {
  return fxc::SourceLineText(path, line, text);
}

HRESULT CTraceFunctionKavelC::HasRecordSource(LONG index) {
  return fxc::Shielded([&]() -> HRESULT {
    if (IsPathTarget())
      return index >= 0 && std::size_t(index) < pathSource.size() && !pathSource[std::size_t(index)].empty() ? 0 : 1;
    return RecordSourceLineState(index);
  });
}

HRESULT CTraceFunctionKavelC::GetRecordSourceText(LONG index, BSTR* text) {
  if (!text) return E_INVALIDARG;
  *text = nullptr;
  return fxc::Shielded([&]() -> HRESULT {
    if (IsPathTarget()) {
      if (index < 0 || std::size_t(index) >= pathSource.size()) return 1;
      *text = fxc::NewBstr(pathSource[std::size_t(index)]);
      return 0;
    }
    return RecordSourceLine(index, text);
  });
}

}  // namespace fxhistkc
