#include "dbgwin/savedialog.h"

#include "addin/addin.h"
#include "mfc/commdlg.h"

namespace dbgwin {

std::optional<SaveChoice> AskSavePath(CWnd* view, const std::string& name, const char* extension, UINT filterId) {
  const std::string filter = zaddin::LoadAddinString(filterId);
  CFileDialog dialog(FALSE, extension, name.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), view);
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return SaveChoice{static_cast<LPCSTR>(dialog.GetPathName()), dialog.GetOFN().nFilterIndex};
}

std::string WindowCaption(const CWnd* wnd) {
  CString caption;
  if (wnd) wnd->GetWindowText(caption);
  return static_cast<LPCSTR>(caption);
}

}  // namespace dbgwin
