/*
 * Answers the execution object's register, memory, event and decoding requests from a live target
 * object, where the base class would answer them from a program model. Register and memory calls
 * go straight to the target. Code bytes travel in a VARIANT byte array from the memory read to the
 * classifying methods, which decode them. Breaks exist twice, as entries in the inherited maps and
 * as traps on the target, and the event methods keep both in step. The target pointer must be set
 * before any of this is called.
 */
#include "simmanager.h"

#include "oleaut/safearray.h"
#include "simprogram.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/records.h"
#include "vorncode/decode.h"
#include "vorncode/tables.h"

namespace simrun {

namespace {

constexpr int kPcId = 0, kSpId = 6, kFpId = 3;  // rows of PC, XSP and XIZ
// One fixed event number serves the temporary break, apart from user breaks, which count up from
// 1.
constexpr LONG kTemporaryNumber = 200;

// The instruction bytes a code VARIANT carries (8 at most).
void CodeBytes(const VARIANT& data, unsigned char (&bytes)[8]) {
  for (unsigned char& b : bytes) b = 0;
  if (data.vt != (VT_ARRAY | VT_UI1) || !data.parray) return;
  // An index past the end of a shorter array fails and leaves its byte at the zero set above.
  for (LONG i = 0; i < 8; ++i) SafeArrayGetElement(data.parray, &i, &bytes[i]);
}

}  // namespace

LONG SimRunManager::Register(int id) { return static_cast<LONG>(fxfake::ReadTargetRegister(target, id)); }

void SimRunManager::SetTrap(LONG number, LONG address, bool on) {
  auto* service = static_cast<CTetherEvent*>(target->GetInterface(kTetherEvent));
  CTetherEventObject event;
  event.number = number;
  event.kind = 0;
  event.passCount = 1;
  event.status = CTetherEventStatus(0, "");
  event.addressCondition = 1;
  event.address = static_cast<ULONG>(address);
  if (on)
    EXPECT_EQ(0, service->SetEvent(&event)) << std::hex << address;
  else
    service->ClearEvent(&event);
}

void SimRunManager::AddBreak(LONG address) {
  // Numbers stay distinct because RemoveBreaks drops all entries at once: the first break gets 1,
  // the next 2.
  const ULONG number = static_cast<ULONG>(events.size() + 1);
  events[address] = number;
  softBreaks.insert(number);
  SetTrap(static_cast<LONG>(number), address, true);
}

void SimRunManager::RemoveBreaks() {
  for (const auto& [address, number] : events) SetTrap(static_cast<LONG>(number), address, false);
  events.clear();
  softBreaks.clear();
}

HRESULT SimRunManager::GetPCRegister(LONG* value, LONG* bytes) {
  *value = Register(kPcId);
  *bytes = 4;
  return S_OK;
}

HRESULT SimRunManager::GetSPRegister(LONG* value, LONG* bytes) {
  *value = Register(kSpId);
  *bytes = 4;
  return S_OK;
}

HRESULT SimRunManager::GetFPRegister(LONG* value, LONG* bytes) {
  *value = Register(kFpId);
  *bytes = 4;
  return S_OK;
}

HRESULT SimRunManager::ReadPCRegister(LONG* value) {
  *value = Register(kPcId);
  return S_OK;
}

HRESULT SimRunManager::SetPCRegister(LONG value) {
  fxfake::WriteTargetRegister(target, kPcId, value);
  return S_OK;
}

HRESULT SimRunManager::SetEventsEnabled(VARIANT list, LONG enable) {
  FakeRunManager::SetEventsEnabled(list, enable);
  // Only a single VT_UI4 event number switches a trap; other kinds of list reach just the base
  // class.
  for (const auto& [address, number] : events)
    if (list.vt == VT_UI4 && number == list.ulVal) SetTrap(static_cast<LONG>(number), address, enable != 0);
  return S_OK;
}

HRESULT SimRunManager::SetTemporaryBreak(LONG address) {
  // The old trap is cleared first, while temporaryBreak still holds its address; -1 means none is
  // set.
  if (temporaryBreak != -1) SetTrap(kTemporaryNumber, temporaryBreak, false);
  FakeRunManager::SetTemporaryBreak(address);
  SetTrap(kTemporaryNumber, address, true);
  return S_OK;
}

HRESULT SimRunManager::ResetEvents() {
  // Only the temporary trap is taken off the target here; the traps of user breaks stay.
  if (temporaryBreak != -1) SetTrap(kTemporaryNumber, temporaryBreak, false);
  temporaryBreak = -1;
  return FakeRunManager::ResetEvents();
}

HRESULT SimRunManager::ReadMemoryArrayEx(LONG address, LONG count, LONG, VARIANT* data) {
  const std::vector<unsigned char> bytes = fxfake::ReadTargetMemory(target, static_cast<ULONG>(address), count);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i) {
    unsigned char b = bytes[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &b);
  }
  // Frees what the caller's VARIANT held, so it must come in initialised; the new array then
  // belongs to the caller.
  VariantClear(data);
  data->vt = VT_ARRAY | VT_UI1;
  data->parray = array;
  return S_OK;
}

HRESULT SimRunManager::ReadMemoryBlock(LONG address, LONG, LONG size, LONG* value) {
  const std::vector<unsigned char> bytes = fxfake::ReadTargetMemory(target, static_cast<ULONG>(address), size);
  ULONG v = 0;
  // Little-endian, built from the last byte down: 34 12 gives 0x12, then 0x1234. No bytes give 0.
  for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | bytes[i];
  *value = static_cast<LONG>(v);
  return S_OK;
}

HRESULT SimRunManager::IsCallInstruction(LONG, LONG, VARIANT data) {
  unsigned char bytes[8];
  CodeBytes(data, bytes);
  // S_FALSE is also a success code, so callers must compare with S_OK.
  return vorn::IsCall(bytes) ? S_OK : S_FALSE;
}

HRESULT SimRunManager::IsJumpInstruction(LONG, LONG, VARIANT data) {
  unsigned char bytes[8];
  CodeBytes(data, bytes);
  return vorn::IsJump(bytes) ? S_OK : S_FALSE;
}

HRESULT SimRunManager::IsReturnInstruction(LONG, LONG, VARIANT data) {
  unsigned char bytes[8];
  CodeBytes(data, bytes);
  return vorn::IsReturn(bytes) ? S_OK : S_FALSE;
}

HRESULT SimRunManager::GetInstructionLength(LONG, VARIANT data, SHORT* length) {
  unsigned char bytes[8];
  CodeBytes(data, bytes);
  const int n = vorn::InstructionLength(vorn::DeviceTables(0), bytes);
  *length = static_cast<SHORT>(n > 0 ? n : 0);
  // Bytes that do not decode give length 0 and a failure.
  return n > 0 ? S_OK : E_FAIL;
}

}  // namespace simrun
