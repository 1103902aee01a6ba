#include "context.h"

#include <cstdio>

#include "dbgwin/errors.h"
#include "dbgwin/profile.h"
#include "mfc/dialog.h"
#include "oleaut/bstr.h"
#include "win/error.h"
#include "win/registry.h"

namespace dumpview {
namespace {

constexpr const char* kZeltKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\DumpView\\";

DWORD ReadDword(HKEY root, const std::string& key, const char* name, DWORD fallback) {
  HKEY k{};
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return fallback;
  DWORD value = 0, type = 0, size = sizeof value;
  const LONG rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_DWORD ? value : fallback;
}

}  // namespace

AddinState& Addin() {
  static AddinState state;
  return state;
}

zc::ComPtr<pilothub::IManager> Manager() { return dbgwin::ManagerOf(Addin().memoryCommand); }

CFont& WindowFont() {
  static CFont font;
  return font;
}

CFont& TipFont() {
  static CFont font;
  if (!font.GetSafeHandle()) {
    LOGFONTA lf{};
    CFont::FromHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)))->GetLogFont(&lf);
    font.CreateFontIndirect(&lf);
  }
  return font;
}

CStringArray& History() {
  static CStringArray history;
  return history;
}

int& MaxHistory() {
  static int limit = 20;
  return limit;
}

DWORD& MinDataSize() {
  static DWORD size = 256;
  return size;
}

DWORD& DivisionSize() {
  static DWORD size = 256;
  return size;
}

std::string SettingsKey(const char* sub) { return std::string(kZeltKey) + sub; }

void LoadHistory() {
  const std::string key = SettingsKey("History");
  MaxHistory() = static_cast<int>(ReadDword(HKEY_CURRENT_USER, key, "MaxHistory", 20));
  if (MaxHistory() < 1) MaxHistory() = 1;
  History().RemoveAll();
  HKEY k{};
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return;
  for (int i = 0; i < MaxHistory(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "History%d", i);
    char text[512];
    DWORD type = 0, size = sizeof text;
    if (RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
      break;
    text[sizeof text - 1] = '\0';
    if (text[0] == '\0') break;
    History().Add(text);
  }
  RegCloseKey(k);
}

void SaveHistory() {
  HKEY k{};
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey("History").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k,
                      nullptr) != ERROR_SUCCESS)
    return;
  const DWORD limit = static_cast<DWORD>(MaxHistory());
  RegSetValueExA(k, "MaxHistory", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit);
  for (int i = 0; i < History().GetSize(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "History%d", i);
    const CString& text = History()[i];
    RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(text)),
                   static_cast<DWORD>(text.GetLength() + 1));
  }
  RegCloseKey(k);
}

void LoadFillLimits() {
  const std::string key = SettingsKey("FillDataSize");
  MinDataSize() = ReadDword(HKEY_LOCAL_MACHINE, key, "MinDataSize", 256);
  DivisionSize() = ReadDword(HKEY_LOCAL_MACHINE, key, "DivisionSize", 256);
}

LONG ConfigInt(const char* section, const char* key, LONG fallback) {
  auto manager = Manager();
  return dbgwin::ConfigInt(manager.Get(), section, key, fallback);
}

std::string ConfigString(const char* section, const char* key, const char* fallback) {
  auto manager = Manager();
  return dbgwin::ConfigString(manager.Get(), section, key, fallback);
}

CString FormatAddressText(DWORD address) {
  auto manager = Manager();
  if (!manager) return CString();
  BSTR text = nullptr;
  if (FAILED(manager->FormatAddress(static_cast<LONG>(address), &text))) return CString();
  CString out(zo::AnsiFromBstr(text).c_str());
  SysFreeString(text);
  return out;
}

bool TargetRunning() {
  auto manager = Manager();
  return manager && manager->IsStopped() == S_OK;
}

void ShowSystemError(HRESULT code) { dbgwin::ShowSystemError(code); }

}  // namespace dumpview
