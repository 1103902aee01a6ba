#include "logpaneobjects.h"

namespace logpane {

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table(
      "IService", IID_IService,
      {
          zo::Method<&IService::OpenWindow>("OpenWindow"),
          zo::Method<&IService::CloseWindow>("CloseWindow"),
          zo::Method<&IService::MoveWindow, VT_I2, VT_I2, VT_I2, VT_I2>("MoveWindow", {"x", "y", "width", "height"}),
          zo::PropGet<&IService::get_Docking, VT_BOOL | VT_BYREF>("Docking", {"docked"}),
          zo::PropPut<&IService::put_Docking, VT_BOOL>("Docking", {"docked"}),
          zo::PropGet<&IService::get_Zoomed, VT_BOOL | VT_BYREF>("Zoomed", {"zoomed"}),
          zo::PropGet<&IService::get_Iconic, VT_BOOL | VT_BYREF>("Iconic", {"iconic"}),
          zo::Method<&IService::AddTab, VT_I4, VT_BSTR, VT_I4>("AddTab", {"position", "name", "owner"}),
          zo::Method<&IService::RemoveTab, VT_BSTR, VT_I4>("RemoveTab", {"name", "owner"}),
          zo::Method<&IService::ActivateTab, VT_BSTR>("ActivateTab", {"name"}),
          zo::Method<&IService::OutputLine, VT_BSTR, VT_BSTR, VT_I4, VT_I4, VT_BSTR, VT_I4>(
              "OutputLine", {"tab", "file", "line", "type", "text", "owner"}),
          zo::Method<&IService::BeginOutput, VT_BSTR, VT_I4, VT_I4>("BeginOutput", {"tab", "keep1", "keep2"}),
          zo::Method<&IService::ReservedMember, VT_I4, VT_I4, VT_I4, VT_I4>("ReservedMember", {"a", "b", "c", "d"}),
          zo::Method<&IService::GoToLine, VT_BSTR, VT_I4, VT_I4>("GoToLine", {"tab", "line", "column"}),
          zo::Method<&IService::SaveTab, VT_BSTR, VT_BSTR>("SaveTab", {"tab", "path"}),
          zo::Method<&IService::OutputMessage, VT_BSTR, VT_I4, VT_I4, VT_BSTR, VT_BSTR>(
              "OutputMessage", {"tab", "reserved", "code", "text", "module"}),
          zo::Method<&IService::GetLineCount, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>("GetLineCount", {"tab", "count"}),
          zo::Method<&IService::GetLineText, VT_BSTR, VT_I4, VT_BSTR | VT_BYREF | zo::kOut>("GetLineText",
                                                                                            {"tab", "line", "text"}),
          zo::Method<&IService::GetLineTagFile, VT_BSTR, VT_I4, VT_BSTR | VT_BYREF | zo::kOut>("GetLineTagFile",
                                                                                               {"tab", "line", "file"}),
          zo::Method<&IService::GetLineTagLine, VT_BSTR, VT_I4, VT_I4 | VT_BYREF | zo::kOut>("GetLineTagLine",
                                                                                             {"tab", "line", "value"}),
          zo::Method<&IService::GetLineTagOwner, VT_BSTR, VT_I4, VT_I4 | VT_BYREF | zo::kOut>("GetLineTagOwner",
                                                                                              {"tab", "line", "value"}),
          zo::Method<&IService::GetLineTagType, VT_BSTR, VT_I4, VT_I4 | VT_BYREF | zo::kOut>("GetLineTagType",
                                                                                             {"tab", "line", "value"}),
          zo::Method<&IService::GetLineMessageType, VT_BSTR, VT_I4, VT_I4 | VT_BYREF | zo::kOut>(
              "GetLineMessageType", {"tab", "line", "value"}),
          zo::Method<&IService::GetLineMessageCode, VT_BSTR, VT_I4, VT_I4 | VT_BYREF | zo::kOut>(
              "GetLineMessageCode", {"tab", "line", "value"}),
          zo::Method<&IService::GetMarkedLine, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>("GetMarkedLine", {"tab", "line"}),
          zo::Method<&IService::SetMarkedLine, VT_BSTR, VT_I4>("SetMarkedLine", {"tab", "line"}),
          zo::Method<&IService::GetActiveTabName, VT_BSTR | VT_BYREF | zo::kOut>("GetActiveTabName", {"name"}),
          zo::Method<&IService::GoToNextMessage>("GoToNextMessage"),
          zo::Method<&IService::GoToPreviousMessage>("GoToPreviousMessage"),
          zo::Method<&IService::HasJumpLines>("HasJumpLines"),
          zo::Method<&IService::GetJumpLines, VT_BSTR, VT_VARIANT, VT_VARIANT, VT_VARIANT>(
              "GetJumpLines", {"ignored", "paneLines", "files", "tagLines"}),
          zo::Method<&IService::GetJumpLinesOfFile, VT_BSTR, VT_VARIANT, VT_VARIANT, VT_BSTR>(
              "GetJumpLinesOfFile", {"ignored", "paneLines", "tagLines", "file"}),
          zo::Method<&IService::RegisterCustomEvent, VT_I4, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>(
              "RegisterCustomEvent", {"owner", "extensions", "eventId"}),
          zo::Method<&IService::UnregisterCustomEvent, VT_I4>("UnregisterCustomEvent", {"owner"}),
      });
  return table;
}

}  // namespace logpane
