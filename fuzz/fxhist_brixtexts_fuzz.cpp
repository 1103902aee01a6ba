// FxHistBrixQuorAH's texts on arbitrary input: the condition and recording
// area strings of its extended functions (read back and written again, the
// second reading must give the same tables), and the data texts of every
// radix and size.
#include <cstdint>
#include <string>

#include "tracefunction.h"

namespace {

VARIANT Text(const std::string& text) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = fxc::NewBstr(text);
  return v;
}

std::string Run(fxhistah::CTraceFunctionBrixQuorah& fn, LONG id, const std::string& in) {
  VARIANT arg = Text(in), out;
  VariantInit(&out);
  fn.ExecuteExtendedFunction(id, arg, &out);
  std::string text = out.vt == VT_BSTR ? fxc::TextOf(out.bstrVal) : std::string();
  VariantClear(&arg);
  VariantClear(&out);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  fxhistah::CTraceFunctionBrixQuorah& fn = fxhistah::TheTraceFunction();
  fn.maxAddressPatterns = 8;
  fn.maxDataPatterns = 8;
  fn.pcPdDistinction = 3;
  fn.traceMemoryMode = 2;
  for (auto [put, get] : {std::pair{4004L, 4003L}, std::pair{4006L, 4005L}, std::pair{4020L, 4019L}}) {
    Run(fn, put, text);
    const std::string once = Run(fn, get, "");
    Run(fn, put, once);
    if (Run(fn, get, "") != once) __builtin_trap();
  }
  Run(fn, 4016, text);  // PdSetRecAddress
  Run(fn, 1001, text);  // put_PCTraceMessage
  fn.PdGetCondition();
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size && i < 4; ++i) value = value << 8 | data[i];
  for (LONG radix = 0; radix < 5; ++radix) {
    fn.displayRadix = radix;
    for (int s = -1; s < 5; ++s) fn.DataText(value, s);
  }
  return 0;
}
