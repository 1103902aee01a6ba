// The catalogue's queries over what the definition files gave and what
// the last Sync selected.
#include <string>
#include <vector>

#include "deftext.h"
#include "tetherif/CTargetProgramDefine.h"

namespace {

DWORD ProcessorKey(short high, short low) {
  return ((static_cast<DWORD>(high) & 0xFF) << 8) | (static_cast<DWORD>(low) & 0xFF);
}

bool SameProcessor(const CString& a, const CString& b) { return tcat::EqualNoCase(a, b.str()); }

}  // namespace

int CTargetProgramDefine::DoGetProcessorName(CString& name, CString& comment) {
  CPodInfo* pod = FindSyncPodInfo();
  if (!pod) return 0;
  int i = pod->selectedProcessor;
  if (i < 0 || i >= pod->processors.GetSize()) {
    name.Empty();
    comment.Empty();
  } else {
    name = pod->processors[i];
    comment = pod->comments[i];
  }
  return name.IsEmpty() ? 0 : 1;
}

int CTargetProgramDefine::DoGetStackPointer(ULONG& sp) {
  CPodInfo* pod = FindSyncPodInfo();
  if (!pod) return 0;
  int i = pod->selectedProcessor;
  if (i < 0 || i >= pod->stackPointers.GetSize()) {
    sp = 0;
    return 0;
  }
  sp = pod->stackPointers[i];
  return sp != 0 ? 1 : 0;
}

int CTargetProgramDefine::DoGetMcuID(unsigned& id) {
  CPodInfo* pod = FindSyncPodInfo();
  if (!pod) return 0;
  id = pod->mcuId;
  return 1;
}

int CTargetProgramDefine::DoGetEnableProcessorName(unsigned podId, CStringArray& list) {
  list.RemoveAll();
  CPodInfo* pod = FindPodInfo(podId);
  if (!pod) return 0;
  list.Copy(pod->processors);
  return 1;
}

int CTargetProgramDefine::DoGetEnableProcessorName(CStringArray& list) {
  CPodInfo* pod = FindSyncPodInfo();
  if (!pod) return 0;
  list.Copy(pod->processors);
  return 1;
}

int CTargetProgramDefine::DoGetControllerName(CString& name) {
  CControllerInfo* controller = FindSyncControllerInfo();
  if (!controller) return 0;
  name = controller->name;
  return name.IsEmpty() ? 0 : 1;
}

int CTargetProgramDefine::DoGetPodName(CString& name) {
  CPodInfo* pod = FindSyncPodInfo();
  if (!pod) return 0;
  name = pod->name;
  return name.IsEmpty() ? 0 : 1;
}

int CTargetProgramDefine::DoGetResetVectorAddress(ULONG& address) {
  CPodInfo* pod = FindSyncPodInfo();
  if (!pod) return 0;
  address = pod->resetVector;
  return 1;
}

int CTargetProgramDefine::DoGetInitialStatusRegister(ULONG& value) {
  CPodInfo* pod = FindSyncPodInfo();
  if (!pod) return 0;
  value = pod->initialStatus;
  return 1;
}

CString CTargetProgramDefine::DoGetFirmwareName(unsigned podId, unsigned podOrFirmwareId, unsigned controllerLow,
                                                unsigned controllerHigh, int byFirmwareId, int withFolder) {
  CString name;
  bool found = false;
  if (byFirmwareId) {
    for (const auto& pod : pods_) {
      if (!PODID_EQ(pod->podId, podId)) continue;
      for (const auto& image : pod->firmware) {
        if ((image->firmwareId >> 8) == podOrFirmwareId) {
          name = image->fileName;
          found = true;
          break;
        }
      }
    }
  } else if (CPodInfo* pod = FindPodInfo(podOrFirmwareId)) {
    DWORD key = ((controllerHigh & 0xFF) << 8) | (controllerLow & 0xFF);
    for (const auto& image : pod->firmware) {
      if (image->controllerId == key) {
        name = image->fileName;
        found = true;
        break;
      }
    }
  }
  if (!found) return CString();
  return withFolder ? Folder() + name : name;
}

int CTargetProgramDefine::DoGetFirmwareName(CString& name, int withFolder) {
  CFirmwareInfo* image = FindSyncFirmwareInfo();
  if (!image) return 0;
  name = withFolder ? Folder() + image->fileName : image->fileName;
  return 1;
}

int CTargetProgramDefine::DoGetFirmwareDownloadAddress(ULONG& address) {
  if (common_) {
    CFirmwareInfo* image = FindSyncFirmwareInfo();
    if (!image) return 0;
    address = image->downloadAddress;
    return 1;
  }
  CControllerInfo* controller = FindSyncControllerInfo();
  if (!controller) return 0;
  address = controller->downloadAddress;
  return 1;
}

namespace {

// The first 256 bytes of the image file named (with its folder) when
// named; false without a name or a readable file.
bool ReadImageHead(bool named, const CString& name, std::vector<unsigned char>& bytes) {
  return named && tcat::ReadBytes(name.str(), 0, 256, bytes);
}

}  // namespace

int CTargetProgramDefine::DoGetFirmwareVersion(unsigned& version) {
  CString name;
  std::vector<unsigned char> bytes;
  if (!ReadImageHead(GetFirmwareName(name, 1), name, bytes)) return 0;
  if (common_) {
    if (bytes.size() < 65) return 0;
    version = bytes[64];
  } else {
    if (bytes.size() < 204) return 0;
    version = bytes[202] | (static_cast<unsigned>(bytes[203]) << 8);
  }
  return 1;
}

CString CTargetProgramDefine::DoGetFPGAName(unsigned podId, unsigned fpgaId, unsigned, unsigned, int withFolder) {
  CPodInfo* pod = FindPodInfo(podId);
  if (!pod) return CString();
  for (const auto& image : pod->fpga)
    if ((image->fpgaId >> 8) == fpgaId) return withFolder ? Folder() + image->fileName : image->fileName;
  return CString();
}

namespace {

CFPGAInfo* ChosenFpga(const CTargetProgramDefine& d, const CString& override) {
  return override.IsEmpty() ? d.FindSyncFPGAInfo() : d.GetFPGAInfoByProcessorName(override);
}

}  // namespace

int CTargetProgramDefine::DoGetFPGAName(CString& name, int withFolder) {
  CFPGAInfo* image = ChosenFpga(*this, processorOverride_);
  if (!image) return 0;
  name = withFolder ? Folder() + image->fileName : image->fileName;
  return 1;
}

int CTargetProgramDefine::DoGetFPGAVersion(unsigned& version) {
  CString name;
  std::vector<unsigned char> bytes;
  if (!ReadImageHead(GetFPGAName(name, 1), name, bytes)) return 0;
  bool blank = bytes.size() >= 256;
  for (std::size_t i = 240; blank && i < 256; ++i) blank = bytes[i] == 0xFF;
  if (!(blank && common_) && !tcat::ReadBytes(name.str(), -256, 256, bytes)) return 0;
  if (bytes.size() <= 64) return 0;
  version = bytes[64];
  return 1;
}

int CTargetProgramDefine::DoGetFPGADownloadAddress(ULONG& address) {
  CFPGAInfo* image = ChosenFpga(*this, processorOverride_);
  if (!image) return 0;
  address = image->downloadAddress;
  return 1;
}

int CTargetProgramDefine::DoGetMappingAttribute(unsigned podId, CString& text) {
  CPodInfo* pod = FindPodInfo(podId);
  text = pod ? pod->attributes : CString();
  return text.IsEmpty() ? 0 : 1;
}

int CTargetProgramDefine::DoGetMappingNumber(const CString& name) {
  for (INT_PTR i = 0; i < attributeTable_.names.GetSize(); ++i)
    if (SameProcessor(attributeTable_.names[i], name)) return static_cast<int>(attributeTable_.ids[i]);
  return -1;
}

int CTargetProgramDefine::DoGetDefaultMap(const CString& processor, unsigned podId, CDWordArray& starts,
                                          CDWordArray& sizes, CStringArray& attributes) {
  CDefaultMapInfo* map = FindDefMapInfo(processor);
  if (!map) return 0;
  starts.RemoveAll();
  sizes.RemoveAll();
  attributes.RemoveAll();
  for (INT_PTR i = 0; i < map->starts.GetSize(); ++i) {
    CString attribute = CheckMapAttribute(map->attributes[i], podId & 0xFFFF);
    if (attribute.IsEmpty()) continue;
    starts.Add(map->starts[i]);
    sizes.Add(map->sizes[i]);
    attributes.Add(attribute);
  }
  return 1;
}

int CTargetProgramDefine::DoGetPodIDByProcessorName(const CString& processor, unsigned& podId) {
  CPodInfo* pod = FindSyncPodInfo();
  if (!pod || !tcat::Lists(*pod, processor)) pod = GetPodInfoByProcessorName(processor);
  if (!pod) return 0;
  podId = pod->podId;
  return 1;
}

int CTargetProgramDefine::DoGetPodIDByProcessorNameMask(const CString& processor, unsigned& podId) {
  for (const auto& pod : pods_) {
    for (const auto& mask : pod->maskProcessors) {
      if (mask->name == processor) {
        podId = pod->podId;
        return 1;
      }
    }
  }
  return 0;
}

int CTargetProgramDefine::DoGetProcessorInfoMask(const CString& processor, unsigned& b, unsigned& a, int& c, int& d) {
  for (const auto& pod : pods_) {
    for (const auto& mask : pod->maskProcessors) {
      if (mask->name == processor) {
        b = mask->b;
        a = mask->a;
        c = static_cast<int>(mask->c);
        d = static_cast<int>(mask->d);
        return 1;
      }
    }
  }
  return 0;
}

void CTargetProgramDefine::DoGetControllerNameArray(CStringArray& list) {
  list.RemoveAll();
  for (const auto& controller : controllers_) list.Add(controller->name);
}

void CTargetProgramDefine::DoGetPodNameArray(const char* controllerName, CStringArray& list) {
  list.RemoveAll();
  CString wanted(controllerName ? controllerName : "");
  const CControllerInfo* controller = nullptr;
  for (const auto& c : controllers_) {
    if (c->name == wanted) {
      controller = c.get();
      break;
    }
  }
  if (!controller) return;
  for (const auto& pod : pods_) {
    bool uses = false;
    for (const auto& image : pod->firmware) uses = uses || image->controllerId == controller->controllerId;
    if (!uses) continue;
    bool listed = false;
    for (INT_PTR i = 0; i < list.GetSize() && !listed; ++i) listed = list[i] == pod->name;
    if (!listed) list.Add(pod->name);
  }
}

void CTargetProgramDefine::DoGetProcNameArray(const char* podName, const char* processor, CStringArray& list) {
  list.RemoveAll();
  CString pName(podName ? podName : "");
  CString proc(processor ? processor : "");
  for (const auto& pod : pods_) {
    bool match = false;
    if (pName.IsEmpty()) {
      for (INT_PTR i = 0; i < pod->processors.GetSize() && !match; ++i) match = SameProcessor(pod->processors[i], proc);
    } else {
      match = pod->name == pName;
    }
    if (match) {
      list.Copy(pod->processors);
      return;
    }
  }
}

void CTargetProgramDefine::DoGetProcComment(const char* podName, const char* processor, CString& comment) {
  comment.Empty();
  CString pName(podName ? podName : "");
  CString proc(processor ? processor : "");
  for (const auto& pod : pods_) {
    if (pod->name != pName) continue;
    for (INT_PTR i = 0; i < pod->processors.GetSize(); ++i) {
      if (pod->processors[i] == proc) {
        pod->selectedProcessor = static_cast<int>(i);
        break;
      }
    }
    int i = pod->selectedProcessor;
    if (i >= 0 && i < pod->comments.GetSize()) comment = pod->comments[i];
    return;
  }
}

int CTargetProgramDefine::DoGetMaskProcNameArray(CStringArray& list) {
  list.RemoveAll();
  for (const auto& pod : pods_) {
    for (const auto& mask : pod->maskProcessors) {
      bool listed = false;
      for (INT_PTR i = 0; i < list.GetSize() && !listed; ++i) listed = SameProcessor(list[i], mask->name);
      if (!listed) list.Add(mask->name);
    }
  }
  return list.GetSize() > 0 ? 1 : 0;
}

int CTargetProgramDefine::DoGetEnableProcessorNameMask(unsigned podId, CStringArray& list) {
  list.RemoveAll();
  CPodInfo* pod = FindPodInfo(podId);
  if (!pod) return 0;
  for (const auto& mask : pod->maskProcessors) list.Add(mask->name);
  return 1;
}

int CTargetProgramDefine::DoGetFlashMemoryArea(const CString& processor, CDWordArray& starts,
                                               CDWordArray& sizes) const {
  CDefaultMapInfo* map = FindDefMapInfo(processor);
  if (!map) return 0;
  for (INT_PTR i = 0; i < map->starts.GetSize(); ++i) {
    if (tcat::Lower(map->attributes[i].str()).find("from") == std::string::npos) continue;
    starts.Add(map->starts[i]);
    sizes.Add(map->sizes[i]);
  }
  return starts.GetSize() > 0 ? 1 : 0;
}

int CTargetProgramDefine::DoGetRomInfo(const CString& processor, short high, short low, short& kind,
                                       ULONG& value) const {
  for (const auto& rom : roms_) {
    if (!SameProcessor(rom->processor, processor)) continue;
    kind = static_cast<short>(rom->key == ProcessorKey(high, low) ? rom->kind : 2);
    value = rom->value;
    return 1;
  }
  return 0;
}

int CTargetProgramDefine::DoGetCbusAddress(const CString& processor, CDWordArray& addresses) const {
  for (const auto& rec : cbus_)
    if (SameProcessor(rec->processor, processor)) addresses.Add(rec->address);
  return static_cast<int>(addresses.GetSize());
}

int CTargetProgramDefine::DoGetCbusData(const CString& processor, ULONG address, CByteArray& bytes) const {
  for (const auto& rec : cbus_) {
    if (SameProcessor(rec->processor, processor) && rec->address == address) {
      bytes.Append(rec->bytes);
      return 1;
    }
  }
  return 0;
}

int CTargetProgramDefine::DoGetIntializeIOAddress(const CString& processor, ULONG& address, CString& text) const {
  for (const auto& rec : memAddrs_) {
    if (SameProcessor(rec->processor, processor)) {
      address = rec->address;
      text = rec->text;
      return 1;
    }
  }
  return 0;
}

int CTargetProgramDefine::DoGetKavelCEvaMappingAttribute(const CString& processor, const CString& name,
                                                         int& value) const {
  std::string lower = tcat::Lower(name.str());
  for (const auto& rec : mapAttrs_) {
    if (!SameProcessor(rec->processor, processor)) continue;
    for (const auto& [key, v] : rec->values) {
      if (key.str() == lower) {
        value = static_cast<int>(v);
        return 1;
      }
    }
  }
  return 0;
}

int CTargetProgramDefine::DoGetKavelC1ExMappingType(int attributeNumber) const {
  for (INT_PTR i = 0; i < attributeTable_.ids.GetSize(); ++i) {
    if (attributeTable_.ids[i] != static_cast<DWORD>(attributeNumber)) continue;
    const CString& name = attributeTable_.names[i];
    if (tcat::EqualNoCase(name, "ifromc") || tcat::EqualNoCase(name, "iromc")) return 1;
    if (tcat::EqualNoCase(name, "ifromd") || tcat::EqualNoCase(name, "iromd")) return 2;
    return 0;
  }
  return 0;
}

int CTargetProgramDefine::DoFindFPU(const CString& processor) const {
  for (INT_PTR i = 0; i < fpu_.GetSize(); ++i)
    if (SameProcessor(fpu_[i], processor)) return 1;
  return 0;
}

int CTargetProgramDefine::DoGetCbusFileData(const CString& processor, short high, short low, CDWordArray& addresses,
                                            CDWordArray& values, int& extra) const {
  DWORD key = ProcessorKey(high, low);
  for (const auto& rec : cbusData_) {
    if (!SameProcessor(rec->processor, processor) || (rec->id >> 8) != key) continue;
    CString path = Folder() + rec->fileName;
    if (ReadFileData(path, addresses, values) != 0) continue;
    extra = static_cast<int>(rec->extra);
    return 1;
  }
  return 0;
}

int CTargetProgramDefine::DoGetBootProgramName(const CString& processor, short high, short low, CString& name) const {
  DWORD key = ProcessorKey(high, low);
  for (const auto& rec : bootPrograms_) {
    if (SameProcessor(rec->processor, processor) && (rec->id >> 8) == key) {
      name = rec->fileName;
      return 1;
    }
  }
  return 0;
}

int CTargetProgramDefine::DoGetProcessorInfo(const CString& keyword, const CString& name, CString& text) {
  for (INT_PTR i = 0; i < rawLines_.GetSize(); ++i) {
    CString kw, n, rest;
    if (!AnalyzeFileData(rawLines_[i], kw, n, rest)) continue;
    if (SameProcessor(kw, keyword) && SameProcessor(n, name)) {
      text = rest;
      return 1;
    }
  }
  return 0;
}

int CTargetProgramDefine::DoGetControllerID(const CString& keyName, int& id) {
  for (const auto& controller : controllers_) {
    if (controller->keyName == keyName) {
      id = static_cast<int>(controller->controllerId);
      return 1;
    }
  }
  return 0;
}
