/*
 * Connects the IDE's build, menus and file opening to an external configurator. ConnectShell adds
 * the commands and menus, and the start-up notification later makes BindPartners fetch the IDE's
 * services and register for custom events. From then on CCommand::Notify is the way in: a build
 * request goes to RunStep, which runs the step through BridgeStepHost and sends the answer back as
 * a notification, while a file or a jump goes to OpenConfigFile. They share one BridgeState, whose
 * cancel flag can be set by a notification that arrives while the running step pumps messages.
 */
#include "bridge.h"

#include <cstdlib>

#include "addin/hostobject.h"
#include "configstep.h"
#include "ocgprofile.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "openfile.h"
#include "settings.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/filesys.h"

namespace osmocfg {

namespace {

constexpr CLSID CLSID_Connect = zc::MakeGuid("{5E2C7A10-3B4D-4C8E-9F61-0A1B2C3D4E51}");
constexpr CLSID CLSID_Command = zc::MakeGuid("{5E2C7A10-3B4D-4C8E-9F61-0A1B2C3D4E52}");
constexpr CLSID CLSID_Version = zc::MakeGuid("{8CE41063-AC37-4A14-BA0B-09A4F64B1DCF}");
constexpr IID LIBID_OsmoCfgBridge = zc::MakeGuid("{5E2C7A10-3B4D-4C8E-9F61-0A1B2C3D4E50}");

constexpr IID IID_FileView = zc::MakeGuid("{A79900B1-424F-11D4-B79C-000001002264}");
constexpr IID IID_FileViewEditor = zc::MakeGuid("{079259D3-B6C7-4BB8-A19C-E54392596716}");
constexpr IID IID_Project = zc::MakeGuid("{94C945B0-3E3E-11D4-95BB-0080451131D7}");
constexpr IID IID_Build = zc::MakeGuid("{6F5DD550-3E3B-11D4-95BB-0080451131D7}");
constexpr IID IID_Output = zc::MakeGuid("{07683B30-3DEA-11D4-95BB-0080451131D7}");
constexpr IID IID_Source = zc::MakeGuid("{A1A51111-F3E6-11D3-ADAE-00A0C960FD47}");
constexpr IID IID_SourceEditor = zc::MakeGuid("{4CC9019F-87C5-4B54-9CA7-849C060399A7}");

// Unwraps one by-reference level, takes a BSTR directly and has VariantChangeType turn other types
// into text, so a VT_I4 of 12 gives "12". A value that can't be converted gives an empty string.
std::string Text(const VARIANT& value) {
  const VARIANT* v = &value;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  if (v->vt == VT_BSTR) return zo::AnsiFromBstr(v->bstrVal);
  CComVariant copy;
  if (FAILED(VariantChangeType(&copy, v, 0, VT_BSTR)) || !copy.bstrVal) return std::string();
  return zo::AnsiFromBstr(copy.bstrVal);
}

// Unwraps like Text, then converts to VT_I4: the text "12" gives 12 and VARIANT_TRUE gives -1. A
// failed conversion gives 0, so 0 can also mean an unusable argument.
LONG Number(const VARIANT& value) {
  const VARIANT* v = &value;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  CComVariant copy;
  if (FAILED(VariantChangeType(&copy, v, 0, VT_I4))) return 0;
  return copy.lVal;
}

// The host's answer, read after the call has written it.
bool Answered(HRESULT hr, const LONG* result) { return SUCCEEDED(hr) && *result; }

LONG Cookie() { return zaddin::State().cookie; }

void Notify(LONG id, const VARIANT& first, const VARIANT& second) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return;
  LONG result = 0;
  app->CallNotify(id, first, second, 0, &result);
}

// Empty text leaves the second argument an empty variant, not an empty string. resultId is the id
// that the project service gave out in BindPartners.
void Answer(LONG code, const std::string& text) {
  CComVariant first(code);
  CComVariant second;
  if (!text.empty()) second = CComVariant(text.c_str());
  Notify(Bridge().resultId, first, second);
}

// The step's view of the IDE: the project through CZBPProfile, the build
// output through the build service, the user interface kept running.
class BridgeStepHost : public StepHost {
 public:
  explicit BridgeStepHost(CZBPProfile& project) : project_(project) {}
  std::vector<std::string> ProjectFiles() override {
    std::vector<std::string> files;
    project_.GetProjectFiles(files);
    return files;
  }
  std::vector<std::string> InputFiles() override { return project_.GetInputFiles(); }
  std::string FirstConfigFile() override {
    std::vector<std::string> files;
    project_.GetConfigFiles(files);
    return files.empty() ? std::string() : files.front();
  }
  void Macros(std::vector<std::string>& names, std::vector<std::string>& values) override {
    project_.GetMacros();
    names = project_.MacroNames();
    values = project_.MacroValues();
  }
  // Without a build service the message is dropped and the step goes on.
  void AddBuildMessage(const std::string& file, long line, const std::string& text, long kind) override {
    IDispatch* build = Bridge().partners.build;
    if (!build) return;
    zo::Invoke(build, "AddBuildMessage", DISPATCH_METHOD,
               {CComVariant(file.c_str()), CComVariant(static_cast<LONG>(line)), CComVariant(text.c_str()),
                CComVariant(static_cast<LONG>(kind))});
  }
  std::string NotInProjectText() override { return zaddin::LoadAddinString(7972); }
  // Dispatching a message can lead back into CCommand::Notify, which sets the cancel flag; that is
  // why the flag is read again before each message and once more for the answer.
  bool PumpAndCancelled() override {
    MSG msg;
    while (!Bridge().cancelled && PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
      // PeekMessageA has taken WM_QUIT off the queue, so it is posted again with its exit code;
      // otherwise the outer message loop would not learn that it has to end.
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return Bridge().cancelled;
  }

 private:
  // A reference, so the profile has to outlive the host; RunStep declares data before host for
  // that.
  CZBPProfile& project_;
};

// Overwrites the slot without releasing what it held, hence the ReleasePartners call before the
// first Bind.
template <class T>
void Bind(T*& slot, const char* name, const IID& iid) {
  slot = zaddin::BindHostObject<IDispatch>(name, iid);
}

}  // namespace

// Allocated once and not deleted, so no destructor runs at unload; the partners' references are
// given back by ReleasePartners alone.
BridgeState& Bridge() {
  static BridgeState* state = new BridgeState();
  return *state;
}

void BindPartners() {
  Partners& p = Bridge().partners;
  ReleasePartners();
  // In order; the chain stops at the first partner that is missing.
  Bind(p.fileView, "TreeDesk.Service", IID_FileView);
  // A bound partner therefore means that those before it are bound too. With the build service
  // missing, for example, output, source and sourceEditor stay null, CommandsEnabled says no and
  // OpenConfigFile gives up, yet the project's events are still registered below.
  if (p.fileView) Bind(p.fileViewEditor, "TreeDesk.ExtEditor", IID_FileViewEditor);
  if (p.fileViewEditor) Bind(p.project, "ProjHub.Service", IID_Project);
  if (p.project) Bind(p.build, "CompileRunner.Service", IID_Build);
  if (p.build) Bind(p.output, "LogPane.Service", IID_Output);
  if (p.output) Bind(p.source, "TextDesk.SourceService", IID_Source);
  if (p.source) Bind(p.sourceEditor, "TextDesk.ExtEditor", IID_SourceEditor);
  BridgeState& s = Bridge();
  if (p.output) {
    LONG id = 0;
    if (zo::Invoke(p.output, "RegisterCustomEvent", DISPATCH_METHOD,
                   {CComVariant(Cookie()), CComVariant("cfg"), zo::ByRef(&id)}) == S_OK)
      s.jumpId = id;
  }
  if (p.project) {
    // Two ids come back: Notify listens for the first, Answer sends the second.
    LONG request = 0, result = 0;
    if (zo::Invoke(p.project, "RegisterCustomEvent", DISPATCH_METHOD,
                   {CComVariant(Cookie()), CComVariant("cfg"), zo::ByRef(&request), zo::ByRef(&result)}) == S_OK) {
      s.requestId = request;
      s.resultId = result;
    }
  }
}

void ReleasePartners() {
  Partners& p = Bridge().partners;
  // A new partner has to join this list too, or its reference leaks. Slots are nulled after the
  // release, so a second call does nothing.
  for (IDispatch** slot :
       {&p.fileView, &p.fileViewEditor, &p.project, &p.build, &p.output, &p.source, &p.sourceEditor}) {
    if (*slot) (*slot)->Release();
    *slot = nullptr;
  }
}

void RunStep(LONG mode, const std::string& project) {
  BridgeState& s = Bridge();
  s.pendingProject.clear();
  CZBPProfile data(s.partners.ForProject(), project);
  COsmoCfgProfile profile(data.ProfilePath());
  BridgeStepHost host(data);
  // Notify accepts a cancel only while stepRunning is set, and clearing the flag first keeps an
  // old cancel from ending this run.
  s.cancelled = false;
  s.stepRunning = true;
  const StepAnswer answer = RunConfigurationStep(mode, profile, host);
  s.stepRunning = false;
  s.cancelled = false;
  // Recorded before the answer goes out, so that a build-end notification sent in reply already
  // finds the project to synchronise.
  if (answer.notInProject) s.pendingProject = project;
  Answer(answer.code, answer.text);
}

bool CommandsEnabled() {
  const Partners& p = Bridge().partners;
  if (!IsQuorAProject(p.fileView) || !p.build) return false;
  // Starts as busy, so a call that succeeds without writing the value leaves the commands
  // disabled.
  LONG busy = 1;
  if (FAILED(zo::Invoke(p.build, "IsBuilding", DISPATCH_METHOD, {zo::ByRef(&busy)})) || busy != 0) return false;
  return !CZBPProfile(p.ForProject()).GetProjectFolder().empty();
}

bool OpenConfigFile(const std::string& path, LONG line, bool fromJump) {
  const Partners& p = Bridge().partners;
  if (!p.source || !p.fileViewEditor) return false;
  LONG opening = 0;
  CComVariant answer;
  if (p.fileView && SUCCEEDED(zo::Invoke(p.fileView, "OpeningFiles", DISPATCH_PROPERTYGET, {}, &answer)))
    opening = Number(answer);
  // Becomes true only for -1, which is what VARIANT_TRUE gives as a VT_I4; an answer of 1 would
  // not count.
  bool outside = false;
  answer.Clear();
  if (p.sourceEditor && SUCCEEDED(zo::Invoke(p.sourceEditor, "UseExternalEditor", DISPATCH_PROPERTYGET, {}, &answer)))
    outside = Number(answer) == -1;
  const OpenAction action = ChooseOpenAction(opening, EditByOsmoCfgEditor(), outside, IsQuorAProject(p.fileView));
  if (action == OpenAction::None) return false;
  if (action == OpenAction::ConfigEditor) {
    const std::string folder = CZBPProfile(p.ForProject()).GetProjectFolder();
    const std::string editor = ConfigEditorPath(FolderOfOsmoCfgEditor(), folder, [](const std::string& file) {
      return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    if (!StartConfigEditor(ConfigEditorCommandLine(editor, line, path))) {
      MessageBoxA(zui::QuestionOwner(), zaddin::LoadAddinString(7971).c_str(), zaddin::LoadAddinString(7946).c_str(),
                  MB_ICONEXCLAMATION);
      return false;
    }
    return true;
  }
  if (fromJump) {
    // Back to the output window's own handling of its marked line.
    if (!p.output) return false;
    // The returned BSTR is the caller's to free. Starting from nullptr makes SysFreeString
    // harmless when the call failed; marked likewise stays 0 then.
    BSTR name = nullptr;
    zo::Invoke(p.output, "GetActiveTabName", DISPATCH_METHOD, {zo::ByRef(&name)});
    const std::string tabName = zo::AnsiFromBstr(name);
    SysFreeString(name);
    LONG marked = 0;
    zo::Invoke(p.output, "GetMarkedLine", DISPATCH_METHOD, {CComVariant(tabName.c_str()), zo::ByRef(&marked)});
    Notify(kNotifyOutputJump, CComVariant(marked), CComVariant());
    return true;
  }
  const SHORT kind = action == OpenAction::SourceEditor ? 7 : 8;
  VARIANT kindArg;
  kindArg.vt = VT_I2;
  kindArg.iVal = kind;
  VARIANT noPath;
  // COM reads a null BSTR as an empty string. Neither of the two hand-made variants owns memory,
  // so there is nothing to clear.
  noPath.vt = VT_BSTR;
  noPath.bstrVal = nullptr;
  return SUCCEEDED(zo::Invoke(p.source, "OpenSource", DISPATCH_METHOD,
                              {kindArg, CComVariant(path.c_str()), noPath, CComVariant(line), CComVariant(LONG(-1))}));
}

// The commands go in first because the menu entries and the category refer to their ids. A refusal
// ends the work with S_FALSE, which passes SUCCEEDED, so a caller must compare with S_OK to notice
// it.
HRESULT ConnectShell(zaddin::IApplication* app, bool, LONG cookie) {
  LONG result = 0;
  for (const auto& [text, id] : {std::pair<UINT, LONG>{7943, kCmdEditorSettings}, {7944, kCmdConfigurationSettings}}) {
    CComBSTR name(zaddin::LoadAddinString(text).c_str());
    if (!Answered(app->AddCommand(name, id, TRUE, cookie, &result), &result)) return S_FALSE;
  }
  HMENU popup = CreatePopupMenu();
  CComBSTR menu(zaddin::LoadAddinString(7940).c_str()), caption(zaddin::LoadAddinString(7942).c_str());
  if (!Answered(app->InsertPopupMenu(menu, 5, 0x400, static_cast<LONG>(static_cast<std::uint32_t>(popup)), caption,
                                     cookie, &result),
                &result)) {
    // The host has not taken the menu, so it is destroyed here; after a success this code leaves
    // the handle alone.
    DestroyMenu(popup);
    return S_FALSE;
  }
  CComBSTR path(zaddin::LoadAddinString(7941).c_str());
  LONG position = 0;
  for (LONG id : {kCmdEditorSettings, kCmdConfigurationSettings})
    if (!Answered(app->InsertMenu(path, position++, 0x400, id, FALSE, cookie, &result), &result)) return S_FALSE;
  LONG ids[] = {kCmdEditorSettings, kCmdConfigurationSettings};
  CComBSTR category(zaddin::LoadAddinString(7952).c_str());
  if (!Answered(app->SetCommandCategory(category, ids, 2, cookie, &result), &result)) return S_FALSE;
  const LONG module = static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle()));
  if (!Answered(app->AddKeyBinding(module, 7904, cookie, &result), &result)) return S_FALSE;
  CComBSTR filter(zaddin::LoadAddinString(7950).c_str());
  // The answer is not looked at: the connection succeeds even without this file type.
  app->AddOpenFileType(filter, FALSE, 1, FALSE, cookie, &result);
  return S_OK;
}

void DisconnectShell() {
  Partners& p = Bridge().partners;
  // Unregistering goes through the partners, so it has to come before ReleasePartners.
  if (p.project) zo::Invoke(p.project, "UnregisterCustomEvent", DISPATCH_METHOD, {CComVariant(Cookie())});
  if (p.output) zo::Invoke(p.output, "UnregisterCustomEvent", DISPATCH_METHOD, {CComVariant(Cookie())});
  ReleasePartners();
  BridgeState& s = Bridge();
  // Zero ids match nothing in Notify, so a late jump or request is ignored.
  s.requestId = s.resultId = s.jumpId = 0;
  s.pendingProject.clear();
}

HRESULT CCommand::Notify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  BridgeState& s = Bridge();
  switch (id) {
    case kNotifyOpenFileAsType:
      OpenConfigFile(Text(v1), 1, false);
      return S_OK;
    case kNotifyStartupDone:
      BindPartners();
      return S_OK;
    case kNotifyBuildCancelled:
      // A cancel while a command runs ends it.
      if (s.stepRunning) s.cancelled = true;
      // RunStep empties pendingProject before the step starts, so falling through during a step
      // synchronises nothing.
      [[fallthrough]];
    case kNotifyBuildRequestsDone:
    case kNotifyBuildFailed:
      // The synchronisation a step asked for through notInProject waits for one of these three
      // build endings; clearing the path afterwards makes it happen once.
      if (!s.pendingProject.empty() && IsQuorAProject(s.partners.fileView)) {
        CZBPProfile data(s.partners.ForProject(), s.pendingProject);
        COsmoCfgProfile profile(data.ProfilePath());
        const std::vector<std::string> files = profile.GetFiles();
        if (!files.empty()) SyncProjectFiles(data, files, files);
      }
      s.pendingProject.clear();
      return S_OK;
    default:
      break;
  }
  // These ids are given out at run time and so can't be case labels; the zero test keeps an
  // unregistered one from matching.
  if (s.jumpId && id == s.jumpId) {
    OpenConfigFile(Text(v1), Number(v2), true);
  } else if (s.requestId && id == s.requestId) {
    if (IsQuorAProject(s.partners.fileView)) RunStep(Number(v1), Text(v2));
  }
  return S_OK;
}

void CCommand::Command(LONG id) {
  if (id == kCmdEditorSettings) ShowEditorSettings(HWND());
  if (id == kCmdConfigurationSettings) ShowConfigurationSettings(HWND());
}

HRESULT CCommand::QueryCmdUI(LONG nID, LONG* cmduif, BSTR* ppText) {
  if (nID != kCmdEditorSettings && nID != kCmdConfigurationSettings) return cmduif ? S_OK : E_POINTER;
  return CommandBase::QueryCmdUI(nID, cmduif, ppText);
}

// Worked out anew on each query, build service included, so the state follows a build that starts
// or ends.
void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  if (id == kCmdEditorSettings || id == kCmdConfigurationSettings) flags = CommandsEnabled() ? zaddin::CMDUI_ENABLE : 0;
}

namespace {
const zc::ClassEntry kOsmoCfgBridgeClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version"),
};
}  // namespace

// bridge.h declares it extern, which gives this const external linkage.
const zc::ServerInfo kOsmoCfgBridgeServer =
    zc::MakeServerInfo("OsmoCfgBridge", LIBID_OsmoCfgBridge, kOsmoCfgBridgeClasses, "RTOS configurator bridge");

}  // namespace osmocfg
