// The event window's service ("TriggerView.Service", IService), members in
// interface order after IUnknown and IDispatch (slots 7 to 27).  The
// breakpoint window calls slot 20 through the interface and slot 26 by
// name.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_TRIGGERVIEW_SERVICE_MEMBERS(X)                                                                           \
  X(Method, OpenWindow, (), ())                                                                                       \
  X(Method, CloseWindow, (), ())                                                                                      \
  X(Method, AddLineEvent, (BSTR file, LONG line1, LONG line2), (VT_BSTR, VT_I4, VT_I4))                               \
  X(Method, AddEventShowDetail, (BSTR module, BSTR function, BSTR variable), (VT_BSTR, VT_BSTR, VT_BSTR))             \
  X(Method, AddFunctionEvent, (BSTR module, BSTR function), (VT_BSTR, VT_BSTR))                                       \
  X(Method, AddAddressEvent, (LONG start, LONG end), (VT_I4, VT_I4))                                                  \
  X(Method, AddVariableEvent, (BSTR module, BSTR variable), (VT_BSTR, VT_BSTR))                                       \
  X(Method, OpenEventDialogMode2, (), ())                                                                             \
  X(Method, OpenWindowForTimer, (), ())                                                                               \
  X(Method, OpenEventDialogMode3, (), ())                                                                             \
  X(Method, EnableEntryByPilotAgent, (IDispatch * item, VARIANT_BOOL * enable), (VT_DISPATCH, VT_BOOL | VT_BYREF))    \
  X(Method, EntryByPilotAgent, (IDispatch * item), (VT_DISPATCH))                                                     \
  X(Method, OpenEntryDialog, (LONG kind), (VT_I4))                                                                    \
  X(Method, CreateEventByPilotAgent, (IDispatch * item, IDispatch * *event), (VT_DISPATCH, VT_DISPATCH | VT_BYREF))   \
  X(PropPut, put_MultiDropData, (VARIANT_BOOL multi), (VT_BOOL))                                                      \
  X(PropGet, get_ScriptString, (SHORT mode, BSTR * text), (VT_I2, VT_BSTR | VT_BYREF))                                \
  X(Method, OpenAndOrSetDialog, (LONG handle, VARIANT * events, SHORT trigger, SHORT type),                           \
    (VT_I4, VT_VARIANT | VT_BYREF, VT_I2, VT_I2))                                                                     \
  X(Method, OpenTriggerSetDialog, (VARIANT * trigger), (VT_VARIANT | VT_BYREF))                                       \
  X(Method, OpenSeqSetDialog, (LONG handle, VARIANT * events, VARIANT * clearEvents, SHORT trigger, SHORT openClear), \
    (VT_I4, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_I2, VT_I2))                                              \
  X(Method, OpenEventWarningDialog, (SHORT type), (VT_I2))                                                            \
  X(Method, OpenBreakReleaseDialog, (VARIANT * result), (VT_VARIANT | VT_BYREF))

namespace triggerview {

inline constexpr IID IID_IService = zc::MakeGuid("{320C1DAC-EAA3-11D3-AEE0-00003973830D}");
inline constexpr const char* kServiceObjectName = "TriggerView.Service";

struct IService : public IDispatch {
  ZELT_TRIGGERVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);

}  // namespace triggerview

ZC_DECLARE_INTERFACE(triggerview::IService, IDispatch, triggerview::IID_IService);
