// The mixed windows' address history and its registry values.
#include "textdesk/mixhistory.h"

#include <algorithm>
#include <string>

#include "scribeconf/scribeconf.h"
#include "textdesk/dbglink.h"
#include "win/registry.h"
#include "win/text.h"

namespace textdesk {
namespace {

constexpr const char* kHistoryKey = "History";

// A string value of the history key without creating it; empty when
// missing.
CString ReadEntry(const CString& name) {
  CString root;
  ScribeConf_GetRegKeyRoot(root, 1);
  const std::string path = std::string(static_cast<const char*>(root)) + kHistoryKey;
  HKEY key = nullptr;
  CString out;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size + 1, '\0');
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS)
      out = data.c_str();
  }
  RegCloseKey(key);
  return out;
}

}  // namespace

void AddressHistory::Add(const CString& text) {
  if (text.IsEmpty()) return;
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const CString& e) { return zw::EqualNoCase(e.str(), text.str()); });
  if (it != entries_.end()) {
    const CString kept = *it;
    entries_.erase(it);
    entries_.insert(entries_.begin(), kept);
    return;
  }
  if (m_nMaxHistory == 0) return;
  if (entries_.size() >= m_nMaxHistory) entries_.resize(m_nMaxHistory - 1);
  entries_.insert(entries_.begin(), text);
}

AddressHistory& TheAddressHistory() {
  static AddressHistory history;
  return history;
}

void LoadAddressHistory() {
  AddressHistory& history = TheAddressHistory();
  history.entries_.clear();
  history.m_nMaxHistory = ScribeConf_GetRegDWord(kHistoryKey, "MaxHistory", 20, 1);
  for (DWORD i = 0; i < history.m_nMaxHistory; ++i) {
    CString name;
    name.Format("History%lu", static_cast<unsigned long>(i));
    const CString value = ReadEntry(name);
    if (value.IsEmpty()) break;
    history.entries_.push_back(value);
  }
}

BOOL CheckStartAddress(const CString& text, WORD isaMode, DWORD& address, CString& warning) {
  address = EvaluateAddressText(text, TRUE, isaMode);
  if (address == 0xFFFFFFFFu) {
    warning = "Invalid address expression.";
    return FALSE;
  }
  if (address > GetTargetMaxAddress()) {
    warning = "Out of valid address range.";
    return FALSE;
  }
  warning.Empty();
  return TRUE;
}

void SaveAddressHistory() {
  const auto& entries = TheAddressHistory().Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    CString name;
    name.Format("History%lu", static_cast<unsigned long>(i));
    ScribeConf_SetRegString(kHistoryKey, name, entries[i], 1);
  }
}

}  // namespace textdesk
