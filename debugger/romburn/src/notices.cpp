// The RAM-download notice and the Kavel/C1 flash notice, each with its
// do-not-show-again choice kept in the registry.
#include "addin/addin.h"
#include "mfc/app.h"
#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "mfc/resscope.h"
#include "romburn.h"
#include "win/registry.h"
#include "win/text.h"

namespace romburn {

namespace {

constexpr int kNoticeCheck = 10564;

// A notice: one check box, "do not show again".
class CNoticeDialog : public CDialog {
 public:
  explicit CNoticeDialog(UINT templateId) : CDialog(templateId, AfxGetMainWnd()) {}
  int m_dontShow = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kNoticeCheck, m_dontShow);
  }
  // However the notice is closed, the check box counts.
  void OnCancel() override {
    UpdateData(TRUE);
    CDialog::OnCancel();
  }
};

bool AskedNotToShow(const char* value) {
  HKEY key{};
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD data = 0, size = sizeof data, type = 0;
  const bool read =
      RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return read && data != 0;
}

void Show(UINT templateId, const char* value) {
  if (AskedNotToShow(value)) return;
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  CNoticeDialog notice(templateId);
  notice.DoModal();
  if (!notice.m_dontShow) return;
  HKEY key{};
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kRegistryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  const DWORD data = static_cast<DWORD>(notice.m_dontShow);
  RegSetValueExA(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
}

}  // namespace

void ShowRamDownloadNotice() { Show(9262, "ComfirmRamDownload"); }

void ShowKavelC1FlashNotice() {
  if (!zw::EqualNoCase(TargetFamily(), "KavelC1")) return;
  Show(9273, "ComfirmKavelC1FlashOpe");
}

}  // namespace romburn
