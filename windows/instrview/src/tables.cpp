// Dispatch tables of InstrView's interfaces (DISPIDs 1, 2, ... in table
// order; a property's get and put share one) and the add-in's class table.
#include "addin.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

namespace instrview {

ZO_LIST_DISPATCH_TABLE(IService, ZELT_INSTRVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IAssemble, ZELT_INSTRVIEW_ASSEMBLE_MEMBERS)

namespace {
const zc::ClassEntry kInstrViewClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<CService>(CLSID_Service, "Service").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"),
    zc::ClassOf<CAssembleAuto>(CLSID_AssembleAuto, "Assemble").Threading("Both"),
};
}  // namespace

const zc::ServerInfo kInstrViewServer = zc::MakeServerInfo("InstrView", LIBID_InstrView, kInstrViewClasses);

}  // namespace instrview
