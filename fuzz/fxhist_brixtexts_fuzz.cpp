// The debug-unit trace modules' texts on arbitrary input: the condition and
// recording area strings of their extended functions (read back and
// written again, the second reading must give the same tables), the
// profile's condition entries, the field descriptions and the record texts
// of a frame, and the data texts of every radix and size.  The QuorA/H,
// QuorA and plain Quor objects all take the same input.
#include <cstdint>
#include <string>

#include "tracefunction.h"
#include "tracefunctiona.h"
#include "tracefunctionquor.h"
#include "win/text.h"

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

void RoundTrip(fxhistah::CTraceFunctionBrixQuorah& fn, LONG put, LONG get, const std::string& text) {
  Run(fn, put, text);
  const std::string once = Run(fn, get, "");
  Run(fn, put, once);
  if (Run(fn, get, "") != once) __builtin_trap();
}

// The lines of the text as field descriptions of the object.
void Describe(fxhistah::CTraceFunctionBrixQuorah& fn, const std::string& text) {
  fn.ClearFieldCaches();
  fn.bitData.clear();
  fn.headData.clear();
  std::size_t from = 0;
  while (from < text.size() && fn.bitData.size() + fn.headData.size() < 32) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    if (auto b = fxtrace::CTraceBitData::Parse(line)) fn.bitData.push_back(std::move(b));
    if (auto h = fxtrace::CTraceHeadData::Parse(line)) fn.headData.push_back(std::move(h));
    from = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::uint8_t frame[16] = {};
  for (std::size_t i = 0; i < size && i < 16; ++i) frame[i] = data[i];
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size && i < 4; ++i) value = value << 8 | data[i];

  fxhistah::CTraceFunctionBrixQuorah& ah = fxhistah::TheTraceFunction();
  ah.maxAddressPatterns = 8;
  ah.maxDataPatterns = 8;
  ah.pcPdDistinction = 3;
  ah.traceMemoryMode = 2;
  RoundTrip(ah, 4004, 4003, text);
  RoundTrip(ah, 4006, 4005, text);
  RoundTrip(ah, 4020, 4019, text);
  Run(ah, 4016, text);  // PdSetRecAddress
  Run(ah, 1001, text);  // put_PCTraceMessage
  ah.PdGetCondition();
  fxhistah::CTraceFunctionBrixQuorah::ParsePatternText(text);  // a profile "PDAddressPattern%d"
  for (LONG radix = 0; radix < 5; ++radix) {
    ah.displayRadix = radix;
    for (int s = -1; s < 5; ++s) ah.DataText(value, s);
  }

  // The built-in memory's PD record texts of the frame (columns the texts
  // make without the processor definition).
  Describe(ah, text);
  ah.columnKinds = {fxtrace::kFieldPC,  fxtrace::kFieldAddress, fxtrace::kFieldData,
                    fxtrace::kFieldTag, fxtrace::kFieldStatus,  fxtrace::kFieldOther};
  for (LONG distinction : {1, 2, 3}) {
    ah.pcPdDistinction = distinction;
    ah.hideStatus7 = distinction & 1;
    ah.FrameRecordText(frame, int(value & 0x1F), std::int32_t(value));
    ah.FramePdDataText(frame);
  }

  fxhista::CTraceFunctionBrixQuora& a = fxhista::TheTraceFunctionA();
  a.maxAddressPatterns = std::int32_t(size % 33);
  a.maxDataPatterns = std::int32_t((size / 3) % 33);
  a.pcPdDistinction = 2;
  RoundTrip(a, 4004, 4003, text);
  RoundTrip(a, 4006, 4005, text);
  a.ConditionBlock();
  a.rawOnly = size & 1;
  a.frameSize = size > 16 ? data[16] : 16;
  a.pdBitCount = size > 17 ? data[17] : 32;
  for (int position = -1; position < 130; position += 7)
    for (int width = 0; width <= 33; width += 3) a.FrameBits(frame, position, width);

  for (fxhistah::CTraceFunctionBrixQuorah* fn : {&ah, static_cast<fxhistah::CTraceFunctionBrixQuorah*>(&a)}) {
    Describe(*fn, text);
    for (int i = 0; i < fxtrace::kFieldCount; ++i) {
      int format = 0;
      fn->FieldValue(frame, fxtrace::FieldName(i), &format);
    }
  }

  fxhistq::CTraceFunctionBrixQuor& q = fxhistq::TheTraceFunctionQuor();
  Describe(q, text);
  // Columns the texts make without the processor definition.
  q.columnNames = {"PC", "Status", "TPC", "Ei", "Data", "Trg", "Other"};
  for (const auto& h : q.headData)
    if (!zw::EqualNoCase(h->name, "PCST")) q.columnNames.push_back(h->name);
  q.pcEntries.assign(4, quorpath::PcEntry{});
  q.pcEntries[1].address = std::int32_t(value);
  q.pcEntries[2].exceptionCode = data[0 % (size ? size : 1)];
  q.hideStatus7 = size & 1;
  for (LONG radix = 0; radix < 5; ++radix) {
    q.displayRadix = radix;
    bool hidden = false;
    for (LONG record = -1; record < 5; ++record) q.RecordTextOfFrame(frame, record, 2, &hidden);
    for (int n = -1; n < 5; ++n) q.FormatRadixValue(n, value);
  }
  for (int position = -1; position < 130; position += 5)
    for (int width = 0; width <= 33; width += 4) fxhistq::CTraceFunctionBrixQuor::GetBitField(frame, position, width);
  return 0;
}
