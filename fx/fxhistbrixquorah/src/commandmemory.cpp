/*
 * Answers questions about target code by calling the memory command through automation.
 * ReadCodeBytes looks up the id of MemoryReadDisasm and copies bytes out of the returned array,
 * while the other queries pass four code bytes to a named method. The command is fetched anew for
 * each query, so no pointer to it is kept between calls.
 */
#include "commandmemory.h"

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "tracefunction.h"

namespace fxhistah {

namespace {

HRESULT MemoryCommandCall(const char* name, std::initializer_list<VARIANT> args) {
  zc::ComPtr<IDispatch> command = ThePartners().Command(pilothub::IID_IMemoryCommand);
  if (!command) return E_NOINTERFACE;
  return zo::Invoke(command.Get(), name, DISPATCH_METHOD, args, nullptr);
}

// Reads exactly four bytes, so callers must supply four even for a shorter instruction. The array
// belongs to the returned variant, which frees it.
CComVariant CodeBytesVariant(const std::uint8_t* bytes) {
  CComVariant v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, 4);
  for (LONG i = 0; i < 4; ++i) SafeArrayPutElement(v.parray, &i, const_cast<std::uint8_t*>(bytes + i));
  return v;
}

// Anything but S_OK counts as no, including S_FALSE and an absent memory command.
bool InstructionKind(const char* name, int mode, std::uint32_t address, const std::uint8_t* bytes) {
  return MemoryCommandCall(name, {CComVariant(LONG(mode)), CComVariant(LONG(address)), CodeBytesVariant(bytes)}) ==
         S_OK;
}

}  // namespace

// Answers 0 or a negative code, and fills the buffer only after all checks have passed.
int CommandMemory::ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) {
  zc::ComPtr<IDispatch> command = ThePartners().Command(pilothub::IID_IMemoryCommand);
  if (!command) return -1;
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (FAILED(command->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(common.GetAddressOf()))) ||
      !common)
    return -1;
  LONG id = 0;
  BSTR name = fxc::NewBstr("MemoryReadDisasm");
  HRESULT hr = common->GetFunctionIdByName(name, &id);
  // Freed before the result is checked, so the early return does not leak the name.
  SysFreeString(name);
  if (FAILED(hr)) return hr;
  // The lowest address bit is cleared: 0x80000101 reads from 0x80000100.
  VARIANT where;
  where.vt = VT_UI4;
  where.ulVal = address & ~1u;
  CComVariant bytes;
  hr = common->CallFunction(id, where, &bytes);
  if (FAILED(hr)) return hr;
  if (!(bytes.vt & VT_ARRAY) || !bytes.parray) return -1;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(bytes.parray, 1, &lower);
  SafeArrayGetUBound(bytes.parray, 1, &upper);
  if (upper - lower + 1 < count) return -1;
  for (int i = 0; i < count; ++i) {
    LONG at = lower + i;
    unsigned char b = 0;
    SafeArrayGetElement(bytes.parray, &at, &b);
    buffer[i] = b;
  }
  return 0;
}

// 0 means that the length could not be obtained, so a caller must not step forward by it
// unchecked.
int CommandMemory::QueryInstructionLength(int mode, const std::uint8_t* bytes) {
  SHORT length = 0;
  if (FAILED(MemoryCommandCall("GetInstructionLength",
                               {CComVariant(LONG(mode)), CodeBytesVariant(bytes), zo::ByRef(&length)})))
    return 0;
  return length;
}

bool CommandMemory::QueryIsCall(int mode, std::uint32_t address, const std::uint8_t* bytes) {
  return InstructionKind("IsCallInstruction", mode, address, bytes);
}
bool CommandMemory::QueryIsJump(int mode, std::uint32_t address, const std::uint8_t* bytes) {
  return InstructionKind("IsJumpInstruction", mode, address, bytes);
}
bool CommandMemory::QueryIsReturn(int mode, std::uint32_t address, const std::uint8_t* bytes) {
  return InstructionKind("IsReturnInstruction", mode, address, bytes);
}

}  // namespace fxhistah
