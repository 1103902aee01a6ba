// The external flash device list, its edits and the external chip records.
#include <strings.h>

#include <cstdio>

#include "com/objbase.h"
#include "flashfunction.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "ui/msgbox.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"

namespace fxrom {

bool ReadFlashFile(const std::string& path, std::string& content);

namespace {

using DeviceList = std::vector<zc::ComPtr<pilothub::IExternalFlashInfo>>;

std::string DeviceText(pilothub::IExternalFlashInfo* device, HRESULT (pilothub::IExternalFlashInfo::*get)(BSTR*)) {
  BSTR text = nullptr;
  if (device) (device->*get)(&text);
  std::string answer = zo::TakeText(text);
  return answer;
}

std::string DeviceName(pilothub::IExternalFlashInfo* device) {
  return DeviceText(device, &pilothub::IExternalFlashInfo::get_DeviceName);
}

// The server's device object keeps the algorithm number as its kind and
// the sector layout text as its algorithm text.
DeviceEntry EntryOfDevice(pilothub::IExternalFlashInfo* device) {
  DeviceEntry entry;
  entry.name = DeviceName(device);
  entry.size = DeviceText(device, &pilothub::IExternalFlashInfo::get_Size);
  entry.deviceCode = DeviceText(device, &pilothub::IExternalFlashInfo::get_DeviceId);
  entry.makerCode = DeviceText(device, &pilothub::IExternalFlashInfo::get_ManufacturerId);
  entry.layout = DeviceText(device, &pilothub::IExternalFlashInfo::get_Algorithm);
  LONG value = 0;
  device->get_Kind(&value);
  entry.algorithm = static_cast<ULONG>(value);
  value = 0;
  device->get_BusWidth(&value);
  entry.busAccess = static_cast<ULONG>(value);
  return entry;
}

zc::ComPtr<pilothub::IExternalFlashInfo> NewDevice() {
  zc::ComPtr<pilothub::IExternalFlashInfo> device;
  if (FAILED(CoCreateInstance(pilothub::CLSID_ExternalFlashInfo, nullptr, CLSCTX_INPROC_SERVER,
                              pilothub::IID_IExternalFlashInfo, reinterpret_cast<void**>(&device))))
    device = nullptr;
  return device;
}

bool FillDevice(pilothub::IExternalFlashInfo* device, const DeviceEntry& entry) {
  CComBSTR name(entry.name), size(entry.size), id(entry.deviceCode), maker(entry.makerCode), layout(entry.layout);
  return SUCCEEDED(device->SetDevice(name, size, id, maker, layout, static_cast<LONG>(entry.busAccess),
                                     static_cast<LONG>(entry.algorithm)));
}

zc::ComPtr<pilothub::IExternalFlashInfo> CopyDevice(pilothub::IExternalFlashInfo* source) {
  auto device = NewDevice();
  if (device && FAILED(device->CopyFrom(source))) device = nullptr;
  return device;
}

bool HasName(const DeviceList& list, const std::string& name) {
  for (const auto& d : list)
    if (DeviceName(d.Get()) == name) return true;
  return false;
}

// A VT_UNKNOWN argument's device interface; null for another type.
zc::ComPtr<pilothub::IExternalFlashInfo> DeviceOfArgument(const VARIANT& argument) {
  zc::ComPtr<pilothub::IExternalFlashInfo> device;
  if (argument.vt == VT_UNKNOWN && argument.punkVal)
    argument.punkVal->QueryInterface(pilothub::IID_IExternalFlashInfo, reinterpret_cast<void**>(&device));
  return device;
}

bool FileExists(const std::string& path) {
  FILE* file = std::fopen(zw::ToNative(path).c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

bool CMemoryFunctionFlash::ReadExternalFlashList(const std::string& path, DeviceList& list, bool* missing) {
  const std::string file = path.empty() ? FlashDefinitionFolder(true) + "ExternalFlashROMInf.ini" : path;
  if (missing) *missing = false;
  std::string content;
  if (!ReadFlashFile(file, content)) {
    if (missing) *missing = !FileExists(file);
    return false;
  }
  std::vector<DeviceEntry> entries;
  const bool read = ParseDeviceList(content, entries, [this]() {
    if (!m_Warn8Bit) return;
    m_Warn8Bit = FALSE;
    MessageBoxA(zui::QuestionOwner(), "8bit bus access is not supported.", nullptr, MB_OK);
  });
  for (const DeviceEntry& entry : entries) {
    auto device = NewDevice();
    if (!device || !FillDevice(device.Get(), entry)) return false;
    list.push_back(device);
  }
  return read;
}

bool CMemoryFunctionFlash::WriteExternalFlashList(const DeviceList& list) {
  std::vector<DeviceEntry> entries;
  for (const auto& device : list)
    if (device) entries.push_back(EntryOfDevice(device.Get()));
  const std::string path = FlashDefinitionFolder(true) + "ExternalFlashROMInf.ini";
  return zw::WriteFileAtomic(zw::ToNative(path), FormatDeviceList(entries));
}

void CMemoryFunctionFlash::ReleaseExternalFlashList() {
  for (const auto& record : m_ChipInfos)
    if (record->m_External) record->m_pDevice = nullptr;
  DropExternalChipInfos();
  m_ExternalFlashList.clear();
}

bool CMemoryFunctionFlash::PrepareExternalChipInfo(FlashChipInfo& record, const std::string& deviceName,
                                                   LONG deviceParam) {
  if (deviceName.empty() || deviceParam <= 0) return false;
  if (m_ExternalFlashList.empty()) {
    bool missing = false;
    DeviceList list;
    if (!ReadExternalFlashList(std::string(), list, &missing) && !missing) {
      MessageBoxA(zui::QuestionOwner(), "Illegal Format ExternalFlashROMInf.ini", nullptr, MB_OK);
      return false;
    }
    m_ExternalFlashList = std::move(list);
  }
  pilothub::IExternalFlashInfo* device = nullptr;
  for (const auto& d : m_ExternalFlashList)
    if (DeviceName(d.Get()) == deviceName) {
      device = d.Get();
      break;
    }
  if (!device) return false;
  record.m_pDevice = device;
  record.m_DeviceParam = deviceParam;
  const DeviceEntry entry = EntryOfDevice(device);
  const std::string folder = FlashDefinitionFolder(true);
  std::string content;
  if (!ReadFlashFile(folder + "ExternalFlashROM.def", content)) return false;
  AlgorithmChoice choice;
  if (!ParseAlgorithmFile(content, entry.algorithm, ProcessorName(), choice)) return false;
  if (choice.hasFile) record.m_WriterPath = folder + choice.file;
  if (choice.hasWriter) {
    record.m_WriterOffset = choice.writerOffset;
    record.m_WriterParam1 = choice.writerParam1;
    record.m_WriterParam2 = choice.writerParam2;
    record.m_HasWriter = TRUE;
  }
  std::vector<std::pair<ULONG, ULONG>> groups;
  if (!ParseSectorLayout(entry.layout, groups)) return false;
  ULONG address = fxc::ParsePrefixed(record.m_MapArea.start);
  unsigned long long total = 0;
  LONG number = 0;
  char start[32], size[32];
  for (const auto& [kilobytes, count] : groups) {
    for (ULONG i = 0; i < count; ++i) {
      const ULONG bytes = kilobytes * 1024u;
      std::snprintf(start, sizeof start, "0x%08lx", static_cast<unsigned long>(address));
      std::snprintf(size, sizeof size, "0x%08lx", static_cast<unsigned long>(bytes));
      auto block = NewBlock(BlockTexts{start, size, "", ""}, number++, nullptr);
      if (!block) return false;
      record.m_Blocks.push_back(block);
      address += bytes;
      total += bytes;
      if (record.m_Blocks.size() > 0x10000) return false;
    }
  }
  return total == fxc::ParsePrefixed(record.m_MapArea.size);
}

HRESULT CMemoryFunctionFlash::GetExternalFlashList(VARIANT* list) {
  return fxc::Shielded([&]() -> HRESULT {
    if (!list) return E_POINTER;
    VariantInit(list);
    DeviceList devices;
    bool missing = false;
    if (ReadExternalFlashList(std::string(), devices, &missing) || missing) {
      DeviceList defaults;
      if (ReadExternalFlashList(FlashDefinitionFolder(true) + "ExternalFlashROMDefaultInf.ini", defaults)) {
        const DeviceList before = devices;
        bool appended = false;
        for (const auto& d : defaults) {
          if (HasName(before, DeviceName(d.Get()))) continue;
          auto copy = CopyDevice(d.Get());
          if (!copy) return S_FALSE;
          devices.push_back(copy);
          appended = true;
        }
        if (appended && !WriteExternalFlashList(devices)) return S_FALSE;
      }
    } else {
      // A list that is there but cannot be read is left as it is; the
      // defaults answer.
      devices.clear();
      if (!ReadExternalFlashList(FlashDefinitionFolder(true) + "ExternalFlashROMDefaultInf.ini", devices))
        return S_FALSE;
    }
    if (devices.empty()) return S_FALSE;
    if (FAILED(GiveDispatchArray(devices, list))) return S_FALSE;
    return S_OK;
  });
}

HRESULT CMemoryFunctionFlash::EditExternalFlashList(VARIANT operation, VARIANT first, VARIANT second, VARIANT* result) {
  return fxc::Shielded([&]() -> HRESULT {
    if (operation.vt != VT_I4 || operation.lVal < 0 || operation.lVal > 3) return E_INVALIDARG;
    return EditList(operation.lVal, first, second, result);
  });
}

HRESULT CMemoryFunctionFlash::EditList(LONG operation, const VARIANT& first, const VARIANT& second, VARIANT* result) {
  DeviceList devices;
  bool missing = false;
  HRESULT hr = S_OK;
  switch (operation) {
    case 0: {
      auto device = DeviceOfArgument(first);
      if (!device) return E_INVALIDARG;
      if (!ReadExternalFlashList(std::string(), devices, &missing) && !missing) return kListAddFailed;
      devices.insert(devices.begin(), device);
      if (!WriteExternalFlashList(devices)) return kListAddFailed;
      break;
    }
    case 1: {
      auto old = DeviceOfArgument(first), replacement = DeviceOfArgument(second);
      if (!old || !replacement) return E_INVALIDARG;
      if (!ReadExternalFlashList(std::string(), devices)) return kListEditFailed;
      const std::string name = DeviceName(old.Get());
      for (const auto& d : devices)
        if (DeviceName(d.Get()) == name) {
          d->CopyFrom(replacement.Get());
          break;
        }
      if (!WriteExternalFlashList(devices)) return kListEditFailed;
      break;
    }
    case 2: {
      auto device = DeviceOfArgument(first);
      if (!device) return E_INVALIDARG;
      if (!ReadExternalFlashList(std::string(), devices)) return kListEditFailed;
      const std::string name = DeviceName(device.Get());
      bool removed = false;
      for (auto it = devices.begin(); it != devices.end(); ++it)
        if (DeviceName(it->Get()) == name) {
          devices.erase(it);
          removed = true;
          break;
        }
      if (!removed || !WriteExternalFlashList(devices)) return kListEditFailed;
      break;
    }
    default: {
      if (first.vt != VT_BSTR) return E_INVALIDARG;
      const std::string path = fxc::TextOf(first.bstrVal);
      if (!ReadExternalFlashList(std::string(), devices, &missing) && !missing) return kListEditFailed;
      DeviceList imported;
      auto answer = [&](const std::string& text) {
        if (result) {
          VariantClear(result);
          result->vt = VT_BSTR;
          result->bstrVal = fxc::NewBstr(text);
        }
      };
      if (!ReadExternalFlashList(path, imported)) {
        answer(path);
        return kListAddFailed;
      }
      for (const auto& d : imported) {
        const std::string name = DeviceName(d.Get());
        if (HasName(devices, name)) {
          answer(name);
          return kListAddFailed;
        }
        auto copy = CopyDevice(d.Get());
        if (!copy) return kListEditFailed;
        devices.push_back(copy);
      }
      if (!WriteExternalFlashList(devices)) return kListEditFailed;
      break;
    }
  }
  devices.clear();
  ReleaseExternalFlashList();
  m_pSelectedChip = nullptr;
  return hr;
}

}  // namespace fxrom
