// The driver's script for the debugger tree in the workspace window: the
// tree is found among the workspace window's pages and read through the
// tree control's messages; a profile is activated as a user does it (its
// entry chosen, then the tree's activate command); closing the workspace
// takes the page away.
#include <cstdint>
#include <cstdio>
#include <string>

#include "simdriver.h"

#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "ui/commctrl.h"
#include "ui/messages.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/zui.h"

namespace simdriver {
namespace {

constexpr int kTreeId = 0xE900;
constexpr LONG kActivateCommand = 39438;
constexpr LONG kCloseWorkspace = 43012;

HWND FindTree(HWND root) {
  for (HWND child = GetWindow(root, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) == WC_TREEVIEWA && GetDlgCtrlID(child) == kTreeId) return child;
    if (HWND found = FindTree(child)) return found;
  }
  return HWND();
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT code) {
  return HTREEITEM(
      static_cast<std::uint32_t>(SendMessageA(tree, TVM_GETNEXTITEM, code, static_cast<LPARAM>(item.v))));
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
    out += i.text + "#" + std::to_string(i.image) + "#" + std::to_string((i.state & TVIS_OVERLAYMASK) >> 8);
    if (HTREEITEM child = Next(tree, item, TVGN_CHILD)) {
      if (i.state & TVIS_EXPANDED) out += "(" + Dump(tree, child) + ")";
    }
  }
  return out;
}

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
  std::string text = label ? zo::AnsiFromBstr(label) : std::string();
  SysFreeString(label);
  return text;
}

std::string ProfileFile() {
  BSTR path = nullptr;
  Call("PilotHubLib.Manager", "GetProfileFileName", {zo::ByRef(&path)});
  std::string text = path ? zo::AnsiFromBstr(path) : std::string();
  SysFreeString(path);
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void RunDebuggerTree() {
  HWND tree = HWND();
  const bool found = PumpUntil([&] { return (tree = FindTree(MainWindow())) != HWND(); }, 20000);
  Line("tree.found: %d", found ? 1 : 0);
  if (!found) return;
  PumpFor(200);
  Call("SpacePane.Service", "ActivateTab", {CComVariant("Debugger")});
  Line("tree.tab: %s", ActiveTab().c_str());
  Line("tree.items: %s", Dump(tree, Next(tree, HTREEITEM(), TVGN_ROOT)).c_str());
  Line("tree.profile: %s", ProfileFile().c_str());

  // The second profile's entry clicked, then the tree's activate command.
  HTREEITEM folder = FindText(tree, Next(tree, HTREEITEM(), TVGN_ROOT), "Debugger Profiles");
  HTREEITEM second = FindText(tree, Next(tree, folder, TVGN_CHILD), "second:");
  Line("tree.second: %d", second ? 1 : 0);
  if (second) {
    Choose(tree, second);
    const HTREEITEM caret = Next(tree, HTREEITEM(), TVGN_CARET);
    Line("tree.selected: %s", caret ? Read(tree, caret).text.c_str() : "");
    zui::ClearMessageBoxes();
    SetFocus(tree);
    Flags("tree.chosen", kActivateCommand);
    for (int i = 0; i < 4; ++i) zui::QueueMessageBoxAnswer(IDNO);
    // The context menu's key: the menu at the middle of the tree, the
    // activate entry picked.
    std::string offered;
    zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int, int, HWND) {
      for (int i = 0; i < GetMenuItemCount(menu); ++i)
        offered += (offered.empty() ? "" : " ") + std::to_string(static_cast<int>(GetMenuItemID(menu, i)));
      return static_cast<UINT>(kActivateCommand);
    });
    SendMessageA(tree, WM_CONTEXTMENU, static_cast<WPARAM>(tree.v), MAKELPARAM(-1, -1));
    zui::SetTrackPopupMenuHook(nullptr);
    Line("tree.menu: %s", offered.c_str());
    PumpUntil([] { return EndsWith(ProfileFile(), "second.zdp"); }, 10000);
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
  Line("closed.window: %d", IsWindow(tree) ? 1 : 0);
  Line("closed.tree: %d", FindTree(MainWindow()) ? 1 : 0);
  Line("closed.tab: %s", ActiveTab().c_str());
}

}  // namespace simdriver
