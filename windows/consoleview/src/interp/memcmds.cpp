// dump, copy, fill and modify: target memory through the debugger
// server's memory command object.
#include <cstdio>

#include "dbgfunc/commands.h"
#include "interpreter.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/manager.h"
#include "pilothub/results.h"

namespace consoleview {

namespace {

constexpr HRESULT kPartlyReadable = pilothub::kNotReadable;

// Unit size in bytes and the server's unit kind of a command word.
struct Unit {
  std::uint32_t size;
  LONG kind;
};

bool UnitOf(const std::string& word, const char* base, Unit& unit) {
  const std::string b(base);
  if (word == b || word == b + "8") {
    unit = {1, 0};
  } else if (word == b + "16") {
    unit = {2, 1};
  } else if (word == b + "32") {
    unit = {4, 2};
  } else {
    return false;
  }
  return true;
}

std::string RangeText(std::uint32_t first, std::uint32_t after) {
  char text[64];
  std::snprintf(text, sizeof text, " ( 0x%lx - 0x%lx )\n", static_cast<unsigned long>(first),
                static_cast<unsigned long>(after));
  return text;
}

std::string UnitText(std::uint32_t value, std::uint32_t size) {
  char text[16];
  if (size == 1)
    std::snprintf(text, sizeof text, "%02lx", static_cast<unsigned long>(value & 0xFF));
  else if (size == 2)
    std::snprintf(text, sizeof text, "%04lx", static_cast<unsigned long>(value & 0xFFFF));
  else
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(value));
  return text;
}

// The units of an answer of ReadMemoryArray; false without an array of
// at least `count` integers.
bool Units(VARIANT& data, std::uint32_t count, std::vector<std::uint32_t>& units) {
  units.clear();
  if (!(data.vt & VT_ARRAY) || !data.parray || SafeArrayGetDim(data.parray) != 1) return false;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(data.parray, 1, &low);
  SafeArrayGetUBound(data.parray, 1, &high);
  if (static_cast<std::int64_t>(high) - low + 1 < static_cast<std::int64_t>(count)) return false;
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(data.parray, &vt);
  for (std::uint32_t i = 0; i < count; ++i) {
    LONG index = low + static_cast<LONG>(i);
    std::uint32_t value = 0;
    switch (vt) {
      case VT_UI1:
      case VT_I1: {
        std::uint8_t v = 0;
        SafeArrayGetElement(data.parray, &index, &v);
        value = v;
        break;
      }
      case VT_UI2:
      case VT_I2: {
        std::uint16_t v = 0;
        SafeArrayGetElement(data.parray, &index, &v);
        value = v;
        break;
      }
      case VT_UI4:
      case VT_I4:
      case VT_INT:
      case VT_UINT: {
        std::uint32_t v = 0;
        SafeArrayGetElement(data.parray, &index, &v);
        value = v;
        break;
      }
      default:
        return false;
    }
    units.push_back(value);
  }
  return true;
}

// A one-dimensional array of unsigned elements of the unit's size.
bool PackArray(const std::vector<std::uint32_t>& values, std::uint32_t size, VARIANT& out) {
  VariantInit(&out);
  const VARTYPE vt = size == 1 ? VT_UI1 : size == 2 ? VT_UI2 : VT_UI4;
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size()));
  if (!array) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    LONG index = static_cast<LONG>(i);
    std::uint8_t b = static_cast<std::uint8_t>(values[i]);
    std::uint16_t w = static_cast<std::uint16_t>(values[i]);
    std::uint32_t l = values[i];
    void* element = size == 1 ? static_cast<void*>(&b) : size == 2 ? static_cast<void*>(&w) : static_cast<void*>(&l);
    SafeArrayPutElement(array, &index, element);
  }
  out.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  out.parray = array;
  return true;
}

}  // namespace

BOOL ConsoleInterpreter::Dump(const std::string& word, const std::string& args) {
  if (state_.suspend) return TRUE;
  if (!CheckTargetStopped()) return FALSE;
  Unit unit{};
  ArgumentList items;
  if (!SplitArgumentList(args, items)) return FALSE;
  std::uint32_t start = state_.dumpNext;
  std::uint32_t length = state_.dumpLength;
  if (items.size() == 1) {
    // A lone absent item keeps the remembered start, like the two-item form.
    if (items[0] && !EvaluateAddress(items[0], start)) return FALSE;
  } else if (items.size() == 2) {
    if (items[0] && !EvaluateAddress(items[0], start)) return FALSE;
    if (!EvaluateValue(items[1], length)) return FALSE;
  } else if (items.size() > 2) {
    SetConsoleError(3);
    return FALSE;
  }
  zc::ComPtr<pilothub::IManager> manager;
  zc::ComPtr<pilothub::IMemoryCommand> memory;
  if (!ManagerObject(pilothub::IID_IManager, reinterpret_cast<void**>(manager.GetAddressOf())) ||
      !ManagerObject(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(memory.GetAddressOf())))
    return FALSE;
  if (!UnitOf(word, "dump", unit)) {
    SetConsoleError(21);
    return FALSE;
  }
  LONG maxValue = 0;
  if (FAILED(manager->GetMaxAddress(&maxValue))) {
    SetConsoleError(22);
    return FALSE;
  }
  const std::uint32_t maxAddress = static_cast<std::uint32_t>(maxValue);
  const std::uint32_t e = unit.size;
  const std::uint32_t totalUnits = length / e;
  const std::uint32_t rows = length / 16 + (length % 16 ? 1 : 0);
  std::uint32_t unitNumber = 0;
  bool ended = totalUnits == 0;
  for (std::uint32_t r = 0; r < rows; ++r) {
    const std::uint32_t a = start + 16 * r;
    CComBSTR addressText;
    std::string line;
    if (SUCCEEDED(manager->FormatAddress(static_cast<LONG>(a), &addressText.m_str))) line = addressText.ToAnsi();
    line += " : ";
    const std::uint32_t n = std::min<std::uint32_t>(16, length - 16 * r);
    VARIANT data;
    VariantInit(&data);
    const HRESULT hr = memory->ReadMemoryArray(static_cast<LONG>(a), static_cast<LONG>(n / e), unit.kind, &data);
    std::vector<std::uint32_t> units;
    const bool partly = hr == kPartlyReadable;
    if (partly) {
      units.assign(16 / e, 0xFFFFFFFFu);
    } else if (FAILED(hr) || !Units(data, n / e, units)) {
      VariantClear(&data);
      SetConsoleError(5, RangeText(a, a + n));
      return FALSE;
    }
    VariantClear(&data);
    for (std::uint32_t w = 0; w < 16; w += e) {
      if (ended) {
        line.append(2 * e, ' ');
      } else if (partly) {
        if (memory->CheckMemoryAccess(static_cast<LONG>(a + w), static_cast<LONG>(e), 1) == 0) {
          line.append(2 * e, 'X');
        } else {
          VARIANT one;
          VariantInit(&one);
          std::vector<std::uint32_t> single;
          const HRESULT got = memory->ReadMemoryArray(static_cast<LONG>(a + w), 1, unit.kind, &one);
          const bool ok = SUCCEEDED(got) && Units(one, 1, single);
          VariantClear(&one);
          if (!ok) {
            SetConsoleError(5, RangeText(a + w, a + w + e));
            return FALSE;
          }
          line += UnitText(single[0], e);
        }
      } else {
        line += UnitText(w / e < units.size() ? units[w / e] : 0xFFFFFFFFu, e);
      }
      line += ' ';
      if (!ended) {
        ++unitNumber;
        const std::uint32_t next = a + w + e;
        if (unitNumber == totalUnits || next > maxAddress - e + 1 || next < a) ended = true;
      }
    }
    if (e == 1) {
      for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t at = a + i;
        if (memory->CheckMemoryAccess(static_cast<LONG>(at), 1, 1) == 0 || partly || i >= units.size()) {
          line += '.';
        } else {
          const unsigned char c = static_cast<unsigned char>(units[i]);
          line += (c >= 0x20 && c <= 0x7E) ? static_cast<char>(c) : '.';
        }
        if (at == maxAddress || at == start + length - 1) break;
      }
    }
    line += "\n";
    Append(line);
    if (sink_) sink_->WaitForConsoleOutput();
    if (state_.interrupt || state_.suspend) break;
  }
  state_.dumpLength = length;
  state_.dumpNext = start + length;
  return TRUE;
}

BOOL ConsoleInterpreter::Copy(const std::string&, const std::string& args) {
  if (state_.suspend) return TRUE;
  if (!CheckTargetStopped()) return FALSE;
  ArgumentList items;
  if (!SplitArgumentList(args, items)) return FALSE;
  if (items.size() != 3) {
    SetConsoleError(3);
    return FALSE;
  }
  zc::ComPtr<pilothub::IMemoryCommand> memory;
  if (!ManagerObject(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(memory.GetAddressOf()))) return FALSE;
  std::uint32_t start = state_.copyNext, length = state_.copyLength, destination = 0;
  if (items[0] && !EvaluateAddress(items[0], start)) return FALSE;
  if (items[1] && !EvaluateValue(items[1], length)) return FALSE;
  if (length == 0) {
    SetConsoleError(3);
    return FALSE;
  }
  if (!items[2]) {
    SetConsoleError(3);
    return FALSE;
  }
  if (!EvaluateAddress(items[2], destination)) return FALSE;
  if (memory->CopyMemory(static_cast<LONG>(start), static_cast<LONG>(length), static_cast<LONG>(destination)) != 0) {
    SetConsoleError(4, RangeText(start, start + length));
    return FALSE;
  }
  state_.copyLength = length;
  state_.copyNext = start + length;
  return TRUE;
}

BOOL ConsoleInterpreter::Fill(const std::string&, const std::string& args) {
  if (state_.suspend) return TRUE;
  if (!CheckTargetStopped()) return FALSE;
  ArgumentList items;
  if (!SplitArgumentList(args, items)) return FALSE;
  if (items.size() < 2) {
    SetConsoleError(3);
    return FALSE;
  }
  zc::ComPtr<pilothub::IMemoryCommand> memory;
  if (!ManagerObject(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(memory.GetAddressOf()))) return FALSE;
  std::uint32_t start = state_.fillNext, count = 0;
  if (items[0] && !EvaluateAddress(items[0], start)) return FALSE;
  if (!EvaluateValue(items[1], count)) return FALSE;
  std::vector<std::uint32_t> pattern;
  for (std::size_t i = 2; i < items.size(); ++i) {
    std::uint32_t v = 0;
    if (!EvaluateValue(items[i], v)) return FALSE;
    pattern.push_back(v & 0xFF);
  }
  if (pattern.empty()) pattern.push_back(0);
  VARIANT packed;
  if (!PackArray(pattern, 1, packed)) {
    SetConsoleError(22);
    return FALSE;
  }
  const HRESULT hr = memory->FillMemory(static_cast<LONG>(start), 0, static_cast<LONG>(count), packed);
  VariantClear(&packed);
  const std::uint32_t end = start + static_cast<std::uint32_t>(pattern.size()) * count;
  if (hr < 0) {
    SetConsoleError(6, RangeText(start, end));
    return FALSE;
  }
  state_.fillNext = end;
  return TRUE;
}

BOOL ConsoleInterpreter::Modify(const std::string& word, const std::string& args) {
  if (state_.suspend) return TRUE;
  if (!CheckTargetStopped()) return FALSE;
  ArgumentList items;
  if (!SplitArgumentList(args, items)) return FALSE;
  zc::ComPtr<pilothub::IMemoryCommand> memory;
  if (!ManagerObject(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(memory.GetAddressOf()))) return FALSE;
  Unit unit{};
  if (!UnitOf(word, "modify", unit)) {
    SetConsoleError(21);
    return FALSE;
  }
  if (items.size() < 2) {
    SetConsoleError(3);
    return FALSE;
  }
  std::uint32_t address = state_.modifyNext;
  if (items[0] && !EvaluateAddress(items[0], address)) return FALSE;
  std::vector<std::uint32_t> values;
  for (std::size_t i = 1; i < items.size(); ++i) {
    std::uint32_t v = 0;
    if (!EvaluateValue(items[i], v)) return FALSE;
    values.push_back(v);
  }
  VARIANT packed;
  if (!PackArray(values, unit.size, packed)) {
    SetConsoleError(22);
    return FALSE;
  }
  const HRESULT hr = memory->WriteMemoryArray(static_cast<LONG>(address), unit.kind, packed);
  VariantClear(&packed);
  const std::uint32_t end = address + static_cast<std::uint32_t>(values.size()) * unit.size;
  if (hr < 0) {
    SetConsoleError(6, RangeText(address, end));
    return FALSE;
  }
  state_.modifyNext = end;
  return TRUE;
}

}  // namespace consoleview
