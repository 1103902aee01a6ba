#include "debuggerfakes/tracemodules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

namespace dbgfake {
namespace {

using Call = std::function<HRESULT(const VARIANT&, VARIANT*)>;

std::string Text(const VARIANT& v) { return v.vt == VT_BSTR ? zo::AnsiFromBstr(v.bstrVal) : ""; }

void PutText(VARIANT* out, const std::string& text) {
  VariantClear(out);
  out->vt = VT_BSTR;
  out->bstrVal = zo::BstrFromAnsi(text);
}

void PutLong(VARIANT* out, std::uint32_t value) {
  VariantClear(out);
  out->vt = VT_UI4;
  out->ulVal = value;
}

// The failure answer: 1 with the detail code.
HRESULT Detail(VARIANT* out, std::uint32_t code) {
  PutLong(out, code);
  return 1;
}

std::uint32_t Number(const VARIANT& v) {
  VARIANT n;
  VariantInit(&n);
  if (FAILED(VariantChangeType(&n, &v, 0, VT_UI4))) return 0;
  return n.ulVal;
}

std::vector<std::uint32_t> Array(const VARIANT& v) {
  std::vector<std::uint32_t> out;
  if (v.vt != (VT_ARRAY | VT_UI4) || !v.parray) return out;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(v.parray, 1, &lower);
  SafeArrayGetUBound(v.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    ULONG value = 0;
    SafeArrayGetElement(v.parray, &i, &value);
    out.push_back(value);
  }
  return out;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(sep, at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// The three numbers of a group text.
bool ReadGroup(const std::string& text, FakeAddressGroups::Group& g) {
  unsigned long n = 0, a = 0, f = 0;
  if (std::sscanf(text.c_str(), "%lu , %li , %lu", &n, reinterpret_cast<long*>(&a), &f) != 3) return false;
  g.number = static_cast<std::uint32_t>(n);
  g.address = static_cast<std::uint32_t>(a);
  g.flags = static_cast<std::uint32_t>(f);
  return true;
}

std::string GroupText(const FakeAddressGroups::Group& g) {
  char text[64];
  std::snprintf(text, sizeof text, "%u, 0x%08x, %u", g.number, g.address, g.flags);
  return text;
}

bool DataCodeFits(std::uint32_t size, std::uint32_t code) {
  switch (size) {
    case 4:
      return code == 0;
    case 2:
      return code == 3 || code == 12;
    case 1:
      return code == 7 || code == 11 || code == 13 || code == 14;
    default:
      return false;
  }
}

std::string PatternText(const std::vector<FakePdModule::Pattern>& table, std::size_t used) {
  std::string text;
  for (std::size_t i = 0; i < used && i < table.size(); ++i) {
    char piece[32];
    std::snprintf(piece, sizeof piece, "%x:%x;", table[i].value, table[i].code);
    text += piece;
  }
  return text;
}

void ReadPatterns(const std::string& text, std::vector<FakePdModule::Pattern>& table, std::size_t& used) {
  for (auto& p : table) p = FakePdModule::Pattern{};
  used = 0;
  for (const std::string& entry : Split(text, ';')) {
    if (used >= table.size()) break;
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) continue;
    table[used].value = static_cast<std::uint32_t>(std::strtoul(entry.substr(0, colon).c_str(), nullptr, 16));
    table[used].code = static_cast<std::uint32_t>(std::strtoul(entry.substr(colon + 1).c_str(), nullptr, 16));
    ++used;
  }
}

std::uint32_t RoundSize(std::uint32_t size) {
  std::uint32_t s = 8;
  while (s < size && s < 0x800000) s <<= 1;
  return s;
}

}  // namespace

void FakeAddressGroups::Install(FakeTraceCommand& trace) {
  std::map<std::string, Call> calls;
  calls["GetAutoTraceAddressGroup"] = [this](const VARIANT&, VARIANT* out) {
    std::string text;
    for (std::size_t i = 0; i < automaticGroups.size(); ++i)
      text += std::to_string(i) + ":" + GroupText(automaticGroups[i]) + ";";
    PutText(out, text);
    return S_OK;
  };
  calls["SetAutoTraceAddressGroup"] = [this](const VARIANT&, VARIANT*) {
    automatic = true;
    return S_OK;
  };
  calls["SetManualTraceAddressGroup"] = [this](const VARIANT& in, VARIANT*) {
    manual.clear();
    for (const std::string& piece : Split(Text(in), ';')) {
      const std::size_t colon = piece.find(':');
      Group g;
      if (colon == std::string::npos || !ReadGroup(piece.substr(colon + 1), g)) return E_INVALIDARG;
      manual[static_cast<int>(g.number)] = g;
    }
    automatic = false;
    return S_OK;
  };
  calls["GetAutoTraceAddressGroupFlag"] = [this](const VARIANT&, VARIANT* out) {
    PutLong(out, automatic ? 1 : 0);
    return S_OK;
  };
  calls["SetAddressConvertPriority"] = [this](const VARIANT& in, VARIANT*) {
    priority = in.vt == VT_BOOL && in.boolVal != VARIANT_FALSE;
    return S_OK;
  };
  calls["GetAddressConvertPriority"] = [this](const VARIANT&, VARIANT* out) {
    PutLong(out, priority ? 1 : 0);
    return S_OK;
  };
  calls["GetTraceAddressGroup"] = [this](const VARIANT& in, VARIANT* out) {
    if (in.vt != VT_UI2) return E_INVALIDARG;
    auto it = manual.find(in.uiVal);
    if (it == manual.end()) return E_FAIL;
    PutText(out, GroupText(it->second));
    return S_OK;
  };
  calls["SetTraceAddressGroup"] = [this](const VARIANT& in, VARIANT*) {
    const std::string text = Text(in);
    const std::size_t colon = text.find(':');
    Group g;
    if (colon == std::string::npos || !ReadGroup(text.substr(colon + 1), g)) return E_INVALIDARG;
    int index = std::atoi(text.substr(0, colon).c_str());
    if (index < 0) {
      // The unit chooses: the group at that base, else the first free slot.
      index = -1;
      for (const auto& [slot, group] : manual)
        if (group.address == (g.address & ~0x1FFFFFu)) index = slot;
      for (int slot = 0; index < 0 && slot < 64; ++slot)
        if (!manual.count(slot)) index = slot;
      if (index < 0) return E_FAIL;
    }
    if (index > 63) return E_INVALIDARG;
    g.number = static_cast<std::uint32_t>(index);
    manual[index] = g;
    automatic = false;
    return S_OK;
  };
  calls["ClearTraceAddressGroup"] = [this](const VARIANT& in, VARIANT*) {
    if (in.vt != VT_UI2 || in.uiVal > 63) return E_INVALIDARG;
    manual.erase(in.uiVal);
    return S_OK;
  };
  calls["ClearTraceAddressGroupAll"] = [this](const VARIANT&, VARIANT*) {
    manual.clear();
    return S_OK;
  };
  calls["StatusTraceAddressGroup"] = [this](const VARIANT&, VARIANT* out) {
    PutText(out, status);
    return S_OK;
  };
  for (auto& [name, call] : calls)
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) trace.namedCalls[name] = call;
}

std::string FakePdModule::AddressText() const { return PatternText(address, addressUsed); }
std::string FakePdModule::DataText() const { return PatternText(data, dataUsed); }

std::string FakePdModule::AreaText() const {
  std::string text;
  for (const Area& a : areas) {
    if (a.size == 0) continue;
    char piece[64];
    std::snprintf(piece, sizeof piece, "%x,", a.address);
    text += piece + a.text + "," + std::to_string(a.size) + "," + std::to_string(a.enabled) + ";";
  }
  return text;
}

void FakePdModule::Install(FakeTraceCommand& trace) {
  auto& calls = trace.namedCalls;
  auto set = [this](std::vector<Pattern>& table, std::size_t& used, const Pattern& p, LONG index, VARIANT* out) {
    if (!pdMode) return Detail(out, 255);
    if (index == -1) {
      for (std::size_t i = 0; i < used; ++i)
        if (table[i].value == p.value) {
          table[i] = p;
          return S_OK;
        }
      if (used >= table.size()) return Detail(out, 2);
      table[used++] = p;
      return S_OK;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= used) return Detail(out, 2);
    table[static_cast<std::size_t>(index)] = p;
    return S_OK;
  };
  calls["PdSetAddress"] = [this, set](const VARIANT& in, VARIANT* out) {
    const auto a = Array(in);
    if (a.size() != 3) return Detail(out, 1);
    return set(address, addressUsed, Pattern{a[0], a[1], 0}, static_cast<LONG>(a[2]), out);
  };
  calls["PdSetData"] = [this, set](const VARIANT& in, VARIANT* out) {
    const auto a = Array(in);
    if (a.size() != 4) return Detail(out, 1);
    if (!pdMode) return Detail(out, 255);
    if (!DataCodeFits(a[1], a[2])) return Detail(out, 6);
    return set(data, dataUsed, Pattern{a[0], a[2], a[1]}, static_cast<LONG>(a[3]), out);
  };
  calls["PdDelete"] = [this](const VARIANT& in, VARIANT* out) {
    const auto a = Array(in);
    if (!pdMode) return Detail(out, 255);
    if (a.size() != 2 || a[0] > 1) return Detail(out, 1);
    auto& table = a[0] == 0 ? address : data;
    auto& used = a[0] == 0 ? addressUsed : dataUsed;
    if (a[1] >= used) return Detail(out, 2);
    table.erase(table.begin() + a[1]);
    table.push_back(Pattern{});
    --used;
    return S_OK;
  };
  calls["PdDeleteAll"] = [this](const VARIANT& in, VARIANT* out) {
    const std::uint32_t kind = Number(in);
    if (!pdMode) return Detail(out, 255);
    if (kind > 2) return Detail(out, 1);
    if (kind != 1) {
      for (auto& p : address) p = Pattern{0xFFFFFFFFu, 15, 0};
      addressUsed = 0;
    }
    if (kind != 0) {
      for (auto& p : data) p = Pattern{0, 15, 0};
      dataUsed = 0;
    }
    return S_OK;
  };
  calls["PdSetRecAddress"] = [this](const VARIANT& in, VARIANT* out) {
    const auto f = Split(Text(in), ',');
    if (f.size() != 5) return Detail(out, 1);
    Area area{static_cast<std::uint32_t>(std::strtoul(f[0].c_str(), nullptr, 16)), f[1],
              RoundSize(static_cast<std::uint32_t>(std::strtoul(f[2].c_str(), nullptr, 0))),
              static_cast<std::uint32_t>(std::strtol(f[3].c_str(), nullptr, 0) != 0)};
    long index = std::strtol(f[4].c_str(), nullptr, 0);
    if (index < 0)
      for (std::size_t i = 0; i < areas.size(); ++i)
        if (areas[i].address == area.address) index = static_cast<long>(i);
    if (index < 0) {
      if (areas.size() >= 32) return Detail(out, 2);
      areas.push_back(area);
    } else if (static_cast<std::size_t>(index) < areas.size()) {
      areas[static_cast<std::size_t>(index)] = area;
    } else {
      return Detail(out, 2);
    }
    return S_OK;
  };
  calls["get_PdPatternNumber"] = [this](const VARIANT& in, VARIANT* out) {
    const std::uint32_t kind = Number(in);
    if (kind > 1) return Detail(out, 1);
    PutLong(out, static_cast<std::uint32_t>(kind == 0 ? address.size() : data.size()));
    return S_OK;
  };
  calls["get_AdrCPatterns"] = [this](const VARIANT&, VARIANT* out) {
    PutText(out, AddressText());
    return S_OK;
  };
  calls["get_DataCPatterns"] = [this](const VARIANT&, VARIANT* out) {
    PutText(out, DataText());
    return S_OK;
  };
  calls["put_AdrCPatterns"] = [this](const VARIANT& in, VARIANT*) {
    ReadPatterns(Text(in), address, addressUsed);
    return S_OK;
  };
  calls["put_DataCPatterns"] = [this](const VARIANT& in, VARIANT*) {
    ReadPatterns(Text(in), data, dataUsed);
    return S_OK;
  };
  calls["get_PdRecSetting"] = [this](const VARIANT&, VARIANT* out) {
    PutText(out, AreaText());
    return S_OK;
  };
  calls["put_PdRecSetting"] = [this](const VARIANT& in, VARIANT*) {
    areas.clear();
    for (const std::string& entry : Split(Text(in), ';')) {
      const auto f = Split(entry, ',');
      if (f.size() < 4 || areas.size() >= 32) continue;
      areas.push_back(Area{static_cast<std::uint32_t>(std::strtoul(f[0].c_str(), nullptr, 16)), f[1],
                           static_cast<std::uint32_t>(std::strtol(f[2].c_str(), nullptr, 10)),
                           static_cast<std::uint32_t>(std::strtol(f[3].c_str(), nullptr, 10))});
    }
    return S_OK;
  };
  calls["get_TraceMCUMode"] = [this](const VARIANT&, VARIANT* out) {
    PutLong(out, mcuMode);
    return S_OK;
  };
  calls["set_option_target"] = [this](const VARIANT&, VARIANT*) {
    ++optionsSent;
    return S_OK;
  };
  for (const char* name :
       {"TpcMode", "CpuAndDmaTrace", "BreakPosition", "PdCpuReport", "PdDmaReport", "PcPdDistinction"}) {
    const std::string key = name;
    calls[std::string("put_") + name] = [this, key](const VARIANT& in, VARIANT*) {
      values[key] = Number(in);
      return S_OK;
    };
    calls[std::string("get_") + name] = [this, key](const VARIANT&, VARIANT* out) {
      auto it = values.find(key);
      if (it == values.end()) return E_FAIL;
      PutLong(out, it->second);
      return S_OK;
    };
  }
}

}  // namespace dbgfake
