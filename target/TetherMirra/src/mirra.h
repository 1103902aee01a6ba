// The emulator target object: one connected pod, its protocol manager and,
// after Boot, the manager's companions.
#pragma once

#include <string>

#include "tether/tetherman.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherBreakMap.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRegister.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/TargetConnectInfo.h"

namespace mirra {

// Product-code groups.
bool IsVorn(int code);
inline bool IsKavelC(int code) { return code == 0x680; }
inline bool IsKavelC1(int code) { return code == 0x690; }
inline bool IsKavel(int code) { return IsKavelC(code) || IsKavelC1(code); }
bool IsQuor(int code);
inline bool IsVornOrKavel(int code) { return IsVorn(code) || IsKavel(code); }

}  // namespace mirra

class CTetherMirra : public CTetherObject,
                     public CTetherProgram,
                     public CTetherInfo,
                     public CTetherStatus,
                     public CTetherMapping,
                     public CTetherMemory,
                     public CTetherRegister,
                     public CTetherExecution,
                     public CTetherBreakMap {
 public:
  CTetherMirra(HMODULE tether, TetherMan* man);
  ~CTetherMirra() override;

  // Connects as the record asks: 0 or more, or the failure.
  int Connect(TargetConnectInfo* info);

  // CTetherObject
  CTetherCommand* GetInterface(int kind) override;
  int ExtendedCommand(const char* name, int count, void* data, void* reserved) override;
  HMODULE GetLibraryHandle() override { return library_; }
  void SetLibraryHandle(HMODULE library) override { library_ = library; }

  // CTetherProgram
  int SetProgramDefine(CTargetProgramDefine* definition) override;
  int CheckFirmwareVersion(int kind) override;
  int Boot(short startMode) override;
  int DownloadFirmware(int fpga, int notifyValue) override;
  CTargetProgramDefine* GetProgramDefine() override { return definition_; }

  // CTetherInfo
  int GetCpuInfo(int kind, ULONG* value) override;
  void GetInfoValue(int kind, int* value) override;
  void SetProcessorName(const char* name) override;
  int SetTargetProcessorName(CString) override { return -1; }
  int GetTargetProcessorNames(CStringArray&) override { return -1; }
  int GetTargetType() override { return 1; }

  // CTetherStatus
  int GetRunFlag() override;
  int GetCpuStatus() override;
  int GetStatus(int kind) override;
  int SetStatusRequest(CTetherStatusRequest* request) override;
  int ReadStatusData(char** buffer) override;
  int GetVersionList(CStringArray& list) override;

  // CTetherMapping
  int HasMapping() override;
  void MappingReserved1(int) override {}
  void MappingReserved2(int) override {}
  int GetMapAll(CPtrArray& maps) override;
  int GetMap(CMapObject* map) override;
  int SetMap(CMapObject* map) override;
  int ClearMap(CMapObject* map) override;
  int GetMapAlignment() override;
  int CanUseMapAttribute(CString* name) override;

  // CTetherMemory
  int ReadMemory(ULONG* address, int* length, int access, unsigned char* buffer, int* received) override;
  int WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) override;
  int FillMemory(ULONG* address, int* length, int patternLength, const unsigned char* pattern) override;
  int CopyMemory(ULONG* source, int* length, ULONG* destination) override;
  int GetVerifySetting() override;
  int SetVerify(int on) override;

  // CTetherRegister
  int GetRegisterInfo(CTetherRegInfo* info) override;
  int ReadRegisters(int bank, int count, const int* ids, CPtrArray& values) override;
  int WriteRegisters(int bank, int count, const int* ids, CPtrArray& values) override;

  // CTetherExecution
  int Go(int mode, int otherMode) override;
  int Stop() override;
  int Reset(int mode) override;
  int ResetIfPending() override;
  int Step(int flags, ULONG* address, int ignored) override;
  int GetStatus(ULONG* status) override;
  int ControlInterrupt(int enable) override;
  int GetBreakInterruptState(int* first, int* second) override;
  int SetBreakInterruptState(int first, int second) override;
  int SetWaitBreak(int mode) override;
  int ExecutionReserved1(int) override { return 0; }
  int ExecutionReserved2(int) override { return 0; }
  int SetExecutionFlag(int flag) override;

  // CTetherBreakMap
  int SetBreakMap(int area, ULONG* start, LONG* size, int restore) override;
  int GetBreakMapResult() override { return emuinf_[19]; }

  // The status fields and the evaluation-mapping check that the mapping
  // service uses.
  int GetStatusField(int key, long& value);
  int EvaluationMappingAvailable();
  // The result the settings file's "ErrorCode" section reports for r.
  int RemapError(int r) const;

 private:
  int productCode() const { return fminf_[4]; }
  int controllerKind() const { return fminf_[1]; }
  int controllerNumber() const { return fminf_[2]; }
  unsigned podId() const { return static_cast<unsigned>(fminf_[8]) & 0xFFFF; }
  // Firmware generation 3.7 or later.
  bool GenerationAtLeast37() const { return fminf_[12] > 3 || (fminf_[12] == 3 && fminf_[13] >= 7); }
  bool ProgramApplies() const { return !serverStarted_ && (controllerKind() == 3 || controllerKind() == 4); }
  int ProfileInt(const char* section, const char* key, int fallback) const;
  std::string ProfileString(const char* section, const char* key) const;
  // Largest piece of one memory exchange.
  int PieceSize() const;
  bool Unaligned(ULONG address, int access) const;
  CString AttributeName(int code) const;
  int SetArea(const CMapObject& map, int code, int extra);
  int DownloadFromSettings(int id, int podCode);
  void Disconnect();
  void EndServer();
  void Notify(unsigned code, unsigned value, const std::string& text) const;

  HMODULE tether_;
  TetherMan* man_;
  CTargetProgramDefine* definition_ = nullptr;
  ManTab tab_;
  PRFminf fminf_{};
  PRCpuinf cpuinf_{};
  PREmuinf emuinf_{};
  PRFpgainf fpga_{0, 0xFF};
  CallbackFunction callback_ = nullptr;
  int last_ = 0;
  int stealClock_ = 4;
  int serverStarted_ = 0;
  int directUsb_ = 0;
  int linkLost_ = 0;
  unsigned char* statusTable_ = nullptr;
  unsigned short eventSlots_[9] = {};
  HANDLE server_{};
  CString serverPath_;
  HANDLE connectEvent_{};
  int evaluationMapping_ = 0;
  int emulationControl_ = 0;
  int flashSize_ = 0;
  int runTimeAccess_ = 0;
  int securityAvailable_ = 0;
};
