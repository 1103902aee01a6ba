// The dispatch tables of the event point, connection and sequence clear interfaces (DISPIDs in interface
// order; a get_/put_ pair is one property).
#include "dbgfunc/eventinfo.h"
#include "oleaut/dispkit.h"

namespace pilothub {

namespace {
constexpr unsigned kEvRefBstr = VT_BSTR | VT_BYREF;
constexpr unsigned kEvRefI4 = VT_I4 | VT_BYREF;
constexpr unsigned kEvRefI2 = VT_I2 | VT_BYREF;
}  // namespace

const zo::DispatchTable& DispatchTableOf(IEventInfo*) {
  using I = IEventInfo;
  static const zo::DispatchTable table(
      "IEventInfo", IID_IEventInfo,
      {
          zo::Method<&I::SetDefault>("SetDefault"),
          zo::PropGet<&I::get_EventId, kEvRefI2>("EventId"),
          zo::PropPut<&I::put_EventId, VT_I2>("EventId"),
          zo::PropGet<&I::get_EventIndex, kEvRefI2>("EventIndex"),
          zo::PropPut<&I::put_EventIndex, VT_I2>("EventIndex"),
          zo::PropGet<&I::get_AddressType, kEvRefI2>("AddressType"),
          zo::PropPut<&I::put_AddressType, VT_I2>("AddressType"),
          zo::PropGet<&I::get_Symbol, kEvRefBstr>("Symbol"),
          zo::PropPut<&I::put_Symbol, VT_BSTR>("Symbol"),
          zo::PropGet<&I::get_Kind, kEvRefI4>("Kind"),
          zo::PropPut<&I::put_Kind, VT_I4>("Kind"),
          zo::PropGet<&I::get_EventType, kEvRefI4>("EventType"),
          zo::PropPut<&I::put_EventType, VT_I4>("EventType"),
          zo::PropGet<&I::get_SourceFile, kEvRefBstr>("SourceFile"),
          zo::PropPut<&I::put_SourceFile, VT_BSTR>("SourceFile"),
          zo::PropGet<&I::get_FunctionName, kEvRefBstr>("FunctionName"),
          zo::PropPut<&I::put_FunctionName, VT_BSTR>("FunctionName"),
          zo::PropGet<&I::get_AddressS, kEvRefBstr>("AddressS"),
          zo::PropPut<&I::put_AddressS, VT_BSTR>("AddressS"),
          zo::PropGet<&I::get_AddressE, kEvRefBstr>("AddressE"),
          zo::PropPut<&I::put_AddressE, VT_BSTR>("AddressE"),
          zo::PropGet<&I::get_LineS, kEvRefI4>("LineS"),
          zo::PropPut<&I::put_LineS, VT_I4>("LineS"),
          zo::PropGet<&I::get_LineE, kEvRefI4>("LineE"),
          zo::PropPut<&I::put_LineE, VT_I4>("LineE"),
          zo::PropGet<&I::get_AddressSValue, kEvRefI4>("AddressSValue"),
          zo::PropPut<&I::put_AddressSValue, VT_I4>("AddressSValue"),
          zo::PropGet<&I::get_AddressEValue, kEvRefI4>("AddressEValue"),
          zo::PropPut<&I::put_AddressEValue, VT_I4>("AddressEValue"),
          zo::PropGet<&I::get_AddressMask, kEvRefBstr>("AddressMask"),
          zo::PropPut<&I::put_AddressMask, VT_BSTR>("AddressMask"),
          zo::PropGet<&I::get_AddressMaskValue, kEvRefI4>("AddressMaskValue"),
          zo::PropPut<&I::put_AddressMaskValue, VT_I4>("AddressMaskValue"),
          zo::PropGet<&I::get_AddressCondition, kEvRefI2>("AddressCondition"),
          zo::PropPut<&I::put_AddressCondition, VT_I2>("AddressCondition"),
          zo::PropGet<&I::get_DataS, kEvRefBstr>("DataS"),
          zo::PropPut<&I::put_DataS, VT_BSTR>("DataS"),
          zo::PropGet<&I::get_DataE, kEvRefBstr>("DataE"),
          zo::PropPut<&I::put_DataE, VT_BSTR>("DataE"),
          zo::PropGet<&I::get_DataSValue, kEvRefI4>("DataSValue"),
          zo::PropPut<&I::put_DataSValue, VT_I4>("DataSValue"),
          zo::PropGet<&I::get_DataEValue, kEvRefI4>("DataEValue"),
          zo::PropPut<&I::put_DataEValue, VT_I4>("DataEValue"),
          zo::PropGet<&I::get_DataMask, kEvRefBstr>("DataMask"),
          zo::PropPut<&I::put_DataMask, VT_BSTR>("DataMask"),
          zo::PropGet<&I::get_DataMaskValue, kEvRefI4>("DataMaskValue"),
          zo::PropPut<&I::put_DataMaskValue, VT_I4>("DataMaskValue"),
          zo::PropGet<&I::get_DataCondition, kEvRefI2>("DataCondition"),
          zo::PropPut<&I::put_DataCondition, VT_I2>("DataCondition"),
          zo::PropGet<&I::get_External, kEvRefBstr>("External"),
          zo::PropPut<&I::put_External, VT_BSTR>("External"),
          zo::PropGet<&I::get_ExternalValue, kEvRefI4>("ExternalValue"),
          zo::PropPut<&I::put_ExternalValue, VT_I4>("ExternalValue"),
          zo::PropGet<&I::get_ExternalMask, kEvRefBstr>("ExternalMask"),
          zo::PropPut<&I::put_ExternalMask, VT_BSTR>("ExternalMask"),
          zo::PropGet<&I::get_ExternalMaskValue, kEvRefI4>("ExternalMaskValue"),
          zo::PropPut<&I::put_ExternalMaskValue, VT_I4>("ExternalMaskValue"),
          zo::PropGet<&I::get_PassCountText, kEvRefBstr>("PassCountText"),
          zo::PropPut<&I::put_PassCountText, VT_BSTR>("PassCountText"),
          zo::PropGet<&I::get_PassCount, kEvRefI4>("PassCount"),
          zo::PropPut<&I::put_PassCount, VT_I4>("PassCount"),
          zo::PropGet<&I::get_Status, kEvRefBstr>("Status"),
          zo::PropPut<&I::put_Status, VT_BSTR>("Status"),
          zo::PropGet<&I::get_StatusValue, kEvRefI4>("StatusValue"),
          zo::PropPut<&I::put_StatusValue, VT_I4>("StatusValue"),
          zo::PropGet<&I::get_DelayText, kEvRefBstr>("DelayText"),
          zo::PropPut<&I::put_DelayText, VT_BSTR>("DelayText"),
          zo::PropGet<&I::get_Delay, kEvRefI4>("Delay"),
          zo::PropPut<&I::put_Delay, VT_I4>("Delay"),
          zo::PropGet<&I::get_Trigger, kEvRefI2>("Trigger"),
          zo::PropPut<&I::put_Trigger, VT_I2>("Trigger"),
          zo::PropGet<&I::get_Connection, kEvRefI4>("Connection"),
          zo::PropPut<&I::put_Connection, VT_UNKNOWN>("Connection"),
          zo::PropGet<&I::get_Enabled, kEvRefI4>("Enabled"),
          zo::PropPut<&I::put_Enabled, VT_I4>("Enabled"),
          zo::Method<&I::Register>("Register"),
          zo::Method<&I::Unregister>("Unregister"),
          zo::Method<&I::ResolveAddress, VT_I4>("ResolveAddress"),
          zo::Method<&I::ClearTrigger>("ClearTrigger"),
          zo::Method<&I::CopyFrom, VT_UNKNOWN>("CopyFrom"),
          zo::PropGet<&I::get_ConnectionKind, kEvRefI2>("ConnectionKind"),
          zo::Method<&I::Serialize, kEvRefBstr>("Serialize"),
          zo::Method<&I::Deserialize, VT_BSTR>("Deserialize"),
          zo::PropGet<&I::get_Resolved, kEvRefI2>("Resolved"),
          zo::PropPut<&I::put_Resolved, VT_I2>("Resolved"),
          zo::Method<&I::IsSameSetting, VT_UNKNOWN, VT_I2, kEvRefI4>("IsSameSetting"),
          zo::PropGet<&I::get_Name, kEvRefBstr>("Name"),
          zo::PropPut<&I::put_Name, VT_BSTR>("Name"),
          zo::PropGet<&I::get_ImageIndex, kEvRefI4>("ImageIndex"),
          zo::Method<&I::SetStatusByCode, VT_I4>("SetStatusByCode"),
          zo::PropGet<&I::get_Register, kEvRefBstr>("RegisterName"),
          zo::PropPut<&I::put_Register, VT_BSTR>("RegisterName"),
          zo::PropGet<&I::get_RegisterIndex, kEvRefI2>("RegisterIndex"),
          zo::PropPut<&I::put_RegisterIndex, VT_I2>("RegisterIndex"),
          zo::PropGet<&I::get_DataType, kEvRefI2>("DataType"),
          zo::PropPut<&I::put_DataType, VT_I2>("DataType"),
          zo::Method<&I::Reserved96, VT_I4, VT_I4>("Reserved96"),
          zo::Method<&I::Reserved97, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved97"),
          zo::Method<&I::GetDisplayAddress, kEvRefBstr, kEvRefI4>("GetDisplayAddress"),
          zo::PropGet<&I::get_Repeat, kEvRefI2>("Repeat"),
          zo::PropPut<&I::put_Repeat, VT_I2>("Repeat"),
          zo::PropGet<&I::get_Active, kEvRefI4>("Active"),
          zo::PropPut<&I::put_Active, VT_I4>("Active"),
          zo::Method<&I::ReleaseResource, VT_I4>("ReleaseResource"),
      });
  return table;
}


const zo::DispatchTable& DispatchTableOf(IEventConnectInfo*) {
  using I = IEventConnectInfo;
  static const zo::DispatchTable table(
      "IEventConnectInfo", IID_IEventConnectInfo,
      {
          zo::Method<&I::Clear>("Clear"),
          zo::Method<&I::SetEventList, VT_VARIANT, VT_I2, VT_I2, VT_I4>("SetEventList"),
          zo::Method<&I::SetEventListEx, VT_VARIANT, VT_I2, VT_I2, VT_I4>("SetEventListEx"),
          zo::Method<&I::SetSequenceList, VT_VARIANT, VT_I2, VT_I2, VT_BSTR, VT_I4>("SetSequenceList"),
          zo::Method<&I::AddEvent, VT_UNKNOWN>("AddEvent"),
          zo::Method<&I::MoveEvent, VT_I2, VT_UNKNOWN>("MoveEvent"),
          zo::Method<&I::InsertEvent, VT_I2, VT_UNKNOWN>("InsertEvent"),
          zo::Method<&I::RemoveEvent, VT_UNKNOWN>("RemoveEvent"),
          zo::PropGet<&I::get_EventCount, kEvRefI2>("EventCount"),
          zo::Method<&I::Register>("Register"),
          zo::Method<&I::Unregister>("Unregister"),
          zo::PropGet<&I::get_Registered, kEvRefI4>("Registered"),
          zo::PropPut<&I::put_Registered, VT_I4>("Registered"),
          zo::PropGet<&I::get_Number, kEvRefI2>("Number"),
          zo::PropGet<&I::get_Id, kEvRefI2>("Id"),
          zo::PropGet<&I::get_ConnectType, kEvRefI4>("ConnectType"),
          zo::Method<&I::GetEvent, VT_I2, VT_UNKNOWN | VT_BYREF>("GetEvent"),
          zo::PropGet<&I::get_Trigger, kEvRefI2>("Trigger"),
          zo::PropGet<&I::get_SeqClearInfo, kEvRefI4>("SeqClearInfo"),
          zo::PropPut<&I::put_SeqClearInfo, VT_UNKNOWN>("SeqClearInfo"),
          zo::Method<&I::CopyFrom, VT_UNKNOWN>("CopyFrom"),
          zo::Method<&I::AttachEvents, VT_I4>("AttachEvents"),
          zo::PropGet<&I::get_Name, kEvRefBstr>("Name"),
          zo::Method<&I::Reserved1, VT_I4, VT_I4>("Reserved1"),
          zo::Method<&I::Reserved2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved2"),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(ISeqClearInfo*) {
  using I = ISeqClearInfo;
  static const zo::DispatchTable table(
      "ISeqClearInfo", IID_ISeqClearInfo,
      {
          zo::Method<&I::Clear>("Clear"),
          zo::Method<&I::SetEventLists, VT_VARIANT, VT_VARIANT, VT_I2, VT_I4>("SetEventLists"),
          zo::Method<&I::AddItem, VT_I4, VT_UNKNOWN>("AddItem"),
          zo::Method<&I::RemoveItem, VT_I4, VT_UNKNOWN>("RemoveItem"),
          zo::Method<&I::GetItemCount, VT_I4, kEvRefI2>("GetItemCount"),
          zo::Method<&I::Register>("Register"),
          zo::Method<&I::Unregister>("Unregister"),
          zo::PropGet<&I::get_Registered, kEvRefI4>("Registered"),
          zo::PropPut<&I::put_Registered, VT_I4>("Registered"),
          zo::PropGet<&I::get_Number, kEvRefI2>("Number"),
          zo::PropGet<&I::get_Id, kEvRefI2>("Id"),
          zo::Method<&I::GetItem, VT_I4, VT_I2, VT_UNKNOWN | VT_BYREF>("GetItem"),
          zo::Method<&I::CopyFrom, VT_UNKNOWN>("CopyFrom"),
          zo::Method<&I::AttachEvents, VT_I4>("AttachEvents"),
          zo::Method<&I::Reserved1, VT_I4, VT_I4>("Reserved1"),
          zo::Method<&I::Reserved2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved2"),
      });
  return table;
}

}  // namespace pilothub
