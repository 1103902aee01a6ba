// Dispatch tables of InstrView's interfaces (DISPIDs 1, 2, ... in table
// order; a property's get and put share one) and the add-in's class table.
#include "addin.h"
#include "oleaut/dispkit.h"

namespace instrview {

#define ZELT_IV_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
#define ZELT_IV_DISPNAME_Method(name) #name
#define ZELT_IV_DISPNAME_PropGet(name) (#name + 4)
#define ZELT_IV_DISPNAME_PropPut(name) (#name + 4)
#define ZELT_IV_SERVICE_ENTRY(kind, name, params, vts) \
  zo::kind<&IService::name ZELT_IV_COMMA vts>(ZELT_IV_DISPNAME_##kind(name)),
#define ZELT_IV_ASSEMBLE_ENTRY(kind, name, params, vts) \
  zo::kind<&IAssemble::name ZELT_IV_COMMA vts>(ZELT_IV_DISPNAME_##kind(name)),

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table("IService", IID_IService,
                                       {ZELT_INSTRVIEW_SERVICE_MEMBERS(ZELT_IV_SERVICE_ENTRY)});
  return table;
}

const zo::DispatchTable& DispatchTableOf(IAssemble*) {
  static const zo::DispatchTable table("IAssemble", IID_IAssemble,
                                       {ZELT_INSTRVIEW_ASSEMBLE_MEMBERS(ZELT_IV_ASSEMBLE_ENTRY)});
  return table;
}

#undef ZELT_IV_COMMA
#undef ZELT_IV_DISPNAME_Method
#undef ZELT_IV_DISPNAME_PropGet
#undef ZELT_IV_DISPNAME_PropPut
#undef ZELT_IV_SERVICE_ENTRY
#undef ZELT_IV_ASSEMBLE_ENTRY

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
