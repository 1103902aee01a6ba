// The catalogue of target definitions: pods, controllers, processors,
// firmware and FPGA images, default maps and per-processor records read
// from the ".def" files of the firmware folder, with one selected target.
// TetherCatalog makes it (tethercatalog.h); query results are 1 for
// success and 0 for failure unless a query says otherwise.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "tetherif/CTetherCommand.h"
#include "win/handles.h"

class ZELT_TETHERIF_API CFirmwareInfo {
 public:
  CString fileName;
  DWORD controllerId = 0;
  int selected = 0;
  DWORD firmwareId = 0;
  DWORD downloadAddress = 0;
};

class ZELT_TETHERIF_API CFPGAInfo {
 public:
  CString fileName;
  DWORD controllerId = 0;
  DWORD downloadAddress = 0;
  DWORD fpgaId = 0;
  int selected = 0;
};

class ZELT_TETHERIF_API CMaskProcInfo {
 public:
  CString name;
  DWORD b = 0;
  DWORD a = 0;
  DWORD c = 0;
  DWORD d = 0;
};

class ZELT_TETHERIF_API CPodInfo {
 public:
  CString name;
  DWORD podId = 0;
  DWORD resetVector = 0;
  DWORD initialStatus = 0;
  DWORD mcuId = 0xFFFFFFFF;
  CStringArray processors;
  CStringArray comments;
  CDWordArray stackPointers;
  int selectedProcessor = -1;
  std::vector<std::unique_ptr<CFirmwareInfo>> firmware;
  std::vector<std::unique_ptr<CFPGAInfo>> fpga;
  CString attributes;
  CString priority;
  std::vector<std::unique_ptr<CMaskProcInfo>> maskProcessors;
  int selected = 0;
};

class ZELT_TETHERIF_API CControllerInfo {
 public:
  CString name;
  CString keyName;
  DWORD controllerId = 0;
  DWORD downloadAddress = 0;
  int selected = 0;
};

class ZELT_TETHERIF_API CDefaultMapInfo {
 public:
  CString processor;
  CDWordArray starts;
  CDWordArray sizes;
  CStringArray attributes;
};

class ZELT_TETHERIF_API CRomInfo {
 public:
  CString processor;
  DWORD key = 0;
  int kind = 0;  // 0 mask, 1 flash
  DWORD value = 0;
};

class ZELT_TETHERIF_API CCbusInfo {
 public:
  CString processor;
  DWORD address = 0;
  CByteArray bytes;
};

class ZELT_TETHERIF_API CCbusDataInfo {
 public:
  CString processor;
  DWORD id = 0;
  CString fileName;
  DWORD extra = 0;
};

class ZELT_TETHERIF_API CMemAddrInfo {
 public:
  CString processor;
  DWORD address = 0;
  CString text;
};

class ZELT_TETHERIF_API CMapAttrInfo {
 public:
  CString processor;
  // Lower-case names in file order with their values.
  std::vector<std::pair<CString, DWORD>> values;
};

class ZELT_TETHERIF_API CBootProgramInfo {
 public:
  CString processor;
  DWORD id = 0;
  CString fileName;
};

class ZELT_TETHERIF_API CIdNameTable {
 public:
  CDWordArray ids;
  CStringArray names;
};

class ZELT_TETHERIF_API CTargetProgramDefine {
 public:
  CTargetProgramDefine();
  CTargetProgramDefine(const CTargetProgramDefine&) = delete;
  CTargetProgramDefine& operator=(const CTargetProgramDefine&) = delete;

  virtual ~CTargetProgramDefine() { RemoveInfo(); }
  // Reads one definition file; filters of 0xFFFFFFFF read everything, merge
  // 0 replaces what earlier reads gave, 1 adds to it.
  virtual void OpenFirmwareDefine(unsigned podId, unsigned controllerId, const char* path, int merge) {
    DoOpenFirmwareDefine(podId, controllerId, path, merge);
  }
  virtual void SetTetherProtocol(int common) { DoSetTetherProtocol(common); }
  virtual int SyncTarget(unsigned podId, unsigned controllerLow, unsigned controllerHigh) {
    return DoSyncTarget(podId, controllerLow, controllerHigh);
  }
  virtual int SyncTargetBrix(unsigned podId, unsigned firmwareId, unsigned controllerId) {
    return DoSyncTargetBrix(podId, firmwareId, controllerId);
  }
  virtual int SyncTargetUSB(unsigned id1, unsigned id2) { return DoSyncTargetUSB(id1, id2); }
  virtual int SetProcessorName(const char* name) { return DoSetProcessorName(name); }
  virtual int GetProcessorName(CString& name, CString& comment) { return DoGetProcessorName(name, comment); }
  virtual int GetStackPointer(ULONG& sp) { return DoGetStackPointer(sp); }
  virtual int GetMcuID(unsigned& id) { return DoGetMcuID(id); }
  virtual int GetEnableProcessorName(unsigned podId, CStringArray& list) {
    return DoGetEnableProcessorName(podId, list);
  }
  virtual int GetEnableProcessorName(CStringArray& list) { return DoGetEnableProcessorName(list); }
  virtual int GetControllerName(CString& name) { return DoGetControllerName(name); }
  virtual int GetPodName(CString& name) { return DoGetPodName(name); }
  virtual int GetResetVectorAddress(ULONG& address) { return DoGetResetVectorAddress(address); }
  virtual int GetInitialStatusRegister(ULONG& value) { return DoGetInitialStatusRegister(value); }
  virtual CString GetFirmwareName(unsigned podId, unsigned podOrFirmwareId, unsigned controllerLow,
                                  unsigned controllerHigh, int byFirmwareId, int withFolder) {
    return DoGetFirmwareName(podId, podOrFirmwareId, controllerLow, controllerHigh, byFirmwareId, withFolder);
  }
  virtual int GetFirmwareName(CString& name, int withFolder) { return DoGetFirmwareName(name, withFolder); }
  virtual int GetFirmwareDownloadAddress(ULONG& address) { return DoGetFirmwareDownloadAddress(address); }
  virtual int GetFirmwareVersion(unsigned& version) { return DoGetFirmwareVersion(version); }
  virtual CString GetFPGAName(unsigned podId, unsigned fpgaId, unsigned unused1, unsigned unused2, int withFolder) {
    return DoGetFPGAName(podId, fpgaId, unused1, unused2, withFolder);
  }
  virtual int GetFPGAName(CString& name, int withFolder) { return DoGetFPGAName(name, withFolder); }
  virtual int GetFPGAVersion(unsigned& version) { return DoGetFPGAVersion(version); }
  virtual int GetFPGADownloadAddress(ULONG& address) { return DoGetFPGADownloadAddress(address); }
  virtual int GetMappingAttribute(unsigned podId, CString& text) { return DoGetMappingAttribute(podId, text); }
  // -1 when the name is not in the map-attribute table.
  virtual int GetMappingNumber(const CString& name) { return DoGetMappingNumber(name); }
  virtual int GetDefaultMap(const CString& processor, unsigned podId, CDWordArray& starts, CDWordArray& sizes,
                            CStringArray& attributes) {
    return DoGetDefaultMap(processor, podId, starts, sizes, attributes);
  }
  virtual int GetPodIDByProcessorName(const CString& processor, unsigned& podId) {
    return DoGetPodIDByProcessorName(processor, podId);
  }
  virtual int GetPodIDByProcessorNameMask(const CString& processor, unsigned& podId) {
    return DoGetPodIDByProcessorNameMask(processor, podId);
  }
  virtual int GetProcessorInfoMask(const CString& processor, unsigned& b, unsigned& a, int& c, int& d) {
    return DoGetProcessorInfoMask(processor, b, a, c, d);
  }
  virtual void GetControllerNameArray(CStringArray& list) { DoGetControllerNameArray(list); }
  virtual void GetPodNameArray(const char* controllerName, CStringArray& list) {
    DoGetPodNameArray(controllerName, list);
  }
  virtual void GetProcNameArray(const char* podName, const char* processor, CStringArray& list) {
    DoGetProcNameArray(podName, processor, list);
  }
  virtual void GetProcComment(const char* podName, const char* processor, CString& comment) {
    DoGetProcComment(podName, processor, comment);
  }
  virtual int GetMaskProcNameArray(CStringArray& list) { return DoGetMaskProcNameArray(list); }
  virtual int GetEnableProcessorNameMask(unsigned podId, CStringArray& list) {
    return DoGetEnableProcessorNameMask(podId, list);
  }
  virtual HMODULE GetLibraryHandle() { return DoGetLibraryHandle(); }
  virtual void SetLibraryHandle(HMODULE library) { DoSetLibraryHandle(library); }
  virtual int GetFlashMemoryArea(const CString& processor, CDWordArray& starts, CDWordArray& sizes) const {
    return DoGetFlashMemoryArea(processor, starts, sizes);
  }
  // kind: 0 mask, 1 flash, 2 when the processor's first ROM record has
  // another key.
  virtual int GetRomInfo(const CString& processor, short high, short low, short& kind, ULONG& value) const {
    return DoGetRomInfo(processor, high, low, kind, value);
  }
  // Appends; answers the number of addresses the list then holds.
  virtual int GetCbusAddress(const CString& processor, CDWordArray& addresses) const {
    return DoGetCbusAddress(processor, addresses);
  }
  virtual int GetCbusData(const CString& processor, ULONG address, CByteArray& bytes) const {
    return DoGetCbusData(processor, address, bytes);
  }
  virtual int GetIntializeIOAddress(const CString& processor, ULONG& address, CString& text) const {
    return DoGetIntializeIOAddress(processor, address, text);
  }
  virtual int GetKavelCEvaMappingAttribute(const CString& processor, const CString& name, int& value) const {
    return DoGetKavelCEvaMappingAttribute(processor, name, value);
  }
  // 1 for "iromc"/"ifromc", 2 for "iromd"/"ifromd", else 0.
  virtual int GetKavelC1ExMappingType(int attributeNumber) const { return DoGetKavelC1ExMappingType(attributeNumber); }
  virtual int FindFPU(const CString& processor) const { return DoFindFPU(processor); }
  virtual int GetCbusFileData(const CString& processor, short high, short low, CDWordArray& addresses,
                              CDWordArray& values, int& extra) const {
    return DoGetCbusFileData(processor, high, low, addresses, values, extra);
  }
  virtual int GetBootProgramName(const CString& processor, short high, short low, CString& name) const {
    return DoGetBootProgramName(processor, high, low, name);
  }
  virtual int GetProcessorInfo(const CString& keyword, const CString& name, CString& text) {
    return DoGetProcessorInfo(keyword, name, text);
  }
  virtual int GetControllerID(const CString& keyName, int& id) { return DoGetControllerID(keyName, id); }

  // Splits a definition line for the generic record lookup.
  static int AnalyzeFileData(const CString& line, CString& keyword, CString& name, CString& rest);
  // Which of an attribute's alternatives the pod can map ("" for none).
  CString CheckMapAttribute(const CString& attribute, unsigned podId);
  // Pod-id equality with a as the reference id.
  int PODID_EQ(unsigned a, unsigned b) const;
  static int FIRMID_EQ(unsigned a, unsigned b);
  int IsCommonTether() const { return common_; }
  CPodInfo* FindPodInfo(unsigned podId) const;
  CControllerInfo* FindControllerInfo(unsigned controllerId) const;
  CDefaultMapInfo* FindDefMapInfo(const CString& processor) const;
  CPodInfo* FindSyncPodInfo() const;
  CControllerInfo* FindSyncControllerInfo() const;
  CFirmwareInfo* FindSyncFirmwareInfo() const;
  CFPGAInfo* FindSyncFPGAInfo() const;
  CPodInfo* GetPodInfoByProcessorName(const CString& processor) const;
  CFPGAInfo* GetFPGAInfoByProcessorName(const CString& processor) const;
  // Reads a C-bus data file: 0 when every line is valid (the data lines
  // are appended), -1 when it cannot be read, else the 1-based number of
  // the first invalid line (nothing appended).
  static int ReadFileData(const char* path, CDWordArray& addresses, CDWordArray& values);
  void RemoveInfo();

  const CString& DefinitionPath() const { return path_; }
  DWORD FormatVersion() const { return version_; }

 private:
  // What the virtual members do.  Every virtual member is defined here, so
  // the class has no key function: each module that uses it has its type
  // information, and the copies are one at run time.
  void DoOpenFirmwareDefine(unsigned podId, unsigned controllerId, const char* path, int merge);
  void DoSetTetherProtocol(int common);
  int DoSyncTarget(unsigned podId, unsigned controllerLow, unsigned controllerHigh);
  int DoSyncTargetBrix(unsigned podId, unsigned firmwareId, unsigned controllerId);
  int DoSyncTargetUSB(unsigned id1, unsigned id2);
  int DoSetProcessorName(const char* name);
  int DoGetProcessorName(CString& name, CString& comment);
  int DoGetStackPointer(ULONG& sp);
  int DoGetMcuID(unsigned& id);
  int DoGetEnableProcessorName(unsigned podId, CStringArray& list);
  int DoGetEnableProcessorName(CStringArray& list);
  int DoGetControllerName(CString& name);
  int DoGetPodName(CString& name);
  int DoGetResetVectorAddress(ULONG& address);
  int DoGetInitialStatusRegister(ULONG& value);
  CString DoGetFirmwareName(unsigned podId, unsigned podOrFirmwareId, unsigned controllerLow, unsigned controllerHigh,
                            int byFirmwareId, int withFolder);
  int DoGetFirmwareName(CString& name, int withFolder);
  int DoGetFirmwareDownloadAddress(ULONG& address);
  int DoGetFirmwareVersion(unsigned& version);
  CString DoGetFPGAName(unsigned podId, unsigned fpgaId, unsigned unused1, unsigned unused2, int withFolder);
  int DoGetFPGAName(CString& name, int withFolder);
  int DoGetFPGAVersion(unsigned& version);
  int DoGetFPGADownloadAddress(ULONG& address);
  int DoGetMappingAttribute(unsigned podId, CString& text);
  int DoGetMappingNumber(const CString& name);
  int DoGetDefaultMap(const CString& processor, unsigned podId, CDWordArray& starts, CDWordArray& sizes,
                      CStringArray& attributes);
  int DoGetPodIDByProcessorName(const CString& processor, unsigned& podId);
  int DoGetPodIDByProcessorNameMask(const CString& processor, unsigned& podId);
  int DoGetProcessorInfoMask(const CString& processor, unsigned& b, unsigned& a, int& c, int& d);
  void DoGetControllerNameArray(CStringArray& list);
  void DoGetPodNameArray(const char* controllerName, CStringArray& list);
  void DoGetProcNameArray(const char* podName, const char* processor, CStringArray& list);
  void DoGetProcComment(const char* podName, const char* processor, CString& comment);
  int DoGetMaskProcNameArray(CStringArray& list);
  int DoGetEnableProcessorNameMask(unsigned podId, CStringArray& list);
  HMODULE DoGetLibraryHandle();
  void DoSetLibraryHandle(HMODULE library);
  int DoGetFlashMemoryArea(const CString& processor, CDWordArray& starts, CDWordArray& sizes) const;
  int DoGetRomInfo(const CString& processor, short high, short low, short& kind, ULONG& value) const;
  int DoGetCbusAddress(const CString& processor, CDWordArray& addresses) const;
  int DoGetCbusData(const CString& processor, ULONG address, CByteArray& bytes) const;
  int DoGetIntializeIOAddress(const CString& processor, ULONG& address, CString& text) const;
  int DoGetKavelCEvaMappingAttribute(const CString& processor, const CString& name, int& value) const;
  int DoGetKavelC1ExMappingType(int attributeNumber) const;
  int DoFindFPU(const CString& processor) const;
  int DoGetCbusFileData(const CString& processor, short high, short low, CDWordArray& addresses, CDWordArray& values,
                        int& extra) const;
  int DoGetBootProgramName(const CString& processor, short high, short low, CString& name) const;
  int DoGetProcessorInfo(const CString& keyword, const CString& name, CString& text);
  int DoGetControllerID(const CString& keyName, int& id);
  void ClearSelection();
  CString Folder() const;

  CString path_;
  DWORD version_ = 0;
  std::vector<std::unique_ptr<CPodInfo>> pods_;
  std::vector<std::unique_ptr<CControllerInfo>> controllers_;
  std::vector<std::unique_ptr<CDefaultMapInfo>> maps_;
  CIdNameTable attributeTable_;
  CIdNameTable mcuTable_;
  CStringArray fpu_;
  std::vector<std::unique_ptr<CRomInfo>> roms_;
  std::vector<std::unique_ptr<CCbusInfo>> cbus_;
  std::vector<std::unique_ptr<CMemAddrInfo>> memAddrs_;
  std::vector<std::unique_ptr<CMapAttrInfo>> mapAttrs_;
  std::vector<std::unique_ptr<CCbusDataInfo>> cbusData_;
  std::vector<std::unique_ptr<CBootProgramInfo>> bootPrograms_;
  int common_ = 0;
  HMODULE library_{};
  CString processorOverride_;
  CStringArray rawLines_;

  friend class CatalogReader;
};
