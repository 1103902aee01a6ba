#include "conn/pagehelp.h"

#include "mfc/propsheet.h"

namespace runctl::conn {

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

}  // namespace runctl::conn
