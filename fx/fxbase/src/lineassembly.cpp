// Instruction services through the bound line assembler: lengths, kinds,
// disassembly and the assembly of one line.
#include <cstring>
#include <string>

#include "dbgfunc/commands.h"
#include "fxmodule.h"
#include "memoryfunction.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "valuehelpers.h"

namespace fxbase {

namespace {

constexpr std::size_t kCodeBuffer = 256;
constexpr std::size_t kTextBuffer = 256;
constexpr HRESULT kAssembleFailed = static_cast<HRESULT>(0x80046400);
constexpr HRESULT kDisassembleFailed = static_cast<HRESULT>(0x80046500);

using DasmByteFn = int (*)(const unsigned char*);
using DasmByteModeFn = int (*)(int, const unsigned char*);
using IsKindFn = int (*)(int, int, const unsigned char*);
using DisasmFn = int (*)(int, int, const unsigned char*, int*, char*);
using AsmExFn = int (*)(int, const char*, int, unsigned char*, int*, void*);

// The instruction bytes of a code VARIANT, one per element from the first.
void CopyCode(const VARIANT& code, unsigned char* buffer) {
  // An entry point gets no byte count, only this buffer, so the bytes behind a short instruction
  // must be defined. A code that is no array leaves the buffer all zero.
  std::memset(buffer, 0, kCodeBuffer);
  if (!(code.vt & VT_ARRAY)) return;
  // With VT_BYREF the variant holds a pointer to the array pointer, and either of them may be
  // null.
  SAFEARRAY* array = (code.vt & VT_BYREF) ? (code.pparray ? *code.pparray : nullptr) : code.parray;
  CopySafeArrayBytes(array, buffer, static_cast<LONG>(kCodeBuffer));
}

}  // namespace

// With extended calling the byte order and the mode are packed together: a little-endian target
// adds 0x80 and any nonzero mode sets bit 0, so mode 2 gives 0x81. Otherwise useRegisterBank
// decides between the caller's mode and the current one asked from the register command. That
// current mode stays 0 if the command is missing.
SHORT CMemoryFunctionCommon::GetDisassemblerMode(LONG mode, bool useRegisterBank) {
  if (ExtendedCalling()) return static_cast<SHORT>((IsTargetBigEndian() ? 0 : 0x80) | (mode ? 1 : 0));
  if (!useRegisterBank) return static_cast<SHORT>(mode);
  SHORT current = 0;
  if (auto registers = ManagerDispatch(pilothub::IID_IRegisterCommand))
    zo::Invoke(registers.Get(), "GetCurrentMode", DISPATCH_METHOD, {zo::ByRef(&current)});
  return current;
}

HRESULT CMemoryFunctionCommon::GetInstructionLength(LONG mode, VARIANT code, SHORT* length) {
  return NoThrow([&]() -> HRESULT {
    const SHORT m = GetDisassemblerMode(mode, false);
    if (!assembler_.dasmbyte && !assembler_.dasmbyte2) return kFailure;
    unsigned char buffer[kCodeBuffer];
    CopyCode(code, buffer);
    const int n = ExtendedCalling() ? reinterpret_cast<DasmByteModeFn>(assembler_.dasmbyte2)(m, buffer)
                                    : reinterpret_cast<DasmByteFn>(assembler_.dasmbyte)(buffer);
    // The length is written before it is judged, so a caller also sees a zero or negative count
    // along with kFailure.
    if (length) *length = static_cast<SHORT>(n);
    return n > 0 ? S_OK : kFailure;
  });
}

namespace {
// The entry is stored without its real signature and is cast back to it for the call. S_FALSE
// means either "not of this kind" or that the assembler has no such entry, and a caller cannot
// tell the two apart.
HRESULT AskKind(void (*entry)(), SHORT mode, LONG address, const VARIANT& code) {
  if (!entry) return S_FALSE;
  unsigned char buffer[kCodeBuffer];
  CopyCode(code, buffer);
  return reinterpret_cast<IsKindFn>(entry)(mode, static_cast<int>(address), buffer) ? S_OK : S_FALSE;
}
}  // namespace

HRESULT CMemoryFunctionCommon::IsCallInstruction(LONG mode, LONG address, VARIANT code) {
  return NoThrow([&]() { return AskKind(assembler_.iscall, GetDisassemblerMode(mode, false), address, code); });
}
HRESULT CMemoryFunctionCommon::IsJumpInstruction(LONG mode, LONG address, VARIANT code) {
  return NoThrow([&]() { return AskKind(assembler_.isjp, GetDisassemblerMode(mode, false), address, code); });
}
HRESULT CMemoryFunctionCommon::IsReturnInstruction(LONG mode, LONG address, VARIANT code) {
  return NoThrow([&]() { return AskKind(assembler_.isret, GetDisassemblerMode(mode, false), address, code); });
}

HRESULT CMemoryFunctionCommon::DisassembleMemory(LONG mode, LONG address, VARIANT code, SHORT* length, BSTR* text) {
  return NoThrow([&]() -> HRESULT {
    // The register bank is asked here, so without extended calling the caller's mode has no
    // effect.
    SHORT m = GetDisassemblerMode(mode, true);
    if (!assembler_.disasm) return kFailure;
    auto disasm = reinterpret_cast<DisasmFn>(assembler_.disasm);
    unsigned char buffer[kCodeBuffer];
    CopyCode(code, buffer);
    char textBuffer[kTextBuffer + 1] = {};
    int n = 0;
    int result = disasm(m, static_cast<int>(address), buffer, &n, textBuffer);
    // Code that does not decode in one mode is tried once in the other: 0 becomes 1, anything else
    // becomes 0. With extended calling m also carries the byte order, so it is not flipped.
    if (result != 0 && !ExtendedCalling()) {
      m = m == 0 ? 1 : 0;
      // Removes what the first try may have written, so its text cannot pass for the result of the
      // second.
      std::memset(textBuffer, 0, sizeof textBuffer);
      result = disasm(m, static_cast<int>(address), buffer, &n, textBuffer);
    }
    // The buffer has one byte more than kTextBuffer, which leaves room for this terminator after a
    // text of full length.
    textBuffer[kTextBuffer] = 0;
    if (length) *length = static_cast<SHORT>(n);
    // Without any text the caller's string is left untouched. A failure that did produce text
    // still hands it over below, together with the error code.
    if (result != 0 && !textBuffer[0]) return kDisassembleFailed;
    if (text) {
      // The old string is freed, so *text must be null or a valid BSTR on entry.
      SysFreeString(*text);
      *text = MakeBstr(textBuffer);
    }
    return result != 0 ? kDisassembleFailed : S_OK;
  });
}

HRESULT CMemoryFunctionCommon::AssembleLine(LONG mode, BSTR line, LONG address, LONG, VARIANT* code) {
  return NoThrow([&]() -> HRESULT {
    SHORT m = GetDisassemblerMode(mode, true);
    if (!assembler_.asmEx) return kFailure;
    unsigned char buffer[kCodeBuffer] = {};
    // code works both ways: bytes it holds on entry are put into the buffer for the assembler to
    // see, and the result replaces them at the end.
    if (code && code->vt == VT_UI1) {
      buffer[0] = code->bVal;
    } else if (code && (code->vt & 0x2011) && (code->vt & VT_ARRAY) && code->parray) {
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(code->parray, 1, &lo);
      SafeArrayGetUBound(code->parray, 1, &hi);
      // At most the first eight elements are taken. The index is counted from the lower bound, so
      // an array starting at 1 also fills the buffer from 0.
      for (LONG i = lo; i <= hi && i - lo < 8; ++i) {
        BYTE value = 0;
        const HRESULT hr = SafeArrayGetElement(code->parray, &i, &value);
        if (FAILED(hr)) return hr;
        buffer[i - lo] = value;
      }
    }
    const std::string text = TextOf(line);
    auto assemble = reinterpret_cast<AsmExFn>(assembler_.asmEx);
    int n = 0;
    int result = assemble(m, text.c_str(), static_cast<int>(address), buffer, &n, nullptr);
    // Success needs both a zero result and at least one byte. Otherwise the line gets one more try
    // in the other mode, under the same condition as in DisassembleMemory.
    if ((result != 0 || n < 1) && !ExtendedCalling()) {
      m = m == 0 ? 1 : 0;
      result = assemble(m, text.c_str(), static_cast<int>(address), buffer, &n, nullptr);
    }
    if (result != 0 || n < 1) return kAssembleFailed;
    if (static_cast<std::size_t>(n) > kCodeBuffer) n = static_cast<int>(kCodeBuffer);
    // Checked only after assembling, so a bad line answers kAssembleFailed even when there is no
    // place for the bytes.
    if (!code) return E_POINTER;
    // Frees the input array. Up to here each failure leaves the caller's variant as it was; from
    // here on a failure leaves it empty.
    VariantClear(code);
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(n));
    if (!array) return kArrayFailed;
    for (LONG i = 0; i < n; ++i) {
      const HRESULT hr = SafeArrayPutElement(array, &i, &buffer[i]);
      if (FAILED(hr)) {
        // The array has not been given to code yet, so it must be destroyed here or it would leak.
        SafeArrayDestroy(array);
        return hr;
      }
    }
    code->vt = VT_ARRAY | VT_UI1;
    // The array now belongs to the caller, who frees it by clearing the variant.
    code->parray = array;
    return S_OK;
  });
}

}  // namespace fxbase
