// The execution server's calls into the connection part: the connection
// error dialog, the code-area start check with its prompts, the breakpoint
// routines, the Kavel target-setting commands and the stand-alone mode.
#include "addin/addin.h"
#include "conn/boardpassword.h"
#include "conn/c1dialogs.h"
#include "conn/c1live.h"
#include "conn/comdisorder.h"
#include "conn/liveobjects.h"
#include "dbgfunc/commands.h"
#include "oleaut/safearray.h"
#include "pilothub/manager.h"
#include "win/crypt.h"
#include "conn/codestart.h"
#include "conn/connpage.h"
#include "conn/intpage.h"
#include "conn/movepage.h"
#include "conn/settingcmds.h"
#include "hostpartners.h"
#include "mfc/resscope.h"

namespace runctl {

conn::LiveObjects HostPartners::Objects() const {
  return {manager_, execution_, target_, memory_, kavel_, event_, registers_, omf_};
}

conn::ConnHost& HostPartners::ConnectionHost() {
  if (!conn_)
    conn_ = std::make_unique<conn::PartnersConnHost>(
        app_, Objects(), [this] { return service_ && service_->DebugMode(); },
        [this] { return service_ && service_->targetBusy; });
  return *conn_;
}

namespace {

// The active profile's "Program" keys through the connection host.
class ProfileProgramKeys : public ProgramKeys {
 public:
  ProfileProgramKeys(conn::ConnHost& host, const std::string& profile) : host_(host), profile_(profile) {}
  std::string String(const std::string& key) override { return host_.GetProfileString(profile_, "Program", key, ""); }
  LONG Int(const std::string& key, LONG fallback) override {
    return host_.GetProfileInt(profile_, "Program", key, fallback);
  }
  void WriteString(const std::string& key, const std::string& value) override {
    host_.WriteProfileString(profile_, "Program", key, value);
  }
  void WriteInt(const std::string& key, LONG value) override { host_.WriteProfileInt(profile_, "Program", key, value); }

 private:
  conn::ConnHost& host_;
  std::string profile_;
};

}  // namespace

conn::PagePartners& HostPartners::PagePartners() {
  if (!pages_) {
    conn::LivePagePartners::Service service;
    service.setLoadFile = [this](const std::string& path, bool follow) {
      if (service_) service_->SetLoadFile(path, follow, true);
    };
    service.outputFile = [this] { return BuildOutputFile(); };
    service.loadSettings = [this](const std::string& profile, int kind, bool toManager) {
      if (!service_) return;
      ProfileProgramKeys keys(ConnectionHost(), profile);
      if (toManager)
        service_->PutLoadSettings(kind, keys);
      else
        service_->TakeLoadSettings(kind, keys);
    };
    service.maskConnected = [this] { return service_ && service_->IsMaskConnected(); };
    pages_ = std::make_unique<conn::LivePagePartners>(Objects(), std::move(service));
  }
  return *pages_;
}

conn::TargetSettingCommands& HostPartners::SettingCommands() {
  if (!settings_) {
    commandHost_ = std::make_unique<conn::LiveCommandHost>(
        app_, cookie_, Objects(), [this](bool on) { return service_ ? service_->SetDebugMode(on) : E_FAIL; });
    settings_ = std::make_unique<conn::TargetSettingCommands>(ConnectionHost(), PagePartners(), *commandHost_);
  }
  return *settings_;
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

void HostPartners::ResetBreakpointQuestion() { conn::ResetBreakpointQuestion(); }

void HostPartners::DisableActiveEvents() {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  conn::DisableActiveEvents(ConnectionHost(), PagePartners());
}

bool HostPartners::AreBreakpointsBlockedByReset() {
  return conn::AreBreakpointsBlockedByReset(ConnectionHost(), PagePartners());
}

bool HostPartners::IsTargetOptionSet() { return SettingCommands().IsStandAloneMode(); }

LONG HostPartners::GetMemoryReadDisasmFlag() {
  LONG flag = 1;
  if (FAILED(PagePartners().CallMemoryFunction("GetMemoryReadDisasmFlag", nullptr, flag))) return 1;
  return flag;
}

bool HostPartners::CanChangeDebugLevel() { return conn::CanChangeDebugLevelWhileRunning(ConnectionHost()); }

bool HostPartners::HasProfileDebugLevel() { return conn::GetSystemDebugLevel(ConnectionHost()); }

LONG HostPartners::TargetSettingState(LONG id) { return SettingCommands().CommandState(id); }

HRESULT HostPartners::ToggleTargetSetting(LONG id) {
  conn::TargetSettingCommands& commands = SettingCommands();
  switch (id) {
    case ID_ROMCORRECTION:
      return commands.ToggleRomCorrection();
    case ID_BOOTROMACCESS:
      return commands.ToggleBootRomAccess();
    case ID_SECURITYPROGRAM:
      return commands.ToggleSecurityProgram();
    default:
      return S_FALSE;
  }
}

namespace {

// The connection part's commands and dialogs take their texts and
// templates from the add-in's resource module.
template <class F>
auto WithResources(F f) {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return f();
}

}  // namespace

void HostPartners::AddRomCorrectionCommand() {
  WithResources([this] { return SettingCommands().AddRomCorrectionCommand(); });
}

void HostPartners::AddBootSecurityCommands() {
  WithResources([this] { return SettingCommands().AddBootSecurityCommands(); });
}

void HostPartners::AddStandAloneCommand() {
  WithResources([this] { return SettingCommands().AddStandAloneCommand(); });
}

void HostPartners::RemoveBootSecurityCommands() { SettingCommands().RemoveBootSecurityCommands(); }

void HostPartners::RemoveRomCorrectionCommand() { SettingCommands().RemoveRomCorrectionCommand(); }

void HostPartners::RemoveStandAloneCommand() { SettingCommands().RemoveStandAloneCommand(); }

HRESULT HostPartners::ShowStandAloneChangeDialog(LONG) {
  WithResources([this] {
    SettingCommands().RunStandAloneMode(false);
    return 0;
  });
  return S_OK;
}

bool HostPartners::RunStandAloneChange() {
  return WithResources([this] { return SettingCommands().RunStandAloneChange(); });
}

void HostPartners::ResumeAfterStandAlone() { SettingCommands().ResumeAfterStandAlone(); }

void HostPartners::SuspendModeFlow(HRESULT code) {
  WithResources([&] {
    conn::RunSuspendFlow(SettingCommands(), code);
    return 0;
  });
}

bool HostPartners::FlashPasswordDialogs() {
  return WithResources([this] {
    conn::LiveFlashPasswordTarget target(kavel_);
    conn::LiveFlashPasswordUi ui(ConnectionHost());
    conn::FlashPasswordSequence sequence(ConnectionHost(), target, ui);
    return sequence.Run() == 1;
  });
}

bool HostPartners::BoardPasswordCheck() {
  return WithResources([this] {
    conn::CalderCheck check;
    check.read = [this](ULONG address, ULONG count, std::vector<BYTE>& bytes) {
      return ReadMemoryBytes(address, count, bytes);
    };
    check.isCalderDevice = [this](SHORT& flag) { return PagePartners().IsCalderDevice(flag); };
    check.showMessage = [](UINT text) { AfxMessageBox(conn::ResourceText(text).c_str(), MB_OK | MB_ICONWARNING); };
    check.erase = [this] { conn::EraseFlashForPassword(ConnectionHost(), PagePartners()); };
    check.runDialog = [this, &check] {
      conn::CCalderPasswordDialog dialog(ConnectionHost(), check);
      return dialog.DoModal() == IDOK;
    };
    return conn::CheckCalderPassword(ConnectionHost(), check);
  });
}

namespace {

class LiveDisorderPartners : public conn::DisorderPartners {
 public:
  LiveDisorderPartners(zaddin::IApplication* app, Service* service) : app_(app), service_(service) {}
  HRESULT SetDebugMode(bool on) override { return service_ ? service_->SetDebugMode(on) : E_FAIL; }
  void NotifyResumed() override {
    if (!app_) return;
    VARIANT one = conn::VariantOf(VT_I4, &VARIANT::lVal, 1), empty;
    VariantInit(&empty);
    LONG result = 0;
    app_->CallNotify(0x2406, conn::VariantOf(VT_BYREF | VT_VARIANT, &VARIANT::pvarVal, &one), empty, 0, &result);
  }

 private:
  zaddin::IApplication* app_;
  Service* service_;
};

}  // namespace

bool HostPartners::Reconnecting() { return conn::DisorderState().reconnecting; }

void HostPartners::CommunicationDisorder(LONG value) {
  WithResources([&] {
    if (value == 0) {
      conn::ShowCommErrorDialog(ConnectionHost());
    } else {
      LiveDisorderPartners partners(app_, service_);
      conn::ShowCommReadyDialog(ConnectionHost(), partners, value);
    }
    return 0;
  });
}

bool HostPartners::ShowPodNameDialog() {
  return WithResources([this] {
    conn::CUniqName dialog(ConnectionHost());
    return dialog.DoModal() == IDOK;
  });
}

}  // namespace runctl
