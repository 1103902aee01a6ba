// TreeDesk's add-in shell: the connection sequence, the partners bound at
// start-up, command dispatch with its enable rules and the host events.
#include "shell.h"

#include <cstdint>
#include <vector>

#include "dependencyview.h"
#include "filedialogs.h"
#include "fileview.h"
#include "internal.h"
#include "langtool.h"
#include "mfc/gdi.h"
#include "mfc/waitcursor.h"
#include "mfc/wnd.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "ui/menu.h"
#include "win/filesys.h"

namespace treedesk {

namespace {

// Host events.
constexpr LONG kNotifyAppExit = 4096;
constexpr LONG kNotifyWorkspaceOpened = 4097;
constexpr LONG kNotifyWorkspaceClose = 4098;
constexpr LONG kNotifyProjectActivated = 4099;
constexpr LONG kNotifyOpenFileAsType = 4101;
constexpr LONG kNotifyComboCreated = 4105;
constexpr LONG kNotifyWorkspaceSave = 4107;
constexpr LONG kNotifyStartupDone = 4108;
constexpr LONG kNotifyComboSelChange = 4109;
// Notify tests this value and kNotifyAppQueryExit as the two ends of a range, so 4111 is treated
// as a closing question too.
constexpr LONG kNotifyWorkspaceQueryClose = 4110;
constexpr LONG kNotifyAppQueryExit = 4112;
constexpr LONG kNotifyWorkspaceQueryModified = 4113;
constexpr LONG kNotifyProfileChange = 4117;
constexpr LONG kNotifyWorkspaceOpenDone = 4118;
constexpr LONG kNotifyTargetConnected = 0x2000;
constexpr LONG kNotifyTargetDisconnected = 0x2001;
constexpr LONG kNotifyScriptStart = 0x2900;
constexpr LONG kNotifyScriptEnd = 0x2901;
constexpr LONG kNotifyFontsChanged = 0x3012;
// Start of the range that Notify closes with kNotifyBuildFailed; 0x3102, which has no name here,
// falls into it.
constexpr LONG kNotifyBuildRequestsDone = 0x3101;
constexpr LONG kNotifyBuildFailed = 0x3103;
constexpr LONG kNotifyProjectRenamed = 0x3204;
constexpr LONG kEventShowDependencyView = 0x3043;
// Travels both ways: Notify itself sends it through CallNotify when a workspace is opened, and
// shows the bar when it receives it.
constexpr LONG kEventShowBuildBar = 0x3207;
constexpr LONG kEventWorkspaceClosed = 0x3208;

constexpr LONG kMfByPosition = 0x400;
// MF_BYPOSITION (0x400) together with MF_SEPARATOR (0x800).
constexpr LONG kMfSeparatorByPosition = 0xC00;

std::string Str(UINT id) { return zaddin::LoadAddinString(id); }
LONG Cookie() { return zaddin::State().cookie; }
// The host takes handles as LONG. The step through an unsigned 32-bit value keeps the bits of a
// handle above 0x7FFFFFFF.
LONG ResourceArg() { return static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle())); }

// A menu name: no "&", and nothing from the first "(" on.
std::string MenuName(const std::string& text) {
  // "&Build" becomes "Build", and "Build(&B)" first loses its "&" and is then cut at the "(", also
  // giving "Build". Captions have to be reduced this way before they are compared or joined into a
  // menu path.
  std::string out;
  for (char c : text)
    if (c != '&') out += c;
  const size_t paren = out.find('(');
  if (paren != std::string::npos) out.resize(paren);
  return out;
}

// The part of a text between its first and second line feed.
std::string SecondLine(const std::string& text) {
  // For "a\nbc\nd" the feeds are at 1 and 4, so 4 - 1 - 1 = 2 characters from 2 on give "bc".
  // Without a first feed the answer is empty; without a second one it runs to the end.
  const size_t first = text.find('\n');
  if (first == std::string::npos) return std::string();
  const size_t second = text.find('\n', first + 1);
  return text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Without a line feed find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string VariantString(const VARIANT& v) {
  CComVariant copy;
  // VariantCopyInd follows a by-reference variant to its value, so direct and referenced event
  // arguments both work. Numbers are turned into text; a value that cannot be converted reads as
  // empty.
  if (FAILED(VariantCopyInd(&copy, &v)) || FAILED(copy.ChangeType(VT_BSTR)) || !copy.bstrVal) return std::string();
  return zo::AnsiFromBstr(copy.bstrVal);
}

// A value that cannot be converted reads as 0, which callers cannot tell from a real 0.
LONG VariantLong(const VARIANT& v) {
  CComVariant copy;
  if (FAILED(VariantCopyInd(&copy, &v)) || FAILED(copy.ChangeType(VT_I4))) return 0;
  return copy.lVal;
}

// ---- the host's configuration combos (command 36612)

class HostCombos : public TargetCombos {
 public:
  // The class keeps no window handles: each call asks the host again through Boxes. A combo number
  // therefore holds only as long as the host's list keeps its order.
  size_t ComboCount() override { return Boxes().size(); }
  void ResetCombo(size_t combo) override { Send(combo, CB_RESETCONTENT, 0, 0); }
  void AddEntry(size_t combo, const std::string& text) override {
    // The pointer stays valid for as long as it is needed, because SendMessage returns after the
    // window has handled the text.
    Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void SelectEntry(size_t combo, int index) override { Send(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
  std::vector<std::string> Entries(size_t combo) override {
    std::vector<std::string> out;
    // A missing combo answers -1, so the loop below does not run and the list is empty.
    const LRESULT count = Send(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      const LRESULT length = Send(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      // One extra character makes room for the terminating null that CB_GETLBTEXT writes: length 5
      // needs 6. A failed length query (-1) still leaves a buffer of one.
      std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
      Send(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      // Cuts the text at its first null, which removes the extra character again.
      text.resize(text.find('\0'));
      out.push_back(text);
    }
    return out;
  }
  int Selected(size_t combo) override {
    const LRESULT at = Send(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when nothing is selected, and Send does the same for a missing
    // combo, so callers see one value for both.
    return at < 0 ? -1 : static_cast<int>(at);
  }
  // The index of a combo window; -1 when it is not one of them.
  int IndexOf(HWND window) {
    const std::vector<HWND> boxes = Boxes();
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i] == window) return static_cast<int>(i);
    return -1;
  }

 private:
  std::vector<HWND> Boxes() {
    std::vector<HWND> out;
    zaddin::IApplication* app = zaddin::State().app;
    if (!app) return out;
    VARIANT handles;
    VariantInit(&handles);
    LONG count = 0;
    if (FAILED(app->GetComboBox(kCmdTargetCombo, &handles, &count))) return out;
    if ((handles.vt & VT_ARRAY) && handles.parray) {
      // These start values describe an empty range, so an array whose bounds cannot be read
      // contributes no windows.
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(handles.parray, 1, &lo);
      SafeArrayGetUBound(handles.parray, 1, &hi);
      for (LONG i = lo; i <= hi; ++i) {
        LONG value = 0;
        SafeArrayGetElement(handles.parray, &i, &value);
        // The window handles arrive as 32-bit numbers; going through an unsigned type avoids a
        // sign extension when a handle is wider.
        out.push_back(HWND(static_cast<std::uint32_t>(value)));
      }
    }
    // The array belongs to this call and is freed here; the numbers have been copied out before.
    VariantClear(&handles);
    return out;
  }
  LRESULT Send(size_t combo, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::vector<HWND> boxes = Boxes();
    // -1 equals CB_ERR, so a combo that has gone since it was counted looks like an ordinary
    // failed message.
    if (combo >= boxes.size()) return -1;
    return ::SendMessageA(boxes[combo], message, wParam, lParam);
  }
};

// ---- the workspace window, reached by name

class DispatchTabs : public WorkspaceTabs {
 public:
  // The pointer is borrowed. ShellState::tabService holds the reference, so this object must be
  // dropped before tabService, as DisconnectShell does.
  explicit DispatchTabs(IDispatch* service) : service_(service) {}
  HRESULT AddTab(LONG position, HWND window, const std::string& name, LONG id) override {
    return Call("AddTab", {CComVariant(position), CComVariant(HandleArg(window)), CComVariant(name), CComVariant(id)});
  }
  HRESULT InsertTab(LONG position, HWND window, const std::string& name, LONG id) override {
    return Call("InsertTab",
                {CComVariant(position), CComVariant(HandleArg(window)), CComVariant(name), CComVariant(id)});
  }
  HRESULT RemoveTab(const std::string& name) override { return Call("RemoveTab", {CComVariant(name)}); }
  HRESULT ActivateTab(const std::string& name) override { return Call("ActivateTab", {CComVariant(name)}); }
  LONG Docked() override {
    CComVariant docked;
    if (!service_ || FAILED(zo::Invoke(service_, "Docking", DISPATCH_PROPERTYGET, {}, &docked))) return 0;
    // A VT_BOOL yields -1 for true, not 1, so the result has to be tested against 0.
    return docked.vt == VT_BOOL ? docked.boolVal : VariantLong(docked);
  }
  void SetDocked(bool docked) override {
    if (service_) zo::Invoke(service_, "Docking", DISPATCH_PROPERTYPUT, {CComVariant(docked)});
  }
  void Hide() override { Call("CloseWindow", {}); }
  std::string ActiveTabName() override {
    CComVariant label;
    VARIANT ref;
    VariantInit(&ref);
    // The member returns the name through an argument: ref points at label, which receives the
    // value and frees it at the end. ref itself owns nothing and needs no clearing.
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &label;
    // The comparison is with S_OK because Call answers S_FALSE without a service, and that would
    // pass a SUCCEEDED test.
    if (Call("GetActiveTabName", {ref}) != S_OK) return "";
    return VariantString(label);
  }

 private:
  HRESULT Call(const char* member, std::initializer_list<VARIANT> args) {
    return service_ ? zo::Invoke(service_, member, DISPATCH_METHOD, args) : S_FALSE;
  }
  IDispatch* service_;
};

class DispatchColors : public ViewColorService {
 public:
  // Calls the service without a null test, so it may be created for a bound service only;
  // BindPartners checks that first. The pointer is borrowed from ShellState::colorService.
  explicit DispatchColors(IDispatch* service) : service_(service) {}
  void RegisterColors(const std::string& item, COLORREF fore, COLORREF back, BOOL autoFore, BOOL autoBack) override {
    zo::Invoke(service_, "RegisterColorItem", DISPATCH_METHOD,
               {CComVariant(item), CComVariant(static_cast<LONG>(fore)), CComVariant(static_cast<LONG>(back)),
                CComVariant(static_cast<LONG>(autoFore)), CComVariant(static_cast<LONG>(autoBack))});
  }
  void GetColors(const std::string& item, COLORREF& fore, COLORREF& back) override {
    CComVariant f, b;
    VARIANT refFore, refBack;
    VariantInit(&refFore);
    VariantInit(&refBack);
    refFore.vt = refBack.vt = VT_BYREF | VT_VARIANT;
    refFore.pvarVal = &f;
    refBack.pvarVal = &b;
    // On failure, or when a value does not convert, the caller's colours stay as they were, so
    // callers should fill in defaults beforehand.
    if (FAILED(zo::Invoke(service_, "GetColorItem", DISPATCH_METHOD, {CComVariant(item), refFore, refBack}))) return;
    if (SUCCEEDED(f.ChangeType(VT_I4))) fore = static_cast<COLORREF>(f.lVal);
    if (SUCCEEDED(b.ChangeType(VT_I4))) back = static_cast<COLORREF>(b.lVal);
  }
  bool GetFont(std::string& face, LONG& height) override {
    CComVariant f, h;
    VARIANT refFace, refHeight;
    VariantInit(&refFace);
    VariantInit(&refHeight);
    refFace.vt = refHeight.vt = VT_BYREF | VT_VARIANT;
    refFace.pvarVal = &f;
    refHeight.pvarVal = &h;
    if (FAILED(zo::Invoke(service_, "GetViewFont", DISPATCH_METHOD, {refFace, refHeight}))) return false;
    face = VariantString(f);
    height = VariantLong(h);
    // A font without a face name counts as none. face and height have been overwritten by then, so
    // they are meaningful after true only.
    return !face.empty();
  }

 private:
  IDispatch* service_;
};

// The cast holds because ConnectShell stores nothing but a HostCombos there. The result is null
// before ConnectShell and after DisconnectShell.
HostCombos* Combos() { return static_cast<HostCombos*>(Shell().combos.get()); }

// ---- connection helpers

// The result is read after the call (a reference: argument order is free).
bool HostAnswer(HRESULT hr, const LONG& result) { return SUCCEEDED(hr) && result != 0; }

// Success needs both a good HRESULT and a nonzero result from the host. ConnectSteps gives up on a
// false answer, while BuildVersionControlMenu and RegisterBars go on regardless.
bool AddCommand(zaddin::IApplication* app, const std::string& text, LONG id) {
  CComBSTR name(text);
  LONG result = 0;
  return HostAnswer(app->AddCommand(name.m_str, id, TRUE, Cookie(), &result), result);
}

// path names the menu by its captions, outermost first and joined by line feeds, as in projectMenu
// + "\n" + the submenu's name.
bool InsertMenu(zaddin::IApplication* app, const std::string& path, LONG position, LONG flags, LONG id, LONG flag) {
  CComBSTR menu(path);
  LONG result = 0;
  return HostAnswer(app->InsertMenu(menu.m_str, position, flags, id, flag, Cookie(), &result), result);
}

// The popup is handed over empty; its entries follow through InsertMenu, with the new caption as
// the last part of the path.
bool InsertPopup(zaddin::IApplication* app, const std::string& path, LONG position, const std::string& caption) {
  HMENU popup = CreatePopupMenu();
  CComBSTR menu(path), text(caption);
  LONG result = 0;
  return HostAnswer(
      app->InsertPopupMenu(menu.m_str, position, kMfByPosition, static_cast<LONG>(static_cast<std::uint32_t>(popup)),
                           text.m_str, Cookie(), &result),
      result);
}

// The step numbers continue those of ConnectShell. The first refusal ends the sequence with false,
// and what was set up until then is undone by ConnectShell's call of DisconnectShell. The front
// must exist already.
bool ConnectSteps(zaddin::IApplication* app, bool first) {
  ShellState& shell = Shell();
  CPrjSvc& f = *shell.front;
  // 3. The host's workspace object.
  IDispatch* workspace = nullptr;
  CComBSTR workspaceName("Zelt.Workspace");
  if (SUCCEEDED(app->get_Object(workspaceName.m_str, &workspace)) && workspace) {
    zelt::IWorkspace* typed = nullptr;
    // get_Object and QueryInterface each hand over a counted reference, so each needs its own
    // Release once hostWorkspace has taken the pointer.
    if (SUCCEEDED(workspace->QueryInterface(zelt::IID_IWorkspace, reinterpret_cast<void**>(&typed))) && typed) {
      f.hostWorkspace = typed;
      typed->Release();
    }
    workspace->Release();
  }
  // The workspace object is required; the partners bound later in BindPartners may be missing.
  if (!f.hostWorkspace) return false;
  // 4. Tool-bar images.
  if (first) {
    LONG commands[] = {36608, 36609, 36610, 36611, 36719, 36720, 36721, 36715,
                       36716, 36705, 36706, 36704, 36717, 36723, 36612};
    LONG result = 0;
    // 15 is the number of entries in commands and has to change together with the array. The
    // images are registered on the first connection only.
    if (!HostAnswer(app->SetBitmapInfo(ResourceArg(), 4414, 4413, commands, 15, Cookie(), &result), result))
      return false;
  }
  // 5. The submenu of the Project menu.
  const std::string projectMenu = MenuName(Str(4425));
  if (!InsertPopup(app, projectMenu, 1, Str(4426))) return false;
  // 6. The Build menu after the Project menu.
  {
    CComBSTR empty("");
    BSTR captions = nullptr;
    app->GetMenuCaptions(empty.m_str, &captions);
    std::string text = zo::TakeText(captions);
    // The host separates the captions with line feeds while SplitList expects ";", hence the
    // exchange.
    for (char& c : text)
      if (c == '\n') c = ';';
    const std::vector<std::string> names = SplitList(text);
    // Used when no caption matches the Project menu. A match at index 3 gives position 4 as well,
    // the place right behind it.
    LONG position = 4;
    for (size_t i = 0; i < names.size(); ++i)
      if (EqualNoCase(MenuName(names[i]), projectMenu)) position = static_cast<LONG>(i) + 1;
    if (!InsertPopup(app, "", position, Str(4424))) return false;
  }
  // 7. Project menu commands.
  for (LONG k = 0; k < 4; ++k)
    if (!AddCommand(app, Str(4432 + static_cast<UINT>(k)), 36710 + k) ||
        !InsertMenu(app, projectMenu, k + 2, kMfByPosition, 36710 + k, FALSE))
      return false;
  // 8. The submenu's commands and a separator.
  const std::string subMenu = projectMenu + "\n" + MenuName(Str(4426));
  for (LONG j = 0; j < 3; ++j)
    if (!AddCommand(app, Str(4436 + static_cast<UINT>(j)), 36714 + j) ||
        !InsertMenu(app, subMenu, j, kMfByPosition, 36714 + j, TRUE))
      return false;
  // Inserted last, at position 2, where it pushes 36716 down to 3. The submenu then reads 36714,
  // 36715, separator, 36716.
  if (!InsertMenu(app, subMenu, 2, kMfSeparatorByPosition, 0, TRUE)) return false;
  // 9. The Build menu.
  static const struct {
    UINT text;
    LONG id;
  } kBuildMenu[] = {{4441, 36612}, {4427, 36704}, {4424, 36705}, {4428, 36706},
                    {4509, 36726}, {4440, 36717}, {4429, 36707}, {4430, 36708}};
  const std::string buildMenu = Str(4400);
  for (LONG i = 0; i < 8; ++i) {
    if (!AddCommand(app, Str(kBuildMenu[i].text), kBuildMenu[i].id)) return false;
    // 36612 is registered as a command but gets no menu entry, because it is the configuration
    // combo. It stands first in the table, so the other seven take positions 1 to 7.
    if (kBuildMenu[i].id != 36612 && !InsertMenu(app, buildMenu, i, kMfByPosition, kBuildMenu[i].id, FALSE))
      return false;
  }
  // 10. The dependency submenu.
  if (!InsertPopup(app, buildMenu, -1, Str(4431))) return false;
  const std::string dependencyMenu = MenuName(buildMenu) + "\n" + MenuName(Str(4431));
  // These ids also serve as string ids. The string has several lines, and the second one is used
  // as the command's text.
  for (LONG id : {36709L, 36725L})
    if (!AddCommand(app, SecondLine(Str(static_cast<UINT>(id))), id) ||
        !InsertMenu(app, dependencyMenu, -1, kMfByPosition, id, FALSE))
      return false;
  // 11. Commands without a menu entry.
  for (LONG id : {36693L, 36692L})
    if (!AddCommand(app, FirstLine(Str(static_cast<UINT>(id))), id)) return false;
  // 12. Keys.
  LONG result = 0;
  if (!HostAnswer(app->AddKeyBinding(ResourceArg(), 4404, Cookie(), &result), result)) return false;
  // 13. File types.
  for (UINT text : {4473u, 4443u, 4444u}) {
    CComBSTR type(Str(text));
    if (!HostAnswer(app->AddOpenFileType(type.m_str, FALSE, 2, TRUE, Cookie(), &result), result)) return false;
  }
  return true;
}

// ---- start-up binding

template <class Interface>
zc::ComPtr<Interface> BindPartner(zaddin::IApplication* app, const char* name) {
  zc::ComPtr<Interface> out;
  IDispatch* object = nullptr;
  CComBSTR text(name);
  // A partner that is missing or lacks the interface gives a null pointer and no error, so users
  // of the pointer have to test it.
  if (FAILED(app->get_Object(text.m_str, &object)) || !object) return out;
  Interface* typed = nullptr;
  if (SUCCEEDED(object->QueryInterface(zc::IidOf<Interface>(), reinterpret_cast<void**>(&typed))) && typed) {
    out = typed;
    // out holds its own reference after the assignment; this gives back the one from
    // QueryInterface, and the Release below the one from get_Object.
    typed->Release();
  }
  object->Release();
  return out;
}

zc::ComPtr<IDispatch> BindByName(zaddin::IApplication* app, const char* name) {
  // For partners that are called by member name through zo::Invoke, so no further interface is
  // asked for.
  zc::ComPtr<IDispatch> out;
  IDispatch* object = nullptr;
  CComBSTR text(name);
  if (SUCCEEDED(app->get_Object(text.m_str, &object)) && object) {
    out = object;
    object->Release();
  }
  return out;
}

void ReadExternalEditor() {
  ShellState& shell = Shell();
  if (!shell.textExtEditor) return;
  CComVariant value;
  // If the editor does not answer or the value does not convert, externalEditor keeps what was
  // read before.
  if (SUCCEEDED(zo::Invoke(shell.textExtEditor.Get(), "UseExternalEditor", DISPATCH_PROPERTYGET, {}, &value)) &&
      SUCCEEDED(value.ChangeType(VT_I2)))
    shell.externalEditor = value.iVal;
}

void BuildVersionControlMenu(zaddin::IApplication* app) {
  CPrjSvc& f = *Shell().front;
  const std::string projectMenu = MenuName(Str(4425));
  const bool active = f.IsSourceControlActive();
  // The menu needs both conditions, while the set-up command 36718 further down needs just the
  // first, so it can be present without the menu.
  if (active && f.IsVersionControlAvailable()) {
    if (InsertPopup(app, projectMenu, 2, Str(4474))) {
      // The popup sits at 2. This separator takes its place and moves it to 3, and the next one
      // goes in at 4, so the popup ends up between two separators.
      InsertMenu(app, projectMenu, 2, kMfSeparatorByPosition, 0, TRUE);
      InsertMenu(app, projectMenu, 4, kMfSeparatorByPosition, 0, TRUE);
      const std::string path = projectMenu + "\n" + Str(4474);
      // A 0 stands for a separator, and the index is the position in the popup. 7 below is the
      // number of entries.
      const LONG entries[] = {36719, 36720, 36721, 0, 36723, 0, 36722};
      for (LONG position = 0; position < 7; ++position) {
        const LONG id = entries[position];
        if (id != 0) AddCommand(app, SecondLine(Str(static_cast<UINT>(id))), id);
        InsertMenu(app, path, position, id ? kMfByPosition : kMfSeparatorByPosition, id, TRUE);
      }
      // Marks the menu as built: RegisterBars adds the version control bar on this, and CommandUI
      // enables the commands behind it.
      Shell().versionControlMenu = 1;
    }
  }
  if (active) {
    AddCommand(app, SecondLine(Str(36718)), 36718);
    InsertMenu(app, Str(4213), 6, kMfByPosition, 36718, TRUE);
  }
}

void SetCategory(zaddin::IApplication* app, const std::string& name, std::vector<LONG> ids) {
  CComBSTR text(name);
  LONG result = 0;
  app->SetCommandCategory(text.m_str, ids.data(), static_cast<LONG>(ids.size()), Cookie(), &result);
}

void RegisterBars(zaddin::IApplication* app) {
  // Read after BuildVersionControlMenu has set it, so BindPartners must call the two in that
  // order.
  const bool versionControl = Shell().versionControlMenu != 0;
  SetCategory(app, MenuName(Str(4425)), {36714, 36715, 36716, 36711, 36710, 36712, 36713});
  SetCategory(app, MenuName(Str(4424)), {36612, 36704, 36705, 36706, 36726, 36717, 36707, 36708, 36709, 36725});
  SetCategory(app, Str(4500), {36693, 36692});
  LONG result = 0;
  if (versionControl) {
    SetCategory(app, MenuName(Str(4425)), {36719, 36720, 36721, 36723, 36722, 36718});
    CComBSTR bar("Version Control");
    const LONG ids[] = {36719, 36720, 36721, 0, 36723};
    for (LONG i = 0; i < 5; ++i) app->EntrySystemToolButton(59402, bar.m_str, i, 0, ids[i], Cookie(), &result);
    app->CreateSystemToolButton(-1, &result);
    app->ShowToolBar(bar.m_str, FALSE, &result);
  }
  CComBSTR bar("Build");
  // texts and ids belong together by index and have to be changed in step.
  const UINT texts[] = {4441, 4400, 4401, 4402, 4419};
  const LONG ids[] = {36612, 36705, 36706, 36704, 36717};
  for (LONG i = 0; i < 5; ++i) {
    // The ids were registered in ConnectSteps already; here they are added again with the texts
    // for the bar, of which four differ from the menu texts.
    AddCommand(app, Str(texts[i]), ids[i]);
    if (ids[i] == 36612) app->AddComboBox(36612, 0x20000000, 0x200003, 100, 70, Cookie(), &result);
    app->EntrySystemToolButton(59403, bar.m_str, i, 0, ids[i], Cookie(), &result);
  }
  app->CreateSystemToolButton(-1, &result);
}

// Runs on kNotifyStartupDone. The null tests let a repeated run keep what is bound and try just
// the missing partners, but the menu and the bars are built on each run.
void BindPartners() {
  zaddin::IApplication* app = zaddin::State().app;
  ShellState& shell = Shell();
  if (!app || !shell.front) return;
  CPrjSvc& f = *shell.front;
  if (!shell.tabService) {
    shell.tabService = BindByName(app, "SpacePane.Service");
    if (shell.tabService) {
      // f.tabs is a plain pointer to the object owned by the shell, which in turn borrows the
      // service. Owner and service must outlive the front's use of it.
      shell.tabs = std::make_unique<DispatchTabs>(shell.tabService.Get());
      f.tabs = shell.tabs.get();
    }
  }
  if (!f.output) f.output = BindByName(app, "LogPane.Service");
  if (!f.build) f.build = BindPartner<compilerunner::IService>(app, "CompileRunner.Service");
  if (!f.project) f.project = BindPartner<projhub::IService>(app, "ProjHub.Service");
  if (!f.messageHelp) f.messageHelp = BindPartner<faulthelp::IService>(app, "FaultHelp.Service");
  if (!f.sources) {
    f.sources = BindPartner<textdesk::ISourceService>(app, "TextDesk.SourceService");
    if (f.sources) {
      shell.textExtEditor = BindByName(app, "TextDesk.ExtEditor");
      ReadExternalEditor();
      // The function captures nothing and looks the shell up when it is called. It refreshes the
      // value first, so the front sees the editor's current setting and not the one from start-up.
      f.readExternalEditor = [] {
        ReadExternalEditor();
        return Shell().externalEditor;
      };
    }
  }
  BuildVersionControlMenu(app);
  if (!shell.colorService) {
    shell.colorService = BindByName(app, "SpacePane.FontColorService");
    if (shell.colorService) {
      shell.colors = std::make_unique<DispatchColors>(shell.colorService.Get());
      f.colors = shell.colors.get();
      f.RegisterViewColors(kColorItemNormal, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFF);
      // COLORREF holds blue in its high byte, so 0x800000 is dark blue, not dark red.
      f.RegisterViewColors(kColorItemSelected, 0xFFFFFF, 0x800000, 0xFFFFFF, 0x800000);
      f.RegisterViewColors(kColorItemNotBuilt, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0, 0xFFFFFF);
      f.RegisterViewColors(kColorItemVersioned, 0x808080, 0xFFFFFF, 0x808080, 0xFFFFFF);
    }
  }
  // Must stay behind BuildVersionControlMenu, whose outcome decides on the second bar.
  RegisterBars(app);
}

void ShowLastError() {
  CPrjSvc* f = Front();
  if (!f) return;
  CFileView* view = f->FileView();
  // Without a view the message has no owner window. The focus goes back to the view afterwards, so
  // that the keyboard works in the tree again.
  ShowMessageText(f->messageHelp.Get(), view ? view->GetSafeHwnd() : HWND(), f->lastErrorText, f->lastErrorCode, 0,
                  kMbIconExclamation);
  if (view && view->GetSafeHwnd()) view->SetFocus();
}

bool HasProjects() {
  CPrjSvc* f = Front();
  return f && !f->projects.empty();
}

}  // namespace

// Built on first use and kept until the module goes. The state therefore survives a disconnect,
// and DisconnectShell has to reset its fields by hand.
ShellState& Shell() {
  static ShellState state;
  return state;
}

// Null before ConnectShell and after DisconnectShell, so callers test the result.
CPrjSvc* Front() { return Shell().front.get(); }

// ---- connection

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG) {
  ShellState& shell = Shell();
  // 1. The front and its texts.
  SetResourceModule(zaddin::AddinResourceHandle());
  // The front comes first because both dialog objects take its address. In return it gets plain
  // pointers to them and to the combos, while the shell remains the owner.
  shell.front = std::make_unique<CPrjSvc>();
  shell.combos = std::make_unique<HostCombos>();
  shell.front->combos = shell.combos.get();
  shell.insertFiles = std::make_unique<InsertFilesByDialog>(shell.front.get());
  shell.insertProject = std::make_unique<InsertProjectByDialog>(shell.front.get());
  shell.front->insertDialog = shell.insertFiles.get();
  shell.front->projectDialog = shell.insertProject.get();
  char path[MAX_PATH] = {};
  GetModuleFileNameA(zaddin::AddinModule(), path, sizeof path);
  CPrjWndProFile texts;
  texts.Load(path);
  // Emptied before filling, so that a second connection does not start with the entries of the
  // first.
  LangTools().Clear();
  LangTools().Fill();
  // 2. The host application.
  shell.front->host = app;
  // The window the file view lives in until the workspace window takes it.
  shell.viewHost = std::make_unique<CWnd>();
  // Created without WS_VISIBLE, so this window does not show up; it merely gives the file view a
  // parent.
  shell.viewHost->CreateEx(0, AfxRegisterWndClass(0), "TreeDesk", WS_POPUP, CRect(0, 0, 300, 600), nullptr, 0);
  shell.front->viewParent = shell.viewHost.get();
  // A refused step takes everything down again. The host gets S_FALSE, and Front() is null
  // afterwards.
  if (!ConnectSteps(app, first)) {
    DisconnectShell();
    return S_FALSE;
  }
  // 14. The own objects.
  auto service = zc::MakeObject<CService>();
  auto subVersion = zc::MakeObject<CSubModuleVersion>();
  auto extEditor = zc::MakeObject<CExtEditor>();
  // All three objects must exist before the first is offered, so that partners do not find a part
  // of the set.
  if (!service || !subVersion || !extEditor) {
    DisconnectShell();
    return S_FALSE;
  }
  zaddin::OfferObject("Service", service.Get());
  zaddin::OfferObject("SubModuleVersion", subVersion.Get());
  zaddin::OfferObject("ExtEditor", extEditor.Get());
  return S_OK;
}

void DisconnectShell() {
  ShellState& shell = Shell();
  // Also called from a failed ConnectShell, when part of the state is still missing; the null
  // tests here and reset on empty pointers cover that case.
  if (shell.front) {
    // The notifier is detached from the view and stopped while both still exist; the front is
    // destroyed right after.
    shell.front->notify.SetView(nullptr);
    shell.front->notify.Stop();
  }
  // The front goes first because it holds plain pointers to the tabs, colours, combos and dialogs
  // released below.
  shell.front.reset();
  shell.insertFiles.reset();
  shell.insertProject.reset();
  shell.tabs.reset();
  shell.colors.reset();
  shell.combos.reset();
  // Released after tabs and colors, which borrow these service pointers without counting them.
  shell.tabService = nullptr;
  shell.colorService = nullptr;
  shell.textExtEditor = nullptr;
  if (shell.viewHost) {
    // The window may still be the parent of the file view, so it goes after the front.
    shell.viewHost->DestroyWindow();
    shell.viewHost.reset();
  }
  // The state outlives the connection: a leftover 1 would keep CommandUI in script mode after the
  // next connect.
  shell.scriptMode = 0;
  shell.versionControlMenu = 0;
  LangTools().Clear();
}

// ---- commands

// Whether the workspace window shows the dependency view.
bool DependencyViewActive(CPrjSvc& f) { return f.tabs && EqualNoCase(f.tabs->ActiveTabName(), kDependencyViewTab); }

// Commands that act on the file view: the dependency view gives way to it.
bool ActsOnFileView(LONG id) {
  // 36709 and 36725 are missing on purpose of the flow: OnCommand switches to the file view for
  // them whichever tab is active.
  switch (id) {
    case 36612:
    case 36707:
    case 36708:
    case 36710:
    case 36711:
    case 36713:
    case 36714:
    case 36715:
    case 36716:
    case 36718:
    case 36719:
    case 36720:
    case 36721:
    case 36723:
      return true;
    default:
      return false;
  }
}

HRESULT CCommand::OnCommand(LONG id) {
  CPrjSvc* f = Front();
  if (!f) return S_FALSE;
  // The tab is switched before the command runs, so the command finds the file view in front.
  // DependencyViewActive is true only with tabs present, which is why tabs needs no test here.
  if (ActsOnFileView(id) && DependencyViewActive(*f)) f->tabs->ActivateTab(LoadText(kTextFileViewTab));
  switch (id) {
    case 36608:
    case 36705:
      // Empty names go to the front, and saving is requested first. Two ids lead to the same
      // build, here and for the rebuild, compile and stop commands.
      return f->BuildProject(kBuild, "", "", true) ? S_OK : S_FALSE;
    case 36609:
    case 36706:
      return f->BuildProject(kRebuild, "", "", true) ? S_OK : S_FALSE;
    case 36610:
    case 36704: {
      CFileView* view = f->FileView();
      // The source must be selected before the compile is requested; if there is none, the request
      // is not made.
      return view && view->SelectCompileSource() && view->RequestBuild(kCompile) ? S_OK : S_FALSE;
    }
    case 36611:
    case 36717:
      return f->RequestBuildStop() ? S_OK : S_FALSE;
    case 36709:
    case 36725:
      if (f->tabs) f->tabs->ActivateTab(LoadText(kTextFileViewTab));
      // Both dependency commands share this call; the argument is 0 for 36709 and 1 for 36725.
      return f->RunDependencyUpdate(id == 36709 ? 0 : 1) ? S_OK : S_FALSE;
    case 36711:
      f->ShowBuildSettings(f->activeProject);
      return S_OK;
    case 36726:
      return f->RequestStandaloneBuild({f->activeProject}) ? S_OK : S_FALSE;
    case 36714: {
      CFileView* view = f->FileView();
      // The flag brackets the host's dialog call, so CService::get_NewDialogOpen answers 1 for as
      // long as that call lasts.
      if (view) view->newDialogFlag = 1;
      if (f->host) f->host->FileNewDialog(HasProjects() ? 6 : 2, 0);
      if (view) view->newDialogFlag = 0;
      return S_OK;
    }
    case 36718:
      return f->ShowSourceControlSetup() ? S_OK : S_FALSE;
    case 36722:
      return f->RunSourceControl() ? S_OK : S_FALSE;
    case 36612:
    case 36707:
      return f->ShowOrganization() ? S_OK : S_FALSE;
    case 36708:
      return f->ShowOrganiModify() ? S_OK : S_FALSE;
    case 36710:
      return f->ShowDependencies(f->activeProject) ? S_OK : S_FALSE;
    case 36712:
      return f->ShowMakefileExport() ? S_OK : S_FALSE;
    case 36715:
      return f->NewFolder() ? S_OK : S_FALSE;
    case 36716:
      if (f->InsertFiles(true)) return S_OK;
      // The front has left the reason in its last error; it is shown here because the host gets no
      // more than S_FALSE.
      ShowLastError();
      return S_FALSE;
    case 36713:
      if (f->InsertProject()) return S_OK;
      ShowLastError();
      return S_FALSE;
    case 36719:
      // The four version control actions report S_OK in each case; their outcome does not reach
      // the host through this result.
      f->CheckOutSelection();
      return S_OK;
    case 36720:
      f->CheckInSelection();
      return S_OK;
    case 36721:
      f->UndoCheckOutSelection();
      return S_OK;
    case 36723:
      f->AddSelectionToSourceControl();
      return S_OK;
    default:
      // The insert-project dialog is not part of this build: its command
      // stays disabled.
      return S_FALSE;
  }
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  // Disabled is the starting value, so each early return below leaves the command off.
  flags = 0;
  ShellState& shell = Shell();
  // While a script runs, just 36692 and 36693 stay available, whatever the state of the workspace.
  if (shell.scriptMode == 1) {
    flags = id == 36692 || id == 36693 ? zaddin::CMDUI_ENABLE : 0;
    return;
  }
  CPrjSvc* f = Front();
  if (!f) return;
  CFileView* view = f->FileView();
  const bool open = view && view->GetSafeHwnd() && view->workspaceOpen;
  // Past this line view is a live window with an open workspace for each id except 36718. The
  // cases below use view without a test because of that, so the 36718 case must not touch it.
  if (!open && id != 36718) return;
  const bool building = f->IsBuilding();
  bool enabled = false;
  switch (id) {
    case 36608:
    case 36609:
    case 36705:
    case 36706:
      enabled = !building && HasProjects();
      break;
    case 36610:
    case 36704: {
      BOOL source = FALSE;
      std::string ignored;
      // Either way of naming a source is enough: a selected file that is reported as a source, or
      // the view's active source item.
      enabled = !building && ((view->GetSelectedCompileFile(source, ignored) && source) || view->ActiveSourceItem());
      break;
    }
    case 36611:
    case 36717:
      // The reverse of the build commands: stopping makes sense only while a build runs.
      enabled = building;
      break;
    case 36709:
    case 36725:
      enabled = !building && HasProjects();
      break;
    case 36726: {
      std::string target;
      // The same conditions as in CService::BuildAbsoluteProject. The cheap tests come first, so
      // the target file is looked up on disk only for such a project.
      enabled = !building && HasProjects() && CPrjSvc::IsAbsProject(f->activeProject) &&
                f->GetProjectData(113, f->activeProject, f->activeTarget, target) &&
                GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES;
      break;
    }
    case 36692:
    case 36693:
    case 36722:
      enabled = true;
      break;
    case 36714:
      enabled = !building;
      break;
    case 36711:
      enabled = !building && HasProjects();
      break;
    case 36718:
      enabled = !building && !DependencyViewActive(*f);
      break;
    case 36612:
      enabled = !building && !f->activeProject.empty();
      break;
    case 36707:
    case 36708:
    case 36710:
    case 36712:
      enabled = !building && HasProjects();
      break;
    case 36716:
      // Needs the dialog object as well, since InsertFiles(true) would otherwise have nothing to
      // ask the user with.
      enabled = !building && HasProjects() && f->insertDialog;
      break;
    case 36713:
      enabled = !building && f->projectDialog;
      break;
    case 36715: {
      const HTREEITEM selected = view->GetFirstSelectedItem();
      const int kind = view->NodeKind(selected);
      // The view must be visible, on the active tab and hold the keyboard focus. Without the
      // workspace window's tabs the tab test is skipped.
      const bool front = view->IsWindowVisible() &&
                         (!f->tabs || f->tabs->ActiveTabName() == LoadText(kTextFileViewTab)) &&
                         ::GetFocus() == view->GetSafeHwnd();
      enabled = front && selected && kind != kNodeWorkspace && kind != kNodeLinkProject &&
                kind != kNodeDependencyGroup && kind != kNodeDependency;
      break;
    }
    case 36719:
    case 36720:
    case 36721:
    case 36723: {
      // Bit 2 stands for 36719, bit 1 for 36723, and 36720 and 36721 share bit 4. Flags of 6 thus
      // allow 36719, 36720 and 36721 but not 36723.
      const LONG bit = id == 36719 ? 2 : id == 36723 ? 1 : 4;
      enabled = !building && shell.versionControlMenu != 0 && !DependencyViewActive(*f) &&
                (view->versionControlFlags & bit) != 0;
      break;
    }
    default:
      enabled = false;  // the insert-project dialog is not part of this build
      break;
  }
  flags = enabled ? zaddin::CMDUI_ENABLE : 0;
}

// ---- events

HRESULT CCommand::Notify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  ShellState& shell = Shell();
  CPrjSvc* f = Front();
  // S_OK without a front, so that a question about closing is not answered with a veto.
  if (!f) return S_OK;
  switch (id) {
    case kNotifyAppExit:
      f->CloseWorkspace();
      f->notify.Stop();
      return S_OK;
    case kNotifyWorkspaceOpened:
      // The Build bar is asked for before the workspace is opened.
      f->CallNotify(kEventShowBuildBar);
      f->OpenWorkspace(VariantString(v1));
      return S_OK;
    case kNotifyWorkspaceClose:
      f->SaveFrameWork();
      // S_FALSE tells the host that the workspace stays open. The closed event is sent after a
      // successful close only, and the frame is saved before, while the workspace still exists.
      if (!f->CloseWorkspace()) return S_FALSE;
      f->CallNotify(kEventWorkspaceClosed);
      return S_OK;
    case kNotifyProjectActivated:
      f->SetActiveProject(VariantString(v1));
      return S_OK;
    case kNotifyOpenFileAsType:
      // The user has seen the message by now, so the event itself counts as handled.
      if (!f->OpenFile(VariantString(v1))) ShowLastError();
      return S_OK;
    case kNotifyComboCreated:
      if (VariantLong(v1) == kCmdTargetCombo) {
        const HWND window(static_cast<std::uint32_t>(VariantLong(v2)));
        // -1 also covers a window that is not among the host's combos, which is then ignored.
        const int index = Combos() ? Combos()->IndexOf(window) : -1;
        if (index >= 0) f->FillTargetCombo(static_cast<size_t>(index));
      }
      return S_OK;
    case kNotifyWorkspaceSave:
      return f->SaveWorkspace(VariantLong(v2) != 0) ? S_OK : S_FALSE;
    case kNotifyStartupDone:
      // The notifier runs before the partners are bound.
      f->notify.Start();
      BindPartners();
      return S_OK;
    case kNotifyComboSelChange:
      if (VariantLong(v1) == kCmdTargetCombo) {
        CWaitCursor wait;
        const HWND window(static_cast<std::uint32_t>(VariantLong(v2)));
        const int index = Combos() ? Combos()->IndexOf(window) : -1;
        if (index >= 0) f->OnTargetComboSelect(static_cast<size_t>(index));
        // Runs even when the window was not found, bringing the combos back in line with the
        // front's target after the selection was handled.
        f->SelectTargetToCombo();
      }
      return S_OK;
    case kNotifyWorkspaceQueryModified:
      // S_FALSE means "modified" here, not failure.
      return f->IsWorkspaceModified() ? S_FALSE : S_OK;
    case kNotifyProfileChange:
      f->OnProfileChange(VariantString(v1), VariantString(v2));
      return S_OK;
    case kNotifyWorkspaceOpenDone:
      if (f->tabs) f->tabs->ActivateTab(LoadText(kTextFileViewTab));
      return S_OK;
    case kNotifyTargetConnected:
    case kNotifyTargetDisconnected:
      shell.status.SetTargetConnected(id == kNotifyTargetConnected ? 1 : 0);
      return S_OK;
    case kNotifyScriptStart:
    case kNotifyScriptEnd:
      shell.scriptMode = id == kNotifyScriptStart ? 1 : 0;
      shell.status.SetScriptRunning(shell.scriptMode);
      // The script state is kept in three places, the shell, the status and the front, which have
      // to change together.
      f->scriptRunning = shell.scriptMode;
      return S_OK;
    case kNotifyProjectRenamed:
      f->RedrawDependencyView();
      if (CFileView* view = f->FileView()) f->GetMenuStatus(view->versionControlFlags);
      return S_OK;
    case kEventShowDependencyView: {
      CWaitCursor wait;
      f->ShowDependencyView(static_cast<LONG>(CPrjSvc::BuilderValue("DependencyView", 0)));
      return S_OK;
    }
    case kNotifyFontsChanged:
      if (CFileView* view = f->FileView()) view->ApplyFontsAndColors();
      return S_OK;
    case kEventShowBuildBar: {
      CComBSTR bar("Build");
      LONG result = 0;
      if (f->host) f->host->ShowToolBar(bar.m_str, TRUE, &result);
      return S_OK;
    }
    default:
      break;
  }
  // Covers 4110 to 4112. Kept outside the switch because it tests a range; S_FALSE is the veto
  // against closing.
  if (id >= kNotifyWorkspaceQueryClose && id <= kNotifyAppQueryExit) return f->QueryCloseVeto() ? S_FALSE : S_OK;
  if (id >= kNotifyBuildRequestsDone && id <= kNotifyBuildFailed) {
    // Runs for 0x3101 to 0x3103, so after a failed build as well.
    f->RegisterWatches();
    return S_OK;
  }
  if (id == kEventUpdateProjects || id == kEventRescanProjects) {
    // The same call as at the end, but under a wait cursor, which its destructor takes away when
    // the block is left.
    CWaitCursor wait;
    f->OnHostEvent(id, VariantString(v1), VariantString(v2));
    return S_OK;
  }
  f->OnHostEvent(id, VariantString(v1), VariantString(v2));
  return S_OK;
}

// ---- the class table

namespace {

// With the "Apartment" model COM calls an object on the thread of the apartment that created it.
// The shared ShellState has no lock of its own.
const zc::ClassEntry kTreeDeskClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Apartment"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Apartment"),
    zc::ClassOf<CService>(CLSID_Service, "Service").Threading("Apartment"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Apartment"),
    zc::ClassOf<CSubModuleVersion>(CLSID_SubModuleVersion, "SubModuleVersion").Threading("Apartment"),
    zc::ClassOf<CExtEditor>(CLSID_ExtEditor, "ExtEditor").Threading("Apartment"),
};

}  // namespace

// Refers to the class table above, which therefore has to be defined earlier in the same source.
const zc::ServerInfo kTreeDeskServer =
    zc::MakeServerInfo("TreeDesk", LIBID_TreeDesk, kTreeDeskClasses, "TreeDesk Type Library");

}  // namespace treedesk
