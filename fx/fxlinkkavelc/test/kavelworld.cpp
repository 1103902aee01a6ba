#include "kavelworld.h"

#include <cstdlib>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "fxcommon/tuninginfo.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"
#include "testkit/ui.h"
#include "win/handles.h"

namespace kaveltest {

namespace {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;

std::string KavelArgText(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR:
      return zo::AnsiFromBstr(v.bstrVal);
    case VT_I4:
    case VT_UI4:
    case VT_I2:
      return std::to_string(ScriptedObject::Number(v));
    case VT_ARRAY | VT_UI1: {
      std::string bytes;
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(v.parray, 1, &lo);
      SafeArrayGetUBound(v.parray, 1, &hi);
      for (LONG i = lo; i <= hi; ++i) {
        unsigned char b = 0;
        SafeArrayGetElement(v.parray, &i, &b);
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", b);
        bytes += hex;
      }
      return bytes;
    }
    default:
      return "?";
  }
}

class KavelPointFactory : public zc::ComClass<KavelPointFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto point = zc::MakeObject<fxcalibtest::FakeTuningInfo>();
    return point->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

KavelWorld::KavelWorld() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  sandbox = std::make_unique<zt::Sandbox>();
  host = zc::MakeObject<KavelHost>();
  manager = dbgfake::NewScripted();
  manager->identities = {pilothub::IID_IManager,          pilothub::IID_ITargetCommand,   pilothub::IID_IMemoryCommand,
                         pilothub::IID_IExecutionCommand, pilothub::IID_IRegisterCommand, pilothub::IID_IEventCommand};
  ScriptedObject& m = *manager;
  auto text = [](VARIANT* v) { return ScriptedObject::Text(*v); };
  m.members["GetConfigInt"] = [this, text](ScriptArgs& a) {
    const std::string* found = tables.FindConfig(text(a[0]), text(a[1]));
    ScriptedObject::PutLong(
        *a[3], found ? static_cast<LONG>(std::strtoul(found->c_str(), nullptr, 0)) : ScriptedObject::Number(*a[2]));
    return S_OK;
  };
  m.members["GetConfigString"] = [this, text](ScriptArgs& a) {
    const std::string* found = tables.FindConfig(text(a[0]), text(a[1]));
    if (!found) return E_FAIL;
    ScriptedObject::PutText(*a[3], found->c_str());
    return S_OK;
  };
  m.members["GetProfileInt"] = [this, text](ScriptArgs& a) {
    const std::string* found = tables.FindProfile(text(a[1]), text(a[2]));
    ScriptedObject::PutLong(*a[4], found ? std::atoi(found->c_str()) : ScriptedObject::Number(*a[3]));
    return S_OK;
  };
  m.members["GetProfileString"] = [this, text](ScriptArgs& a) {
    const std::string* found = tables.FindProfile(text(a[1]), text(a[2]));
    ScriptedObject::PutText(*a[4], found ? found->c_str() : text(a[3]).c_str());
    return S_OK;
  };
  m.members["WriteProfileInt"] = [this, text](ScriptArgs& a) {
    tables.SetProfile(text(a[1]), text(a[2]), std::to_string(ScriptedObject::Number(*a[3])));
    return S_OK;
  };
  m.members["WriteProfileString"] = [this, text](ScriptArgs& a) {
    tables.SetProfile(text(a[1]), text(a[2]), text(a[3]));
    return S_OK;
  };
  m.members["IsStopped"] = [this](ScriptArgs&) { return stopped ? S_FALSE : S_OK; };  // S_OK while running
  m.Answer("SetProfileModified", S_OK);
  m.members["MaskAddress"] = [](ScriptArgs&) { return S_OK; };
  m.members["GetProcessorName"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[0], "KC1234");
    return S_OK;
  };
  // Every other member is logged with its arguments and answers S_OK.
  for (const char* name : {"WriteMemoryArray", "SetMemoryItem", "ClearMemoryCache", "LoadProcessorConfig",
                           "ShowErrorMessage", "CheckStopped", "Reset", "SetComSpeed"})
    m.members[name] = [this, name](ScriptArgs& a) {
      std::string line = name;
      for (VARIANT* v : a) line += " " + KavelArgText(*v);
      log.push_back(line);
      return S_OK;
    };
  fxlinkkavelc::ThePartners().Connect(static_cast<zaddin::IApplication*>(host.Get()), manager.Get());
  auto factory = zc::MakeObject<KavelPointFactory>();
  CoRegisterClassObject(fxc::CLSID_TuningInfo, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                        REGCLS_MULTIPLEUSE, &cookie_);
  fxcalibtest::PointLog().clear();
}

KavelWorld::~KavelWorld() {
  CoRevokeClassObject(cookie_);
  fxlinkkavelc::ThePartners().SetTarget(nullptr);
  fxlinkkavelc::ThePartners().Disconnect();
  host->SetObject("TreeDesk.Service", nullptr);
  sandbox.reset();
}

void KavelWorld::SetMemoryStyle(const std::string& style) {
  if (style.empty()) {
    host->SetObject("TreeDesk.Service", nullptr);
    return;
  }
  fileView = dbgfake::NewScripted();
  fileView->members["GetMemoryStyle"] = [style](ScriptArgs& a) {
    ScriptedObject::PutText(*a[0], style.c_str());
    return S_OK;
  };
  host->SetObject("TreeDesk.Service", fileView.Get());
}

std::vector<std::string> KavelWorld::Calls(const std::string& name) const {
  std::vector<std::string> out;
  for (const std::string& line : log)
    if (line.compare(0, name.size(), name) == 0 && (line.size() == name.size() || line[name.size()] == ' '))
      out.push_back(line);
  return out;
}

std::vector<dbgfake::Notification> KavelWorld::Sent(long id) const {
  std::vector<dbgfake::Notification> out;
  for (const auto& n : host->Notifications())
    if (n.id == id) out.push_back(n);
  return out;
}

void KavelTuningTest::SetUp() {
  world = std::make_unique<KavelWorld>();
  tuning = std::make_unique<fxlinkkavelc::CTuningFunctionKavelc>();
}

void KavelTuningTest::TearDown() {
  tuning.reset();
  for (ULONG token : tokens) zw::ReleasePointerToken(token);
  points.clear();
  world.reset();
}

fxcalibtest::FakeTuningInfo* KavelTuningTest::NewPoint(const std::string& name, LONG mode, const std::string& value) {
  auto point = zc::MakeObject<fxcalibtest::FakeTuningInfo>();
  point->name = name;
  point->mode = mode;
  point->value = value;
  point->hasValue = true;
  points.push_back(point);
  return point.Get();
}

ULONG KavelTuningTest::Token(fxcalibtest::FakeTuningInfo* point) {
  const ULONG token = zw::TokenFromPointer(static_cast<IDispatch*>(point));
  tokens.push_back(token);
  return token;
}

void KavelTuningTest::Tick(unsigned ms) {
  world->sandbox->clock().advance(ms);
  zt::PumpUntilIdle();
}

std::vector<long> KavelTuningTest::Notices() const {
  std::vector<long> kinds;
  for (const auto& n : world->host->Notifications())
    if (n.id == 0x2060) kinds.push_back(static_cast<long>(n.firstValue));
  return kinds;
}

}  // namespace kaveltest
