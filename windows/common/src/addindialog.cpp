#include "dbgwin/addindialog.h"

#include "addin/addin.h"
#include "mfc/resscope.h"

namespace dbgwin {

INT_PTR CAddinDialog::DoModal() {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return CDialog::DoModal();
}

}  // namespace dbgwin
