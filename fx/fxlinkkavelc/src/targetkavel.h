// FxLinkKavelC's target-settings object: the Kavel/C pod options and the
// Kavel/C1 chip settings, sent to the target's Kavel command sets through
// small value tables, kept in the object and stored in the debugger profile.
#pragma once

#include <string>

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/partners.h"
#include "fxcommon/slots.h"

class CTetherKavelCommand;
class CTetherKavelCCommand;
class CTetherKavelC1Command;
class CTetherKavelC1BrixCommand;
class CTetherKavelC1ICECommand;

namespace fxlinkkavelc {

// The module's partners (host application, manager, target object).
fxc::Partners& ThePartners();

// A refused target answer r as a setting (0x80049100) or a read (0x8004FF00) failure.
HRESULT KavelSetFailed(int r);
HRESULT KavelReadFailed(int r);
// A clock code read from the pod as the clock setting.
int KavelClockOfTarget(int code);

class CTargetFunctionKavelc : public CTargetKavelFunction {
 public:
  CTargetFunctionKavelc() = default;

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT GetExtendedFunctionID(BSTR, LONG*) override { return dbgfunc::kNotHandled; }
  HRESULT ReservedFunction(LONG, VARIANT*) override { return S_OK; }
  HRESULT ExecuteExtendedFunction(LONG, VARIANT, VARIANT*) override { return S_OK; }
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  ZELT_TARGETKAVEL_SLOTS(FXC_SHIELDED_SLOT)

  // The active project's memory style (0 when none is set); false when the
  // file view cannot tell.
  bool MemoryStyle(ULONG* style) const;

 private:
  ZELT_TARGETKAVEL_SLOTS(FXC_DO_SLOT)

  HRESULT DoInitialize();
  HRESULT DoLoadProfile();
  HRESULT DoSaveProfile();
  HRESULT DoOnDebugEvent(LONG eventId, const VARIANT& first, const VARIANT& second);

  // The command sets of the connected target (null when absent).
  CTetherKavelCommand* Kavel() const;
  CTetherKavelCCommand* KavelC() const;
  // A setting of the Kavel/C command set: kept as it is without a target,
  // else sent as its target value and kept once the target took it.
  HRESULT SendKavelCSetting(LONG value, SHORT& field, int target, int (CTetherKavelCCommand::*send)(int));
  CTetherKavelC1Command* KavelC1() const;
  CTetherKavelC1BrixCommand* Brix() const;
  CTetherKavelC1ICECommand* Ice() const;
  bool Connected() const { return ThePartners().Target() != nullptr; }
  void MarkModified() const;
  std::string ProcessorName() const;
  HRESULT ApplyPodOptions();
  HRESULT ReadPodOptionsBack();
  HRESULT SendSecurityProgram(LONG value, bool resetCheck);
  HRESULT SecurityResetCheck();
  HRESULT DownloadCbusFileData();
  // -1 no "ibrom" area, 0 found with its range, -2 found without a range.
  SHORT ProbeBootRom();
  bool FindBootRomRange(LONG* start, LONG* end);
  void CheckResetVectorArea(LONG area);
  LONG ResetVectorArea();

  SHORT clock_ = 0, portSetting_ = 0, operationMode_ = 0, useDefaultVoltage_ = 1;
  LONG voltage_ = 1800;
  SHORT breakDivider_ = 1, flashSize_ = 0, flashMode_ = 0;
  LONG passwordCheck_ = 0;
  SHORT podOptionMode_ = 0, peripheralCircuits_ = 0, poweronReset_ = 0, bootRomAccess_ = 0;
  SHORT securityProgram_ = 0, mapErrorAction_ = 0;
  LONG loading_ = 0;
  USHORT ioData_ = 0;
  LONG ioAddress_ = 0;
  std::string ioRegister_;
  SHORT targetType_ = 0, resetDisable_ = 0, romCorrection_ = 0;
  LONG resetVectorChecked_ = 0;
  LONG executeOffset_ = 0, eventExecuteOffset_ = 0;
  LONG statusInterval_ = 0;
};

}  // namespace fxlinkkavelc
