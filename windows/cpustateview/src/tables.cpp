// Dispatch tables of CpuStateView's interfaces (DISPIDs 1, 2, ... in table
// order; a property's get and put share one) and the add-in's class table.
#include "addin.h"
#include "oleaut/dispkit.h"

namespace cpustateview {

#define ZELT_CSV_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
#define ZELT_CSV_DISPNAME_Method(name) #name
#define ZELT_CSV_DISPNAME_PropGet(name) (#name + 4)
#define ZELT_CSV_DISPNAME_PropPut(name) (#name + 4)
#define ZELT_CSV_SERVICE_ENTRY(kind, name, params, vts) \
  zo::kind<&IService::name ZELT_CSV_COMMA vts>(ZELT_CSV_DISPNAME_##kind(name)),
#define ZELT_CSV_REGISTER_ENTRY(kind, name, params, vts) \
  zo::kind<&IRegister::name ZELT_CSV_COMMA vts>(ZELT_CSV_DISPNAME_##kind(name)),

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table("IService", IID_IService,
                                       {ZELT_CPUSTATE_SERVICE_MEMBERS(ZELT_CSV_SERVICE_ENTRY)});
  return table;
}

const zo::DispatchTable& DispatchTableOf(IRegister*) {
  static const zo::DispatchTable table("IRegister", IID_IRegister,
                                       {ZELT_CPUSTATE_REGISTER_MEMBERS(ZELT_CSV_REGISTER_ENTRY)});
  return table;
}

#undef ZELT_CSV_COMMA
#undef ZELT_CSV_DISPNAME_Method
#undef ZELT_CSV_DISPNAME_PropGet
#undef ZELT_CSV_DISPNAME_PropPut
#undef ZELT_CSV_SERVICE_ENTRY
#undef ZELT_CSV_REGISTER_ENTRY

namespace {
const zc::ClassEntry kCpuStateViewClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<CService>(CLSID_Service, "Service").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"),
    zc::ClassOf<CRegisterAuto>(CLSID_RegisterAuto, "Register").Threading("Both"),
};
}  // namespace

const zc::ServerInfo kCpuStateViewServer =
    zc::MakeServerInfo("CpuStateView", LIBID_CpuStateView, kCpuStateViewClasses);

}  // namespace cpustateview
