// TriggerView's add-in shell: the connection to the host, the debugger
// server and the script host, the objects it offers by name, the host
// commands, the notifications and the event failure display.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "cuehost/service.h"
#include "dbgfunc/commands.h"
#include "dbgwin/connect.h"
#include "pilothub/manager.h"
#include "triggerview/events.h"
#include "triggerview/service.h"

namespace triggerview {

inline constexpr LONG kOpenCommand = 39324;
inline constexpr DWORD kErrorBase = 0xE10A0000;
inline constexpr std::uint32_t kScriptComponent = 0x10A;

inline constexpr GUID LIBID_TriggerView = zc::MakeGuid("{320C1DA7-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{320C1DA9-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{320C1DAB-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{320C1DAD-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF238D-63D4-11D4-8DA1-00A0C960D5B5}");

struct AddinState : dbgwin::AddinCore<IService, cuehost::IService> {
  pilothub::IEventCommand* events = nullptr;
  IEvents* collection = nullptr;
  // The second value of the latest event-changed notification (0x2030):
  // written on the host's thread while a script thread may wait for it.
  std::atomic<std::uint32_t> latestEvent{0};
  std::atomic<LONG> suspended{0};
  std::atomic<LONG> multiDrop{0};
  // Event.ini; found beside the module when empty at connection.
  std::string eventIni;
  std::vector<DWORD> classCookies;
};
AddinState& Addin();

ZELT_DBGWIN_ADDIN_SHELL_CLASSES();

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  ZELT_TRIGGERVIEW_SERVICE_MEMBERS(ZO_LIST_OVERRIDE)
};

// An enabled event point carries the processor's "DefaultTrigger"/"Read
// Data" trigger; FALSE on any failure.
bool HasDefaultReadTrigger();
// A failed event call: server codes through the manager under 0xE10A0000,
// others as the system's text.
void ShowEventError(HRESULT hr);
// "Event"/"Repeat" is 1.
bool IsRepeatSupported();

pilothub::IEventCommand* Events();
// The manager, asked of the event command each time (null when none).
zc::ComPtr<pilothub::IManager> Manager();
// An integer of the processor definition (fallback when none can be read).
LONG ConfigInt(const char* section, const char* key, LONG fallback = 0);
// An address in the processor's address format, or a value as "0x%08lx"
// (the manager's FormatAddress, FormatHex; "" without a manager).
std::string FormatValue(bool address, LONG value);
// The text of a string of the add-in's resources ("" when missing).
std::string Text(UINT id);
// The warning box: string 11186 as a format with the text of string
// 11157, 11158 or 11159 for type 0, 1 or 2 (empty for others).
void ShowEventWarning(SHORT type);

extern const zc::ServerInfo kTriggerViewServer;

}  // namespace triggerview
