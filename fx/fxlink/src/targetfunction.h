// FxLink's target function object: connection set-up, target and version
// information, the target program definitions, the target parameters and
// mask connection, the emulator status and the small target services.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/partners.h"
#include "fxcommon/slots.h"
#include "win/handles.h"

class CTargetProgramDefine;
class CTetherInfo;

namespace fxlink {

// The module's partners (host application, manager, target object).
fxc::Partners& ThePartners();

// A new BSTR of the text into out (when given).
inline void PutText(BSTR* out, const std::string& text) {
  if (out) *out = fxc::NewBstr(text);
}

// One line or bar of the emulator status window.
struct CEmulatorStatusInfo {
  std::string name;
  LONG number = 0;
  std::vector<ULONG> descriptors;
  std::string valueKey, detailKey;
  LONG highlight = 0, memoryRule = 0, kavelOnly = 0;
  std::vector<std::string> valueTexts, detailTexts;
  std::string ValueText(std::size_t i) const { return i < valueTexts.size() ? valueTexts[i] : std::string(); }
  std::string DetailText(std::size_t i) const { return i < detailTexts.size() ? detailTexts[i] : std::string(); }
};

// One definition file found by a scan.
struct DefinitionFileRecord {
  std::string name;
  unsigned long long written = 0;
  LONG major = 0, minor = 0, build = 0;
  bool hasVersion = false;
};

// The ".def" files of a folder in load order: newest version first.
std::vector<std::string> ScanDefinitionFiles(const std::string& folder, bool versionCheck);
// The numbers of a "version" line into the record.
void ReadVersionLine(const std::string& line, DefinitionFileRecord& record);

class CTargetFunctionCommon : public CTargetFunction {
 public:
  CTargetFunctionCommon() = default;
  ~CTargetFunctionCommon();

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT ReservedFunction(LONG id, VARIANT* params) override;
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  ZELT_TARGET_SLOTS(FXC_SHIELDED_SLOT)

  // Kind tests of the connected target.
  bool IsOcdType(LONG type);
  bool NeedsFPGA();
  bool HasFirmware();
  bool IsOnChip();
  bool IsBootMode();
  // Information value n of the target (0 without an information service).
  int InfoValue(int n) const;
  ULONG CpuInfo(int kind) const;
  CTargetProgramDefine* Definition() const { return definition_; }
  LONG MaskState() const { return maskState_; }
  LONG DebugLevel() const { return debugLevel_; }

 private:
  ZELT_TARGET_SLOTS(FXC_DO_SLOT)

  // Lifecycle and notifications.
  HRESULT DoInitialize();
  HRESULT DoTerminate();
  HRESULT DoLoadProfile(bool parametersOnly);
  HRESULT DoSaveProfile();
  HRESULT DoExecuteExtendedFunction(LONG id, const VARIANT& in, VARIANT* out);
  HRESULT DoOnDebugEvent(LONG eventId, const VARIANT& first);
  void SetInitialStackPointer();

  // Set-up.
  struct PodIdentity {
    unsigned pod, controller, model, type;
  };
  PodIdentity Identity();
  bool ProgramMasterClock(LONG phase);
  // "%d.%d" of a firmware (or FPGA) version byte: which 1 the definition's, 0 the pod's.
  HRESULT ByteVersion(LONG which, bool fpga, BSTR* text);
  // Definitions.
  HMODULE Maker();
  void DeleteDefinition(CTargetProgramDefine*& definition);
  CTargetProgramDefine* BuildDefinition(const std::string& folder, bool protocol);
  bool UsesVersionCheck(const std::string& folder);
  std::string DefinitionProcessor();
  bool DefinitionProcessorList(std::vector<std::string>& names);
  // Parameters.
  HRESULT ChangeStealClock(int kind, LONG value);
  HRESULT ExecutionSetting(int which, LONG value);
  HRESULT SetTckStop(LONG value);
  HRESULT ResetTargetParameters();
  HRESULT SetParameter(const std::string& name, LONG value);
  HRESULT ProcessorIdCheck();
  HRESULT SetMaskConnectParameter(const std::string& text);
  HRESULT CheckBrixID(VARIANT* out);
  HRESULT GetTopdownProcessorArray(const std::string& key, VARIANT* out);
  void OnPodSuspend(const VARIANT& first);
  // Emulator status.
  void LoadStatusItems();
  void ClearStatusItems();
  bool MapHasIrom();
  LONG ItemValue(const CEmulatorStatusInfo& item);
  // Whether value is in the comma list of "TargetType"/key, read once into list.
  bool InTypeList(std::vector<LONG>& list, const char* key, LONG value);

  CTargetProgramDefine* definition_ = nullptr;
  std::vector<std::unique_ptr<CEmulatorStatusInfo>> dispItems_;
  std::vector<std::unique_ptr<CEmulatorStatusInfo>> barItems_;
  LONG stealClock_ = 4;
  LONG flashGiar_ = 0;
  LONG resetTimeout_ = 2;
  LONG waitControl_ = 0;
  LONG signalMask_ = 0;
  LONG stealClockWarning_ = 0;
  SHORT memoryVerify_ = 0;
  std::string processorName_;
  std::string maskProcessorName_;
  LONG endian_ = 0;
  LONG controllerId_ = 0;
  LONG processorId_ = 0;
  LONG brixId_ = 0;
  LONG resetEnable_ = 0;
  LONG maskInfo4_ = 0;
  LONG maskState_ = 0;
  LONG debugLevel_ = -1;
  std::vector<LONG> needFpgaTypes_;
  std::vector<LONG> needFpgaModels_;
  std::vector<LONG> ocdTypes_;
  SHORT standAlone_ = 0;
  LONG tckStop_ = -1;
  LONG suspended_ = 0;
  HMODULE maker_{};
};

}  // namespace fxlink
