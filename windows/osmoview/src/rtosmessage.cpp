#include "rtosmessage.h"

#include "addin/addin.h"
#include "com/comptr.h"
#include "cuehost/service.h"
#include "logpane/service.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "shell.h"
#include "mfc/dialog.h"

namespace osmo {
namespace {

struct GroupRow {
  UINT group, severity, stringId;
};
constexpr GroupRow kGroups[] = {{32, 1, 14162},  {33, 1, 14163},  {34, 1, 14164},  {97, 2, 14173},  {98, 2, 14174},
                                {99, 2, 14182},  {114, 2, 14179}, {113, 2, 14180}, {112, 2, 14181}, {115, 2, 14177},
                                {116, 2, 14184}, {117, 2, 14198}, {128, 2, 14196}, {129, 2, 14197}, {1, 0, 14200}};
constexpr UINT kDefaultString = 14187;

struct CodeRow {
  UINT code, stringId;
};
constexpr CodeRow kCodes[] = {{32, 14170},  {33, 14171},  {34, 14172},  {35, 14165},  {36, 14169},  {48, 14166},
                              {49, 14167},  {50, 14168},  {64, 14161},  {96, 14190},  {97, 14191},  {98, 14192},
                              {99, 14183},  {112, 14193}, {113, 14194}, {114, 14195}, {128, 14178}, {129, 14186},
                              {130, 14189}, {131, 14176}, {132, 14185}, {133, 14175}, {144, 14188}, {134, 14199},
                              {135, 14201}, {136, 14202}, {145, 14205}, {137, 14206}, {160, 14207}};

IDispatch*& OutputService() {
  static IDispatch* service = nullptr;
  return service;
}

}  // namespace

void MessageGroup(UINT group, UINT& severity, UINT& stringId) {
  for (const GroupRow& row : kGroups)
    if (row.group == group) {
      severity = row.severity;
      stringId = row.stringId;
      return;
    }
  severity = 7;
  stringId = kDefaultString;
}

UINT MessageCodeString(UINT code) {
  for (const CodeRow& row : kCodes)
    if (row.code == code) return row.stringId;
  return kDefaultString;
}

std::string FormatWithArgument(const std::string& text, const char* argument) {
  if (!argument) return text;
  const std::size_t at = text.find("%s");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + argument + text.substr(at + 2);
}

int BindOutputLink(zaddin::IApplication* app) {
  ReleaseOutputLink();
  if (!app) return 0;
  zc::ComPtr<IDispatch> object;
  CComBSTR name(logpane::kServiceObjectName);
  int bound = 0;
  if (SUCCEEDED(app->get_Object(name, &object)) && object) {
    IDispatch* service = nullptr;
    if (SUCCEEDED(object->QueryInterface(logpane::IID_IService, reinterpret_cast<void**>(&service))) && service) {
      OutputService() = service;
      bound = 1;
    }
  }
  app->Release();
  return bound;
}

void ReleaseOutputLink() {
  if (OutputService()) OutputService()->Release();
  OutputService() = nullptr;
}

bool OutputLinkBound() { return OutputService() != nullptr; }

int OutputMessage(const std::string& tab, LONG level, std::uint32_t number, const std::string& text,
                  const std::string& module) {
  IDispatch* service = OutputService();
  if (!service) return 0;
  CComBSTR t(tab.c_str()), m(text.c_str()), mod(module.c_str());
  zo::Invoke(
      service, "OutputMessage", DISPATCH_METHOD,
      {CComVariant(t), CComVariant(level), CComVariant(static_cast<LONG>(number)), CComVariant(m), CComVariant(mod)});
  return 1;
}

bool ScriptRunning() {
  zaddin::IApplication* app = Shell().app;
  if (!app) return false;
  zc::ComPtr<IDispatch> host;
  CComBSTR name(cuehost::kServiceObjectName);
  if (FAILED(app->get_Object(name, &host)) || !host) return false;
  CComVariant state;
  if (FAILED(zo::Invoke(host.Get(), "ScriptState", DISPATCH_PROPERTYGET, {}, &state))) return false;
  CComVariant number;
  return SUCCEEDED(VariantChangeType(&number, &state, 0, VT_I4)) && number.lVal != 0;
}

}  // namespace osmo

void CRtosMessage::Compose(UINT group, UINT code, const char* groupArgument, const char* codeArgument, bool withCode) {
  UINT severity = 0, groupString = 0;
  osmo::MessageGroup(group, severity, groupString);
  if (group != 0)
    number_ = (static_cast<std::uint32_t>(severity) << 29) + 0x1130000u + ((group & 0xFF) << 8) + (code & 0xFF);
  text_ = osmo::FormatWithArgument(zaddin::LoadAddinString(groupString), groupArgument);
  if (!withCode) return;
  const std::string codeText =
      osmo::FormatWithArgument(zaddin::LoadAddinString(osmo::MessageCodeString(code)), codeArgument);
  if (!codeText.empty()) text_ += "/" + codeText;
}

int CRtosMessage::ReportRtosMessage(UINT group, UINT code, const char* groupArgument, const char* codeArgument,
                                    int mode) {
  Compose(group, code, groupArgument, codeArgument, true);
  return ShowRtosMessage(mode);
}

int CRtosMessage::ReportRtosGroupMessage(UINT group, const char* groupArgument, int mode) {
  Compose(group, 0, groupArgument, nullptr, false);
  return ShowRtosMessage(mode);
}

int CRtosMessage::ShowRtosMessage(int mode) {
  if (number_ == 0 || text_.empty()) return 1;
  const std::uint32_t severity = number_ >> 29;
  if (mode == 1 || mode == 3) {
    const LONG level = number_ < 0x20000000u ? 0 : severity == 1 ? 1 : 2;
    osmo::OutputMessage(zaddin::LoadAddinString(14230), level, number_, text_, "OsmoView");
  }
  if ((mode == 2 || mode == 3) && !osmo::ScriptRunning()) {
    const UINT icon = number_ < 0x20000000u ? MB_ICONINFORMATION : severity == 1 ? MB_ICONWARNING : MB_ICONERROR;
    AfxMessageBox(text_.c_str(), MB_OK | icon);
  }
  return 1;
}
