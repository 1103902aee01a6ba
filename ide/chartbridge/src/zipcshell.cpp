/*
 * Connects the chart-tool link to the host IDE. ConnectShell registers two commands with their
 * bitmaps, category and popup menu, offers the Version object, and then creates the one CZipcAddin
 * that the rest of the code reaches through ZipcAddin(). From then on the host drives the link
 * through kCommandHooks: notifications change the link and debugger states and forward run, load
 * and breakpoint events, while the command hooks connect, disconnect and enable menu entries by
 * those same states. DisconnectShell clears the global, removes the popup and deletes the object.
 * The three hooks test for a null add-in, so they do no link work outside that period.
 */
#include "zipcshell.h"

#include <cstdio>

#include "mfc/app.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "res/res.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/handles.h"
#include "zipcdialog.h"
#include "zipclink.h"

namespace chartbridge {

namespace {

// While set, this takes precedence over the MFC main window; null means the real one is used.
HWND g_zipcMainForTests;

// Owns one BSTR and frees it on destruction. Copying is deleted because two owners would free the
// same string twice.
struct ZipcHostText {
  explicit ZipcHostText(const std::string& s) : b(zo::BstrFromAnsi(s)) {}
  ~ZipcHostText() { SysFreeString(b); }
  ZipcHostText(const ZipcHostText&) = delete;
  ZipcHostText& operator=(const ZipcHostText&) = delete;
  BSTR b;
};

// The host's answer: the call's result and the flag it set.
template <class Call>
bool ZipcAccepted(Call call) {
  // Starts at 0, so a call that succeeds without writing its flag counts as refused.
  LONG result = 0;
  const HRESULT hr = call(&result);
  return SUCCEEDED(hr) && result;
}

HWND ZipcMainWindow() {
  if (g_zipcMainForTests) return g_zipcMainForTests;
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : HWND();
}

// Stops at the first refusal and returns false; ConnectShell then answers S_FALSE without creating
// an add-in.
bool ZipcRegister(zaddin::IApplication* app, LONG cookie) {
  LONG ids[] = {ID_ZIPC_CONNECT, ID_ZIPC_DISCONNECT};
  // Handles cross this interface as LONG. A value with the top bit set becomes a negative LONG
  // with the same 32 bits.
  const LONG instance = static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle()));
  if (!ZipcAccepted([&](LONG* r) { return app->SetBitmapInfo(instance, 8001, 8002, ids, 2, cookie, r); })) return false;
  for (const auto& entry : {std::pair<unsigned, LONG>{8002, ID_ZIPC_CONNECT}, {8003, ID_ZIPC_DISCONNECT}}) {
    ZipcHostText name(ZipcText(entry.first));
    const LONG id = entry.second;
    if (!ZipcAccepted([&](LONG* r) { return app->AddCommand(name.b, id, TRUE, cookie, r); })) return false;
  }
  ZipcHostText category(ZipcText(8004));
  if (!ZipcAccepted([&](LONG* r) { return app->SetCommandCategory(category.b, ids, 2, cookie, r); })) return false;
  // The host wants the drop-down at position 0, not the menu bar that LoadMenuA returns. A missing
  // resource and a missing drop-down both end in false.
  HMENU menu = LoadMenuA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(8000));
  HMENU popup = menu ? GetSubMenu(menu, 0) : HMENU();
  if (!popup) return false;
  ZipcHostText path(ZipcText(8000)), caption(ZipcText(8001));
  const LONG popupValue = static_cast<LONG>(static_cast<std::uint32_t>(popup));
  if (!ZipcAccepted([&](LONG* r) { return app->InsertPopupMenu(path.b, 5, 1024, popupValue, caption.b, cookie, r); }))
    return false;
  return ZipcAccepted([&](LONG* r) { return app->InsertMenu(path.b, 5, 3072, 0, TRUE, cookie, r); });
}

}  // namespace

void SetZipcMainWindowForTests(HWND window) { g_zipcMainForTests = window; }

// The failure paths return S_FALSE, which still passes SUCCEEDED, so a caller has to compare with
// S_OK to know that the shell is connected.
HRESULT ConnectShell(zaddin::IApplication* app, bool, LONG cookie) {
  if (!ZipcRegister(app, cookie)) return S_FALSE;
  IDispatch* version = nullptr;
  if (FAILED(CChartBridgeVersion::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&version))) ||
      !version)
    return S_FALSE;
  zaddin::OfferObject("Version", version);
  version->Release();
  // Frees an object left from an earlier connect; on a first connect this deletes null, which does
  // nothing.
  delete ZipcAddin();
  SetZipcAddin(new CZipcAddin(app, cookie, ZipcMainWindow()));
  return S_OK;
}

void DisconnectShell() {
  CZipcAddin* addin = ZipcAddin();
  // Cleared before the teardown, so code reached from the calls below finds null instead of an
  // object that is about to go.
  SetZipcAddin(nullptr);
  if (addin) {
    if (zaddin::IApplication* app = addin->app.application()) {
      // The popup is named by its parent path and caption joined with a newline, the same two
      // texts that InsertPopupMenu received.
      ZipcHostText path(ZipcText(8000) + "\n" + ZipcText(8001));
      LONG result = 0;
      app->RemovePopupMenu(path.b, &result);
    }
    delete addin;
  }
}

namespace {

HRESULT CommandNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  CZipcAddin* addin = ZipcAddin();
  if (!addin) return S_OK;
  CZipcLink& link = addin->link;
  switch (id) {
    case NOTIFY_ZIPC_WORKSPACE_CLOSE_QUERY:
      // S_FALSE while the link still counts events; this is the one case that answers anything but
      // S_OK.
      return link.ZipcGetAllEventCount() != 0 ? S_FALSE : S_OK;
    case NOTIFY_ZIPC_ADDINS_LOADED:
      // Idle plus stopped is exactly the pair CommandState requires for the connect command, so
      // connecting becomes possible here.
      addin->BindSession();
      link.SetZipcStatus(ZIPC_IDEL);
      link.SetDbgStatus(ZIPC_DBG_STOP);
      break;
    case NOTIFY_ZIPC_WORKSPACE_SAVE: {
      std::uint32_t saving = 0;
      // Only the low 16 bits of v2 count: 0xFFFF, the bits of VARIANT_TRUE, passes, while 0x10000
      // does not.
      if (toolbridge::VariantToNumber(v2, saving) == 0 && (saving & 0xFFFF)) {
        link.DeleteAllZipcEvents();
        addin->watches.RemoveAddedWatches();
      }
      break;
    }
    case NOTIFY_ZIPC_SESSION_RESET:
      // The order matters: the saved trace settings can only be written while the trace interface
      // is bound, and the disconnect is sent while the status still says connected. The session is
      // released and the states are reset after that.
      addin->histView.RestoreSystemProperty();
      if (link.GetZipcStatus() == ZIPC_CONNECTTED) {
        link.ZipcSndDisconnect();
        addin->output.OutputMessage(ZIPC_INF_DISCONNECT);
      }
      addin->ReleaseSession();
      link.SetZipcStatus(ZIPC_NONE);
      link.SetDbgStatus(ZIPC_DBG_NONE);
      break;
    case NOTIFY_ZIPC_RUN_START:
      link.ZipcSndNFRun(2);
      break;
    case NOTIFY_ZIPC_RUN_END:
      link.ZipcSndNFRun(1);
      break;
    case NOTIFY_ZIPC_TARGET_RESET:
      link.ZipcSndNFRun(3);
      break;
    case NOTIFY_ZIPC_FLASH_START:
      link.SetFlashStatus(true);
      break;
    case NOTIFY_ZIPC_FLASH_END:
      link.SetFlashStatus(false);
      break;
    case NOTIFY_ZIPC_EVENT_CHANGED:
      // Breakpoints go first; the traces follow only if that send returned 0.
      if (link.ZipcSndNFEvtBreakModify(0x4000, link.Breaks(), true) == 0)
        link.ZipcSndNFEvtBreakModify(0x4000, link.Traces(), false);
      break;
    case NOTIFY_ZIPC_LOAD_HANDLED:
      link.DeleteAllZipcEvents();
      break;
    case NOTIFY_ZIPC_LOAD_START:
      link.ZipcSndNFRun(4);
      break;
    case NOTIFY_ZIPC_LOAD_END:
    case NOTIFY_ZIPC_LOAD_FAILED:
      link.ZipcSndNFRun(5);
      break;
    case NOTIFY_COPYDATA_RECEIVED: {
      std::uint32_t window = 0, token = 0;
      // v1 carries the sender's window and v2 a token for the data block. The packet length is
      // taken from the block itself, and a token without a block drops the message.
      if (toolbridge::VariantToNumber(v1, window) != 0 || toolbridge::VariantToNumber(v2, token) != 0) break;
      const void* bytes = zw::PointerFromToken(token);
      if (!bytes) break;
      link.ZipcAnalizePacket(HWND(window), ZipcPacket(bytes, zw::BlockSizeFromToken(token)));
      break;
    }
    default:
      break;
  }
  return S_OK;
}

void RunCommand(LONG id) {
  CZipcAddin* addin = ZipcAddin();
  if (!addin) return;
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  if (id == ID_ZIPC_CONNECT) {
    CDlgZipcConnect dialog(addin->link, addin->profile);
    if (dialog.DoModal() == IDOK) addin->link.ZipcSndConnect(dialog.SelectedWindow());
  } else if (id == ID_ZIPC_DISCONNECT) {
    const int answer = MessageBoxA(ZipcMainWindow(), addin->profile.GetDisconnectMessage().c_str(),
                                   addin->profile.GetDisconnectCaption().c_str(), MB_OKCANCEL | MB_ICONINFORMATION);
    if (answer == IDOK) addin->link.ZipcSndDisconnect();
  }
}

void CommandState(LONG id, LONG& flags, std::string&) {
  CZipcAddin* addin = ZipcAddin();
  if (id != ID_ZIPC_CONNECT && id != ID_ZIPC_DISCONNECT) return;
  // The two commands want different link states, so at most one is enabled at a time, and both
  // need a stopped debugger.
  const std::uint32_t wanted = id == ID_ZIPC_CONNECT ? ZIPC_IDEL : ZIPC_CONNECTTED;
  flags = addin && addin->link.GetZipcStatus() == wanted && addin->link.GetDbgStatus() == ZIPC_DBG_STOP
              ? zaddin::CMDUI_ENABLE
              : 0;
}

}  // namespace

const zaddin::CommandHooks kCommandHooks = {.notify = CommandNotify, .command = RunCommand, .commandUI = CommandState};

std::string ZipcVersionInfoText() {
  CZipcAddin* addin = ZipcAddin();
  if (!addin || addin->link.GetZipcStatus() != ZIPC_CONNECTTED) return {};
  const ZipcVersionRecord& v = addin->chartVersion;
  char text[2048];
  // Resource text 8009 is the format, so its placeholders must match these five strings in type
  // and order. Output beyond 2047 characters is cut.
  std::snprintf(text, sizeof text, ZipcText(8009).c_str(), v.ProductName.c_str(), v.CompanyName.c_str(),
                v.LegalCopyright.c_str(), v.ProductVersion.c_str(), v.FileVersion.c_str());
  return text;
}

const zc::ClassEntry kChartBridgeClasses[] = {
    zc::ClassOf<CChartBridgeConnect>(CLSID_ChartBridgeConnect, "Connect"),
    zc::ClassOf<CChartBridgeCommand>(CLSID_ChartBridgeCommand, "Command"),
    zc::ClassOf<CChartBridgeVersion>(CLSID_ChartBridgeVersion, "Version"),
};

const zc::ServerInfo kChartBridgeServer =
    zc::MakeServerInfo("ChartBridge", LIBID_ChartBridge, kChartBridgeClasses, "ChartBridge Type Library");

}  // namespace chartbridge
