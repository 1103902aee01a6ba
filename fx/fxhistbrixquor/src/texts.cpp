// The plain Quor unit's record, instruction and source texts.
#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "dbgfunc/commands.h"
#include "fxcommon/bytearray.h"
#include "fxcommon/hostobject.h"
#include "fxtrace/emuframe.h"
#include "fxcommon/recordsource.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "tetherif/CTetherTrace.h"
#include "tracefunctionquor.h"

namespace fxhistq {

std::uint32_t CTraceFunctionBrixQuor::GetBitField(const std::uint8_t* frame, int position, int width) {
  if (!frame || position < 0 || width <= 0) return 0;
  // Only the frame's bytes: the ones past its end read 0.
  std::uint32_t word = 0;
  for (int k = 0; k < 4; ++k) {
    const int at = position / 8 + k;
    if (at < fxtrace::kFrameBytes) word |= std::uint32_t(frame[at]) << (8 * k);
  }
  word >>= position % 8;
  return width >= 32 ? word : word & ((1u << width) - 1);
}

std::uint32_t CTraceFunctionBrixQuor::GetHeadFieldValue(const std::uint8_t* frame, const std::string& name,
                                                        int* width) const {
  if (width) *width = 0;
  const fxtrace::CTraceHeadData* head = nullptr;
  for (const auto& h : headData)
    if (h->name == name) {
      head = h.get();
      break;
    }
  if (!head) return 0;
  std::uint32_t value = 0;
  for (std::size_t j = 0; j < head->labels.size(); ++j) {
    for (const auto& b : bitData)
      if (strcasecmp(b->name.c_str(), head->labels[j].c_str()) == 0) {
        const std::uint32_t shift = j < head->shifts.size() ? head->shifts[j] % 32 : 0;
        value |= GetBitField(frame, int(b->position), int(b->width)) << shift;
        break;
      }
  }
  if (width) *width = int(head->valueWidth) - 1;
  return value;
}

std::string CTraceFunctionBrixQuor::GetPcstLabel(int code) const {
  if (code < 0 || code >= 16) return "XXX";
  char key[16];
  std::snprintf(key, sizeof key, "PCST%d", code);
  return Config(key, "");
}

std::string CTraceFunctionBrixQuor::FormatRadixValue(int n, std::uint32_t value) const {
  return fxtrace::RadixText(value, int(displayRadix), std::clamp(n, 0, 3));
}

HRESULT CTraceFunctionBrixQuor::GetRecordText(LONG index, BSTR* text) {
  return fxc::Shielded([&]() -> HRESULT {
    if (text) *text = nullptr;
    CTetherTrace* t = Trace();
    if (!t) return 1;
    if (index < firstRecord || index >= lastRecord) return E_INVALIDARG;
    const auto* frame = static_cast<const std::uint8_t*>(t->GetFrameValue(int(index)));
    if (!frame) return 1;
    LONG trigger = -1;
    if (traceKind == 1) {
      CTetherTraceProgress status{};
      t->GetTraceBuffer(&status);
      trigger = status.mark;
    }
    bool hidden = false;
    const std::string out = RecordTextOfFrame(frame, index, trigger, &hidden);
    if (hidden) return 1;
    if (text) *text = fxc::NewBstr(out);
    return 0;
  });
}

std::string CTraceFunctionBrixQuor::RecordTextOfFrame(const std::uint8_t* frame, LONG index, LONG trigger,
                                                      bool* hidden) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%04lx)\t", static_cast<unsigned long>(index + 1));
  std::string out = buf;
  const int pcst = int(GetHeadFieldValue(frame, "PCST", nullptr));
  bool hide = pcst == 7 && hideStatus7;
  const std::int32_t address = RecordAddress(index);
  for (const std::string& column : columnNames) {
    auto is = [&](const char* name) { return strcasecmp(column.c_str(), name) == 0; };
    if (is("Trg")) {
      if (index == trigger) {
        out += "<<";
        hide = false;
      }
      out += "\t";
      continue;
    }
    int w = 0;
    const std::uint32_t v = GetHeadFieldValue(frame, column, &w);
    if (is("PC")) {
      if (address == -1)
        out += "        ";
      else
        std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(std::uint32_t(address) & ~1u)), out += buf;
    } else if (is("Status")) {
      out += address != -1 ? "E" : " ";
      if (pcst == 4 && index >= 0 && std::size_t(index) < pcEntries.size()) {
        std::snprintf(buf, sizeof buf, "e%02x", unsigned(pcEntries[std::size_t(index)].exceptionCode));
        out += buf;
      }
    } else if (is("PCST")) {
      out += GetPcstLabel(int(v));
    } else if (is("TPC") || is("Ei")) {
      out += v != 0 ? "1" : "0";
    } else if (is("Data")) {
      out += FormatRadixValue(w / 8, v);
    } else {
      std::snprintf(buf, sizeof buf, fxtrace::ValueFormat(std::uint32_t(std::clamp(w / 8 + 1, 1, 4) * 8)),
                    static_cast<unsigned long>(v));
      out += buf;
    }
    out += "\t";
  }
  if (hidden) *hidden = hide;
  return out;
}

bool CTraceFunctionBrixQuor::ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) const {
  zc::ComPtr<IDispatch> service =
      fxc::HostObject(fxhistah::ThePartners(), "TextDesk.SourceService", fxc::kIidSourceService);
  if (!service) return false;
  VARIANT read;
  VariantInit(&read);
  std::vector<std::uint8_t> bytes;
  if (SUCCEEDED(zo::Invoke(service.Get(), "ReadDisasmMemory", DISPATCH_METHOD,
                           {CComVariant(LONG(address)), CComVariant(LONG(count)), zo::ByRef(&read)})))
    bytes = fxc::BytesOfVariant(read);
  VariantClear(&read);
  if (bytes.size() < std::size_t(count)) return false;
  std::copy(bytes.begin(), bytes.begin() + count, buffer);
  return true;
}

HRESULT CTraceFunctionBrixQuor::GetRecordBusText(LONG index, BSTR* text) {
  return fxc::Shielded([&]() -> HRESULT {
    if (text) *text = nullptr;
    if (index < firstRecord || index >= lastRecord) return E_INVALIDARG;
    const std::int32_t entry = RecordAddress(index);
    std::string out;
    if (entry != -1) {
      std::uint8_t bytes[4] = {};
      const bool read = ReadCodeBytes(std::uint32_t(entry) & ~1u, 4, bytes);
      out = InstructionText(std::uint32_t(entry), bytes, read ? 4 : 0, showCodeBytes != 0, nullptr);
    }
    if (text) *text = fxc::NewBstr(out);
    return 0;
  });
}

HRESULT CTraceFunctionBrixQuor::GetRecordSourceText(LONG index, BSTR* text) {
  return fxc::Shielded([&]() -> HRESULT {
    if (text) *text = nullptr;
    std::string path, line;
    LONG number = 0;
    if (!SourceLineOf(index, path, number)) return HRESULT(0x8004FF00u);
    if (!fxc::SourceLineText(path, number, line)) return HRESULT(0x80044100u);
    if (text) *text = fxc::NewBstr(line);
    return 0;
  });
}

}  // namespace fxhistq
