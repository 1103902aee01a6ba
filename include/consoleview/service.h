// ConsoleView's objects as other components reach them: the window
// service ("ConsoleView.Service", IService) and the script object
// ("ConsoleView.ConsoleView", IConsoleView).  Members in interface order
// after IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_CONSOLEVIEW_SERVICE_MEMBERS(X)        \
  X(Method, OpenWindow, (), ())                    \
  X(Method, CloseWindow, (), ())                   \
  ZELT_DBGWIN_DOCKING_MEMBERS(X)                   \
  ZELT_DBGWIN_VISIBLE_MEMBERS(X)                   \
  X(Method, ShowWindow, (SHORT nCmdShow), (VT_I2)) \
  ZELT_DBGWIN_STATE_MEMBERS(X)

#define ZELT_CONSOLEVIEW_AUTO_MEMBERS(X)     \
  ZELT_DBGWIN_PLACE_MEMBERS(X, LONG, VT_I4)  \
  X(Method, SaveLog, (BSTR file), (VT_BSTR)) \
  ZELT_DBGWIN_DOCKING_MEMBERS(X)             \
  ZELT_DBGWIN_VISIBLE_MEMBERS(X)             \
  ZELT_DBGWIN_SETTABLE_STATE_MEMBERS(X)

namespace consoleview {

inline constexpr GUID LIBID_ConsoleView = zc::MakeGuid("{A7680061-DD41-11d3-B712-0040264E7AF5}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{964A1C23-E2DF-11d3-B712-0040264E7AF5}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{964A1C24-E2DF-11d3-B712-0040264E7AF5}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{00F6C528-536D-11D4-A3FA-0040CA1B7851}");
inline constexpr IID IID_IService = zc::MakeGuid("{2D0537E1-0099-11D4-B712-0040264E7AF5}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{2D0537E2-0099-11D4-B712-0040264E7AF5}");
inline constexpr IID IID_IConsoleView = zc::MakeGuid("{07A2DBE2-36D3-11D4-B712-0040264E7AF5}");
inline constexpr CLSID CLSID_ConsoleView = zc::MakeGuid("{07A2DBE3-36D3-11D4-B712-0040264E7AF5}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{D149AB62-1B65-11D4-B712-0040264E7AF5}");

struct IService : public IDispatch {
  ZELT_CONSOLEVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct IConsoleView : public IDispatch {
  ZELT_CONSOLEVIEW_AUTO_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IConsoleView() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IConsoleView*);

}  // namespace consoleview

ZC_DECLARE_INTERFACE(consoleview::IService, IDispatch, consoleview::IID_IService);
ZC_DECLARE_INTERFACE(consoleview::IConsoleView, IDispatch, consoleview::IID_IConsoleView);
