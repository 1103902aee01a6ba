/*
 * Moves bytes and typed values between the host and the debugged target through the debugger's COM
 * commands. A typed read asks the loaded program how wide a C type is, fetches that many bytes
 * with ReadTargetMemory and builds the number in the target's byte order. The converters that take
 * a data pointer work on bytes already fetched, so a caller can read one block and then decode its
 * fields. Shell() supplies the command pointers, and a null one ends a call early.
 */
#include "targetaccess.h"

#include <cstring>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/mapentry.h"
#include "links.h"
#include "objectlink.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "shell.h"

namespace osmo {
namespace {

// The width of a C type: 1 .. 8 bytes, else 0 (no program, or a width
// the 8-byte decoders cannot hold).
int TypeWidth(const char* type, LONG scope) {
  const LONG width = ObjectLink().GetTypeSize(type, scope);
  return width >= 1 && width <= 8 ? static_cast<int>(width) : 0;
}

// Declared ahead because Decode needs it; the body stands in the later unnamed namespace, which is
// the same one within this source.
std::uint64_t DecodeIn(const BYTE* data, int width, bool little);
std::uint64_t Decode(const BYTE* data, int width) { return DecodeIn(data, width, IsTargetLittleEndian() != FALSE); }

BOOL DecodeShort(const BYTE* data, int width, short* out) {
  if (!data || width == 0) return FALSE;
  // A one-byte short needs its own sign extension: 0xFF becomes -1 here, while the wider path
  // would make it 255.
  if (width == 1)
    *out = static_cast<short>(static_cast<signed char>(data[0]));
  else
    *out = static_cast<short>(Decode(data, width) & 0xFFFF);
  return TRUE;
}

BOOL DecodeUShort(const BYTE* data, int width, WORD* out) {
  if (!data || width == 0) return FALSE;
  *out = static_cast<WORD>(Decode(data, width) & 0xFFFF);
  return TRUE;
}

// A value wider than 4 bytes keeps its low 32 bits, and a narrower one is zero-extended.
BOOL DecodeLong(const BYTE* data, int width, DWORD* out) {
  if (!data || width == 0) return FALSE;
  *out = static_cast<DWORD>(Decode(data, width));
  return TRUE;
}

// w bytes at address into a zeroed 8-byte buffer.
BOOL ReadTyped(DWORD address, const char* type, BYTE (&buffer)[8], int& width) {
  // These are the bits of the -1 that a symbol lookup gives for an unknown symbol, so such an
  // address is refused before the target is touched.
  if (address == 0xFFFFFFFFu) return FALSE;
  width = TypeWidth(type, static_cast<LONG>(address));
  if (width == 0) return FALSE;
  // ReadTargetMemory may succeed with fewer bytes than asked for; the rest then decode as 0 and
  // not as stack contents.
  std::memset(buffer, 0, sizeof buffer);
  return ReadTargetMemory(address, width, buffer, 1);
}

zc::ComPtr<pilothub::ITargetCommand> TargetCommand() {
  zc::ComPtr<pilothub::ITargetCommand> target;
  if (pilothub::IManager* manager = Shell().manager)
    manager->QueryInterface(pilothub::IID_ITargetCommand, reinterpret_cast<void**>(&target));
  return target;
}

}  // namespace

// Every size other than 2 and 4, including 1, gives code 0.
LONG AccessWidthCode(int unitSize) { return unitSize == 2 ? 1 : unitSize == 4 ? 2 : 0; }

// The widths and the byte order are a snapshot, so take a new decoder after another program or
// target is in use.
TargetDecoder TargetDecoder::Current() {
  TargetDecoder d;
  d.shortWidth = TypeWidth("unsigned short", -1);
  d.longWidth = TypeWidth("unsigned long", -1);
  d.little = IsTargetLittleEndian() != FALSE;
  return d;
}

namespace {
// Takes the most significant byte first and shifts it up. The bytes 12 34 give 0x3412 when little
// is set and 0x1234 when it is not.
std::uint64_t DecodeIn(const BYTE* data, int width, bool little) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | data[little ? width - 1 - i : i];
  return value;
}
}  // namespace

// Null data also gives 0, so the caller cannot tell it from a stored 0.
DWORD TargetDecoder::UShort(const BYTE* data) const {
  return data && shortWidth ? static_cast<DWORD>(DecodeIn(data, shortWidth, little) & 0xFFFF) : 0;
}
DWORD TargetDecoder::ULong(const BYTE* data) const {
  return data && longWidth ? static_cast<DWORD>(DecodeIn(data, longWidth, little)) : 0;
}

}  // namespace osmo

using osmo::Shell;

BOOL CopyTargetByte(const void* src, void* out) {
  if (!src || !out) return FALSE;
  *static_cast<BYTE*>(out) = *static_cast<const BYTE*>(src);
  return TRUE;
}

BOOL ReadTargetShort(const BYTE* data, short* out) {
  return data ? osmo::DecodeShort(data, osmo::TypeWidth("short int", -1), out) : FALSE;
}

BOOL ReadTargetUShort(const BYTE* data, WORD* out) {
  return data ? osmo::DecodeUShort(data, osmo::TypeWidth("unsigned short", -1), out) : FALSE;
}

// Uses three bytes whatever the program's types are: 01 02 03 gives 0x030201 on a little-endian
// target, else 0x010203.
BOOL ReadTarget24Bit(const BYTE* data, DWORD* out) {
  if (!data) return FALSE;
  *out = IsTargetLittleEndian() ? (DWORD{data[2]} << 16 | DWORD{data[1]} << 8 | data[0])
                                : (DWORD{data[0]} << 16 | DWORD{data[1]} << 8 | data[2]);
  return TRUE;
}

BOOL ReadTargetUInt(const BYTE* data, DWORD* out) {
  return data ? osmo::DecodeLong(data, osmo::TypeWidth("unsigned int", -1), out) : FALSE;
}

BOOL ReadTargetULong(const BYTE* data, DWORD* out) {
  return data ? osmo::DecodeLong(data, osmo::TypeWidth("unsigned long", -1), out) : FALSE;
}

// Reads count units of unitSize bytes, either from the loaded program's image or through the
// memory command. The buffer must hold count * unitSize bytes.
BOOL ReadTargetMemory(DWORD address, int count, BYTE* buffer, int unitSize) {
  pilothub::IMemoryCommand* memory = Shell().memory;
  if (!memory) return FALSE;
  // Tested before the buffer, so an empty read succeeds even with a null buffer.
  if (count < 1) return TRUE;
  // The product is formed in 64 bits because count * unitSize can overflow an int: 0x40000000
  // units of 4 bytes would wrap to 0.
  const std::int64_t total = std::int64_t{count} * unitSize;
  if (!buffer || unitSize < 1 || total > 0x7FFFFFFF) return FALSE;
  const LONG length = static_cast<LONG>(total);
  VARIANT_BOOL fromTarget = VARIANT_FALSE;
  osmo::SourceLink().GetDisasmCodeFromTarget(&fromTarget);
  IUnknown* area = nullptr;
  if (memory->FindMappingInfo(static_cast<LONG>(address), length, &area) != S_OK) return FALSE;
  const LONG token = static_cast<LONG>(pilothub::MapEntryToken(area));
  // The image serves the read only when IsRomArea answers 0 and the user of the link has not asked
  // for target code; otherwise the memory command is used.
  if (memory->IsRomArea(token) == 0 && fromTarget == VARIANT_FALSE)
    return osmo::ObjectLink().ReadProgramImage(address, static_cast<DWORD>(length), buffer) ? TRUE : FALSE;
  if (memory->IsRangeUnmapped(static_cast<LONG>(address), length) != 0) return FALSE;
  CComVariant data;
  if (memory->ReadMemoryArrayEx(static_cast<LONG>(address), count, osmo::AccessWidthCode(unitSize), &data) != S_OK)
    return FALSE;
  // The loop below fetches each element into a single BYTE with a single index, so other element
  // types or dimensions must not get through.
  if (data.vt != (VT_ARRAY | VT_UI1) || !data.parray || SafeArrayGetDim(data.parray) != 1) return FALSE;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(data.parray, 1, &lo);
  SafeArrayGetUBound(data.parray, 1, &hi);
  std::vector<BYTE> bytes;
  // Starts at the array's own lower bound and stops at length bytes, so a longer answer cannot
  // overrun the buffer.
  for (LONG i = lo; i <= hi && static_cast<LONG>(bytes.size()) < length; ++i) {
    BYTE b = 0;
    SafeArrayGetElement(data.parray, &i, &b);
    bytes.push_back(b);
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  return TRUE;
}

// Here count is the number of bytes in data; unitSize only selects the access-width code.
BOOL WriteTargetMemory(DWORD address, int count, const BYTE* data, int unitSize) {
  pilothub::IMemoryCommand* memory = Shell().memory;
  if (!memory || !data || count < 1) return FALSE;
  CComVariant array;
  array.vt = VT_ARRAY | VT_UI1;
  array.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count));
  // The variant is already marked as an array, so it is set back to empty before its destructor
  // clears it.
  if (!array.parray) {
    array.vt = VT_EMPTY;
    return FALSE;
  }
  for (LONG i = 0; i < count; ++i) {
    BYTE b = data[i];
    SafeArrayPutElement(array.parray, &i, &b);
  }
  return memory->WriteMemoryArray(static_cast<LONG>(address), osmo::AccessWidthCode(unitSize), array) == 0;
}

BOOL ReadTargetChar(DWORD address, char* out) {
  BYTE buffer[8];
  int width = 0;
  if (!out || !osmo::ReadTyped(address, "char", buffer, width)) return FALSE;
  *out = static_cast<char>(buffer[0]);
  return TRUE;
}

BOOL ReadTargetUChar(DWORD address, BYTE* out) {
  BYTE buffer[8];
  int width = 0;
  if (!out || !osmo::ReadTyped(address, "unsigned char", buffer, width)) return FALSE;
  *out = buffer[0];
  return TRUE;
}

BOOL ReadTargetUShortAt(DWORD address, WORD* out) {
  BYTE buffer[8];
  int width = 0;
  if (!out || !osmo::ReadTyped(address, "unsigned short", buffer, width)) return FALSE;
  return osmo::DecodeUShort(buffer, width, out);
}

BOOL ReadTargetUIntAt(DWORD address, DWORD* out) {
  BYTE buffer[8];
  int width = 0;
  if (!out || !osmo::ReadTyped(address, "unsigned int", buffer, width)) return FALSE;
  return osmo::DecodeLong(buffer, width, out);
}

BOOL ReadTargetULongAt(DWORD address, DWORD* out) {
  BYTE buffer[8];
  int width = 0;
  if (!out || !osmo::ReadTyped(address, "unsigned long", buffer, width)) return FALSE;
  return osmo::DecodeLong(buffer, width, out);
}

// Tries 0 and then 1 as the first argument of GetRegisterValue, and writes value only when one of
// them succeeds.
BOOL ReadTargetRegister(const CString& name, LONG* value, short bank) {
  pilothub::IRegisterCommand* registers = Shell().registers;
  if (!registers || !value) return FALSE;
  CComBSTR text(static_cast<const char*>(name));
  LONG read = 0;
  if (registers->GetRegisterValue(0, bank, text, &read) >= 0 ||
      registers->GetRegisterValue(1, bank, text, &read) >= 0) {
    *value = read;
    return TRUE;
  }
  return FALSE;
}

// Only an item value of 1 means little-endian. With no manager or a failed query the answer is
// FALSE, and the decoders then work in big-endian order.
BOOL IsTargetLittleEndian() {
  SHORT item = 0;
  pilothub::IManager* manager = Shell().manager;
  return manager && SUCCEEDED(manager->GetTargetInfoItem8(&item)) && item == 1;
}

BOOL CheckTargetResetVector() {
  auto target = osmo::TargetCommand();
  return target && target->CheckResetVector() == 0;
}

// The answer -1 stands for both a missing command and a failed call.
LONG GetTargetResetVectorAddress() {
  auto target = osmo::TargetCommand();
  LONG address = -1;
  if (!target || FAILED(target->GetResetVectorAddress(&address))) return -1;
  return address;
}

// A symbol at address 0 counts as absent, just like an unknown one.
BOOL CKernelFlagByte::Exists() const {
  const LONG address = osmo::ObjectLink().GetSymbolAddress(symbol_);
  return address != -1 && address != 0;
}

// Can write to the target: a value other than 0 and 5, for instance 3, is replaced by 0 and
// reported as on. FALSE means 5, an unknown symbol or a failed read.
BOOL CKernelFlagByte::ReadEnabled() const {
  const LONG address = osmo::ObjectLink().GetSymbolAddress(symbol_);
  if (address == -1) return FALSE;
  BYTE value = 0;
  if (!ReadTargetUChar(static_cast<DWORD>(address), &value)) return FALSE;
  if (value == 5) return FALSE;
  if (value != 0) {
    const BYTE on = 0;
    WriteTargetMemory(static_cast<DWORD>(address), 1, &on, 1);
  }
  return TRUE;
}

// The stored sense is inverted: on writes 0 and off writes 5. An unknown symbol gives -5 and
// nothing is written.
int CKernelFlagByte::WriteEnabled(BOOL on) const {
  const LONG address = osmo::ObjectLink().GetSymbolAddress(symbol_);
  if (address == -1) return -5;
  const BYTE value = on ? 0 : 5;
  WriteTargetMemory(static_cast<DWORD>(address), 1, &value, 1);
  BYTE back = 0;
  ReadTargetUChar(static_cast<DWORD>(address), &back);
  return 0;
}
