// PilotAgent's add-in shell: the Connect and Command objects the host
// keeps, the Command object's lookup that answers a new debug item on
// every call, and the class table.
#include <cctype>
#include <string>

#include "addin/addin.h"
#include "item.h"
#include "stream.h"
#include "oleaut/bstr.h"
#include "win/text.h"

namespace pilotagent {

namespace {

HRESULT ConnectShell(zaddin::IApplication*, bool, LONG) { return S_OK; }
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, ReleaseHandOverList>;

// No commands, no events: the lookup is all.
class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 public:
  HRESULT get_Object(BSTR bstrProgID, IDispatch** pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    std::string name = zo::AnsiFromBstr(bstrProgID);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    if (zw::EqualNoCase(name, "DebuggerObject")) return CreateDebugItem(IID_IDispatch, reinterpret_cast<void**>(pVal));
    return zaddin::CommandBase::get_Object(bstrProgID, pVal);
  }

 protected:
  HRESULT Notify(LONG, const VARIANT&, const VARIANT&) override { return S_OK; }
};

const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(CLSID_PilotAgentConnect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_PilotAgentCommand, "Command").Threading("Both"),
    zc::ClassOf<CDebuggerObject>(CLSID_DebuggerObject, "DebuggerObject").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_PilotAgentVersion, "Version").Threading("Both"),
};

}  // namespace

extern const zc::ServerInfo kPilotAgentServer;
const zc::ServerInfo kPilotAgentServer =
    zc::MakeServerInfo("PilotAgent", LIBID_PilotAgent, kClasses, "Debugger object add-in");

}  // namespace pilotagent
