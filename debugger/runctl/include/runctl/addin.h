// RunCtl's COM classes: the connection and command objects the host keeps
// for the add-in, and the class table of RunCtl.so.
#pragma once

#include <string>

#include "addin/addin.h"
#include "com/server.h"

namespace runctl {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{80F18A42-03EE-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{80F18A44-03EE-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF2391-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID LIBID_RunCtl = zc::MakeGuid("{80F18A40-03EE-11D4-8DA1-00A0C960D5B5}");

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 public:
  HRESULT OnCommand(LONG id) override;
  HRESULT QueryCmdUI(LONG id, LONG* flags, BSTR* text) override;

 protected:
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
};

extern const zc::ServerInfo kRunCtlServer;

}  // namespace runctl
