// The Quor family's execution function object: the Vorn object with the
// instruction-set bit of the program counter kept as the mode bit, runs and
// steps that do nothing on a mask connection, break on reset and reset pin
// control as target options, and return addresses from the link register.
#pragma once

#include "fxexecution/executionvorn.h"
#include "oleaut/dispatch.h"

namespace fxrunquor {

// The mask connection statuses of a connection without a running chip.
inline constexpr LONG kMaskConnectA = 0x10000, kMaskConnectB = 0x20000;
inline constexpr LONG kNotifyConnected = 0x2000;
inline constexpr LONG kNotifyRunMarked = 0x2711;
inline constexpr LONG kNotifyInterruptsAgain = 0x2712;
inline constexpr int kOptionBreakOnReset = 261, kOptionResetPin = 262;

class CExecutionFunctionQuor : public fxexec::CExecutionFunctionVorn {
 public:
  explicit CExecutionFunctionQuor(fxc::Partners& partners);

  HRESULT Initialize() override;
  HRESULT SaveProfile() override;
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  SHORT ModeBit() const { return modeBit_; }
  // The register command object, kept from the manager's connection to its
  // disconnection; every register read and write goes to it.
  void KeepRegisterCommand();
  void DropRegisterCommand() { registers_.Reset(); }

 protected:
  // Operations that differ.
  HRESULT DoGetLoadFlashWrite(VARIANT, LONG* value) override;
  HRESULT DoSetLoadFlashWrite(VARIANT, LONG value) override;
  HRESULT DoSetBreakInterrupt(LONG, SHORT) override { return dbgfunc::kNotHandled; }
  HRESULT DoGetBreakInterrupt(LONG*, SHORT*) override { return dbgfunc::kNotHandled; }
  HRESULT DoCanSetInterruptLevel(LONG* running) override;
  HRESULT DoGetProgramCounter(LONG* value) override;
  HRESULT DoGetBreakOnReset(LONG* value) override;
  HRESULT DoSetBreakOnReset(LONG value) override;
  HRESULT DoGetResetDisable(LONG* value) override;
  HRESULT DoSetResetDisable(LONG) override { return S_OK; }
  HRESULT DoGetResetControl(SHORT* available) override;
  HRESULT DoGetResetPinControl(LONG* value) override;
  HRESULT DoSetResetPinControl(LONG value) override;
  HRESULT DoGo() override;
  HRESULT DoGoToAddress(LONG address) override;
  HRESULT DoSetProgramCounter(LONG address) override;
  HRESULT DoSkip() override;
  HRESULT DoSkipi() override;
  HRESULT DoStepi() override;
  HRESULT DoStep() override;
  HRESULT DoNexti() override;
  HRESULT DoNext() override;
  HRESULT DoFinish() override;
  HRESULT DoResetTarget() override;
  HRESULT DoResetGo() override;

  // Hooks.
  zc::ComPtr<IDispatch> CommandObject(REFIID iid) const override;
  LONG TargetAddress(LONG address) override { return address | ModeBitOf(address); }
  // Bit 0 of a program counter read is its mode bit.
  LONG ProgramCounterRead(LONG value) override {
    modeBit_ = static_cast<SHORT>(value & 1);
    return value & ~1;
  }
  LONG TargetPc(LONG pc) override { return pc | modeBit_; }
  LONG CodeAddress(LONG address) override { return address & ~1; }
  LONG CallReturnAddress(LONG pc, LONG length) override;
  bool EntryReturnAddress(LONG* address) override;
  void LiftEventAt(LONG address) override;
  void PrepareTrace() override;
  HRESULT ReadCodeAt(LONG address, VARIANT* code) override;
  HRESULT ApplyInterruptSettings() override;
  // The run is announced whether or not the target still runs.
  void MarkReattached() override { MarkRunAnnounced(); }
  void LoadFamilyKeys() override;

 private:
  bool MaskConnected() const;
  // The link register's value; false when it cannot be read.
  bool LinkRegister(LONG* value);
  // 1 for an even address in a section of 16-bit code, else 0.
  LONG ModeBitOf(LONG address) const;
  HRESULT SetOption(int kind, LONG value);
  // The run-start marking without a run request: frames emptied and the
  // run announced.
  void MarkRunAnnounced();
  // The code bytes at an address, read as the disassembler reads them.
  HRESULT ReadCode(LONG address, VARIANT* code) const;

  zc::ComPtr<IDispatch> registers_;
  SHORT modeBit_ = 0;
  LONG breakOnResetCapability_ = 0, breakOnReset_ = -1;
  LONG resetPinCapability_ = 0, resetPin_ = -1;
  LONG oneStepGo_ = 0, clearTimer_ = 0;
  // Set while an instruction step over a call reads its instruction.
  bool disassemblerRead_ = false;
};

}  // namespace fxrunquor
