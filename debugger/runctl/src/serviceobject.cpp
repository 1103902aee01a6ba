#include <utility>

#include "oleaut/bstr.h"
#include "runctl/iservice.h"
#include "runctl/service.h"

namespace runctl {
namespace {

Service*& TheService() {
  static Service* service = nullptr;
  return service;
}

template <class F>
HRESULT WithService(F f) {
  Service* service = TheService();
  return service ? f(*service) : E_FAIL;
}

std::function<LONG(const std::string&)>& ProfileFinder() {
  static std::function<LONG(const std::string&)> finder;
  return finder;
}

}  // namespace

void SetActiveService(Service* service) { TheService() = service; }
Service* ActiveService() { return TheService(); }
void SetProfileFinder(std::function<LONG(const std::string&)> finder) { ProfileFinder() = std::move(finder); }

const zo::DispatchTable& DispatchTableOf(IService*) {
  using S = IService;
  static const zo::DispatchTable table(
      "IService", IID_IService,
      {
          zo::Method<&S::Go>("Go"),
          zo::Method<&S::Stop>("Stop"),
          zo::Method<&S::ResetGo>("ResetGo"),
          zo::Method<&S::Reset>("Reset"),
          zo::Method<&S::Step>("Step"),
          zo::Method<&S::Stepi>("Stepi"),
          zo::Method<&S::Next>("Next"),
          zo::Method<&S::Nexti>("Nexti"),
          zo::Method<&S::Finish>("Finish"),
          zo::Method<&S::Skip>("Skip"),
          zo::Method<&S::Skipi>("Skipi"),
          zo::Method<&S::MoveHere>("MoveHere"),
          zo::Method<&S::RunHere>("RunHere"),
          zo::PropGet<&S::get_DebugMode, VT_BOOL | VT_BYREF>("DebugMode", {"on"}),
          zo::PropPut<&S::put_DebugMode, VT_BOOL>("DebugMode", {"on"}),
          zo::Method<&S::OnNotify, VT_I4, VT_VARIANT, VT_VARIANT>("OnNotify", {"id", "value1", "value2"}),
          zo::Method<&S::ShowTimerSettings>("ShowTimerSettings"),
          zo::Method<&S::RunTo, VT_I4>("RunTo", {"address"}),
          zo::Method<&S::OpenProfile, VT_BSTR>("OpenProfile", {"path"}),
          zo::Method<&S::FindProfile, VT_BSTR, VT_I4 | VT_BYREF>("FindProfile", {"name", "index"}),
          zo::Method<&S::ReloadProgram>("ReloadProgram"),
          zo::PropGet<&S::get_StopScriptFile, VT_BSTR | VT_BYREF>("StopScriptFile", {"file"}),
          zo::PropPut<&S::put_StopScriptFile, VT_BSTR>("StopScriptFile", {"file"}),
          zo::Method<&S::CheckCodeStart, VT_VARIANT>("CheckCodeStart", {"resetValue"}),
      });
  return table;
}

HRESULT CService::Go() {
  return WithService([](Service& s) { return s.Go(); });
}
HRESULT CService::Stop() {
  return WithService([](Service& s) { return s.Stop(); });
}
HRESULT CService::ResetGo() {
  return WithService([](Service& s) { return s.ResetGo(); });
}
HRESULT CService::Reset() {
  return WithService([](Service& s) { return s.Reset(); });
}
HRESULT CService::Step() {
  return WithService([](Service& s) { return s.Step(); });
}
HRESULT CService::Stepi() {
  return WithService([](Service& s) { return s.Stepi(); });
}
HRESULT CService::Next() {
  return WithService([](Service& s) { return s.Next(); });
}
HRESULT CService::Nexti() {
  return WithService([](Service& s) { return s.Nexti(); });
}
HRESULT CService::Finish() {
  return WithService([](Service& s) { return s.Finish(); });
}
HRESULT CService::Skip() {
  return WithService([](Service& s) { return s.Skip(); });
}
HRESULT CService::Skipi() {
  return WithService([](Service& s) { return s.Skipi(); });
}
HRESULT CService::MoveHere() {
  return WithService([](Service& s) { return s.MoveHere(); });
}
HRESULT CService::RunHere() {
  return WithService([](Service& s) { return s.RunHere(); });
}

HRESULT CService::get_DebugMode(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = VARIANT_FALSE;
  if (Service* service = TheService(); service && service->DebugMode()) *on = VARIANT_TRUE;
  return S_OK;
}

HRESULT CService::put_DebugMode(VARIANT_BOOL on) {
  return WithService([on](Service& s) { return s.SetDebugMode(on != VARIANT_FALSE); });
}

HRESULT CService::OnNotify(LONG id, VARIANT value1, VARIANT value2) {
  return WithService([&](Service& s) { return s.OnNotify(id, value1, value2); });
}

HRESULT CService::ShowTimerSettings() {
  if (Service* service = TheService(); service && service->treeView && service->treeTimerSettings)
    service->treeTimerSettings();
  return S_OK;
}

HRESULT CService::RunTo(LONG address) {
  return WithService([address](Service& s) { return s.RunTo(address); });
}

HRESULT CService::OpenProfile(BSTR path) {
  const std::string text = zo::AnsiFromBstr(path);
  return WithService([&](Service& s) { return s.OpenProfile(text); });
}

HRESULT CService::FindProfile(BSTR name, LONG* index) {
  if (!index) return E_POINTER;
  *index = -1;
  if (!ProfileFinder()) return E_FAIL;
  *index = ProfileFinder()(zo::AnsiFromBstr(name));
  return *index < 0 ? E_FAIL : S_OK;
}

HRESULT CService::ReloadProgram() {
  return WithService([](Service& s) { return s.ReloadProgram(); });
}

HRESULT CService::get_StopScriptFile(BSTR* file) {
  if (!file) return E_POINTER;
  Service* service = TheService();
  *file = zo::BstrFromAnsi(service ? service->stopScriptFile : std::string());
  return S_OK;
}

HRESULT CService::put_StopScriptFile(BSTR file) {
  const std::string text = zo::AnsiFromBstr(file);
  return WithService([&](Service& s) {
    s.stopScriptFile = text;
    return S_OK;
  });
}

HRESULT CService::CheckCodeStart(VARIANT resetValue) {
  VARIANT value;
  VariantInit(&value);
  if (FAILED(VariantChangeType(&value, &resetValue, 0, VT_I2))) value.iVal = 0;
  const LONG reset = value.iVal;
  return WithService([reset](Service& s) { return s.CheckCodeStart(reset); });
}

}  // namespace runctl
