// LogPane's add-in shell: its classes, the commands it registers, the
// partners it binds and its font and colour settings.
#pragma once

#include <string>

#include "addin/addin.h"
#include "com/server.h"

namespace logpane {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{07683B2D-3DEA-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{07683B2F-3DEA-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{07683B31-3DEA-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Output = zc::MakeGuid("{07683B33-3DEA-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{07683B35-3DEA-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{07683B37-3DEA-11D4-95BB-0080451131D7}");
inline constexpr IID LIBID_LogPane = zc::MakeGuid("{07683B21-3DEA-11D4-95BB-0080451131D7}");

// Commands of the output window.
enum : LONG {
  ID_LOGPANE_OPEN = 35840,
  ID_LOGPANE_TOGGLE = 35841,
  ID_LOGPANE_NEXT_MESSAGE = 35849,
  ID_LOGPANE_PREVIOUS_MESSAGE = 35850,
  ID_LOGPANE_NEXT_TAB = 35852,
};

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

extern const zaddin::CommandHooks kCommandHooks;
using CCommand = zaddin::CommandOf<kCommandHooks>;

// The font and the six colour items, edited by the host's font page.
class CLogFontColor : public zc::ComClass<CLogFontColor, zo::DispatchImpl<zaddin::IFontColor>> {
 public:
  ZADDIN_FONTCOLOR_OVERRIDES
};

// The font and colours from HKCU "...\Zelt\LogPane\" (keys Font,
// ForeColor, BackColor); values that are absent leave the present ones.
void ReadLogPaneSettings();
// Writes them all back, with the automatic colours of each item.
void WriteLogPaneSettings();

extern const zc::ServerInfo kLogPaneServer;

}  // namespace logpane
