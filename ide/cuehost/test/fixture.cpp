#include "fixture.h"

#include "com/errorinfo.h"
#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "ui/apartment.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/kernel.h"
#include "win/module.h"

namespace cuehosttest {

namespace {

HRESULT Answer(LONG* result, LONG value) {
  if (result) *result = value;
  return S_OK;
}

// The add-in's resource library, loaded once as the add-in's module.
void AttachResources() {
  static const bool attached = [] {
    HINSTANCE module = LoadLibraryA(CUEHOST_RES_MODULE);
    return module && zaddin::AddinProcessAttach(module);
  }();
  ASSERT_TRUE(attached);
}

HRESULT RegisterScriptEngine() {
  HMODULE module = LoadLibraryA(ZELT_VBSCRIPT_MODULE);
  if (!module) return E_FAIL;
  auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
  return reg ? reg() : E_FAIL;
}

}  // namespace

HRESULT FakeOutput::OpenWindow() {
  ++opened;
  return S_OK;
}
HRESULT FakeOutput::AddTab(LONG position, BSTR name, LONG) {
  tabs.emplace_back(position, zo::AnsiFromBstr(name));
  return S_OK;
}
HRESULT FakeOutput::ActivateTab(BSTR name) {
  activated.push_back(zo::AnsiFromBstr(name));
  return S_OK;
}
HRESULT FakeOutput::OutputLine(BSTR tab, BSTR file, LONG line, LONG type, BSTR text, LONG owner) {
  lines.push_back({zo::AnsiFromBstr(tab), zo::AnsiFromBstr(file), line, type, zo::AnsiFromBstr(text), owner});
  return S_OK;
}
HRESULT FakeOutput::BeginOutput(BSTR tab, LONG, LONG) {
  begun.push_back(zo::AnsiFromBstr(tab));
  return S_OK;
}
HRESULT FakeOutput::SaveTab(BSTR tab, BSTR path) {
  saved.emplace_back(zo::AnsiFromBstr(tab), zo::AnsiFromBstr(path));
  return saveAnswer;
}
std::vector<std::string> FakeOutput::Texts() const {
  std::vector<std::string> texts;
  for (const OutLine& l : lines) texts.push_back(l.text);
  return texts;
}

HRESULT FakeFiles::GetCPU(BSTR* name) {
  *name = zo::BstrFromAnsi(cpu);
  return S_OK;
}

HRESULT FakeStatusBar::AddPaneShare(BSTR name, LONG, LONG* result) {
  added.push_back(zo::AnsiFromBstr(name));
  return Answer(result, TRUE);
}
HRESULT FakeStatusBar::DelPaneShare(BSTR name, LONG* result) {
  deleted.push_back(zo::AnsiFromBstr(name));
  return Answer(result, TRUE);
}
HRESULT FakeStatusBar::SetPaneTextShare(BSTR name, BSTR text, LONG* result) {
  texts.push_back(zo::AnsiFromBstr(name) + "=" + zo::AnsiFromBstr(text));
  return Answer(result, TRUE);
}
HRESULT FakeStatusBar::SetTipTextShare(BSTR name, BSTR text, LONG* result) {
  tips.push_back(zo::AnsiFromBstr(name) + "=" + zo::AnsiFromBstr(text));
  return Answer(result, TRUE);
}

HRESULT FakeManager::get_ScriptRunning(VARIANT_BOOL* value) {
  *value = loadScriptRunning;
  return S_OK;
}
HRESULT FakeManager::IsNotConnectedEx() { return notConnected; }
HRESULT FakeManager::GetErrorText(LONG code, BSTR* text) {
  *text = zo::BstrFromAnsi("error " + std::to_string(code));
  return S_OK;
}

HRESULT FakeEvalResult::GetKind(LONG* value) {
  *value = kind;
  return kindAnswer;
}
HRESULT FakeEvalResult::GetInteger(LONG* value) {
  *value = integer;
  return valueAnswer;
}
HRESULT FakeEvalResult::GetAddress(LONG* value) {
  *value = address;
  return valueAnswer;
}

HRESULT FakeEvaluate::EvaluateValue(BSTR text, IDispatch** result) {
  *result = nullptr;
  auto it = results.find(zo::AnsiFromBstr(text));
  if (it == results.end()) return S_FALSE;
  *result = it->second;
  return S_OK;
}

HRESULT TestHost::get_WorkspacePath(BSTR* path) {
  *path = zo::BstrFromAnsi(workspacePath);
  return S_OK;
}
HRESULT TestHost::AddCommand(BSTR name, LONG id, LONG, LONG, LONG* result) {
  commands.emplace_back(id, zo::AnsiFromBstr(name));
  return Answer(result, answer);
}
HRESULT TestHost::SetBitmapInfo(LONG, LONG, LONG, LONG*, LONG, LONG, LONG* result) { return Answer(result, answer); }
HRESULT TestHost::InsertMenu(BSTR, LONG position, LONG, LONG commandId, LONG, LONG, LONG* result) {
  menuInserts.emplace_back(position, commandId);
  return Answer(result, TRUE);
}
HRESULT TestHost::GetMenuCaptions(BSTR, BSTR* captions) {
  *captions = zo::BstrFromAnsi(menuCaptions);
  return S_OK;
}
HRESULT TestHost::SetCommandCategory(BSTR, LONG*, LONG, LONG, LONG* result) { return Answer(result, answer); }
HRESULT TestHost::AddOpenFileType(BSTR text, LONG, LONG, LONG, LONG, LONG* result) {
  fileTypes.push_back(zo::AnsiFromBstr(text));
  return Answer(result, TRUE);
}
int TestHost::Count(long id) const {
  int n = 0;
  for (long i : NotificationIds()) n += i == id;
  return n;
}

void CueHostTest::SetUp() {
  zt::SandboxTest::SetUp();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  zui::BecomeUiThread();
  AttachResources();
  ASSERT_EQ(RegisterScriptEngine(), S_OK);
  zui::ClearMessageBoxes();
  SetErrorInfo(0, nullptr);
  host_ = zc::MakeObject<TestHost>();
  zaddin::State().app = host_.Get();
  service_ = zc::MakeObject<cuehost::CService>();
  cue_ = zc::MakeObject<cuehost::CCue>();
  cuehost::ScriptContext& context = cuehost::Context();
  cuehost::Partners& partners = context.partners;
  partners.app = host_.Get();
  partners.appDispatch = host_.Get();
  partners.service = service_.Get();
  partners.cue = cue_.Get();
  partners.output = &output_;
  partners.files = nullptr;
  partners.manager = nullptr;
  partners.evaluator = nullptr;
  context.cookie = 7;
  context.toolCall = false;
  context.beepOnEnd = 0;
  context.state = 0;
  context.level = 0;
  context.definitionFolder = "C:\\defs\\";
  host_->SetObject("CueHost.Cue", cue_.Get());
  host_->SetObject("CueHost.Service", service_.Get());
  host_->SetObject("Zelt.StatusBarEx", &statusBar_);
  Definitions("[Both]\nCue,CueHost.Cue,TRUE\n");
}

void CueHostTest::TearDown() {
  if (cuehost::Context().state.load() == cuehost::kScriptRunning) {
    ADD_FAILURE() << "a run was still in progress";
    cuehost::RequestUserStop(false);
    zt::AnswerMessageBoxes({IDOK});
    PumpUntilEnd();
  }
  cuehost::Partners& partners = cuehost::Context().partners;
  partners = cuehost::Partners{};
  zaddin::State().app = nullptr;
  cue_ = nullptr;
  service_ = nullptr;
  host_ = nullptr;
  zui::ClearMessageBoxes();
  zui::LeaveUiThread();
  CoUninitialize();
  zt::SandboxTest::TearDown();
}

std::string CueHostTest::Script(const std::string& rel, const std::string& text) {
  std::string native = rel;
  for (char& c : native)
    if (c == '\\') c = '/';
  sandbox().writeFile(native, text);
  return "C:\\" + rel;
}

void CueHostTest::Definitions(const std::string& text) { sandbox().writeFile("defs/Default.def", text); }

HRESULT CueHostTest::Run(const std::string& path) {
  endsBefore_ = host_->Count(cuehost::kNotifyScriptEnd);
  BSTR p = zo::BstrFromAnsi(path);
  const HRESULT hr = service_->RunScriptFile(p);
  SysFreeString(p);
  return hr;
}

void CueHostTest::PumpUntil(const std::function<bool()>& cond) {
  // A bound on real time only so that a fault fails instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!cond()) {
    cuehost::PumpMessages();
    if (cond()) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the condition never came";
      return;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

void CueHostTest::PumpUntilEnd() {
  PumpUntil([&] { return host_->Count(cuehost::kNotifyScriptEnd) > endsBefore_; });
}

HRESULT CueHostTest::RunToEnd(const std::string& path) {
  const HRESULT hr = Run(path);
  PumpUntilEnd();
  return hr;
}

std::string CueHostTest::LastBoxText() const {
  auto log = zui::MessageBoxLog();
  return log.empty() ? std::string("<none>") : log.back().text;
}

}  // namespace cuehosttest
