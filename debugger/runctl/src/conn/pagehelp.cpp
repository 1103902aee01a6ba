#include "conn/pagehelp.h"

#include <algorithm>

#include "mfc/propsheet.h"
#include "ui/commctrl.h"
#include "win/registry.h"

namespace runctl::conn {

namespace {

bool ReadRegistryText(HKEY key, const std::string& name, std::string& text) {
  char buffer[261] = {};
  DWORD type = 0, size = 260;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return false;
  text.assign(buffer, std::min<size_t>(size, 260));
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return true;
}

void WriteRegistryText(HKEY key, const std::string& name, const std::string& text) {
  RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
}

}  // namespace

RECT ChildClientRect(HWND dialog, HWND control) {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  POINT a{rect.left, rect.top}, b{rect.right, rect.bottom};
  ::ScreenToClient(dialog, &a);
  ::ScreenToClient(dialog, &b);
  return {a.x, a.y, b.x, b.y};
}

void ShowPageInSheet(CPropertyPage& page) {
  if (auto* sheet = dynamic_cast<CPropertySheet*>(page.GetParent())) sheet->SetActivePage(&page);
}

HRESULT WriteKavelSetting(ConnHost& host, PagePartners& partners, bool live, const std::string& profile,
                          KavelSetting which, const char* key, bool on) {
  if (!live) {
    host.WriteProfileInt(profile, "SettingsKavel", key, on ? 1 : 0);
    return S_OK;
  }
  const HRESULT hr = partners.SetKavelSetting(which, on ? 1 : 0);
  if (FAILED(hr)) ShowCommandFailure(host, hr);
  return hr;
}

bool OnSpinStep(LPARAM lParam, LRESULT* result, UINT_PTR id, const std::function<void(int)>& spin) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->idFrom != id || header->code != UDN_DELTAPOS) return false;
  spin(reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
  if (result) *result = 0;
  return true;
}

LONG LoadRegistryList(const char* path, const char* limitName, const char* prefix, std::vector<std::string>& list) {
  list.clear();
  HKEY key{};
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 20;
  DWORD limit = 20, type = 0, size = sizeof limit;
  if (RegQueryValueExA(key, limitName, nullptr, &type, reinterpret_cast<BYTE*>(&limit), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    limit = 20;
  const LONG max = static_cast<LONG>(limit);
  for (LONG n = 0; n < max; ++n) {
    std::string text;
    if (!ReadRegistryText(key, prefix + std::to_string(n), text) || text.empty()) break;
    list.push_back(text);
  }
  RegCloseKey(key);
  return max;
}

void SaveRegistryList(const char* path, const char* limitName, const char* prefix, const std::vector<std::string>& list,
                      LONG limit) {
  HKEY key{};
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  const DWORD max = static_cast<DWORD>(limit);
  RegSetValueExA(key, limitName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&max), sizeof max);
  for (size_t n = 0; n < list.size() && !list[n].empty(); ++n)
    WriteRegistryText(key, prefix + std::to_string(n), list[n]);
  RegCloseKey(key);
}

}  // namespace runctl::conn
