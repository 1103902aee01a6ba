// The new-profile wizard: its sheet and fifteen pages over the table the
// debugger server prepared, run modally on the host's thread.
#include <memory>

#include "conn/boardpassword.h"
#include "conn/c1dialogs.h"
#include "conn/connpage.h"
#include "conn/filepage.h"
#include "conn/flashpage.h"
#include "conn/intpage.h"
#include "conn/livepartners.h"
#include "conn/mappage.h"
#include "conn/movepage.h"
#include "conn/podpage.h"
#include "conn/targetpage.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "options/profilesheet.h"
#include "pilotwizard.h"
#include "targetpages.h"
#include "treedesk/service.h"
#include "wizardhost.h"

namespace pilotwizard {

namespace conn = runctl::conn;

namespace {

// The sheet: no help button, no Apply, context help in the caption.
class CProfilePropertySheet : public runctl::options::CProfilePropertySheet {
 public:
  CProfilePropertySheet() { SetWizardMode(); }
};

// Asks the file view for its target file with two empty texts. Without a file view the answer is
// empty.
std::string BuildOutput(IDispatch* fileView) {
  if (!fileView) return std::string();
  BSTR empty = zo::BstrFromAnsi(""), path = nullptr;
  static_cast<treedesk::IService*>(fileView)->GetTargetFile(empty, empty, &path);
  SysFreeString(empty);
  return zo::TakeText(path);
}

}  // namespace

// Builds the pages on the stack, shows the sheet and answers true only when it was left with
// Finish.
bool RunProfileWizard(const std::string&) {
  Bindings& b = TheBindings();
  // Set before the pages and the sheet are built and kept until the function returns, so it covers
  // the whole modal run.
  zmfc::ResourceHandleScope scope(wizardkit::ResourceInstance());
  conn::LiveObjects objects = WizardHost::BindObjects();
  // Declared outside the block so that the result outlives it. The block ends the lives of the
  // sheet, pages, partners and host before ReleaseObjects drops the references they were built on.
  bool finished = false;
  {
    WizardHost host(b.host.app(), objects, b.fileView.Get());
    conn::LivePagePartners::Service service;
    IDispatch* fileView = b.fileView.Get();
    // The lambda holds a plain pointer without a reference; the bindings have to keep the file
    // view alive while the sheet runs.
    service.outputFile = [fileView] { return BuildOutput(fileView); };
    conn::LivePagePartners partners(objects, service);

    auto connection = std::make_unique<conn::CSelectConnection>(host, "");
    // The host is passed twice because it serves both as ConnHost and as WizardCalls.
    CSelectTargetUniqname uniqname(host, host);
    CSelectTargetSerialNumber serialNumber(host, host, objects.manager);
    CSelectTargetMask mask(host, host);
    conn::CSelectTarget target(host, "");
    CSelectFpga fpga(host, host);
    CSelectFirmware firmware(host, host);
    conn::CSelectCalderPassword calder(host, "", &partners);
    conn::CSelectBrixKavelC1Password c1(host, "");
    conn::CSelectMapping mapping(host, "");
    conn::CSelectFile file(host, partners, "");
    conn::CSelectMovingControl moving(host, partners, "");
    conn::CSelectFlashROM flash(host, partners, "");
    conn::CSelectPodOption pod(host, partners, "");
    conn::CSelectInterrupt interrupt(host, partners, "");
    // The order here is the order in which the pages are added to the sheet.
    conn::CConnectionPage* pages[] = {connection.get(), &uniqname, &serialNumber, &mask,    &target, &fpga,
                                      &firmware,        &calder,   &c1,           &mapping, &file,   &moving,
                                      &flash,           &pod,      &interrupt};
    // Declared after the pages, so it is destroyed before the pages it points to.
    CProfilePropertySheet sheet;
    sheet.SetTitle("");
    for (conn::CConnectionPage* page : pages) {
      // Each page gets the wizard's calls before the sheet learns of the page.
      page->SetWizard(&host);
      sheet.AddPage(page);
    }
    finished = sheet.DoModal() == ID_WIZFINISH;
  }
  WizardHost::ReleaseObjects(objects);
  return finished;
}

}  // namespace pilotwizard
