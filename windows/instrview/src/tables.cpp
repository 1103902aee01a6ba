// Dispatch tables of InstrView's interfaces (DISPIDs 1, 2, ... in table
// order; a property's get and put share one) and the add-in's class table.
#include "addin.h"
#include "dbgwin/connect.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

namespace instrview {

ZO_LIST_DISPATCH_TABLE(IService, ZELT_INSTRVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IAssemble, ZELT_INSTRVIEW_ASSEMBLE_MEMBERS)

const zc::ServerInfo kInstrViewServer = dbgwin::WindowServer<CConnect, CCommand, CService>(
    "InstrView", LIBID_InstrView, {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version},
    {zc::ClassOf<CAssembleAuto>(CLSID_AssembleAuto, "Assemble").Threading("Both")});

}  // namespace instrview
