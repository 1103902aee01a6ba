#include "faulthelp.h"

namespace faulthelp {

HRESULT ConnectShell(zaddin::IApplication*, bool, LONG) {
  auto service = zc::MakeObject<CService>();
  if (!service) return S_FALSE;
  zaddin::OfferObject("Service", service.Get());
  return S_OK;
}

namespace {

const zc::ClassEntry kFaultHelpClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<CService>(CLSID_Service, "Service"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version"),
};

}  // namespace

const zc::ServerInfo kFaultHelpServer =
    zc::MakeServerInfo("FaultHelp", LIBID_FaultHelp, kFaultHelpClasses, "FaultHelp Type Library");

}  // namespace faulthelp
