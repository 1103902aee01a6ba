// The driver's script for the debugger tree in the workspace window: the
// tree is found among the workspace window's pages and read through the
// tree control's messages; connected, a breakpoint is exported to a
// profile file and imported again through the tree; a profile is
// activated as a user does it (its entry chosen, then the tree's activate
// command); closing the workspace takes the page away.
#include <cstdint>
#include <cstdio>
#include <string>

#include "gdi/gdi.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "shell/commdlg.h"
#include "simdriver.h"
#include "ui/commctrl.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/zui.h"
#include "win/profile.h"

namespace simdriver {
namespace {

// FindTree accepts a window only when its class is the tree view class and its control id is this
// one, so another tree view among the workspace pages is not taken for the debugger's.
constexpr int kTreeId = 0xE900;
// The activate and import ids go to the tree itself as WM_COMMAND, and activate is also the answer
// picked from its context menu; the close id goes through SendCommand instead.
constexpr LONG kActivateCommand = 39438;
constexpr LONG kCloseWorkspace = 43012;
constexpr LONG kImportBreakpoints = 39445;

// Searches depth first: each child is tested, then everything below it, before the next sibling.
// Visibility is not checked, so a tree on a page that is not in front is found too. Null means no
// such window exists at the moment, which the scripts use both to wait for the tree and to see it
// gone.
HWND FindTree(HWND root) {
  for (HWND child = GetWindow(root, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) == WC_TREEVIEWA && GetDlgCtrlID(child) == kTreeId) return child;
    if (HWND found = FindTree(child)) return found;
  }
  return HWND();
}

// The code is one of the TVGN_ values. TVGN_ROOT and TVGN_CARET do not depend on the item, so
// callers pass a null one for those.
HTREEITEM Next(HWND tree, HTREEITEM item, UINT code) {
  return HTREEITEM(static_cast<std::uint32_t>(SendMessageA(tree, TVM_GETNEXTITEM, code, static_cast<LPARAM>(item.v))));
}

struct Item {
  std::string text;
  int image = -1;
  UINT state = 0;
};

Item Read(HWND tree, HTREEITEM item) {
  char text[256] = {};
  TVITEMA it{};
  it.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE;
  // Limits the returned state to the two parts Dump uses, the overlay index and the expanded flag.
  it.stateMask = TVIS_OVERLAYMASK | TVIS_EXPANDED;
  it.hItem = item;
  it.pszText = text;
  it.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  return {text, it.iImage, it.state};
}

// "text#image#overlay", an open item's children in parentheses.
std::string Dump(HWND tree, HTREEITEM first) {
  std::string out;
  for (HTREEITEM item = first; item; item = Next(tree, item, TVGN_NEXT)) {
    const Item i = Read(tree, item);
    if (!out.empty()) out += ",";
    // The overlay index sits in bits 8 to 11 of the state, hence the mask and shift. An item "A"
    // with image 3 and state 0x0220 prints as "A#3#2"; its 0x0020 bit is the expanded flag tested
    // below.
    out += i.text + "#" + std::to_string(i.image) + "#" + std::to_string((i.state & TVIS_OVERLAYMASK) >> 8);
    if (HTREEITEM child = Next(tree, item, TVGN_CHILD)) {
      // A collapsed item prints exactly like a leaf, so folding a folder changes the dump even
      // though its children are still there.
      if (i.state & TVIS_EXPANDED) out += "(" + Dump(tree, child) + ")";
    }
  }
  return out;
}

// Returns the first match in display order, looking into collapsed items as well. It starts at the
// given item and goes on to its later siblings, never upwards. The match is by prefix because
// labels carry more text after the name.
HTREEITEM FindText(HWND tree, HTREEITEM first, const std::string& prefix) {
  for (HTREEITEM item = first; item; item = Next(tree, item, TVGN_NEXT)) {
    if (Read(tree, item).text.rfind(prefix, 0) == 0) return item;
    if (HTREEITEM found = FindText(tree, Next(tree, item, TVGN_CHILD), prefix)) return found;
  }
  return HTREEITEM();
}

// The layer's tree control takes no mouse selection: the entry is chosen
// as with the arrow keys, by moving the caret.
void Choose(HWND tree, HTREEITEM item) {
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(item.v));
  PumpFor(50);
}

std::string ActiveTab() {
  BSTR label = nullptr;
  Call("SpacePane.Service", "GetActiveTabName", {zo::ByRef(&label)});
  std::string text = zo::AnsiFromBstr(label);
  SysFreeString(label);
  return text;
}

std::string ProfileFile() {
  BSTR path = nullptr;
  Call("PilotHubLib.Manager", "GetProfileFileName", {zo::ByRef(&path)});
  std::string text = zo::AnsiFromBstr(path);
  SysFreeString(path);
  return text;
}

// The texts of a folder's items and the first item's data.
std::string Children(HWND tree, const char* folderText, LPARAM* first = nullptr) {
  // A missing folder and an empty one both give an empty result, and in both cases the caller's
  // item data is left as it was, so callers set it to 0 beforehand.
  HTREEITEM folder = FindText(tree, Next(tree, HTREEITEM(), TVGN_ROOT), folderText);
  std::string out;
  for (HTREEITEM item = folder ? Next(tree, folder, TVGN_CHILD) : HTREEITEM(); item;
       item = Next(tree, item, TVGN_NEXT)) {
    TVITEMA it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    // The text is still empty only until an item's label has been added, which is what picks out
    // the first item. Its data is the event handle that Serialized takes.
    if (first && out.empty()) *first = it.lParam;
    out += (out.empty() ? "" : "|") + Read(tree, item).text;
  }
  return out;
}

// The event command's serialised form of an event.
std::string Serialized(ULONG event) {
  IUnknown* copy = nullptr;
  Call("PilotHubLib.EventCommand", "CopyItem", {CComVariant(event), zo::ByRef(&copy)});
  if (!copy) return {};
  IDispatch* info = nullptr;
  // Serialize is called by name, which needs IDispatch. The new interface pointer holds its own
  // reference, so the first one can be released at once.
  copy->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&info));
  copy->Release();
  if (!info) return {};
  BSTR text = nullptr;
  zo::Invoke(info, "Serialize", DISPATCH_METHOD, {zo::ByRef(&text)});
  info->Release();
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

// Connected: a breakpoint shown in the tree, written to a profile file,
// removed and imported again through the tree's import command.
void ImportThroughTheTree(HWND tree) {
  StepConnect("connect");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  // This command is sent to the tree ahead of each reading of the Breakpoints folder, here and in
  // RunOldProfile; keep the two together.
  SendMessageA(tree, WM_COMMAND, 54000, 0);
  LPARAM event = 0;
  Line("connected.breaks: %s", Children(tree, "Breakpoints", &event).c_str());
  // The text has to be taken while the event still exists, since the handle is of no use after
  // RemoveAllItems below.
  const std::string text = Serialized(static_cast<ULONG>(event));
  Line("connected.serialized: %d", text.empty() ? 0 : 1);
  std::string file = ProfileFile();
  // Keeps everything through the last backslash, so "C:\p\first.zdp" becomes "C:\p\import.zdp"
  // beside the active profile.
  file = file.substr(0, file.find_last_of('\\') + 1) + "import.zdp";
  WritePrivateProfileStringA("Version", "Signature", "Orbel:ZDP:3.0", file.c_str());
  WritePrivateProfileStringA("Event", "MaxNum", "1", file.c_str());
  WritePrivateProfileStringA("Event", "0", text.c_str(), file.c_str());
  // With section, key and value all null nothing is written; the call flushes cached profile data,
  // so the import reads the entries just made.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  // With the list emptied first, a breakpoint seen after the import can only have come from the
  // file.
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  SendMessageA(tree, WM_COMMAND, 54000, 0);
  Line("removed.breaks: %s", Children(tree, "Breakpoints").c_str());
  // The answer must be queued before the command is sent: SendMessageA returns only after the
  // command has been handled, so a dialog opened inside it could not be answered afterwards.
  zsh::QueueFileDialogAnswer({true, {file}, 0, false});
  zui::ClearMessageBoxes();
  SendMessageA(tree, WM_COMMAND, kImportBreakpoints, 0);
  PumpFor(200);
  std::string boxes;
  for (const zui::MessageBoxRecord& box : zui::MessageBoxLog()) boxes += box.text + "|";
  Line("import.boxes: %s", boxes.c_str());
  SendMessageA(tree, WM_COMMAND, 54000, 0);
  Line("imported.breaks: %s", Children(tree, "Breakpoints").c_str());
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  for (int i = 0; i < 4; ++i) zui::QueueMessageBoxAnswer(IDNO);
  StepLeave("leave", false);
  zui::ClearMessageBoxes();
}

// The size test comes first because the subtraction is unsigned and would wrap for a shorter text.
// For "p\third.zdp" and "third.zdp" the comparison starts at 11 - 9 = 2.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// The stages depend on each other: the import runs in a session of its own and leaves it before
// the rename, activation looks for the renamed entry, and closing the workspace comes last because
// it takes the tree away.
void RunDebuggerTree() {
  HWND tree = HWND();
  // The condition also stores the window it finds, so the tree handle is set when the wait
  // succeeds.
  const bool found = PumpUntil([&] { return (tree = FindTree(MainWindow())) != HWND(); });
  Line("tree.found: %d", found ? 1 : 0);
  if (!found) return;
  PumpFor(200);
  Call("SpacePane.Service", "ActivateTab", {CComVariant("Debugger")});
  Line("tree.tab: %s", ActiveTab().c_str());
  Line("tree.items: %s", Dump(tree, Next(tree, HTREEITEM(), TVGN_ROOT)).c_str());
  Line("tree.profile: %s", ProfileFile().c_str());
  // The tree's font is the workspace window's.
  LOGFONTA font{};
  const HFONT handle(static_cast<std::uint32_t>(SendMessageA(tree, WM_GETFONT, 0, 0)));
  // A null handle means the control uses the system font; the structure then stays zeroed and the
  // line shows no face and zeros.
  if (handle) GetObjectA(handle, sizeof font, &font);
  Line("tree.font: %s %d %d", font.lfFaceName, static_cast<int>(font.lfHeight), static_cast<int>(font.lfCharSet));
  BSTR face = nullptr;
  LONG height = 0;
  Call("SpacePane.FontColorService", "GetFont", {zo::ByRef(&face), zo::ByRef(&height)});
  Line("tree.spacefont: %s %d", zo::AnsiFromBstr(face).c_str(), static_cast<int>(height));
  SysFreeString(face);
  ImportThroughTheTree(tree);

  // The second profile renamed in place: the edit shows its name alone.
  HTREEITEM folder = FindText(tree, Next(tree, HTREEITEM(), TVGN_ROOT), "Debugger Profiles");
  // The colon ends the profile's name in the label, so a name that merely begins with "second"
  // does not match.
  if (HTREEITEM entry = FindText(tree, Next(tree, folder, TVGN_CHILD), "second:")) {
    const HWND edit(static_cast<std::uint32_t>(SendMessageA(tree, TVM_EDITLABELA, 0, static_cast<LPARAM>(entry.v))));
    char shown[64] = {};
    if (edit) GetWindowTextA(edit, shown, sizeof shown);
    Line("rename.shown: %s", shown);
    if (edit) SetWindowTextA(edit, "third");
    // FALSE ends the edit and keeps the typed text; TRUE would cancel the rename.
    SendMessageA(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
    PumpFor(200);
  }
  Line("rename.items: %s", Dump(tree, Next(tree, HTREEITEM(), TVGN_ROOT)).c_str());

  // The renamed profile's entry chosen, then the tree's activate command.
  folder = FindText(tree, Next(tree, HTREEITEM(), TVGN_ROOT), "Debugger Profiles");
  HTREEITEM renamed = FindText(tree, Next(tree, folder, TVGN_CHILD), "third:");
  Line("tree.renamed: %d", renamed ? 1 : 0);
  if (renamed) {
    Choose(tree, renamed);
    const HTREEITEM caret = Next(tree, HTREEITEM(), TVGN_CARET);
    Line("tree.selected: %s", caret ? Read(tree, caret).text.c_str() : "");
    zui::ClearMessageBoxes();
    SetFocus(tree);
    Flags("tree.chosen", kActivateCommand);
    for (int i = 0; i < 4; ++i) zui::QueueMessageBoxAnswer(IDNO);
    // The context menu's key: the menu at the middle of the tree, the
    // activate entry picked.
    std::string offered;
    // The hook stands in for the user's pick: it notes the id of each menu entry, then returns the
    // activate command as the chosen one. It captures a local by reference, so it is removed as
    // soon as the menu message returns.
    zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int, int, HWND) {
      for (int i = 0; i < GetMenuItemCount(menu); ++i)
        offered += (offered.empty() ? "" : " ") + std::to_string(static_cast<int>(GetMenuItemID(menu, i)));
      return static_cast<UINT>(kActivateCommand);
    });
    // Coordinates of -1, -1 are how Windows marks a context menu asked for from the keyboard.
    SendMessageA(tree, WM_CONTEXTMENU, static_cast<WPARAM>(tree.v), MAKELPARAM(-1, -1));
    zui::SetTrackPopupMenuHook(nullptr);
    Line("tree.menu: %s", offered.c_str());
    // The profile's file name is the sign that activation is done. If the minute runs out the
    // script goes on, and the activated.profile line shows the name still in force.
    PumpUntil([] { return EndsWith(ProfileFile(), "third.zdp"); }, 60000);
    PumpFor(200);
    std::string boxes;
    for (const zui::MessageBoxRecord& box : zui::MessageBoxLog()) boxes += box.text + "|";
    Line("activated.boxes: %s", boxes.c_str());
    zui::ClearMessageBoxes();
  }
  Line("activated.profile: %s", ProfileFile().c_str());
  Line("activated.items: %s", Dump(tree, Next(tree, HTREEITEM(), TVGN_ROOT)).c_str());
  Flags("activated", kActivateCommand);

  // The profile folder collapsed by the user, then the workspace closed.
  folder = FindText(tree, Next(tree, HTREEITEM(), TVGN_ROOT), "Debugger Profiles");
  if (folder) SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(folder.v));
  for (int i = 0; i < 4; ++i) zui::QueueMessageBoxAnswer(IDNO);
  SendCommand(kCloseWorkspace);
  PumpFor(300);
  zui::ClearMessageBoxes();
  // The old handle tells whether the control was destroyed; the new search tells whether another
  // tree stands in its place.
  Line("closed.window: %d", IsWindow(tree) ? 1 : 0);
  Line("closed.tree: %d", FindTree(MainWindow()) ? 1 : 0);
  Line("closed.tab: %s", ActiveTab().c_str());
}

void RunOldProfile() {
  HWND tree = HWND();
  const bool found = PumpUntil([&] { return (tree = FindTree(MainWindow())) != HWND(); });
  Line("tree.found: %d", found ? 1 : 0);
  if (!found) return;
  PumpFor(200);
  Call("SpacePane.Service", "ActivateTab", {CComVariant("Debugger")});
  const std::string active = ProfileFile();
  const std::string folder = active.substr(0, active.find_last_of('\\') + 1);
  // The old profile lies outside the project: the add command copies it
  // into the project's folder, where it is converted.
  const std::string old = folder.substr(0, folder.size() - 1);
  const std::string chosen = old.substr(0, old.find_last_of('\\') + 1) + "legacy\\legacy.zdp";
  zsh::QueueFileDialogAnswer({true, {chosen}, 0, false});
  zui::ClearMessageBoxes();
  SendMessageA(tree, WM_COMMAND, 39436, 0);
  PumpFor(300);
  std::string boxes;
  for (const zui::MessageBoxRecord& box : zui::MessageBoxLog()) boxes += box.text + "|";
  Line("added.boxes: %s", boxes.c_str());
  Line("added.items: %s", Dump(tree, Next(tree, HTREEITEM(), TVGN_ROOT)).c_str());
  const std::string converted = folder + "legacy.zdp";
  char text[256] = {};
  GetPrivateProfileStringA("Version", "Signature", "", text, sizeof text, converted.c_str());
  Line("added.signature: %s", text);
  Line("added.backup: %d", GetFileAttributesA((folder + "legacy.bak").c_str()) != INVALID_FILE_ATTRIBUTES ? 1 : 0);
  // The converted profile activated, then connected: its breakpoint is in
  // the event list.
  HTREEITEM profiles = FindText(tree, Next(tree, HTREEITEM(), TVGN_ROOT), "Debugger Profiles");
  HTREEITEM entry = HTREEITEM();
  // Looks only at the folder's direct children and matches the name anywhere in the label; with
  // several matches the last one is kept.
  for (HTREEITEM child = Next(tree, profiles, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT))
    if (Read(tree, child).text.find("legacy") != std::string::npos) entry = child;
  Line("added.entry: %d", entry ? 1 : 0);
  if (!entry) return;
  Choose(tree, entry);
  for (int i = 0; i < 4; ++i) zui::QueueMessageBoxAnswer(IDNO);
  SendMessageA(tree, WM_COMMAND, kActivateCommand, 0);
  // Connecting must wait for this, as the breakpoint read below is to come from the converted
  // profile.
  PumpUntil([] { return EndsWith(ProfileFile(), "legacy.zdp"); }, 60000);
  zui::ClearMessageBoxes();
  Line("activated.profile: %s", ProfileFile().c_str());
  StepConnect("connect");
  SendMessageA(tree, WM_COMMAND, 54000, 0);
  LPARAM event = 0;
  Line("connected.breaks: %s", Children(tree, "Breakpoints", &event).c_str());
  Line("connected.event: %s", Serialized(static_cast<ULONG>(event)).c_str());
  for (int i = 0; i < 4; ++i) zui::QueueMessageBoxAnswer(IDNO);
  StepLeave("leave", false);
  zui::ClearMessageBoxes();
}

}  // namespace simdriver
