#include "conn/pagehelp.h"

#include "mfc/propsheet.h"
#include "ui/commctrl.h"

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

bool OnSpinStep(LPARAM lParam, LRESULT* result, UINT_PTR id, const std::function<void(int)>& spin) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->idFrom != id || header->code != UDN_DELTAPOS) return false;
  spin(reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
  if (result) *result = 0;
  return true;
}

}  // namespace runctl::conn
