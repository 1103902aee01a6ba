// Interfaces kept as member lists: a macro LIST(X) expands
// X(kind, name, (parameters), (dispatch types)) once per member in
// interface order, kind being Method, PropGet or PropPut (a property's name
// begins with get_ or put_, its dispatch name is the rest).  The callbacks
// below turn one list into the interface's pure virtual members, a class's
// overrides and the entries of its dispatch table (oleaut/dispkit.h):
//
//   struct IService : IDispatch { ZELT_X_MEMBERS(ZO_LIST_DECLARE) };
//   class CService : public zo::DispatchImpl<IService> { ZELT_X_MEMBERS(ZO_LIST_OVERRIDE) };
//   const zo::DispatchTable& DispatchTableOf(IService*) {
//     using ListedInterface = IService;  // whose members ZO_LIST_ENTRY names
//     static const zo::DispatchTable table("IService", IID_IService, {ZELT_X_MEMBERS(ZO_LIST_ENTRY)});
//     return table;
//   }
//
// or, for an interface I whose id is IID_I and whose table is named "I",
//   ZO_LIST_DISPATCH_TABLE(IService, ZELT_X_MEMBERS)
#pragma once

#define ZO_LIST_DECLARE(kind, name, params, vts) virtual HRESULT name params = 0;
#define ZO_LIST_OVERRIDE(kind, name, params, vts) HRESULT name params override;
#define ZO_LIST_ENTRY(kind, name, params, vts) \
  zo::kind<&ListedInterface::name ZO_LIST_COMMA_ vts>(ZO_LIST_NAME_##kind(name)),

#define ZO_LIST_COMMA_(...) __VA_OPT__(, ) __VA_ARGS__
#define ZO_LIST_NAME_Method(name) #name
#define ZO_LIST_NAME_PropGet(name) (#name + 4)
#define ZO_LIST_NAME_PropPut(name) (#name + 4)

#define ZO_LIST_DISPATCH_TABLE(Interface, LIST)                                               \
  const zo::DispatchTable& DispatchTableOf(Interface*) {                                      \
    using ListedInterface = Interface;                                                        \
    static const zo::DispatchTable table(#Interface, IID_##Interface, {LIST(ZO_LIST_ENTRY)}); \
    return table;                                                                             \
  }
