/*
 * Builds the surroundings in which the manager runs under test and takes them down again. SetUp
 * publishes a host that serves the fakes by name, sets the module's process-wide state, and only
 * then creates the Command object and fetches the manager from it. Calls to the fakes go by member
 * name through dispatch tables, and the output fake keeps each call for the test to compare.
 * TestModule reaches the recorders inside a loaded debug-function module through an exported
 * function. Since the add-in state, flags and session target outlive a test, they are set afresh
 * or cleared around each one.
 */
#include "manager_fixture.h"

#include "dbglock/debuggerlock.h"
#include "oleaut/bstr.h"
#include "pilothub/session.h"
#include "win/module.h"

namespace phtest {

HRESULT FakeFileView::GetCPUName(BSTR* name) {
  *name = zo::BstrFromAnsi(cpu);
  return S_OK;
}

// Answers from device where GetCPUName answers from cpu, so a test can make the two differ and see
// which one was used.
HRESULT FakeFileView::GetCPU(BSTR* name) {
  *name = zo::BstrFromAnsi(device);
  return S_OK;
}

// Project and configuration are ignored; the one configured value answers for all of them.
HRESULT FakeFileView::GetEndianType(BSTR, BSTR, LONG* type) {
  *type = endianType;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeFileView*) {
  static const zo::DispatchTable table(
      "ITreeDesk", IID_IDispatch,
      {zo::Method<&FakeFileView::GetCPUName, VT_BSTR | VT_BYREF | zo::kRetval>("GetCPUName"),
       zo::Method<&FakeFileView::GetCPU, VT_BSTR | VT_BYREF | zo::kRetval>("GetCPU"),
       zo::Method<&FakeFileView::GetEndianType, VT_BSTR, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>("GetEndianType")});
  return table;
}

HRESULT OutputRecorder::AddTab(LONG position, BSTR name, LONG owner) {
  // The owner is kept in the unsigned code field, so an owner of -1 has to be compared as
  // 0xFFFFFFFF.
  calls.push_back({"AddTab", zo::AnsiFromBstr(name), position, static_cast<ULONG>(owner), "", ""});
  return S_OK;
}
HRESULT OutputRecorder::ActivateTab(BSTR name) {
  calls.push_back({"ActivateTab", zo::AnsiFromBstr(name), 0, 0, "", ""});
  // Read during the call, on the caller's thread, because the levels held at this moment cannot be
  // found out afterwards.
  lockLevels.push_back(zdbg::DebuggerLockLevels());
  return S_OK;
}
HRESULT OutputRecorder::BeginOutput(BSTR name, LONG keep1, LONG keep2) {
  // The two keep flags are merged into kind, so 0 means that both were 0, while 1 does not tell
  // which of them was set.
  calls.push_back({"BeginOutput", zo::AnsiFromBstr(name), keep1 | keep2, 0, "", ""});
  return S_OK;
}
HRESULT OutputRecorder::SaveTab(BSTR name, BSTR path) {
  OutputCall c{"SaveTab", zo::AnsiFromBstr(name), 0, 0, "", ""};
  // The path is stored in the text field, as there is no field of its own for it.
  c.text = zo::AnsiFromBstr(path);
  calls.push_back(c);
  return S_OK;
}
HRESULT OutputRecorder::OutputMessage(BSTR tab, LONG kind, LONG code, BSTR text, BSTR module) {
  calls.push_back({"OutputMessage", zo::AnsiFromBstr(tab), kind, static_cast<ULONG>(code), zo::AnsiFromBstr(text),
                   zo::AnsiFromBstr(module)});
  return S_OK;
}
std::vector<OutputCall> OutputRecorder::Messages() const {
  std::vector<OutputCall> out;
  for (const OutputCall& c : calls)
    if (c.member == "OutputMessage") out.push_back(c);
  return out;
}

const zo::DispatchTable& DispatchTableOf(OutputRecorder*) {
  using O = OutputRecorder;
  static const zo::DispatchTable table(
      "ILogPaneService", IID_IDispatch,
      {
          zo::Method<&O::AddTab, VT_I4, VT_BSTR, VT_I4>("AddTab"),
          zo::Method<&O::ActivateTab, VT_BSTR>("ActivateTab"),
          zo::Method<&O::BeginOutput, VT_BSTR, VT_I4, VT_I4>("BeginOutput"),
          zo::Method<&O::SaveTab, VT_BSTR, VT_BSTR>("SaveTab"),
          zo::Method<&O::OutputMessage, VT_BSTR, VT_I4, VT_I4, VT_BSTR, VT_BSTR>("OutputMessage"),
      });
  return table;
}

TestModule::TestModule(const char* name) {
  module_ = LoadLibraryA((std::string(name) + ".dll").c_str());
  // A failed load fails the test but still leaves an object with a null module, which is why the
  // destructor checks before freeing.
  EXPECT_TRUE(module_) << name;
}

TestModule::~TestModule() {
  if (module_) FreeLibrary(module_);
}

// The recorder lives in the loaded module, so the reference must not be used after this TestModule
// is gone. An unknown kind fails the test and yields a shared placeholder, which lets the caller
// go on without a null reference.
dbgtest::Recorder& TestModule::Of(const char* kind) {
  using RecorderProc = dbgtest::Recorder* (*)(const char*);
  auto get = reinterpret_cast<RecorderProc>(GetProcAddress(module_, "FxRecordRecorder"));
  static dbgtest::Recorder none;
  dbgtest::Recorder* r = get ? get(kind) : nullptr;
  EXPECT_NE(r, nullptr) << kind;
  return r ? *r : none;
}

namespace {
// AnswerAll and ClearAll go through this list, so a module lacking a recorder for one of these
// kinds fails the test there.
const char* const kRecordedKinds[] = {
    "module",           "TimerFunction",     "TargetFunction",  "TargetFunctionKavel", "RegisterFunction",
    "MemoryFunction",   "ExecutionFunction", "EventFunction",   "TraceFunction",       "PerformanceFunction",
    "CoverageFunction", "TuningFunction",    "RamtraceFunction"};
}  // namespace

void TestModule::AnswerAll(HRESULT result) {
  for (const char* kind : kRecordedKinds) Of(kind).defaultResult = result;
}

void TestModule::ClearAll() {
  for (const char* kind : kRecordedKinds) Of(kind).Clear();
}

void ManagerTest::SetUp() {
  zt::SandboxTest::SetUp();
  host_ = zc::MakeObject<dbgfake::FakeHost>();
  fileView_ = zc::MakeObject<FakeFileView>();
  output_ = zc::MakeObject<OutputRecorder>();
  host_->SetObject("TreeDesk.Service", fileView_.Get());
  host_->SetObject("LogPane.Service", output_.Get());
  zaddin::IApplication* app = host_.Get();
  // The add-in state holds a bare pointer that counts as a reference; TearDown releases it.
  app->AddRef();
  zaddin::State().app = app;
  pilothub::SetResourceModuleForTesting(LoadLibraryA(ZELT_PILOTHUB_RES));
  pilothub::SetComponentPathForTesting("C:\\Zelt\\System\\Lib\\PilotHub.DLL");
  pilothub::Flags() = {};
  pilothub::SetSessionTarget(nullptr);
  ASSERT_EQ(pilothub::CCommand::CreateComObject(nullptr, zaddin::IID_ICommand, reinterpret_cast<void**>(&command_)),
            S_OK);
  IDispatch* object = nullptr;
  BSTR name = zo::BstrFromAnsi("PilotHubLib.Manager");
  ASSERT_EQ(command_->get_Object(name, &object), S_OK);
  SysFreeString(name);
  ASSERT_NE(object, nullptr);
  // The IDispatch pointer is cast down through IManager, the interface it came from, to reach the
  // class itself. This works because the object lives in the same process with no proxy between.
  manager_ = static_cast<pilothub::CManager*>(static_cast<pilothub::IManager*>(object));
  // From here on manager_ is borrowed and relies on command_ to keep the object alive, so TearDown
  // drops both together.
  object->Release();
}

void ManagerTest::TearDown() {
  // Goes first, while the host and the rest of the state are still there for anything the command
  // does on its way out.
  command_.Reset();
  manager_ = nullptr;
  pilothub::SetSessionTarget(nullptr);
  if (zaddin::IApplication* app = zaddin::State().app) {
    // Cleared before the release, so the state does not point at a host that may just have gone.
    zaddin::State().app = nullptr;
    app->Release();
  }
  zaddin::WithdrawObjects();
  host_.Reset();
  pilothub::SetComponentPathForTesting("");
  pilothub::SetResourceModuleForTesting(nullptr);
  zt::SandboxTest::TearDown();
}

void ManagerTest::WriteConfig(const std::string& rel, const std::string& text) {
  sandbox().writeFile("Zelt/Config/Debugger/" + rel, text);
}

// SetUp does not send this event, so a test can write its definition files first.
void ManagerTest::StartUp() {
  VARIANT empty;
  VariantInit(&empty);
  ASSERT_EQ(command_->OnNotify(0x100C, empty, empty), S_OK);
}

// Replaces the host after the manager has been created, so it needs the host that SetUp published.
// The new one gets the same service objects, and output_ therefore goes on recording. It takes
// over the state's reference before the old host is released, and TearDown later releases it in
// the same way.
zc::ComPtr<AddinHost> ManagerTest::UseAddinHost() {
  auto addinHost = zc::MakeObject<AddinHost>();
  addinHost->SetObject("TreeDesk.Service", fileView_.Get());
  addinHost->SetObject("LogPane.Service", output_.Get());
  zaddin::IApplication* old = zaddin::State().app;
  zaddin::IApplication* app = addinHost.Get();
  app->AddRef();
  zaddin::State().app = app;
  old->Release();
  host_ = addinHost.Get();
  return addinHost;
}

void ManagerTest::SetTarget(FakeTarget* target) { pilothub::SetSessionTarget(target); }

}  // namespace phtest
