#include "service_support.h"

#include <cstdio>

#include "com/stream.h"
#include "mfc/ole.h"
#include "oleaut/bstr.h"
#include "shell/clipboard.h"
#include "textdesk/dbglink.h"

IMPLEMENT_DYNCREATE(CRecordingDocument, CSourceDocument)

namespace textdesk_test {

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

HRESULT RecordingApp::AddCommand(BSTR name, LONG command, LONG route, LONG, LONG* result) {
  log.push_back("command " + std::to_string(command) + " " + zo::AnsiFromBstr(name));
  if (route) routed.insert(command);
  *result = answer;
  return S_OK;
}

HRESULT RecordingApp::RemoveCommand(LONG command, LONG, LONG* result) {
  log.push_back("remove " + std::to_string(command));
  *result = TRUE;
  return S_OK;
}

HRESULT RecordingApp::SetCommandCategory(BSTR name, LONG* commands, LONG count, LONG, LONG* result) {
  std::string entry = "category " + zo::AnsiFromBstr(name);
  for (LONG i = 0; i < count; ++i) entry += " " + std::to_string(commands[i]);
  log.push_back(entry);
  *result = TRUE;
  return S_OK;
}

HRESULT RecordingApp::SetBitmapInfo(LONG, LONG first, LONG, LONG* commands, LONG count, LONG, LONG* result) {
  std::string entry = "bitmap " + std::to_string(first);
  for (LONG i = 0; i < count; ++i) entry += " " + std::to_string(commands[i]);
  log.push_back(entry);
  *result = answer;
  return S_OK;
}

HRESULT RecordingApp::AddKeyBinding(LONG, LONG table, LONG, LONG* result) {
  log.push_back("keys " + std::to_string(table));
  *result = TRUE;
  return S_OK;
}

HRESULT RecordingApp::InsertMenu(BSTR path, LONG position, LONG flags, LONG command, LONG, LONG, LONG* result) {
  std::string p = zo::AnsiFromBstr(path);
  for (char& c : p)
    if (c == '\n') c = '|';
  log.push_back("menu " + p + " " + std::to_string(position) + " " + std::to_string(flags) + " " +
                std::to_string(command));
  *result = answer;
  return S_OK;
}

HRESULT RecordingApp::InsertPopupMenu(BSTR path, LONG, LONG, LONG, BSTR caption, LONG, LONG* result) {
  log.push_back("popup " + zo::AnsiFromBstr(path) + " " + zo::AnsiFromBstr(caption));
  *result = TRUE;
  return S_OK;
}

HRESULT RecordingApp::GetMenuCaptions(BSTR, BSTR* captions) {
  *captions = zo::BstrFromAnsi(menuCaptions);
  return S_OK;
}

HRESULT RecordingApp::EntrySystemToolButton(LONG bar, BSTR, LONG, LONG, LONG command, LONG, LONG* result) {
  log.push_back("button " + std::to_string(bar) + " " + std::to_string(command));
  *result = TRUE;
  return S_OK;
}

HRESULT RecordingApp::AddComboBox(LONG command, LONG, LONG, LONG, LONG, LONG, LONG* result) {
  log.push_back("combo " + std::to_string(command));
  *result = TRUE;
  return S_OK;
}

HRESULT RecordingApp::CreateSystemToolButton(LONG, LONG* result) {
  log.push_back("create");
  *result = TRUE;
  return S_OK;
}

HRESULT RecordingApp::ShowToolBar(BSTR name, LONG mode, LONG* result) {
  log.push_back("show " + zo::AnsiFromBstr(name) + " " + std::to_string(mode));
  *result = TRUE;
  return S_OK;
}

HRESULT RecordingApp::AddOpenFileType(BSTR, LONG, LONG, LONG, LONG, LONG* result) {
  log.push_back("filetype");
  *result = TRUE;
  return S_OK;
}

HRESULT RecordingApp::get_ProjectPath(BSTR* path) {
  *path = zo::BstrFromAnsi(projectPath);
  return S_OK;
}

HRESULT RecordingApp::GetAccelKeyString(LONG command, BSTR* text) {
  const auto it = accelKeys.find(command);
  *text = zo::BstrFromAnsi(it == accelKeys.end() ? std::string() : it->second);
  return S_OK;
}

std::vector<std::string> RecordingApp::Entries(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& e : log)
    if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
  return out;
}

void ServiceTest::SetUp() {
  SourceWindowTest::SetUp();
  // The delivered profile, for its message texts.
  if (std::FILE* f = std::fopen(TEXTDESK_DIST_PROFILE, "rb")) {
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    UseProfile(text);
  }
  host_ = zc::MakeObject<RecordingApp>();
  host_->statusBar = app_->statusBar;
  zaddin::State().app = host_.Get();
  viewTmpl = new CMultiDocTemplate(201, RUNTIME_CLASS(CSourceDocument), RUNTIME_CLASS(CTextChildWndMDI),
                                   RUNTIME_CLASS(CSourceView));
  app->AddDocTemplate(viewTmpl);
  mixedTmpl = new CMultiDocTemplate(201, RUNTIME_CLASS(CRecordingDocument), RUNTIME_CLASS(CTextChildWndMDI),
                                    RUNTIME_CLASS(CSourceView));
  app->AddDocTemplate(mixedTmpl);
  DocTemplates().source = viewTmpl;
  DocTemplates().mixed = mixedTmpl;
  DocTemplates().currentPc = nullptr;
  service = zc::MakeObject<textdesk::CSourceService>();
  manager = NewScripted();
  manager->members["ShowErrorMessage"] = [this](ScriptArgs& a) {
    debuggerMessages.push_back({ScriptedObject::Number(*a[0]), ScriptedObject::Text(*a[1])});
    return S_OK;
  };
}

void ServiceTest::TearDown() {
  service = nullptr;
  textdesk::ServiceState() = textdesk::SourceServiceState();
  textdesk::ServiceHooks() = textdesk::SourceServiceHooks();
  textdesk::SetOmfObjectFactory(nullptr);
  zaddin::State().app = app_.Get();
  host_->statusBar = nullptr;
  host_ = nullptr;
  manager = nullptr;
  SourceWindowTest::TearDown();
}

void ServiceTest::Connect(bool dualIsa) {
  manager->Answer("IsNotConnected", S_OK);
  manager->members["GetConfigInt"] = [dualIsa](ScriptArgs& a) {
    LONG value = ScriptedObject::Number(*a[2]);
    if (ScriptedObject::Text(*a[0]) == "Assemble" && ScriptedObject::Text(*a[1]) == "Devtype") value = dualIsa ? 3 : 0;
    ScriptedObject::PutLong(*a[3], value);
    return S_OK;
  };
  textdesk::Partners().manager = manager.Get();
}

CSourceDocument* ServiceTest::OpenSource(const std::string& path) {
  return dynamic_cast<CSourceDocument*>(viewTmpl->OpenDocumentFile(path.c_str()));
}

CSourceView* ServiceTest::SourceViewOf(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  return pos ? dynamic_cast<CSourceView*>(doc->GetNextView(pos)) : nullptr;
}

std::vector<CSourceDocument*> ServiceTest::SourceDocuments() const {
  std::vector<CSourceDocument*> out;
  POSITION pos = viewTmpl->GetFirstDocPosition();
  while (pos) out.push_back(dynamic_cast<CSourceDocument*>(viewTmpl->GetNextDoc(pos)));
  return out;
}

}  // namespace textdesk_test

namespace textdesk_test {

DWORD DropDebugItemCookies(CSourceView* view, const std::vector<LONG>& cookies, BOOL test, BOOL& accepted) {
  IStream* stream = nullptr;
  zc::CreateMemoryStream(cookies.data(), static_cast<ULONG>(cookies.size() * sizeof(LONG)), &stream);
  COleDataSource source;
  STGMEDIUM medium{};
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = stream;
  FORMATETC format{static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Zelt Debugger")), nullptr, DVASPECT_CONTENT, -1,
                   TYMED_ISTREAM};
  source.CacheData(format.cfFormat, &medium, &format);
  COleDataObject data;
  data.Attach(source.GetDataObject(), FALSE);
  DWORD effect = 99;
  accepted = view->DropDebugItems(&data, test, effect);
  return effect;
}

}  // namespace textdesk_test
