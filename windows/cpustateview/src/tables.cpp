// Dispatch tables of CpuStateView's interfaces (DISPIDs 1, 2, ... in table
// order; a property's get and put share one) and the add-in's class table.
#include "addin.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

namespace cpustateview {

ZO_LIST_DISPATCH_TABLE(IService, ZELT_CPUSTATE_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IRegister, ZELT_CPUSTATE_REGISTER_MEMBERS)

namespace {
const zc::ClassEntry kCpuStateViewClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<CService>(CLSID_Service, "Service").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"),
    zc::ClassOf<CRegisterAuto>(CLSID_RegisterAuto, "Register").Threading("Both"),
};
}  // namespace

const zc::ServerInfo kCpuStateViewServer = zc::MakeServerInfo("CpuStateView", LIBID_CpuStateView, kCpuStateViewClasses);

}  // namespace cpustateview
