// Dispatch tables of DumpView's interfaces (DISPIDs 1, 2, ... in table
// order; a property's get and put share one) and the add-in's class table.
#include "addin.h"
#include "oleaut/dispkit.h"

namespace dumpview {

#define ZELT_DV_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
#define ZELT_DV_DISPNAME_Method(name) #name
#define ZELT_DV_DISPNAME_PropGet(name) (#name + 4)
#define ZELT_DV_DISPNAME_PropPut(name) (#name + 4)
#define ZELT_DV_SERVICE_ENTRY(kind, name, params, vts) \
  zo::kind<&IService::name ZELT_DV_COMMA vts>(ZELT_DV_DISPNAME_##kind(name)),
#define ZELT_DV_SERVICE2_ENTRY(kind, name, params, vts) \
  zo::kind<&IService2::name ZELT_DV_COMMA vts>(ZELT_DV_DISPNAME_##kind(name)),
#define ZELT_DV_MEMORY_ENTRY(kind, name, params, vts) \
  zo::kind<&IMemory::name ZELT_DV_COMMA vts>(ZELT_DV_DISPNAME_##kind(name)),

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table("IService", IID_IService,
                                       {ZELT_DUMPVIEW_SERVICE_MEMBERS(ZELT_DV_SERVICE_ENTRY)});
  return table;
}

const zo::DispatchTable& DispatchTableOf(IService2*) {
  static const zo::DispatchTable table("IService2", IID_IService2,
                                       {ZELT_DUMPVIEW_SERVICE_MEMBERS(ZELT_DV_SERVICE_ENTRY)
                                            ZELT_DUMPVIEW_SERVICE2_MEMBERS(ZELT_DV_SERVICE2_ENTRY)});
  return table;
}

const zo::DispatchTable& DispatchTableOf(IMemory*) {
  static const zo::DispatchTable table("IMemory", IID_IMemory, {ZELT_DUMPVIEW_MEMORY_MEMBERS(ZELT_DV_MEMORY_ENTRY)});
  return table;
}

#undef ZELT_DV_MEMORY_ENTRY
#undef ZELT_DV_SERVICE2_ENTRY
#undef ZELT_DV_SERVICE_ENTRY
#undef ZELT_DV_DISPNAME_PropPut
#undef ZELT_DV_DISPNAME_PropGet
#undef ZELT_DV_DISPNAME_Method
#undef ZELT_DV_COMMA

namespace {
const zc::ClassEntry kDumpViewClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<CService>(CLSID_Service, "Service").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"),
    zc::ClassOf<CMemoryAuto>(CLSID_MemoryAuto, "Memory").Threading("Both"),
};
}  // namespace

const zc::ServerInfo kDumpViewServer = zc::MakeServerInfo("DumpView", LIBID_DumpView, kDumpViewClasses);

}  // namespace dumpview
