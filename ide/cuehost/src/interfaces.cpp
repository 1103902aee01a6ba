// The dispatch tables of the service and the Cue object: DISPIDs follow
// the slot order.
#include "cuehostobjects.h"

namespace cuehost {

const zo::DispatchTable& DispatchTableOf(CService*) {
  using S = CService;
  static const zo::DispatchTable table(
      "IService", IID_IService,
      {
          zo::Method<&S::AddLogString, VT_BSTR>("AddLogString", {"text"}),
          zo::PropGet<&S::get_ScriptState, VT_I2 | VT_BYREF>("ScriptState", {"state"}),
          zo::Method<&S::GetLongValue, VT_VARIANT, VT_I4 | VT_BYREF>("GetLongValue", {"value", "result"}),
          zo::Method<&S::ClearOutput>("ClearOutput"),
          zo::Method<&S::SaveOutput, VT_BSTR>("SaveOutput", {"path"}),
          zo::Method<&S::StopScript, VT_I4>("StopScript", {"code"}),
          zo::Method<&S::Wait, VT_UI4>("Wait", {"milliseconds"}),
          zo::PropGet<&S::get_BeepOnEnd, VT_BOOL | VT_BYREF>("BeepOnEnd", {"value"}),
          zo::PropPut<&S::put_BeepOnEnd, VT_BOOL>("BeepOnEnd", {"value"}),
          zo::Method<&S::AddMessageByName, VT_UI1 | VT_BYREF, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I4, VT_BOOL>(
              "AddMessage", {"sourceClass", "source", "text", "helpFile", "helpContext", "code", "show"}),
          zo::Method<&S::RunScriptFile, VT_BSTR>("RunScriptFile", {"path"}),
          zo::Method<&S::GetLogFilePath, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>("GetLogFilePath",
                                                                                 {"file", "fullPath"}),
          zo::Method<&S::GetCueFilePath, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>("GetCueFilePath",
                                                                                 {"file", "fullPath"}),
          zo::Method<&S::GetFullPathName, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>("GetFullPathName",
                                                                                  {"file", "fullPath"}),
          zo::Method<&S::GetErrorText, VT_I4, VT_BSTR | VT_BYREF | zo::kOut>("GetErrorText", {"code", "text"}),
          zo::PropGet<&S::get_IsAutomation, VT_I2 | VT_BYREF>("IsAutomation", {"value"}),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(ICue*) {
  static const zo::DispatchTable table(
      "ICue", IID_ICue,
      {
          zo::Method<&ICue::AddLogString, VT_BSTR>("AddLogString", {"text"}),
          zo::Method<&ICue::ClearLog>("ClearLog"),
          zo::Method<&ICue::SaveLog, VT_BSTR>("SaveLog", {"file"}),
          zo::Method<&ICue::Quit, VT_VARIANT | zo::kOptional>("Quit", {"code"}),
          zo::Method<&ICue::Wait, VT_I4>("Wait", {"milliseconds"}),
          zo::PropGet<&ICue::get_BeepOnEnd, VT_BOOL | VT_BYREF>("BeepOnEnd", {"value"}),
          zo::PropPut<&ICue::put_BeepOnEnd, VT_BOOL>("BeepOnEnd", {"value"}),
          zo::Method<&ICue::ScriptFile, VT_BSTR>("ScriptFile", {"file"}),
          zo::Method<&ICue::CreateObject, VT_BSTR, VT_DISPATCH | VT_BYREF | zo::kRetval>("CreateObject",
                                                                                         {"progId", "object"}),
          zo::Method<&ICue::Exec, VT_BSTR, VT_BSTR, VT_I2, VT_I4>("Exec", {"folder", "commandLine", "show", "wait"}),
      });
  return table;
}

}  // namespace cuehost
