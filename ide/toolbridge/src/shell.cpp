/*
 * Connects the tool server to the host. ConnectShell builds the single InstanceInfo and registers
 * the menu command, and DisconnectShell destroys it. Between the two, the host calls in through
 * kCommandHooks; each hook looks the instance up again and does nothing useful without one.
 * CommandNotify turns host events into changes of DebuggerStatus and messages to the connected
 * tools, and passes incoming packets to the server. VersionInfoText reads the same server's client
 * list.
 */
#include "shell.h"

#include <cstdio>
#include <vector>

#include "dialog.h"
#include "instance.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/handles.h"

namespace toolbridge {

namespace {

// Owns the BSTR for one scope. It must not be copied, since both copies would free the same
// string.
struct ShellText {
  explicit ShellText(const std::string& s) : b(zo::BstrFromAnsi(s)) {}
  ~ShellText() { SysFreeString(b); }
  BSTR b;
};

// The 32-bit value of a VARIANT, or of the VARIANT it refers to.
bool Code(const VARIANT& v, std::int32_t& code) {
  const VARIANT* held = &v;
  // Only one level of reference is followed. On failure the caller's code is left unchanged.
  if (v.vt == (VT_BYREF | VT_VARIANT)) {
    if (!v.pvarVal) return false;
    held = v.pvarVal;
  }
  std::uint32_t number = 0;
  if (VariantToNumber(*held, number) != 0) return false;
  code = static_cast<std::int32_t>(number);
  return true;
}

// The kind travels as the address of a parameter, so it is valid only during notifyAll; MakeSent
// reads it while creating the transaction.
void NotifyStatus(InstanceInfo& info, std::uint32_t kind) { info.server().notifyAll(CMD_NOTIFY_STATUS, &kind); }

}  // namespace

HRESULT ConnectShell(zaddin::IApplication* app, bool, LONG cookie) {
  // A second connect replaces the earlier instance; on the first, deleting null does nothing.
  delete Instance();
  auto* info = new InstanceInfo(app, cookie);
  SetInstance(info);
  LONG result = 0;
  ShellText command(BridgeText(8101));
  // Each step depends on the one before, and both the HRESULT and the result must report success.
  // A failure only leaves the menu incomplete: the connection still returns S_OK.
  if (SUCCEEDED(app->AddCommand(command.b, ID_TOOLBRIDGE_SELECT, TRUE, cookie, &result)) && result) {
    ShellText menu(BridgeText(8102));
    // At the end of the menu: by position (by command, -1 names no item).
    if (SUCCEEDED(app->InsertMenu(menu.b, -1, MF_BYPOSITION, ID_TOOLBRIDGE_SELECT, FALSE, cookie, &result)) && result) {
      ShellText category(BridgeText(8100));
      LONG ids[] = {ID_TOOLBRIDGE_SELECT};
      app->SetCommandCategory(category.b, ids, 1, cookie, &result);
    }
  }
  IDispatch* version = nullptr;
  if (SUCCEEDED(CToolBridgeVersion::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&version))) &&
      version) {
    zaddin::OfferObject("Version", version);
    zaddin::IVersion* v = nullptr;
    // The reference gained by this query goes to info->version(); the Release below gives back
    // only the one from CreateComObject.
    if (SUCCEEDED(version->QueryInterface(zaddin::IID_IVersion, reinterpret_cast<void**>(&v)))) info->version() = v;
    version->Release();
  }
  info->output().bind();
  return S_OK;
}

void DisconnectShell() {
  delete Instance();
  // Without this the hooks would find a deleted instance, as their only test is for null.
  SetInstance(nullptr);
}

namespace {

HRESULT CommandNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  InstanceInfo* info = Instance();
  if (!info) return S_OK;
  DebuggerStatus& status = info->status();
  switch (id) {
    case NOTIFY_DEBUGGER_ADDINS_LOADED:
      info->notifyConnect();
      break;
    case NOTIFY_DEBUG_SESSION_RESET:
      info->server().disconnectAll();
      info->notifyDisconnect();
      break;
    // The status follows the host's events whether or not a tool is
    // connected; the notifications only tell the connected tools.
    case NOTIFY_TARGET_RUN_START:
      // Outside a debug session this must not run: setGo makes exec_ 2, and any nonzero exec_
      // counts as debug mode.
      if (status.isDebugMode()) status.setGo();
      NotifyStatus(*info, 2);
      break;
    case NOTIFY_TARGET_RUN_END:
      if (status.isDebugMode()) status.setStop();
      NotifyStatus(*info, 1);
      break;
    case NOTIFY_TARGET_RESET:
      NotifyStatus(*info, 3);
      break;
    case NOTIFY_LOAD_START:
      if (status.isDebugMode()) status.setLoadStart();
      NotifyStatus(*info, 4);
      break;
    case NOTIFY_LOAD_END:
    case NOTIFY_LOAD_FAILED:
      // A failed load must end the loading state too, or analizeCommand would go on refusing every
      // packet with EXTTOOL_ERR_LOADING.
      if (status.isDebugMode()) status.setLoadEnd();
      NotifyStatus(*info, 5);
      break;
    case NOTIFY_FLASH_OPERATION_START:
      status.setFlashBusy();
      break;
    case NOTIFY_FLASH_OPERATION_END:
      status.setFlashIdle();
      break;
    case NOTIFY_EVENT_CHANGED:
      info->server().notifyAll(CMD_NOTIFY_EVENT, nullptr);
      break;
    case NOTIFY_TARGET_STATE_CHANGED: {
      std::int32_t code = 0;
      if (Code(v1, code)) status.applyTargetState(code);
      break;
    }
    case NOTIFY_TOOL_PACKET_RECEIVED: {
      // Only plain 32-bit integers pass. Both types share the same storage, so reading lVal and
      // casting to unsigned keeps the bits.
      if ((v1.vt != VT_I4 && v1.vt != VT_UI4) || (v2.vt != VT_I4 && v2.vt != VT_UI4)) break;
      const auto token = static_cast<std::uint32_t>(v2.lVal);
      const void* bytes = zw::PointerFromToken(token);
      if (!bytes) break;
      info->server().receive(HWND(static_cast<std::uint32_t>(v1.lVal)),
                             PacketView(bytes, zw::BlockSizeFromToken(token)));
      // The packet may have ended the add-in's session (never the add-in).
      if (InstanceInfo* again = Instance())
        if (HWND dialog = again->dialog().GetSafeHwnd()) PostMessageA(dialog, WM_TOOLBRIDGE_REFRESH, 0, 0);
      break;
    }
    default:
      break;
  }
  return S_OK;
}

void RunCommand(LONG id) {
  InstanceInfo* info = Instance();
  if (id != ID_TOOLBRIDGE_SELECT || !info) return;
  // Declared before DoModal so that it stays in force until the dialog closes.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  info->dialog().DoModal();
}

void CommandState(LONG id, LONG& flags, std::string&) {
  if (id != ID_TOOLBRIDGE_SELECT) return;
  InstanceInfo* info = Instance();
  // Enabled only when exec_ is 1; a running target (2) or no debug session (0) greys the command.
  flags = info && info->status().isStopped() ? zaddin::CMDUI_ENABLE : 0;
}

}  // namespace

const zaddin::CommandHooks kCommandHooks = {.notify = CommandNotify, .command = RunCommand, .commandUI = CommandState};

std::string VersionInfoText() {
  InstanceInfo* info = Instance();
  if (!info) return {};
  std::vector<std::string> seen;
  std::string out;
  for (const auto& c : info->server().getClientList().items()) {
    const std::string& text = c->versionText();
    bool again = false;
    // Whole texts are compared, so tools with texts A, B, A give two entries.
    for (const std::string& s : seen) again = again || s == text;
    if (again) continue;
    seen.push_back(text);
    std::vector<std::string> items;
    Transaction::splitLines(text, items);
    // splitLines drops empty lines, so a text with one of its five values missing has four items
    // and adds only the newline below.
    if (items.size() >= 5) {
      const std::string format = BridgeText(8115);
      char line[2048];
      // Text 8115 is the format here and must ask for no more than five strings. A line longer
      // than 2047 characters is cut.
      std::snprintf(line, sizeof line, format.c_str(), items[0].c_str(), items[1].c_str(), items[2].c_str(),
                    items[3].c_str(), items[4].c_str());
      out += line;
    }
    out += "\n";
  }
  return out;
}

const zc::ClassEntry kToolBridgeClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<CToolBridgeVersion>(CLSID_Version, "Version"),
};

const zc::ServerInfo kToolBridgeServer =
    zc::MakeServerInfo("ToolBridge", LIBID_ToolBridge, kToolBridgeClasses, "ToolBridge Type Library");

}  // namespace toolbridge
