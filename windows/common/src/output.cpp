/*
 * Gets text and messages out of the debugger windows: to the printer through a temporary file, to
 * the script host, to the clipboard and to message boxes. The script functions share one pattern:
 * get the host's IDispatch, pack the arguments as VARIANTs and invoke a member by name, doing
 * nothing or reporting failure without a host. The context menu functions work as a pair, since
 * LoadContextMenu creates the menu that TrackContextMenu destroys.
 */
#include "dbgwin/output.h"

#include <cstring>

#include "addin/addin.h"
#include "com/comptr.h"
#include "kitbag/pathutil.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "res/res.h"
#include "shell/clipboard.h"
#include "win/filesys.h"
#include "mfc/app.h"
#include "ui/commctrl.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "win/textfile.h"

namespace dbgwin {
namespace {

zc::ComPtr<IDispatch> DispatchOf(IUnknown* object) {
  zc::ComPtr<IDispatch> disp;
  if (object) object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(disp.GetAddressOf()));
  return disp;
}

}  // namespace

// Hands the text over as a file: writes it, passes the path and title to the named member, then
// deletes it. E_FAIL also covers a missing application, file or service object.
HRESULT PrintText(zaddin::IApplication* app, const char* member, const std::string& text, const std::string& title,
                  std::string* description) {
  if (!app) return E_FAIL;
  const CString temp = KbgGetTemporaryFile();
  const std::string path = static_cast<LPCSTR>(temp);
  if (path.empty() || !zw::WriteTextFile(path, text, true)) return E_FAIL;
  CComBSTR name("TextDesk.SourceService");
  zc::ComPtr<IDispatch> editor;
  HRESULT hr = E_FAIL;
  if (SUCCEEDED(app->get_Object(name, editor.GetAddressOf())) && editor) {
    CComVariant file(path.c_str()), caption(title.c_str());
    EXCEPINFO excep{};
    hr = zo::Invoke(editor.Get(), member, DISPATCH_METHOD, {file, caption}, nullptr, &excep);
    // An exception carries the real error in excep, so its code replaces the general one. The
    // description must be copied before ClearExcepInfo runs.
    if (hr == DISP_E_EXCEPTION) {
      if (description) *description = zo::AnsiFromBstr(excep.bstrDescription);
      hr = excep.scode != 0 ? excep.scode : static_cast<HRESULT>(excep.wCode);
    }
    zo::ClearExcepInfo(&excep);
  }
  // Runs whether or not the call worked, so the member must be done with the file when it returns.
  DeleteFileA(path.c_str());
  return hr;
}

void ScriptMessage(IUnknown* cueHost, const GUID& sourceClass, const char* source, std::uint32_t code,
                   const std::string& text) {
  auto host = DispatchOf(cueHost);
  if (!host) return;
  // The VARIANT below points at this copy, so it has to live until Invoke returns.
  GUID identity = sourceClass;
  VARIANT iid;
  VariantInit(&iid);
  iid.vt = VT_UI1 | VT_BYREF;
  iid.pbVal = reinterpret_cast<BYTE*>(&identity);
  CComVariant name(source), message(text.c_str()), help(""), context(static_cast<LONG>(0)),
      value(static_cast<LONG>(code));
  VARIANT output;
  VariantInit(&output);
  output.vt = VT_I2;
  output.iVal = -1;
  if (text.empty()) {
    // Empty text goes out as a null BSTR. Clear must come first, or the string made by the
    // constructor would leak.
    message.Clear();
    message.vt = VT_BSTR;
    message.bstrVal = nullptr;
  }
  zo::Invoke(host.Get(), "AddMessage", DISPATCH_METHOD, {iid, name, message, help, context, value, output});
}

// Returns E_FAIL so that a script method can report and fail in one statement.
HRESULT ScriptFailure(IUnknown* cueHost, const GUID& sourceClass, const char* source, std::uint32_t code,
                      const std::string& text) {
  ScriptMessage(cueHost, sourceClass, source, code, text);
  return E_FAIL;
}

void ScriptServerFailure(IUnknown* cueHost, const GUID& sourceClass, const char* source, std::uint32_t base, HRESULT hr,
                         const std::string& fallback) {
  // The host's own wording is preferred; the fallback steps in when there is no host or it has no
  // text.
  std::string text = ScriptErrorText(cueHost, hr);
  if (text.empty()) text = fallback;
  // Only the low 16 bits of hr go into the number: base 0x20000 and 0x80040205 give 0x20205.
  ScriptMessage(cueHost, sourceClass, source, base | (static_cast<std::uint32_t>(hr) & 0xFFFFu), text);
}

std::string ScriptErrorText(IUnknown* cueHost, HRESULT code) {
  auto host = DispatchOf(cueHost);
  if (!host) return std::string();
  CComVariant value(static_cast<LONG>(code));
  BSTR answer = nullptr;
  std::string text;
  if (SUCCEEDED(zo::Invoke(host.Get(), "GetErrorText", DISPATCH_METHOD, {value, zo::ByRef(&answer)})) && answer)
    text = zo::AnsiFromBstr(answer);
  SysFreeString(answer);
  return text;
}

HRESULT ScriptOutput(IUnknown* cueHost, const std::string& text) {
  auto host = DispatchOf(cueHost);
  if (!host) return E_FAIL;
  CComVariant value(text.c_str());
  return zo::Invoke(host.Get(), "OutputText", DISPATCH_METHOD, {value});
}

HRESULT ScriptLog(IUnknown* cueHost, const std::string& text) {
  auto host = DispatchOf(cueHost);
  if (!host) return E_FAIL;
  CComVariant value(text.c_str());
  return zo::Invoke(host.Get(), "AddLogString", DISPATCH_METHOD, {value});
}

bool ScriptFilePath(IUnknown* cueHost, const char* member, const std::string& name, std::string& path) {
  auto host = DispatchOf(cueHost);
  if (!host) return false;
  // The script host gives the full path through its second argument.
  CComVariant value(name.c_str());
  BSTR full = nullptr;
  const HRESULT hr = zo::Invoke(host.Get(), member, DISPATCH_METHOD, {value, zo::ByRef(&full)});
  // Demands exactly S_OK, so another success code such as S_FALSE counts as not found.
  const bool ok = hr == S_OK && full;
  if (ok) path = zo::AnsiFromBstr(full);
  SysFreeString(full);
  // An empty answer also gives false, though path has then been overwritten.
  return ok && !path.empty();
}

bool PutClipboardText(HWND owner, const std::string& text) {
  // The clipboard needs movable memory, and CF_TEXT needs the terminating zero, hence the extra
  // byte.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!memory) return false;
  if (char* p = static_cast<char*>(::GlobalLock(memory))) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    ::GlobalUnlock(memory);
  }
  if (!::OpenClipboard(owner)) {
    ::GlobalFree(memory);
    return false;
  }
  ::EmptyClipboard();
  const bool taken = ::SetClipboardData(CF_TEXT, memory) != nullptr;
  // After a successful SetClipboardData the system owns the memory, so it may be freed here only
  // on failure.
  if (!taken) ::GlobalFree(memory);
  ::CloseClipboard();
  return taken;
}

std::string FileNotWrittenText(const std::string& path) {
  std::string message = zaddin::LoadAddinString(61734);
  // Without the string resource, the bare path still tells the user which file it was.
  if (message.empty()) return path;
  // Replaces only the first %1, so a %1 within the path itself is left alone.
  if (const std::size_t at = message.find("%1"); at != std::string::npos) message.replace(at, 2, path);
  return message;
}

void ShowFileNotWritten(HWND owner, const std::string& path, UINT icon) {
  ::MessageBoxA(owner, FileNotWrittenText(path).c_str(), nullptr, MB_OK | icon);
}

// Returns the outer menu, which the caller owns, and gives its first submenu in popup. Both are
// null on failure, so there is never one without the other.
HMENU LoadContextMenu(UINT menuId, HMENU& popup) {
  HINSTANCE resources = zaddin::AddinResourceHandle();
  HMENU menu = resources ? ::LoadMenuA(resources, MAKEINTRESOURCEA(menuId)) : HMENU();
  popup = menu ? ::GetSubMenu(menu, 0) : HMENU();
  if (!popup) {
    if (menu) ::DestroyMenu(menu);
    return HMENU();
  }
  return menu;
}

// Takes over menu and destroys it once the popup has closed; popup is part of it and goes with it.
// The point is in screen coordinates.
void TrackContextMenu(CWnd* wnd, CPoint point, HMENU menu, HMENU popup) {
  if (!menu) return;
  CRect client;
  wnd->GetClientRect(&client);
  CPoint local = point;
  wnd->ScreenToClient(&local);
  // A menu opened from the keyboard comes with (-1, -1). It is shown at the middle of the client
  // area, as is one asked for outside it.
  if ((point.x == -1 && point.y == -1) || !client.PtInRect(local)) {
    point = client.CenterPoint();
    wnd->ClientToScreen(&point);
  }
  // Commands go to the main window when there is one, otherwise to the window itself.
  CWnd* main = AfxGetMainWnd();
  if (popup)
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, main ? main->GetSafeHwnd() : wnd->GetSafeHwnd(),
                     nullptr);
  ::DestroyMenu(menu);
}

bool InListHeader(CWnd* list, CPoint point) {
  // The keyboard's (-1, -1) is not a place on the header.
  if (!list || !list->GetSafeHwnd() || (point.x == -1 && point.y == -1)) return false;
  RECT header{};
  if (!zui::ListViewHeaderRect(list->GetSafeHwnd(), &header)) return false;
  // The header rectangle is in the list's client coordinates, so the screen point is converted
  // before the test.
  list->ScreenToClient(&point);
  return CRect(header).PtInRect(point) != FALSE;
}

}  // namespace dbgwin
