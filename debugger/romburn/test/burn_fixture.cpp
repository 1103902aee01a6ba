#include "burn_fixture.h"

#include <cstdlib>

#include "oleaut/safearray.h"
#include "ui/msgbox.h"
#include "win/module.h"

namespace burntest {

// ---- the script host

std::vector<ULONG> BurnScriptHost::Codes() const {
  std::vector<ULONG> codes;
  for (const Message& m : messages) codes.push_back(m.code);
  return codes;
}

HRESULT BurnScriptHost::GetLongValue(VARIANT value, LONG* result) {
  CComVariant n;
  if (value.vt == VT_BSTR) {
    const std::string text = zo::AnsiFromBstr(value.bstrVal);
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end) return E_FAIL;
    *result = static_cast<LONG>(v);
    return S_OK;
  }
  if (FAILED(VariantChangeType(&n, &value, 0, VT_I4))) return E_FAIL;
  *result = n.lVal;
  return S_OK;
}

#pragma push_macro("GetFullPathName")
#undef GetFullPathName
HRESULT BurnScriptHost::GetFullPathName(BSTR file, BSTR* full) {
  const std::string name = zo::AnsiFromBstr(file);
  fullPaths.push_back(name);
  *full = zo::BstrFromAnsi(folder + name);
  return S_OK;
}
#pragma pop_macro("GetFullPathName")

// ---- the fixture

void BurnTest::SetUp() {
  zt::SandboxTest::SetUp();
  CoInitialize(nullptr);
  zui::ClearMessageBoxes();
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(ROMBURN_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  ASSERT_TRUE(attached);
  host = zc::MakeObject<dbgfake::FakeHost>();
  host->acceptRegistrations = true;
  debugger = zc::MakeObject<BurnDebugger>();
  IDispatch* manager = static_cast<pilothub::IManager*>(debugger.Get());
  host->SetObject("PilotHubLib.Manager", manager);
  host->SetObject("PilotHubLib.TargetCommand", static_cast<pilothub::ITargetCommand*>(debugger.Get()));
  host->SetObject("PilotHubLib.ExecutionCommand", static_cast<pilothub::IExecutionCommand*>(debugger.Get()));
  host->SetObject(cuehost::kServiceObjectName, &script);
  connect = zc::MakeObject<romburn::CConnect>();
  command = zc::MakeObject<romburn::CCommand>();
}

void BurnTest::TearDown() {
  if (connect) connect->OnDisconnection();
  connect.Reset();
  command.Reset();
  host.Reset();
  debugger.Reset();
  zui::ClearMessageBoxes();
  CoUninitialize();
  zt::SandboxTest::TearDown();
}

bool BurnTest::Connect(bool first) {
  IUnknown* app = static_cast<zaddin::IApplication*>(host.Get());
  app->AddRef();
  return connect->OnConnection(app, first ? VARIANT_TRUE : VARIANT_FALSE, 4) == S_OK;
}

void BurnTest::OnChipArea() {
  debugger->areas = {{1, "0x0", "0x3000", "ifrom"}};
  debugger->blocks[1] = {{0, "0", "0x0000", "0x0FFF"}, {1, "1", "0x1000", "0x1FFF", 2}, {2, "2", "0x2000", "0x2FFF"}};
}

VARIANT BurnTest::Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

void BurnTest::Notify(LONG id, const VARIANT& v1) {
  VARIANT empty;
  VariantInit(&empty);
  command->OnNotify(id, v1, empty);
}

}  // namespace burntest
