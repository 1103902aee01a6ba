// The run world's manager over the local target object: register, memory
// and event requests go to the simulator, instructions are classified by
// the Vorn decoder, breaks are the target's trap breaks; the rest is the
// program-model manager's.
#pragma once

#include "runworld.h"
#include "tetherif/CTetherObject.h"

namespace simrun {

class SimRunManager : public runfake::FakeRunManager {
 public:
  CTetherObject* target = nullptr;

  // A trap break the user set at an address, and their removal.
  void AddBreak(LONG address);
  void RemoveBreaks();

  HRESULT GetPCRegister(LONG* value, LONG* bytes) override;
  HRESULT GetSPRegister(LONG* value, LONG* bytes) override;
  HRESULT GetFPRegister(LONG* value, LONG* bytes) override;
  HRESULT ReadPCRegister(LONG* value) override;
  HRESULT SetPCRegister(LONG value) override;
  HRESULT SetEventsEnabled(VARIANT list, LONG enable) override;
  HRESULT SetTemporaryBreak(LONG address) override;
  HRESULT ResetEvents() override;
  HRESULT ReadMemoryArrayEx(LONG address, LONG count, LONG width, VARIANT* data) override;
  HRESULT ReadMemoryBlock(LONG address, LONG space, LONG size, LONG* value) override;
  HRESULT IsCallInstruction(LONG bank, LONG address, VARIANT data) override;
  HRESULT IsJumpInstruction(LONG bank, LONG address, VARIANT data) override;
  HRESULT IsReturnInstruction(LONG bank, LONG address, VARIANT data) override;
  HRESULT GetInstructionLength(LONG bank, VARIANT data, SHORT* length) override;

 private:
  LONG Register(int id);
  void SetTrap(LONG number, LONG address, bool on);
};

}  // namespace simrun
