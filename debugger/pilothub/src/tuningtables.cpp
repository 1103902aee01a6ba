// The dispatch tables of the tuning point and the variable (DISPIDs in
// interface order).  Names other components call a member by
// (dbgfunc/aliases.h) follow the interface's own members.
#include "dbgfunc/tuninginfo.h"
#include "oleaut/dispkit.h"

namespace pilothub {

namespace {
constexpr unsigned kRefBstr = VT_BSTR | VT_BYREF;
constexpr unsigned kRefI4 = VT_I4 | VT_BYREF;
constexpr unsigned kRefI2 = VT_I2 | VT_BYREF;
}  // namespace

const zo::DispatchTable& DispatchTableOf(ITuningInfo*) {
  using I = ITuningInfo;
  static const zo::DispatchTable table("ITuningInfo", IID_ITuningInfo,
                                       {
                                           zo::Method<&I::Reserved1, VT_I4, VT_I4>("Reserved1"),
                                           zo::Method<&I::Reserved2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved2"),
                                           zo::PropGet<&I::get_Name, kRefBstr>("Name"),
                                           zo::PropPut<&I::put_Name, VT_BSTR>("Name"),
                                           zo::PropGet<&I::get_DataType, kRefI2>("DataType"),
                                           zo::PropPut<&I::put_DataType, VT_I2>("DataType"),
                                           zo::PropGet<&I::get_Value, kRefBstr>("Value"),
                                           zo::PropPut<&I::put_Value, VT_BSTR>("Value"),
                                           zo::PropGet<&I::get_Mode, kRefI2>("Mode"),
                                           zo::PropPut<&I::put_Mode, VT_I2>("Mode"),
                                           zo::PropGet<&I::get_Address, kRefI4>("Address"),
                                           zo::PropGet<&I::get_State, kRefI2>("State"),
                                           zo::PropPut<&I::put_State, VT_I2>("State"),
                                           zo::Method<&I::CheckSetting, kRefI2>("CheckSetting"),
                                           zo::Method<&I::CheckValue, VT_BSTR>("CheckValue"),
                                           zo::Method<&I::WriteSetting, VT_I2>("WriteSetting"),
                                           zo::Method<&I::WriteValue, VT_I2>("WriteValue"),
                                           zo::Method<&I::Serialize, kRefBstr>("Serialize"),
                                           zo::Method<&I::Deserialize, VT_BSTR>("Deserialize"),
                                           zo::Method<&I::CopyFrom, VT_UNKNOWN>("CopyFrom"),
                                           zo::PropGet<&I::get_IsSet, kRefI2>("IsSet"),
                                           // other names callers know
                                           zo::PropGet<&I::get_Value, kRefBstr>("ValueText"),
                                           zo::PropPut<&I::put_Value, VT_BSTR>("ValueText"),
                                           zo::PropGet<&I::get_Value, kRefBstr>("AddressText"),
                                           zo::PropPut<&I::put_Value, VT_BSTR>("AddressText"),
                                           zo::PropGet<&I::get_State, kRefI2>("Size"),
                                           zo::PropPut<&I::put_State, VT_I2>("Size"),
                                           zo::Method<&I::CopyFrom, VT_UNKNOWN>("ResolveAddress"),
                                       });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IVariable*) {
  using I = IVariable;
  static const zo::DispatchTable table(
      "IVariable", IID_IVariable,
      {
          zo::Method<&I::Reserved1, VT_I4, VT_I4>("Reserved1"),
          zo::Method<&I::Reserved2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved2"),
          zo::PropGet<&I::get_Expression, kRefBstr>("Expression"),
          zo::PropGet<&I::get_Address, kRefI4>("Address"),
          zo::PropGet<&I::get_TypeName, kRefBstr>("TypeName"),
          zo::PropGet<&I::get_Scope, kRefBstr>("Scope"),
          zo::Method<&I::GetValueText, VT_I2, kRefBstr>("GetValueText"),
          zo::Method<&I::SetValue, VT_BSTR>("SetValue"),
          zo::PropGet<&I::get_ChangeFlags, kRefI2>("ChangeFlags"),
          zo::PropGet<&I::get_AccessMode, kRefI4>("AccessMode"),
          zo::PropPut<&I::put_AccessMode, VT_I4>("AccessMode"),
          zo::Method<&I::SetExpression, VT_BSTR, VT_UNKNOWN>("SetExpression"),
          zo::Method<&I::Refresh, VT_I4>("Refresh"),
          zo::PropGet<&I::get_IsWatched, kRefI4>("IsWatched"),
          zo::Method<&I::GetPreviousValueText, VT_I2, kRefBstr>("GetPreviousValueText"),
          zo::Method<&I::StorePreviousValue>("StorePreviousValue"),
          zo::PropGet<&I::get_EvalResult, VT_DISPATCH | VT_BYREF>("EvalResult"),
          zo::PropGet<&I::get_PointsToAggregate, kRefI4>("PointsToAggregate"),
          zo::PropGet<&I::get_Kind, kRefI2>("Kind"),
          zo::PropGet<&I::get_ByteSize, kRefI2>("ByteSize"),
          zo::Method<&I::CompareEvalResult, VT_UNKNOWN>("CompareEvalResult"),
          zo::PropGet<&I::get_Id, kRefI4>("Id"),
          zo::PropPut<&I::put_Id, VT_I4>("Id"),
          // other names callers know
          zo::PropGet<&I::get_ChangeFlags, kRefI2>("ChangeState"),
          zo::PropGet<&I::get_PointsToAggregate, kRefI4>("PointsToComposite"),
      });
  return table;
}

}  // namespace pilothub
