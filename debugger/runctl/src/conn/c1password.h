// The Kavel/C1 flash password shared by the password page and the
// connect-time dialog: the entry, its checks, and the remembered code in
// the profile ("Connect": "DisplayDialog", "ASCIICode", "Length",
// "CodeAddr", "CodeCount"/"CodeData<n>").  The code is written only in the
// protected form (one "CodeData0" text of zw::ProtectToText); the legacy
// form of shifted decimal numbers is still read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "conn/connhost.h"
#include "win/base.h"

namespace runctl::conn {

// Address ranges (start, end inclusive) both addresses must lie in.
using AddressRanges = std::vector<std::pair<ULONG, ULONG>>;

// A flash password as typed or remembered: the code's form and texts, the
// remember choice, the two addresses and the code bytes.
struct FlashPasswordValues {
  int form = 0;  // 0 characters, 1 hexadecimal (two digits a byte)
  std::string firstText, secondText, codeText;
  int remember = 0;
  ULONG first = 0, second = 0;
  std::vector<BYTE> code;  // at most 255 bytes
};

// The values, whose code is wiped before it is replaced and when the entry
// goes.
struct FlashPasswordEntry : FlashPasswordValues {
  FlashPasswordEntry() = default;
  FlashPasswordEntry(const FlashPasswordEntry& other) = default;
  FlashPasswordEntry& operator=(const FlashPasswordEntry& other);
  ~FlashPasswordEntry();
  // Wipes the code text and bytes.
  void ClearCode();
};

// Ranges from the pairs of GetMemoryStyleList's numbers (an odd last one
// is dropped).
AddressRanges RangesFromPairs(const std::vector<ULONG>& numbers);
// A C-notation address; with ranges, it must lie in one of them.
bool ParseAddressInRanges(const std::string& text, const AddressRanges& ranges, ULONG& value);
bool ValidateAddresses(FlashPasswordEntry& entry, const AddressRanges& ranges);
// The code text of the form as bytes: characters 0x20-0x7E, 8 to 255 of
// them, or 16 to 510 hexadecimal digits; never a byte three times in a
// row.  bytes is left empty when the text is refused.
bool ParseFlashCode(int form, const std::string& text, std::vector<BYTE>& bytes);
// Addresses, then the code, which becomes the entry's code.
bool ValidateCode(FlashPasswordEntry& entry, const AddressRanges& ranges);
// The code text shown for bytes in the form ("%02x" a byte, or the bytes).
std::string CodeText(int form, const std::vector<BYTE>& bytes);

// The remembered code bytes of the profile, at most 255.
std::vector<BYTE> ReadRememberedCodeBytes(ConnHost& host, const std::string& profile);
// 1 when nothing is remembered (addresses and code emptied, remember set to
// rememberWhenNone), 0 when the entry was loaded.
int LoadRememberedCode(ConnHost& host, const std::string& profile, FlashPasswordEntry& entry, int rememberWhenNone);
void SaveRememberedCode(ConnHost& host, const std::string& profile, const FlashPasswordEntry& entry);

}  // namespace runctl::conn
