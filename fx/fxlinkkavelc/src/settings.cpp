// The target-setting operations of the Kavel/C target-settings object, in
// the order the Kavel target command reaches them.
#include <algorithm>
#include <initializer_list>

#include "dbgfunc/commands.h"
#include "dbgfunc/mapentry.h"
#include "fxcommon/memorymap.h"
#include "kaveltext.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "targetkavel.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "tetherif/CTetherKavelC1Command.h"
#include "tetherif/CTetherKavelC1ICECommand.h"
#include "tetherif/CTetherKavelCCommand.h"
#include "tetherif/CTetherKavelCommand.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/kavelaliases.h"
#include "win/text.h"

namespace fxlinkkavelc {

namespace {

// (target value, setting value): a setting goes out as the target value of
// its pair, a read value comes back as the setting of its pair; a value in
// no pair passes unchanged.
struct KavelPair {
  int target, setting;
};
using KavelTable = std::initializer_list<KavelPair>;

constexpr KavelTable kClockTable{{0, 0}, {1, 1}, {2, 2}};
constexpr KavelTable kPortTable{{0, 0}, {1, 1}};
constexpr KavelTable kOperationTable{{0, 0}, {1, 1}, {2, 2}};
// This table inverts: setting 1 goes out as 0 and setting 0 as 1.
constexpr KavelTable kDividerTable{{0, 1}, {1, 0}};
constexpr KavelTable kFlashModeTable{{1, 1}, {2, 2}, {4, 4}, {-1, -1}};
constexpr KavelTable kRomKindTable{{0, 0}, {1, 1}};
constexpr KavelTable kDisableBitTable{{2, 2}, {4, 4}};
// Settings 0 and -2 both go out as 0. A lookup from the target side stops at the first pair, so 0
// comes back as 0, not -2; keep the pairs in this order.
constexpr KavelTable kBootRomTable{{0, 0}, {1, 1}, {0, -2}};
constexpr KavelTable kSecurityTable{{0, 0}, {1, 1}};
constexpr KavelTable kPoweronTable{{0, 1}, {1, 0}};
constexpr KavelTable kMapErrorTable{{0, 0}, {1, 1}};

int KavelToTarget(KavelTable table, int setting) {
  // The first pair that matches wins. A value such as -1 without a pair goes out as -1, which is
  // why several setters stop -1 before sending.
  for (const KavelPair& p : table)
    if (p.setting == setting) return p.target;
  return setting;
}

int KavelToSetting(KavelTable table, int target) {
  for (const KavelPair& p : table)
    if (p.target == target) return p.setting;
  return target;
}

}  // namespace

// Defined between the two unnamed namespaces to give it external linkage, so other sources can
// convert a clock code without seeing the table.
int KavelClockOfTarget(int code) { return KavelToSetting(kClockTable, code); }

namespace {

// A connected target that lacks the command set the request needs.
constexpr HRESULT kNoCommandSet = dbgfunc::kNotCarriedOut;

// The bounds of the one-dimensional array a VARIANT holds; false when it
// holds none.
bool ArrayBounds(const VARIANT& v, LONG& lo, LONG& hi) {
  // On false, lo and hi keep what the caller put there; callers preset 0 and -1 so that their
  // loops run zero times.
  if (!(v.vt & VT_ARRAY) || !v.parray) return false;
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  return true;
}

// A setting sent, when `send` holds, through a command set of the target:
// kNoCommandSet when the target lacks the set, else what the target answers.
template <class Commands, class Request>
HRESULT SendThrough(bool send, Commands* commands, Request&& request) {
  // This test comes before the null test, so a setting made without a connection succeeds even
  // though no command set exists. Arguments are evaluated before the call, which means the caller
  // looks up the command set either way.
  if (!send) return S_OK;
  if (!commands) return kNoCommandSet;
  const int r = request(*commands);
  // Zero and positive answers both count as success.
  return r < 0 ? KavelSetFailed(r) : S_OK;
}

HRESULT KavelCommandCall(REFIID iid, const char* name, std::initializer_list<VARIANT> args, VARIANT* result = nullptr) {
  zc::ComPtr<IDispatch> command = ThePartners().Command(iid);
  // A partner that is not there is reported like a failed call; several callers ignore the result
  // and go on with their preset values.
  if (!command) return E_NOINTERFACE;
  return zo::Invoke(command.Get(), name, DISPATCH_METHOD, args, result);
}

SAFEARRAY* KavelVector(VARTYPE type, std::size_t count) {
  // The array starts at index 0 and belongs to the caller. It is null when memory runs out, so
  // check it before use.
  return SafeArrayCreateVector(type, 0, static_cast<ULONG>(count));
}

}  // namespace

HRESULT CTargetFunctionKavelc::SendKavelCSetting(LONG value, SHORT& field, int target,
                                                 int (CTetherKavelCCommand::*send)(int)) {
  // Without a connection the value is just remembered. With one, field changes after the target
  // has accepted, so a refused value leaves the old setting in place. target is the converted
  // number for the wire, while field keeps the setting as the user gave it.
  if (!Connected()) {
    field = static_cast<SHORT>(value);
    return S_OK;
  }
  CTetherKavelCCommand* kc = KavelC();
  if (!kc) return kNoCommandSet;
  const int r = (kc->*send)(target);
  if (r < 0) return KavelSetFailed(r);
  field = static_cast<SHORT>(value);
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DoGetClock(SHORT* value) { return fxc::Give(value, clock_); }

HRESULT CTargetFunctionKavelc::DoSetClock(LONG value) {
  return SendKavelCSetting(value, clock_, KavelToTarget(kClockTable, value), &CTetherKavelCCommand::SetSystemClock);
}

HRESULT CTargetFunctionKavelc::DoGetPortSetting(SHORT* value) { return fxc::Give(value, portSetting_); }

HRESULT CTargetFunctionKavelc::DoSetPortSetting(LONG value) {
  return SendKavelCSetting(value, portSetting_, KavelToTarget(kPortTable, value),
                           &CTetherKavelCCommand::SetPortSetting);
}

HRESULT CTargetFunctionKavelc::DoGetOperationMode(SHORT* value) { return fxc::Give(value, operationMode_); }

HRESULT CTargetFunctionKavelc::DoSetOperationMode(LONG value) {
  return SendKavelCSetting(value, operationMode_, KavelToTarget(kOperationTable, value),
                           &CTetherKavelCCommand::SetOpeMode);
}

HRESULT CTargetFunctionKavelc::DoGetVoltage(LONG* value) {
  // The sign tells the caller which voltage is in use: a chosen 3300 is reported as 3300, the
  // default as a negative number. A chosen voltage comes from memory even when connected; the
  // default is measured on the target if there is one.
  if (useDefaultVoltage_ == 0 || !Connected()) {
    if (value) *value = useDefaultVoltage_ ? -voltage_ : voltage_;
    return S_OK;
  }
  CTetherKavelCCommand* kc = KavelC();
  if (!kc) return kNoCommandSet;
  LONG volts = 0;
  const int r = kc->GetVoltage(0, &volts);
  if (r < 0) return KavelReadFailed(r);
  if (value) *value = -volts;
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DoSetVoltage(LONG value) {
  // -1 asks for the default voltage. Other values must lie in 100 to 5500, both included, so 0, 99
  // and -2 are turned away before anything changes.
  if (!(value == -1 || (value >= 100 && value <= 5500))) return S_FALSE;
  const bool byDefault = value < 0;
  if (!Connected()) {
    useDefaultVoltage_ = byDefault ? 1 : 0;
    // Switching to the default keeps the last chosen voltage_.
    if (!byDefault) voltage_ = value;
    return S_OK;
  }
  CTetherKavelCCommand* kc = KavelC();
  if (!kc) return kNoCommandSet;
  int r = kc->SetVoltage(byDefault ? 0 : 1, value);
  if (r < 0) return KavelSetFailed(r);
  LONG back = 0;
  // The voltage is read back because the target may settle on another value than the one
  // requested; voltage_ takes the value it reports. Both fields are written after the last call
  // that can fail.
  r = kc->GetVoltage(byDefault ? 0 : 1, &back);
  if (r < 0) return KavelSetFailed(r);
  useDefaultVoltage_ = byDefault ? 1 : 0;
  if (!byDefault) voltage_ = back;
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DoGetBreakDivider(SHORT* value) { return fxc::Give(value, breakDivider_); }

HRESULT CTargetFunctionKavelc::DoSetBreakDivider(LONG value) {
  // Stored before sending, so the value stays even when the target refuses it, unlike the settings
  // that go through SendKavelCSetting.
  breakDivider_ = static_cast<SHORT>(value);
  return SendThrough(Connected(), KavelC1(), [&](CTetherKavelC1Command& c1) {
    return c1.SetBreakDivider(KavelToTarget(kDividerTable, value));
  });
}

HRESULT CTargetFunctionKavelc::DoGetFlashSize(SHORT* value) { return fxc::Give(value, flashSize_); }

HRESULT CTargetFunctionKavelc::DoGetFlashStatus(SHORT* value) {
  // Put in place first so that the early returns below leave -1, meaning no status.
  fxc::Give(value, -1);
  if (!Connected()) return S_FALSE;
  CTetherKavelC1BrixCommand* brix = Brix();
  if (!brix) return kNoCommandSet;
  unsigned char status = 0;
  const int r = brix->GetFlashStatus(&status);
  if (r < 0) return KavelReadFailed(r);
  fxc::Give(value, status);
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DoGetFlashMode(SHORT* value) { return fxc::Give(value, flashMode_); }

HRESULT CTargetFunctionKavelc::DoSetFlashMode(LONG value) {
  CTetherKavelC1BrixCommand* brix = Brix();
  // Nothing is sent when the mode is already set, when no Brix command set is there, or when
  // flashMode_ is 0. Mode 0 therefore cannot be left through this method.
  if (value == flashMode_ || flashMode_ == 0 || !brix) return S_OK;
  const int r = brix->SetFlashMode(KavelToTarget(kFlashModeTable, value));
  // An answer of exactly 0 counts as accepted here and in the notification.
  if (r == 0) flashMode_ = static_cast<SHORT>(value);
  VARIANT mode, accepted;
  VariantInit(&mode);
  VariantInit(&accepted);
  mode.vt = VT_I2;
  mode.iVal = static_cast<SHORT>(value);
  accepted.vt = VT_BOOL;
  accepted.boolVal = r == 0 ? VARIANT_TRUE : VARIANT_FALSE;
  // Listeners hear of a refusal too: the first value is the requested mode and the second tells
  // whether it was taken.
  ThePartners().Notify(0x2402, mode, accepted);
  return r < 0 ? KavelSetFailed(r) : S_OK;
}

HRESULT CTargetFunctionKavelc::DoWriteCbusRegisters() {
  CTetherProgram* program = ThePartners().Get<CTetherProgram>(kTetherProgram);
  CTargetProgramDefine* definition = program ? program->GetProgramDefine() : nullptr;
  // No definition, or no addresses for this processor, means there is nothing to write and counts
  // as success. Both are tested before the command set is asked for.
  if (!definition) return S_OK;
  const CString name(ProcessorName().c_str());
  CDWordArray addresses;
  if (!definition->GetCbusAddress(name, addresses)) return S_OK;
  CTetherKavelCCommand* kc = KavelC();
  if (!kc) return kNoCommandSet;
  for (INT_PTR i = 0; i < addresses.GetSize(); ++i) {
    const ULONG address = addresses[i];
    CByteArray bytes;
    definition->GetCbusData(name, address, bytes);
    // The address is split into two bytes, and the upper one keeps its sign: 0x1220 gives 0x12 and
    // 0x20, while 0xFF20 gives -1 and 0x20.
    const int high = static_cast<SHORT>(address & 0xFF00u) >> 8;
    const int r = kc->SetCbusRegister(high, static_cast<int>(address & 0xFFu), bytes);
    // The first refusal ends the loop; registers written before it stay written.
    if (r < 0) return KavelSetFailed(r);
  }
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DownloadCbusFileData() {
  CTetherProgram* program = ThePartners().Get<CTetherProgram>(kTetherProgram);
  CTargetProgramDefine* definition = program ? program->GetProgramDefine() : nullptr;
  if (!definition) return S_OK;
  // Both words stay 0 if the commands below fail, as their results are not checked, and the lookup
  // then runs with 0.
  SHORT word0 = 0, word2 = 0;
  KavelCommandCall(pilothub::IID_ITargetCommand, "GetTargetType", {zo::ByRef(&word0)});
  KavelCommandCall(pilothub::IID_ITargetCommand, "GetTargetModel", {zo::ByRef(&word2)});
  CDWordArray addresses, values;
  int width = 0;
  if (!definition->GetCbusFileData(CString(ProcessorName().c_str()), word0, word2, addresses, values, width))
    return S_OK;
  CTetherKavelC1ICECommand* ice = Ice();
  if (!ice) return kNoCommandSet;
  INT_PTR i = 0;
  // The shorter list sets the limit, so an address without a value is not used.
  const INT_PTR n = std::min(addresses.GetSize(), values.GetSize());
  while (i < n) {
    CDWordArray run;
    const ULONG first = addresses[i];
    run.Add(values[i]);
    // Neighbouring addresses are sent as one block. Addresses 0x10, 0x11, 0x12, 0x20 give two
    // writes, three values from 0x10 and one at 0x20. The increment at the start steps past the
    // first item, so the outer loop moves on even when a block has one value.
    for (++i; i < n && addresses[i] == addresses[i - 1] + 1; ++i) run.Add(values[i]);
    const int r = ice->WriteControllerRegisters(first, run, width);
    if (r < 0) return KavelSetFailed(r);
  }
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DoHasRomCorrection(SHORT* result) {
  // -1 marks a target without ROM correction, whereas 0 means that it exists and is switched off.
  return fxc::Give(result, romCorrection_ != -1 ? 1 : 0);
}

HRESULT CTargetFunctionKavelc::DoSetFlashPassword(LONG a, LONG b, VARIANT bytes) {
  CTetherKavelC1BrixCommand* brix = Brix();
  // The answer separates two cases: connected to a target without this command set, or not
  // connected at all.
  if (!brix) return Connected() ? kNoCommandSet : S_FALSE;
  const VARIANT& v = fxc::Referenced(bytes);
  // An argument that holds no array leaves the password empty, and the request is still sent.
  CByteArray password;
  LONG lo = 0, hi = -1;
  if (ArrayBounds(v, lo, hi)) {
    for (LONG i = lo; i <= hi; ++i) {
      VARIANT element;
      VariantInit(&element);
      unsigned char byte = 0;
      if ((v.vt & VT_TYPEMASK) == VT_VARIANT) {
        if (SUCCEEDED(SafeArrayGetElement(v.parray, &i, &element)))
          byte = static_cast<unsigned char>(fxc::Payload(element));
        VariantClear(&element);
      } else {
        SafeArrayGetElement(v.parray, &i, &byte);
      }
      password.Add(byte);
    }
  }
  // SetPassword takes pointers, so it works on copies; whatever it writes there is not passed
  // back.
  int first = a, second = b;
  const int r = brix->SetPassword(&first, &second, password);
  // The local copy is overwritten with zeros before the answer is looked at, so this happens on
  // success and failure alike. The caller's array is not touched.
  for (INT_PTR i = 0; i < password.GetSize(); ++i) password[i] = 0;
  return r < 0 ? KavelSetFailed(r) : S_OK;
}

HRESULT CTargetFunctionKavelc::DoEraseFlash() {
  CTetherKavelC1BrixCommand* brix = Brix();
  if (!brix) return Connected() ? kNoCommandSet : S_FALSE;
  const int r = brix->EraseFlash();
  return r < 0 ? KavelReadFailed(r) : S_OK;
}

HRESULT CTargetFunctionKavelc::DoGetRomInfo(SHORT* kind, LONG* size) {
  SHORT k = 0;
  LONG s = 0;
  const std::string name = ProcessorName();
  const HRESULT hr = KavelCommandCall(pilothub::IID_ITargetCommand, "GetProcessorRomInfo",
                                      {CComVariant(name.c_str()), zo::ByRef(&k), zo::ByRef(&s)});
  // Kind and size are handed out even when the method reports failure. Kind 2 is such a case: the
  // command succeeded, but the answer is kNotCarriedOut.
  if (kind) *kind = k;
  if (size) *size = s;
  return hr == S_OK && k != 2 ? S_OK : dbgfunc::kNotCarriedOut;
}

HRESULT CTargetFunctionKavelc::DoGetIoData(SHORT* value) { return fxc::Give(value, ioData_); }

HRESULT CTargetFunctionKavelc::DoSetIoData(LONG value) {
  // Sixteen bits are remembered, but the memory write below takes the lowest three: 0x0D is stored
  // whole and written as 5.
  ioData_ = static_cast<USHORT>(value);
  SAFEARRAY* array = KavelVector(VT_UI1, 1);
  if (!array) return E_OUTOFMEMORY;
  LONG at = 0;
  unsigned char byte = static_cast<unsigned char>(value & 7);
  SafeArrayPutElement(array, &at, &byte);
  VARIANT data;
  VariantInit(&data);
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = array;
  const HRESULT hr = KavelCommandCall(pilothub::IID_IMemoryCommand, "WriteMemoryArray",
                                      {CComVariant(ioAddress_), CComVariant(LONG{0}), data});
  // The VARIANT merely borrows the array, so it is destroyed here once, whatever the command
  // answered, and data is not cleared.
  SafeArrayDestroy(array);
  return hr;
}

HRESULT CTargetFunctionKavelc::DoGetPasswordCheck(SHORT* value) {
  return fxc::Give(value, passwordCheck_ ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT CTargetFunctionKavelc::DoGetPodOptionMode(SHORT* value) { return fxc::Give(value, podOptionMode_); }

// Writes the remembered data again. An empty ioRegister_ means that the target has no such
// register, and nothing is written.
HRESULT CTargetFunctionKavelc::DoApplyIoData() { return ioRegister_.empty() ? S_OK : DoSetIoData(ioData_); }

HRESULT CTargetFunctionKavelc::DoGetIoRegister(SHORT* present, BSTR* text) {
  fxc::Give(present, ioRegister_.empty() ? VARIANT_FALSE : VARIANT_TRUE);
  if (text) *text = fxc::NewBstr(ioRegister_);
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DoGetTargetKavelType(SHORT* value) { return fxc::Give(value, targetType_); }

HRESULT CTargetFunctionKavelc::DoGetFlashAreaList(VARIANT* result) {
  if (flashSize_ == 0) return dbgfunc::kNotCarriedOut;
  std::vector<ULONG> bounds;
  // Size 96 skips the definition and uses the fixed range below, which also serves when the
  // definition lists no areas.
  if (flashSize_ != 96) {
    CTetherProgram* program = ThePartners().Get<CTetherProgram>(kTetherProgram);
    CTargetProgramDefine* definition = program ? program->GetProgramDefine() : nullptr;
    CDWordArray starts, sizes;
    if (definition && definition->GetFlashMemoryArea(CString(ProcessorName().c_str()), starts, sizes))
      for (INT_PTR i = 0; i < starts.GetSize() && i < sizes.GetSize(); ++i) {
        bounds.push_back(starts[i]);
        // The list holds pairs of first and last address, the last one included: start 0x1000 with
        // size 0x1000 adds 0x1000 and 0x1FFF.
        bounds.push_back(starts[i] + sizes[i] - 1);
      }
  }
  if (bounds.empty()) bounds = {0x1000, 0x1FFFF};
  SAFEARRAY* array = KavelVector(VT_UI4, bounds.size());
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(bounds.size()); ++i)
    SafeArrayPutElement(array, &i, &bounds[static_cast<std::size_t>(i)]);
  if (result) {
    // From here the array belongs to the caller. The old content is cleared first, so result must
    // be an initialised VARIANT.
    VariantClear(result);
    result->vt = VT_ARRAY | VT_UI4;
    result->parray = array;
  } else {
    SafeArrayDestroy(array);
  }
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DoGetPoweronReset(SHORT* value) { return fxc::Give(value, poweronReset_); }

HRESULT CTargetFunctionKavelc::DoSetPoweronReset(LONG value) {
  // -1 is remembered but not sent. Other values pass through an inverting table, so switching the
  // reset on (1) sends mask 0.
  poweronReset_ = static_cast<SHORT>(value);
  // The power-on reset goes out as the pod's reset-mask bit.
  return SendThrough(value != -1 && Connected(), Ice(), [&](CTetherKavelC1ICECommand& ice) {
    return ice.SetInterruptMask(KavelToTarget(kPoweronTable, value));
  });
}

HRESULT CTargetFunctionKavelc::DoGetPeripheralCircuits(SHORT* value) { return fxc::Give(value, peripheralCircuits_); }

HRESULT CTargetFunctionKavelc::DoSetPeripheralCircuits(LONG value) {
  // The comparison has to come before the assignment, otherwise no change would ever be noticed.
  if (value != peripheralCircuits_) MarkModified();
  peripheralCircuits_ = static_cast<SHORT>(value);
  return SendThrough(value != -1 && Connected(), KavelC1(), [&](CTetherKavelC1Command& c1) {
    return c1.SetBreakDivider(KavelToTarget(kDividerTable, value));
  });
}

HRESULT CTargetFunctionKavelc::DoGetRomCorrection(SHORT* value) { return fxc::Give(value, romCorrection_); }

HRESULT CTargetFunctionKavelc::DoSetRomCorrection(LONG value) {
  // Storing -1 also makes DoHasRomCorrection answer 0. Of the other values, 1 switches the
  // correction on and the rest switch it off.
  romCorrection_ = static_cast<SHORT>(value);
  // Switching the evaluation mapping is how the pod corrects the ROM.
  return SendThrough(value != -1 && Connected(), KavelC(),
                     [&](CTetherKavelCCommand& kc) { return kc.Reconnect(value == 1 ? 1 : 0); });
}

HRESULT CTargetFunctionKavelc::DoGetBootRomAccess(SHORT* value) { return fxc::Give(value, bootRomAccess_); }

HRESULT CTargetFunctionKavelc::DoSetBootRomAccess(LONG value) {
  bootRomAccess_ = static_cast<SHORT>(value);
  if (value == -1) return S_OK;
  // A missing connection or command set just skips the sending; the memory side is updated in
  // either case. A refusal by the target, however, ends the method before that.
  if (CTetherKavelC1ICECommand* ice = Connected() ? Ice() : nullptr) {
    // Target option 0x401 carries the boot-ROM access.
    const int r = ice->GetEmulationInfo1(KavelToTarget(kBootRomTable, value));
    if (r < 0) return KavelSetFailed(r);
  }
  VARIANT on;
  VariantInit(&on);
  on.vt = VT_I2;
  // Settings 0 and -2 both switch the item off.
  on.iVal = value == 1 ? 1 : 0;
  KavelCommandCall(pilothub::IID_IMemoryCommand, "SetMemoryItem", {CComVariant("ibrom"), on});
  // The cache is cleared after the item has changed, so bytes read under the old mapping are not
  // shown any more. The notification comes last, when listeners can already read the new state.
  KavelCommandCall(pilothub::IID_IMemoryCommand, "ClearMemoryCache", {});
  VARIANT first, second;
  VariantInit(&first);
  VariantInit(&second);
  first.vt = VT_BOOL;
  first.boolVal = value == 1 ? VARIANT_TRUE : VARIANT_FALSE;
  ThePartners().Notify(0x2404, first, second);
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DoGetSecurityProgram(SHORT* value) { return fxc::Give(value, securityProgram_); }

HRESULT CTargetFunctionKavelc::SendSecurityProgram(LONG value, bool resetCheck) {
  securityProgram_ = static_cast<SHORT>(value);
  // -1 and a missing connection end here with the value stored, without a reset check.
  if (value == -1 || !Connected()) return S_OK;
  // Target option 0x402 carries the security program.
  const HRESULT hr = SendThrough(true, Ice(), [&](CTetherKavelC1ICECommand& ice) {
    return ice.GetEmulationInfo2(KavelToTarget(kSecurityTable, value));
  });
  // The reset check runs when the caller asked for it and the target accepted the setting; its
  // result then becomes the answer.
  return hr != S_OK || !resetCheck ? hr : SecurityResetCheck();
}

HRESULT CTargetFunctionKavelc::DoSetSecurityProgram(LONG value) { return SendSecurityProgram(value, true); }

HRESULT CTargetFunctionKavelc::DoResetTarget(SHORT kind, SHORT refresh) {
  if (!Connected()) return S_FALSE;
  CTetherExecution* execution = ThePartners().Get<CTetherExecution>(kTetherExecution);
  if (!execution) return kNoCommandSet;
  const int r = execution->Reset(kind);
  if (r < 0) return KavelReadFailed(r);
  HRESULT result = S_OK;
  // A failed stop check does not hold back the notification below, because the reset itself has
  // taken place; the failure is returned afterwards.
  if (refresh != 0) result = KavelCommandCall(pilothub::IID_IExecutionCommand, "CheckStopped", {CComVariant(LONG{1})});
  VARIANT first, second;
  VariantInit(&first);
  VariantInit(&second);
  ThePartners().Notify(0x2013, first, second);
  return result;
}

HRESULT CTargetFunctionKavelc::DoUpdateEmulatorStatus(LONG interval) {
  if (!Connected()) return S_FALSE;
  CTetherKavelCommand* kavel = Kavel();
  if (!kavel) return kNoCommandSet;
  CWordArray fields;
  // Interval 0 sends an empty field list and returns at once, leaving statusInterval_ at the last
  // interval used.
  if (interval == 0) {
    const int r = kavel->SetStatusRequest(0, fields);
    return r < 0 ? KavelReadFailed(r) : S_OK;
  }
  statusInterval_ = interval;
  fxc::Partners& p = ThePartners();
  // The line count comes from outside: no more lines than a display holds.
  const LONG count = std::min<LONG>(p.ConfigInt("Emulator Status", "DispCnt", 0), 1024);
  for (LONG i = 0; i < count; ++i) {
    HRESULT answer = S_OK;
    const std::string line = p.ConfigString("Emulator Status", "Disp" + std::to_string(i), nullptr, &answer);
    // A gap in the numbering is skipped and the lines after it still count.
    if (FAILED(answer) || line.empty()) continue;
    // Fields are collected in line order, and one requested by two lines is listed twice.
    for (USHORT field : StatusFieldsOfLine(line)) fields.Add(field);
  }
  // No fields means no request. The new interval has been remembered all the same.
  if (fields.GetSize() == 0) return S_FALSE;
  int r = kavel->SetStatusRequest(interval, fields);
  if (r < 0) return KavelReadFailed(r);
  CTetherStatus* status = p.Get<CTetherStatus>(kTetherStatus);
  if (!status) return kNoCommandSet;
  char* block = nullptr;
  r = status->ReadStatusData(&block);
  // The data is read and thrown away, as the answer code is all that is needed. Freeing comes
  // before the test of r so that a failed read releases its block too; delete[] accepts null.
  delete[] block;
  return r < 0 ? KavelReadFailed(r) : S_OK;
}

HRESULT CTargetFunctionKavelc::DoGetResetDisable(SHORT mask, SHORT* value) {
  // With several bits in mask, one set bit is enough for a true answer.
  return fxc::Give(value, (mask & resetDisable_) != 0 ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT CTargetFunctionKavelc::DoSetResetDisable(SHORT mask, SHORT on) {
  if (Connected()) {
    CTetherKavelCCommand* kc = KavelC();
    if (!kc) return kNoCommandSet;
    // A mask that is not in the table, such as 6 for both bits, goes out unchanged. A refusal
    // returns before the stored bits change.
    const int r = kc->SetResetDisable(KavelToTarget(kDisableBitTable, mask), on != 0 ? 1 : 0);
    if (r < 0) return KavelSetFailed(r);
  }
  // Bits outside mask are kept: from 4, switching mask 2 on gives 6, and switching it off again
  // gives 4.
  resetDisable_ = static_cast<SHORT>(on != 0 ? (resetDisable_ | mask) : (resetDisable_ & ~mask));
  MarkModified();
  return S_OK;
}

bool CTargetFunctionKavelc::FindBootRomRange(LONG* start, LONG* end) {
  bool found = false;
  const bool listed = fxc::VisitMapEntries(ThePartners(), [&](IDispatch* memory, ULONG entry) {
    std::string attribute;
    fxc::MapAreaText(memory, "GetMapAreaAttribute", entry, attribute);
    // Returning true moves on to the next map entry and false stops, so the first matching entry
    // decides.
    if (!zw::EqualNoCase(attribute, "ibrom")) return true;
    std::string startText, sizeText;
    fxc::MapAreaText(memory, "GetMapAreaStart", entry, startText);
    fxc::MapAreaText(memory, "GetMapAreaSize", entry, sizeText);
    const ULONG first = fxc::ParsePrefixed(startText);
    if (start) *start = static_cast<LONG>(first);
    // The end address is included in the range: start 0 with size 0x1000 ends at 0xFFF.
    if (end) *end = static_cast<LONG>(first + fxc::ParsePrefixed(sizeText) - 1);
    found = true;
    return false;
  });
  // The answer is also true when the visit itself returns false, and start and end are then not
  // written. Callers that use them should preset both.
  return found || !listed;
}

// Gives a starting value for the boot ROM access: -1 when the attribute "ibrom" is unknown or
// there is no memory command, 0 when FindBootRomRange answers true, and -2 when the attribute
// exists but no map entry uses it.
SHORT CTargetFunctionKavelc::ProbeBootRom() {
  zc::ComPtr<IDispatch> memory = ThePartners().Command(pilothub::IID_IMemoryCommand);
  if (!memory) return -1;
  SAFEARRAY* names = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  // The command fills names through this reference, and the array it returns is destroyed here.
  list.pparray = &names;
  bool listed = false;
  if (SUCCEEDED(zo::Invoke(memory.Get(), "GetAttributeNameList", DISPATCH_METHOD, {list})) && names) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(names, 1, &lo);
    SafeArrayGetUBound(names, 1, &hi);
    for (LONG i = lo; i <= hi && !listed; ++i) {
      BSTR name = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(names, &i, &name))) listed = zw::EqualNoCase(fxc::TextOf(name), "ibrom");
      // SafeArrayGetElement hands out a copy of the string, which must be freed in each round.
      // SysFreeString accepts null, so a failed read needs no special case.
      SysFreeString(name);
    }
    SafeArrayDestroy(names);
  }
  if (!listed) return -1;
  return FindBootRomRange(nullptr, nullptr) ? 0 : -2;
}

HRESULT CTargetFunctionKavelc::DoGetBootRomArea(LONG* start, LONG* end) {
  return FindBootRomRange(start, end) ? S_OK : S_FALSE;
}

HRESULT CTargetFunctionKavelc::DoGetMapErrorAction(SHORT* action) { return fxc::Give(action, mapErrorAction_); }

HRESULT CTargetFunctionKavelc::DoSetMapErrorAction(LONG value) {
  // As with the other settings of this kind, -1 is remembered without being sent.
  mapErrorAction_ = static_cast<SHORT>(value);
  // The map error action is the pod's emulation-control bit pair.
  return SendThrough(value != -1 && Connected(), Ice(), [&](CTetherKavelC1ICECommand& ice) {
    return ice.ReadControllerInfo(KavelToTarget(kMapErrorTable, value));
  });
}

HRESULT CTargetFunctionKavelc::DoSetRomEmulationMode() {
  SHORT kind = 0;
  LONG size = 0;
  // When the ROM information ends in a failure code, there is nothing to set and the method
  // reports success.
  if (FAILED(DoGetRomInfo(&kind, &size))) return S_OK;
  const int mapped = KavelToTarget(kRomKindTable, kind);
  ULONG style = 0;
  if (!MemoryStyle(&style)) return dbgfunc::kNotCarriedOut;
  // For kind 1 the size must reach the memory style, unless the style is 64 or the size is 124.
  // Style 128 accepts size 128 and refuses 96. The check precedes the connection test, so a bad
  // combination is refused offline as well.
  if (kind == 1 && !(style == 64 || size == 124 || size >= static_cast<LONG>(style))) return dbgfunc::kNotCarriedOut;
  if (!Connected()) return S_OK;
  CTetherKavelC1ICECommand* ice = Ice();
  if (!ice) return kNoCommandSet;
  const int r = ice->SetRomEmulationMode(mapped, size, static_cast<int>(style));
  return r < 0 ? KavelSetFailed(r) : S_OK;
}

HRESULT CTargetFunctionKavelc::DoAdjustAddress(LONG* address, LONG flags) {
  // Targets of type 5 use the address as it is.
  if (!address || targetType_ == 5) return S_OK;
  // Flag 1 asks whether the offset is needed at all. If one step of the lookup fails, the method
  // falls through and adds the offset.
  if (flags & 1) {
    zc::ComPtr<IDispatch> memory = ThePartners().Command(pilothub::IID_IMemoryCommand);
    IUnknown* found = nullptr;
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_UNKNOWN | VT_BYREF;
    out.ppunkVal = &found;
    // The low 16 bits are passed with their sign: 0x9000 becomes -28672.
    const LONG low = static_cast<SHORT>(*address & 0xFFFF);
    if (memory &&
        zo::Invoke(memory.Get(), "FindMappingInfo", DISPATCH_METHOD, {CComVariant(low), CComVariant(LONG{1}), out}) ==
            S_OK &&
        found) {
      const LONG entry = static_cast<LONG>(pilothub::MapEntryToken(found));
      CTetherMemory* target = ThePartners().Get<CTetherMemory>(kTetherMemory);
      if (target && zo::Invoke(memory.Get(), "IsAddressMapped", DISPATCH_METHOD, {CComVariant(entry)}) == S_OK) {
        ULONG at = 0x0FDE;
        int length = 1, received = 0;
        unsigned char byte = 0;
        // A set bit 1 in the byte read at 0x0FDE leaves the address unchanged; a failed read is
        // treated like a clear bit.
        if (target->ReadMemory(&at, &length, 0, &byte, &received) >= 0 && (byte & 2)) return S_OK;
      }
    }
  }
  // Flag 2 selects the offset for events and adds it without masking. Otherwise the address is
  // masked first, so that bits above the valid range do not mix with the offset.
  if (flags & 2) {
    *address |= eventExecuteOffset_;
  } else {
    *address = static_cast<LONG>(ThePartners().MaskAddress(static_cast<ULONG>(*address))) | executeOffset_;
  }
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DoGetControllerRegisters(LONG a, LONG b, LONG c, LONG d, VARIANT* values) {
  if (!Connected()) return S_FALSE;
  CTetherKavelCommand* kavel = Kavel();
  if (!kavel) return kNoCommandSet;
  // The target call takes pointers to address and count, so it gets local copies and the caller's
  // arguments stay unchanged.
  ULONG address = static_cast<ULONG>(a);
  int count = b, width = 0;
  CDWordArray list;
  const int r =
      kavel->ReadControllerRegister(&address, &count, static_cast<short>(c), static_cast<short>(d), list, &width);
  if (r < 0) return KavelSetFailed(r);
  // Width 0 means that no data came back; the call succeeds and values is left as it was.
  if (width == 0 || !values) return S_OK;
  // Width 2 gives an array of 16-bit elements; other widths give bytes, and the loop cuts each
  // value to the size chosen here.
  const VARTYPE type = width == 2 ? VT_UI2 : VT_UI1;
  SAFEARRAY* array = KavelVector(type, static_cast<std::size_t>(list.GetSize()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(list.GetSize()); ++i) {
    if (type == VT_UI2) {
      USHORT v = static_cast<USHORT>(list[i] & 0xFFFFu);
      SafeArrayPutElement(array, &i, &v);
    } else {
      unsigned char v = static_cast<unsigned char>(list[i] & 0xFFu);
      SafeArrayPutElement(array, &i, &v);
    }
  }
  // The old content is released after the new array is complete, so the earlier returns leave it
  // intact.
  VariantClear(values);
  values->vt = VT_ARRAY | type;
  values->parray = array;
  return S_OK;
}

HRESULT CTargetFunctionKavelc::DoSetControllerRegisters(LONG a, VARIANT values, LONG c, LONG d) {
  if (!Connected()) return S_FALSE;
  CTetherKavelCommand* kavel = Kavel();
  if (!kavel) return kNoCommandSet;
  const VARIANT& v = fxc::Referenced(values);
  CDWordArray list;
  // Without an array the loop is skipped and an empty list is sent.
  LONG lo = 0, hi = -1;
  if (ArrayBounds(v, lo, hi)) {
    const VARTYPE type = static_cast<VARTYPE>(v.vt & VT_TYPEMASK);
    for (LONG i = lo; i <= hi; ++i) {
      ULONG value = 0;
      // Signed elements are read through unsigned variables and not sign-extended: a byte of -1 is
      // sent as 0xFF, a 16-bit -1 as 0xFFFF.
      if (type == VT_UI1 || type == VT_I1) {
        unsigned char x = 0;
        SafeArrayGetElement(v.parray, &i, &x);
        value = x;
      } else if (type == VT_UI2 || type == VT_I2) {
        USHORT x = 0;
        SafeArrayGetElement(v.parray, &i, &x);
        value = x;
      } else if (type == VT_VARIANT) {
        VARIANT x;
        VariantInit(&x);
        SafeArrayGetElement(v.parray, &i, &x);
        value = static_cast<ULONG>(fxc::Payload(x));
        // The element is a copy and may own memory, so it is cleared in each round.
        VariantClear(&x);
      } else {
        SafeArrayGetElement(v.parray, &i, &value);
      }
      list.Add(value);
    }
  }
  ULONG address = static_cast<ULONG>(a);
  const int r = kavel->WriteControllerRegister(&address, list, static_cast<short>(c), static_cast<short>(d));
  return r < 0 ? KavelSetFailed(r) : S_OK;
}

}  // namespace fxlinkkavelc
