// The driver's "eventwindow" script: in a session stopped at a break, the
// event window's command opens the event window; its rows and buttons are
// read while it is open and it is closed as a user would.
#include <string>

#include "simdriver.h"

#include "com/comptr.h"
#include "com/objbase.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/messages.h"

namespace simdriver {

namespace {

struct EventWindowSeen {
  std::string caption, rows, firstText, buttons;
} g_eventWindow;

void ReadEventWindow(HWND dialog) {
  EventWindowSeen& seen = g_eventWindow;
  char caption[64] = {};
  GetWindowTextA(dialog, caption, sizeof caption);
  seen.caption = caption;
  HWND tree = GetDlgItem(dialog, 10128);
  seen.rows = tree ? std::to_string(SendMessageA(tree, TVM_GETCOUNT, 0, 0)) : "none";
  if (tree) {
    const LRESULT root = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    char text[64] = {};
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = HTREEITEM(static_cast<std::uint32_t>(root));
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    seen.firstText = "[" + std::string(text) + "]";
  }
  for (int id : {10140, 10141, 10142, 10311, 10312}) {
    HWND button = GetDlgItem(dialog, id);
    seen.buttons += button && IsWindowEnabled(button) ? "1" : "0";
  }
  zui::PressDialogButton(dialog, IDOK);
}

}  // namespace

void RunEventWindowScript() {
  StepConnect("connect");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  Flags("eventwindow", 39324);
  g_eventWindow = {};
  zui::SetModalHook(&ReadEventWindow);
  SendCommand(39324);
  zui::SetModalHook(nullptr);
  Line("eventwindow.caption: %s", g_eventWindow.caption.c_str());
  Line("eventwindow.rows: %s", g_eventWindow.rows.c_str());
  Line("eventwindow.first: %s", g_eventWindow.firstText.c_str());
  Line("eventwindow.buttons: %s", g_eventWindow.buttons.c_str());
  // The debug item of the module variable counter (no module) as another
  // window hands it over: a setting without a dialog.
  zc::ComPtr<IDispatch> item;
  CoCreateInstance(zc::MakeGuid("{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}"), nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                   reinterpret_cast<void**>(item.GetAddressOf()));
  Line("eventwindow.item: %d", item ? 1 : 0);
  if (item) {
    zo::Invoke(item.Get(), "SetLabelData", DISPATCH_METHOD,
               {CComVariant(""), CComVariant("counter"), CComVariant(LONG{0})});
    IDispatch* made = nullptr;
    const HRESULT hr = Call("TriggerView.Service", "CreateEventByPilotAgent",
                            {CComVariant(static_cast<IDispatch*>(item.Get())), zo::ByRef(&made)});
    Line("eventwindow.variable.hr: %s", Hex(hr).c_str());
    if (made) {
      const auto value = [&](const char* name) {
        CComVariant v;
        zo::Invoke(made, name, DISPATCH_PROPERTYGET, {}, &v);
        return v;
      };
      CComVariant start = value("AddressSValue"), text = value("AddressS"), condition = value("AddressCondition"),
                  status = value("Status");
      start.ChangeType(VT_I4);
      condition.ChangeType(VT_I4);
      Line("eventwindow.variable.start: %s", Hex(start.lVal).c_str());
      Line("eventwindow.variable.text: %s", text.vt == VT_BSTR ? zo::AnsiFromBstr(text.bstrVal).c_str() : "");
      Line("eventwindow.variable.condition: %d", static_cast<int>(condition.lVal));
      Line("eventwindow.variable.status: %s", status.vt == VT_BSTR ? zo::AnsiFromBstr(status.bstrVal).c_str() : "");
      zc::ComPtr<IDispatch> section;
      CoCreateInstance(zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}"), nullptr, CLSCTX_INPROC_SERVER,
                       IID_IDispatch, reinterpret_cast<void**>(section.GetAddressOf()));
      if (section) {
        const HRESULT at = zo::Invoke(section.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(start.lVal)});
        LONG kind = -9;
        zo::Invoke(section.Get(), "GetKind", DISPATCH_METHOD, {zo::ByRef(&kind)});
        Line("eventwindow.variable.section: %s %d", Hex(at).c_str(), static_cast<int>(kind));
      }
      made->Release();
    }
  }
  StepLeave("leave", false);
}

}  // namespace simdriver
