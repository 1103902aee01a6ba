/*
 * Joins the coverage window to its debugger host. ConnectShell checks the host, finds the coverage
 * object, registers the commands and offers the service, script and font objects; DisconnectShell
 * takes this apart again. In between, requests arrive as host notifications, as window service
 * calls or as calls on the Coverage script object. All three work on the one AddinState behind
 * Addin(), the shared CoverageModel and the view from Window::View(). That view can be null, so
 * code here tests it before use and often still answers S_OK.
 */
#include "addin.h"

#include <algorithm>

#include "addin/fontcolor.h"
#include "cuehost/service.h"
#include "dbgwin/scriptargs.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "dialogs.h"
#include "kitbag/pathutil.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/results.h"
#include "resources.h"
#include "symstore/omfmodule.h"
#include "textdesk/isourceservice.h"
#include "toolkit/mdiframe.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "win/text.h"

namespace reachview {

namespace {

constexpr IID kIidApplication = zc::MakeGuid("{CE06F9B6-70ED-11D3-91A1-080090000177}");
constexpr IID kIidSourceService = zc::MakeGuid("{A1A51111-F3E6-11D3-ADAE-00A0C960FD47}");
constexpr const char* kScriptName = "Coverage";
constexpr std::uint32_t kFileNameError = 0x4100A001u, kKindError = 0x4108A001u, kWriteError = 0x4108A081u,
                        kNoLinesBase = 0x41080000u;

// Returns a reference to one static list because FontSettings hands out its address, which must
// stay valid after the call.
std::vector<zaddin::ColorItem>& ColorItems() {
  static std::vector<zaddin::ColorItem> items = {
      {kTextItem0, "Text", zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor},
      {kTextItem1, "Access", RGB(255, 0, 0), zaddin::kAutoColor, RGB(255, 0, 0), zaddin::kAutoColor},
  };
  return items;
}

LONG ItemLong(IDispatch* item, const char* name) { return dbgwin::ItemInt(item, name); }

// Save reports its errors through this, so a script sees each of them under the Coverage name and
// interface. The text may be left out when the code alone says enough.
HRESULT Fail(std::uint32_t code, const std::string& text = std::string()) {
  return dbgwin::ScriptFailure(Addin().cueService, IID_ICoverage, kScriptName, code, text);
}

// Automation passes an omitted optional argument as VT_ERROR with DISP_E_PARAMNOTFOUND, so that
// counts as missing just like VT_EMPTY. A VT_ERROR with another code is a real, wrong argument.
bool Missing(const VARIANT& v) {
  const VARIANT& d = dbgwin::Referred(v);
  return d.vt == VT_EMPTY || (d.vt == VT_ERROR && d.scode == DISP_E_PARAMNOTFOUND);
}

// Writes value only on success, so the caller's default survives a refusal. Numbers outside the
// SHORT range are refused, since a plain cast would turn 40000 into -25536.
bool IntegerKind(const VARIANT& v, SHORT& value) {
  const VARIANT& d = dbgwin::Referred(v);
  LONG n = 0;
  if ((d.vt & VT_BYREF) || !dbgwin::IntegerArgument(d, n) || n < -32768 || n > 32767) return false;
  value = static_cast<SHORT>(n);
  return true;
}

}  // namespace

// The state is built on the first call, so its users do not depend on the order in which static
// objects of different files are set up.
AddinState& Addin() {
  static AddinState state;
  return state;
}

zaddin::IApplication* HostApp() { return Addin().app; }
IDispatch* SourceService() { return Addin().sourceService; }
IService* ServiceObject() { return Addin().service; }
zaddin::IFontColor* FontColorObject() { return Addin().fontColor; }

// The open operation of a coverage result file.
void OpenResultFile(const std::string& path, CReachView* view) {
  CoverageModel& model = SharedModel();
  pilothub::ICoverageCommand* coverage = model.Coverage();
  if (!coverage) return;
  BSTR current = nullptr;
  coverage->GetDataFileName(&current);
  // Must be worked out before the string is freed. SysFreeString accepts null, so a call that
  // delivered no name needs no branch of its own.
  const bool named = current && *current;
  SysFreeString(current);
  CComBSTR file(path.c_str());
  if (named) {
    const int answer = ::MessageBoxA(view ? view->m_hWnd : zui::QuestionOwner(), AddinText(kTextOpenQuestion).c_str(),
                                     AddinText(kBarId).c_str(), MB_YESNO | MB_ICONEXCLAMATION);
    // Yes adds the file to the coverage already held. No replaces it: the view clears first, and a
    // false from ClearCoverage gives up the load, leaving the new file unopened.
    if (answer == IDYES) {
      coverage->AddCoverageData(file);
      return;
    }
    if (view && !view->ClearCoverage(true)) return;
  }
  const HRESULT hr = coverage->LoadCoverageData(file);
  // S_FALSE is a success code to FAILED, so a file of the wrong type needs the second test. The
  // view is refreshed after either outcome, because the data may have changed in both.
  if (FAILED(hr)) {
    model.ShowError(hr);
  } else if (hr == S_FALSE) {
    // Not a coverage result file: the module has cleared the coverage.
    char text[1024];
    // The resource text is the format string, so it must contain exactly one string placeholder. A
    // message longer than 1023 characters is cut off.
    std::snprintf(text, sizeof text, AddinText(kTextNotCoverageFile).c_str(), path.c_str());
    ::MessageBoxA(view ? view->m_hWnd : zui::QuestionOwner(), text, AddinText(kBarId).c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
  }
  if (view) view->RefreshView(false);
}

// The meaning and type of v1 and v2 depend on the id. Unknown ids are answered with S_OK, while
// S_FALSE from a save tells the host that nothing was written.
HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  AddinState& state = Addin();
  switch (id) {
    case 0x200D: {
      // A profile that names no coverage window opens one, but only on a
      // target that measures coverage: nobody asked for a window that can
      // only say the target does not.
      pilothub::ICoverageCommand* coverage = SharedModel().Coverage();
      // Only a failure code counts as no measurement. S_FALSE from HasCoverageData still gives 1,
      // so the window can be opened before there is any data.
      const LONG absent = coverage && !FAILED(coverage->HasCoverageData()) ? 1 : 0;
      Window::KeepOpen(SharedModel().Manager(),
                       {.key = "Coverage", .absent = absent, .whenStatesKept = true, .markModified = true},
                       dbgwin::NotifyFlag(v1), nullptr, [&] {
                         if (state.service) state.service->OpenWindow();
                       });
      return S_OK;
    }
    case 0x2700:
      dbgwin::AnswerPresenceQuery(v1);
      return S_OK;
    case kNotifyOtherWindow: {
      LONG window = 0;
      if (!dbgwin::ReferredLong(v1, window) && v1.vt == VT_I2) window = v1.iVal;
      if (v1.vt == VT_I2) window = v1.iVal;
      // The notification goes by window number; a request naming another window is answered with
      // S_OK and recording stays as it is.
      if (window != kOwnWindowNumber) return S_OK;
      // The flag is read straight from a VT_I2; other types are left to NotifyFlag.
      const bool ask = v2.vt == VT_I2 ? v2.iVal != 0 : dbgwin::NotifyFlag(v2);
      return StopRecordingRequest(SharedModel(), Window::View(), ask);
    }
    case 4101:
      // Anything but a string is ignored. The file is opened even without a view, since
      // OpenResultFile then takes another owner for its message boxes.
      if (v1.vt == VT_BSTR) {
        OpenResultFile(zo::AnsiFromBstr(v1.bstrVal), Window::View());
        if (CReachView* view = Window::View()) view->ShowSelectedNode(false);
      }
      return S_OK;
    case 4103:
      if (v1.vt == VT_BSTR) {
        // Without a connected target there is nothing to save: the person
        // is told, and the host that nothing was saved.
        pilothub::IManager* manager = SharedModel().Manager();
        // S_FALSE is the answer that counts as not connected here. The comparison has to be exact,
        // as SUCCEEDED cannot tell S_FALSE from S_OK.
        if (!SharedModel().Coverage() || (manager && manager->IsNotConnected() == S_FALSE)) {
          CReachView* view = Window::View();
          ::MessageBoxA(view && view->m_hWnd ? view->m_hWnd : zui::QuestionOwner(),
                        AddinText(kTextNoDataToSave).c_str(), AddinText(kBarId).c_str(), MB_OK | MB_ICONINFORMATION);
          return S_FALSE;
        }
        if (CReachView* view = Window::View())
          view->SaveCoverage(zo::AnsiFromBstr(v1.bstrVal), 0);
        else if (SharedModel().Coverage()) {
          // With no view to do the saving, the path is completed by ResultFilePath and the
          // coverage object writes the file directly, with errors shown through the model.
          CComBSTR file(ResultFilePath(zo::AnsiFromBstr(v1.bstrVal)).c_str());
          const HRESULT hr = SharedModel().Coverage()->SaveCoverageData(file, 0);
          if (FAILED(hr)) SharedModel().ShowError(hr);
        }
      }
      return S_OK;
    case 0x2011: {
      LONG automatic = 0;
      pilothub::ICoverageCommand* coverage = SharedModel().Coverage();
      // Bit 0 of a VT_I4 suppresses the automatic update: 3 is quiet, 2 is not. A value of another
      // type never suppresses it.
      const bool quiet = v1.vt == VT_I4 && (v1.lVal & 1);
      if (coverage && SUCCEEDED(coverage->GetAutoUpdate(&automatic)) && automatic && !quiet && Window::Visible())
        if (CReachView* view = Window::View()) {
          view->UpdateCoverage(true, false);
          view->ShowSelectedNode(false);
        }
      return S_OK;
    }
    case 0x2022:
      if (CReachView* view = Window::View())
        if (view->list.mode == kViewData) view->ShowSelectedNode(true);
      return S_OK;
    case 0x2801: {
      if (pilothub::ICoverageCommand* coverage = SharedModel().Coverage()) {
        VARIANT all;
        VariantInit(&all);
        all.vt = VT_I2;
        all.iVal = -1;
        coverage->GetCoverageData(all);
      }
      if (CReachView* view = Window::View()) {
        if (view->filterCombo) view->filterCombo->SetCurSel(0);
        // The filter goes back to its first entry even in a hidden window, but the update and the
        // rebuilding of the tree are done only for a visible one.
        if (Window::Visible()) {
          view->UpdateCoverage(false, false);
          view->Model().LoadSourceList();
          view->RebuildTree();
          view->ShowSelectedNode(false);
        }
      }
      return S_OK;
    }
    default:
      return S_OK;
  }
}

// --- CConnect ---

namespace {

zaddin::FontColorConfig FontSettings() {
  // The callback looks the view up each time it runs instead of capturing it, so it keeps working
  // after the window has been destroyed or made anew.
  return zaddin::FontColorConfig{"ReachView", kBarId, &ColorItems(), [] {
                                   if (CReachView* view = Window::View()) view->ApplyFontAndColors(-1);
                                 }};
}

}  // namespace

// Returns S_FALSE as soon as a required step fails. The order matters: the coverage object must be
// found before the model is attached to it, and the window command must exist before menu and tool
// button refer to it.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  AddinState& state = Addin();
  zaddin::IApplication* held = nullptr;
  if (!app || FAILED(app->QueryInterface(kIidApplication, reinterpret_cast<void**>(&held))) || !held) return S_FALSE;
  // The query only proves that the host has the expected interface. Its reference is dropped at
  // once, and the caller's pointer is stored without taking another.
  held->Release();
  state.app = app;
  if (!dbgwin::LookupObject(app, "PilotHubLib.CoverageCommand", pilothub::IID_ICoverageCommand,
                            reinterpret_cast<void**>(&state.coverage)))
    return S_FALSE;
  SharedModel().Attach(app, state.coverage);
  LONG ok = FALSE;
  // The bitmaps are registered only on the first connection; the commands below are added on every
  // one.
  if (first) {
    LONG ids[] = {kCmdWindow};
    const LONG module = static_cast<LONG>(zaddin::AddinResourceHandle().v);
    if (FAILED(app->SetBitmapInfo(module, kSmallBitmap, kLargeBitmap, ids, 1, cookie, &ok)) || !ok) return S_FALSE;
  }
  // Reset so that a TRUE left over from SetBitmapInfo cannot pass for the success of AddCommand.
  ok = FALSE;
  CComBSTR command(AddinText(kTextCommand).c_str());
  if (FAILED(app->AddCommand(command, kCmdWindow, TRUE, cookie, &ok)) || !ok) return S_FALSE;
  {
    // From here to the end of the block results are not checked: file types, menu, button and
    // categories are extras, and losing one does not refuse the connection.
    CComBSTR type(AddinText(kTextFileFilter).c_str());
    app->AddOpenFileType(type, FALSE, 2, TRUE, cookie, &ok);
    app->AddSaveDataFileType(type, FALSE, cookie);
    std::string menuText = AddinText(kTextViewMenu);
    if (menuText.empty()) menuText = "View";
    CComBSTR menu(menuText.c_str()), tip(AddinText(kTextToolTip).c_str());
    app->InsertMenu(menu, 0, 1024, kCmdWindow, TRUE, cookie, &ok);
    app->EntrySystemToolButton(59401, tip, 0, 0, kCmdWindow, cookie, &ok);
    CComBSTR category(AddinText(kTextCategory).c_str());
    LONG window[] = {kCmdWindow};
    app->SetCommandCategory(category, window, 1, cookie, &ok);
    // Pairs of text resource and command id. The number of pairs, the size of others, the loop
    // bound and the count given to SetCommandCategory are all 5 and must change together.
    static constexpr std::pair<unsigned, LONG> kOthers[] = {{17414, kCmdClearAlias},
                                                            {17415, kCmdNextMarked},
                                                            {17416, kCmdPreviousMarked},
                                                            {17417, kCmdFilterSelect},
                                                            {17418, kCmdClear}};
    LONG others[5];
    for (std::size_t i = 0; i < 5; ++i) {
      CComBSTR text(AddinText(kOthers[i].first).c_str());
      app->AddCommand(text, kOthers[i].second, FALSE, cookie, &ok);
      others[i] = kOthers[i].second;
    }
    CComBSTR commands(AddinText(kTextCommandCategory).c_str());
    app->SetCommandCategory(commands, others, 5, cookie, &ok);
  }
  // The script object is made by the callback and kept in state.automation, which DisconnectShell
  // releases.
  if (!state.OfferWindowObjects<CService>(FontSettings(), nullptr, [&] {
        return dbgwin::MakeOfferedObject<CCoverageAuto>("Coverage", IID_ICoverage, state.automation);
      }))
    return S_FALSE;
  if (!state.FindCueService() || !dbgwin::LookupObject(app, "TextDesk.SourceService", kIidSourceService,
                                                       reinterpret_cast<void**>(&state.sourceService)))
    return S_FALSE;
  return S_OK;
}

// Goes from user to used: the window first, as its view works on the model, then the model, which
// was attached to the coverage object, and only then the objects themselves. Releasing coverage
// earlier would leave the model with a dangling pointer.
void DisconnectShell() {
  AddinState& state = Addin();
  Window::Destroy();
  SharedModel().Detach();
  dbgwin::ReleaseObjects(state.coverage, state.automation, state.sourceService);
  state.ReleaseCore();
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kCmdWindow) Window::Toggle();
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string&) { flags = id == kCmdWindow ? Window::CommandFlags() : 0; }

// --- CService ---

HRESULT CService::OpenWindow() {
  // Opening comes first so that there is a view to look up. It is refreshed only when the coverage
  // object reports automatic update as switched on.
  dbgwin::ServiceOpenWindow(Window::Access());
  LONG automatic = 0;
  if (CReachView* view = Window::View())
    if (SharedModel().Coverage() && SUCCEEDED(SharedModel().Coverage()->GetAutoUpdate(&automatic)) && automatic)
      view->RefreshView(true);
  return S_OK;
}

namespace {
// Members 16 to 19: the window made and shown.
CReachView* ShownView() {
  // Gives null when the bar cannot be made; the callers then select nothing and still return S_OK.
  // A bar that is already visible is not activated again.
  if (!Window::Make()) return nullptr;
  if (!Window::Visible()) Addin().bar->ActivateBar();
  return Window::View();
}
}  // namespace

// SelectFunction wants a source file, so the route is function to module to source path. With an
// empty module name the module is first looked up from the function. E_FAIL means a symbol object
// could not be created, S_FALSE that a name was not found.
HRESULT CService::CoverageOpenWithFunction(BSTR module, BSTR function) {
  std::string moduleName = zo::AnsiFromBstr(module);
  const std::string functionName = zo::AnsiFromBstr(function);
  if (moduleName.empty()) {
    zc::ComPtr<symstore::IOmfFunction> f = CoverageModel::NewFunction();
    if (!f) return E_FAIL;
    BSTR found = nullptr;
    // The chain stops at the first failing call, so found may still be null when it is freed.
    if (f->AttachByName(function) != S_OK || f->GetModuleName(&found) != S_OK || !found) {
      SysFreeString(found);
      return S_FALSE;
    }
    moduleName = zo::AnsiFromBstr(found);
    SysFreeString(found);
  }
  zc::ComPtr<symstore::IOmfModule> m = CoverageModel::NewModule();
  if (!m) return E_FAIL;
  CComBSTR name(moduleName.c_str());
  BSTR source = nullptr;
  if (m->AttachByName(name) != S_OK || m->GetSourcePath(&source) != S_OK) {
    SysFreeString(source);
    return S_FALSE;
  }
  const std::string sourceName = zo::AnsiFromBstr(source);
  SysFreeString(source);
  if (CReachView* view = ShownView()) view->SelectFunction(sourceName, functionName);
  return S_OK;
}

HRESULT CService::CoverageOpenWithModule(BSTR name) {
  // The name is not checked against the symbols, because OpenByPilotAgent also sends variable
  // names this way.
  if (CReachView* view = ShownView()) view->SelectResultEntry(zo::AnsiFromBstr(name));
  return S_OK;
}

HRESULT CService::CoverageOpenWithLine(BSTR file, LONG line) {
  if (CReachView* view = ShownView()) view->SelectLine(zo::AnsiFromBstr(file), line, false);
  return S_OK;
}

HRESULT CService::CoverageOpenWithAddress(LONG address) {
  // Automation has only signed longs here, so addresses from 0x80000000 up arrive negative. The
  // cast restores them: -1 becomes 0xFFFFFFFF.
  if (CReachView* view = ShownView()) view->SelectAddress(static_cast<DWORD>(address));
  return S_OK;
}

// The answer is in enable, which is set to false before anything can return early. An item that
// cannot be opened is still S_OK; only a null enable is an error.
HRESULT CService::EnableOpenByPilotAgent(IDispatch* item, VARIANT_BOOL* enable) {
  if (!enable) return E_POINTER;
  *enable = VARIANT_FALSE;
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (!object) return S_OK;
  // -1 marks an overloaded function that still has to be chosen. It is enabled before DataOk is
  // looked at, because OpenByPilotAgent lets the person pick the overload first.
  if (ItemLong(object.Get(), "OverloadFunction") == -1) {
    *enable = VARIANT_TRUE;
    return S_OK;
  }
  if (ItemLong(object.Get(), "MultiSelect")) return S_OK;
  bool ok = ItemLong(object.Get(), "DataOk") != 0;
  const LONG attribute = ItemLong(object.Get(), "Attribute");
  if (attribute == 2) {
    // The check is done by the view itself, so merely asking about a source line can create the
    // window. Its SelectLine is called with true here, with false when the line is really opened.
    CReachView* view = Window::Make() ? Window::View() : nullptr;
    ok = ok && view &&
         view->SelectLine(dbgwin::ItemText(object.Get(), "SourceFile"), ItemLong(object.Get(), "SourceLineNumber"),
                          true);
  } else if (attribute == 0) {
    // HasBusCycle must answer exactly S_OK; S_FALSE would pass a SUCCEEDED test and wrongly enable
    // the item.
    ok = ok && SharedModel().Coverage() && SharedModel().Coverage()->HasBusCycle() == S_OK;
  }
  *enable = dbgwin::Vb(ok);
  return S_OK;
}

HRESULT CService::OpenByPilotAgent(IDispatch* item) {
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (!object) return S_OK;
  switch (ItemLong(object.Get(), "Attribute")) {
    case 0: {
      CComBSTR name(dbgwin::ItemText(object.Get(), "VariableName").c_str());
      return CoverageOpenWithModule(name);
    }
    case 1: {
      // Giving up the choice of overload is not an error. Module and function names are read only
      // afterwards, so they describe the item as the choice left it.
      if (ItemLong(object.Get(), "OverloadFunction") == -1 && !dbgwin::PickOverload(object.Get())) return S_OK;
      CComBSTR module(dbgwin::ItemText(object.Get(), "ModuleName").c_str()),
          function(dbgwin::ItemText(object.Get(), "FunctionName").c_str());
      return CoverageOpenWithFunction(module, function);
    }
    case 2: {
      CComBSTR file(dbgwin::ItemText(object.Get(), "SourceFile").c_str());
      return CoverageOpenWithLine(file, ItemLong(object.Get(), "SourceLineNumber"));
    }
    default:
      return CoverageOpenWithAddress(ItemLong(object.Get(), "Address"));
  }
}

// --- CCoverageAuto ---

HRESULT CCoverageAuto::Open() {
  // The cast holds because ConnectShell has the service object made as a CService.
  CService* service = static_cast<CService*>(Addin().service);
  if (service) service->OpenWindow();
  // Follows the opening, when there can be a bar to receive the held states. The maximized and
  // minimized properties work with the same pending object.
  Addin().pending.Take(Addin().bar);
  return S_OK;
}
HRESULT CCoverageAuto::Close() { return dbgwin::ServiceCloseWindow(Window::Access()); }
HRESULT CCoverageAuto::Move(LONG x, LONG y, LONG width, LONG height) {
  // Limits instead of cutting off bits: a width of 40000 becomes 32767, where a bare cast would
  // make it negative.
  auto clamp = [](LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); };
  return dbgwin::ServiceMoveWindow(Window::Access(), clamp(x), clamp(y), clamp(width), clamp(height));
}
HRESULT CCoverageAuto::put_Docking(VARIANT_BOOL docked) { return dbgwin::ServicePutDocking(Window::Access(), docked); }
HRESULT CCoverageAuto::get_Docking(VARIANT_BOOL* docked) { return dbgwin::ServiceGetDocking(Window::Access(), docked); }
HRESULT CCoverageAuto::put_Visible(VARIANT_BOOL visible) { return Addin().service->put_Visible(visible); }
HRESULT CCoverageAuto::get_Visible(VARIANT_BOOL* visible) { return Addin().service->get_Visible(visible); }
HRESULT CCoverageAuto::put_Maximized(VARIANT_BOOL on) {
  return dbgwin::ScriptPutZoomed(Window::Access(), Addin().pending, on);
}
HRESULT CCoverageAuto::get_Maximized(VARIANT_BOOL* on) {
  return dbgwin::ScriptGetZoomed(Window::Access(), Addin().pending, on);
}
HRESULT CCoverageAuto::put_Minimized(VARIANT_BOOL on) {
  return dbgwin::ScriptPutIconic(Window::Access(), Addin().pending, on);
}
HRESULT CCoverageAuto::get_Minimized(VARIANT_BOOL* on) {
  return dbgwin::ScriptGetIconic(Window::Access(), Addin().pending, on);
}
HRESULT CCoverageAuto::Clear() {
  // Passes false where OpenResultFile passes true, and does not look at the result.
  if (CReachView* view = Window::View()) view->ClearCoverage(false);
  return S_OK;
}
HRESULT CCoverageAuto::put_Record(VARIANT_BOOL on) {
  pilothub::ICoverageCommand* coverage = SharedModel().Coverage();
  SHORT switchable = 0;
  // If recording cannot be switched, the request is ignored with S_OK so that a script runs on.
  if (!coverage || FAILED(coverage->IsRecordEnabled(&switchable)) || !switchable) return S_OK;
  if (!Window::Make()) return E_FAIL;
  // Other windows are told before recording starts, and a refusal leaves the mode unchanged.
  // Switching off needs no such consent.
  if (on && !SharedModel().NotifyOtherWindows(0)) return E_FAIL;
  return SUCCEEDED(coverage->SetCoverageMode(on ? 1 : 0)) ? S_OK : E_FAIL;
}
HRESULT CCoverageAuto::get_Record(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = VARIANT_FALSE;
  pilothub::ICoverageCommand* coverage = SharedModel().Coverage();
  SHORT switchable = 0, mode = 0;
  // Recording that cannot be switched reads as off, the value already stored.
  if (!coverage || FAILED(coverage->IsRecordEnabled(&switchable)) || !switchable) return S_OK;
  if (FAILED(coverage->GetCoverageMode(&mode))) return E_FAIL;
  *on = dbgwin::Vb(mode != 0);
  return S_OK;
}

// Checks path, extension, kind and the arguments of that kind before any line is produced, so a
// refused call writes no file. Kind 1 takes a source name and an optional function, kind 4 an
// address; the others ignore both arguments.
HRESULT CCoverageAuto::Save(BSTR file, VARIANT kindArg, VARIANT first, VARIANT second) {
  if (!Window::Make() || !Window::View()) return S_OK;
  CReachView* view = Window::View();
  CoverageModel& model = SharedModel();
  IDispatch* cue = Addin().cueService;
  const std::string name = zo::AnsiFromBstr(file);
  std::string path;
  // The full path lookup is tried only when the log file lookup fails.
  if (!dbgwin::ScriptFilePath(cue, "GetLogFilePath", name, path) &&
      !dbgwin::ScriptFilePath(cue, "GetFullPathName", name, path))
    return Fail(kFileNameError);
  const std::string ext = kbg::ExtensionOf(path);
  // The extension alone selects the form, in either case of letters: run.CSV gives 1, while
  // run.log or a name without extension stays at -1 and is refused.
  int form = -1;
  if (zw::EqualNoCase(ext, "csv"))
    form = 1;
  else if (zw::EqualNoCase(ext, "prn"))
    form = 3;
  else if (zw::EqualNoCase(ext, "txt"))
    form = 2;
  if (form < 0) return Fail(kFileNameError);
  SHORT kind = 0;
  // A missing kind leaves the default 0; one that is present but not a SHORT is an error.
  if (!Missing(kindArg) && !IntegerKind(kindArg, kind)) return Fail(kKindError, AddinText(kTextKindError));
  if (kind < 0 || kind > 5 || kind == 3) return Fail(kKindError, AddinText(kTextKindError));
  pilothub::ICoverageCommand* coverage = model.Coverage();
  if (kind == 5) {
    SHORT image = 0;
    if (!coverage || FAILED(coverage->IsImageDisplayEnabled(&image)) || image != 1)
      return Fail(kKindError, AddinText(kTextKindError));
  }
  if (kind == 2 && (!coverage || coverage->HasBusCycle() != S_OK)) return Fail(kKindError, AddinText(kTextKindError));
  std::string argument1, argument2;
  if (kind == 1) {
    const VARIANT& s = dbgwin::Referred(first);
    if (s.vt != VT_BSTR) return Fail(0x4108A002u, AddinText(kTextSourceError));
    argument1 = zo::AnsiFromBstr(s.bstrVal);
    zc::ComPtr<symstore::IOmfSource> source = CoverageModel::NewSource();
    CComBSTR sourceName(argument1.c_str());
    BSTR moduleName = nullptr;
    zc::ComPtr<symstore::IOmfModule> module = CoverageModel::NewModule();
    // Source and module must both be found, since the function is searched in that module. The
    // module name is freed only after the last call that reads it.
    const bool attached = source && source->AttachByName(sourceName) == S_OK &&
                          source->GetModuleName(&moduleName) == S_OK && module &&
                          module->AttachByName(moduleName) == S_OK;
    SysFreeString(moduleName);
    if (!attached) return Fail(0x4108A002u, AddinText(kTextSourceError));
    const VARIANT& f = dbgwin::Referred(second);
    if (f.vt == VT_BSTR) {
      IDispatch* found = nullptr;
      const HRESULT in = module->GetFunctionInModule(f.bstrVal, &found);
      // The object is wanted only as proof that the function exists, so it is released unused.
      if (found) found->Release();
      if (in != S_OK) return Fail(0x4108A003u, AddinText(kTextFunctionError));
      argument2 = zo::AnsiFromBstr(f.bstrVal);
    } else if (!Missing(second)) {
      return Fail(0x4108A003u, AddinText(kTextFunctionError));
    }
  }
  if (kind == 4) {
    LONG address = 0;
    // A plain copy that shares any string or object with the caller's argument, so it must not be
    // cleared here.
    VARIANT value = dbgwin::Referred(first);
    if (!cue || zo::Invoke(cue, "PutScriptValue", DISPATCH_METHOD, {value, zo::ByRef(&address)}) != S_OK)
      return Fail(0x4108A004u, AddinText(kTextAddressError));
    argument1 = model.FormatAddressText(static_cast<DWORD>(address));
    // Without a formatted text the address is given in decimal, as unsigned so that a high address
    // does not get a minus sign: -1 becomes 4294967295.
    if (argument1.empty()) argument1 = std::to_string(static_cast<std::uint32_t>(address));
  }
  std::vector<std::string> lines;
  view->Report().ExportLines(kind, lines, argument1, argument2, form, true);
  // Kind 2 writes its file even when there are no lines; for the other kinds an empty result is an
  // error.
  if (!lines.empty() || kind == 2) {
    if (!WriteLines(path, lines)) return Fail(kWriteError, AddinText(kTextWriteError));
    return S_OK;
  }
  std::string text = dbgwin::ScriptErrorText(cue, pilothub::kNotCarriedOut);
  if (text.empty()) text = AddinText(kTextNoLines);
  // The two parts combine to 0x4108FF00. The text is the cue service's own if it has one, else the
  // resource text.
  return Fail(kNoLinesBase | 0xFF00u, text);
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_REACHVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(ICoverage, ZELT_REACHVIEW_COVERAGE_MEMBERS)

const zc::ServerInfo kReachViewServer = dbgwin::WindowServer<CConnect, CCommand, CService, &FontSettings>(
    "ReachView", LIBID_ReachView, {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version, CLSID_FontColor},
    {zc::ClassOf<CCoverageAuto>(CLSID_Coverage, "Coverage").Threading("Both")});

}  // namespace reachview
