// The call stack: the walk after each stop, the frame list with its
// selection, and the operations that read frames and registers.
#include <algorithm>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "fxcommon/omf.h"
#include "fxexecution/executionvorn.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"
#include "win/handles.h"
#include "win/text.h"

namespace fxexec {

namespace {

constexpr HRESULT kFrameRefused = dbgfunc::kNotCarriedOut;
constexpr LONG kNotifyFrameChanged = 0x2012;
constexpr int kDeepest = 1000;

using pilothub::ICallStackInfo;

ICallStackInfo* AsFrame(IUnknown* frame) { return static_cast<ICallStackInfo*>(frame); }

HRESULT CallOn(IDispatch* object, const char* name, std::initializer_list<VARIANT> args) {
  if (!object) return E_POINTER;
  return zo::Invoke(object, name, DISPATCH_METHOD, args);
}

std::string NameOf(IDispatch* object, const char* member) {
  BSTR name = nullptr;
  if (!object || FAILED(zo::Invoke(object, member, DISPATCH_METHOD, {zo::ByRef(&name)}))) return {};
  std::string text = zo::TakeText(name);
  return text;
}

LONG LongOf(IDispatch* object, const char* member, LONG fallback) {
  LONG value = fallback;
  if (!object || zo::Invoke(object, member, DISPATCH_METHOD, {zo::ByRef(&value)}) != S_OK) return fallback;
  return value;
}

// The bytes of the arguments a caller stacked for a function: each type of
// the function's argument list (attached at the caller's address) from the
// fourth on, and any earlier one larger than 4 bytes.
LONG StackedArgumentBytes(IDispatch* function, IDispatch* type, LONG callerPc) {
  CComVariant indexes;
  if (!function || !type ||
      zo::Invoke(function, "GetArgumentTypeIndexes", DISPATCH_METHOD, {zo::ByRef(static_cast<VARIANT*>(&indexes))}) !=
          S_OK ||
      (indexes.vt & VT_ARRAY) == 0 || !indexes.parray)
    return 0;
  const VARTYPE element = indexes.vt & ~VT_ARRAY;
  if (element != VT_I4 && element != VT_UI4) return 0;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(indexes.parray, 1, &low);
  SafeArrayGetUBound(indexes.parray, 1, &high);
  LONG bytes = 0;
  for (LONG at = low; at <= high; ++at) {
    LONG index = 0;
    if (FAILED(SafeArrayGetElement(indexes.parray, &at, &index))) continue;
    if (CallOn(type, "AttachByIndex", {CComVariant(index), CComVariant(callerPc)}) != S_OK) continue;
    const LONG size = LongOf(type, "GetSize", 0);
    if (at - low >= 3 || size > 4) bytes += size;
  }
  return bytes;
}

}  // namespace

HRESULT CExecutionFunctionVorn::BeginFinish(LONG& pc) {
  HRESULT hr = DoGetProgramCounter(&pc);
  if (hr != S_OK) return hr;
  hr = CheckFinishFunction(pc);
  if (hr != S_OK) return hr;
  PrepareTrace();
  return S_OK;
}

LONG CExecutionFunctionVorn::CallerReturnAddress() const {
  LONG address = -1;
  if (frames_.size() >= 2) static_cast<pilothub::ICallStackInfo*>(frames_[1])->get_Address(&address);
  return address;
}

// Whether the program counter lies in frame 0's function: S_OK when it
// does, S_FALSE for a function Finish leaves alone (attribute 8), refused
// without symbols there or when frame 0 names another function.
HRESULT CExecutionFunctionVorn::CheckFinishFunction(LONG pc) {
  zc::ComPtr<IDispatch> module = fxc::NewOmfObject(symstore::CLSID_OmfModule);
  zc::ComPtr<IDispatch> function = fxc::NewOmfObject(symstore::CLSID_OmfFunction);
  if (!module || !function || CallOn(module.Get(), "AttachByAddress", {CComVariant(pc)}) != S_OK ||
      CallOn(function.Get(), "AttachByAddress", {CComVariant(pc)}) != S_OK)
    return kFrameRefused;
  const std::string moduleName = NameOf(module.Get(), "GetName");
  std::string functionName = NameOf(function.Get(), "GetName");
  const LONG attributes = LongOf(function.Get(), "GetAttributes", 0);
  if (attributes == 8) return S_FALSE;
  if (attributes == 7) {
    functionName = NameOf(function.Get(), "GetDisplayName");
    BSTR name = fxc::NewBstr(functionName);
    CallOn(function.Get(), "AttachByQualifiedName", {CComVariant(name), CComVariant(pc)});
    SysFreeString(name);
  }
  if (frames_.empty()) return kFrameRefused;
  BSTR frameModule = nullptr, frameFunction = nullptr;
  AsFrame(frames_[0])->get_ModuleName(&frameModule);
  AsFrame(frames_[0])->get_FunctionName(&frameFunction);
  const bool same = zw::EqualNoCase(fxc::TextOf(frameModule), moduleName) &&
                    zw::EqualNoCase(fxc::TextOf(frameFunction), functionName);
  SysFreeString(frameModule);
  SysFreeString(frameFunction);
  return same ? S_OK : kFrameRefused;
}

void CExecutionFunctionVorn::ClearFrames() {
  for (ULONG token : frameTokens_) zw::ReleasePointerToken(token);
  for (IUnknown* frame : frames_) frame->Release();
  frameTokens_.clear();
  frames_.clear();
  selectedFrame_ = -1;
}

void CExecutionFunctionVorn::AppendFrame(IUnknown* frame) {
  frames_.push_back(frame);
  frameTokens_.push_back(zw::TokenFromPointer(frame));
}

void CExecutionFunctionVorn::RebuildCallStack() { Walk(); }

HRESULT CExecutionFunctionVorn::ReadWord(LONG address, LONG width, LONG* value) {
  *value = 0;
  return Command(pilothub::IID_IMemoryCommand, "ReadMemoryBlock",
                 {CComVariant(address), CComVariant(LONG(0)), CComVariant(width), zo::ByRef(value)});
}

HRESULT CExecutionFunctionVorn::Walk() {
  ClearFrames();
  if (detached_) return S_OK;
  LONG pc = -1, sp = -1, fp = -1;
  HRESULT hr = DoGetProgramCounter(&pc);
  if (hr != S_OK) return hr;
  hr = DoGetStackPointer(&sp);
  if (hr != S_OK) return hr;
  hr = DoGetFramePointer(&fp);
  if (FAILED(hr)) return hr;
  const bool build = hr == S_OK;
  zc::ComPtr<IDispatch> module = fxc::NewOmfObject(symstore::CLSID_OmfModule);
  zc::ComPtr<IDispatch> function = fxc::NewOmfObject(symstore::CLSID_OmfFunction);
  zc::ComPtr<IDispatch> section = fxc::NewOmfObject(symstore::CLSID_OmfSection);
  zc::ComPtr<IDispatch> type = fxc::NewOmfObject(symstore::CLSID_OmfType);
  HRESULT result = S_OK;
  bool stackFramePointer = false;
  for (int depth = 0; build; ++depth) {
    pc = FrameAddress(pc);
    std::string moduleName, functionName;
    if (module && CallOn(module.Get(), "AttachByAddress", {CComVariant(pc)}) == S_OK &&
        CallOn(section.Get(), "AttachByModuleAddress", {CComVariant(pc)}) == S_OK &&
        CallOn(section.Get(), "IsProgram", {}) == S_OK)
      moduleName = NameOf(module.Get(), "GetName");
    LONG start = -1;
    if (function && CallOn(function.Get(), "AttachByAddress", {CComVariant(pc)}) == S_OK) {
      functionName = NameOf(function.Get(), "GetName");
      const LONG attributes = LongOf(function.Get(), "GetAttributes", 0);
      if (attributes == 7 || attributes == 8) {
        functionName = NameOf(function.Get(), "GetDisplayName");
        BSTR name = fxc::NewBstr(functionName);
        CallOn(function.Get(), "AttachByQualifiedName", {CComVariant(name), CComVariant(pc)});
        SysFreeString(name);
      }
      start = LongOf(function.Get(), "GetStartAddress", -1);
    }
    const bool named = !functionName.empty();
    const bool framePointer = named && CallOn(function.Get(), "IsSpFrame", {}) != S_OK;
    const bool atEntry = named && pc == start;
    if (moduleName.empty() && !named) {
      if (depth == 0) {
        zc::ComPtr<IUnknown> frame;
        if (SUCCEEDED(CoCreateInstance(pilothub::CLSID_CallStackInfo, nullptr, CLSCTX_INPROC_SERVER,
                                       pilothub::IID_ICallStackInfo, reinterpret_cast<void**>(frame.GetAddressOf())))) {
          AsFrame(frame.Get())->put_Address(pc);
          AppendFrame(frame.Detach());
        }
      }
      break;
    }
    if (moduleName.empty() || depth > kDeepest) {
      if (depth > 0) result = S_FALSE;
      break;
    }
    if (depth == 0) stackFramePointer = framePointer;
    if (named && framePointer != stackFramePointer) {
      result = S_FALSE;
      break;
    }
    if (!framePointer) {
      const LONG lookup = depth > 0 && named && pc != start ? pc - 1 : pc;
      LONG offset = -1;
      if (named &&
          zo::Invoke(function.Get(), "GetStackDeltaAt", DISPATCH_METHOD, {CComVariant(lookup), zo::ByRef(&offset)}) ==
              S_OK &&
          offset != -1)
        fp = sp + offset;
      else
        fp = -1;
    }
    zc::ComPtr<IUnknown> frame;
    hr = CoCreateInstance(pilothub::CLSID_CallStackInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_ICallStackInfo,
                          reinterpret_cast<void**>(frame.GetAddressOf()));
    if (FAILED(hr)) return hr;  // the frames made so far stay; none is selected
    AsFrame(frame.Get())->put_Address(pc);
    AsFrame(frame.Get())->put_FrameAddress(framePointer && atEntry ? -1 : fp);
    AppendFrame(frame.Detach());
    if (!named) break;
    const LONG attributesEx = LongOf(function.Get(), "GetArgumentPlacement", 1);
    if (attributesEx & (0x80 | 0x200)) break;
    const LONG pcWidth = pcWidth_ > 0 ? pcWidth_ : 4;
    LONG next = 0;
    HRESULT read = S_OK;
    if (framePointer && !atEntry) {
      if (fp == -1) break;
      const LONG fpWidth = fpWidth_ > 0 ? fpWidth_ : 4;
      read = ReadWord(fp + fpWidth, pcWidth, &next);
      LONG callerFp = 0;
      if (read == S_OK) read = ReadWord(fp, fpWidth, &callerFp);
      pc = next;
      fp = callerFp;
      sp = fp;
    } else {
      const bool stacked = fp != -1 && (attributesEx & 0x100) != 0;
      if (depth == 0 && atEntry && EntryReturnAddress(&next)) {
        pc = next;
        continue;
      }
      if (!atEntry) {
        const LONG base = fp != -1 ? fp : sp;
        sp = base + LongOf(function.Get(), "GetFrameSize", 0) + LongOf(function.Get(), "GetPushedBytes", 0);
      }
      read = ReadWord(sp + spOffset_, pcWidth, &next);
      pc = next;
      if (read == S_OK && stacked) sp += StackedArgumentBytes(function.Get(), type.Get(), pc);
      sp += pcWidth;
    }
    if (read != S_OK) {
      result = read;
      break;
    }
  }
  selectedFrame_ = frames_.empty() ? -1 : 0;
  return result;
}

// --- registers ---

HRESULT CExecutionFunctionVorn::ReadRegister(const char* member, LONG* value, LONG& width) const {
  LONG v = -1, w = 0;
  const HRESULT hr = Command(pilothub::IID_IRegisterCommand, member, {zo::ByRef(&v), zo::ByRef(&w)});
  if (SUCCEEDED(hr)) width = w;
  if (value) *value = v;
  return hr;
}

HRESULT CExecutionFunctionVorn::ReadPcAndBank(LONG* pc, SHORT* bank) {
  LONG bytes = 0;
  const HRESULT hr = Command(pilothub::IID_IRegisterCommand, "GetPCRegister", {zo::ByRef(pc), zo::ByRef(&bytes)});
  if (hr != S_OK) return hr;
  *pc = ProgramCounterRead(*pc);
  return Command(pilothub::IID_IRegisterCommand, "GetCurrentMode", {zo::ByRef(bank)});
}

HRESULT CExecutionFunctionVorn::InstructionLength(SHORT bank, const VARIANT& code, SHORT* length) const {
  return Command(pilothub::IID_IMemoryCommand, "GetInstructionLength", {CComVariant(bank), code, zo::ByRef(length)});
}

HRESULT CExecutionFunctionVorn::DoGetProgramCounter(LONG* value) {
  return ReadRegister("GetPCRegister", value, pcWidth_);
}

HRESULT CExecutionFunctionVorn::DoGetStackPointer(LONG* value) {
  return ReadRegister("GetSPRegister", value, spWidth_);
}

HRESULT CExecutionFunctionVorn::DoGetFramePointer(LONG* value) {
  return ReadRegister("GetFPRegister", value, fpWidth_);
}

// --- the frame list ---

HRESULT CExecutionFunctionVorn::DoRefreshCallStack() {
  if (!Connected() || DoIsStopped() == 0) return kFrameRefused;
  const HRESULT hr = Walk();
  Notify(kNotifyFrameChanged, CComVariant(static_cast<ULONG>(selectedFrame_), VT_UI4), CComVariant(ULONG(0), VT_UI4));
  return hr;
}

HRESULT CExecutionFunctionVorn::DoGetCurrentFrame(LONG* index) { return fxc::Give(index, selectedFrame_); }

HRESULT CExecutionFunctionVorn::DoSelectFrame(LONG index) {
  if (index < 0 || index >= static_cast<LONG>(frames_.size())) return E_INVALIDARG;
  selectedFrame_ = index;
  Notify(kNotifyFrameChanged, CComVariant(static_cast<ULONG>(index), VT_UI4), CComVariant());
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoSelectTopFrame() { return DoSelectFrame(0); }

HRESULT CExecutionFunctionVorn::DoSelectUpperFrame() {
  if (selectedFrame_ - 1 < 0) return kFrameRefused;
  return DoSelectFrame(selectedFrame_ - 1);
}

HRESULT CExecutionFunctionVorn::DoSelectLowerFrame() {
  if (selectedFrame_ + 1 >= static_cast<LONG>(frames_.size())) return kFrameRefused;
  return DoSelectFrame(selectedFrame_ + 1);
}

HRESULT CExecutionFunctionVorn::DoSelectBottomFrame() {
  const LONG last = static_cast<LONG>(frames_.size()) - 1;
  if (last < 0 || last == selectedFrame_) return kFrameRefused;
  return DoSelectFrame(last);
}

IUnknown* CExecutionFunctionVorn::FrameOfToken(ULONG token) const {
  const auto at = std::find(frameTokens_.begin(), frameTokens_.end(), token);
  return at == frameTokens_.end() || token == 0 ? nullptr
                                                : frames_[static_cast<std::size_t>(at - frameTokens_.begin())];
}

HRESULT CExecutionFunctionVorn::GiveFrames(const std::vector<ULONG>& tokens, VARIANT* out) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(tokens.size()));
  if (!array) return pilothub::kNoMemory;
  for (LONG i = 0; i < static_cast<LONG>(tokens.size()); ++i) {
    ULONG token = tokens[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &token);
  }
  out->vt = VT_ARRAY | VT_UI4;
  out->parray = array;
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoGetCallStackInfoArray(VARIANT* frames) {
  if (!frames || frames->vt != VT_EMPTY) return E_INVALIDARG;
  if (frames_.empty()) return kFrameRefused;
  std::vector<ULONG> tokens;
  return GiveFrames(frameTokens_, frames);
}

HRESULT CExecutionFunctionVorn::DoGetCallStackInfosOfSource(BSTR functionName, VARIANT* frames) {
  if (!frames || frames->vt != VT_EMPTY) return E_INVALIDARG;
  const std::string wanted = fxc::TextOf(functionName);
  std::vector<ULONG> tokens;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    BSTR file = nullptr;
    AsFrame(frames_[i])->get_SourceFile(0, &file);
    if (zw::EqualNoCase(fxc::TextOf(file), wanted)) tokens.push_back(frameTokens_[i]);
    SysFreeString(file);
  }
  return GiveFrames(tokens, frames);
}

HRESULT CExecutionFunctionVorn::DoGetCallStackInfoInterface(ULONG frame, IUnknown** unknown) {
  IUnknown* f = FrameOfToken(frame);
  if (!f) return E_INVALIDARG;
  if (unknown) {
    f->AddRef();
    *unknown = f;
  }
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoGetCallStackInfoAddress(ULONG frame, LONG* address) {
  if (address) *address = -1;
  IUnknown* f = FrameOfToken(frame);
  if (!f) return E_INVALIDARG;
  return AsFrame(f)->get_Address(address);
}

HRESULT CExecutionFunctionVorn::DoGetCallStackInfoLineNumber(ULONG frame, LONG* line) {
  if (line) *line = 0;
  IUnknown* f = FrameOfToken(frame);
  if (!f) return E_INVALIDARG;
  return AsFrame(f)->get_LineNumber(line);
}

HRESULT CExecutionFunctionVorn::DoGetCallStackInfoSourceFile(ULONG frame, LONG withFolder, BSTR* file) {
  if (file) *file = nullptr;
  IUnknown* f = FrameOfToken(frame);
  if (!f) return E_INVALIDARG;
  return AsFrame(f)->get_SourceFile(withFolder, file);
}

HRESULT CExecutionFunctionVorn::DoGetCallStackInfoText(ULONG frame, LONG flag, LONG format, BSTR* text) {
  IUnknown* f = FrameOfToken(frame);
  if (!f) return E_INVALIDARG;
  BSTR name = nullptr;
  AsFrame(f)->get_FunctionName(&name);
  const std::string functionName = zo::TakeText(name);
  if (functionName.empty()) {
    if (text) *text = fxc::NewBstr("");
    return S_OK;
  }
  LONG address = -1, frameAddress = -1;
  AsFrame(f)->get_Address(&address);
  AsFrame(f)->get_FrameAddress(&frameAddress);
  zc::ComPtr<IDispatch> function = fxc::NewOmfObject(symstore::CLSID_OmfFunction);
  BSTR qualified = fxc::NewBstr(functionName);
  CallOn(function.Get(), "AttachByQualifiedName", {CComVariant(qualified), CComVariant(address)});
  SysFreeString(qualified);
  LONG base = -1;
  if (frameAddress != -1)
    base = frameAddress + spOffset_ + pcWidth_ + LongOf(function.Get(), "GetPushedBytes", 0) +
           LongOf(function.Get(), "GetFrameSize", 0);
  const LONG code = format == 1 ? 4 : format == 2 ? 5 : 1;
  BSTR arguments = nullptr;
  if (function)
    zo::Invoke(function.Get(), "GetArgumentValues", DISPATCH_METHOD,
               {CComVariant(address), CComVariant(base), CComVariant(static_cast<SHORT>(flag ? 0xFFFF : 0), VT_I2),
                CComVariant(static_cast<SHORT>(-1), VT_I2), CComVariant(code), zo::ByRef(&arguments)});
  const std::string all = functionName + "(" + fxc::TextOf(arguments) + ")";
  SysFreeString(arguments);
  if (text) *text = fxc::NewBstr(all);
  return S_OK;
}

// --- the selected frame and frame 0 ---

HRESULT CExecutionFunctionVorn::DoGetCurrentAddress(LONG* address) {
  if (address) *address = -1;
  if (selectedFrame_ < 0) return DoGetProgramCounter(address);
  return AsFrame(frames_[static_cast<std::size_t>(selectedFrame_)])->get_Address(address);
}

HRESULT CExecutionFunctionVorn::DoGetCurrentFrameAddress(LONG* address) {
  if (address) *address = -1;
  if (selectedFrame_ < 0) return DoGetFramePointer(address);
  return AsFrame(frames_[static_cast<std::size_t>(selectedFrame_)])->get_FrameAddress(address);
}

HRESULT CExecutionFunctionVorn::DoGetCurrentModuleName(BSTR* name) {
  if (name) *name = nullptr;
  if (selectedFrame_ < 0) return S_FALSE;
  return AsFrame(frames_[static_cast<std::size_t>(selectedFrame_)])->get_ModuleName(name);
}

HRESULT CExecutionFunctionVorn::DoGetCurrentFunctionName(BSTR* name) {
  if (name) *name = nullptr;
  if (selectedFrame_ < 0) return S_FALSE;
  return AsFrame(frames_[static_cast<std::size_t>(selectedFrame_)])->get_FunctionName(name);
}

HRESULT CExecutionFunctionVorn::DoGetCurrentSourceFile(LONG withFolder, BSTR* file) {
  if (file) *file = nullptr;
  if (selectedFrame_ < 0) return S_FALSE;
  return AsFrame(frames_[static_cast<std::size_t>(selectedFrame_)])->get_SourceFile(withFolder, file);
}

HRESULT CExecutionFunctionVorn::DoGetCurrentLineNumber(LONG* line) {
  if (line) *line = 0;
  if (selectedFrame_ < 0) return S_FALSE;
  return AsFrame(frames_[static_cast<std::size_t>(selectedFrame_)])->get_LineNumber(line);
}

HRESULT CExecutionFunctionVorn::DoGetTopFrameModuleName(BSTR* name) {
  if (name) *name = nullptr;
  if (frames_.empty()) return kFrameRefused;
  return AsFrame(frames_[0])->get_ModuleName(name);
}

HRESULT CExecutionFunctionVorn::DoGetTopFrameFunctionName(BSTR* name) {
  if (name) *name = nullptr;
  if (frames_.empty()) return kFrameRefused;
  return AsFrame(frames_[0])->get_FunctionName(name);
}

HRESULT CExecutionFunctionVorn::DoGetTopFrameSourceFile(LONG withFolder, BSTR* file) {
  if (file) *file = nullptr;
  if (frames_.empty()) return kFrameRefused;
  return AsFrame(frames_[0])->get_SourceFile(withFolder, file);
}

HRESULT CExecutionFunctionVorn::DoGetTopFrameLineNumber(LONG* line) {
  if (line) *line = 0;
  if (frames_.empty()) return kFrameRefused;
  return AsFrame(frames_[0])->get_LineNumber(line);
}

}  // namespace fxexec
