#include "fxtrace/emuframe.h"
#include "fxcommon/partners.h"
#include "win/text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace fxtrace {

namespace {

std::uint32_t EmuNumber(const std::string& text) { return std::uint32_t(std::strtoul(text.c_str(), nullptr, 0)); }

std::string EmuKey(const char* pattern, int n) {
  char name[48];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// Reads one numbered family of keys until its first empty value.
template <class T, class Parse>
void EmuReadFamily(const EmuConfig& config, const char* pattern, std::vector<std::unique_ptr<T>>& into, Parse parse) {
  for (int i = 0;; ++i) {
    const std::string text = config.text(EmuKey(pattern, i), "");
    if (text.empty()) break;
    if (auto d = parse(text)) into.push_back(std::move(d));
  }
}

}  // namespace

std::uint64_t EmuBits(const std::uint8_t* frame, std::size_t frameBytes, std::uint32_t position, std::uint32_t width) {
  if (!frame || width == 0) return 0;
  if (width > 64) width = 64;
  std::uint64_t value = 0;
  for (std::uint32_t i = 0; i < width; ++i) {
    const std::uint64_t bit = std::uint64_t(position) + i;
    if (bit / 8 >= frameBytes) break;
    if ((frame[bit / 8] >> (bit % 8)) & 1) value |= std::uint64_t(1) << i;
  }
  return value;
}

std::unique_ptr<EmuHeadDef> EmuHeadDef::Parse(const std::string& text) {
  const std::size_t first = text.find(',');
  if (first == std::string::npos) return nullptr;
  const std::size_t second = text.find(',', first + 1);
  if (second == std::string::npos) return nullptr;
  auto d = std::make_unique<EmuHeadDef>();
  d->name = fxc::Trimmed(text.substr(0, first));
  d->width = EmuNumber(text.substr(first + 1, second - first - 1));
  std::size_t from = second + 1;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos) return nullptr;
    d->items.push_back(fxc::Trimmed(item.substr(0, colon)));
    d->shifts.push_back(EmuNumber(item.substr(colon + 1)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return d;
}

std::unique_ptr<EmuStatusDef> EmuStatusDef::Parse(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return nullptr;
  auto d = std::make_unique<EmuStatusDef>();
  d->name = fxc::Trimmed(text.substr(0, colon));
  d->text = text.substr(colon + 1);
  return d;
}

void EmuFrameDescription::Clear() {
  fields.clear();
  heads.clear();
  statuses.clear();
  triggerStatuses.clear();
  pcHeader = addressHeader = dataHeader = -1;
}

void EmuFrameDescription::Read(const EmuConfig& config) {
  Clear();
  frameBytes = std::size_t(config.number("FrameSize", 28) > 0 ? config.number("FrameSize", 28) : 0);
  const std::uint64_t frameBits = std::uint64_t(frameBytes) * 8;
  auto field = [&](const std::string& text) -> std::unique_ptr<CTraceBitData> {
    auto d = CTraceBitData::Parse(text);
    if (d && (d->width == 0 || d->width > 64 || std::uint64_t(d->position) + d->width > frameBits)) return nullptr;
    return d;
  };
  auto head = [](const std::string& text) -> std::unique_ptr<EmuHeadDef> {
    auto d = EmuHeadDef::Parse(text);
    if (!d || d->width > 64) return nullptr;
    for (std::uint32_t s : d->shifts)
      if (s >= 64) return nullptr;
    return d;
  };
  EmuReadFamily(config, "PodData%d", fields, field);
  EmuReadFamily(config, "CntData%d", fields, field);
  EmuReadFamily(config, "PodHeadData%d", heads, head);
  EmuReadFamily(config, "CntHeadData%d", heads, head);
  EmuReadFamily(config, "PodStatusData%d", statuses, EmuStatusDef::Parse);
  EmuReadFamily(config, "CntStatusData%d", statuses, EmuStatusDef::Parse);
  EmuReadFamily(config, "PodTrgStatusData%d", triggerStatuses, EmuStatusDef::Parse);
  struct {
    const char* key;
    std::uint32_t* bit;
  } bits[] = {{"PcValidBit", &pcValidBit},
              {"AddressValidBit", &addressValidBit},
              {"DataValidBit", &dataValidBit},
              {"TriggerBit", &triggerBit},
              {"ExecuteBit", &executeBit},
              {"FetchBit", &fetchBit},
              {"ReadBit", &readBit},
              {"WriteBit", &writeBit},
              {"Dbus0Bit", &dbus0Bit},
              {"Dbus1Bit", &dbus1Bit},
              {"ScopeValidBit", &scopeValidBit},
              {"OtherBit", &otherBit}};
  for (auto& b : bits) *b.bit = std::uint32_t(config.number(b.key, 0));
  auto index = [&](const char* key) {
    const std::string name = config.text(key, "");
    return name.empty() ? -1 : HeadIndex(name);
  };
  pcHeader = index("PcHeader");
  addressHeader = index("AddressHeader");
  dataHeader = index("DataHeader");
}

const CTraceBitData* EmuFrameDescription::Field(const std::string& name) const {
  for (const auto& f : fields)
    if (zw::EqualNoCase(f->name, name)) return f.get();
  return nullptr;
}

int EmuFrameDescription::HeadIndex(const std::string& name) const {
  for (std::size_t i = 0; i < heads.size(); ++i)
    if (zw::EqualNoCase(heads[i]->name, name)) return int(i);
  return -1;
}

const EmuStatusDef* EmuFrameDescription::Status(const std::string& name) const {
  for (const auto& s : statuses)
    if (zw::EqualNoCase(s->name, name)) return s.get();
  return nullptr;
}

std::uint64_t EmuFrameDescription::NamedField(const std::uint8_t* frame, const std::string& name) const {
  const CTraceBitData* f = Field(name);
  return f ? FieldValue(frame, *f) : 0;
}

std::uint64_t EmuFrameDescription::HeadValue(const std::uint8_t* frame, int index) const {
  const EmuHeadDef* h = Head(index);
  if (!h) return 0;
  std::uint64_t value = 0;
  for (std::size_t k = 0; k < h->items.size(); ++k)
    if (const CTraceBitData* f = Field(h->items[k])) value |= FieldValue(frame, *f) << h->shifts[k];
  return value;
}

std::string HexPadded(std::uint64_t value, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value);
  if (int(out.size()) < digits) out.insert(0, std::size_t(digits) - out.size(), '0');
  return out;
}

bool SharedColumnText(const std::string& column, std::uint64_t value, std::uint32_t widthBits, std::string& text) {
  const std::uint32_t v32 = std::uint32_t(value);
  char cell[16];
  if (zw::EqualNoCase(column, "event out")) {
    text.clear();
    for (int b = int(widthBits) - 1; b >= 0; --b) text += b < 64 && ((value >> b) & 1) ? '1' : '0';
  } else if (zw::EqualNoCase(column, "bus size")) {
    std::snprintf(cell, sizeof cell, "%2d", 8 << (v32 & 31));
    text = cell;
  } else if (zw::EqualNoCase(column, "access size")) {
    std::snprintf(cell, sizeof cell, "%2d", int(v32 + 1));
    text = cell;
  } else if (zw::EqualNoCase(column, "Ei") || zw::EqualNoCase(column, "Eo")) {
    text = value ? "1" : "0";
  } else {
    return false;
  }
  return true;
}

std::string EmuHexText(std::uint64_t value, std::uint32_t widthBits) {
  std::uint32_t index = widthBits == 0 ? 0 : (widthBits - 1) / 8;
  if (index > 7) index = 7;
  return HexPadded(value, int(2 * (index + 1)));
}

std::string RadixText(std::uint32_t value, int radix, int n) {
  if (n < 0) n = 0;
  if (n > 3) n = 3;
  char text[40];
  switch (radix) {
    case 0: {
      std::string bits;
      for (int b = 8 * n + 7; b >= 0; --b) bits.push_back((value >> b) & 1 ? '1' : '0');
      return bits;
    }
    case 1: {
      std::int32_t v;
      if (n == 0)
        v = std::int8_t(value & 0xFF);
      else if (n == 1)
        v = std::int16_t(value & 0xFFFF);
      else if (n == 2)
        v = (value & 0x800000) ? std::int32_t(value | 0xFF000000u) : std::int32_t(value & 0xFFFFFF);
      else
        v = std::int32_t(value);
      std::snprintf(text, sizeof text, "%12d", v);
      return text;
    }
    case 2:
      std::snprintf(text, sizeof text, "%12u", value);
      return text;
    default:
      return HexPadded(value, 2 * (n + 1));
  }
}

SizedData GeneralAccess(std::uint32_t status, std::uint32_t raw) {
  if (status & 0x8000) return {4, raw};
  if (status & 0x4000) return {2, raw & 0xFFFF};
  return {1, raw & 0xFF};
}

LaneAccess ByteLaneAccess(std::uint32_t status, std::uint32_t address, std::uint32_t raw, int wordBytes) {
  LaneAccess a{};
  const int busBits = 8 << ((status >> 14) & 3);
  a.width = busBits == 8 ? 1 : int((status >> 12) & 3) + 1;
  if (busBits == 16 && a.width > 2) a.width = 2;
  a.busBytes = wordBytes > 0 ? wordBytes : busBits / 8;
  a.lane = int(address % std::uint32_t(a.busBytes));
  // A 64-bit bus has lanes past the 32-bit value: keep inside it.
  if (a.lane > 3) a.lane %= 4;
  if (a.lane + a.width > 4) a.width = 4 - a.lane;
  const std::uint32_t mask = a.width >= 4 ? 0xFFFFFFFFu : (1u << (8 * a.width)) - 1;
  a.value = (raw >> (8 * a.lane)) & mask;
  a.inPlace = raw & (mask << (8 * a.lane));
  a.textStart = 8 - 2 * a.lane - 2 * a.width;
  return a;
}

std::string LaneText(const LaneAccess& lane) {
  return HexPadded(lane.inPlace, 8).substr(std::size_t(lane.textStart), std::size_t(2 * lane.width));
}

}  // namespace fxtrace
