// PilotHub as an add-in: the Connect object, object lookup through the
// Command object, the Version object, names other components call the
// command objects by, and the debugger-profile file type.
#include <gtest/gtest.h>

#include "manager_fixture.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/commandobjects.h"
#include "win/registry.h"

namespace phtest {
namespace {

class Component : public ManagerTest {
 protected:
  HRESULT Lookup(const char* name, zc::ComPtr<IDispatch>& object) {
    object.Reset();
    return command_->get_Object(CComBSTR(name), &object);
  }
};

TEST_F(Component, ObjectLookupComparesTheNameAfterTheFirstDotWithoutCase) {
  zc::ComPtr<IDispatch> object;
  for (const char* name : {"PilotHubLib.Manager", "pilothublib.manager", "Manager", "x.MANAGER"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Lookup(name, object), S_OK);
    EXPECT_EQ(static_cast<pilothub::IManager*>(object.Get()), imanager());
  }
  zc::ComPtr<IDispatch> trace;
  for (const char* name : {"PilotHubLib.TraceCommand", "pilothublib.tracecommand", "TraceCommand"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Lookup(name, object), S_OK);
    zc::ComPtr<pilothub::ITraceCommand> asTrace;
    EXPECT_EQ(object->QueryInterface(pilothub::IID_ITraceCommand, reinterpret_cast<void**>(&asTrace)), S_OK);
    if (!trace) trace = object;
    EXPECT_EQ(object.Get(), trace.Get());
  }
  for (const char* name : {"PilotHubLib.Service", "PilotHubLib.Trace", "PilotHubLib."}) {
    SCOPED_TRACE(name);
    IDispatch* none = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(command_->get_Object(CComBSTR(name), &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
  }
}

TEST_F(Component, EveryCommandObjectIsReachedByNameAndThroughTheManager) {
  for (const pilothub::CommandClass& c : pilothub::kCommandClasses) {
    SCOPED_TRACE(c.name);
    zc::ComPtr<IDispatch> object;
    ASSERT_EQ(Lookup((std::string("PilotHubLib.") + c.name).c_str(), object), S_OK);
    zc::ComPtr<IUnknown> viaManager;
    ASSERT_EQ(imanager()->QueryInterface(*c.iid, reinterpret_cast<void**>(&viaManager)), S_OK);
    EXPECT_EQ(static_cast<void*>(viaManager.Get()), static_cast<void*>(object.Get()));
    // Each keeps its own internal interface.
    zc::ComPtr<pilothub::IDebugCommon> common;
    ASSERT_EQ(object->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common)), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(common.Get()), [&] {
      pilothub::IDebugCommon* own = nullptr;
      manager().CommandUnknown(c.name)->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&own));
      own->Release();
      return static_cast<IUnknown*>(own);
    }());
  }
}

TEST_F(Component, VersionInfoHasCarriageReturnLineEnds) {
  zc::ComPtr<zaddin::IConnect> connect;
  ASSERT_EQ(pilothub::CConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect)),
            S_OK);
  zaddin::IApplication* app = host_.Get();
  app->AddRef();
  ASSERT_EQ(connect->OnConnection(app, VARIANT_TRUE, 7), S_OK);
  zc::ComPtr<IDispatch> version;
  ASSERT_EQ(Lookup("PilotHubLib.Version", version), S_OK);
  zc::ComPtr<zaddin::IVersion> asVersion;
  ASSERT_EQ(version->QueryInterface(zaddin::IID_IVersion, reinterpret_cast<void**>(&asVersion)), S_OK);

  CComBSTR text;
  ASSERT_EQ(asVersion->get_VersionInfo(&text), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(text), "");  // no target command to ask

  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\n");
  StartUp();
  TestModule a("A");
  a.Of("TargetFunction").On("GetVersionInfoText", dbgtest::Reply{S_OK, {CComVariant("a\nb")}, {}});
  zc::ComPtr<IDispatch> target;
  ASSERT_EQ(Lookup("PilotHubLib.TargetCommand", target), S_OK);
  host_->SetObject("PilotHubLib.TargetCommand", target.Get());
  CComBSTR info;
  ASSERT_EQ(asVersion->get_VersionInfo(&info), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(info), "a\r\nb");
  host_->SetObject("PilotHubLib.TargetCommand", nullptr);
  EXPECT_EQ(connect->OnDisconnection(), S_OK);
  // OnDisconnection released the host: hand the fixture its own again.
  app->AddRef();
  zaddin::State().app = app;
}

TEST_F(Component, ConnectingWithoutAHostApplicationIsRefused) {
  zc::ComPtr<zaddin::IConnect> connect;
  ASSERT_EQ(pilothub::CConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect)),
            S_OK);
  auto stranger = zc::MakeObject<FakeFileView>();
  IUnknown* handed = static_cast<IDispatch*>(stranger.Get());
  handed->AddRef();
  EXPECT_EQ(connect->OnConnection(handed, VARIANT_TRUE, 1), E_INVALIDARG);
  BSTR type = nullptr;
  EXPECT_EQ(connect->QueryServerType(&type), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(type), "ADDIN");
  SysFreeString(type);
}

TEST_F(Component, SymStoresNamesForCommandMembersReachTheirSlots) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\n");
  StartUp();
  TestModule a("A");
  a.Of("ExecutionFunction").On("GetCurrentAddress", dbgtest::Reply{S_OK, {CComVariant(LONG{0x1234})}, {}});
  a.Of("ExecutionFunction").On("GetStackPointer", dbgtest::Reply{S_OK, {CComVariant(LONG{0x8000})}, {}});
  a.Of("ExecutionFunction").On("CheckStopped", S_FALSE);
  a.Of("EventFunction").On("ClearTemporaryBreak", S_FALSE);
  a.Of("MemoryFunction").On("GetCachePageSize", dbgtest::Reply{S_OK, {CComVariant(SHORT{0x100})}, {}});
  a.Of("MemoryFunction").On("IsRangeUnmapped", S_OK);
  a.Of("MemoryFunction").On("SetCachePageSize", S_OK);
  a.Of("MemoryFunction").On("WritePattern", S_OK);
  // As SymStore reaches them: the manager's object asked for the command
  // interface, then the member called by name.
  zc::ComPtr<IDispatch> execution, memory;
  ASSERT_EQ(imanager()->QueryInterface(pilothub::IID_IExecutionCommand, reinterpret_cast<void**>(&execution)), S_OK);
  ASSERT_EQ(imanager()->QueryInterface(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(&memory)), S_OK);
  LONG value = 0;
  CComVariant ref;
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &value;
  EXPECT_EQ(zo::Invoke(execution.Get(), "GetFrameCount", DISPATCH_METHOD, {ref}), S_OK);
  EXPECT_EQ(value, 0x1234);
  EXPECT_EQ(zo::Invoke(execution.Get(), "SetFrameOption2", DISPATCH_METHOD, {ref}), S_OK);
  EXPECT_EQ(value, 0x8000);
  // The register function's refresh after a program-counter write.
  EXPECT_EQ(zo::Invoke(execution.Get(), "IsFrameValid", DISPATCH_METHOD, {CComVariant(LONG{1})}), S_FALSE);
  // The execution function's call at each processed stop.
  zc::ComPtr<IDispatch> events;
  ASSERT_EQ(imanager()->QueryInterface(pilothub::IID_IEventCommand, reinterpret_cast<void**>(&events)), S_OK);
  EXPECT_EQ(zo::Invoke(events.Get(), "ResetEvents", DISPATCH_METHOD), S_FALSE);
  SHORT mode = 0;
  CComVariant shortRef;
  shortRef.vt = VT_I2 | VT_BYREF;
  shortRef.piVal = &mode;
  EXPECT_EQ(zo::Invoke(memory.Get(), "GetAccessMode", DISPATCH_METHOD, {shortRef}), S_OK);
  EXPECT_EQ(mode, 0x100);
  EXPECT_EQ(zo::Invoke(memory.Get(), "SetCacheMode", DISPATCH_METHOD, {CComVariant(SHORT{0x200})}), S_OK);
  EXPECT_EQ(zo::Invoke(memory.Get(), "FindMappingInfoByName", DISPATCH_METHOD,
                       {CComVariant(LONG{0x100}), CComVariant(LONG{4})}),
            S_OK);
  EXPECT_EQ(zo::Invoke(memory.Get(), "WriteMemoryWithVerify", DISPATCH_METHOD,
                       {CComVariant(LONG{0x100}), CComVariant(LONG{2}), CComVariant(LONG{0})}),
            S_OK);
  std::vector<dbgtest::Call> calls = a.Of("MemoryFunction").Calls();
  std::erase_if(calls, [](const dbgtest::Call& call) { return call.name == "OnDebugEvent"; });
  std::vector<std::string> names;
  for (const auto& call : calls) names.push_back(call.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"GetCachePageSize", "SetCachePageSize", "IsRangeUnmapped", "WritePattern"}));
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].args[0].lVal, 0x200);
}

TEST_F(Component, ABreakAtALineIsAddedByItsOtherName) {
  WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\n");
  StartUp();
  TestModule a("A");
  a.Of("EventFunction").On("AddEventAtLine", S_OK);
  zc::ComPtr<IDispatch> event;
  ASSERT_EQ(imanager()->QueryInterface(pilothub::IID_IEventCommand, reinterpret_cast<void**>(&event)), S_OK);
  EXPECT_EQ(zo::Invoke(event.Get(), "AddBreakAtLine", DISPATCH_METHOD,
                       {CComVariant("main.c"), CComVariant(LONG{12}), CComVariant(LONG{0}), CComVariant(SHORT{1})}),
            S_OK);
  std::vector<dbgtest::Call> calls = a.Of("EventFunction").Calls();
  std::erase_if(calls, [](const dbgtest::Call& call) { return call.name != "AddEventAtLine"; });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[1].lVal, 12);
}

std::string DefaultValue(const std::string& key) {
  HKEY k{};
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
  char data[512] = {};
  DWORD size = sizeof data, type = 0;
  const LONG r = RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
  RegCloseKey(k);
  return r == ERROR_SUCCESS ? std::string(data) : "<none>";
}

TEST_F(Component, TheProfileFileTypeIsRegisteredWithTheResourceLibrarysIcon) {
  pilothub::RegisterProfileFileType(pilothub::ResourceLibraryPath());
  EXPECT_EQ(DefaultValue(".zdp"), "Zelt.DebuggerProfile");
  EXPECT_EQ(DefaultValue("Zelt.DebuggerProfile"), pilothub::ResourceText(9218));
  EXPECT_FALSE(pilothub::ResourceText(9218).empty());
  EXPECT_EQ(DefaultValue("Zelt.DebuggerProfile\\DefaultIcon"), "C:\\Zelt\\System\\Lib\\PilotHubRES.DLL,0");
}

TEST(ManagerInterface, MembersKeepTheTablesOrderAndPropertiesShareTheirIds) {
  const zo::DispatchTable& table = pilothub::DispatchTableOf(static_cast<pilothub::IManager*>(nullptr));
  const std::vector<std::string> names = table.MemberNames();
  ASSERT_EQ(names.size(), 70u);
  const std::pair<std::size_t, const char*> spots[] = {
      {0, "OnNotify"}, {1, "GetCommandObject"}, {22, "GetConfigString"}, {23, "Reserved23"},       {29, "Reserved29"},
      {45, "Timeout"}, {46, "DeleteConfirm"},   {54, "LoadPending"},     {67, "CheckSecurityCode"}};
  for (const auto& [index, name] : spots) EXPECT_EQ(names[index], name) << index;
  EXPECT_EQ(table.IdOfName(u"timeout"), 46);
  // The names other components use come after the table.
  EXPECT_EQ(names[68], "IsRunning");
  EXPECT_EQ(names[69], "GetRunCount");
}

TEST_F(Component, ARegistryThatCannotBeWrittenLeavesTheTypeUnregistered) {
  const std::string saved = zw::RegistryFile();
  zw::SetRegistryFile("/proc/zelt-no-such-folder/registry.txt");
  pilothub::RegisterProfileFileType(pilothub::ResourceLibraryPath());
  EXPECT_EQ(DefaultValue(".zdp"), "<none>");
  zw::SetRegistryFile(saved);
  EXPECT_EQ(DefaultValue(".zdp"), "<none>");
  // The component still answers.
  zc::ComPtr<IDispatch> object;
  EXPECT_EQ(Lookup("PilotHubLib.Manager", object), S_OK);
}

}  // namespace
}  // namespace phtest
