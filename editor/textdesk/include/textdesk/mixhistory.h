// The address texts recently entered in the mixed windows: one list for
// the whole add-in, most recent first, kept in the registry ("MixWnd\"
// branch, key "History") from connection to disconnection.
#pragma once

#include <vector>

#include "mfc/cstring.h"

namespace textdesk {

class AddressHistory {
 public:
  // An entry already listed (in any letter case) moves to the front; a
  // full list drops its last entry.  Empty text changes nothing.
  void Add(const CString& text);
  const std::vector<CString>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  DWORD m_nMaxHistory = 20;

 private:
  friend void LoadAddressHistory();
  std::vector<CString> entries_;
};

AddressHistory& TheAddressHistory();
// "MaxHistory" (created with 20 when missing) and "History0".. up to the
// first empty one; missing entries are not created.
void LoadAddressHistory();
// "History%d" for every entry; values past the count stay.
void SaveAddressHistory();

// The start-address dialog's check of its text: the evaluated address, or
// FALSE with the text of the warning to show ("Invalid address
// expression." or "Out of valid address range."); the dialog stays open.
BOOL CheckStartAddress(const CString& text, WORD isaMode, DWORD& address, CString& warning);

}  // namespace textdesk
