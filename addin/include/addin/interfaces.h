// The interfaces between the host and its add-ins: IConnect, ICommand and
// IVersion (every add-in), IFontColor (window add-ins) and IApplication
// (the host's application object).  Dual interfaces declared once with the
// dispatch kit: slot order and DISPIDs (1, 2, 3 ...) follow the
// declaration order.  BOOL travels as a 32-bit LONG.
#pragma once

#include "oleaut/dispkit.h"
// The window system names InsertMenu as a macro; include it first so that
// IApplication::InsertMenu is spelled alike in every file.
#include "ui/menu.h"

namespace zaddin {

struct IConnect : public IDispatch {
  virtual HRESULT OnConnection(IUnknown* pUnk, VARIANT_BOOL bFirst, LONG lCookie) = 0;
  virtual HRESULT OnDisconnection() = 0;
  virtual HRESULT QueryServerType(BSTR* ppServerType) = 0;

 protected:
  ~IConnect() = default;
};

struct ICommand : public IDispatch {
  virtual HRESULT OnNotify(LONG lFunc, VARIANT v1, VARIANT v2) = 0;
  virtual HRESULT get_Object(BSTR bstrProgID, IDispatch** pVal) = 0;
  virtual HRESULT OnCommand(LONG nID) = 0;
  virtual HRESULT QueryCmdUI(LONG nID, LONG* cmduif, BSTR* ppText) = 0;

 protected:
  ~ICommand() = default;
};

struct IVersion : public IDispatch {
  virtual HRESULT GetFileVersion(LONG* pFileVersionMS, LONG* pFileVersionLS) = 0;
  virtual HRESULT get_VersionInfo(BSTR* pVal) = 0;

 protected:
  ~IVersion() = default;
};

struct IFontColor : public IDispatch {
  virtual HRESULT GetSizeMinMax(LONG* pMin, LONG* pMax) = 0;
  virtual HRESULT GetItemCount(LONG* pCount) = 0;
  virtual HRESULT GetItemName(LONG nIndex, BSTR* pName) = 0;
  virtual HRESULT GetFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) = 0;
  virtual HRESULT SetFontAndSize(BSTR faceName, LONG pointSize) = 0;
  virtual HRESULT GetForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) = 0;
  virtual HRESULT GetBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) = 0;
  virtual HRESULT SetForeColor(LONG red, LONG green, LONG blue, LONG nIndex) = 0;
  virtual HRESULT SetBackColor(LONG red, LONG green, LONG blue, LONG nIndex) = 0;
  virtual HRESULT Apply() = 0;
  virtual HRESULT GetAutoForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) = 0;
  virtual HRESULT GetAutoBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) = 0;
  virtual HRESULT GetDefaultFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) = 0;
  virtual HRESULT GetDefaultForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) = 0;
  virtual HRESULT GetDefaultBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) = 0;
  virtual HRESULT GetWindowName(BSTR* pName) = 0;

 protected:
  ~IFontColor() = default;
};

// The members of IFontColor, as a class that implements it declares them.
#define ZADDIN_FONTCOLOR_OVERRIDES                                                                          \
  HRESULT GetSizeMinMax(LONG* pMin, LONG* pMax) override;                                                   \
  HRESULT GetItemCount(LONG* pCount) override;                                                              \
  HRESULT GetItemName(LONG nIndex, BSTR* pName) override;                                                   \
  HRESULT GetFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) override;        \
  HRESULT SetFontAndSize(BSTR faceName, LONG pointSize) override;                                           \
  HRESULT GetForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;                        \
  HRESULT GetBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;                        \
  HRESULT SetForeColor(LONG red, LONG green, LONG blue, LONG nIndex) override;                              \
  HRESULT SetBackColor(LONG red, LONG green, LONG blue, LONG nIndex) override;                              \
  HRESULT Apply() override;                                                                                 \
  HRESULT GetAutoForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;                    \
  HRESULT GetAutoBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;                    \
  HRESULT GetDefaultFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) override; \
  HRESULT GetDefaultForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;                 \
  HRESULT GetDefaultBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;                 \
  HRESULT GetWindowName(BSTR* pName) override;

// The host's application object.  Members that answer a BOOL or a value
// give it through their last (retval) parameter.
struct IApplication : public IDispatch {
  virtual HRESULT get_Visible(LONG* pVal) = 0;
  virtual HRESULT put_Visible(LONG newVal) = 0;
  virtual HRESULT get_HelpFilePath(BSTR* pVal) = 0;
  virtual HRESULT get_ActiveDockWnd(LONG* pVal) = 0;
  virtual HRESULT put_ActiveDockWnd(LONG newVal) = 0;
  virtual HRESULT get_WorkspacePath(BSTR* pVal) = 0;
  virtual HRESULT get_ProjectPath(BSTR* pVal) = 0;
  virtual HRESULT get_WorkfolderPath(BSTR* pVal) = 0;
  virtual HRESULT AddCommand(BSTR name, LONG id, LONG route, LONG cookie, LONG* result) = 0;
  virtual HRESULT SetBitmapInfo(LONG unused1, LONG bitmapId, LONG bitmapId2, LONG* commandIds, LONG count, LONG unused2,
                                LONG* result) = 0;
  virtual HRESULT OpenFile(BSTR path, LONG typeId, LONG* result) = 0;
  virtual HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) = 0;
  virtual HRESULT AddOpenFileType(BSTR text, LONG hasOptions, LONG typeId, LONG isDefault, LONG cookie,
                                  LONG* result) = 0;
  virtual HRESULT InsertMenu(BSTR menuPath, LONG position, LONG flags, LONG commandId, LONG unused, LONG cookie,
                             LONG* result) = 0;
  virtual HRESULT AddKeyBinding(LONG module, LONG tableId, LONG cookie, LONG* result) = 0;
  virtual HRESULT InsertToolButton(BSTR toolBar, LONG position, LONG style, LONG commandId, LONG unused,
                                   LONG* result) = 0;
  virtual HRESULT InsertPopupMenu(BSTR menuPath, LONG position, LONG flags, LONG popup, BSTR text, LONG cookie,
                                  LONG* result) = 0;
  virtual HRESULT RemovePopupMenu(BSTR menuPath, LONG* result) = 0;
  virtual HRESULT AddSaveDataFileType(BSTR text, LONG hasOptions, LONG cookie) = 0;
  virtual HRESULT SetRecentPathName(BSTR path) = 0;
  virtual HRESULT RemoveOpenFileType(BSTR text, LONG cookie) = 0;
  virtual HRESULT RemoveSaveDataFileType(BSTR text, LONG cookie) = 0;
  virtual HRESULT RemoveCommand(LONG id, LONG cookie, LONG* result) = 0;
  virtual HRESULT GetMenuCaptions(BSTR menuPath, BSTR* captions) = 0;
  virtual HRESULT AddComboBox(LONG id, LONG style, LONG width, LONG a, LONG b, LONG cookie, LONG* result) = 0;
  virtual HRESULT GetComboBox(LONG id, VARIANT* handles, LONG* result) = 0;
  virtual HRESULT SetCommandCategory(BSTR category, LONG* ids, LONG count, LONG cookie, LONG* result) = 0;
  virtual HRESULT Connect(BSTR typeLibPath, LONG listKind, LONG* cookie, LONG* result) = 0;
  virtual HRESULT Disconnect(LONG cookie, LONG* result) = 0;
  virtual HRESULT FileNewDialog(LONG pageSet, LONG activePages) = 0;
  virtual HRESULT GetAccelKeyString(LONG commandId, BSTR* result) = 0;
  virtual HRESULT ShowToolBar(BSTR toolBar, LONG show, LONG* result) = 0;
  virtual HRESULT GetOffsetPathName(BSTR base, BSTR path, BSTR* result) = 0;
  virtual HRESULT RemoveDocumentTemplate(BSTR name, LONG* result) = 0;
  virtual HRESULT EntrySystemToolButton(LONG toolBarId, BSTR name, LONG position, LONG unused1, LONG commandId,
                                        LONG unused2, LONG* result) = 0;
  virtual HRESULT CreateSystemToolButton(LONG id, LONG* result) = 0;
  virtual HRESULT DeleteSystemToolButton(LONG id, LONG* result) = 0;
  virtual HRESULT GetFunctionIdByName(BSTR name, LONG* functionId, VARIANT* result) = 0;
  virtual HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters, VARIANT* result) = 0;
  virtual HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value, VARIANT* result) = 0;
  virtual HRESULT get_Object(BSTR name, IDispatch** result) = 0;

 protected:
  ~IApplication() = default;
};

inline constexpr IID IID_IConnect = zc::MakeGuid("{7A61C0E1-4B1D-4C8E-9F20-5E3A1D7B0101}");
inline constexpr IID IID_ICommand = zc::MakeGuid("{7A61C0E1-4B1D-4C8E-9F20-5E3A1D7B0102}");
inline constexpr IID IID_IVersion = zc::MakeGuid("{7A61C0E1-4B1D-4C8E-9F20-5E3A1D7B0103}");
inline constexpr IID IID_IFontColor = zc::MakeGuid("{7A61C0E1-4B1D-4C8E-9F20-5E3A1D7B0104}");
inline constexpr IID IID_IApplication = zc::MakeGuid("{CE06F9B6-70ED-11D3-91A1-080090000177}");

}  // namespace zaddin

ZC_DECLARE_INTERFACE(zaddin::IConnect, IDispatch, zaddin::IID_IConnect);
ZC_DECLARE_INTERFACE(zaddin::ICommand, IDispatch, zaddin::IID_ICommand);
ZC_DECLARE_INTERFACE(zaddin::IVersion, IDispatch, zaddin::IID_IVersion);
ZC_DECLARE_INTERFACE(zaddin::IFontColor, IDispatch, zaddin::IID_IFontColor);
ZC_DECLARE_INTERFACE(zaddin::IApplication, IDispatch, zaddin::IID_IApplication);

namespace zaddin {

const zo::DispatchTable& DispatchTableOf(IConnect*);
const zo::DispatchTable& DispatchTableOf(ICommand*);
const zo::DispatchTable& DispatchTableOf(IVersion*);
const zo::DispatchTable& DispatchTableOf(IFontColor*);
const zo::DispatchTable& DispatchTableOf(IApplication*);

}  // namespace zaddin
