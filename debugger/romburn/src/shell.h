// RomBurn's Connect and Command objects and its class table.
#pragma once

#include "addin/addin.h"
#include "com/server.h"

namespace romburn {

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

extern const zaddin::CommandHooks kCommandHooks;
using CCommand = zaddin::CommandOf<kCommandHooks>;

extern const zc::ServerInfo kRomBurnServer;

// The entry point's attach: the add-in loads only with its resource module.
BOOL RomBurnProcessAttach(HINSTANCE self);

}  // namespace romburn
