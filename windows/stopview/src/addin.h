// StopView's add-in shell: the connection to the host and the debugger
// server, the objects it offers by name, the host commands, the
// notifications and the window service.
#pragma once

#include <cstdint>
#include <vector>

#include "addin/addin.h"
#include "cuehost/service.h"
#include "dbgfunc/commands.h"
#include "dbgwin/connect.h"
#include "pilothub/manager.h"
#include "stopview/service.h"

class CPropertyPage;

namespace stopview {

inline constexpr LONG kOpenCommand = 39310;
inline constexpr DWORD kErrorBase = 0xE1060000;
inline constexpr std::uint32_t kScriptComponent = 0x106;

// A host command that other components' menus use, registered only when
// the target supports its event kind.
struct SharedCommand {
  LONG id;
  LONG kind;
  bool registered;
};

struct AddinState : dbgwin::AddinCore<IService, cuehost::IService> {
  pilothub::IEventCommand* events = nullptr;
  pilothub::IManager* manager = nullptr;
  IEventDialogService* eventDialog = nullptr;
  IEventEnable* eventEnable = nullptr;
  IBreakMap* breakMap = nullptr;
  SharedCommand shared[3] = {{39162, 1, false}, {39163, 0, false}, {39168, 3, false}};
  // The class objects made known to the in-process activation.
  std::vector<DWORD> classCookies;
  // The option pages handed to the debugger option sheet.
  CPropertyPage* optionPage = nullptr;
  CPropertyPage* externalPage = nullptr;
  CPropertyPage* detailedExternalPage = nullptr;
};
AddinState& Addin();

ZELT_DBGWIN_ADDIN_SHELL_CLASSES();

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  ZELT_STOPVIEW_SERVICE_MEMBERS(ZO_LIST_OVERRIDE)
};

class CEventDialogService : public zc::ComClass<CEventDialogService, zo::DispatchImpl<IEventDialogService>> {
 public:
  ZELT_STOPVIEW_EVENTDIALOG_MEMBERS(ZO_LIST_OVERRIDE)
};

class CEventEnable : public zc::ComClass<CEventEnable, zo::DispatchImpl<IEventEnable>> {
 public:
  ZELT_STOPVIEW_EVENTENABLE_MEMBERS(ZO_LIST_OVERRIDE)
};

class CBreakMapAuto : public zc::ComClass<CBreakMapAuto, zo::DispatchImpl<IBreakMap>> {
 public:
  ZELT_STOPVIEW_BREAKMAP_MEMBERS(ZO_LIST_OVERRIDE)
};

// The option pages of the debugger option sheet (first value 0 adds, 1
// deletes them).
void AddOptionPages();
void DeleteOptionPages();

extern const zc::ServerInfo kStopViewServer;

}  // namespace stopview
