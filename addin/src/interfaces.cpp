/*
 * Describes five add-in COM interfaces as dispatch tables, so that their members can be reached by
 * name as well as through the C++ vtable. A table pairs each listed member pointer with the
 * automation types of its parameters and, where arguments have names, with those names. The
 * DispatchTableOf overloads are told apart by the interface pointer type alone, and each one
 * builds its table on the first call and hands out the same object afterwards. The type constants
 * below are shared by the tables, so changing one alters the described signature of every entry
 * that uses it.
 */
#include "addin/interfaces.h"

namespace zaddin {

namespace {
// A LONG handed over by address: VT_I4 (3) with VT_BYREF (0x4000) gives 0x4003, and zo::kOut adds
// the direction. Parameters marked this way still take a name in the entry's name list.
constexpr unsigned kOutI4 = VT_I4 | VT_BYREF | zo::kOut;
// The same LONG by address, but marked as the call's result. It comes last in the type list and
// gets no name: AddCommand lists five types and four names.
constexpr unsigned kRetI4 = VT_I4 | VT_BYREF | zo::kRetval;
// The callee hands over a string it allocated. By the usual BSTR rules the caller then owns it and
// releases it with SysFreeString, as the callers of GetMenuCaptions and QueryCmdUI do.
constexpr unsigned kOutBstr = VT_BSTR | VT_BYREF | zo::kOut;
// Ownership is as for kOutBstr. In C++ the two look alike, a trailing BSTR*, so only this flag
// tells a by-name caller that the string is the value of the call.
constexpr unsigned kRetBstr = VT_BSTR | VT_BYREF | zo::kRetval;
// Lets a call give back a result whose type is known only at run time; the three function-call
// entries of IApplication use it.
constexpr unsigned kRetVar = VT_VARIANT | VT_BYREF | zo::kRetval;
}  // namespace

// The parameter has no name, so its value is never read; a null pointer of the right type is
// enough to pick this overload. In an entry the types follow the C++ parameters in order and the
// braces name them in that same order: VT_UNKNOWN is pUnk, VT_BOOL is bFirst, VT_I4 is lCookie.
// OnDisconnection takes nothing, so it has neither list.
const zo::DispatchTable& DispatchTableOf(IConnect*) {
  // A function-local static is built once, on first use, even when several threads arrive
  // together, and lives until the program ends. That keeps the returned reference valid for
  // callers that hold on to it.
  static const zo::DispatchTable table(
      "IConnect", IID_IConnect,
      {
          zo::Method<&IConnect::OnConnection, VT_UNKNOWN, VT_BOOL, VT_I4>("OnConnection",
                                                                          {"pUnk", "bFirst", "lCookie"}),
          zo::Method<&IConnect::OnDisconnection>("OnDisconnection"),
          zo::Method<&IConnect::QueryServerType, kOutBstr>("QueryServerType", {"ppServerType"}),
      });
  return table;
}

// get_Object shows how a property with an argument is described: two types but one name, since the
// trailing VT_DISPATCH | VT_BYREF is the property's value and only the string is an argument.
// QueryCmdUI has no result of its own; both of its outputs are named out parameters behind nID.
const zo::DispatchTable& DispatchTableOf(ICommand*) {
  // The member pointers are checked by the compiler, so a renamed method stops the build here. The
  // quoted names are plain strings and must be kept in step by hand, because callers by name
  // depend on them.
  static const zo::DispatchTable table(
      "ICommand", IID_ICommand,
      {
          zo::Method<&ICommand::OnNotify, VT_I4, VT_VARIANT, VT_VARIANT>("OnNotify", {"lFunc", "v1", "v2"}),
          zo::PropGet<&ICommand::get_Object, VT_BSTR, VT_DISPATCH | VT_BYREF>("Object", {"bstrProgID"}),
          zo::Method<&ICommand::OnCommand, VT_I4>("OnCommand", {"nID"}),
          zo::Method<&ICommand::QueryCmdUI, VT_I4, kOutI4, kOutBstr>("QueryCmdUI", {"nID", "cmduif", "ppText"}),
      });
  return table;
}

// The version comes back in two LONGs, the high part first, so both are named out parameters and
// neither is the call's result. VersionInfo takes no argument, hence no name list.
const zo::DispatchTable& DispatchTableOf(IVersion*) {
  static const zo::DispatchTable table(
      "IVersion", IID_IVersion,
      {
          zo::Method<&IVersion::GetFileVersion, kOutI4, kOutI4>("GetFileVersion", {"pFileVersionMS", "pFileVersionLS"}),
          zo::PropGet<&IVersion::get_VersionInfo, VT_BSTR | VT_BYREF>("VersionInfo"),
      });
  return table;
}

// Argument order differs within this interface. The colour getters put the three outputs first and
// nIndex last, and the colour setters keep that order with plain values, while GetItemName starts
// with nIndex. A caller that passes arguments by position has to follow the order of the entry at
// hand.
const zo::DispatchTable& DispatchTableOf(IFontColor*) {
  // The pitch flag is described as VT_BOOL by reference and not with kOutI4 because a VARIANT_BOOL
  // is 16 bits wide and a LONG 32; a caller must pass the address of the matching type.
  static const zo::DispatchTable table(
      "IFontColor", IID_IFontColor,
      {
          zo::Method<&IFontColor::GetSizeMinMax, kOutI4, kOutI4>("GetSizeMinMax", {"pMin", "pMax"}),
          zo::Method<&IFontColor::GetItemCount, kOutI4>("GetItemCount", {"pCount"}),
          zo::Method<&IFontColor::GetItemName, VT_I4, kOutBstr>("GetItemName", {"nIndex", "pName"}),
          zo::Method<&IFontColor::GetFontAndSize, VT_BOOL | VT_BYREF | zo::kOut, kOutBstr, kOutI4>(
              "GetFontAndSize", {"pFixedPitchOnly", "pFaceName", "pPointSize"}),
          zo::Method<&IFontColor::SetFontAndSize, VT_BSTR, VT_I4>("SetFontAndSize", {"faceName", "pointSize"}),
          zo::Method<&IFontColor::GetForeColor, kOutI4, kOutI4, kOutI4, VT_I4>("GetForeColor",
                                                                               {"pRed", "pGreen", "pBlue", "nIndex"}),
          zo::Method<&IFontColor::GetBackColor, kOutI4, kOutI4, kOutI4, VT_I4>("GetBackColor",
                                                                               {"pRed", "pGreen", "pBlue", "nIndex"}),
          zo::Method<&IFontColor::SetForeColor, VT_I4, VT_I4, VT_I4, VT_I4>("SetForeColor",
                                                                            {"red", "green", "blue", "nIndex"}),
          zo::Method<&IFontColor::SetBackColor, VT_I4, VT_I4, VT_I4, VT_I4>("SetBackColor",
                                                                            {"red", "green", "blue", "nIndex"}),
          zo::Method<&IFontColor::Apply>("Apply"),
          zo::Method<&IFontColor::GetAutoForeColor, kOutI4, kOutI4, kOutI4, VT_I4>(
              "GetAutoForeColor", {"pRed", "pGreen", "pBlue", "nIndex"}),
          zo::Method<&IFontColor::GetAutoBackColor, kOutI4, kOutI4, kOutI4, VT_I4>(
              "GetAutoBackColor", {"pRed", "pGreen", "pBlue", "nIndex"}),
          zo::Method<&IFontColor::GetDefaultFontAndSize, VT_BOOL | VT_BYREF | zo::kOut, kOutBstr, kOutI4>(
              "GetDefaultFontAndSize", {"pFixedPitchOnly", "pFaceName", "pPointSize"}),
          zo::Method<&IFontColor::GetDefaultForeColor, kOutI4, kOutI4, kOutI4, VT_I4>(
              "GetDefaultForeColor", {"pRed", "pGreen", "pBlue", "nIndex"}),
          zo::Method<&IFontColor::GetDefaultBackColor, kOutI4, kOutI4, kOutI4, VT_I4>(
              "GetDefaultBackColor", {"pRed", "pGreen", "pBlue", "nIndex"}),
          zo::Method<&IFontColor::GetWindowName, kOutBstr>("GetWindowName", {"pName"}),
      });
  return table;
}

// Visible and ActiveDockWnd each have two entries under one name, a get and a put, which the kind
// of access tells apart; the other properties are read-only. Methods ending in kRetI4, kRetBstr or
// kRetVar list one type more than they have names. GetMenuCaptions and GetOffsetPathName instead
// return their string through a named out parameter.
const zo::DispatchTable& DispatchTableOf(IApplication*) {
  using A = IApplication;
  // Parameters given as VT_I4 | VT_BYREF or VT_VARIANT | VT_BYREF without a zo flag, such as
  // commandIds, ids or parameters, are passed by address but the table states no direction for
  // them. GetComboBox has both kinds of output: handles is a named out parameter, and a LONG is
  // the result.
  static const zo::DispatchTable table(
      "IApplication", IID_IApplication,
      {
          zo::PropGet<&A::get_Visible, VT_I4 | VT_BYREF>("Visible"),
          zo::PropPut<&A::put_Visible, VT_I4>("Visible"),
          zo::PropGet<&A::get_HelpFilePath, VT_BSTR | VT_BYREF>("HelpFilePath"),
          zo::PropGet<&A::get_ActiveDockWnd, VT_I4 | VT_BYREF>("ActiveDockWnd"),
          zo::PropPut<&A::put_ActiveDockWnd, VT_I4>("ActiveDockWnd"),
          zo::PropGet<&A::get_WorkspacePath, VT_BSTR | VT_BYREF>("WorkspacePath"),
          zo::PropGet<&A::get_ProjectPath, VT_BSTR | VT_BYREF>("ProjectPath"),
          zo::PropGet<&A::get_WorkfolderPath, VT_BSTR | VT_BYREF>("WorkfolderPath"),
          zo::Method<&A::AddCommand, VT_BSTR, VT_I4, VT_I4, VT_I4, kRetI4>("AddCommand",
                                                                           {"name", "id", "route", "cookie"}),
          zo::Method<&A::SetBitmapInfo, VT_I4, VT_I4, VT_I4, VT_I4 | VT_BYREF, VT_I4, VT_I4, kRetI4>(
              "SetBitmapInfo", {"reserved", "bitmapId", "bitmapId2", "commandIds", "count", "reserved2"}),
          zo::Method<&A::OpenFile, VT_BSTR, VT_I4, kRetI4>("OpenFile", {"path", "typeId"}),
          zo::Method<&A::CallNotify, VT_I4, VT_VARIANT, VT_VARIANT, VT_I4, kRetI4>("CallNotify",
                                                                                   {"id", "v1", "v2", "mode"}),
          zo::Method<&A::AddOpenFileType, VT_BSTR, VT_I4, VT_I4, VT_I4, VT_I4, kRetI4>(
              "AddOpenFileType", {"text", "hasOptions", "typeId", "isDefault", "cookie"}),
          zo::Method<&A::InsertMenu, VT_BSTR, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, kRetI4>(
              "InsertMenu", {"menuPath", "position", "flags", "commandId", "reserved", "cookie"}),
          zo::Method<&A::AddKeyBinding, VT_I4, VT_I4, VT_I4, kRetI4>("AddKeyBinding", {"module", "tableId", "cookie"}),
          zo::Method<&A::InsertToolButton, VT_BSTR, VT_I4, VT_I4, VT_I4, VT_I4, kRetI4>(
              "InsertToolButton", {"toolBar", "position", "style", "commandId", "reserved"}),
          zo::Method<&A::InsertPopupMenu, VT_BSTR, VT_I4, VT_I4, VT_I4, VT_BSTR, VT_I4, kRetI4>(
              "InsertPopupMenu", {"menuPath", "position", "flags", "popup", "text", "cookie"}),
          zo::Method<&A::RemovePopupMenu, VT_BSTR, kRetI4>("RemovePopupMenu", {"menuPath"}),
          zo::Method<&A::AddSaveDataFileType, VT_BSTR, VT_I4, VT_I4>("AddSaveDataFileType",
                                                                     {"text", "hasOptions", "cookie"}),
          zo::Method<&A::SetRecentPathName, VT_BSTR>("SetRecentPathName", {"path"}),
          zo::Method<&A::RemoveOpenFileType, VT_BSTR, VT_I4>("RemoveOpenFileType", {"text", "cookie"}),
          zo::Method<&A::RemoveSaveDataFileType, VT_BSTR, VT_I4>("RemoveSaveDataFileType", {"text", "cookie"}),
          zo::Method<&A::RemoveCommand, VT_I4, VT_I4, kRetI4>("RemoveCommand", {"id", "cookie"}),
          zo::Method<&A::GetMenuCaptions, VT_BSTR, kOutBstr>("GetMenuCaptions", {"menuPath", "captions"}),
          zo::Method<&A::AddComboBox, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, kRetI4>(
              "AddComboBox", {"id", "style", "width", "a", "b", "cookie"}),
          zo::Method<&A::GetComboBox, VT_I4, VT_VARIANT | VT_BYREF | zo::kOut, kRetI4>("GetComboBox",
                                                                                       {"id", "handles"}),
          zo::Method<&A::SetCommandCategory, VT_BSTR, VT_I4 | VT_BYREF, VT_I4, VT_I4, kRetI4>(
              "SetCommandCategory", {"category", "ids", "count", "cookie"}),
          zo::Method<&A::Connect, VT_BSTR, VT_I4, VT_I4 | VT_BYREF, kRetI4>("Connect",
                                                                            {"typeLibPath", "listKind", "cookie"}),
          zo::Method<&A::Disconnect, VT_I4, kRetI4>("Disconnect", {"cookie"}),
          zo::Method<&A::FileNewDialog, VT_I4, VT_I4>("FileNewDialog", {"pageSet", "activePages"}),
          zo::Method<&A::GetAccelKeyString, VT_I4, kRetBstr>("GetAccelKeyString", {"commandId"}),
          zo::Method<&A::ShowToolBar, VT_BSTR, VT_I4, kRetI4>("ShowToolBar", {"toolBar", "show"}),
          zo::Method<&A::GetOffsetPathName, VT_BSTR, VT_BSTR, kOutBstr>("GetOffsetPathName",
                                                                        {"base", "path", "result"}),
          zo::Method<&A::RemoveDocumentTemplate, VT_BSTR, kRetI4>("RemoveDocumentTemplate", {"name"}),
          zo::Method<&A::EntrySystemToolButton, VT_I4, VT_BSTR, VT_I4, VT_I4, VT_I4, VT_I4, kRetI4>(
              "EntrySystemToolButton", {"toolBarId", "name", "position", "reserved", "commandId", "reserved2"}),
          zo::Method<&A::CreateSystemToolButton, VT_I4, kRetI4>("CreateSystemToolButton", {"id"}),
          zo::Method<&A::DeleteSystemToolButton, VT_I4, kRetI4>("DeleteSystemToolButton", {"id"}),
          zo::Method<&A::GetFunctionIdByName, VT_BSTR, VT_I4 | VT_BYREF, kRetVar>("GetFunctionIdByName",
                                                                                  {"name", "functionId"}),
          zo::Method<&A::GetFunctionParams, VT_I4, VT_VARIANT | VT_BYREF, kRetVar>("GetFunctionParams",
                                                                                   {"functionId", "parameters"}),
          zo::Method<&A::CallFunction, VT_I4, VT_VARIANT, VT_VARIANT | VT_BYREF, kRetVar>(
              "CallFunction", {"functionId", "arguments", "value"}),
          zo::PropGet<&A::get_Object, VT_BSTR, VT_DISPATCH | VT_BYREF>("Object", {"name"}),
      });
  return table;
}

}  // namespace zaddin
