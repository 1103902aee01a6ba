// The debugger link: partner pointers, debugger-state queries, message
// display and the instruction-set, expression and object-file helpers.
#include "textdesk/dbglink.h"

#include <cstdio>
#include <cstdlib>

#include "addin/addin.h"
#include "dbgcall.h"
#include "internal.h"
#include "tagcalls.h"
#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "scribeconf/scribeconf.h"
#include "textdesk/debugoption.h"
#include "textdesk/doctemplates.h"
#include "win/error.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "textdesk/sourcepath.h"
#include "win/kobject.h"

namespace textdesk {

using dbgcall::Call;
using dbgcall::Long;
using dbgcall::Ref;

const CLSID kClsidDebugItem = zc::MakeGuid("{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}");
const IID kIidDebuggerObject = zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}");
const CLSID kClsidOmfSource = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");
const IID kIidOmfSource = zc::MakeGuid("{9B4B99D5-0917-11D4-A140-080090000179}");
const CLSID kClsidOmfFunction = zc::MakeGuid("{4E762AF5-0386-11D4-A13A-080090000179}");
const IID kIidOmfFunction = zc::MakeGuid("{4E762AF6-0386-11D4-A13A-080090000179}");
const IID kIidOmfModule = zc::MakeGuid("{1D7658B1-00BF-11D4-A138-080090000179}");
const CLSID kClsidOmfModule = zc::MakeGuid("{1D7658B2-00BF-11D4-A138-080090000179}");
const CLSID kClsidOmfSymbol = zc::MakeGuid("{49545102-0513-11D4-A13D-080090000179}");
const IID kIidOmfSymbol = zc::MakeGuid("{49545101-0513-11D4-A13D-080090000179}");
const IID kIidEvalResult = zc::MakeGuid("{038BCD89-3DA9-11D4-A177-080090000179}");
const IID kIidDebugCommon = zc::MakeGuid("{AF5429E5-DB60-4C91-8829-C1D3FE2D625F}");

namespace {

const CLSID kClsidOmfSection = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");
const IID kIidOmfSection = zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}");

OmfObjectFactory g_omfFactory = nullptr;

// A member that fills one long; fallback when the call fails.
LONG AskLong(IDispatch* object, const char* member, std::initializer_list<VARIANT> in, LONG fallback,
             HRESULT* hrOut = nullptr) {
  LONG value = fallback;
  std::vector<VARIANT> args(in);
  args.push_back(Ref(&value));
  HRESULT hr = E_POINTER;
  DISPID id = 0;
  if (object) hr = zo::GetDispId(object, member, &id);
  if (SUCCEEDED(hr)) hr = zo::Invoke(object, id, DISPATCH_METHOD, args.data(), args.size());
  if (hrOut) *hrOut = hr;
  return FAILED(hr) ? fallback : value;
}

zc::ComPtr<IDispatch> NewOmfObject(const CLSID& clsid, const IID& iid) {
  zc::ComPtr<IDispatch> object;
  if (FAILED(CreateOmfObject(clsid, iid, reinterpret_cast<void**>(&object)))) return nullptr;
  return object;
}

// The IDebugCommon side of a command object, or the failure of the query.
HRESULT DebugCommonOf(IDispatch* command, zc::ComPtr<IUnknown>& common) {
  if (!command) return E_POINTER;
  return command->QueryInterface(kIidDebugCommon, reinterpret_cast<void**>(&common));
}

// Calls a named function of a command object's IDebugCommon.
// IDebugCommon is a plain interface: its members go through the vtable.
HRESULT CallNamedFunction(IUnknown* common, const char* name, const VARIANT& argument, VARIANT* result) {
  auto* debug = static_cast<pilothub::IDebugCommon*>(common);
  LONG id = 0;
  BSTR text = zo::BstrFromAnsi(name);
  const HRESULT hr = debug->GetFunctionIdByName(text, &id);
  SysFreeString(text);
  if (FAILED(hr)) return hr;
  return debug->CallFunction(id, argument, result);
}

}  // namespace

DebuggerPartners& Partners() {
  static DebuggerPartners partners;
  return partners;
}

IDispatch* OutputService() {
  DebuggerPartners& partners = Partners();
  if (partners.logPane) return partners.logPane.Get();
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return nullptr;
  BSTR name = zo::BstrFromAnsi("LogPane.Service");
  IDispatch* object = nullptr;
  if (SUCCEEDED(app->get_Object(name, &object)) && object) {
    zc::ComPtr<IDispatch> service;
    if (SUCCEEDED(object->QueryInterface(zc::MakeGuid("{07683B30-3DEA-11D4-95BB-0080451131D7}"),
                                         reinterpret_cast<void**>(&service))))
      partners.logPane = service;
    object->Release();
  }
  SysFreeString(name);
  return partners.logPane.Get();
}

void SetOmfObjectFactory(OmfObjectFactory factory) { g_omfFactory = factory; }

HRESULT CreateOmfObject(const CLSID& clsid, const IID& iid, void** object) {
  *object = nullptr;
  if (g_omfFactory) return g_omfFactory(clsid, iid, object);
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

// --- debugger-state queries ---

BOOL IsTargetConnected() {
  IDispatch* m = Partners().manager.Get();
  return m && Call(m, "IsNotConnected") == S_OK;
}

BOOL IsTargetRunning() {
  if (!IsTargetConnected()) return FALSE;
  IDispatch* e = Partners().executionCommand.Get();
  if (!e) return FALSE;
  // The execution command's run-state member answers S_OK while running.
  return Call(e, "IsStopped") == S_OK;
}

CString FormatTargetAddress(DWORD address) {
  IDispatch* m = Partners().manager.Get();
  BSTR text = nullptr;
  if (!m || FAILED(Call(m, "FormatAddress", {Long(static_cast<LONG>(address)), Ref(&text)}))) {
    SysFreeString(text);
    return CString();
  }
  CString out = AnsiText(text);
  SysFreeString(text);
  return out;
}

DWORD GetTargetMaxAddress() { return static_cast<DWORD>(AskLong(Partners().manager.Get(), "GetMaxAddress", {}, 0)); }

BOOL IsAddressRangeInTarget(DWORD start, DWORD length) {
  const DWORD max = GetTargetMaxAddress();
  if (max < start) return FALSE;
  const DWORD end = length == 0 ? start : start + length - 1;
  return end <= max && end >= start;
}

namespace {

zc::ComPtr<IDispatch> SectionAt(DWORD address) {
  zc::ComPtr<IDispatch> section = NewOmfObject(kClsidOmfSection, kIidOmfSection);
  if (!section || Call(section.Get(), "AttachByAddress", {Long(static_cast<LONG>(address))}) != S_OK) return nullptr;
  return section;
}

}  // namespace

BOOL IsProgramAddress(DWORD address) {
  zc::ComPtr<IDispatch> section = SectionAt(address);
  return section && Call(section.Get(), "IsProgram") == S_OK;
}

BOOL GetSectionEndAt(DWORD address, DWORD& last) {
  zc::ComPtr<IDispatch> section = SectionAt(address);
  HRESULT hr = E_FAIL;
  const LONG end = section ? AskLong(section.Get(), "GetEndAddress", {}, -1, &hr) : -1;
  if (FAILED(hr)) return FALSE;
  last = static_cast<DWORD>(end);
  return TRUE;
}

void ShowSystemErrorMessage(HRESULT code) {
  char text[261] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code), 0, text,
                 sizeof text - 1, nullptr);
  ShowMessage(CString(text), MB_OK);
}

// --- messages and errors ---

CString GetMessageText(DWORD code) {
  CString key;
  key.Format("0x%lx", static_cast<unsigned long>(code));
  return ScribeConf_GetProfileMessage(key, CString());
}

DWORD ToIdeMessageCode(DWORD code) { return (code & 0xE000FFFFu) | 0x010F0000u; }

void ShowIdeMessage(DWORD code, const CString& text) {
  IDispatch* m = Partners().manager.Get();
  if (!m) return;
  std::string flat(static_cast<const char*>(text));
  for (char& c : flat)
    if (c == '\n') c = ' ';
  CComVariant textArg(flat.c_str());
  Call(m, "ShowErrorMessage", {Long(static_cast<LONG>(ToIdeMessageCode(code))), textArg});
}

void ReportMessage(DWORD code, const CString& argument) {
  // The message text is a format with one string argument; only "%s" is
  // filled, every other '%' stays as it is.
  const std::string pattern(static_cast<const char*>(GetMessageText(code)));
  std::string out;
  bool filled = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (!filled && pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      out += static_cast<const char*>(argument);
      filled = true;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  ShowIdeMessage(code & ~0xFFu, CString(out.c_str()));
}

BOOL IsDebuggerErrorCode(HRESULT code) {
  const auto c = static_cast<DWORD>(code);
  return code < 0 && (c & 0x7F0000u) == 0x40000u && ((c >> 8) & 0xFFu) > 1;
}

BOOL ReportDebuggerError(HRESULT result, DWORD start, DWORD length) {
  if (result >= 0) return TRUE;
  if (!IsDebuggerErrorCode(result)) {
    ShowSystemErrorMessage(result);
    return FALSE;
  }
  IDispatch* m = Partners().manager.Get();
  if (!m) return FALSE;
  CString parameter;
  switch ((static_cast<DWORD>(result) >> 8) & 0xFFu) {
    case 40:
    case 41:
    case 96:
    case 97:
    case 98:
    case 99:
      parameter = FormatTargetAddress(start) + " - " + FormatTargetAddress(start + length - 1);
      break;
    case 100:
    case 101:
      parameter = FormatTargetAddress(start);
      break;
    default:
      break;
  }
  CComVariant textArg(static_cast<const char*>(parameter));
  Call(m, "ShowErrorMessage", {Long(static_cast<LONG>(0xE10F0000u | (static_cast<DWORD>(result) & 0xFFFFu))), textArg});
  return FALSE;
}

void ReportDispatchError(HRESULT status) {
  IDispatch* m = Partners().manager.Get();
  if (IsDebuggerErrorCode(status) && m) {
    CComVariant none("");
    Call(m, "ShowErrorMessage", {Long(static_cast<LONG>(0xE10F0000u | (static_cast<DWORD>(status) & 0xFFFFu))), none});
    return;
  }
  ShowSystemErrorMessage(status);
}

// --- events ---
// The server names an event's kind code GetItemKind.

BOOL IsEventPointItem(LONG event) {
  IDispatch* e = Partners().eventCommand.Get();
  if (!e) return FALSE;
  if (Call(e, "IsEventPoint", {Long(event)}) == S_OK) return TRUE;
  HRESULT hr = E_FAIL;
  const LONG kind = AskLong(e, "GetItemKind", {Long(event)}, -1, &hr);
  return SUCCEEDED(hr) && kind == 9;
}

BOOL IsUnassignedEvent(LONG event) {
  HRESULT hr = E_FAIL;
  const LONG kind =
      AskLong(Partners().eventCommand.Get(), "GetItemKind", {tagcalls::Handle(static_cast<DWORD>(event))}, -1, &hr);
  return SUCCEEDED(hr) && kind == 8;
}

int GetEventSensitivity() {
  if (IsTargetConnected()) return AskLong(Partners().eventCommand.Get(), "GetSensitive", {}, 1);
  IDispatch* m = Partners().manager.Get();
  if (!m) return 0;
  CComVariant profile(""), section("Event"), key("Sensitive");
  return AskLong(m, "GetProfileInt", {profile, section, key, Long(0)}, 0);
}

BOOL IsEventSetRunEnabled(const VARIANT& argument) {
  zc::ComPtr<IUnknown> common;
  if (FAILED(DebugCommonOf(Partners().eventCommand.Get(), common))) return FALSE;
  CComVariant result;
  return SUCCEEDED(CallNamedFunction(common.Get(), "IsEnableEventSetRun", argument, &result));
}

// --- target and instruction sets ---

LONG GetTargetInfoWord0() { return AskLong(Partners().manager.Get(), "GetTargetInfoWord0", {}, 0); }

BOOL CanReadWhileRunning() { return (GetTargetInfoWord0() & 0xFFFF) == 2; }

BOOL IsDualIsaDevice() {
  IDispatch* m = Partners().manager.Get();
  if (!m) return FALSE;
  CComVariant section("Assemble"), key("Devtype");
  return (AskLong(m, "GetConfigInt", {section, key, Long(0)}, 0) & 3) == 3;
}

DWORD GetAddressMask() {
  const DWORD max = GetTargetMaxAddress();
  return IsDualIsaDevice() ? (max & ~1u) : max;
}

DWORD ClampToMaxAddress(DWORD address) {
  const DWORD max = GetTargetMaxAddress();
  return address < max ? address : max;
}

int GetMaxInstructionLength() { return IsDualIsaDevice() ? 4 : 7; }

namespace {

// The given mode when it is 0 or 1, else the instruction set of the
// program section at the address: its kind is 1 for 16-bit code and 2 for
// 32-bit code.
WORD ModeOrProgramKind(DWORD address, WORD mode) {
  if (mode == 0 || mode == 1) return mode;
  HRESULT hr = E_FAIL;
  const LONG kind = AskLong(Partners().omf.Get(), "GetSectionKindAt", {Long(static_cast<LONG>(address))}, 0, &hr);
  if (hr != S_OK) return kIsaUnknown;
  return kind == 2 ? 0 : kind == 1 ? 1 : kIsaUnknown;
}

}  // namespace

WORD GetIsaModeAtAddress(DWORD address, WORD mode) { return IsDualIsaDevice() ? ModeOrProgramKind(address, mode) : 0; }

WORD GetProgramIsaMode(DWORD address, WORD mode) {
  return IsDualIsaDevice() ? ModeOrProgramKind(address, mode) : kIsaUnknown;
}

HRESULT ReadMemoryForDisassembly(DWORD address, VARIANT& bytes) {
  zc::ComPtr<IUnknown> common;
  HRESULT hr = DebugCommonOf(Partners().memoryCommand.Get(), common);
  if (FAILED(hr)) return hr;
  VARIANT where;
  where.vt = VT_UI4;
  where.ulVal = address;
  return CallNamedFunction(common.Get(), "MemoryReadDisasm", where, &bytes);
}

WORD GetInstructionLengthAt(DWORD address, WORD mode) {
  if (IsDualIsaDevice()) return GetIsaModeAtAddress(address, mode) != 0 ? 2 : 4;
  CComVariant bytes;
  if (FAILED(ReadMemoryForDisassembly(address, bytes))) return 1;
  SHORT length = 0;
  if (FAILED(Call(Partners().memoryCommand.Get(), "GetInstructionLength", {Long(mode), bytes, Ref(&length)}))) return 1;
  return static_cast<WORD>(length);
}

DWORD AlignToInstruction(DWORD address, WORD mode) {
  if (IsDualIsaDevice()) return GetProgramIsaMode(address, mode) != 0 ? (address & ~1u) : (address & ~3u);
  if (!IsProgramAddress(address)) return address;
  zc::ComPtr<IDispatch> source = NewOmfObject(kClsidOmfSource, kIidOmfSource);
  if (!source || Call(source.Get(), "AttachByAddress", {Long(static_cast<LONG>(address))}) != S_OK) return address;
  LONG line = 0;
  IDispatch* other = nullptr;
  if (FAILED(Call(source.Get(), "GetLineOfAddress", {Long(static_cast<LONG>(address)), Ref(&line), Ref(&other)})) ||
      line < 1) {
    if (other) other->Release();
    return address;
  }
  if (other) {
    zc::ComPtr<IDispatch> asSource;
    if (SUCCEEDED(other->QueryInterface(kIidOmfSource, reinterpret_cast<void**>(&asSource)))) source = asSource;
    other->Release();
  }
  for (LONG index = 0; index < 100; ++index) {
    LONG start = 0, length = 0;
    if (FAILED(Call(source.Get(), "GetLineAddress", {Long(line), Long(index), Ref(&start)}))) return address;
    IDispatch* otherSource = nullptr;  // the "other" out object is not used here
    const HRESULT lengthResult =
        Call(source.Get(), "GetStatementLengthAt", {Long(start), Ref(&length), Ref(&otherSource)});
    if (otherSource) otherSource->Release();
    if (FAILED(lengthResult)) return address;
    const auto s = static_cast<DWORD>(start);
    const DWORD end = s + static_cast<DWORD>(length);
    if (s <= address && address < end) {
      DWORD a = s;
      for (;;) {
        const DWORD n = GetInstructionLengthAt(a, 0);
        if (n == 0 || a + n >= end || a + n > address) return a;
        a += n;
      }
    }
  }
  return address;
}

LONG IsDisassemblyFromTarget() {
  zc::ComPtr<IUnknown> common;
  if (FAILED(DebugCommonOf(Partners().memoryCommand.Get(), common))) return 1;
  CComVariant result;
  VARIANT empty;
  empty.vt = VT_EMPTY;
  if (FAILED(CallNamedFunction(common.Get(), "GetMemoryReadDisasmFlag", empty, &result))) return 1;
  if (FAILED(VariantChangeType(&result, &result, 0, VT_I4))) return 1;
  return result.lVal;
}

// --- expressions ---

DWORD EvaluateAddressText(const CString& text, BOOL asAddress, WORD mode) {
  constexpr DWORD kNone = 0xFFFFFFFFu;
  if ((IsTargetRunning() && !CanReadWhileRunning()) || text.IsEmpty()) return kNone;
  IDispatch* evaluate = Partners().evaluate.Get();
  if (!evaluate) return static_cast<DWORD>(std::strtoul(static_cast<const char*>(text), nullptr, 0));
  CComVariant textArg(static_cast<const char*>(text));
  IDispatch* result = nullptr;
  // The object-file manager's evaluator: the raw evaluation gives a
  // variable's address, the value evaluation its value.  A number, a
  // function or an address expression has no address of its own: as an
  // address it is its value.
  HRESULT evaluated = Call(evaluate, asAddress ? "EvaluateRaw" : "EvaluateValue", {textArg, Ref(&result)});
  if (evaluated != S_OK && asAddress) {
    if (result) result->Release();
    result = nullptr;
    evaluated = Call(evaluate, "EvaluateValue", {textArg, Ref(&result)});
  }
  if (evaluated != S_OK || !result) {
    if (result) result->Release();
    return kNone;
  }
  zc::ComPtr<IDispatch> held;
  held.Attach(result);
  zc::ComPtr<IDispatch> evalResult;
  if (FAILED(held->QueryInterface(kIidEvalResult, reinterpret_cast<void**>(&evalResult)))) return kNone;
  HRESULT hr = E_FAIL;
  const LONG kind = AskLong(evalResult.Get(), "GetKind", {}, 0, &hr);
  if (FAILED(hr)) return kNone;
  const char* member = kind == 1                ? "GetInteger"
                       : kind == 5 || kind == 6 ? "GetAddress"
                       : kind == 7              ? "GetSymbolAddress"
                                                : nullptr;
  if (!member) return kNone;
  const auto value = static_cast<DWORD>(AskLong(evalResult.Get(), member, {}, -1));
  return value == kNone ? kNone : AlignToInstruction(value, mode);
}

BOOL IsRegisterName(const CString& name) {
  IDispatch* r = Partners().registerCommand.Get();
  if (!r) return FALSE;
  CComVariant nameArg(static_cast<const char*>(name));
  LONG index = 0;
  VARIANT bank;
  bank.vt = VT_I2;
  bank.iVal = -1;
  return SUCCEEDED(Call(r, "GetRegisterIndex", {nameArg, bank, Ref(&index)}));
}

CString EvaluateToText(const CString& expression, int radixOverride, BOOL& failed) {
  failed = FALSE;
  IDispatch* evaluate = Partners().evaluate.Get();
  if ((IsTargetRunning() && !CanReadWhileRunning()) || expression.IsEmpty() || !evaluate) return CString();
  int radix = static_cast<int>(GetDisplayRadix());
  if (radixOverride == 16 && radix == 1) radix = 5;
  CComVariant textArg(static_cast<const char*>(expression));
  BSTR text = nullptr;
  const HRESULT hr = Call(evaluate, "EvaluateValueInScope", {textArg, Long(radix), Ref(&text)});
  CString out;
  if (hr == 0x4FF21) {
    out = GetMessageText(0x40000003);
    failed = TRUE;
  } else if (SUCCEEDED(hr)) {
    out = AnsiText(text);
  }
  SysFreeString(text);
  return out;
}

// --- object-file look-ups ---

zc::ComPtr<IDispatch> GetSourceObjectFor(const CString& path, bool tryBareName) {
  zc::ComPtr<IDispatch> source = NewOmfObject(kClsidOmfSource, kIidOmfSource);
  if (!source) return nullptr;
  CComVariant full(static_cast<const char*>(path));
  if (Call(source.Get(), "AttachByName", {full}) == S_OK) return source;
  if (tryBareName) {
    CString bare = path;
    StripDirectory(bare);
    CComVariant bareArg(static_cast<const char*>(bare));
    if (Call(source.Get(), "AttachByName", {bareArg}) == S_OK) return source;
  }
  return nullptr;
}

bool LineHasStatement(IDispatch* source, LONG line) {
  if (!source) return false;
  CComVariant value;
  const HRESULT hr = Call(source, "IsStatementStart", {Long(line)}, &value);
  return value.vt == VT_I4 ? value.lVal != 0 : hr == S_OK;
}

LONG FindFunctionLine(IDispatch* source, const CString& name, DWORD& address) {
  address = 0xFFFFFFFFu;
  if (!source) return 0;
  IDispatch* module = nullptr;
  if (FAILED(Call(source, "GetModule", {Ref(&module)})) || !module) return 0;
  zc::ComPtr<IDispatch> heldModule;
  heldModule.Attach(module);
  zc::ComPtr<IDispatch> asModule;
  if (FAILED(heldModule->QueryInterface(kIidOmfModule, reinterpret_cast<void**>(&asModule)))) return 0;
  CComVariant nameArg(static_cast<const char*>(name));
  IDispatch* function = nullptr;
  if (Call(asModule.Get(), "GetFunctionInModule", {nameArg, Ref(&function)}) != S_OK || !function) {
    if (function) function->Release();
    return 0;
  }
  zc::ComPtr<IDispatch> heldFunction;
  heldFunction.Attach(function);
  zc::ComPtr<IDispatch> asFunction;
  if (FAILED(heldFunction->QueryInterface(kIidOmfFunction, reinterpret_cast<void**>(&asFunction)))) return 0;
  LONG start = 0;
  if (FAILED(Call(asFunction.Get(), "GetStartAddress", {Ref(&start)}))) return 0;
  address = static_cast<DWORD>(start);
  LONG line = 0;
  IDispatch* other = nullptr;  // the "other" out object is not used here
  const HRESULT hr = Call(source, "GetLineOfAddress", {Long(start), Ref(&line), Ref(&other)});
  if (other) other->Release();
  return hr == S_OK ? line : 0;
}

namespace {

zc::ComPtr<IDispatch> AttachedFunction(const char* member, std::initializer_list<VARIANT> args) {
  zc::ComPtr<IDispatch> function = NewOmfObject(kClsidOmfFunction, kIidOmfFunction);
  if (!function || Call(function.Get(), member, args) != S_OK) return nullptr;
  return function;
}

}  // namespace

zc::ComPtr<IDispatch> CreateFunctionObject(const CString& name, DWORD address) {
  CComVariant nameArg(static_cast<const char*>(name));
  return AttachedFunction("AttachByQualifiedName", {nameArg, Long(static_cast<LONG>(address))});
}

zc::ComPtr<IDispatch> CreateFunctionObjectAt(DWORD address) {
  return AttachedFunction("AttachByAddress", {Long(static_cast<LONG>(address))});
}

CString GetDataTipText(const CString& expression, const CString& following, LONG line, const CString& sourceName,
                       IDispatch* sourceObject, bool assemblerContext) {
  IDispatch* evaluate = Partners().evaluate.Get();
  if (!evaluate) return CString();
  CComVariant exprArg(static_cast<const char*>(expression)), nameArg(static_cast<const char*>(sourceName));
  LONG kind = 0;
  if (Call(evaluate, "EvaluateList", {exprArg, nameArg, Long(line), Ref(&kind)}) != S_OK) return CString();
  if (kind == 2) {
    if (following != "(" || !sourceObject) return CString();
    LONG start = -1;
    if (FAILED(Call(sourceObject, "GetLineAddress", {Long(line), Long(0), Ref(&start)}))) start = -1;
    zc::ComPtr<IDispatch> function = CreateFunctionObject(expression, static_cast<DWORD>(start));
    if (!function) return CString();
    BSTR text = nullptr;
    CString out;
    if (SUCCEEDED(Call(function.Get(), "GetCallText", {Long(static_cast<LONG>(GetDisplayRadix())), Ref(&text)})))
      out = AnsiText(text);
    SysFreeString(text);
    return out;
  }
  BOOL failed = FALSE;
  CString value = EvaluateToText(expression, 0, failed);
  if (value.IsEmpty() && assemblerContext && IsRegisterName(expression)) {
    BOOL second = FALSE;
    value = EvaluateToText("$" + expression, 16, second);
  }
  if (!failed && !value.IsEmpty()) return expression + " = " + value;
  return value;
}

// --- files and paths ---

namespace {

std::string::size_type NameStart(const std::string& p) {
  const auto slash = p.find_last_of("\\/:");
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

CString GetShortPath(const CString& path) {
  // Of the full path: ".\a.c", "..\w\a.c", "C:\w\.\a.c" and "\w\a.c" name
  // the file "C:\w\a.c" names.
  const CString full = GetFullPathFromFolder(path, CString());
  const DWORD needed = GetShortPathNameA(full, nullptr, 0);
  if (needed == 0) return path;
  std::string buffer(needed, '\0');
  const DWORD got = GetShortPathNameA(full, buffer.data(), needed);
  if (got == 0 || got >= needed) return path;
  buffer.resize(got);
  // One spelling per file: the system keeps the drive letter as given.
  if (buffer.size() >= 2 && buffer[1] == ':' && buffer[0] >= 'a' && buffer[0] <= 'z') buffer[0] -= 'a' - 'A';
  return CString(buffer.c_str());
}

void SplitExtension(const CString& path, CString& base, CString& extension) {
  const std::string p(static_cast<const char*>(path));
  const auto dot = p.find_last_of('.');
  if (dot == std::string::npos || dot < NameStart(p)) {
    base = path;
    extension = CString();
    return;
  }
  base = CString(p.substr(0, dot).c_str());
  extension = CString(p.substr(dot + 1).c_str());
}

void StripDirectory(CString& path) {
  const std::string p(static_cast<const char*>(path));
  path = CString(p.substr(NameStart(p)).c_str());
}

void GetShortDirectory(const CString& path, CString& out) {
  const std::string p(static_cast<const char*>(GetShortPath(path)));
  out = CString(p.substr(0, NameStart(p)).c_str());
}

BOOL FileExists(const CString& path) {
  if (path.IsEmpty()) return FALSE;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(file);
  return TRUE;
}

BOOL FindInProject(CString& path) {
  IDispatch* view = Partners().fileView.Get();
  if (path.IsEmpty() || !view) return FALSE;
  CComVariant project(""), pathArg(static_cast<const char*>(path));
  BSTR value = nullptr;
  const HRESULT hr = Call(view, "GetFileData", {project, pathArg, Ref(&value)});
  const CString found = AnsiText(value);
  SysFreeString(value);
  if (FAILED(hr) || found.IsEmpty()) return FALSE;
  // The project lists its files relative to its folder: the answer is made
  // full there, not against the process's current folder.
  if (!zw::IsAbsolutePath(static_cast<const char*>(found))) {
    std::string folder = static_cast<const char*>(GetDefaultSourceFolder());
    if (!folder.empty()) {
      if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
      const std::string full = zw::FullWindowsPath(folder + static_cast<const char*>(found));
      if (!full.empty()) {
        path = full.c_str();
        return TRUE;
      }
    }
  }
  path = found;
  return TRUE;
}

BOOL IsExcludedFromBuild(const CString& path) {
  IDispatch* view = Partners().fileView.Get();
  if (!view) return FALSE;
  CComVariant project(""), config(""), pathArg(static_cast<const char*>(path));
  SHORT excluded = 0;
  VARIANT out;
  out.vt = VT_BYREF | VT_BOOL;
  out.pboolVal = &excluded;
  return SUCCEEDED(Call(view, "IsFileExcluded", {project, config, pathArg, out})) && excluded == VARIANT_TRUE;
}

// --- automation arrays ---

namespace {

SAFEARRAY* ArrayOf(const VARIANT& value) {
  if (!(value.vt & VT_ARRAY)) return nullptr;
  return (value.vt & VT_BYREF) ? (value.pparray ? *value.pparray : nullptr) : value.parray;
}

template <class T>
int PutVector(const std::vector<T>& values, VARTYPE vt, VARIANT& out) {
  VariantClear(&out);
  if (values.empty()) return 0;
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size()));
  if (!array) return 0;
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    T copy = values[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &copy);
  }
  out.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  out.parray = array;
  return static_cast<int>(values.size());
}

}  // namespace

void InitEmptyByteString(std::vector<BYTE>& bytes) { bytes.assign(1, 0); }

int VariantToByteArray(const VARIANT& value, std::vector<BYTE>& bytes) {
  SAFEARRAY* array = ArrayOf(value);
  LONG low = 0, high = -1;
  if (!array || FAILED(SafeArrayGetLBound(array, 1, &low)) || FAILED(SafeArrayGetUBound(array, 1, &high))) return 0;
  for (LONG i = low; i <= high; ++i) {
    BYTE b = 0;
    if (SUCCEEDED(SafeArrayGetElement(array, &i, &b))) bytes.push_back(b);
  }
  return static_cast<int>(high - low + 1);
}

int ByteArrayToVariant(const std::vector<BYTE>& bytes, VARIANT& value) { return PutVector(bytes, VT_UI1, value); }

int IntArrayToVariant(const std::vector<int>& values, VARIANT& value) {
  std::vector<LONG> longs(values.begin(), values.end());
  return PutVector(longs, VT_I4, value);
}

int StringArrayToVariant(const std::vector<CString>& values, VARIANT& value) {
  VariantClear(&value);
  if (values.empty()) return 0;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(values.size()));
  if (!array) return 0;
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    BSTR text = zo::BstrFromAnsi(static_cast<const char*>(values[static_cast<std::size_t>(i)]));
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  value.vt = VT_ARRAY | VT_BSTR;
  value.parray = array;
  return static_cast<int>(values.size());
}

void VariantToStringArray(const VARIANT& value, std::vector<CString>& values) {
  values.clear();
  if ((value.vt & ~VT_BYREF) != (VT_ARRAY | VT_BSTR)) return;
  SAFEARRAY* array = ArrayOf(value);
  LONG low = 0, high = -1;
  if (!array || FAILED(SafeArrayGetLBound(array, 1, &low)) || FAILED(SafeArrayGetUBound(array, 1, &high))) return;
  for (LONG i = low; i <= high; ++i) {
    BSTR text = nullptr;
    if (SUCCEEDED(SafeArrayGetElement(array, &i, &text))) values.push_back(AnsiText(text));
    SysFreeString(text);
  }
}

int DWordArrayToVariant(const std::vector<DWORD>& values, VARIANT& value) {
  std::vector<ULONG> copy(values.begin(), values.end());
  return PutVector(copy, VT_UI4, value) == 0 ? 1 : 0;
}

// --- position history ---

void CSourceHistoryList::Add(const CString& path, const CString& function, LONG line, DWORD frameAddress, DWORD address,
                             DWORD mode) {
  auto entry = std::make_unique<SourceHistoryEntry>();
  entry->path = path;
  entry->function = function;
  entry->line = line;
  entry->frameAddress = frameAddress;
  entry->address = address;
  entry->mode = mode;
  if (entries_.empty()) {
    entries_.push_back(std::move(entry));
    current_ = 0;
    return;
  }
  entries_.resize(current_ + 1);
  entries_.push_back(std::move(entry));
  current_ = entries_.size() - 1;
}

BOOL CSourceHistoryList::Back(SourceHistoryEntry& out) {
  if (!CanGoBack()) return FALSE;
  --current_;
  out = *entries_[current_];
  return TRUE;
}

BOOL CSourceHistoryList::Forward(SourceHistoryEntry& out) {
  if (!CanGoForward()) return FALSE;
  ++current_;
  out = *entries_[current_];
  return TRUE;
}

}  // namespace textdesk
