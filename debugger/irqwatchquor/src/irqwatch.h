// IrqWatchQuor: an add-in that answers the host's connection protocol and
// does nothing else.  It keeps no state and offers no object.
#pragma once

#include "addin/interfaces.h"
#include "com/server.h"

namespace irqwatch {

inline constexpr GUID LIBID_IrqWatchQuor = zc::MakeGuid("{F77320E6-2E48-4E07-8939-D5AC2E46A0FF}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{F77320E7-2E48-4E07-8939-D5AC2E46A0FF}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{88CD764B-2C11-4D5D-B9A6-D8E8253C6818}");

class CConnect : public zc::ComClass<CConnect, zo::DispatchImpl<zaddin::IConnect>> {
 public:
  HRESULT OnConnection(IUnknown* pUnk, VARIANT_BOOL bFirst, LONG lCookie) override;
  HRESULT OnDisconnection() override { return S_OK; }
  HRESULT QueryServerType(BSTR* ppServerType) override;
};

class CCommand : public zc::ComClass<CCommand, zo::DispatchImpl<zaddin::ICommand>> {
 public:
  HRESULT OnNotify(LONG, VARIANT, VARIANT) override { return S_OK; }
  HRESULT get_Object(BSTR, IDispatch** pVal) override {
    if (pVal) *pVal = nullptr;
    return S_OK;
  }
  HRESULT OnCommand(LONG) override { return S_OK; }
  // The host's flags and text stay as the host set them.
  HRESULT QueryCmdUI(LONG, LONG*, BSTR*) override { return S_OK; }
};

extern const zc::ServerInfo kIrqWatchServer;

}  // namespace irqwatch
