// Pieces of program loading that stand on their own: the remembered
// password of the Kavel debug unit against the target's, and the fill
// that erases the boot-ROM area before the boot program is loaded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/server.h"

namespace runctl {

// The remembered password bytes of the "CodeData<n>" values: the bytes of
// a protected text (zw::ProtectToText) in the first value, else every
// comma-separated number shifted right by 5 bits (the low 8 bits kept);
// empty values add nothing.
std::vector<BYTE> RememberedPasswordBytes(const std::vector<std::string>& codeData);
// The load file's kind by its extension: 0 ".abs", 1 a memory image, -1 unknown.
int GetLoadFileKind(const std::string& path);

// Reads count bytes of target memory at address; FALSE when the read fails.
using ReadTargetBytes = std::function<bool(ULONG address, ULONG count, std::vector<BYTE>& bytes)>;

// TRUE when the remembered bytes differ from the password stored in the
// target: its length byte at lengthAddress, its bytes at codeAddress.  A
// failed read counts as equal (nothing to confirm); more than 255
// remembered bytes, which no length byte can describe, count as different;
// a short read counts as different.
bool PasswordDiffers(const std::vector<BYTE>& remembered, ULONG lengthAddress, ULONG codeAddress,
                     const ReadTargetBytes& read);

// The 32-bit words of 0xFF bytes that cover the boot-ROM area from start to
// end inclusive (the last word may reach past end; empty when end < start).
std::vector<ULONG> BootEraseWords(ULONG start, ULONG end);

}  // namespace runctl
