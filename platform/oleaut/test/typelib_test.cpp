// Type-library manifests: what tlbgen writes, how they are read, and how
// their classes are created with and without registration.
#include "oleaut/typelib.h"

#include <gtest/gtest.h>

#include <string>

#include "com/comptr.h"
#include "com/objbase.h"
#include "com/server.h"
#include "oleaut/bstr.h"
#include "oletest.h"
#include "testkit/sandbox.h"
#include "win/atomicfile.h"
#include "win/file.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/module.h"
#include "win/pathmap.h"
#include "win/process.h"

namespace {

std::string BuiltManifest() { return zt::TestBinDir() + "/OleTestLib.tlb"; }

class TypeLib : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  }
  void TearDown() override {
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  HMODULE Server() {
    HMODULE h = LoadLibraryA((zt::TestBinDir() + "/OleTestLib.DLL").c_str());
    EXPECT_NE(h, nullptr);
    return h;
  }
  // Runs tlbgen; answers its exit code and what it wrote to stderr.
  DWORD RunTlbgen(const std::vector<std::string>& args, std::string& err) {
    const std::string program = zt::TestBinDir() + "/../buildtools/tlbgen";
    HANDLE errFile = CreateFileA("C:\\tlbgen.err", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(errFile, INVALID_HANDLE_VALUE);
    zw::ChildStdio stdio;
    stdio.error = errFile;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    PROCESS_INFORMATION pi{};
    if (!zw::CreateProcessArgv(program, argv, nullptr, "", stdio, &pi)) {
      CloseHandle(errFile);
      return 999;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(errFile);
    err = sandbox().readFile("tlbgen.err");
    return code;
  }
};

TEST_F(TypeLib, GeneratedManifestDescribesTheServer) {
  zo::TypeLibrary lib;
  ASSERT_EQ(lib.Load(BuiltManifest()), S_OK);
  EXPECT_EQ(lib.name(), "OleTestLib");
  EXPECT_EQ(lib.documentation(), "OleTestLib 1.0 Type Library");
  EXPECT_EQ(lib.info().majorVersion, 1);
  EXPECT_EQ(lib.info().minorVersion, 2);
  EXPECT_EQ(lib.info().libid, oletest::LIBID_OleTestLib);
  ASSERT_EQ(lib.coclasses().size(), 3u);
  EXPECT_EQ(lib.coclasses()[0].name, "Connect");
  EXPECT_EQ(lib.coclasses()[1].name, "Command");
  EXPECT_EQ(lib.coclasses()[2].name, "Probe");
  const zo::CoclassInfo* probe = lib.FindCoclass("PROBE");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->clsid, oletest::CLSID_Probe);
  EXPECT_EQ(probe->interfaceName, "IProbe");
  EXPECT_EQ(probe->iid, oletest::IID_IProbe);
  EXPECT_EQ(probe->threadingModel, "Apartment");
  EXPECT_EQ(lib.FindCoclass("Connect")->threadingModel, "Both");
  EXPECT_EQ(lib.FindCoclass("Version"), nullptr);
  EXPECT_EQ(lib.ServerPath(), zw::ToWindows(zt::TestBinDir()) + "\\OleTestLib.DLL");

  // The file is exactly what the server's own class table says.
  HMODULE server = Server();
  using Describe = const zc::ServerInfo* (*)();
  auto describe = reinterpret_cast<Describe>(GetProcAddress(server, "ZeltComServerInfo"));
  ASSERT_NE(describe, nullptr);
  std::string onDisk;
  ASSERT_TRUE(zw::ReadWholeFile(BuiltManifest(), onDisk));
  EXPECT_EQ(onDisk, zo::FormatTypeLibraryManifest(zo::LibraryInfoFromServer(*describe(), "OleTestLib.DLL")));
  FreeLibrary(server);
}

TEST_F(TypeLib, UnregisteredClassIsCreatedFromTheLibraryBesideTheManifest) {
  zo::TypeLibrary lib;
  ASSERT_EQ(lib.Load(BuiltManifest()), S_OK);
  zc::ComPtr<oletest::IConnect> connect;
  ASSERT_EQ(lib.CreateInstance("Connect", oletest::IID_IConnect, reinterpret_cast<void**>(&connect)), S_OK);
  EXPECT_EQ(zc::LoadedServerCount(), 0u) << "the COM layer did not load it: the class is not registered";
  CComBSTR type;
  ASSERT_EQ(connect->QueryServerType(&type), S_OK);
  EXPECT_EQ(type.ToAnsi(), "ADDIN");
  void* nothing = nullptr;
  EXPECT_EQ(lib.CreateInstance("Version", IID_IUnknown, &nothing), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLib, RegisteredClassIsCreatedThroughTheComLayer) {
  HMODULE server = Server();
  auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllRegisterServer"));
  auto unreg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllUnregisterServer"));
  ASSERT_TRUE(reg && unreg);
  ASSERT_EQ(reg(), S_OK);
  {
    zo::TypeLibrary lib;
    ASSERT_EQ(lib.Load(BuiltManifest()), S_OK);
    zc::ComPtr<IDispatch> probe;
    ASSERT_EQ(lib.CreateInstance("Probe", IID_IDispatch, reinterpret_cast<void**>(&probe)), S_OK);
    EXPECT_EQ(zc::LoadedServerCount(), 1u);
  }
  EXPECT_EQ(unreg(), S_OK);
  FreeLibrary(server);
}

TEST_F(TypeLib, HandWrittenManifestAndMissingServer) {
  // LF line ends, comments, blanks, other letter cases, unknown keys and
  // sections are all fine.
  sandbox().writeFile("Addins/Ghost.tlb",
                      "# hand-written\n[library]\n  name = Ghost \nLIBID={11111111-2222-3333-4444-555555555555}\n"
                      "Extra=ignored\n[Notes]\nanything at all\n[Coclass   Connect]\n"
                      "clsid = {11111111-2222-3333-4444-555555555556}\n");
  zo::TypeLibrary lib;
  std::string error;
  ASSERT_EQ(lib.Load("C:\\ADDINS\\ghost.TLB", &error), S_OK) << error;
  EXPECT_EQ(lib.name(), "Ghost");
  EXPECT_EQ(lib.path(), "C:\\Addins\\Ghost.tlb");
  EXPECT_EQ(lib.ServerPath(), "C:\\Addins\\Ghost.DLL");
  ASSERT_NE(lib.FindCoclass("connect"), nullptr);
  void* p = nullptr;
  EXPECT_EQ(lib.CreateInstance("Connect", IID_IUnknown, &p), CO_E_DLLNOTFOUND);
  EXPECT_EQ(p, nullptr);
}

TEST_F(TypeLib, FilesThatAreNoManifestAreRefusedWithAReason) {
  const std::string good = "[Library]\nName=Good\nLibId={11111111-2222-3333-4444-555555555555}\n";
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"a binary file",
       std::string("\x7f"
                   "ELF\0\0\0",
                   7),
       "binary"},
      {"no library section", "Name=X\n", "outside a section"},
      {"no library section at all", "; nothing\n", "no [Library]"},
      {"no library id", "[Library]\nName=X\n", "no LibId"},
      {"no name", "[Library]\nLibId={11111111-2222-3333-4444-555555555555}\n", "no Name"},
      {"a name of carriage returns", "[Library]\nName=\r\r\r\r\nLibId={11111111-2222-3333-4444-555555555555}\n",
       "no Name"},
      {"a malformed id", "[Library]\nName=X\nLibId={1111-2222}\n", "bad library id"},
      {"a line that is no value", good + "hello\n", "line 4: expected Name=Value"},
      {"a newer format", "[Library]\nFormat=2\n", "unsupported manifest format"},
      {"a server elsewhere", good + "Module=..\\Other.DLL\n", "file name beside the manifest"},
      {"a coclass without id", good + "[Coclass Connect]\nInterface=IConnect\n", "has no CLSID"},
      {"a coclass twice", good + "[Coclass A]\nCLSID={11111111-2222-3333-4444-555555555556}\n[Coclass a]\n",
       "named twice"},
      {"a bad version", good + "Version=1.x\n", "bad version"},
  };
  zo::TypeLibrary lib;
  sandbox().writeFile("Good.tlb", good);
  ASSERT_EQ(lib.Load("C:\\Good.tlb"), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox().writeFile("Bad.tlb", c.text);
    std::string error;
    EXPECT_EQ(lib.Load("C:\\Bad.tlb", &error), TYPE_E_CANTLOADLIBRARY);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(lib.name(), "Good") << "a failed load keeps what was loaded";
  }
  std::string error;
  EXPECT_EQ(lib.Load("C:\\Missing.tlb", &error), TYPE_E_CANTLOADLIBRARY);
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(TypeLibManifest, FormatAndParseRoundTrip) {
  zo::LibraryInfo info;
  info.name = "TextDesk";
  info.documentation = "two\nlines";
  info.majorVersion = 3;
  info.minorVersion = 14;
  info.libid = zc::MakeGuid("{CE06F9B6-70ED-11D3-91A1-080090000177}");
  info.module = "TextDesk.DLL";
  info.coclasses.push_back({"Connect", zc::MakeGuid("{CE06F9B6-70ED-11D3-91A1-080090000178}"), "IConnect",
                            zc::MakeGuid("{CE06F9B6-70ED-11D3-91A1-080090000179}"), "Both"});
  const std::string text = zo::FormatTypeLibraryManifest(info);
  EXPECT_NE(text.find("[Coclass Connect]\r\n"), std::string::npos) << "written with CR LF";
  zo::LibraryInfo back;
  std::string error;
  ASSERT_TRUE(zo::ParseTypeLibraryManifest(text, back, &error)) << error;
  EXPECT_EQ(back.name, "TextDesk");
  EXPECT_EQ(back.documentation, "two lines");
  EXPECT_EQ(back.majorVersion, 3);
  EXPECT_EQ(back.minorVersion, 14);
  EXPECT_EQ(back.libid, info.libid);
  EXPECT_EQ(back.module, "TextDesk.DLL");
  ASSERT_EQ(back.coclasses.size(), 1u);
  EXPECT_EQ(back.coclasses[0].clsid, info.coclasses[0].clsid);
  EXPECT_EQ(back.coclasses[0].iid, info.coclasses[0].iid);
  EXPECT_EQ(back.coclasses[0].interfaceName, "IConnect");
  EXPECT_EQ(back.coclasses[0].threadingModel, "Both");
}

TEST_F(TypeLib, TlbgenWritesTheManifestOrSaysWhyNot) {
  std::string err;
  const std::string out = sandbox().native("Gen.tlb");
  ASSERT_EQ(RunTlbgen({zt::TestBinDir() + "/OleTestLib.so", out}, err), 0u) << err;
  std::string built;
  ASSERT_TRUE(zw::ReadWholeFile(BuiltManifest(), built));
  EXPECT_EQ(sandbox().readFile("Gen.tlb"), built);

  // A library without a class table, a file that is no library, a folder
  // that does not exist: an error message, an exit code, no file.
  const std::string noTable = zt::TestBinDir() + "/../root/bin/libzoleaut.so";
  EXPECT_EQ(RunTlbgen({noTable, sandbox().native("None.tlb")}, err), 1u);
  EXPECT_NE(err.find("exports no class table"), std::string::npos) << err;
  EXPECT_FALSE(sandbox().exists("None.tlb"));
  sandbox().writeFile("junk.so", "not a library");
  EXPECT_EQ(RunTlbgen({sandbox().native("junk.so"), sandbox().native("Junk.tlb")}, err), 1u);
  EXPECT_NE(err.find("cannot load"), std::string::npos) << err;
  EXPECT_FALSE(sandbox().exists("Junk.tlb"));
  EXPECT_EQ(RunTlbgen({zt::TestBinDir() + "/OleTestLib.so", sandbox().native("no/such/dir/X.tlb")}, err), 1u);
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
  EXPECT_EQ(RunTlbgen({"only-one-argument"}, err), 2u);
}

}  // namespace
