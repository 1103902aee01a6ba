/*
 * Answers questions about the debug target, the source service and the object file for the rest of
 * the add-in. Most calls start from the single state behind Addin(): its memory object leads to
 * the manager and execution interfaces, its app to the source service, while section and source
 * objects are created through COM. Interface pointers are fetched afresh for each question and
 * released by ComPtr, so a missing object shows up as a null pointer or a fallback value. Calls by
 * name go through zo::Invoke, with addresses passed as signed LONGs.
 */
#include "context.h"

#include "dbgwin/arrays.h"
#include "com/objbase.h"
#include "dbgfunc/targetkind.h"
#include "dbgwin/errors.h"
#include "dbgwin/profile.h"
#include "dbgwin/scriptargs.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"

namespace instrview {
namespace {

// The result of get_Object is not looked at; callers test the returned pointer, which stays null
// without a host.
zc::ComPtr<IDispatch> SourceService() {
  zc::ComPtr<IDispatch> service;
  if (Addin().app) {
    CComBSTR name("TextDesk.SourceService");
    Addin().app->get_Object(name, service.GetAddressOf());
  }
  return service;
}

// A VARIANT_BOOL property of the source service by name; fallback when
// the service or the property cannot be had.
bool SourceFlag(const char* name, bool fallback) {
  auto service = SourceService();
  if (!service) return fallback;
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep{};
  const HRESULT hr = zo::Invoke(service.Get(), name, DISPATCH_PROPERTYGET, {}, &result, &excep);
  zo::ClearExcepInfo(&excep);
  bool value = fallback;
  // Converted in place, so a property that arrives as a number is accepted too; if the call or the
  // conversion fails, value keeps the fallback.
  if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&result, &result, 0, VT_BOOL)))
    value = result.boolVal != VARIANT_FALSE;
  VariantClear(&result);
  return value;
}

}  // namespace

AddinState& Addin() {
  // Built on the first call and shared by every caller after that; callers get a reference, so
  // what they set is seen everywhere.
  static AddinState state;
  return state;
}

zc::ComPtr<pilothub::IManager> Manager() { return dbgwin::ManagerOf(Addin().memory); }

zc::ComPtr<pilothub::IExecutionCommand> Execution() {
  zc::ComPtr<pilothub::IExecutionCommand> execution;
  if (Addin().memory)
    Addin().memory->QueryInterface(pilothub::IID_IExecutionCommand, reinterpret_cast<void**>(execution.GetAddressOf()));
  return execution;
}

// True also when there is no execution object; with one, S_OK from IsStopped gives false and any
// other result gives true.
bool TargetStopped() {
  auto execution = Execution();
  return !execution || execution->IsStopped() != S_OK;
}

// Without a manager, or when IsNotConnected gives anything but S_OK, the answer is false before
// the execution state is asked for. If the information word cannot be read, the exemption for
// allowWhileRunning does not apply and the target counts as busy.
bool IsTargetBusy(bool allowWhileRunning) {
  auto manager = Manager();
  if (!manager || manager->IsNotConnected() != S_OK) return false;
  if (TargetStopped()) return false;
  if (allowWhileRunning) {
    SHORT word0 = 0;
    if (SUCCEEDED(manager->GetTargetInfoWord0(&word0)) && word0 == dbgfunc::kTargetSimulator) return false;
  }
  return true;
}

bool ReadFromTarget() { return SourceFlag("GetDisasmCodeFromTarget", true); }

bool CheckMachineCodeLength() { return SourceFlag("CheckMachineCodeLength", false); }

HRESULT ReadMemoryDisasm(std::uint32_t address, int length, std::vector<std::uint8_t>& bytes) {
  // Emptied first, so a failed read never leaves the caller with bytes of an earlier one.
  bytes.clear();
  auto service = SourceService();
  if (!service) return E_FAIL;
  VARIANT data;
  VariantInit(&data);
  CComVariant a(static_cast<LONG>(address)), n(static_cast<LONG>(length));
  EXCEPINFO excep{};
  HRESULT hr =
      zo::Invoke(service.Get(), "ReadDisasmMemory", DISPATCH_METHOD, {a, n, zo::ByRef(&data)}, nullptr, &excep);
  // DISP_E_EXCEPTION says only that the server raised an error; its own code is in excep and has
  // to be taken before that is cleared.
  if (hr == DISP_E_EXCEPTION) hr = dbgwin::ExceptionCode(excep);
  zo::ClearExcepInfo(&excep);
  // The bytes are copied out before VariantClear frees the array that holds them.
  if (SUCCEEDED(hr)) bytes = ArrayBytes(data);
  VariantClear(&data);
  return hr;
}

bool TwoInstructionSets() {
  auto manager = Manager();
  // Both low bits must be set: 3 and 7 give true, 1 and 2 give false, and so does the default of
  // 0.
  return (dbgwin::ConfigInt(manager.Get(), "Assemble", "Devtype", 0) & 3) == 3;
}

int MaxInstructionLength() { return TwoInstructionSets() ? 4 : 7; }

std::string FormatAddress(std::uint32_t address) {
  auto manager = Manager();
  BSTR text = nullptr;
  std::string out;
  if (manager && SUCCEEDED(manager->FormatAddress(static_cast<LONG>(address), &text)) && text)
    out = zo::AnsiFromBstr(text);
  // SysFreeString accepts null, so this one exit serves the failed call as well.
  SysFreeString(text);
  return out;
}

void ReportDebuggerError(HRESULT hr, std::uint32_t address, std::uint32_t length) {
  if (SUCCEEDED(hr)) return;
  auto manager = Manager();
  // The message number sits in bits 8 to 15: a code with 0x28 there gives 40, one of the range
  // messages.
  const DWORD number = (static_cast<DWORD>(hr) >> 8) & 0xFFu;
  std::string parameter;
  bool withParameter = false;
  if (dbgwin::IsServerMessageCode(hr)) {
    if (number == 40 || number == 41 || (number >= 96 && number <= 99)) {
      // The end shown is the last byte, not the one after it: 0x1000 with length 4 names 0x1000
      // and 0x1003. A length of 0 is taken as 1, so the end never falls before the start.
      parameter = FormatAddress(address) + " - " + FormatAddress(address + (length ? length : 1) - 1);
      withParameter = true;
    } else if (number == 100 || number == 101) {
      parameter = FormatAddress(address);
      withParameter = true;
    }
  }
  dbgwin::ReportServerError(manager.Get(), hr, kErrorBase, withParameter ? parameter.c_str() : nullptr);
}

// Makes no test for success, unlike the overload with an address; RunCommand checks FAILED before
// it calls.
void ReportDebuggerError(HRESULT hr) {
  auto manager = Manager();
  dbgwin::ReportServerError(manager.Get(), hr, kErrorBase, nullptr);
}

namespace {

const CLSID kClsidOmfSection = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");
const CLSID kClsidOmfSource = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");

zc::ComPtr<IDispatch> OmfObjectAt(const CLSID& clsid, std::uint32_t address, const char* attach) {
  zc::ComPtr<IDispatch> object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch,
                              reinterpret_cast<void**>(object.GetAddressOf()))) ||
      !object)
    return zc::ComPtr<IDispatch>();
  // Anything but a plain S_OK, S_FALSE included, counts as not attached, and the new object is
  // dropped.
  if (zo::Invoke(object.Get(), attach, DISPATCH_METHOD, {CComVariant(static_cast<LONG>(address))}) != S_OK)
    return zc::ComPtr<IDispatch>();
  return object;
}

}  // namespace

zc::ComPtr<IDispatch> SectionAt(std::uint32_t address) {
  return OmfObjectAt(kClsidOmfSection, address, "AttachByModuleAddress");
}

bool IsCodeAddress(std::uint32_t address) {
  auto section = SectionAt(address);
  // The method answers through its HRESULT, so the test is for S_OK itself; SUCCEEDED would take
  // S_FALSE for a yes.
  return section && zo::Invoke(section.Get(), "IsProgram", DISPATCH_METHOD) == S_OK;
}

bool IsCode16Address(std::uint32_t address) {
  auto section = SectionAt(address);
  return section && zo::Invoke(section.Get(), "IsCode16", DISPATCH_METHOD) == S_OK;
}

bool LineRangeAt(std::uint32_t address, std::uint32_t& first, std::uint32_t& end) {
  auto source = OmfObjectAt(kClsidOmfSource, address, "AttachByAddress");
  if (!source) return false;
  LONG line = 0, start = 0, length = 0;
  IDispatch* other = nullptr;
  VARIANT none;
  VariantInit(&none);
  // Built by hand to give the server a place for an object it may return; that object is not used
  // here, only released.
  none.vt = VT_BYREF | VT_DISPATCH;
  none.ppdispVal = &other;
  if (zo::Invoke(source.Get(), "GetLineOfAddress", DISPATCH_METHOD,
                 {CComVariant(static_cast<LONG>(address)), zo::ByRef(&line), none}) != S_OK)
    return false;
  if (other) other->Release();
  if (zo::Invoke(source.Get(), "GetLineAddress", DISPATCH_METHOD,
                 {CComVariant(line), CComVariant(static_cast<LONG>(0)), zo::ByRef(&start)}) != S_OK ||
      zo::Invoke(source.Get(), "GetStatementLength", DISPATCH_METHOD,
                 {CComVariant(line), CComVariant(static_cast<LONG>(0)), zo::ByRef(&length)}) != S_OK ||
      length <= 0)
    return false;
  // Written only after all three calls succeeded, so the caller's variables are unchanged on
  // FALSE. A length of 0 or less was refused above, so the range is not empty: start 0x100 with
  // length 6 gives 0x100 and 0x106.
  first = static_cast<std::uint32_t>(start);
  end = first + static_cast<std::uint32_t>(length);
  return true;
}

VARIANT ByteArray(const std::vector<std::uint8_t>& bytes) {
  VARIANT v;
  VariantInit(&v);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  // The caller gets an empty VARIANT when the array cannot be made; otherwise v owns the array.
  if (!array) return v;
  for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i) {
    BYTE b = bytes[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &b);
  }
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = array;
  return v;
}

std::vector<std::uint8_t> ArrayBytes(const VARIANT& value) {
  std::vector<std::uint8_t> bytes;
  const VARIANT& v = dbgwin::Referred(value);
  if (v.vt == VT_UI1) return {v.bVal};
  // With VT_BYREF the VARIANT holds a pointer to the array pointer, hence the extra step. The
  // value means something only for an array type, which is checked before it is used; other types
  // give no bytes.
  SAFEARRAY* array = (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
  if (v.vt & VT_ARRAY) dbgwin::ReadByteArray(array, bytes);
  return bytes;
}

}  // namespace instrview
