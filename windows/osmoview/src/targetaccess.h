// The kernel readers' and the tracker's way to the target: memory copied
// into host buffers and written back, multi-byte values decoded in the
// target's byte order with the widths of the loaded program's C types,
// typed reads at an address, registers by name and the reset vector.
// Every function answers FALSE on failure and leaves its output as it was.
#pragma once

#include "mfc/cstring.h"
#include "win/base.h"

namespace osmo {

// Access-width code of the memory command for a unit size.
LONG AccessWidthCode(int unitSize);

// The converters' "unsigned short" and "unsigned long" decoding with the
// widths and the byte order taken once, for decoding whole tables.  A
// width the converters refuse decodes as 0.
struct TargetDecoder {
  int shortWidth = 0;
  int longWidth = 0;
  bool little = true;
  static TargetDecoder Current();
  DWORD UShort(const BYTE* data) const;
  DWORD ULong(const BYTE* data) const;
};

}  // namespace osmo

BOOL CopyTargetByte(const void* src, void* out);
BOOL ReadTargetShort(const BYTE* data, short* out);
BOOL ReadTargetUShort(const BYTE* data, WORD* out);
BOOL ReadTarget24Bit(const BYTE* data, DWORD* out);
BOOL ReadTargetUInt(const BYTE* data, DWORD* out);
BOOL ReadTargetULong(const BYTE* data, DWORD* out);

BOOL ReadTargetMemory(DWORD address, int count, BYTE* buffer, int unitSize);
BOOL WriteTargetMemory(DWORD address, int count, const BYTE* data, int unitSize);
BOOL ReadTargetChar(DWORD address, char* out);
BOOL ReadTargetUChar(DWORD address, BYTE* out);
BOOL ReadTargetUShortAt(DWORD address, WORD* out);
BOOL ReadTargetUIntAt(DWORD address, DWORD* out);
BOOL ReadTargetULongAt(DWORD address, DWORD* out);
BOOL ReadTargetRegister(const CString& name, LONG* value, short bank);
BOOL IsTargetLittleEndian();
BOOL CheckTargetResetVector();
LONG GetTargetResetVectorAddress();

// A one-byte kernel option addressed by a symbol: 0 on, 5 off.
class CKernelFlagByte {
 public:
  explicit CKernelFlagByte(const char* symbol) : symbol_(symbol ? symbol : "") {}
  BOOL Exists() const;
  BOOL ReadEnabled() const;
  int WriteEnabled(BOOL on) const;

 private:
  CString symbol_;
};
