// CalibView's add-in shell: the connection to the host and the tuning
// module, the window command, the notifications, the window service, the
// script objects and the font object, and the state they share; the
// messages of tuning errors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "addin/fontcolor.h"
#include "calibview/service.h"
#include "dbgfunc/commands.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/windowaddin.h"
#include "dbgwin/windowservice.h"
#include "pilothub/manager.h"
#include "settings.h"
#include "window.h"

namespace calibview {

inline constexpr LONG kWindowCommand = 39550;

struct AddinState : dbgwin::AddinCore<IService> {
  pilothub::ITuningCommand* tuning = nullptr;
  ITunings* tunings = nullptr;
  CTuningBar* bar = nullptr;
  bool busy = false;
  // While on, error 268 opens the address error dialog.
  bool addressErrorDialog = true;
  // The entry dialog's address history (the registry's "History").
  std::vector<std::string> addressHistory;
  std::size_t historyCapacity = 15;
};
AddinState& Addin();

// The manager, asked of the tuning command object.
zc::ComPtr<pilothub::IManager> Manager();
// The tuning bar.
using Window = dbgwin::WindowAddin<&Addin, kBarId>;

// What goes with an error number into its message.
struct MessageContext {
  std::string text;                          // a text context
  pilothub::ITuningInfo* setting = nullptr;  // a setting context (not counted)
  static MessageContext Text(const std::string& t) { return MessageContext{t, nullptr}; }
  static MessageContext Of(pilothub::ITuningInfo* s) { return MessageContext{std::string(), s}; }
};
std::string BuildTuningMessage(LONG error, const MessageContext& context = MessageContext());
// 268: the address error dialog while its flag is on, then in every case
// the manager's log (0x211AA08C); others: a message box.
void ShowTuningError(LONG error, const MessageContext& context = MessageContext());
// A failed COM call of printing: facility 4 with a number above 1 goes to
// the manager (0xE11A0000 + low word), others show the system's text.
void ShowComFailure(HRESULT hr);

// Script errors (E_FAIL for the member).
HRESULT ScriptError(std::uint32_t code, const std::string& text = std::string());
HRESULT ScriptCollectionError(LONG error, const MessageContext& context = MessageContext());
HRESULT ScriptItemError(LONG error, const MessageContext& context = MessageContext());
HRESULT ScriptOwnError(int entry);
// The script host's number of a script value (PutScriptValue, slot 9).
bool ScriptNumber(const VARIANT& value, LONG& number);
// An address as the manager formats it.
std::string FormattedAddress(LONG address);

// The registry's address history under "CalibView\History".
void LoadAddressHistory();
void AddAddressHistory(const std::string& address);

// The Cue script of the list written to path; a file error is shown in a
// message box and answers false.
bool WriteScriptFile(const std::string& path, bool showErrors);
zaddin::FontColorConfig CalibFontSettings();

ZELT_DBGWIN_ADDIN_SHELL_CLASSES("Service", "Version", "FontColor", "Tunings");

class CService
    : public zc::ComClass<
          CService, dbgwin::WindowService<IService, &Window::Access, dbgwin::kMoveMember | dbgwin::kVisibleToolBar>> {
 public:
  ZELT_CALIBVIEW_SERVICE_OWN_MEMBERS(ZO_LIST_OVERRIDE)
};

class CTuningAuto : public zc::ComClass<CTuningAuto, zo::DispatchImpl<ITunings>> {
 public:
  ZELT_CALIBVIEW_TUNINGS_MEMBERS(ZO_LIST_OVERRIDE)

 private:
  bool Hidden();
  HRESULT PutShowState(VARIANT_BOOL on, int request, bool iconic);
  int pendingShow_ = 5;  // 5 none, 2 minimise, 3 maximise, 9 restore
};

class CTuningItemAuto : public zc::ComClass<CTuningItemAuto, zo::DispatchImpl<ITuning>> {
 public:
  ZELT_CALIBVIEW_TUNING_MEMBERS(ZO_LIST_OVERRIDE)
  std::string address;
  SHORT enable = 1;
  SHORT size = 1;
  std::string value;
  Setting setting;
};

extern const zc::ServerInfo kCalibViewServer;

}  // namespace calibview
