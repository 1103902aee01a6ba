// The manager as the execution object asks it on the simulator: register,
// memory and event requests go to the local target object, instructions
// are classified by the Vorn decoder, breaks are the target's trap breaks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "tetherif/CTetherObject.h"

namespace simrun {

class SimRunManager : public zc::ComClass<SimRunManager, zo::DispatchImpl<IDispatch, SimRunManager>> {
 public:
  CTetherObject* target = nullptr;
  std::map<std::string, LONG> config;  // "Section/Key"
  SHORT loadPending = 0;
  std::vector<ULONG> messages;
  std::vector<std::string> calls;  // the temporary breaks and event switches

  // A trap break the user set at an address (its event number).
  void AddBreak(LONG address);
  void RemoveBreaks();

  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT GetConfigString(BSTR section, BSTR key, VARIANT fallback, BSTR* value);
  HRESULT GetProfileInt(BSTR profileName, BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT WriteProfileInt(BSTR profileName, BSTR section, BSTR key, LONG value);
  HRESULT SetProfileModified(SHORT modified);
  HRESULT IsNotConnected();
  HRESULT ShowErrorMessage(LONG code, BSTR text);
  HRESULT get_LoadPending(SHORT* value);
  HRESULT put_LoadPending(SHORT value);
  HRESULT LoadResourceString(LONG id, BSTR* text);
  HRESULT GetTargetInfoWord0(SHORT* value);
  HRESULT GetTargetInfoItem1(SHORT* value);
  // register command
  HRESULT GetPCRegister(LONG* value, LONG* bytes);
  HRESULT GetSPRegister(LONG* value, LONG* bytes);
  HRESULT GetFPRegister(LONG* value, LONG* bytes);
  HRESULT ReadPCRegister(LONG* value);
  HRESULT RefreshRegisters();
  HRESULT SetPCRegister(LONG value);
  HRESULT GetCurrentMode(SHORT* bank);
  // event command
  HRESULT FindBreakAtAddress(LONG address, ULONG* event);
  HRESULT IsSoftBreak(ULONG event);
  HRESULT IsOther(ULONG event);
  HRESULT GetBreakMapUpdate(LONG* active);
  HRESULT SetBreakMapUpdate(LONG active);
  HRESULT SetEventsEnabled(VARIANT list, LONG enable);
  HRESULT SetTemporaryBreak(LONG address);
  HRESULT ResetEvents();
  // trace command: no trace memory
  HRESULT GetTraceSensitive(LONG* size);
  // memory command
  HRESULT ReadMemoryArrayEx(LONG address, LONG count, LONG width, VARIANT* data);
  HRESULT ReadMemoryBlock(LONG address, LONG space, LONG size, LONG* value);
  HRESULT IsCallInstruction(LONG bank, LONG address, VARIANT data);
  HRESULT IsJumpInstruction(LONG bank, LONG address, VARIANT data);
  HRESULT IsReturnInstruction(LONG bank, LONG address, VARIANT data);
  HRESULT GetInstructionLength(LONG bank, VARIANT data, SHORT* length);

  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  LONG Register(int id);
  void SetTrap(LONG number, LONG address, bool on);
  std::map<LONG, ULONG> breaks_;  // address -> event number
  LONG temporary_ = -1;
};

const zo::DispatchTable& DispatchTableOf(SimRunManager*);

}  // namespace simrun
