// Running a dialog from the resource library and its F1 help.
#include "symstore/librarydialog.h"

#include <string>

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "res/res.h"
#include "symstore/module.h"

namespace symstore {

INT_PTR CLibraryDialog::DoModal() {
  const zui::DLGDEF* form = zres::FindDialog(ResourceModule(), MAKEINTRESOURCEA(templateId_));
  if (!form || !InitModalIndirect(form)) return -1;
  return CDialog::DoModal();
}

LRESULT CLibraryDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_HELP) return CDialog::WindowProc(message, wParam, lParam);
  if (zaddin::IApplication* app = zaddin::State().app) {
    BSTR file = nullptr;
    app->get_HelpFilePath(&file);
    if (!zo::TakeText(file).empty()) zaddin::ShowCpuHelp(helpTopic_);
  }
  return TRUE;
}

}  // namespace symstore
