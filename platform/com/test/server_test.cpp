// In-process servers end to end: registration by the library's own entry
// point, activation through the registry and the real shared library,
// unregistration, unloading.
#include "com/server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "com/comptr.h"
#include "com/errorinfo.h"
#include "com/objbase.h"
#include "com_test_util.h"
#include "comtest.h"

namespace {

using comtest::ComTest;
using comtest::TestLibObjects;
using zc::ComPtr;

const std::string kConnectKey = "CLSID\\" + zc::FormatGuid(CLSID_TestConnect);

TEST_F(ComTest, RegisterWritesProgIdsAndClassKeys) {
  ASSERT_EQ(Register(), S_OK);
  const std::string clsid = zc::FormatGuid(CLSID_TestConnect);
  struct {
    std::string key;
    const char* name;
    std::string want;
  } rows[] = {
      {"ComTestLib.Connect", nullptr, "Connect Class"},
      {"ComTestLib.Connect\\CLSID", nullptr, clsid},
      {"ComTestLib.Connect\\CurVer", nullptr, "ComTestLib.Connect.1"},
      {"ComTestLib.Connect.1", nullptr, "Connect Class"},
      {"ComTestLib.Connect.1\\CLSID", nullptr, clsid},
      {kConnectKey, nullptr, "Connect Class"},
      {kConnectKey + "\\ProgID", nullptr, "ComTestLib.Connect.1"},
      {kConnectKey + "\\VersionIndependentProgID", nullptr, "ComTestLib.Connect"},
      {kConnectKey + "\\InprocServer32", nullptr, LibraryPath()},
      {kConnectKey + "\\InprocServer32", "ThreadingModel", "Both"},
      {kConnectKey + "\\TypeLib", nullptr, zc::FormatGuid(LIBID_ComTestLib)},
      // Per-class threading models and descriptions.
      {"CLSID\\" + zc::FormatGuid(CLSID_TestInner) + "\\InprocServer32", "ThreadingModel", "Free"},
      {"CLSID\\" + zc::FormatGuid(CLSID_TestSolo) + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {"CLSID\\" + zc::FormatGuid(CLSID_TestSolo), nullptr, "A lone object"},
      {"ComTestLib.Command\\CLSID", nullptr, zc::FormatGuid(CLSID_TestCommand)},
  };
  for (const auto& r : rows) EXPECT_EQ(ClassesValue(r.key, r.name), r.want) << r.key << " " << (r.name ? r.name : "@");
  EXPECT_TRUE(ClassesKeyExists(kConnectKey + "\\Programmable"));
  EXPECT_EQ(LibraryPath().substr(LibraryPath().size() - 15), "\\ComTestLib.DLL");
}

TEST_F(ComTest, CreatesByProgIdThroughTheSharedLibrary) {
  ASSERT_EQ(Register(), S_OK);
  ASSERT_EQ(GetModuleHandleA("ComTestLib.DLL"), HMODULE(nullptr)) << "registration leaves the library unloaded";

  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID("ComTestLib.Connect", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_TestConnect);
  ComPtr<ITestConnect> connect;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&connect)), S_OK);
  ASSERT_TRUE(connect);
  EXPECT_NE(GetModuleHandleA("ComTestLib.DLL"), HMODULE(nullptr));
  EXPECT_EQ(TestLibObjects(), 1);

  BSTR type = nullptr;
  ASSERT_EQ(connect->QueryServerType(&type), S_OK);
  EXPECT_EQ(std::u16string(type), u"ADDIN");
  SysFreeString(type);

  // The version-dependent ProgID names the same class; "Command" is another.
  ASSERT_EQ(CLSIDFromProgID(u"ComTestLib.Connect.1", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_TestConnect);
  ASSERT_EQ(CLSIDFromProgID("ComTestLib.Command", &clsid), S_OK);
  ComPtr<ITestCommand> command;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&command)), S_OK);
  LONG answer = 0;
  EXPECT_EQ(command->OnNotify(4108, &answer), S_OK);
  EXPECT_EQ(answer, 4109);
  EXPECT_EQ(command->OnNotify(4110, &answer), S_FALSE);
  EXPECT_EQ(zc::LoadedServerCount(), 1u) << "one library serves both classes";

  // A derived interface answers its declared base by the same object.
  ComPtr<ITestCommand2> command2 = command.As<ITestCommand2>();
  ASSERT_TRUE(command2);
  EXPECT_EQ(command2->Twice(21, &answer), S_OK);
  EXPECT_EQ(answer, 42);
  EXPECT_TRUE(zc::IsSameObject(command.Get(), command2.Get()));

  connect.Reset();
  command.Reset();
  command2.Reset();
  EXPECT_EQ(TestLibObjects(), 0) << "releasing every pointer destroys the objects";
}

TEST_F(ComTest, UnregisterRemovesExactlyWhatRegistrationWrote) {
  // Someone else's class and a value added to our key by someone else.
  HKEY k;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32", &k), 0);
  RegCloseKey(k);
  ASSERT_EQ(Register(), S_OK);
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "ComTestLib.Command", &k), 0);
  const char note[] = "kept";
  ASSERT_EQ(RegSetValueExA(k, "Note", 0, REG_SZ, reinterpret_cast<const BYTE*>(note), sizeof note), 0);
  RegCloseKey(k);

  ASSERT_EQ(Unregister(), S_OK);
  for (const std::string& gone : {std::string("ComTestLib.Connect"), std::string("ComTestLib.Connect.1"), kConnectKey,
                                  "CLSID\\" + zc::FormatGuid(CLSID_TestSolo), std::string("ComTestLib.Command\\CLSID")})
    EXPECT_FALSE(ClassesKeyExists(gone)) << gone;
  EXPECT_TRUE(ClassesKeyExists("CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32"));
  EXPECT_EQ(ClassesValue("ComTestLib.Command", "Note"), "kept") << "a value registration did not write stays";
  EXPECT_EQ(ClassesValue("ComTestLib.Command"), "<missing>");

  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID("ComTestLib.Connect", &clsid), CO_E_CLASSSTRING);
  ComPtr<IUnknown> obj;
  EXPECT_EQ(CoCreateInstance(CLSID_TestConnect, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&obj)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Unregister(), S_OK) << "unregistering twice is harmless";
}

TEST_F(ComTest, ActivationFailuresAreReported) {
  ASSERT_EQ(Register(), S_OK);
  ComPtr<IUnknown> obj;
  struct {
    const char* what;
    CLSID clsid;
    DWORD context;
    HRESULT want;
  } rows[] = {
      {"unknown class", zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4EFF}"), CLSCTX_INPROC_SERVER,
       REGDB_E_CLASSNOTREG},
      {"local server only", CLSID_TestConnect, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
      {"no context", CLSID_TestConnect, 0, E_INVALIDARG},
  };
  for (const auto& r : rows)
    EXPECT_EQ(CoCreateInstance(r.clsid, nullptr, r.context, IID_PPV_ARGS(&obj)), r.want) << r.what;

  // Registered, but the library is missing, or is not a server, or does not
  // know the class.
  auto point = [](const CLSID& clsid, const std::string& path) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, ("CLSID\\" + zc::FormatGuid(clsid) + "\\InprocServer32").c_str(), &k),
              0);
    ASSERT_EQ(RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>(path.size() + 1)),
              0);
    RegCloseKey(k);
  };
  const CLSID other = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4E77}");
  point(other, LibraryPath("NoSuchLib.DLL"));
  EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&obj)), CO_E_DLLNOTFOUND);
  point(other, LibraryPath("ComNoEntry.DLL"));
  EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&obj)), CO_E_ERRORINDLL);
  EXPECT_EQ(GetModuleHandleA("ComNoEntry.DLL"), HMODULE(nullptr)) << "a library that is no server is not kept";
  point(other, LibraryPath());
  EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&obj)), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_FALSE(obj);

  // A class that does not offer the interface.
  ComPtr<ITestCommand> command;
  EXPECT_EQ(CoCreateInstance(CLSID_TestConnect, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&command)), E_NOINTERFACE);
  EXPECT_FALSE(command);
  EXPECT_EQ(TestLibObjects(), 0) << "the object made for the failed query is gone";
  EXPECT_EQ(CoCreateInstance(CLSID_TestConnect, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ComTest, UnusedServersUnloadUnlessObjectsOrLocksRemain) {
  ASSERT_EQ(Register(), S_OK);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_TestInner, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&factory)), S_OK);
  ComPtr<ITestInner> inner;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&inner)), S_OK);

  CoFreeUnusedLibraries();
  EXPECT_NE(GetModuleHandleA("ComTestLib.DLL"), HMODULE(nullptr)) << "a live object keeps the server";
  inner.Reset();
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_NE(GetModuleHandleA("ComTestLib.DLL"), HMODULE(nullptr)) << "a server lock keeps the server";
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandleA("ComTestLib.DLL"), HMODULE(nullptr));
  EXPECT_EQ(zc::LoadedServerCount(), 0u);

  // Loaded again on demand.
  ASSERT_EQ(CoCreateInstance(CLSID_TestInner, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&inner)), S_OK);
  LONG v = 0;
  EXPECT_EQ(inner->GetValue(&v), S_OK);
  EXPECT_EQ(v, 7);
}

TEST_F(ComTest, LastUninitializeFreesIdleServers) {
  ASSERT_EQ(Register(), S_OK);
  ComPtr<ITestInner> inner;
  ASSERT_EQ(CoCreateInstance(CLSID_TestInner, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&inner)), S_OK);
  inner.Reset();
  CoUninitialize();
  EXPECT_EQ(GetModuleHandleA("ComTestLib.DLL"), HMODULE(nullptr));
  ASSERT_EQ(CoInitialize(nullptr), S_OK);  // for TearDown
}

TEST_F(ComTest, CreationRacesWithUnloadingSafely) {
  ASSERT_EQ(Register(), S_OK);
  std::atomic<bool> stop{false};
  std::thread unloader([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    while (!stop) CoFreeUnusedLibraries();
    CoUninitialize();
  });
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      for (int i = 0; i < 150; ++i) {
        ComPtr<ITestInner> inner;
        LONG v = 0;
        if (CoCreateInstance(CLSID_TestInner, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&inner)) != S_OK ||
            inner->GetValue(&v) != S_OK || v != 7)
          ++failures;
      }
      CoUninitialize();
    });
  }
  for (auto& t : workers) t.join();
  stop = true;
  unloader.join();
  EXPECT_EQ(failures.load(), 0);
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandleA("ComTestLib.DLL"), HMODULE(nullptr));
  EXPECT_EQ(zc::LoadedServerCount(), 0u);
}

// Class objects registered by the process come before the registry.
class LocalThing : public zc::ComClass<LocalThing, ITestInner> {
 public:
  HRESULT GetValue(LONG* v) override {
    *v = 99;
    return S_OK;
  }
  HRESULT SetValue(LONG) override { return S_OK; }
};
class LocalFactory : public zc::ComClass<LocalFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    return LocalThing::CreateComObject(outer, riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

TEST_F(ComTest, ProcessRegisteredClassObjectsComeFirst) {
  ASSERT_EQ(Register(), S_OK);
  auto factory = zc::MakeObject<LocalFactory>();
  DWORD cookie = 0, separate = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_TestInner, factory.Get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  ComPtr<ITestInner> inner;
  ASSERT_EQ(CoCreateInstance(CLSID_TestInner, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&inner)), S_OK);
  LONG v = 0;
  inner->GetValue(&v);
  EXPECT_EQ(v, 99) << "a multiple-use local server also serves this process in-process";
  EXPECT_EQ(GetModuleHandleA("ComTestLib.DLL"), HMODULE(nullptr));

  const CLSID mine = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4E55}");
  ASSERT_EQ(CoRegisterClassObject(mine, factory.Get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTI_SEPARATE, &separate), S_OK);
  EXPECT_EQ(CoCreateInstance(mine, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&inner)), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CoCreateInstance(mine, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&inner)), S_OK);

  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
  EXPECT_EQ(CoRevokeClassObject(separate), S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_TestInner, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&inner)), S_OK);
  inner->GetValue(&v);
  EXPECT_EQ(v, 7) << "after revoking, the registered server serves the class";
}

// The kit's registration, driven directly with classes of this program;
// the anchor is an address inside the program (it names the module).
const int kAnchor = 0;
class Plain : public zc::ComClass<Plain, ITestInner> {
 public:
  HRESULT GetValue(LONG*) override { return S_OK; }
  HRESULT SetValue(LONG) override { return S_OK; }
};

TEST_F(ComTest, BadRegistryScriptWritesNothingAndSaysWhy) {
  const CLSID good = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4E61}");
  const CLSID bad = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4E62}");
  const zc::ClassEntry classes[] = {
      zc::ClassOf<Plain>(good, "Good"),
      zc::ClassOf<Plain>(bad, "Bad").Script("[HKCR\\%PROGID%]\n@=\"%NOSUCH%\"\n"),
  };
  const zc::ServerInfo info = zc::MakeServerInfo("KitLib", GUID_NULL, classes);
  EXPECT_EQ(zc::ServerRegister(info, &kAnchor), SELFREG_E_CLASS);
  EXPECT_FALSE(ClassesKeyExists("KitLib.Good")) << "a bad script of one class stops all before anything is written";
  EXPECT_FALSE(ClassesKeyExists("CLSID\\" + zc::FormatGuid(good)));

  ComPtr<IErrorInfo> error;
  ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
  BSTR text = nullptr;
  error->GetDescription(&text);
  std::u16string description = text ? text : u"";
  SysFreeString(text);
  EXPECT_NE(description.find(u"class Bad"), std::u16string::npos);
  EXPECT_NE(description.find(u"line 2"), std::u16string::npos);
  EXPECT_NE(description.find(u"%NOSUCH%"), std::u16string::npos);

  // Without a library id there is no TypeLib key; the program registers
  // under its own name.
  const zc::ClassEntry goodClasses[] = {zc::ClassOf<Plain>(good, "Good")};
  const zc::ServerInfo goodOnly = zc::MakeServerInfo("KitLib", GUID_NULL, goodClasses);
  ASSERT_EQ(zc::ServerRegister(goodOnly, &kAnchor), S_OK);
  EXPECT_FALSE(ClassesKeyExists("CLSID\\" + zc::FormatGuid(good) + "\\TypeLib"));
  std::string module = ClassesValue("CLSID\\" + zc::FormatGuid(good) + "\\InprocServer32");
  EXPECT_EQ(module.substr(module.size() - 4), ".exe") << module;
  ASSERT_EQ(zc::ServerUnregister(goodOnly, &kAnchor), S_OK);
  EXPECT_FALSE(ClassesKeyExists("KitLib.Good"));
}

TEST_F(ComTest, ClassesWithoutProgIdRegisterOnlyTheClassKey) {
  const CLSID id = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4E63}");
  const zc::ClassEntry classes[] = {zc::ClassOf<Plain>(id, "Hidden").NoProgId()};
  const zc::ServerInfo info = zc::MakeServerInfo("KitLib", LIBID_ComTestLib, classes);
  ASSERT_EQ(zc::ServerRegister(info, &kAnchor), S_OK);
  const std::string key = "CLSID\\" + zc::FormatGuid(id);
  EXPECT_EQ(ClassesValue(key), "Hidden Class");
  EXPECT_FALSE(ClassesKeyExists(key + "\\ProgID"));
  EXPECT_FALSE(ClassesKeyExists("KitLib.Hidden"));
  EXPECT_EQ(ClassesValue(key + "\\TypeLib"), zc::FormatGuid(LIBID_ComTestLib));
  LPOLESTR progId = nullptr;
  EXPECT_EQ(ProgIDFromCLSID(id, &progId), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(progId, nullptr);
  ASSERT_EQ(zc::ServerUnregister(info, &kAnchor), S_OK);
  EXPECT_FALSE(ClassesKeyExists(key));
}

}  // namespace
