// IssSettings: the options in the registry, the add-in's command and named
// objects, and the logger's settings, variable slots, requests and saved list.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "internal.h"
#include "issengine/issengine.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "pages.h"
#include "testkit/dialogs.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/zui.h"
#include "mfc/propsheet.h"
#include "testkit/sandbox.h"
#include "win/handles.h"
#include "win/module.h"
#include "win/registry.h"

namespace isstest {
namespace {

using issoptions::CVariableInfo;

// ---- the target command object: every "SimCommand" request recorded

#define ISSTEST_TARGET_DEFAULT(member, slot, name, params, args, vts, dflt, empty) \
  HRESULT name params override { return E_NOTIMPL; }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class TargetDefaults : public pilothub::ITargetCommand {
 public:
  using ZcInterface = pilothub::ITargetCommand;
  // Called by slot only.
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  ZELT_TARGET_MEMBERS(ISSTEST_TARGET_DEFAULT)
};
#pragma GCC diagnostic pop
#undef ISSTEST_TARGET_DEFAULT

struct Request {
  int code = 0;
  std::uint32_t argument = 0;
  std::string text;                  // 1024: the path
  std::vector<std::uint8_t> record;  // 1025: the variable record
};

class FakeTargetCommand : public zc::ComClass<FakeTargetCommand, TargetDefaults> {
 public:
  std::vector<Request> requests;
  std::set<int> refused;  // codes answered -1
  HRESULT ExecuteTargetCommand(BSTR command, LONG, VARIANT data, VARIANT* result) override {
    if (zo::AnsiFromBstr(command) != "SimCommand" || data.vt != VT_BYREF) return E_INVALIDARG;
    const auto* block = static_cast<const std::uint8_t*>(data.byref);
    Request r;
    r.code = block[2] | block[3] << 8;
    r.argument = block[4] | block[5] << 8 | block[6] << 16 | static_cast<std::uint32_t>(block[7]) << 24;
    if (r.code == 1024) r.text = static_cast<const char*>(zw::PointerFromToken(r.argument));
    if (r.code == 1025) {
      const auto* record = static_cast<const std::uint8_t*>(zw::PointerFromToken(r.argument));
      r.record.assign(record, record + 3086);
    }
    requests.push_back(r);
    if (result) result->lVal = refused.count(r.code) ? -1 : 0;
    return S_OK;
  }
  std::vector<int> Codes() const {
    std::vector<int> out;
    for (const Request& r : requests) out.push_back(r.code);
    return out;
  }
};

// ---- the object-file manager: one object kind answering by member name

class FakeOmfNode : public zc::ComClass<FakeOmfNode, zo::DispatchImpl<IDispatch, FakeOmfNode>> {
 public:
  // The manager.
  std::string fileName;
  std::map<std::string, zc::ComPtr<zc::ComObject<FakeOmfNode>>> modules;
  std::map<std::pair<std::string, LONG>, zc::ComPtr<zc::ComObject<FakeOmfNode>>> symbols;
  // A module or function.
  LONG start = 0;
  std::string sourcePath;
  std::map<std::string, zc::ComPtr<zc::ComObject<FakeOmfNode>>> functions;
  // A symbol.
  std::string name, functionName, moduleName;
  LONG address = 0, size = 0;
  bool isRegister = false;

  static HRESULT Hand(const zc::ComPtr<zc::ComObject<FakeOmfNode>>* found, IDispatch** out) {
    *out = nullptr;
    if (!found || !*found) return S_FALSE;
    *out = found->Get();
    (*out)->AddRef();
    return S_OK;
  }
  static HRESULT Text(const std::string& text, BSTR* out) {
    *out = zo::BstrFromAnsi(text);
    return S_OK;
  }
  HRESULT GetFileName(BSTR* out) { return Text(fileName, out); }
  HRESULT GetModuleByName(BSTR n, IDispatch** out) {
    auto it = modules.find(zo::AnsiFromBstr(n));
    return Hand(it == modules.end() ? nullptr : std::addressof(it->second), out);
  }
  HRESULT GetSymbolInScope(BSTR n, LONG scope, IDispatch** out) {
    auto it = symbols.find({zo::AnsiFromBstr(n), scope});
    return Hand(it == symbols.end() ? nullptr : std::addressof(it->second), out);
  }
  HRESULT GetFunctionInModule(BSTR n, IDispatch** out) {
    auto it = functions.find(zo::AnsiFromBstr(n));
    return Hand(it == functions.end() ? nullptr : std::addressof(it->second), out);
  }
  HRESULT GetStartAddress(LONG* out) { return *out = start, S_OK; }
  HRESULT GetSourcePath(BSTR* out) { return Text(sourcePath, out); }
  HRESULT GetAddress(LONG* out) { return *out = address, S_OK; }
  HRESULT GetTypeSize(LONG* out) { return *out = size, S_OK; }
  HRESULT GetName(BSTR* out) { return Text(name, out); }
  HRESULT GetFunctionName(BSTR* out) { return Text(functionName, out); }
  HRESULT GetModuleName(BSTR* out) { return Text(moduleName, out); }
  HRESULT IsRegister() { return isRegister ? S_OK : S_FALSE; }
};

const zo::DispatchTable& DispatchTableOf(FakeOmfNode*) {
  using F = FakeOmfNode;
  constexpr VARTYPE kObject = VT_DISPATCH | VT_BYREF, kText = VT_BSTR | VT_BYREF, kLong = VT_I4 | VT_BYREF;
  static const zo::DispatchTable table(
      "FakeOmf", IID_IDispatch,
      {
          zo::Method<&F::GetFileName, kText>("GetFileName"),
          zo::Method<&F::GetModuleByName, VT_BSTR, kObject>("GetModuleByName"),
          zo::Method<&F::GetSymbolInScope, VT_BSTR, VT_I4, kObject>("GetSymbolInScope"),
          zo::Method<&F::GetFunctionInModule, VT_BSTR, kObject>("GetFunctionInModule"),
          zo::Method<&F::GetStartAddress, kLong>("GetStartAddress"),
          zo::Method<&F::GetSourcePath, kText>("GetSourcePath"),
          zo::Method<&F::GetAddress, kLong>("GetAddress"),
          zo::Method<&F::GetTypeSize, kLong>("GetTypeSize"),
          zo::Method<&F::GetName, kText>("GetName"),
          zo::Method<&F::GetFunctionName, kText>("GetFunctionName"),
          zo::Method<&F::GetModuleName, kText>("GetModuleName"),
          zo::Method<&F::IsRegister>("IsRegister"),
      });
  return table;
}

using Node = zc::ComPtr<zc::ComObject<FakeOmfNode>>;

class FakeFileView : public zc::ComClass<FakeFileView, zo::DispatchImpl<IDispatch, FakeFileView>> {
 public:
  std::string cpu;
  HRESULT GetCPUName(BSTR* name) {
    *name = zo::BstrFromAnsi(cpu);
    return S_OK;
  }
};

const zo::DispatchTable& DispatchTableOf(FakeFileView*) {
  static const zo::DispatchTable table("FakeFileView", IID_IDispatch,
                                       {zo::Method<&FakeFileView::GetCPUName, VT_BSTR | VT_BYREF>("GetCPUName")});
  return table;
}

class IssSettingsTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(ISSOPTIONS_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    app_ = std::make_unique<CWinApp>("Zelt");
    app_->SetRegistryKey("Vantori\\Dararezidiziz");
    issoptions::Iss() = issoptions::IssState();
    issoptions::SymbolLookup().Release();
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    host_->acceptRegistrations = true;
    target_ = zc::MakeObject<FakeTargetCommand>();
    manager_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
    cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
    omf_ = zc::MakeObject<FakeOmfNode>();
    host_->SetObject("PilotHubLib.TargetCommand", static_cast<pilothub::ITargetCommand*>(target_.Get()));
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(manager_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    host_->SetObject("SymStore.Omf", static_cast<IDispatch*>(omf_.Get()));
    connect_ = zc::MakeObject<issoptions::CConnect>();
    command_ = zc::MakeObject<issoptions::CCommand>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 4));
  }
  void TearDown() override {
    connect_->OnDisconnection();
    connect_ = nullptr;
    issoptions::Iss() = issoptions::IssState();
    app_.reset();
    zt::SandboxTest::TearDown();
  }
  issoptions::IIssSettings* Settings() { return issoptions::Iss().settings.Get(); }
  issoptions::CSimulatorLogger* Logger() {
    return static_cast<issoptions::CSimulatorLogger*>(issoptions::Iss().logger.Get());
  }
  HRESULT Notify(LONG id) { return command_->OnNotify(id, VARIANT{}, VARIANT{}); }
  LONG Config(const char* name, LONG fallback = -99) { return issoptions::ConfigInt(name, fallback); }
  // A global variable in module m (source "C:\src\m.c") at address.
  void AddGlobal(const std::string& name, LONG address, LONG size = 2) {
    Node symbol = zc::MakeObject<FakeOmfNode>();
    symbol->name = name;
    symbol->moduleName = "m";
    symbol->address = address;
    symbol->size = size;
    omf_->symbols[{name, -1}] = symbol;
    if (!omf_->modules.count("m")) {
      Node module = zc::MakeObject<FakeOmfNode>();
      module->sourcePath = "C:\\src\\m.c";
      module->start = 0x1000;
      omf_->modules["m"] = module;
    }
  }
  HRESULT Add(const char* text) { return Logger()->AddVariable(CComBSTR(text)); }
  HRESULT Remove(const char* text) { return Logger()->RemoveVariable(CComBSTR(text)); }
  int Occupied() {
    int n = 0;
    for (const auto& e : Logger()->Entries()) n += e ? 1 : 0;
    return n;
  }

  std::unique_ptr<CWinApp> app_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<FakeTargetCommand>> target_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> manager_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  Node omf_;
  zc::ComPtr<zc::ComObject<issoptions::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<issoptions::CCommand>> command_;
};

TEST_F(IssSettingsTest, OptionsReadTheirDefaultsAndStoreByTheirRules) {
  VARIANT_BOOL on = 0;
  BYTE byte = 0;
  LONG size = 0;
  ASSERT_NE(Settings(), nullptr);
  for (auto get : {&issoptions::IIssSettings::get_Message, &issoptions::IIssSettings::get_Warn,
                   &issoptions::IIssSettings::get_Error}) {
    EXPECT_EQ((Settings()->*get)(&on), S_OK);
    EXPECT_EQ(on, VARIANT_TRUE);
  }
  for (auto get : {&issoptions::IIssSettings::get_Logger, &issoptions::IIssSettings::get_LowPriority}) {
    EXPECT_EQ((Settings()->*get)(&on), S_OK);
    EXPECT_EQ(on, VARIANT_FALSE);
  }
  EXPECT_EQ(Settings()->get_InitialValue(&byte), S_OK);
  EXPECT_EQ(byte, 205);
  EXPECT_EQ(Settings()->get_TraceBufferSize(&size), S_OK);
  EXPECT_EQ(size, 1);

  // Only -1 counts as true; the byte keeps its low 8 bits; the size is
  // clamped to 0..100.
  Settings()->put_Message(1);
  EXPECT_EQ(Config("Message"), 0);
  Settings()->put_Logger(VARIANT_TRUE);
  EXPECT_EQ(Config("Logger"), 1);
  Settings()->put_InitialValue(0x1FF);
  EXPECT_EQ(Config("InitialValue"), 0xFF);
  for (auto [given, stored] : {std::pair<LONG, LONG>{150, 100}, {-5, 0}, {40, 40}}) {
    Settings()->put_TraceBufferSize(given);
    EXPECT_EQ(Config("TraceBufferSize"), stored) << given;
  }
  // The values live where the simulator core reads them.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Simulator\\Configuration", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// The simulator core reads what the settings object wrote: unwritten
// memory holds the initial value.
TEST_F(IssSettingsTest, TheSimulatorCoreTakesTheInitialValue) {
  Settings()->put_InitialValue(0x5A);
  iss::InstanceInfo* core = ::connectSimulator("VornD2", 0);
  ASSERT_NE(core, nullptr);
  std::uint32_t value = 0;
  EXPECT_EQ(core->memoryMap->read(0x1000, &value, 1), 0);
  EXPECT_EQ(value, 0x5Au);
  ::disconnectSimulator();
}

TEST_F(IssSettingsTest, TheCommandAndTheNamedObjects) {
  EXPECT_EQ(host_->commands, std::vector<LONG>{issoptions::kOptionsCommand});
  IDispatch* object = nullptr;
  for (const char* name : {"IssSettings.IssSettings", "issSETTINGS.simulatorlogger", "IssSettings.Version"}) {
    EXPECT_EQ(command_->get_Object(CComBSTR(name), &object), S_OK) << name;
    EXPECT_NE(object, nullptr) << name;
    if (object) object->Release();
  }
  EXPECT_EQ(command_->get_Object(CComBSTR("IssSettings.Other"), &object), S_OK);
  EXPECT_EQ(object, nullptr);
  issoptions::Iss().logger.Reset();
  EXPECT_EQ(command_->get_Object(CComBSTR("IssSettings.SimulatorLogger"), &object), E_NOINTERFACE);

  // Enabled only with a project open and the target stopped.
  auto flags = [&] {
    LONG f = -1;
    command_->QueryCmdUI(issoptions::kOptionsCommand, &f, nullptr);
    return f;
  };
  EXPECT_EQ(flags(), 0);
  Notify(4099);
  EXPECT_EQ(flags(), 1);
  Notify(0x2010);
  EXPECT_EQ(flags(), 0);
  Notify(0x2011);
  EXPECT_EQ(flags(), 1);
  Notify(4100);
  EXPECT_EQ(flags(), 0);
}

TEST_F(IssSettingsTest, LoggerCountsSetTheLogSizeAndRefuseWhileConnected) {
  EXPECT_EQ(Logger()->put_MaxExecTrk(1), S_OK);
  EXPECT_EQ(Config("maxExecTrk"), 1);
  EXPECT_EQ(Config("logSize"), 300);
  EXPECT_EQ(Logger()->put_MaxMsgTrk(126322551), E_FAIL);
  EXPECT_EQ(Config("maxMsgTrk"), -99);
  EXPECT_EQ(Config("logSize"), 300);
  EXPECT_EQ(Logger()->put_LogSize(-1), E_FAIL);
  // The three largest counts together pass 2^31: the size stops there.
  EXPECT_EQ(Logger()->put_MaxDataTrk(0x5555549), S_OK);
  EXPECT_EQ(Logger()->put_MaxMsgTrk(0x7878776), S_OK);
  EXPECT_EQ(Logger()->put_MaxExecTrk(0xFFFFFDB), S_OK);
  EXPECT_EQ(Config("logSize"), 0x7FFFFFFF);
  EXPECT_EQ(issoptions::LogSizeOf(0, 0, 0), 280);

  Notify(0x2000);
  LONG value = 7;
  EXPECT_EQ(Logger()->get_MaxExecTrk(&value), S_FALSE);
  EXPECT_EQ(Logger()->put_MaxExecTrk(2), S_FALSE);
  EXPECT_EQ(Config("maxExecTrk"), 0xFFFFFDB);
  // File name and tool work at any time.
  EXPECT_EQ(Logger()->put_Tool(CComBSTR("C:\\bin\\viewer.exe")), S_OK);
  BSTR tool = nullptr;
  EXPECT_EQ(Logger()->get_Tool(&tool), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(tool), "C:\\bin\\viewer.exe");
  SysFreeString(tool);
}

TEST_F(IssSettingsTest, VariablesRegisterOnceInSlotsAndTheRecordCarriesTheirNames) {
  AddGlobal("a", 0x2000, 4);
  EXPECT_EQ(Add("a"), S_FALSE);  // not connected: nothing sent
  EXPECT_TRUE(target_->requests.empty());
  Notify(0x2000);
  EXPECT_EQ(Add("a"), S_OK);
  EXPECT_EQ(Add("a"), S_FALSE);
  ASSERT_EQ(target_->Codes(), std::vector<int>{1025});
  const std::vector<std::uint8_t>& r = target_->requests[0].record;
  EXPECT_EQ(r[0] | r[1] << 8, 0);                // slot 0
  EXPECT_EQ(r[2], 1);                            // "a"
  EXPECT_EQ(r[4], std::strlen("C:\\src\\m.c"));  // the module's source
  EXPECT_EQ(r[6] | r[7] << 8, 0x2000);
  EXPECT_EQ(r[10], 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(&r[14]), "a");
  EXPECT_STREQ(reinterpret_cast<const char*>(&r[2062]), "C:\\src\\m.c");
  // An unknown name is not registered.
  EXPECT_EQ(Add("nothing"), S_FALSE);

  // A refused request frees nothing on this side: the slot stays.
  target_->refused = {1026};
  EXPECT_EQ(Remove("a"), S_FALSE);
  EXPECT_EQ(Occupied(), 1);
  target_->refused.clear();
  EXPECT_EQ(Remove("a"), S_OK);
  EXPECT_EQ(Occupied(), 0);
  EXPECT_EQ(target_->Codes(), (std::vector<int>{1025, 1026, 1026}));
  // The change was saved to the profile.
  EXPECT_EQ(manager_->profileInts["VariableLog/MaxNum"], 0);
  EXPECT_EQ(manager_->profileModified, 1);
}

TEST_F(IssSettingsTest, AFullListSendsNothingMore) {
  Notify(0x2000);
  for (int i = 0; i < issoptions::kSlotCount; ++i) {
    AddGlobal("v" + std::to_string(i), 0x3000 + i);
    ASSERT_EQ(Add(("v" + std::to_string(i)).c_str()), S_OK) << i;
  }
  AddGlobal("extra", 0x4000);
  const size_t sent = target_->requests.size();
  EXPECT_EQ(Add("extra"), S_FALSE);
  EXPECT_EQ(target_->requests.size(), sent);
}

TEST_F(IssSettingsTest, AFunctionLocalIsFoundInItsScopeAndRemovedByTheSameText) {
  Node module = zc::MakeObject<FakeOmfNode>();
  module->sourcePath = "C:\\src\\m.c";
  Node function = zc::MakeObject<FakeOmfNode>();
  function->start = 0x1200;
  module->functions["f"] = function;
  omf_->modules["m"] = module;
  Node local = zc::MakeObject<FakeOmfNode>();
  local->name = "n";
  local->functionName = "f";
  local->moduleName = "m";
  omf_->symbols[{"n", 0x1200}] = local;
  Notify(0x2000);
  EXPECT_EQ(Add("m:f:n"), S_OK);
  // A register variable is not logged.
  local->isRegister = true;
  EXPECT_EQ(Remove("m:f:n"), S_OK);
  EXPECT_EQ(Add("m:f:n"), S_FALSE);
  // A module that does not exist resolves nothing.
  EXPECT_EQ(Add("q:n"), S_FALSE);
}

TEST_F(IssSettingsTest, TheSavedListLoadsWithoutGapsAndRegistersAfterALoad) {
  manager_->profileInts["VariableLog/MaxNum"] = 3;
  manager_->profileStrings["VariableLog/0"] = "a";
  manager_->profileStrings["VariableLog/2"] = "m:b";
  manager_->profileStrings["VariableLog/5"] = "gone";
  manager_->profileStrings["VariableLog/6"] = "past";
  AddGlobal("a", 0x2000);
  omf_->fileName = "C:\\w\\p.abs";
  Notify(0x2000);
  EXPECT_EQ(Logger()->SavedTexts(), (std::vector<std::string>{"a", "m:b", "gone"}));

  // After a load: the path goes first, every slot is cleared, then the
  // saved texts register (one resolved, the others parsed).
  Notify(0x2801);
  ASSERT_GE(target_->requests.size(), 1u + 256u + 3u);
  EXPECT_EQ(target_->requests[0].code, 1024);
  EXPECT_EQ(target_->requests[0].text, "C:\\w\\p.abs");
  EXPECT_EQ(target_->requests[1].code, 1026);
  EXPECT_EQ(target_->requests[256].code, 1026);
  EXPECT_EQ(target_->requests[256].argument, 255u);
  ASSERT_EQ(Occupied(), 3);
  EXPECT_EQ(Logger()->Entries()[0]->resolved, 1);
  EXPECT_EQ(Logger()->Entries()[1]->resolved, 0);
  EXPECT_EQ(Logger()->Entries()[1]->moduleName, "m");
  EXPECT_EQ(Logger()->Entries()[1]->variableName, "b");

  // The list is printed through the script host.
  EXPECT_EQ(Logger()->PrintVariableList(), S_OK);
  ASSERT_EQ(cue_->logLines.size(), 1u);
  EXPECT_EQ(cue_->logLines[0], "a, , C:\\src\\m.c\nb, , \ngone, , \n");
}

TEST_F(IssSettingsTest, ViewerAndLoggingRequestsNeedAConnection) {
  EXPECT_EQ(Logger()->StartViewer(), S_OK);
  EXPECT_TRUE(target_->requests.empty());
  Notify(0x2000);
  EXPECT_EQ(Logger()->StartViewer(), S_OK);
  EXPECT_EQ(Logger()->LoggingOn(), S_OK);
  target_->refused = {1029};
  EXPECT_EQ(Logger()->LoggingOff(), S_FALSE);
  EXPECT_EQ(target_->Codes(), (std::vector<int>{1027, 1028, 1029}));
}

// ---- the option sheet

class IssSheetTest : public IssSettingsTest {
 protected:
  void SetUp() override {
    IssSettingsTest::SetUp();
    fileView_ = zc::MakeObject<FakeFileView>();
    host_->SetObject("TreeDesk.Service", static_cast<IDispatch*>(fileView_.Get()));
  }
  // Opens the sheet for a CPU and runs the steps on it.
  void Sheet(const std::string& cpu, std::function<void(HWND)> steps) {
    fileView_->cpu = cpu;
    zt::ModalHookScope hook([&](HWND sheet) { steps(sheet); });
    command_->OnCommand(issoptions::kOptionsCommand);
  }
  static HWND Page(HWND sheet, int index) {
    SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    return HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
  }
  static int PageCount(HWND sheet) {
    HWND tab = HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)));
    return static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
  }
  static std::string Text(HWND page, int id) {
    char text[64] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
  }
  static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
  static void Spin(HWND page, int id, int delta) {
    NMUPDOWN change{};
    change.hdr.hwndFrom = GetDlgItem(page, id);
    change.hdr.idFrom = static_cast<UINT_PTR>(id);
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = delta;
    SendMessageA(page, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&change));
  }
  zc::ComPtr<zc::ComObject<FakeFileView>> fileView_;
};

TEST_F(IssSheetTest, AVornProjectGetsTheConfigurationPageAlone) {
  Settings()->put_TraceBufferSize(7);
  const unsigned beeps = zui::BeepCount();
  std::vector<std::string> seen;
  Sheet("Vorn", [&](HWND sheet) {
    EXPECT_EQ(PageCount(sheet), 1);
    HWND page = Page(sheet, 0);
    EXPECT_FALSE(Enabled(page, 14734));  // no logger for this family
    EXPECT_TRUE(Enabled(page, 14730));
    seen.push_back(Text(page, 14729));
    // The initial value spins in hexadecimal within one byte.
    for (auto [text, delta] : {std::pair<const char*, int>{"0x1", 1}, {"0xff", 1}, {"0x00", -1}}) {
      SetDlgItemTextA(page, 14729, text);
      Spin(page, 14724, delta);
      seen.push_back(Text(page, 14729));
    }
    // A trace-buffer text over 100 beeps and shows the last accepted value.
    zui::SimulateUserType(GetDlgItem(page, 14730), "150");
    seen.push_back(Text(page, 14730));
    zui::SimulateUserType(GetDlgItem(page, 14730), "42");
    SetDlgItemTextA(page, 14729, "0x5a");
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"0xcd", "0x02", "0xff", "0x00", "7"}));
  EXPECT_GT(zui::BeepCount(), beeps);
  EXPECT_EQ(Config("TraceBufferSize"), 42);
  EXPECT_EQ(Config("InitialValue"), 0x5A);
  EXPECT_EQ(Config("Message"), 1);
}

TEST_F(IssSheetTest, OtherFamiliesGetTheLoggerPageWhichComputesTheLogSize) {
  Sheet("", [&](HWND sheet) {
    EXPECT_EQ(PageCount(sheet), 3);
    HWND config = Page(sheet, 0);
    EXPECT_TRUE(Enabled(config, 14734));
    EXPECT_FALSE(Enabled(config, 14730));
    HWND page = Page(sheet, 1);
    zui::SimulateUserType(GetDlgItem(page, 14703), "1");
    EXPECT_EQ(Text(page, 14706), "300");
    // At its limit a count spins no further.
    zui::SimulateUserType(GetDlgItem(page, 14704), "89478473");
    Spin(page, 14709, 1);
    EXPECT_EQ(Text(page, 14704), "89478473");
    zui::SimulateUserType(GetDlgItem(page, 14704), "0");
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_EQ(Config("maxExecTrk"), 1);
  EXPECT_EQ(Config("logSize"), 300);
}

TEST_F(IssSheetTest, WhileConnectedTheFieldsAreLocked) {
  Notify(0x2000);
  Sheet("Quor", [&](HWND sheet) {
    HWND config = Page(sheet, 0);
    for (int id : {14726, 14729, 14730, 14734, 14615}) EXPECT_FALSE(Enabled(config, id)) << id;
    HWND page = Page(sheet, 1);
    for (int id : {14703, 14704, 14705, 14706}) EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_EQ(Text(page, 14703) + Text(page, 14704) + Text(page, 14705) + " " + Text(page, 14706), "000 280");
    zui::PressDialogButton(sheet, IDCANCEL);
  });
}

// The data page's list texts, one "variable/function/module" per row.
std::vector<std::string> Rows(HWND page) {
  HWND list = GetDlgItem(page, 14700);
  std::vector<std::string> rows;
  const int n = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    std::string row;
    for (int column = 0; column < 3; ++column) {
      char text[64] = {};
      LVITEMA item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      row += (column ? "/" : "") + std::string(text);
    }
    rows.push_back(row);
  }
  return rows;
}

void SelectRow(HWND page, int row) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  SendMessageA(GetDlgItem(page, 14700), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

TEST_F(IssSheetTest, TheDataPageListsTheLoggersVariablesAndAppliesItsList) {
  AddGlobal("a", 0x2000);
  AddGlobal("b", 0x2002);
  Notify(0x2000);
  ASSERT_EQ(Add("a"), S_OK);
  target_->requests.clear();
  std::vector<std::string> before, afterDelete, afterAdd;
  std::vector<std::string> typed = {"nothing", "A", "b"};  // unknown, duplicate (no case), then a new one
  int asked = 0;
  zt::ModalHookScope hook([&](HWND dialog) {
    if (GetDlgItem(dialog, 14701) && !GetDlgItem(dialog, 14700)) {  // the name dialog
      SetDlgItemTextA(dialog, 14701, typed[static_cast<size_t>(asked++)].c_str());
      zui::PressDialogButton(dialog, IDOK);
      return;
    }
    HWND page = Page(dialog, 2);
    before = Rows(page);
    SelectRow(page, 0);
    SendMessageA(page, WM_COMMAND, 54224, 0);
    afterDelete = Rows(page);
    SendMessageA(page, WM_COMMAND, 54223, 0);
    afterAdd = Rows(page);
    zui::PressDialogButton(dialog, IDOK);
  });
  fileView_->cpu = "Quor";
  command_->OnCommand(issoptions::kOptionsCommand);
  EXPECT_EQ(before, std::vector<std::string>{"a//m"});
  EXPECT_TRUE(afterDelete.empty());
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(afterAdd, std::vector<std::string>{"b//m"});
  // OK handed the list to the logger: the saved list holds b alone, and
  // b was registered.
  EXPECT_EQ(manager_->profileStrings["VariableLog/0"], "b");
  EXPECT_EQ(manager_->profileInts["VariableLog/MaxNum"], 1);
  ASSERT_EQ(Occupied(), 1);
  EXPECT_EQ(Logger()->Entries()[0]->variableName, "b");
}

TEST_F(IssSheetTest, ApplyOnTheDataPageSendsNothingWhileUnconnected) {
  Sheet("Quor", [&](HWND sheet) {
    HWND page = Page(sheet, 2);
    EXPECT_TRUE(Rows(page).empty());
    zui::PressDialogButton(sheet, IDOK);
  });
  EXPECT_TRUE(target_->requests.empty());
}

TEST(IssEditFilter, EachFlagLetsItsCharactersThrough) {
  struct Case {
    unsigned flags;
    char c;
    const char* text;
    bool allowed;
  } cases[] = {{1, '5', "", true},    {1, 'a', "", false},    {2, 'a', "", true},     {2, '-', "", false},
               {4, '@', "", true},    {4, '/', "", false},    {8, '.', "1", true},    {8, '.', "1.", false},
               {0x10, '/', "", true}, {0x10, '.', "", false}, {1 | 2, 'a', "", false}};
  for (const Case& c : cases)
    EXPECT_EQ(issoptions::CEditCustom::Allows(c.flags, c.c, c.text), c.allowed) << c.flags << " " << c.c;
  EXPECT_EQ(issoptions::CNumber("0x1f"), 31);
  EXPECT_EQ(issoptions::CNumber("017"), 15);
  EXPECT_EQ(issoptions::CNumber("x"), 0);
}

TEST(IssRecord, NamesAreCutAndLengthsStopAt255) {
  struct Case {
    size_t length;
    std::uint8_t field;
    size_t kept;
  } cases[] = {{10, 10, 10}, {300, 255, 300}, {2000, 255, 1023}};
  for (const Case& c : cases) {
    CVariableInfo entry;
    entry.variableName.assign(c.length, 'x');
    const std::vector<std::uint8_t> r = issoptions::VariableRecord(entry, 7);
    ASSERT_EQ(r.size(), 3086u);
    EXPECT_EQ(r[0], 7);
    EXPECT_EQ(r[2], c.field) << c.length;
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&r[14])), c.kept) << c.length;
  }
  // Parsed texts: "name", ":name", "module:name", "module:function:name".
  struct Parsed {
    const char* text;
    const char* module;
    const char* function;
    const char* variable;
  } parsed[] = {{"v", "", "", "v"}, {":v", "", "", ":v"}, {"m:v", "m", "", "v"}, {"m:f:v", "m", "f", "v"}};
  for (const Parsed& p : parsed) {
    auto entry = CVariableInfo::Parse(p.text);
    EXPECT_EQ(entry->resolved, 0);
    EXPECT_EQ(entry->moduleName, p.module) << p.text;
    EXPECT_EQ(entry->functionName, p.function) << p.text;
    EXPECT_EQ(entry->variableName, p.variable) << p.text;
  }
}

}  // namespace
}  // namespace isstest
