// The Kavel target-setting commands (ROM correction, boot-ROM access,
// security program) at the host while a target is connected, and the
// stand-alone mode switch with its two dialogs.
#pragma once

#include <string>
#include <vector>

#include "conn/connhost.h"
#include "conn/pagepartners.h"
#include "conn/topicdialog.h"
#include "mfc/dialog.h"
#include "oleaut/variant.h"
#include "runctl/commandids.h"

namespace runctl::conn {

using runctl::ID_BOOTROMACCESS;
using runctl::ID_ROMCORRECTION;
using runctl::ID_SECURITYPROGRAM;
using runctl::ID_STANDALONE;
enum : LONG { ID_SETTING_TOOLBAR = 59406 };
enum : int {
  IDC_STANDALONE_STATE = 10611,
  IDC_STANDALONE_START = 10612,
  IDC_STANDALONE_CLOSE = 10613,
  IDC_STANDALONE_ICON = 10614,
};

// The host application and the target calls of the commands.
class CommandHost {
 public:
  virtual ~CommandHost() = default;
  // The host application object exists.
  virtual bool HasApplication() = 0;
  // IApplication operations, with the add-in's cookie.
  virtual HRESULT AddCommand(const std::string& text, LONG id) = 0;
  virtual HRESULT SetCommandCategory(const std::string& text, const std::vector<LONG>& ids) = 0;
  // IApplication::InsertMenu (menu path, the command it goes before, flags,
  // id), routed to the add-in.
  virtual HRESULT InsertMenu(const std::string& path, LONG before, LONG flags, LONG id) = 0;
  virtual HRESULT EntrySystemToolButton(LONG bar, const std::string& caption, LONG index, LONG style, LONG command) = 0;
  virtual HRESULT CreateSystemToolButton(LONG index) = 0;
  virtual HRESULT ShowToolBar(const std::string& caption, BOOL show) = 0;
  virtual HRESULT RemoveCommand(LONG id) = 0;
  virtual HRESULT DeleteSystemToolButton(LONG bar) = 0;
  // IApplication::CallNotify with an empty second value; false when a
  // component refused.
  virtual bool CallNotify(LONG event, VARIANT& value) = 0;
  // ITargetKavelCommand::HasRomCorrection, ITargetCommand::IsStandAloneMode
  // and SetStealClockType.
  virtual HRESULT HasRomCorrection(SHORT& value) = 0;
  virtual HRESULT IsStandAloneMode(SHORT& value) = 0;
  virtual HRESULT SetStealClockType(LONG type) = 0;
  // RunCtl::IService::put_DebugMode(false): disconnects; (true)
  // reconnects.
  virtual HRESULT SwitchDebugModeOff() = 0;
  virtual HRESULT SwitchDebugModeOn() = 0;
};

// Command states as the command state query answers them.
enum : LONG { kCommandDisabled = 4, kCommandOn = 3, kCommandOff = 5 };

class TargetSettingCommands {
 public:
  TargetSettingCommands(ConnHost& host, PagePartners& partners, CommandHost& commands)
      : host_(host), partners_(partners), commands_(commands) {}

  bool HasRomCorrection();
  bool IsRomCorrectionOn();
  HRESULT SetRomCorrection(bool on);
  HRESULT ToggleRomCorrection();
  bool IsTargetSettingCommandAvailable(LONG id);
  bool HasBootSecurityCommands();
  bool IsBootRomAccessOn();
  bool IsSecurityProgramOn();
  HRESULT ToggleBootRomAccess();
  HRESULT ToggleSecurityProgram();
  int AddRomCorrectionCommand();
  int RemoveRomCorrectionCommand();
  int AddBootSecurityCommands();
  int RemoveBootSecurityCommands();
  // The state of 39571-39574 for the command state query.
  LONG CommandState(LONG id);
  // Runs the toggle of 39572-39574; a failure is shown.
  void RunCommand(LONG id);

  bool IsStandAloneMode();
  // Registers 39571 when debug mode begins: 0 when registered, 1 otherwise.
  int AddStandAloneCommand();
  int RemoveStandAloneCommand();
  void RunStandAloneMode(bool check, CWnd* parent = nullptr);
  bool RunStandAloneChange(CWnd* parent = nullptr);
  bool NotifyStandAloneState(SHORT state);
  bool ResumeAfterStandAlone();

  ConnHost& Host() { return host_; }
  CommandHost& Commands() { return commands_; }

 private:
  bool SettingOn(KavelSetting which);
  HRESULT Toggle(KavelSetting which, bool markModified);

  ConnHost& host_;
  PagePartners& partners_;
  CommandHost& commands_;
};

// The stand-alone change was accepted by the target and not yet reported.
bool StandAloneChangeCompleted();

class CStandAloneCheck : public CDialog {
 public:
  explicit CStandAloneCheck(CWnd* parent = nullptr) : CDialog(9274, parent) {}
};

class CStandAloneChange : public CDialog {
 public:
  CStandAloneChange(TargetSettingCommands& commands, int kind, CWnd* parent = nullptr);
  int State() const { return state_; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowState(int state);
  void OnStart();
  void OnClose();

  TargetSettingCommands& commands_;
  int kind_;
  int state_ = 0;
};

enum : int {
  IDC_SUSPEND_ICON = 10499,
  IDC_SUSPEND_CANCEL = 10500,
  IDC_SUSPEND_RECONNECT = 10505,
  IDC_SUSPEND_TEXT = 10664,
  IDC_UNIQ_MODEL = 10043,
  IDC_UNIQ_POD = 10654,
};

// The target could not be resumed after the computer's suspend: the code
// it refused with.
class CSuspendModeDialog : public CTopicDialog {
 public:
  CSuspendModeDialog(ConnHost& host, HRESULT code, CWnd* parent = nullptr);
  // The target's own message for reason 22, before the dialog shows.
  void PreCheck();
  // The reason the dialog knows: the low byte with bit 0x40000, else 0.
  static int Reason(HRESULT code);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  HRESULT code_;
};

// The suspend flow: the dialog, then leaving debug mode (and entering it
// again after OK).
void RunSuspendFlow(TargetSettingCommands& commands, HRESULT code, CWnd* parent = nullptr);

// The USB pod the active profile is to use when several fit.
class CUniqName : public CDialog {
 public:
  explicit CUniqName(ConnHost& host, CWnd* parent = nullptr);
  CString m_model, m_pod;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  ConnHost& host_;
  bool havePods_ = false;
};

}  // namespace runctl::conn
