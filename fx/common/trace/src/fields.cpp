#include "fxtrace/fields.h"

#include <cstdlib>
#include <cstring>

#include "fxcommon/partners.h"

namespace fxtrace {

namespace {

std::uint32_t Number(const std::string& text) { return std::uint32_t(std::strtoul(text.c_str(), nullptr, 0)); }

const char* const kNames[kFieldCount] = {"PC",     "PCST",   "TPC",    "Ei",  "Address", "Data",  "Event", "Tag",
                                         "TagLSB", "DataOV", "Status", "Trg", "ST",      "Other", "ACK",   "DMA"};

}  // namespace

std::unique_ptr<CTraceBitData> CTraceBitData::Parse(const std::string& text) {
  std::size_t first = text.find(':');
  if (first == std::string::npos) return nullptr;
  std::size_t second = text.find(':', first + 1);
  if (second == std::string::npos) return nullptr;
  auto d = std::make_unique<CTraceBitData>();
  d->name = fxc::Trimmed(text.substr(0, first));
  d->position = Number(text.substr(first + 1));
  d->width = Number(text.substr(second + 1));
  return d;
}

std::unique_ptr<CTraceHeadData> CTraceHeadData::Parse(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    std::size_t comma = text.find(',', from);
    parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (parts.size() < 4) return nullptr;  // fewer than three commas
  auto d = std::make_unique<CTraceHeadData>();
  d->name = fxc::Trimmed(parts[0]);
  d->valueWidth = Number(parts[1]);
  d->columnWidth = Number(parts[2]);
  for (std::size_t i = 3; i < parts.size(); ++i) {
    std::size_t colon = parts[i].find(':');
    if (colon == std::string::npos) return nullptr;
    d->labels.push_back(fxc::Trimmed(parts[i].substr(0, colon)));
    d->shifts.push_back(Number(parts[i].substr(colon + 1)));
  }
  return d;
}

const char* FieldName(int index) { return index >= 0 && index < kFieldCount ? kNames[index] : ""; }

int FieldIndexOf(const std::string& name) {
  for (int i = 0; i < kFieldCount; ++i)
    if (name == kNames[i]) return i;
  return -1;
}

const char* ValueFormat(std::uint32_t width) {
  static const char* const kFormats[4] = {"%02lx", "%04lx", "%06lx", "%08lx"};
  if (width == 0) width = 1;
  std::uint32_t i = (width - 1) / 8;
  return kFormats[i > 3 ? 3 : i];
}

std::uint32_t MaskOfWidth(std::uint32_t width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1; }

std::uint32_t ExtractBits(const std::uint8_t* frame, std::uint32_t position, std::uint32_t width) {
  if (!frame || width == 0 || position >= kFrameBytes * 8) return 0;
  const std::uint8_t* p = frame + position / 32 * 4;
  std::uint32_t word = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
  return (word >> (position % 32)) & MaskOfWidth(width);
}

std::uint32_t InsertBits(std::uint32_t value, std::uint32_t width, std::uint32_t shift, std::uint32_t word) {
  if (shift >= 32) return word;
  const std::uint32_t mask = MaskOfWidth(width) << shift;
  return (word & ~mask) | ((value << shift) & mask);
}

std::uint32_t LookUpExactName(const NamedId* table, std::size_t count, const std::string& name, int* id) {
  for (std::size_t i = 0; i < count; ++i)
    if (name == table[i].name) {
      if (id) *id = table[i].id;
      return 0;
    }
  return kUnknownName;
}

}  // namespace fxtrace
