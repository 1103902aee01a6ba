// External flash devices: the debugger's device definitions, the device
// selection, the "ExternalFlashROM" entries of the debugger profile and
// the script object "ExternalFlashMemory".
#include <cstdio>

#include "addin/scriptargs.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "service.h"

namespace romburn {

namespace {

constexpr const char* kSection = "ExternalFlashROM";
constexpr const char* kExternalSource = "ExternalFlashMemory";

// The first fields of a "," list (the last one runs to the next ",").
std::vector<std::string> SplitFields(const std::string& text, std::size_t limit) {
  std::vector<std::string> fields;
  std::size_t begin = 0;
  while (fields.size() < limit) {
    const std::size_t comma = text.find(',', begin);
    fields.push_back(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  return fields;
}

std::string Hex(ULONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%01lx", static_cast<unsigned long>(value));
  return text;
}

}  // namespace

// ---- definitions

void FreeDefinitions() { Burn().definitions.clear(); }

void LoadDefinitions() {
  auto& list = Burn().definitions;
  if (!list.empty()) return;
  CComVariant answer;
  if (CallGetExternalFlashInfoList(answer) != S_OK) return;
  ForEachArrayObject(answer, [&](IUnknown* object) {
    zc::ComPtr<pilothub::IExternalFlashInfo> device;
    if (object)
      object->QueryInterface(pilothub::IID_IExternalFlashInfo, reinterpret_cast<void**>(device.GetAddressOf()));
    if (!device) return false;  // what was appended stays
    list.push_back(device);
    return true;
  });
}

std::string DeviceNameOf(pilothub::IExternalFlashInfo* device) {
  BSTR text = nullptr;
  std::string name;
  if (device && SUCCEEDED(device->get_DeviceName(&text)) && text) name = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return name;
}

// The flash module keeps a device's bus kinds (bits 0x1, 0x2, 0x4) as its
// bus width; its kind is the programming algorithm.
LONG DeviceKindsOf(pilothub::IExternalFlashInfo* device) {
  LONG kinds = 0;
  if (device) device->get_BusWidth(&kinds);
  return kinds;
}

LONG DeviceSizeOf(pilothub::IExternalFlashInfo* device) {
  LONG size = 0;
  if (device) device->GetSizeValue(&size);
  return size;
}

pilothub::IExternalFlashInfo* FindDefinition(const std::string& name) {
  LoadDefinitions();
  for (const auto& device : Burn().definitions)
    if (DeviceNameOf(device.Get()) == name) return device.Get();
  return nullptr;
}

CComVariant DeviceSelection(const std::string& name, LONG kind) {
  return zaddin::VariantArray({CComVariant(name.c_str()), CComVariant(kind)});
}

// ---- profile entries

ExternalEntry ParseExternalEntry(const std::string& value) {
  ExternalEntry e;
  const std::vector<std::string> f = SplitFields(value, 4);
  if (!f.empty()) e.device = f[0];
  if (f.size() > 1) e.kind = ReadNumber(f[1]);
  e.sync = f.size() > 2 ? static_cast<LONG>(ReadNumber(f[2])) : 1;
  if (f.size() > 3) e.file = f[3];
  return e;
}

std::string ComposeExternalEntry(const ExternalEntry& e, const std::string* old) {
  std::string value = e.device + "," + Hex(e.kind) + "," + Hex(static_cast<ULONG>(e.sync)) + "," + e.file;
  if (!old) return value + ",0,1";
  // What follows the fourth field, with its separator.
  int commas = 0;
  for (std::size_t i = 0; i < old->size(); ++i)
    if ((*old)[i] == ',' && ++commas == 4) return value + old->substr(i);
  return value;
}

bool HasSeparator(const ExternalEntry& e) {
  return e.device.find(',') != std::string::npos || e.file.find(',') != std::string::npos;
}

bool ReadExternalEntry(const std::string& display, ExternalEntry& entry) {
  if (display.empty()) return false;
  const std::string value = ProfileString(kSection, display, "");
  if (value.empty()) return false;
  entry = ParseExternalEntry(value);
  return true;
}

bool SaveExternalEntry(const std::string& display, const ExternalEntry& entry) {
  if (display.empty()) return false;
  // The entry's fields are joined with "," unescaped: a name holding one
  // would shift every later field.
  if (HasSeparator(entry) || display.find(',') != std::string::npos) {
    Ask(Text(17671), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const std::string old = ProfileString(kSection, display, "");
  if (!old.empty()) {
    const std::string value = ComposeExternalEntry(entry, &old);
    const ExternalEntry before = ParseExternalEntry(old);
    if (before.device != entry.device || before.kind != entry.kind || before.sync != entry.sync ||
        before.file != entry.file) {
      WriteProfileString(kSection, display, value);
      SetProfileModified();
    }
    return true;
  }
  WriteProfileString(kSection, display, ComposeExternalEntry(entry, nullptr));
  const std::string list = ProfileString(kSection, "List", "");
  WriteProfileString(kSection, "List", list.empty() ? display : list + "," + display);
  SetProfileModified();
  return true;
}

// ---- the script object

const zo::DispatchTable& DispatchTableOf(IExternalFlashMemoryAuto*) {
  using ListedInterface = IExternalFlashMemoryAuto;
  static const zo::DispatchTable table("IExternalFlashMemoryAuto", IID_IExternalFlashMemoryAuto,
                                       {ZELT_ROMBURN_EXTFLASH_MEMBERS(ZO_LIST_ENTRY)});
  return table;
}

namespace {

HRESULT Message(int index) { return ArgumentMessage(CLSID_ExternalFlashMemoryAuto, kExternalSource, index); }

struct Target {
  CComVariant area;
  CComVariant device;
};

// The device check: the "ufrom" area at the address and the device
// selection; false after the script message.
bool CheckDevice(const VARIANT& address, const VARIANT& device, const VARIANT& width, Target& out) {
  LONG value = 0;
  cuehost::IService* host = Burn().script.Get();
  bool found = false;
  ULONG size = 0;
  if (!LeftOut(address) && host && SUCCEEDED(host->GetLongValue(address, &value))) {
    std::vector<MapArea> areas;
    ReadMap(areas);
    for (const MapArea& a : areas) {
      if (Lower(a.kind) != "ufrom" || !a.enabled || ReadNumber(a.start) != static_cast<ULONG>(value)) continue;
      out.area = CComVariant(static_cast<LONG>(a.id));
      size = ReadNumber(a.size);
      found = true;
      break;
    }
  }
  if (!found) return Message(2), false;
  const VARIANT& name = zaddin::Deref(device);
  if (name.vt != VT_BSTR) return Message(4), false;
  CComVariant bits;
  LONG kind = 0;
  if (!LeftOut(width) && SUCCEEDED(VariantChangeType(&bits, &width, 0, VT_I4)))
    kind = bits.lVal == 8 ? 1 : bits.lVal == 16 ? 2 : bits.lVal == 32 ? 4 : 0;
  if (kind == 0) return Message(5), false;
  const std::string deviceName = zo::AnsiFromBstr(name.bstrVal);
  pilothub::IExternalFlashInfo* definition = FindDefinition(deviceName);
  if (!definition) return Message(4), false;
  if (!(DeviceKindsOf(definition) & kind)) return Message(5), false;
  if (static_cast<ULONG>(DeviceSizeOf(definition)) != size) return Message(3), false;
  out.device = DeviceSelection(deviceName, kind);
  return true;
}

}  // namespace

HRESULT CExternalFlashMemoryAuto::Erase(VARIANT blocks, VARIANT address, VARIANT device, VARIANT width, VARIANT area) {
  if (!LeftOut(area)) return InvalidArgument(CLSID_ExternalFlashMemoryAuto, kExternalSource);
  Target t;
  if (!CheckDevice(address, device, width, t)) return E_FAIL;
  CComVariant selection(LONG{-1});
  if (!LeftOut(blocks)) {
    std::vector<ULONG> numbers;
    bool ok = FlattenBlocks(blocks, numbers) && !numbers.empty();
    if (ok) {
      LONG flags = 0;
      CComVariant list, secondary;
      std::vector<BlockRow> rows;
      const HRESULT hr = CallGetFlashBlockList(t.area, 0, flags, list, secondary, t.device);
      if (FAILED(hr)) FailedCall(CLSID_ExternalFlashMemoryAuto, kExternalSource, hr);
      ok = SUCCEEDED(hr) && ReadBlocks(list, rows);
      for (ULONG n : numbers)
        if (ok && n >= rows.size()) ok = false;
    }
    if (!ok) return Message(0);
    selection = BlockArray(numbers);
  }
  const HRESULT hr = CallEraseFlash(t.area, selection, t.device);
  return FAILED(hr) ? FailedCall(CLSID_ExternalFlashMemoryAuto, kExternalSource, hr) : hr;
}

HRESULT CExternalFlashMemoryAuto::Write(VARIANT file, VARIANT compare, VARIANT address, VARIANT device, VARIANT width,
                                        VARIANT area) {
  if (!LeftOut(area)) return InvalidArgument(CLSID_ExternalFlashMemoryAuto, kExternalSource);
  CComBSTR full;
  LONG flag = 0;
  if (!TakeWriteArguments(file, compare, full, flag))
    return InvalidArgument(CLSID_ExternalFlashMemoryAuto, kExternalSource);
  Target t;
  if (!CheckDevice(address, device, width, t)) return E_FAIL;
  if (flag == 1) {
    const HRESULT verified = CallVerifyFlash(full, t.area, t.device);
    if (FAILED(verified) || verified == S_OK) return verified;
  }
  const HRESULT hr = CallWriteFlash(full, t.area, t.device);
  return FAILED(hr) ? FailedCall(CLSID_ExternalFlashMemoryAuto, kExternalSource, hr) : hr;
}

}  // namespace romburn
