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

  virtual ~CTargetProgramDefine();
  // Reads one definition file; filters of 0xFFFFFFFF read everything, merge
  // 0 replaces what earlier reads gave, 1 adds to it.
  virtual void OpenFirmwareDefine(unsigned podId, unsigned controllerId, const char* path, int merge);
  virtual void SetTetherProtocol(int common);
  virtual int SyncTarget(unsigned podId, unsigned controllerLow, unsigned controllerHigh);
  virtual int SyncTargetBrix(unsigned podId, unsigned firmwareId, unsigned controllerId);
  virtual int SyncTargetUSB(unsigned id1, unsigned id2);
  virtual int SetProcessorName(const char* name);
  virtual int GetProcessorName(CString& name, CString& comment);
  virtual int GetStackPointer(ULONG& sp);
  virtual int GetMcuID(unsigned& id);
  virtual int GetEnableProcessorName(unsigned podId, CStringArray& list);
  virtual int GetEnableProcessorName(CStringArray& list);
  virtual int GetControllerName(CString& name);
  virtual int GetPodName(CString& name);
  virtual int GetResetVectorAddress(ULONG& address);
  virtual int GetInitialStatusRegister(ULONG& value);
  virtual CString GetFirmwareName(unsigned podId, unsigned podOrFirmwareId, unsigned controllerLow,
                                  unsigned controllerHigh, int byFirmwareId, int withFolder);
  virtual int GetFirmwareName(CString& name, int withFolder);
  virtual int GetFirmwareDownloadAddress(ULONG& address);
  virtual int GetFirmwareVersion(unsigned& version);
  virtual CString GetFPGAName(unsigned podId, unsigned fpgaId, unsigned unused1, unsigned unused2, int withFolder);
  virtual int GetFPGAName(CString& name, int withFolder);
  virtual int GetFPGAVersion(unsigned& version);
  virtual int GetFPGADownloadAddress(ULONG& address);
  virtual int GetMappingAttribute(unsigned podId, CString& text);
  // -1 when the name is not in the map-attribute table.
  virtual int GetMappingNumber(const CString& name);
  virtual int GetDefaultMap(const CString& processor, unsigned podId, CDWordArray& starts, CDWordArray& sizes,
                            CStringArray& attributes);
  virtual int GetPodIDByProcessorName(const CString& processor, unsigned& podId);
  virtual int GetPodIDByProcessorNameMask(const CString& processor, unsigned& podId);
  virtual int GetProcessorInfoMask(const CString& processor, unsigned& b, unsigned& a, int& c, int& d);
  virtual void GetControllerNameArray(CStringArray& list);
  virtual void GetPodNameArray(const char* controllerName, CStringArray& list);
  virtual void GetProcNameArray(const char* podName, const char* processor, CStringArray& list);
  virtual void GetProcComment(const char* podName, const char* processor, CString& comment);
  virtual int GetMaskProcNameArray(CStringArray& list);
  virtual int GetEnableProcessorNameMask(unsigned podId, CStringArray& list);
  virtual HMODULE GetLibraryHandle();
  virtual void SetLibraryHandle(HMODULE library);
  virtual int GetFlashMemoryArea(const CString& processor, CDWordArray& starts, CDWordArray& sizes) const;
  // kind: 0 mask, 1 flash, 2 when the processor's first ROM record has
  // another key.
  virtual int GetRomInfo(const CString& processor, short high, short low, short& kind, ULONG& value) const;
  // Appends; answers the number of addresses the list then holds.
  virtual int GetCbusAddress(const CString& processor, CDWordArray& addresses) const;
  virtual int GetCbusData(const CString& processor, ULONG address, CByteArray& bytes) const;
  virtual int GetIntializeIOAddress(const CString& processor, ULONG& address, CString& text) const;
  virtual int GetKavelCEvaMappingAttribute(const CString& processor, const CString& name, int& value) const;
  // 1 for "iromc"/"ifromc", 2 for "iromd"/"ifromd", else 0.
  virtual int GetKavelC1ExMappingType(int attributeNumber) const;
  virtual int FindFPU(const CString& processor) const;
  virtual int GetCbusFileData(const CString& processor, short high, short low, CDWordArray& addresses,
                              CDWordArray& values, int& extra) const;
  virtual int GetBootProgramName(const CString& processor, short high, short low, CString& name) const;
  virtual int GetProcessorInfo(const CString& keyword, const CString& name, CString& text);
  virtual int GetControllerID(const CString& keyName, int& id);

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
