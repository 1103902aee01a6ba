// Dispatch tables of CpuStateView's interfaces (DISPIDs 1, 2, ... in table
// order; a property's get and put share one) and the add-in's class table.
#include "addin.h"
#include "dbgwin/connect.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

namespace cpustateview {

ZO_LIST_DISPATCH_TABLE(IService, ZELT_CPUSTATE_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IRegister, ZELT_CPUSTATE_REGISTER_MEMBERS)

const zc::ServerInfo kCpuStateViewServer = dbgwin::WindowServer<CConnect, CCommand, CService>(
    "CpuStateView", LIBID_CpuStateView, {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version},
    {zc::ClassOf<CRegisterAuto>(CLSID_RegisterAuto, "Register").Threading("Both")});

}  // namespace cpustateview
