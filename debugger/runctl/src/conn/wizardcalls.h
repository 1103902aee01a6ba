// What the connection pages ask when they run as pages of the new-profile
// wizard: the connect and disconnect points, the connected target's
// identity and the calls the wizard's steps make.  The wizard library
// answers them over its own bindings; the execution server's sheet has none.
#pragma once

#include <string>
#include <vector>

#include "oleaut/variant.h"
#include "win/base.h"

namespace runctl::conn {

class WizardCalls {
 public:
  virtual ~WizardCalls() = default;

  // IManager::IsNotConnected answered S_OK (a target is connected).
  virtual bool TargetConnected() = 0;
  virtual HRESULT Connect(const std::string& connection, SHORT kind, const std::string& address, LONG baud, LONG option,
                          LONG timeout) = 0;
  virtual HRESULT Disconnect() = 0;
  virtual HRESULT InitializeTarget() = 0;
  // IApplication::CallNotify with a text (or none) and an empty value;
  // false when a component vetoed it.
  virtual bool Notify(LONG id, const std::string& first) = 0;
  virtual void ShowFirmwareError(const std::string& connection, bool usb) = 0;
  // The system's text of a failure code in a message box.
  virtual void ShowSystemError(HRESULT code) = 0;

  // ---- the connected target (ITargetCommand)
  virtual std::string TargetTypeText() = 0;
  virtual std::string TargetModelText() = 0;
  virtual std::string TargetPodText() = 0;
  virtual std::string ProcessorNameText() = 0;
  virtual std::vector<std::string> ProcessorArray() = 0;
  virtual HRESULT SetProcessorName(const std::string& name) = 0;
  virtual std::string ProcessorComment() = 0;
  // CheckTargetProgramDefine: the definition's kind and check value.
  virtual HRESULT ProgramDefineRomInfo(const std::string& processor, SHORT& kind, LONG& value) = 0;
  virtual std::string ProgramDefineValue(const std::string& key) = 0;
  virtual bool ProgramDefineLoaded() = 0;
  // The pod's firmware (or FPGA data) status word, and the name or
  // version text of side 1 (the file) or 0 (the pod).
  virtual HRESULT PodImageStatus(bool firmware, SHORT& status) = 0;
  virtual std::string PodImageText(bool firmware, bool version, LONG side) = 0;
  // A named function of the target command's IDebugCommon.
  virtual HRESULT CallTargetFunction(const std::string& name, const VARIANT& argument, VARIANT* result) = 0;

  // ---- the memory command and the Kavel target command
  virtual HRESULT SetDefaultMemoryProtect() = 0;
  virtual bool ReadTargetMemory(ULONG address, ULONG count, std::vector<BYTE>& bytes) = 0;
  virtual HRESULT KavelSetting(int n, LONG& value) = 0;
  virtual HRESULT SetKavelSetting(int n, LONG value) = 0;
  virtual HRESULT CheckCodeStartAddress() = 0;
  // The execution server's code-start dialog ("RunCtl.Service"
  // OpenKavelC1CodeStartDialog).
  virtual HRESULT OpenCodeStartDialog(bool show) = 0;
  // The memory areas of the project's linker command file: rows of name,
  // start and size (C notation); none when the file view has none.
  virtual std::vector<std::vector<std::string>> ProjectMemoryAreas() = 0;

  // ---- the project (file view)
  // TreeDesk's GetCPUName of the active project (the family's name).
  virtual std::string ProjectFamilyName() = 0;
  // The project's check value for the ROM check; false when it cannot be had.
  virtual bool ProjectCheckValue(LONG& value) = 0;
};

}  // namespace runctl::conn
