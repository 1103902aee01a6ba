/*
 * Exposes the profile converter as an automation object and lists the component's classes for its
 * entry points. The dispatch table describes V2ZdpConvert by name and argument types, so a
 * late-bound call reaches CService, which turns the BSTR into an ANSI string, runs ConvertProfile
 * and hands back the path of the result. ConnectShell creates one such service and offers it to
 * the host under the name Service.
 */
#include "shell.h"

#include "converter.h"
#include "oleaut/bstr.h"

namespace profilemigrate {

namespace {

constexpr CLSID CLSID_Connect = zc::MakeGuid("{3C1E0B52-6A4D-4F1B-8E0C-9D2F5A7B6C01}");
constexpr CLSID CLSID_Command = zc::MakeGuid("{3C1E0B52-6A4D-4F1B-8E0C-9D2F5A7B6C02}");
constexpr CLSID CLSID_Service = zc::MakeGuid("{3C1E0B52-6A4D-4F1B-8E0C-9D2F5A7B6C03}");
constexpr CLSID CLSID_Version = zc::MakeGuid("{3C1E0B52-6A4D-4F1B-8E0C-9D2F5A7B6C04}");
constexpr IID LIBID_ProfileMigrate = zc::MakeGuid("{3C1E0B52-6A4D-4F1B-8E0C-9D2F5A7B6C00}");

}  // namespace

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table(
      "IService", IID_IService,
      {zo::Method<&IService::V2ZdpConvert, VT_BSTR, VT_I4, VT_BSTR | VT_BYREF | zo::kOut>(
          "V2ZdpConvert", {"bstrV2Zdp", "nConvertType", "bstrV3Zdp"})});
  return table;
}

HRESULT CService::V2ZdpConvert(BSTR bstrV2Zdp, LONG nConvertType, BSTR* bstrV3Zdp) {
  if (!bstrV3Zdp) return kConvertFailed;
  std::string converted;
  const HRESULT hr = ConvertProfile(zo::AnsiFromBstr(bstrV2Zdp), nConvertType, converted);
  if (hr != S_OK) return kConvertFailed;
  // The old string is freed before it is replaced, so the caller must pass in null or a BSTR it
  // owns. A failed conversion returns earlier and leaves that string untouched.
  SysFreeString(*bstrV3Zdp);
  *bstrV3Zdp = zo::BstrFromAnsi(converted.c_str());
  return S_OK;
}

HRESULT ConnectShell(zaddin::IApplication*, bool, LONG) {
  IDispatch* service = nullptr;
  if (FAILED(CService::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&service))) || !service)
    return S_FALSE;
  zaddin::OfferObject("Service", service);
  service->Release();
  return S_OK;
}

namespace {
const zc::ClassEntry kProfileMigrateClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<CService>(CLSID_Service, "Service"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version"),
};
}  // namespace

const zc::ServerInfo kProfileMigrateServer = zc::MakeServerInfo(
    "ProfileMigrate", LIBID_ProfileMigrate, kProfileMigrateClasses, "Old debugger setting convertor");

}  // namespace profilemigrate
