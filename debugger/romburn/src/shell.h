// RomBurn's Connect and Command objects and its class table.
#pragma once

#include "addin/addin.h"
#include "com/server.h"

namespace romburn {

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 public:
  HRESULT get_Object(BSTR bstrProgID, IDispatch** pVal) override;

 protected:
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
  void Command(LONG id) override;
  void CommandUI(LONG id, LONG& flags, std::string& text) override;
};

extern const zc::ServerInfo kRomBurnServer;

// The entry point's attach: the add-in loads only with its resource module.
BOOL RomBurnProcessAttach(HINSTANCE self);

}  // namespace romburn
