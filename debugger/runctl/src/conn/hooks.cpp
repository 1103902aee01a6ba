// The execution server's calls into the connection part: the connection
// error dialog and the code-area start check with its prompts.
#include "addin/addin.h"
#include "conn/codestart.h"
#include "conn/connpage.h"
#include "hostpartners.h"
#include "mfc/resscope.h"

namespace runctl {

conn::ConnHost& HostPartners::ConnectionHost() {
  if (!conn_)
    conn_ = std::make_unique<conn::PartnersConnHost>(
        app_, conn::PartnersConnHost::Partners{manager_, execution_, target_, memory_, kavel_},
        [this] { return service_ && service_->DebugMode(); },
        [this] { return service_ && service_->targetBusy; });
  return *conn_;
}

void HostPartners::ShowConnectErrorDialog(HRESULT) {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  conn::CConnectErrDlg dialog(ConnectionHost());
  dialog.DoModal();
}

void HostPartners::CheckCodeStartAddress(LONG, LONG flag) {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  conn::CodeAreaStartCheck(ConnectionHost()).Run(flag != 0);
}

void HostPartners::ClearCodeStartAnswers() { conn::ResetCodeStartPrompts(); }

}  // namespace runctl
