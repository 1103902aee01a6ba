// IManager's dispatch table: DISPIDs 1, 2, ... in table order (a property's
// get and put share one).
#include "oleaut/dispkit.h"
#include "pilothub/manager.h"

namespace pilothub {

#define ZELT_MANAGER_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
#define ZELT_MANAGER_DISPNAME_Method(name) #name
#define ZELT_MANAGER_DISPNAME_PropGet(name) (#name + 4)
#define ZELT_MANAGER_DISPNAME_PropPut(name) (#name + 4)
#define ZELT_MANAGER_ENTRY(kind, name, params, args, vts) \
  zo::kind<&IManager::name ZELT_MANAGER_COMMA vts>(ZELT_MANAGER_DISPNAME_##kind(name)),

// Other components name two members apart ("IsRunning", "GetRunCount");
// those names follow the table, so every member keeps its DISPID.
const zo::DispatchTable& DispatchTableOf(IManager*) {
  static const zo::DispatchTable table(
      "IManager", IID_IManager,
      {ZELT_MANAGER_MEMBERS(ZELT_MANAGER_ENTRY) zo::Method<&IManager::IsStopped>("IsRunning"),
       zo::Method<&IManager::GetStopCount, VT_I4 | VT_BYREF>("GetRunCount")});
  return table;
}

#undef ZELT_MANAGER_ENTRY
#undef ZELT_MANAGER_DISPNAME_PropPut
#undef ZELT_MANAGER_DISPNAME_PropGet
#undef ZELT_MANAGER_DISPNAME_Method
#undef ZELT_MANAGER_COMMA

}  // namespace pilothub
