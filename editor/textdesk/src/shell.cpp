// TextDesk's add-in shell: the connection sequence, the start-up binding of
// the partners, the objects handed out by name and the registration
// tables of commands, categories, bitmaps, tool bars and key bindings.
#include "textdesk/shell.h"

#include "textdesk/editjump.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "addin/doctemplate.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "scribeprefs/scribeprefs.h"
#include "textdesk/breakpointauto.h"
#include "textdesk/currentpc.h"
#include "textdesk/documentauto.h"
#include "textdesk/currentpcwnd.h"
#include "textdesk/fontcolorauto.h"
#include "textdesk/mixhistory.h"
#include "textdesk/optionauto.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceoption.h"
#include "textdesk/sourceprofile.h"
#include "textdesk/sourceview.h"
#include "textdesk/streamview.h"
#include "textdesk/textdoc.h"
#include "ui/menu.h"

namespace textdesk {

// Connects the add-in to its host and takes it down again. ConnectShell registers commands, menus,
// key bindings, document templates and tool bars, and fills the shared ShellObjects with
// automation objects. When the host later reports that start-up is done, CCommand::OnNotify runs
// BindPartners, which looks up the debugger's objects and adds the commands that depend on them.
// CCommand owns the source service and the external editor object, forwards commands and
// notifications to the service, and answers lookups by name from ShellObjects. DisconnectShell
// saves settings before it releases those objects and clears the partners.
const zo::DispatchTable& DispatchTableOf(IExtEditor*) {
  static const zo::DispatchTable table(
      "IExtEditor", IID_IExtEditor,
      {zo::PropGet<&IExtEditor::get_UseExternalEditor, VT_BOOL | VT_BYREF>("UseExternalEditor", {"use"})});
  return table;
}

// Answers true only while no target is connected and the option is set. With a target connected
// the answer is VARIANT_FALSE even if the option is on, because && is evaluated before the
// conditional operator.
HRESULT CExtEditor::get_UseExternalEditor(VARIANT_BOOL* use) {
  if (!use) return E_POINTER;
  *use = !IsTargetConnected() && ReadEditorOption(EDOPT_OUTER_EDITOR_USED) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

namespace {

using CFontColorAuto = CTextFontColor;

constexpr LONG kNotifyStartupDone = 4108;
constexpr LONG kNotifyDebuggerAddinsLoaded = 0x2002;
constexpr LONG kSeparator = -1;
constexpr LONG kMfByPosition = 0x400;
constexpr LONG kMfSeparator = 0x800;

// Holds a BSTR for the length of a host call and frees it on scope exit, early returns included.
// Copying is disabled because two owners would free the same string twice.
class HostText {
 public:
  explicit HostText(const std::string& text) : b_(zo::BstrFromAnsi(text)) {}
  ~HostText() { SysFreeString(b_); }
  HostText(const HostText&) = delete;
  HostText& operator=(const HostText&) = delete;
  operator BSTR() const { return b_; }

 private:
  BSTR b_;
};

LONG Cookie() { return zaddin::State().cookie; }
LONG ResourceModule() { return static_cast<LONG>(zaddin::AddinResourceHandle().v); }
std::string Str(UINT id) { return zaddin::LoadAddinString(id); }

// The objects of the connection, by name.
struct ShellObjects {
  IDispatch* fontColor = nullptr;
  IDispatch* version = nullptr;
  IDispatch* documents = nullptr;
  IDispatch* breakPoints = nullptr;
  IDispatch* editorOption = nullptr;
  IDispatch* debuggerOptionSource = nullptr;
};
// A function-local static, so the set is built on first use and shared by ConnectShell,
// DisconnectShell and CCommand::get_Object. Each pointer in it holds one reference, which Drop
// gives back.
ShellObjects& Objects() {
  static ShellObjects objects;
  return objects;
}

// Takes the pointer by reference and nulls it, so dropping the same slot twice is harmless and
// later lookups see that the object is gone.
void Drop(IDispatch*& object) {
  if (object) object->Release();
  object = nullptr;
}

// Releases what the slot held first, so a second connection replaces the objects instead of
// leaking them. Success needs both a good HRESULT and a non-null pointer.
template <class Class>
bool MakeObject(IDispatch*& slot) {
  Drop(slot);
  return SUCCEEDED(Class::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&slot))) && slot;
}

// The result starts at 0 and must come back nonzero, so a call that succeeds without confirming
// the command still counts as a failure. InsertMenu below applies the same test.
bool AddCommand(zaddin::IApplication* app, UINT nameString, LONG command, LONG flag) {
  HostText name(Str(nameString));
  LONG result = 0;
  return SUCCEEDED(app->AddCommand(name, command, flag, Cookie(), &result)) && result;
}

// Commands that the source service runs itself: the host routes them back
// to it (menus, tool buttons, keys and the browse box's notifications).
struct ServiceCommand {
  UINT nameString;
  LONG command;
};
void AddServiceCommands(zaddin::IApplication* app, std::initializer_list<ServiceCommand> commands) {
  for (const ServiceCommand& c : commands) AddCommand(app, c.nameString, c.command, TRUE);
}

// The list is taken by value because the host call wants a writable LONG array. That lets a
// constant list such as kStartupCommands be passed without being exposed to changes.
void SetCategory(zaddin::IApplication* app, UINT nameString, std::vector<LONG> commands) {
  HostText name(Str(nameString));
  LONG result = 0;
  app->SetCommandCategory(name, commands.data(), static_cast<LONG>(commands.size()), Cookie(), &result);
}

void AddKeyBinding(zaddin::IApplication* app, LONG table) {
  LONG result = 0;
  app->AddKeyBinding(ResourceModule(), table, Cookie(), &result);
}

// The path names the menu levels separated by line breaks, as in "Tools\nOption". The caller
// chooses with the flags whether position is an index and whether the entry is a separator.
bool InsertMenu(zaddin::IApplication* app, const std::string& path, LONG position, LONG flags, LONG command,
                LONG flag) {
  HostText text(path);
  LONG result = 0;
  return SUCCEEDED(app->InsertMenu(text, position, flags, command, flag, Cookie(), &result)) && result;
}

// Registers a tool bar's entries; unless mode is 2 the bar is made and
// shown (1) or kept hidden (0).
void AddAddinToolBar(zaddin::IApplication* app, const std::vector<LONG>& entries, LONG bar, UINT nameString,
                     LONG mode) {
  HostText name(Str(nameString));
  LONG result = 0;
  for (LONG entry : entries) {
    // The combo box has to be created before the loop places command 39568 on the bar like an
    // ordinary entry.
    if (entry == 39568) app->AddComboBox(39568, 0x20000000, 0x00300142, 200, 240, Cookie(), &result);
    // A separator is written as -1 in the lists but handed to the host as command 0.
    app->EntrySystemToolButton(bar, name, -1, 0, entry == kSeparator ? 0 : entry, Cookie(), &result);
  }
  // Mode 2 only enters the buttons. Both later bars that use it, 59398 and 59401, are filled after
  // the connection sequence, and neither is created nor shown from here.
  if (mode == 2) return;
  app->CreateSystemToolButton(-1, &result);
  app->ShowToolBar(name, mode, &result);
}

// Runs parallel to kStartupNames: the entry at index i is named by the string at index i, for
// example 39161 and 17623 at index 12. Insert or remove in both lists at the same place, or the
// following commands get the wrong names. BindPartners loops over the length of this list.
const std::vector<LONG> kStartupCommands = {39510, 39146, 39294, 39181, 39183, 39104, 39103, 39105, 39106,
                                            39107, 39108, 39109, 39161, 39148, 39150, 39147, 39149, 39151};
const std::vector<UINT> kStartupNames = {17357, 17419, 17421, 17422, 17424, 17425, 17426, 17427, 17428,
                                         17429, 17430, 17431, 17623, 17432, 17433, 17434, 17435, 17436};

// Stops at the first checked row that fails, leaving earlier rows registered. The row for 39127 is
// unchecked, so its failure does not stop the connection.
bool RegisterBitmaps(zaddin::IApplication* app) {
  struct Row {
    LONG first, second;
    std::vector<LONG> commands;
    bool checked;
  };
  const std::vector<Row> rows = {
      {8240, 8241, {39173, 39300, 39201, 39421, 39576}, true},
      {8240, 8241, {39127}, false},
      {8224, 8225, {39213, 57653, 39203, 39204}, true},
      {8220, 8221, {39569, 39467, 39468, 39469, 39146}, true},
      {8226, 8227, {39101, 39102, 39132, 39133, 39125, 39126, 39301, 39143, 39145, 39510}, true},
      {8238, 8239, {45027, 45028, 45029, 45030}, true},
  };
  for (const Row& row : rows) {
    // The rows are const, so a local copy supplies the writable array that the call takes.
    std::vector<LONG> commands = row.commands;
    LONG result = 0;
    const HRESULT hr = app->SetBitmapInfo(ResourceModule(), row.first, row.second, commands.data(),
                                          static_cast<LONG>(commands.size()), Cookie(), &result);
    if (row.checked && (FAILED(hr) || !result)) return false;
  }
  return true;
}

// Turns the profile's parallel menu arrays into commands and menu entries. The text is
// "path\ncaption": "File\nOpen" gives the path "File" and the caption "Open", while text without a
// line break is all caption and has an empty path. The first refused command or menu entry ends
// the loop with false.
bool RegisterProfileMenus(zaddin::IApplication* app) {
  DozeRuraProFile& profile = TheProFile();
  for (int i = 0; i < profile.m_nMenuCount && i < profile.m_aMenuString.GetSize(); ++i) {
    const std::string text(static_cast<const char*>(profile.m_aMenuString[i]));
    const LONG type = static_cast<LONG>(profile.m_aMenuType[i]);
    const LONG command = static_cast<LONG>(profile.m_aMenuCommand[i]);
    // The method array may be shorter than the strings; entries beyond its end get flag 0.
    const LONG method = i < profile.m_aMenuMethod.GetSize() ? static_cast<LONG>(profile.m_aMenuMethod[i]) : 0;
    const std::size_t firstBreak = text.find('\n');
    const std::size_t lastBreak = text.rfind('\n');
    const std::string caption = lastBreak == std::string::npos ? text : text.substr(lastBreak + 1);
    // Command 0 stands for a separator, so no command is registered for it; the flags below then
    // become 0x400 | 0x800 = 0xC00.
    if (command != 0) {
      HostText name(caption);
      LONG result = 0;
      if (FAILED(app->AddCommand(name, command, method, Cookie(), &result)) || !result) return false;
    }
    // Type -2 and texts with two or more line breaks register the command but get no menu entry.
    // With one break, or with none, both searches give the same position and the entry goes on.
    if (type == -2 || firstBreak != lastBreak) continue;
    const std::string path = firstBreak == std::string::npos ? std::string() : text.substr(0, firstBreak);
    const LONG flags = command == 0 ? (kMfByPosition | kMfSeparator) : kMfByPosition;
    // The type doubles as the menu position here, and only the path is passed, since the caption
    // already went out with the command.
    if (!InsertMenu(app, path, type, flags, command, FALSE)) return false;
  }
  return true;
}

// Builds the three templates in the order of the slots, so n - 1 indexes the slot. The other parts
// of the add-in reach the windows through DocTemplates, and the current-PC hooks below cast its
// third entry back to its own type.
void MakeTemplates() {
  TextDeskTemplates& templates = DocTemplates();
  CDocTemplate** slots[] = {&templates.source, &templates.mixed, &templates.currentPc};
  for (int n = 1; n <= 3; ++n) {
    CZeltBaseDocTemplate* templ = nullptr;
    if (n == 1)
      templ = new CSourceDocTemplate(9006, RUNTIME_CLASS(CSourceDocument), RUNTIME_CLASS(CTextChildWndMDI),
                                     RUNTIME_CLASS(CSourceView));
    else if (n == 2)
      templ = new CMixDocTemplate(9006, RUNTIME_CLASS(CMixDocument), RUNTIME_CLASS(CMixChildWndMDI),
                                  RUNTIME_CLASS(CMixView));
    else
      templ = new CCurrentPCDocTemplate(9006, RUNTIME_CLASS(CCurrentPCDocument), RUNTIME_CLASS(CCurrentPCWndMDI),
                                        RUNTIME_CLASS(CCurrentPCView));
    CString id;
    // Gives each template a distinct name from two three-digit hexadecimal numbers: "10F001",
    // "10F002" and "10F003".
    id.Format("%03X%03X", 0x10F, n);
    templ->SetTemplateName(id);
    // The application takes over the template once it is added; the slot keeps a plain pointer to
    // it.
    if (CWinApp* app = AfxGetApp()) app->AddDocTemplate(templ);
    *slots[n - 1] = templ;
  }
}

// The option entry of the tool menu, and command 39208 in it.
void EnsureOptionMenu(zaddin::IApplication* app) {
  std::string menu = Str(11257);
  // The fallback words keep the menu path usable when the string resource yields nothing.
  if (menu.empty()) menu = "Tools";
  std::string option = Str(11332);
  if (option.empty()) option = "Option";
  HostText menuText(menu);
  BSTR captions = nullptr;
  bool found = false;
  // The captions come back as one text with a line break between items. It is cut up here and
  // compared without regard to case, so that an option menu already present is not added a second
  // time.
  if (SUCCEEDED(app->GetMenuCaptions(menuText, &captions)) && captions) {
    const std::string all = zo::AnsiFromBstr(captions);
    std::size_t at = 0;
    for (;;) {
      const std::size_t end = all.find('\n', at);
      const std::string item = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (CString(item.c_str()).CompareNoCase(option.c_str()) == 0) found = true;
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  SysFreeString(captions);
  if (!found) {
    const HMENU popup = ::CreatePopupMenu();
    // Makes O the access key: "Option" becomes "&Option", while a caption starting with another
    // letter, say "Setup", becomes "Setup(&O)".
    const bool mnemonicFirst = !option.empty() && (option[0] == 'O' || option[0] == 'o');
    const std::string caption = mnemonicFirst ? "&" + option : option + "(&O)";
    HostText captionText(caption);
    LONG result = 0;
    app->InsertPopupMenu(menuText, -1, kMfByPosition, static_cast<LONG>(popup.v), captionText, Cookie(), &result);
  }
  // Runs whether the popup was found or just made, and must follow its creation because the path
  // leads through it.
  InsertMenu(app, menu + "\n" + option, 1, kMfByPosition, 39208, TRUE);
}

}  // namespace

// Failed bitmaps, profile menus or objects end the sequence with S_FALSE, and what was registered
// up to then stays. Results of the other registrations are ignored. Only the bitmaps depend on
// first; the rest is repeated on each call.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG) {
  // The add-in's one profile is the source profile: made first, so that the
  // fonts and colours loaded below stay in the object the tags read.
  TheSourceProFile();
  if (first && !RegisterBitmaps(app)) return S_FALSE;
  if (!RegisterProfileMenus(app)) return S_FALSE;
  // Names and commands advance together: 17352 goes with 45027, up to 17355 with 45030.
  for (UINT i = 0; i < 4; ++i) AddCommand(app, 17352 + i, 45027 + static_cast<LONG>(i), FALSE);
  AddCommand(app, 17420, 39250, FALSE);
  AddCommand(app, 17423, 39251, FALSE);
  SetCategory(app, 17358, {39250, 39251});
  AddServiceCommands(app, {{11273, 39208}, {17749, 39203}, {17750, 39204}});
  SetCategory(app, 11268, {39201, 45027, 45028, 45029, 45030, 39207});
  SetCategory(app, 11257, {39208});
  SetCategory(app, 11451, {39213, 39203, 39204, 57653});
  AddKeyBinding(app, 9037);
  MakeTemplates();
  {
    // The inner block frees the filter text as soon as the host call is over.
    HostText filter(static_cast<const char*>(TheProFile().m_strOpenFilter));
    LONG result = 0;
    app->AddOpenFileType(filter, FALSE, 1, TRUE, Cookie(), &result);
  }
  ShellObjects& objects = Objects();
  // The chain stops at the first object that cannot be made. Those made before it stay in the
  // shared set until DisconnectShell or the next connection drops them.
  if (!MakeObject<CFontColorAuto>(objects.fontColor) || !MakeObject<zaddin::CVersion>(objects.version) ||
      !MakeObject<CDocumentsAuto>(objects.documents) || !MakeObject<CBreakPointAuto>(objects.breakPoints) ||
      !MakeObject<CEditorOptionAuto>(objects.editorOption) ||
      !MakeObject<CDebuggerOptionSourceAuto>(objects.debuggerOptionSource))
    return S_FALSE;
  TheProFile().LoadFontParameters();
  textdesk::LoadAddressHistory();
  CreateDefaultTabRegistry();
  AddAddinToolBar(app, {kSeparator, 39213, 57653, kSeparator, 39204, 39203}, 59397, 17613, 1);
  AddAddinToolBar(app, {39568, 39569, kSeparator, 39467, 39468, 39469, kSeparator, 39146, kSeparator, 39203, 39204},
                  59399, 17614, 0);
  AddAddinToolBar(app, {45027, 45028, 45029, 45030}, 59400, 17363, 0);
  EnsureOptionMenu(app);
  textdesk::RegisterJumpKinds();
  return S_OK;
}

void DisconnectShell() {
  ShellObjects& objects = Objects();
  // The breakpoint object serves as the sign that the connection got far enough, so a sequence
  // that ended before creating it does not write font settings. The test must come before the Drop
  // calls, which null the pointer.
  if (objects.breakPoints) TheProFile().WriteFontParameters();
  textdesk::SaveAddressHistory();
  Drop(objects.fontColor);
  Drop(objects.version);
  Drop(objects.editorOption);
  Drop(objects.debuggerOptionSource);
  Drop(objects.documents);
  Drop(objects.breakPoints);
  Partners().Clear();
}

// Asks the host for each partner by name and keeps the interface named by its row. A partner that
// is absent or lacks the interface leaves its slot untouched. The commands at the end need the
// manager, so without it none of them is registered.
void BindPartners(zaddin::IApplication* app, LONG) {
  if (!app) return;
  struct Row {
    const char* name;
    IID iid;
    // A pointer to member, so a single loop can fill differently named fields of DebuggerPartners.
    zc::ComPtr<IDispatch> DebuggerPartners::*slot;
  };
  const Row rows[] = {
      {"CueHost.Service", zc::MakeGuid("{6A101A05-360A-11D4-B712-0040264E7AF5}"), &DebuggerPartners::cueHost},
      {"PilotHubLib.Manager", zc::MakeGuid("{206E0F60-EA0B-11D3-8DA1-00A0C960D5B5}"), &DebuggerPartners::manager},
      {"PilotHubLib.ExecutionCommand", zc::MakeGuid("{936E60A6-B301-11D3-8DA1-00A0C960D5B5}"),
       &DebuggerPartners::executionCommand},
      {"PilotHubLib.RegisterCommand", zc::MakeGuid("{266F36C0-BA02-11D3-8DA1-00A0C960D5B5}"),
       &DebuggerPartners::registerCommand},
      {"PilotHubLib.EventCommand", zc::MakeGuid("{936E60AC-B301-11D3-8DA1-00A0C960D5B5}"),
       &DebuggerPartners::eventCommand},
      {"PilotHubLib.MemoryCommand", zc::MakeGuid("{936E60A8-B301-11D3-8DA1-00A0C960D5B5}"),
       &DebuggerPartners::memoryCommand},
      {"PilotHubLib.PerformanceCommand", zc::MakeGuid("{936E60B4-B301-11D3-8DA1-00A0C960D5B5}"),
       &DebuggerPartners::performanceCommand},
      {"SymStore.Evaluate", zc::MakeGuid("{23F4BA37-E819-11D3-A11F-080090000179}"), &DebuggerPartners::evaluate},
      {"SymStore.Omf", zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}"), &DebuggerPartners::omf},
      {"TreeDesk.Service", zc::MakeGuid("{A79900B1-424F-11D4-B79C-000001002264}"), &DebuggerPartners::fileView},
  };
  DebuggerPartners& partners = Partners();
  // Each row on its own: a missing debugger leaves the other partners
  // bound.
  for (const Row& row : rows) {
    HostText name(row.name);
    IDispatch* object = nullptr;
    if (FAILED(app->get_Object(name, &object)) || !object) continue;
    zc::ComPtr<IDispatch> bound;
    if (SUCCEEDED(object->QueryInterface(row.iid, reinterpret_cast<void**>(&bound))) && bound)
      partners.*(row.slot) = bound;
    // Gives back the reference from get_Object; the interface kept in the slot holds its own.
    object->Release();
  }
  if (!partners.manager) return;
  for (std::size_t i = 0; i < kStartupCommands.size(); ++i)
    AddCommand(app, kStartupNames[i], kStartupCommands[i], FALSE);
  SetCategory(app, 17358, kStartupCommands);
  AddCommand(app, 17356, 39173, FALSE);
  AddAddinToolBar(app, {kSeparator, 39173, 39421}, 59398, 17362, 2);
  AddServiceCommands(app,
                     {{17751, 39421}, {17746, 39467}, {17747, 39468}, {17748, 39469}, {17752, 39568}, {17753, 39569}});
  SetCategory(app, 11360, {39467, 39468, 39469, 39146, 39568, 39569});
  SetCategory(app, 17359, {39173, 39421});
  AddKeyBinding(app, 9099);
}

// Installed as the service's traceCommands hook. Connecting adds 39300 and 39576 with keys, menu
// entries and a category; disconnecting removes the two commands and returns. Without a host
// application it does nothing.
void SwitchTraceCommands(bool connected) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return;
  LONG result = 0;
  if (!connected) {
    app->RemoveCommand(39300, Cookie(), &result);
    app->RemoveCommand(39576, Cookie(), &result);
    return;
  }
  AddCommand(app, 17338, 39300, TRUE);
  AddCommand(app, 17725, 39576, TRUE);
  AddKeyBinding(app, 11498);
  const std::string path = Str(11256);
  // Both entries go in at position 0, so the one inserted second, 39300, ends up above 39576.
  InsertMenu(app, path, 0, kMfByPosition, 39576, FALSE);
  InsertMenu(app, path, 0, kMfByPosition, 39300, FALSE);
  SetCategory(app, 11256, {39300, 39576});
}

// Creates the two inner objects and installs the hooks through which the service reaches this
// shell. The creation results are not kept; the other methods test the pointers instead.
CCommand::CCommand() {
  CSourceService::CreateComObject(nullptr, IID_ISourceService, reinterpret_cast<void**>(&service_));
  CExtEditor::CreateComObject(nullptr, IID_IExtEditor, reinterpret_cast<void**>(&extEditor_));
  ServiceHooks().traceCommands = SwitchTraceCommands;
  ServiceHooks().sourceOptionPage = OnDebugOptionSheet;
  // This hook captures this, so it must not outlive the command object; the destructor clears it
  // before releasing the service that it uses. A missing template or service counts as nothing to
  // do and gives S_OK.
  ServiceHooks().refreshCurrentPc = [this]() -> HRESULT {
    auto* templ = dynamic_cast<CCurrentPCDocTemplate*>(DocTemplates().currentPc);
    return templ && service_ ? templ->ShowCurrentPCWindow(service_->m_history) : S_OK;
  };
  ServiceHooks().toggleCurrentPc = [] {
    if (auto* templ = dynamic_cast<CCurrentPCDocTemplate*>(DocTemplates().currentPc)) templ->ToggleWindow();
  };
  ServiceHooks().isCurrentPcShown = []() -> BOOL {
    auto* templ = dynamic_cast<CCurrentPCDocTemplate*>(DocTemplates().currentPc);
    return templ && templ->IsCurrentPCWindowVisible();
  };
}

// Clears the hooks first, so none can be called while the service is being released.
CCommand::~CCommand() {
  ServiceHooks().traceCommands = nullptr;
  ServiceHooks().sourceOptionPage = nullptr;
  DeleteSourceOptionPage();
  ServiceHooks().refreshCurrentPc = nullptr;
  ServiceHooks().toggleCurrentPc = nullptr;
  ServiceHooks().isCurrentPcShown = nullptr;
  if (service_) static_cast<ISourceService*>(service_)->Release();
  if (extEditor_) static_cast<IExtEditor*>(extEditor_)->Release();
}

// Partners are bound before the notification is passed on, so the service already finds them when
// it handles the end of start-up. Every notification is forwarded, including the two treated here.
HRESULT CCommand::OnNotify(LONG id, VARIANT v1, VARIANT v2) {
  zaddin::IApplication* app = zaddin::State().app;
  if (id == kNotifyStartupDone) BindPartners(app, Cookie());
  if (id == kNotifyDebuggerAddinsLoaded && app) AddAddinToolBar(app, {39576, kSeparator, 39510}, 59401, 17361, 2);
  return service_ ? service_->OnNotify(id, v1, v2) : S_OK;
}

// Looks up an object by the part of the name after the first dot, ignoring case:
// "TextDesk.Documents" and "documents" give the same object. An unknown name answers S_FALSE with
// a null pointer.
HRESULT CCommand::get_Object(BSTR name, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  std::string wanted = zo::AnsiFromBstr(name);
  const std::size_t dot = wanted.find('.');
  if (dot != std::string::npos) wanted = wanted.substr(dot + 1);
  const CString key(wanted.c_str());
  // On success the caller owns the reference made by QueryInterface, and the return value is the
  // given answer. As that is S_FALSE below, callers must test the pointer and not compare with
  // S_OK; BindPartners checks for failure and null in this way.
  auto give = [object](IUnknown* from, HRESULT answer) {
    if (!from) return S_FALSE;
    const HRESULT hr = from->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object));
    return FAILED(hr) ? hr : answer;
  };
  ShellObjects& objects = Objects();
  if (key.CompareNoCase("SourceService") == 0) {
    if (!service_) return S_FALSE;
    return static_cast<ISourceService*>(service_)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object));
  }
  if (key.CompareNoCase("ExtEditor") == 0) return give(static_cast<IExtEditor*>(extEditor_), S_FALSE);
  if (key.CompareNoCase("FontColor") == 0) return give(objects.fontColor, S_FALSE);
  if (key.CompareNoCase("Version") == 0) return give(objects.version, S_FALSE);
  if (key.CompareNoCase("Documents") == 0) return give(objects.documents, S_FALSE);
  if (key.CompareNoCase("BreakPoints") == 0) return give(objects.breakPoints, S_FALSE);
  if (key.CompareNoCase("EditorOptionAuto") == 0) return give(objects.editorOption, S_FALSE);
  if (key.CompareNoCase("DebuggerOptionSourceAuto") == 0) return give(objects.debuggerOptionSource, S_FALSE);
  return S_FALSE;
}

// Passes the request to the inner object, so the reference counts on that object and not on this
// one.
HRESULT CCommand::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == IID_ISourceService && service_) return static_cast<ISourceService*>(service_)->QueryInterface(riid, ppv);
  if (riid == IID_IExtEditor && extEditor_) return static_cast<IExtEditor*>(extEditor_)->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

HRESULT CCommand::OnCommand(LONG id) { return service_ ? service_->OnCommand(id) : S_OK; }

HRESULT CCommand::QueryCmdUI(LONG id, LONG* flags, BSTR* text) {
  return service_ ? service_->QueryCmdUI(id, flags, text) : S_OK;
}

namespace {
// The classes that can be created by CLSID. The source service and external editor are not among
// them; CCommand creates those itself.
const zc::ClassEntry kTextDeskClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"),
    zc::ClassOf<CFontColorAuto>(CLSID_FontColor, "FontColor").Threading("Both"),
    zc::ClassOf<CDocumentsAuto>(CLSID_Documents, "Documents").Threading("Both"),
    zc::ClassOf<CBreakPointAuto>(CLSID_BreakPoints, "BreakPoints").Threading("Both"),
    zc::ClassOf<CEditorOptionAuto>(CLSID_EditorOption, "EditorOption").Threading("Both"),
    zc::ClassOf<CDebuggerOptionSourceAuto>(CLSID_DebuggerOptionSourceAuto, "DebuggerOptionSourceAuto")
        .Threading("Both"),
};
}  // namespace

// Must stay below the class table, because objects in one source file are initialized in the order
// of their definitions.
const zc::ServerInfo kTextDeskServer = zc::MakeServerInfo("TextDesk", LIBID_TextDesk, kTextDeskClasses);

}  // namespace textdesk
