// The dispatch tables of the data objects' interfaces (DISPIDs in
// interface order; a get_/put_ pair is one property).
#include "dbgfunc/datainfo.h"
#include "oleaut/dispkit.h"

namespace pilothub {

namespace {
constexpr unsigned kRefBstr = VT_BSTR | VT_BYREF;
constexpr unsigned kRefI4 = VT_I4 | VT_BYREF;
constexpr unsigned kRefI2 = VT_I2 | VT_BYREF;
}  // namespace

const zo::DispatchTable& DispatchTableOf(IMemoryProtectInfo*) {
  using I = IMemoryProtectInfo;
  static const zo::DispatchTable table("IMemoryProtectInfo", IID_IMemoryProtectInfo,
                                       {
                                           zo::PropGet<&I::get_StartAddress, kRefBstr>("StartAddress"),
                                           zo::PropGet<&I::get_EndAddress, kRefBstr>("EndAddress"),
                                           zo::PropGet<&I::get_Access, kRefI2>("Access"),
                                           zo::PropGet<&I::get_Enable, kRefI2>("Enable"),
                                           zo::Method<&I::SetProtect, VT_BSTR, VT_BSTR, VT_I2, VT_I2>("SetProtect"),
                                           zo::Method<&I::Reserved1, VT_I4, VT_I4>("Reserved1"),
                                           zo::Method<&I::Reserved2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved2"),
                                       });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IMappingInfo*) {
  using I = IMappingInfo;
  static const zo::DispatchTable table(
      "IMappingInfo", IID_IMappingInfo,
      {
          zo::PropGet<&I::get_Name, kRefBstr>("Name"),
          zo::PropGet<&I::get_StartAddress, kRefBstr>("StartAddress"),
          zo::PropGet<&I::get_Size, kRefBstr>("Size"),
          zo::PropGet<&I::get_Attribute, kRefBstr>("Attribute"),
          zo::PropGet<&I::get_Options, kRefBstr>("Options"),
          zo::PropGet<&I::get_Registered, kRefI4>("Registered"),
          zo::PropGet<&I::get_Mapped, kRefI4>("Mapped"),
          zo::PropGet<&I::get_AreaNumber, kRefI2>("AreaNumber"),
          zo::Method<&I::SetArea, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I4, VT_I2>("SetArea"),
          zo::Method<&I::RegisterArea>("RegisterArea"),
          zo::Method<&I::UnregisterArea>("UnregisterArea"),
          zo::PropGet<&I::get_Owner, VT_UNKNOWN | VT_BYREF>("Owner"),
          zo::PropPut<&I::put_Owner, VT_UNKNOWN>("Owner"),
          zo::PropGet<&I::get_Enable, kRefI4>("Enable"),
          zo::PropPut<&I::put_Enable, VT_I4>("Enable"),
          zo::Method<&I::Reserved1, VT_I4, VT_I4>("Reserved1"),
          zo::Method<&I::Reserved2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved2"),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(ICallStackInfo*) {
  using I = ICallStackInfo;
  static const zo::DispatchTable table("ICallStackInfo", IID_ICallStackInfo,
                                       {
                                           zo::PropGet<&I::get_Address, kRefI4>("Address"),
                                           zo::PropPut<&I::put_Address, VT_I4>("Address"),
                                           zo::PropGet<&I::get_FrameAddress, kRefI4>("FrameAddress"),
                                           zo::PropPut<&I::put_FrameAddress, VT_I4>("FrameAddress"),
                                           zo::PropGet<&I::get_ModuleName, kRefBstr>("ModuleName"),
                                           zo::PropGet<&I::get_FunctionName, kRefBstr>("FunctionName"),
                                           zo::PropGet<&I::get_SourceFile, VT_I4, kRefBstr>("SourceFile"),
                                           zo::PropGet<&I::get_LineNumber, kRefI4>("LineNumber"),
                                           zo::Method<&I::Reserved1, VT_I4, VT_I4>("Reserved1"),
                                           zo::Method<&I::Reserved2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved2"),
                                       });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IRamtraceResult*) {
  using I = IRamtraceResult;
  static const zo::DispatchTable table("IRamtraceResult", IID_IRamtraceResult,
                                       {
                                           zo::PropGet<&I::get_Data, VT_UI1 | VT_BYREF>("Data"),
                                           zo::PropPut<&I::put_Data, VT_UI1>("Data"),
                                           zo::PropGet<&I::get_Status, kRefI2>("Status"),
                                           zo::PropPut<&I::put_Status, VT_I2>("Status"),
                                           zo::Method<&I::Reserved1, VT_I4, VT_I4>("Reserved1"),
                                           zo::Method<&I::Reserved2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved2"),
                                       });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IFlashBlockInfo*) {
  using I = IFlashBlockInfo;
  static const zo::DispatchTable table(
      "IFlashBlockInfo", IID_IFlashBlockInfo,
      {
          zo::PropGet<&I::get_StartAddress, kRefBstr>("StartAddress"),
          zo::PropPut<&I::put_StartAddress, VT_BSTR>("StartAddress"),
          zo::PropGet<&I::get_EndAddress, kRefBstr>("EndAddress"),
          zo::PropPut<&I::put_EndAddress, VT_BSTR>("EndAddress"),
          zo::PropGet<&I::get_Size, kRefI4>("Size"),
          zo::PropPut<&I::put_Size, VT_I4>("Size"),
          zo::Method<&I::GetBlockText, VT_I2, kRefBstr>("GetBlockText"),
          zo::Method<&I::SetBlockText, VT_I2, VT_BSTR>("SetBlockText"),
          zo::PropGet<&I::get_BlockNumber, kRefI4>("BlockNumber"),
          zo::PropPut<&I::put_BlockNumber, VT_I4>("BlockNumber"),
          zo::Method<&I::SetBlock, VT_BSTR, VT_BSTR, VT_I2, VT_BSTR, VT_BSTR, VT_I4, VT_I4, VT_I4, VT_I4>("SetBlock"),
          zo::Method<&I::Reserved1, VT_I4, VT_I4>("Reserved1"),
          zo::Method<&I::Reserved2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved2"),
          zo::PropGet<&I::get_Name, kRefBstr>("Name"),
          zo::PropPut<&I::put_Name, VT_BSTR>("Name"),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IExternalFlashInfo*) {
  using I = IExternalFlashInfo;
  static const zo::DispatchTable table(
      "IExternalFlashInfo", IID_IExternalFlashInfo,
      {
          zo::PropGet<&I::get_DeviceName, kRefBstr>("DeviceName"),
          zo::PropPut<&I::put_DeviceName, VT_BSTR>("DeviceName"),
          zo::Method<&I::GetSizeValue, kRefI4>("GetSizeValue"),
          zo::Method<&I::Reserved, VT_I4>("Reserved"),
          zo::PropGet<&I::get_Size, kRefBstr>("Size"),
          zo::PropPut<&I::put_Size, VT_BSTR>("Size"),
          zo::Method<&I::GetDeviceIdValue, kRefI4, kRefI4>("GetDeviceIdValue"),
          zo::PropGet<&I::get_DeviceId, kRefBstr>("DeviceId"),
          zo::PropPut<&I::put_DeviceId, VT_BSTR>("DeviceId"),
          zo::Method<&I::GetManufacturerIdValue, kRefI4, kRefI4>("GetManufacturerIdValue"),
          zo::PropGet<&I::get_ManufacturerId, kRefBstr>("ManufacturerId"),
          zo::PropPut<&I::put_ManufacturerId, VT_BSTR>("ManufacturerId"),
          zo::PropGet<&I::get_BusWidth, kRefI4>("BusWidth"),
          zo::PropPut<&I::put_BusWidth, VT_I4>("BusWidth"),
          zo::PropGet<&I::get_Kind, kRefI4>("Kind"),
          zo::PropPut<&I::put_Kind, VT_I4>("Kind"),
          zo::PropGet<&I::get_Algorithm, kRefBstr>("Algorithm"),
          zo::PropPut<&I::put_Algorithm, VT_BSTR>("Algorithm"),
          zo::Method<&I::SetDevice, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I4>("SetDevice"),
          zo::Method<&I::CopyFrom, VT_UNKNOWN>("CopyFrom"),
          zo::Method<&I::Clear>("Clear"),
          zo::Method<&I::Reserved2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4>("Reserved2"),
      });
  return table;
}

}  // namespace pilothub
