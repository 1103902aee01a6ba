#include "conn/sheet.h"

#include "conn/boardpassword.h"
#include "conn/c1dialogs.h"
#include "conn/connpage.h"
#include "conn/filepage.h"
#include "conn/flashpage.h"
#include "conn/intpage.h"
#include "conn/mappage.h"
#include "conn/movepage.h"
#include "conn/podpage.h"
#include "conn/srcpath.h"
#include "conn/targetpage.h"
#include "conn/waitpage.h"
#include "dbgfunc/targetkind.h"
#include "mfc/resscope.h"
#include "options/profilesheet.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

std::unique_ptr<CConnectionPage> PlainPage(ConnHost& host, const std::string& profile, UINT id,
                                           const char* topic = nullptr) {
  return std::make_unique<CConnectionPage>(host, profile, id, topic);
}

}  // namespace

ProfileSheetPages::ProfileSheetPages(ConnHost& host, const std::string& profile)
    : connection(std::make_unique<CSelectConnection>(host, profile)),
      target(std::make_unique<CSelectTarget>(host, profile)),
      mapping(std::make_unique<CSelectMapping>(host, profile)),
      programFile(PlainPage(host, profile, IDD_PROGRAMFILE, "html\\DBG_DLG_ConnectionFile.htm")),
      movingControl(PlainPage(host, profile, IDD_MOVINGCONTROL)),
      flashRom(PlainPage(host, profile, IDD_FLASHROM)),
      wait(PlainPage(host, profile, IDD_WAIT, "html\\DBG_DLG_ConnectionWaitControl.htm")),
      sourcePath(PlainPage(host, profile, IDD_SOURCEPATH, "html\\DBG_DLG_ConnectionSourceSearch.htm")),
      podOption(PlainPage(host, profile, IDD_PODOPTION, "html\\DBG_DLG_ConnectionPodOption.htm")),
      interrupt(PlainPage(host, profile, IDD_INTERRUPT)),
      boardPassword(std::make_unique<CSelectCalderPassword>(host, profile)),
      c1Password(std::make_unique<CSelectBrixKavelC1Password>(host, profile)) {}

ProfileSheetPages::ProfileSheetPages(ConnHost& host, PagePartners& partners, const std::string& profile)
    : ProfileSheetPages(host, profile) {
  programFile = std::make_unique<CSelectFile>(host, partners, profile);
  movingControl = std::make_unique<CSelectMovingControl>(host, partners, profile);
  interrupt = std::make_unique<CSelectInterrupt>(host, partners, profile);
  wait = std::make_unique<CSelectWait>(host, partners, profile);
  podOption = std::make_unique<CSelectPodOption>(host, partners, profile);
  sourcePath = std::make_unique<CSelectSourcePath>(host, partners, profile);
  flashRom = std::make_unique<CSelectFlashROM>(host, partners, profile);
  boardPassword = std::make_unique<CSelectCalderPassword>(host, profile, &partners);
}

ProfileSheetPages::~ProfileSheetPages() = default;

CSelectMapping* ProfileSheetPages::Mapping() const { return static_cast<CSelectMapping*>(mapping.get()); }

std::vector<CPropertyPage*> ProfileSheetPages::All() const {
  return {connection.get(),    target.get(),    mapping.get(),       programFile.get(),
          movingControl.get(), flashRom.get(),  wait.get(),          sourcePath.get(),
          podOption.get(),     interrupt.get(), boardPassword.get(), c1Password.get()};
}

bool IsWaitControlTarget(ConnHost& host) {
  return host.TargetInfoItem1() == 0x1000 && host.TargetInfoWord0() == dbgfunc::kTargetInCircuitEmulator;
}

bool ProfileIsLive(ConnHost& host, const std::string& profile) {
  return zw::EqualNoCase(profile, host.ProfileFileName()) && host.DebugMode();
}

bool PodOptionPageWanted(ConnHost& host, const std::string& profile, bool live) {
  if (live) {
    SHORT value = 0;
    return SUCCEEDED(host.KavelTargetSetting(30, value)) && value != 0;
  }
  return host.GetProfileInt(profile, "PodOption", "OperationMode", -1) != -1;
}

bool C1PasswordPageWanted(ConnHost& host, const std::string& profile, bool live) {
  if (live) {
    SHORT value = 0;
    return SUCCEEDED(host.KavelTargetSetting(29, value)) && value == -1;
  }
  return host.GetProfileInt(profile, "Connect", "DisplayDialog", -1) != -1;
}

void FillProfileSheet(CPropertySheet& sheet, ProfileSheetPages& pages, ConnHost& host, const SheetPageTests& tests) {
  const std::string& profile = pages.connection->Profile();
  const bool live = ProfileIsLive(host, profile);
  ConvertConnectTarget(host, zw::EqualNoCase(profile, host.ProfileFileName()) ? std::string() : profile);
  const bool podOption = PodOptionPageWanted(host, profile, live);
  const bool c1Password = C1PasswordPageWanted(host, profile, live);
  const bool wait = IsWaitControlTarget(host);

  sheet.SetTitle(ResourceText(IDS_PROFILE_SHEET).c_str());
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  sheet.m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);

  const bool shown[] = {
      true, true, true, true, true, tests.flashRom, wait, true, podOption, true, tests.boardPassword, c1Password};
  const std::vector<CPropertyPage*> all = pages.All();
  for (size_t i = 0; i < all.size(); ++i)
    if (shown[i]) sheet.AddPage(all[i]);
}

INT_PTR RunProfileSheet(ConnHost& host, PagePartners& partners, HINSTANCE resources, const std::string& profile,
                        CWnd* parent, const SheetPageTests& tests) {
  zmfc::ResourceHandleScope scope(resources);
  ProfileSheetPages pages(host, partners, profile);
  options::CProfilePropertySheet sheet;
  sheet.SetPages(&pages);
  sheet.m_pParentWnd = parent;
  SheetPageTests found = tests;
  found.flashRom = found.flashRom || static_cast<CSelectFlashROM*>(pages.flashRom.get())->FindFlashAreaKinds() != 0;
  found.boardPassword = found.boardPassword || HasRememberedPassword(host, profile);
  FillProfileSheet(sheet, pages, host, found);
  return sheet.DoModal();
}

}  // namespace runctl::conn
