/*
 * Reads and writes settings through the manager, which holds a profile that can be written and a
 * configuration that is only read here. Each call tolerates a null manager: reads give the
 * fallback or empty text, and writes do nothing. The overloads without a section use
 * kFramesSection. KeepOpenFlag builds on them to remember whether a window was open.
 */
#include "dbgwin/profile.h"

#include <cstdio>

#include "oleaut/bstr.h"

namespace dbgwin {

// The result holds its own reference and is empty when command is null or lacks the interface.
zc::ComPtr<pilothub::IManager> ManagerOf(IUnknown* command) {
  zc::ComPtr<pilothub::IManager> manager;
  if (command) command->QueryInterface(pilothub::IID_IManager, reinterpret_cast<void**>(manager.GetAddressOf()));
  return manager;
}

LONG ProfileInt(pilothub::IManager* manager, const char* section, const std::string& key, LONG fallback) {
  if (!manager) return fallback;
  CComBSTR s(section), k(key.c_str());
  LONG value = fallback;
  // On failure the fallback is returned, whatever the call left in value.
  if (FAILED(manager->GetProfileInt(nullptr, s, k, fallback, &value))) return fallback;
  return value;
}

std::string ProfileString(pilothub::IManager* manager, const char* section, const std::string& key) {
  if (!manager) return std::string();
  CComBSTR s(section), k(key.c_str());
  BSTR value = nullptr;
  std::string text;
  // A failed read and an empty entry look the same to the caller: both give empty text.
  if (SUCCEEDED(manager->GetProfileString(nullptr, s, k, nullptr, &value))) text = zo::AnsiFromBstr(value);
  SysFreeString(value);
  return text;
}

void WriteProfileInt(pilothub::IManager* manager, const char* section, const std::string& key, LONG value) {
  if (!manager) return;
  CComBSTR s(section), k(key.c_str());
  manager->WriteProfileInt(nullptr, s, k, value);
}

void WriteProfileString(pilothub::IManager* manager, const char* section, const std::string& key, const char* text) {
  if (!manager) return;
  CComBSTR s(section), k(key.c_str());
  // A null text is passed on as null, which keeps it distinct from writing an empty string.
  if (!text) {
    manager->WriteProfileString(nullptr, s, k, nullptr);
    return;
  }
  CComBSTR value(text);
  manager->WriteProfileString(nullptr, s, k, value);
}

LONG ProfileInt(pilothub::IManager* manager, const std::string& key, LONG fallback) {
  return ProfileInt(manager, kFramesSection, key, fallback);
}

std::string ProfileString(pilothub::IManager* manager, const std::string& key) {
  return ProfileString(manager, kFramesSection, key);
}

void WriteProfileInt(pilothub::IManager* manager, const std::string& key, LONG value) {
  WriteProfileInt(manager, kFramesSection, key, value);
}

void WriteProfileString(pilothub::IManager* manager, const std::string& key, const char* text) {
  WriteProfileString(manager, kFramesSection, key, text);
}

void SetProfileModified(pilothub::IManager* manager) {
  // Writing a value doesn't do this by itself; callers that want the profile marked must call it
  // as well.
  if (manager) manager->SetProfileModified(1);
}

LONG ConfigInt(pilothub::IManager* manager, const char* section, const char* key, LONG fallback) {
  if (!manager) return fallback;
  CComBSTR s(section), k(key);
  LONG value = fallback;
  if (FAILED(manager->GetConfigInt(s, k, fallback, &value))) return fallback;
  return value;
}

// The fallback must not be null, because it is turned into a std::string when the manager is
// absent or the read fails.
std::string ConfigString(pilothub::IManager* manager, const char* section, const char* key, const char* fallback) {
  if (!manager) return fallback;
  CComBSTR s(section), k(key), d(fallback);
  BSTR value = nullptr;
  if (FAILED(manager->GetConfigString(s, k, d, &value))) return fallback;
  std::string text = zo::AnsiFromBstr(value);
  SysFreeString(value);
  return text;
}

// A missing entry counts as 1, so window states are saved unless this is turned off.
bool SaveWindowState(pilothub::IManager* manager) { return ConfigInt(manager, "Window", "SaveWindowState", 1) != 0; }

// One function serves both directions: with save false it may call reopen, with save true it asks
// keep and stores the answer. A key that doesn't exist reads as flag.absent.
void KeepOpenFlag(pilothub::IManager* manager, const OpenFlag& flag, bool save, const std::function<bool()>& keep,
                  const std::function<void()>& reopen) {
  const LONG stored = ProfileInt(manager, flag.key, flag.absent);
  if (!save) {
    // With reopenOnOne only the value 1 reopens; otherwise any non-zero value does, so a stored 2
    // reopens only in the second case.
    if (flag.reopenOnOne ? stored == 1 : stored != 0) reopen();
    return;
  }
  const LONG exists = keep() ? 1 : 0;
  // Writes only on a change, so an unchanged window doesn't mark the profile. With absent 0 and a
  // closed window, a missing key stays missing.
  if (stored == exists || (flag.whenStatesKept && !SaveWindowState(manager))) return;
  WriteProfileInt(manager, flag.key, exists);
  if (flag.markModified) SetProfileModified(manager);
}

// The format must take exactly one int: "Pane%d" with 3 gives "Pane3". Results longer than 63
// characters are cut off.
std::string KeyOf(const char* format, int n) {
  char key[64];
  std::snprintf(key, sizeof key, format, n);
  return key;
}

}  // namespace dbgwin
