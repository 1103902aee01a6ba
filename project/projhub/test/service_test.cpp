// The service and the script interface through dispatch and their
// vtables: workspace checks, command codes, configurations, version
// control, custom events and the script interface's reports.
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "../../test/modelfixture.h"
#include "fakes.h"
#include "objects.h"
#include "kitbag/program.h"
#include "projhub/cputools.h"
#include "projhub/functiontree.h"
#include "projhub/optioncheck.h"
#include "projhub/pathhelpers.h"
#include "projhub/textutils.h"
#include "shell.h"

using namespace projhub;
using projtest::Text;

namespace {

// Creates an object through its class's own factory and hands the caller the one reference, which
// the fixture's TearDown releases. The pointer starts null and a failed creation is recorded by
// EXPECT, which does not stop the test.
template <class Interface, class Class>
Interface* MakeObject() {
  Interface* object = nullptr;
  EXPECT_TRUE(SUCCEEDED(Class::CreateComObject(nullptr, zc::IidOf<Interface>(), reinterpret_cast<void**>(&object))));
  return object;
}

// Calls one member of a dispatch table with empty arguments: every
// pointer gets an empty VARIANT by reference.
HRESULT InvokeEmpty(IDispatch* object, const zo::DispFunc& f, DISPID id) {
  // The table stores an invoke kind for each member; the two flags decide below how many arguments
  // are passed, whether one is named, and which flag Invoke gets.
  const bool put = f.kind == INVOKE_PROPERTYPUT;
  const bool get = f.kind == INVOKE_PROPERTYGET;
  // A property get lists its return value as the last parameter, but Invoke hands that back
  // through the result. So get_ProjectData with its four parameters is called with three
  // arguments, while a method gets one argument for each parameter, outputs included.
  const std::size_t count = f.params.size() - (get ? 1 : 0);
  // Both vectors get their full size before the loop, because arguments keep addresses of elements
  // of holders and a growing vector would move them.
  std::vector<VARIANT> holders(count), args(count);
  for (std::size_t i = 0; i < count; ++i) {
    VariantInit(&holders[i]);
    // Invoke takes arguments from last to first: with three parameters, parameter 0 goes to
    // args[2] and parameter 2 to args[0].
    VARIANT& arg = args[count - 1 - i];  // reverse order
    VariantInit(&arg);
    const VARTYPE vt = f.params[i].vt;
    // VT_BYREF is a flag combined with the element type, hence the bit test. A parameter type that
    // matches no branch keeps the VT_EMPTY it got from VariantInit.
    if (vt & VT_BYREF) {
      arg.vt = VT_BYREF | VT_VARIANT;
      arg.pvarVal = &holders[i];
    } else if (vt == VT_BSTR) {
      arg.vt = VT_BSTR;
      // A null BSTR counts as an empty string by COM convention, so nothing has to be allocated or
      // freed for it.
      arg.bstrVal = nullptr;
    } else if (vt == VT_I4) {
      arg.vt = VT_I4;
      arg.lVal = 0;
    }
  }
  // A property put has to pass its new value as a named argument with this id. Named arguments
  // come first in the array, and the reverse filling above has already placed the last parameter,
  // the value, in args[0].
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{args.data(), put ? &named : nullptr, static_cast<UINT>(count), put ? 1u : 0u};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep{};
  UINT argErr = 0;
  const WORD flags = put ? DISPATCH_PROPERTYPUT : get ? DISPATCH_PROPERTYGET : DISPATCH_METHOD;
  HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params, &result, &excep, &argErr);
  // The call may have left strings or objects in the result and the holders, so both are cleared.
  // The args themselves own nothing: they are references, null strings, numbers or empty.
  VariantClear(&result);
  for (VARIANT& v : holders) VariantClear(&v);
  return hr;
}

// Gives each test a fresh service and script interface on top of the model fixture. The teardown
// puts back the shared state in the model and the shell that tests change, so that one test cannot
// affect the next.
class ServiceTest : public projtest::ModelTest {
 protected:
  void SetUp() override {
    projtest::ModelTest::SetUp();
    service = MakeObject<IService, CService>();
    project = MakeObject<IProject, CProject>();
  }
  void TearDown() override {
    // A vault that a test installs is a local of the test body and no longer exists here. A test
    // left early by a failed ASSERT skips its own reset, so the pointer is dropped before anything
    // is released.
    model().m_pVault = nullptr;
    Shell().targetConnected = false;
    // The slots are emptied without a Release because ScriptTest fills them with plain addresses
    // of its members and takes no reference.
    for (IUnknown*& partner : Shell().partners) partner = nullptr;
    service->Release();
    project->Release();
    projtest::ModelTest::TearDown();
  }
  // Makes a BSTR for a call and remembers it for freeing. The returned value is the string pointer
  // itself, so it stays good when the vector grows, also when one statement calls B several times.
  BSTR B(const std::string& text) { return keep.emplace_back(zo::BstrFromAnsi(text)), keep.back(); }

  IService* service = nullptr;
  IProject* project = nullptr;
  std::vector<BSTR> keep;
  // Runs after TearDown, so the strings outlive the service and the project they were passed to.
  ~ServiceTest() override {
    for (BSTR b : keep) SysFreeString(b);
  }
};

// Members that work without a workspace, and those that always succeed.
const std::set<std::string> kAlwaysOk = {"Reserved8",
                                         "Reserved9",
                                         "LastErrorCode",
                                         "CheckInSourceFiles",
                                         "GetWorkspaceArchiveStatus",
                                         "GetProjectArchiveStatus",
                                         "GetFileArchiveStatus",
                                         "LastErrorMessage",
                                         "IsFileBuilt",
                                         "RegisterCustomEvent",
                                         "UnregisterCustomEvent"};
// With empty arguments these are refused for a reason of their own: the answer is S_FALSE,
// OpenFileByType excepted, but the error code must not be the one for a missing workspace. A
// member in neither set is expected to give that code.
const std::set<std::string> kWithoutWorkspace = {
    "OpenWorkspace",         "OpenFileByType",   "GetProjectCPU",          "GetConvertFileList",
    "ConvertProject",        "LoadMakefile",     "FindOldProjectFiles",    "LoadMakefileEx",
    "IsSourceControlActive", "RunSourceControl", "ShowSourceControlSetup", "IsVersionControlAvailable",
    "GetLinkCommandSymbol",  "CreateProject",    "CreateLibraryProject",   "CreateBlankProject"};

// Walks the whole dispatch table, so a newly added member is tested without being named here. It
// then falls under the strictest rule, the workspace check, unless it is entered in one of the two
// sets.
TEST_F(ServiceTest, EverySlotByDispidAndByNameWithoutAWorkspace) {
  model().m_workspacePath.clear();
  // The null pointer is there to choose the overload by its type.
  const zo::DispatchTable& table = DispatchTableOf(static_cast<IService*>(nullptr));
  // Pins the size of the table: adding or removing a member of the service must change this number
  // too.
  ASSERT_EQ(table.funcs().size(), 81u);
  const std::string noWorkspace = LoadResourceText(5031);
  for (const zo::DispFunc& f : table.funcs()) {
    // Copying character by character widens the name correctly as long as it is plain ASCII.
    std::u16string wide(f.name.begin(), f.name.end());
    LPOLESTR name = wide.data();
    DISPID byName = DISPID_UNKNOWN;
    ASSERT_EQ(service->GetIDsOfNames(IID_NULL, &name, 1, 0, &byName), S_OK) << f.name;
    EXPECT_EQ(byName, f.id) << f.name;
    // A wrong id from GetIDsOfNames is reported above without stopping, and the member is then
    // still called under both ids.
    for (DISPID id : {f.id, byName}) {
      // Without this the code and text checked below could come from the previous member.
      model().ClearLastError();
      const HRESULT hr = InvokeEmpty(service, f, id);
      if (kAlwaysOk.count(f.name)) {
        EXPECT_EQ(hr, S_OK) << f.name;
      } else if (kWithoutWorkspace.count(f.name)) {
        // Opening by type reads what it can and always succeeds.
        EXPECT_EQ(hr, f.name == "OpenFileByType" ? S_OK : S_FALSE) << f.name;
        EXPECT_NE(model().m_lastErrorCode, 0x40031000u) << f.name;
      } else {
        EXPECT_EQ(hr, S_FALSE) << f.name;
        EXPECT_EQ(model().m_lastErrorCode, 0x40031000u) << f.name;
        EXPECT_EQ(model().m_lastErrorText, noWorkspace) << f.name;
      }
    }
  }
  // The loop also called RegisterCustomEvent with event 0. Unregistering it once more leaves no
  // registration behind, whichever of the two members the table lists first.
  EXPECT_EQ(service->UnregisterCustomEvent(0), S_OK);
}

TEST_F(ServiceTest, CommandCodesOutsideTheTablesAreRefused) {
  Add("ws/app/app.zbp", projtest::BuildProfile("app"));
  VARIANT empty;
  VariantInit(&empty);
  BSTR result = nullptr;
  // With or without a project named.
  const Text app("app");
  // The refusal must come from the code and not from the missing project, so each code is tried
  // with an empty project and with one that exists. The loop variable hides the fixture's member
  // of the same name.
  for (const VARIANT& project : {empty, app.v})
    for (LONG code : {11, 17, 27, 2001}) {
      model().ClearLastError();
      EXPECT_EQ(service->get_ProjectData(code, project, empty, &result), S_FALSE) << code;
      EXPECT_EQ(model().m_lastErrorCode, 0x40030005u) << code;
      EXPECT_EQ(model().m_lastErrorText, LoadResourceText(5050));
      // A refused read leaves the output string null, so the caller has nothing to free.
      EXPECT_EQ(result, nullptr);
    }
  // The write side refuses its own set of codes with the same error code as the read side.
  for (LONG code : {2, 3, 1016}) {
    model().ClearLastError();
    EXPECT_EQ(service->put_ProjectData(code, empty, empty, nullptr), S_FALSE);
    EXPECT_EQ(model().m_lastErrorCode, 0x40030005u) << code;
  }
  EXPECT_EQ(service->ProjectCommand(5, empty, empty, empty), S_FALSE);
  EXPECT_EQ(service->get_FileData(4, empty, empty, &result), S_FALSE);
}

// The output counts take a list of items by value: the caller's list stays
// the caller's to free.
TEST_F(ServiceTest, FileDataLeavesTheCallersItemListToTheCaller) {
  Add("ws/app/app.zbp", projtest::BuildProfile("app"));
  VARIANT items;
  VariantInit(&items);
  // There is no VT_BYREF here: the VARIANT holds the array pointer itself, so a callee that
  // cleared its argument would destroy the caller's array.
  items.vt = VT_ARRAY | VT_I4;
  items.parray = SafeArrayCreateVector(VT_I4, 0, 1);
  LONG index = 0, unknown = 12345;
  // The number is copied into the array. It belongs to no item of the project, so each of the five
  // counts below comes out as 0.
  SafeArrayPutElement(items.parray, &index, &unknown);
  BSTR result = nullptr;
  EXPECT_EQ(service->get_FileData(301, items, Text("Debug").v, &result), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(result), "0;0;0;0;0");
  SysFreeString(result);
  // Starts at -1 so that the 0 expected below, the upper bound of a one-element array based at 0,
  // must have been written by the call.
  LONG upper = -1;
  EXPECT_EQ(SafeArrayGetUBound(items.parray, 1, &upper), S_OK);
  EXPECT_EQ(upper, 0);
  // The caller frees the array here, after the call has returned and the array has proved
  // readable.
  EXPECT_EQ(VariantClear(&items), S_OK);
}

TEST_F(ServiceTest, AddAndRemoveTargetThroughDispatch) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app"));
  ASSERT_NE(p, nullptr);
  const zo::DispatchTable& table = DispatchTableOf(static_cast<IService*>(nullptr));
  const DISPID id = table.IdOfName(u"AddTarget");
  Text a("app"), from("Debug"), to("Test");
  // In declared order the call reads AddTarget("app", "Debug", "Test"), the same order as the
  // direct call further down.
  VARIANT args[3] = {to.v, from.v, a.v};  // reverse order
  DISPPARAMS params{args, nullptr, 3, 0};
  // The test wants neither a result nor error details, so the last three pointers are null.
  EXPECT_EQ(service->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Value(*p, "PROJECT", "Target"), "Debug;Release;Test;");
  // Target names are compared without regard to case: "debug" is refused as a duplicate of
  // "Debug", and the list stays as it was.
  EXPECT_EQ(service->AddTarget(a.v, from.v, Text("debug").v), S_FALSE);
  EXPECT_EQ(model().m_lastErrorCode, 0x4003110au);
  EXPECT_EQ(service->RemoveTarget(a.v, to.v), S_OK);
  EXPECT_EQ(Value(*p, "PROJECT", "Target"), "Debug;Release;");
}

TEST_F(ServiceTest, ArchiveStatusesAndTheVault) {
  COneProjectData* app =
      Add("ws/app/app.zbp", projtest::BuildProfile("app", "Vorn", "SOURCE0=a.c\r\nSOURCE1=b.c\r\nSOURCECOUNT=2\r\n"));
  ASSERT_NE(app, nullptr);
  ASSERT_EQ(app->m_sources.size(), 2u);
  // Starts at a value that no answer below uses, so that the first check proves the output was
  // written.
  LONG status = 7;
  EXPECT_EQ(service->GetProjectArchiveStatus(B("nope"), &status), S_OK);
  // An unknown project is no failure of this member: it answers S_OK and puts -1 into the status.
  EXPECT_EQ(status, -1);
  EXPECT_EQ(service->GetProjectArchiveStatus(B("app"), &status), S_OK);
  EXPECT_EQ(status, 0);
  // Without the vault the version-control members fail.
  EXPECT_EQ(service->CheckOutProjectFile(B("app")), S_FALSE);
  EXPECT_EQ(service->CheckOutWorkspaceFile(), S_FALSE);

  // Records each operation with the first file it was given and answers what the test has set.
  // Status queries are answered but not recorded, so calls lists the changing operations alone.
  struct Vault : IVaultService {
    std::vector<std::string> calls;
    // The name QueryFileStatus reports for any file. After a check-in or a cancelled check-out an
    // empty holder leads to status 1 and a name to status 2.
    std::string holder;
    HRESULT checkInAnswer = S_OK;
    HRESULT CheckOut(const std::vector<std::string>& f) override { return Call("out", f); }
    HRESULT CheckIn(const std::vector<std::string>& f) override {
      // Recorded before the answer is given, so a refused check-in appears in the list as well.
      Call("in", f);
      return checkInAnswer;
    }
    HRESULT CancelCheckOut(const std::vector<std::string>& f) override { return Call("cancel", f); }
    HRESULT QueryFileStatus(const std::string&, std::string& h) override {
      h = holder;
      return S_OK;
    }
    HRESULT Call(const char* what, const std::vector<std::string>& f) {
      calls.push_back(std::string(what) + ":" + (f.empty() ? "" : f.front()));
      return S_OK;
    }
  } vault;
  model().m_pVault = &vault;
  EXPECT_EQ(service->CheckOutProjectFile(B("app")), S_OK);
  EXPECT_EQ(service->GetProjectArchiveStatus(B("app"), &status), S_OK);
  // The holder is still empty here, so the 2 comes from the successful check-out and not from a
  // name the vault reports.
  EXPECT_EQ(status, 2);
  // The members named check-in cancel the check-out; those named get
  // check the file in.
  EXPECT_EQ(service->CheckInProjectFile(B("app")), S_OK);
  service->GetProjectArchiveStatus(B("app"), &status);
  EXPECT_EQ(status, 1);
  // With a holder set, the check-in below succeeds and the workspace still gets status 2: the
  // status follows what the vault answers, not the operation.
  vault.holder = "someone";
  EXPECT_EQ(service->GetWorkspaceFile(), S_OK);
  service->GetWorkspaceArchiveStatus(&status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(service->CheckInWorkspaceFile(), S_OK);
  EXPECT_EQ(vault.calls,
            (std::vector<std::string>{"out:" + app->m_projectFile, "cancel:" + app->m_projectFile,
                                      "in:" + model().m_workspacePath, "cancel:" + model().m_workspacePath}));
  // A check-in that fails still leaves the status the vault tells.
  vault.holder.clear();
  // S_FALSE would pass a SUCCEEDED test, yet the service has to hand it on as its own answer.
  vault.checkInAnswer = S_FALSE;
  EXPECT_EQ(service->GetWorkspaceFile(), S_FALSE);
  service->GetWorkspaceArchiveStatus(&status);
  EXPECT_EQ(status, 1);
  // The vault is present here, so the refusal is for the unknown project, as the error code shows.
  EXPECT_EQ(service->CheckOutProjectFile(B("nope")), S_FALSE);
  EXPECT_EQ(model().m_lastErrorCode, 0x40031103u);

  // Source files: each listed file of the project on its own, files it
  // lacks left out; the answer fails only for an unknown project.
  COneSourceFile& a = *app->m_sources[0];
  COneSourceFile& b = *app->m_sources[1];
  // Starts a new record so that the following check sees just the calls for source files.
  vault.calls.clear();
  EXPECT_EQ(service->CheckOutSourceFiles(B("app"), Text("C:\\ws\\app\\a.c").v), S_OK);
  EXPECT_EQ(vault.calls, (std::vector<std::string>{"out:C:\\ws\\app\\a.c"}));
  EXPECT_EQ(a.m_archiveStatus, 2u);
  // The second source was not listed, so its status stays at the initial 0.
  EXPECT_EQ(b.m_archiveStatus, 0u);
  vault.calls.clear();
  EXPECT_EQ(service->CheckOutSourceFiles(B("app"), Text("C:\\ws\\app\\x.c").v), S_OK);
  // x.c is not in the project: the vault is not called at all, and the answer is still S_OK.
  EXPECT_TRUE(vault.calls.empty());
  vault.checkInAnswer = S_OK;
  vault.holder.clear();
  EXPECT_EQ(service->GetSourceFiles(B("app"), Text("C:\\ws\\app\\a.c").v), S_OK);
  EXPECT_EQ(a.m_archiveStatus, 1u);
  vault.holder = "someone";
  EXPECT_EQ(service->GetSourceFiles(B("app"), Text("C:\\ws\\app\\b.c").v), S_OK);
  EXPECT_EQ(b.m_archiveStatus, 2u);
  // Checking in b.c while someone holds it changes that file's status alone; a.c keeps the 1 from
  // its own check-in.
  EXPECT_EQ(a.m_archiveStatus, 1u);
  EXPECT_EQ(service->GetSourceFiles(B("nope"), Text("C:\\ws\\app\\a.c").v), S_FALSE);
  // Taken away while the local vault still exists. The source file members then fail just as the
  // project and workspace ones did at the start.
  model().m_pVault = nullptr;
  EXPECT_EQ(service->CheckOutSourceFiles(B("app"), Text("C:\\ws\\app\\a.c").v), S_FALSE);
}

TEST_F(ServiceTest, TheEleventhCustomEventIsRefused) {
  // The outputs are reused in each round, so the zeros after the eleventh call show that a refusal
  // clears them and does not leave the tenth answer.
  LONG slot = 0, notify = 0;
  for (LONG event = 1; event <= 10; ++event) {
    EXPECT_EQ(service->RegisterCustomEvent(event, B("c;h"), &slot, &notify), S_OK);
    // Each event gets its own number above the common one: event 1 gives 0x3106 and event 10 gives
    // 0x310F, while notify is 0x3105 for all ten.
    EXPECT_EQ(slot, 0x3105 + event);
    EXPECT_EQ(notify, 0x3105);
  }
  EXPECT_EQ(service->RegisterCustomEvent(11, B("x"), &slot, &notify), S_FALSE);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(notify, 0);
  // The ten places fit only if no registration is left from before, so the test gives back each
  // one it took.
  for (LONG event = 1; event <= 10; ++event) EXPECT_EQ(service->UnregisterCustomEvent(event), S_OK);
}

TEST_F(ServiceTest, MakefileOfAProjectAndOfNone) {
  Add("ws/app/app.zbp", projtest::BuildProfile("app"));
  EXPECT_EQ(service->CreateMakefile(Text("nope").v), S_FALSE);
  EXPECT_EQ(model().m_lastErrorCode, 0x40031103u);
  // The makefile is written beside the project file and named after the project.
  EXPECT_EQ(service->CreateMakefile(Text("app").v), S_OK);
  EXPECT_TRUE(sandbox().exists("ws/app/app.mak"));
}

TEST_F(ServiceTest, ConvertingAnUnreadableOlderProjectMakesNothing) {
  model().ClearLastError();
  // Nothing was written at this path, so the older project cannot be read. The checks that follow
  // make sure no folder and no workspace file were begun before that was noticed.
  EXPECT_EQ(service->ConvertProject(B("C:\\old\\none.prj"), B("Vorn"), B("V"), 0), S_FALSE);
  EXPECT_FALSE(sandbox().exists("old/none"));
  // Comparing rfind at position 0 with 0 tests for a prefix, so the arguments recorded behind the
  // call name do not matter.
  EXPECT_TRUE(std::none_of(host.calls.begin(), host.calls.end(),
                           [](const std::string& call) { return call.rfind("CreateWorkspaceFile", 0) == 0; }));
}

// ---- The script interface ----

class ScriptTest : public ServiceTest {
 protected:
  // Binds the output window and the script host, the two receivers of error reports, and leaves
  // the other partners null. They are set after the base set-up and cleared by the base teardown.
  void SetUp() override {
    ServiceTest::SetUp();
    Shell().partners[kOutput] = &output;
    Shell().partners[kScriptHost] = &script;
  }
  projhubtest::FakeLogPane output;
  projhubtest::FakeCueHost script;
};

TEST_F(ScriptTest, FailuresAreReportedWithTheirCodes) {
  Add("ws/app/app.zbp", projtest::BuildProfile("app", "Vorn", "SOURCE0=main.c\r\nSOURCECOUNT=1\r\n"));
  model().m_activeProjectName = "app";
  model().m_activeConfiguration = "Debug";
  // The build flag takes 0 or 1. A 2 is refused and not stored, as the later read shows, which
  // still gives 1.
  EXPECT_EQ(project->SetFileBuild(B("app"), B("Debug"), B("main.c"), 2), E_FAIL);
  ASSERT_EQ(output.messages.size(), 1u);
  EXPECT_NE(output.messages[0].find("|40041114|" + LoadResourceText(5056) + "|ProjHub"), std::string::npos)
      << output.messages[0];
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_NE(script.messages[0].find("40041114"), std::string::npos);

  BSTR name = nullptr;
  LONG count = 0;
  project->get_ProjectCount(&count);
  EXPECT_EQ(count, 1);
  // Each call fails and reports its own code.
  auto expectReport = [&](const char* what, HRESULT hr, const char* code) {
    EXPECT_EQ(hr, E_FAIL) << what;
    EXPECT_NE(output.messages.back().find(code), std::string::npos) << what << " " << output.messages.back();
  };
  // "APP" is found to be "app" itself, so the comparison ignores case and a project cannot link to
  // itself.
  expectReport("link itself", project->AddLinkProject(B("app"), B("APP")), "4004111C");
  expectReport("link missing", project->AddLinkProject(B("app"), B("")), "4004111B");
  // Indexes start at 0: with one project the count, 1, is already the first index out of range.
  expectReport("index", project->GetProjectName(count, &name), "4004111A");
  expectReport("no project", project->GetOutputDir(B("nope"), B(""), &name), "40041103");
  expectReport("no configuration", project->GetOutputDir(B("app"), B("Nope"), &name), "40041109");
  // An empty configuration gets past the check that refused "Nope" above, so the error is about
  // the file.
  expectReport("not in project", project->GetFileBuild(B("app"), B(""), B("x.c"), &count), "4004110C");
  expectReport("folder", project->SetOutputDir(B("app"), B(""), B("a;b")), "40041113");
  expectReport("mode", project->CreateMakefile(B("app"), 2), "40041115");
  // This fixture binds no file view, and these two members need one.
  expectReport("no file view", project->AddFile(B("app"), B("x.c"), B("")), "40040005");
  expectReport("no file view", project->SetActiveProject(B("app")), "40040005");
  EXPECT_EQ(project->GetProjectName(0, &name), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(name), "app");
  SysFreeString(name);
  LONG build = 0;
  EXPECT_EQ(project->GetFileBuild(B("app"), B(""), B("main.c"), &build), S_OK);
  EXPECT_EQ(build, 1);
  EXPECT_EQ(project->SetFileBuild(B("app"), B(""), B("main.c"), 0), S_OK);
  EXPECT_EQ(project->GetFileBuild(B("app"), B(""), B("main.c"), &build), S_OK);
  EXPECT_EQ(build, 0);
}

// The script's makefile modes: 0 writes the project's own makefile, 1 the
// one whose "all" rule first builds the projects it links with.
TEST_F(ScriptTest, MakefileModesChooseTheLinkRule) {
  Add("ws/lib/lib.zbp", projtest::BuildProfile("lib"));
  COneProjectData* app = Add("ws/app/app.zbp", projtest::BuildProfile("app"));
  ASSERT_NE(app, nullptr);
  // The link is made before the modes are tried, so a makefile without the "all : link " rule must
  // be due to the mode and not to a missing link.
  ASSERT_TRUE(app->AddLinkProject("lib"));
  const struct {
    LONG mode;
    bool linked;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    ASSERT_EQ(project->CreateMakefile(B("app"), c.mode), S_OK) << c.mode;
    const std::string text = sandbox().readFile("ws/app/app.mak");
    // Both modes write the same file, so it is read right after each call. Mode 0 must lack the
    // rule and mode 1 must have it.
    EXPECT_EQ(text.find("all : link ") != std::string::npos, c.linked) << "mode " << c.mode << "\n" << text;
  }
}

// A scan of a source's functions leaves the service's output tab empty;
// a list taken from the database does not touch it.
TEST_F(ScriptTest, AFunctionScanEmptiesTheOutputTab) {
  sandbox().writeFile("ws/app/main.c", "int main(void) { return 0; }\n");
  COneProjectData* p =
      Add("ws/app/app.zbp", projtest::BuildProfile("app", "Vorn", "SOURCECOUNT=1\r\nSOURCE0=main.c\r\n"));
  ASSERT_TRUE(p && p->m_sources.size() == 1);
  // Replaces the scanner with one that reports the same single function for any source, so the
  // result does not depend on the text of main.c.
  SetFunctionScanner([](const std::string&, int, std::vector<std::string>& lines) {
    lines = {"3;int;main;1;1;void;"};
    return TRUE;
  });
  SetOutputService(&output);
  EXPECT_TRUE(p->BuildFunctionTree(0));
  EXPECT_EQ(output.cleared.size(), 1u);
  // Even with an empty stamp the second call finds its list in the database: it answers FALSE, and
  // the count of cleared tabs stays at 1.
  p->m_sources.front()->m_functionStamp.clear();
  EXPECT_FALSE(p->BuildFunctionTree(0));
  EXPECT_EQ(output.cleared.size(), 1u);
  // Both hooks outlive the test, while the output pane is a member of the fixture, so they are
  // taken back here.
  SetOutputService(nullptr);
  SetFunctionScanner(nullptr);
}

TEST_F(ScriptTest, WhileATargetIsConnectedProjectsAreNotMadeCopiedOrRenamed) {
  Add("ws/app/app.zbp", projtest::BuildProfile("app"));
  Shell().targetConnected = true;
  VARIANT missing;
  VariantInit(&missing);
  // VT_ERROR is how an omitted optional argument arrives from a script.
  missing.vt = VT_ERROR;
  EXPECT_EQ(project->NewProject(B("n"), B("Vorn"), missing, missing, missing), E_FAIL);
  EXPECT_NE(output.messages.back().find("4004A005"), std::string::npos);
  EXPECT_EQ(project->CopyProject(B("app")), E_FAIL);
  EXPECT_EQ(project->RenameProject(B("app"), B("app")), E_FAIL);
  EXPECT_NE(output.messages.back().find("4004A005"), std::string::npos);
  // The connected target blocks the script interface alone; the same rename through the service
  // succeeds.
  EXPECT_EQ(service->RenameProject(B("app"), B("app")), S_OK);
}

TEST_F(ScriptTest, EmptyOptionsAreStoredWithoutACheck) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app"));
  model().m_activeConfiguration = "Debug";
  EXPECT_EQ(project->SetCompileOption(B("app"), B("Debug"), B(""), B("")), S_OK);
  std::string options;
  p->GetCompileOption("Debug", options);
  EXPECT_EQ(options, "");
}

}  // namespace

namespace {

// A Vorn project whose family home C:\Vorn holds the driver library.
class OptionCheckTest : public ScriptTest {
 protected:
  // The order matters: the program path leads to the Config folder, the tool table is loaded once
  // Vorn.ini and the driver exist, and the project is added last.
  void SetUp() override {
    ScriptTest::SetUp();
    KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
    sandbox().writeFile("Zelt/Config/Builder/Template/Vorn.ini",
                        "[TOOLS]\nCC=qrdrive\n[QRHOMExx]\nNAME=QRHOMEVorn\nFILE=1\nFILE0=C:\\Vorn\n");
    sandbox().writeFile("Vorn/bin/qrdrive.exe", "");
    CPUTools().Load();
    p = Add("ws/app/app.zbp", projtest::BuildProfile("app"));
    model().m_activeConfiguration = "Debug";
  }
  void TearDown() override {
    // The path is emptied before the table is loaded again, so the Vorn entry does not reach later
    // tests.
    KbgSetProgramPath("");
    CPUTools().Load();
    ScriptTest::TearDown();
  }
  // Links the test's driver module to the bin folder beside qrdrive.exe. It is not part of SetUp
  // because one test needs the library to be absent.
  void InstallDriver() { std::filesystem::create_symlink(QRPASSRUN_MODULE, sandbox().native("Vorn/bin/qrpassrun.so")); }
  std::string Options() {
    std::string options;
    p->GetCompileOption("Debug", options);
    return options;
  }
  COneProjectData* p = nullptr;
};

TEST_F(OptionCheckTest, TheDriverLibraryAcceptsOrRefuses) {
  InstallDriver();
  EXPECT_EQ(project->SetCompileOption(B("app"), B("Debug"), B(""), B("-F0x10")), S_OK)
      << (output.messages.empty() ? "" : output.messages.back());
  EXPECT_EQ(Options(), "-F0x10");
  EXPECT_TRUE(output.messages.empty());
  // The driver refuses -Ox (checked as "-Ox -C abcdefg.c"): nothing stored.
  for (const char* refused : {"-Ox", "-Q"}) {
    const std::size_t reports = output.messages.size();
    EXPECT_EQ(project->SetCompileOption(B("app"), B("Debug"), B(""), B(refused)), E_FAIL) << refused;
    // Exactly one report for each refusal, while the option accepted first stays stored.
    ASSERT_EQ(output.messages.size(), reports + 1);
    EXPECT_NE(output.messages.back().find("40041116"), std::string::npos);
    EXPECT_EQ(Options(), "-F0x10");
  }
}

TEST_F(OptionCheckTest, WithoutTheLibraryOptionsAreStoredWithAWarning) {
  // The same "-Q" that the library refuses is stored when there is no library to ask.
  EXPECT_EQ(project->SetCompileOption(B("app"), B("Debug"), B(""), B("-Q")), S_OK);
  EXPECT_EQ(Options(), "-Q");
  ASSERT_FALSE(output.messages.empty());
  EXPECT_NE(output.messages.back().find("qrpassrun.DLL"), std::string::npos) << output.messages.back();
  // A warning goes to the output window alone; a failure would have reached the script host as
  // well.
  EXPECT_TRUE(script.messages.empty());
}

TEST(ProjOptionWords, QuotesGroupAndLimitsHold) {
  std::vector<std::string> words;
  // Blanks and tabs both separate words, quotes keep a blank inside a word and are removed, and
  // the empty pair of quotes yields no word.
  EXPECT_TRUE(SplitOptionString("-a \"b c\"\t\"\" d", words));
  EXPECT_EQ(words, (std::vector<std::string>{"-a", "b c", "d"}));
  EXPECT_FALSE(SplitOptionString(std::string(8192, 'x').c_str(), words));
  std::string many;
  // 1025 words of two characters make 2050, far below the length refused above, so this one fails
  // on the number of words.
  for (int i = 0; i < 1025; ++i) many += "w ";
  EXPECT_FALSE(SplitOptionString(many.c_str(), words));
  // What follows QRHOME in the key becomes the end of the file name, in the key's own case.
  // Without a key a default ending for the family is used.
  EXPECT_EQ(FindCompilerByFamily("quor", "QRHOMEQuorIP"), "qrdriveQuorIP.exe");
  EXPECT_EQ(FindCompilerByFamily("Quor", nullptr), "qrdriveQuorI.exe");
  // Keys are found without regard to case, and an unknown one gives -1.
  EXPECT_EQ(FindFamilyHomeKey("qrhomevorn"), 1);
  EXPECT_EQ(FindFamilyHomeKey("QRHOMEx"), -1);
}

class ProjScanProgress : public projtest::ModelTest {};

TEST_F(ProjScanProgress, ALineWheneverThePercentageChanges) {
  struct Pane : projhubtest::FakeLogPane {
    std::vector<std::string> lines;
    // Hides the base class's member of the same name; here a plain count is enough.
    int cleared = 0;
    HRESULT OutputLine(BSTR tab, BSTR, LONG, LONG, BSTR text, LONG) override {
      lines.push_back(zo::AnsiFromBstr(tab) + "|" + zo::AnsiFromBstr(text));
      return S_OK;
    }
    HRESULT BeginOutput(BSTR, LONG, LONG) override {
      ++cleared;
      return S_OK;
    }
  } pane;
  SetOutputService(&pane);
  // The last percentage is kept between calls, so a value from an earlier scan could suppress the
  // line expected here.
  ResetScanProgress();
  // 0 of 3 is 0 percent, no change from the reset state, so no line is written.
  EXPECT_EQ(ReportScanProgress("a.c", 0, 3), 0);
  EXPECT_TRUE(pane.lines.empty());
  EXPECT_EQ(ReportScanProgress("a.c", 1, 3), 0);
  // Still 1 of 3, that is 33 percent, so the new file name alone brings no second line.
  EXPECT_EQ(ReportScanProgress("b.c", 1, 3), 0);
  // A total of 0 must neither divide nor write a line.
  ReportScanProgress("c.c", 1, 0);
  ASSERT_EQ(pane.lines.size(), 1u);
  EXPECT_EQ(pane.cleared, 1);
  EXPECT_EQ(pane.lines[0], LoadResourceText(5072) + "|Scanning a.c: 33%");
  SetOutputService(nullptr);
}

}  // namespace
