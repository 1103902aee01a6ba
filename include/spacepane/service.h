// SpacePane's interfaces: the workspace window service ("SpacePane.Service",
// SpacePane::IService), its window object ("SpacePane.WorkspaceWnd",
// IWorkspaceWnd) and the font-and-colour service of the hosted views
// ("SpacePane.FontColorService", IFontColorService).  Dual interfaces; the
// own members follow IUnknown and IDispatch from slot 7 in the order below.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace spacepane {

struct IService : public IDispatch {
  // 7 to 13
  ZELT_DBGWIN_PLACE_MEMBERS(ZO_LIST_DECLARE, LONG, VT_I4)
  ZELT_DBGWIN_DOCKING_MEMBERS(ZO_LIST_DECLARE)
  ZELT_DBGWIN_STATE_MEMBERS(ZO_LIST_DECLARE)
  // window: a handle-table token of the client's CWnd object (created here)
  // or of an existing window.
  virtual HRESULT AddTab(LONG position, LONG window, BSTR label, LONG icon) = 0;        // 14
  virtual HRESULT RemoveTab(BSTR label) = 0;                                            // 15
  virtual HRESULT ActivateTab(BSTR label) = 0;                                          // 16
  virtual HRESULT GetActiveTabName(BSTR* label) = 0;                                    // 17
  virtual HRESULT AddTabWindow(LONG position, LONG window, BSTR label, LONG icon) = 0;  // 18

 protected:
  ~IService() = default;
};

struct IWorkspaceWnd : public IDispatch {
  // 7 to 15
  ZELT_DBGWIN_PLACE_MEMBERS(ZO_LIST_DECLARE, LONG, VT_I4)
  ZELT_DBGWIN_DOCKING_MEMBERS(ZO_LIST_DECLARE)
  ZELT_DBGWIN_SETTABLE_STATE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IWorkspaceWnd() = default;
};

// Colours are COLORREF values (red in bits 0-7); -1 means automatic.
struct IFontColorService : public IDispatch {
  virtual HRESULT GetFont(BSTR* faceName, LONG* height) = 0;  // 7
  virtual HRESULT AddItem(BSTR name, LONG foreground, LONG background, LONG automaticForeground,
                          LONG automaticBackground) = 0;                        // 8
  virtual HRESULT GetColor(BSTR name, LONG* foreground, LONG* background) = 0;  // 9

 protected:
  ~IFontColorService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{F32CD010-3DF1-11D4-95BB-0080451131D7}");
inline constexpr IID IID_IWorkspaceWnd = zc::MakeGuid("{558AB2A1-9362-11D4-B822-000001002264}");
inline constexpr IID IID_IFontColorService = zc::MakeGuid("{447CCF8A-1FD4-4A0A-8D2C-85F85EC8C1AC}");

inline constexpr const char* kServiceObjectName = "SpacePane.Service";
inline constexpr const char* kFontColorServiceObjectName = "SpacePane.FontColorService";

// The broadcast after the option page applied new colours.
inline constexpr LONG NOTIFY_WORKSPACE_COLORS_CHANGED = 12306;

}  // namespace spacepane

ZC_DECLARE_INTERFACE(spacepane::IService, IDispatch, spacepane::IID_IService);
ZC_DECLARE_INTERFACE(spacepane::IWorkspaceWnd, IDispatch, spacepane::IID_IWorkspaceWnd);
ZC_DECLARE_INTERFACE(spacepane::IFontColorService, IDispatch, spacepane::IID_IFontColorService);
