// Dispatch tables of DumpView's interfaces (DISPIDs 1, 2, ... in table
// order; a property's get and put share one) and the add-in's class table.
#include "addin.h"
#include "dbgwin/connect.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

namespace dumpview {

ZO_LIST_DISPATCH_TABLE(IService, ZELT_DUMPVIEW_SERVICE_MEMBERS)

const zo::DispatchTable& DispatchTableOf(IService2*) {
  using ListedInterface = IService2;
  static const zo::DispatchTable table(
      "IService2", IID_IService2,
      {ZELT_DUMPVIEW_SERVICE_MEMBERS(ZO_LIST_ENTRY) ZELT_DUMPVIEW_SERVICE2_MEMBERS(ZO_LIST_ENTRY)});
  return table;
}

ZO_LIST_DISPATCH_TABLE(IMemory, ZELT_DUMPVIEW_MEMORY_MEMBERS)

const zc::ServerInfo kDumpViewServer = dbgwin::WindowServer<CConnect, CCommand, CService>(
    "DumpView", LIBID_DumpView, {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version},
    {zc::ClassOf<CMemoryAuto>(CLSID_MemoryAuto, "Memory").Threading("Both")});

}  // namespace dumpview
