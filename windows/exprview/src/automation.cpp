// The watch automation: the collection object "ExprView.Watches" and the
// item object it hands out for one watched expression.

#include <cmath>

#include "addin.h"
#include "addin/addin.h"
#include "dbgwin/scriptargs.h"
#include "dbgwin/output.h"
#include "dbgwin/windowservice.h"
#include "kitbag/pathutil.h"
#include "model/composite.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "watch/rammonitor.h"
#include "watch/recorder.h"
#include "watch/watchmanager.h"
#include "win/textfile.h"
#include "window/autovar.h"
#include "window/export.h"
#include "window/page.h"
#include "window/tabs.h"
#include "win/text.h"

namespace exprview {

namespace {

// Has the form of ScriptArgumentCode(0, 0), which is 0x4112A001, but with component 0x100 in place
// of 0x112.
constexpr std::uint32_t kRefusedArgument = 0x4100A001;

// COM passes an omitted optional argument as VT_ERROR with DISP_E_PARAMNOTFOUND. A reference to a
// VARIANT is not looked through here, so callers apply Held first.
bool IsMissing(const VARIANT& v) { return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND); }

// Looks through one level of reference. The result refers to the caller's VARIANT or to the one it
// points at, so it must not outlive the argument.
const VARIANT& Held(const VARIANT& v) { return (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? *v.pvarVal : v; }

bool IntegerOf(const VARIANT& given, LONG& value) { return dbgwin::IntegerArgument(Held(given), value); }

// Lenient: the default for anything but an integer within 0..9.
int LenientPage(const VARIANT& v, int fallback) {
  LONG value = 0;
  if (!IntegerOf(v, value)) return fallback;
  const auto page = static_cast<SHORT>(value);
  return page >= 0 && page <= 9 ? page : fallback;
}

// Strict: missing gives -1, an integer must be -1 or 0..9.
bool StrictPage(const VARIANT& v, int& page) {
  if (IsMissing(Held(v))) {
    page = -1;
    return true;
  }
  // From here on, page is written only for an accepted number. Text or a number such as 10 returns
  // false, which the callers turn into message 11438.
  LONG value = 0;
  if (!IntegerOf(v, value)) return false;
  const auto p = static_cast<SHORT>(value);
  if (p != -1 && (p < 0 || p > 9)) return false;
  page = p;
  return true;
}

// Sends the text to the script host and gives back the result for the script. Within group 0 the
// index tells the cause: 0 for the page, 1 for the expression, 2 for array bounds and 3 for
// logging without a file.
HRESULT WatchesFailure(int group, int index, UINT text) {
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_Watches, "Watches", ScriptArgumentCode(group, index),
                               zaddin::LoadAddinString(text));
}

// The same for the item object. Group 2 stands for its properties, with index 0 for the value and
// 2 for the RAM trace; group 0 with index 3 is a page that does not match.
HRESULT WatchFailure(int group, int index, UINT text) {
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_Watch, "Watch", ScriptArgumentCode(group, index),
                               zaddin::LoadAddinString(text));
}

// Used where the argument itself cannot be used, such as a wrong type or a file path that was not
// resolved. It sends the code without a text of its own.
HRESULT RefusedArgument(const CLSID& clsid, const char* name) {
  return dbgwin::ScriptFailure(Addin().cueService, clsid, name, kRefusedArgument);
}

// Makes the watch bar if there is none, so a script call may bring the window into being. When
// null comes back, the callers do nothing and most of them answer S_OK.
CExprView* View() {
  if (!GetWatchBar() || !Addin().watchBar) return nullptr;
  return Addin().watchBar->GetView();
}

// The object keeps plain pointers to the page and the item and owns neither, which is why its
// methods ask Valid() first. The caller receives its own reference through QueryInterface.
HRESULT ItemObject(PageManager* page, VariableDecorator* item, IDispatch** out) {
  auto object = zc::MakeObject<CWatchItemAuto>();
  object->page = page;
  object->item = item;
  *out = nullptr;
  return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

void RedrawPage(PageManager* page) {
  if (page) page->Redraw();
}

// The result code only shapes the message number, E_FAIL giving 0x41124005. The script gets E_FAIL
// whatever the original error or the outcome of the message was.
HRESULT FileFailure(HRESULT hr) {
  dbgwin::ScriptFailure(Addin().cueService, CLSID_Watches, "Watches", ScriptResultCode(hr),
                        zaddin::LoadAddinString(11362));
  return E_FAIL;
}

}  // namespace

// --- IWatches ---

HRESULT CWatchAuto::Show() { return dbgwin::ScriptOpen(WatchBar(), pending); }
// Goes straight to the service and not through View(), so closing does not first make a bar.
HRESULT CWatchAuto::Close() { return Addin().service ? Addin().service->CloseWindow() : S_OK; }
HRESULT CWatchAuto::Move(LONG x, LONG y, LONG width, LONG height) {
  // A width of 0 is ignored without an error, while a height of 0 is let through to the move.
  if (width <= 0 || height < 0) return S_OK;
  return dbgwin::ServiceMoveWindow(WatchBar(), static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(width),
                                   static_cast<SHORT>(height));
}

HRESULT CWatchAuto::Update() {
  // Nothing is read from the target while the link is suspended, and a missing bar is not made for
  // a mere refresh.
  if (Addin().linkDown || !Addin().watchBar) return S_OK;
  WatchManager& watches = WatchManager::Get();
  for (int i = 0; i < kWatchPageCount; ++i)
    if (PageManager* page = watches.GetPageList(i)) page->RefreshAll(kRefreshFull);
  return S_OK;
}

HRESULT CWatchAuto::SaveData(BSTR file, VARIANT page) {
  CExprView* view = View();
  if (!view) return S_OK;
  int index = -1;
  // The page is checked before the path, so a wrong page fails without asking the script host for
  // a file name.
  if (!StrictPage(page, index)) return WatchesFailure(0, 0, 11438);
  std::string path;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetOutputFilePath", zo::AnsiFromBstr(file), path))
    return RefusedArgument(CLSID_Watches, "Watches");
  const HRESULT hr = view->SaveTextFile(path, index);
  return FAILED(hr) ? FileFailure(hr) : S_OK;
}

HRESULT CWatchAuto::SaveScript(BSTR file, VARIANT page) {
  CExprView* view = View();
  if (!view) return S_OK;
  int index = -1;
  if (!StrictPage(page, index)) return WatchesFailure(0, 0, 11438);
  std::string path;
  // Differs from SaveData in the resolver it asks for the path and in the writer it calls; the
  // checks and their order are the same.
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetCueFilePath", zo::AnsiFromBstr(file), path))
    return RefusedArgument(CLSID_Watches, "Watches");
  const HRESULT hr = view->SaveScriptFile(path, index);
  return FAILED(hr) ? FileFailure(hr) : S_OK;
}

HRESULT CWatchAuto::OutputLog(VARIANT page) {
  CExprView* view = View();
  if (!view) return S_OK;
  int index = -1;
  // A missing page arrives in LogPages as -1, while a wrong one is refused before anything is
  // logged.
  if (!StrictPage(page, index)) return WatchesFailure(0, 0, 11438);
  view->LogPages(index);
  return S_OK;
}

HRESULT CWatchAuto::Add(BSTR expression, VARIANT page, IDispatch** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  if (!View()) return S_OK;
  // Adding is lenient: a missing or unusable page, such as 12, means page 0, where Item and Delete
  // would refuse 12.
  int index = LenientPage(page, 0);
  WatchErrorState::Instance().Reset();
  VariableDecorator* made = WatchManager::Get().AddItemToPage(zo::AnsiFromBstr(expression), index);
  if (!made) return WatchesFailure(0, 1, 11439);
  return ItemObject(WatchManager::Get().GetPageList(index), made, item);
}

HRESULT CWatchAuto::AddAtArray(BSTR expression, VARIANT first, VARIANT last, VARIANT page, IDispatch** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  if (!View()) return S_OK;
  const bool hasFirst = !IsMissing(Held(first)), hasLast = !IsMissing(Held(last));
  LONG from = 0, to = 0;
  // The bounds come together or not at all, and need 0 <= first <= last. 2 and 5 pass, as do 3 and
  // 3; 5 and 2, a negative first or a lone first give message 11440. The test runs before the item
  // is added, so bad bounds leave the page as it was.
  if ((hasFirst && !IntegerOf(first, from)) || (hasLast && !IntegerOf(last, to)) || hasFirst != hasLast ||
      (hasFirst && (from < 0 || from > to)))
    return WatchesFailure(0, 2, 11440);
  int index = LenientPage(page, 0);
  WatchErrorState::Instance().Reset();
  VariableDecorator* made = WatchManager::Get().AddItemToPage(zo::AnsiFromBstr(expression), index);
  if (!made) return WatchesFailure(0, 1, 11439);
  PageManager* list = WatchManager::Get().GetPageList(index);
  CompositeVariable* composite = made->AsComposite();
  // Only a composite can be an array, so the item is narrowed in two steps, and a null at either
  // step ends in the same message.
  ArrayVariable* array = composite ? composite->AsArray() : nullptr;
  if (!array) return WatchesFailure(0, 1, 11439);
  if (hasFirst) {
    // Clearing the whole selection first leaves just the given range selected, which decides what
    // RemoveUnselectedItems takes away. The members are expanded only after that, so the removed
    // ones do not appear.
    array->SelectAll(false);
    array->SelectRange(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
    list->RemoveUnselectedItems(made);
    list->ExpandMembers(made);
    list->Redraw();
  }
  return ItemObject(list, made, item);
}

HRESULT CWatchAuto::Item(BSTR expression, VARIANT page, IDispatch** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  if (!View()) return S_OK;
  int index = -1;
  if (!StrictPage(page, index)) return WatchesFailure(0, 0, 11438);
  const std::string text = zo::AnsiFromBstr(expression);
  WatchManager& watches = WatchManager::Get();
  // The search takes the page in and gives the page out: -1 looks on any page, and afterwards
  // found names the page that holds the item.
  int found = index;
  if (VariableDecorator* made = watches.FindItemOnPages(text, found))
    return ItemObject(watches.GetPageList(found), made, item);
  // A second search over all pages picks the message. An expression that exists on another page
  // gives 11438, the page message; one that exists nowhere gives 11439.
  int anywhere = -1;
  if (watches.FindItemOnPages(text, anywhere)) return WatchesFailure(0, 0, 11438);
  return WatchesFailure(0, 1, 11439);
}

HRESULT CWatchAuto::ClearChange() {
  if (!View()) return S_OK;
  WatchManager::Get().ClearChangesAllPages();
  return S_OK;
}

HRESULT CWatchAuto::DeleteAll() {
  if (!View()) return S_OK;
  WatchManager::Get().RemoveAllPages();
  return S_OK;
}

// Takes either the expression as text or a Watch object, each directly or by reference. Anything
// else is refused, including an object that does not offer IWatch.
HRESULT CWatchAuto::Delete(VARIANT item, VARIANT page) {
  if (!View()) return S_OK;
  const VARIANT& held = Held(item);
  if ((held.vt & ~VT_BYREF) == VT_BSTR) {
    int index = -1;
    if (!StrictPage(page, index)) return WatchesFailure(0, 0, 11438);
    // The by-reference form holds a pointer to the BSTR, which may itself be null, so it is tested
    // before being followed.
    BSTR name = held.vt & VT_BYREF ? (held.pbstrVal ? *held.pbstrVal : nullptr) : held.bstrVal;
    const std::string text = zo::AnsiFromBstr(name);
    WatchManager& watches = WatchManager::Get();
    int found = index;
    if (VariableDecorator* made = watches.FindItemOnPages(text, found)) {
      watches.GetPageList(found)->RemoveItem(made);
      return S_OK;
    }
    // Tells a wrong page from an unknown expression in the same way as Item.
    int anywhere = -1;
    return watches.FindItemOnPages(text, anywhere) ? WatchesFailure(0, 0, 11438) : WatchesFailure(0, 1, 11439);
  }
  if ((held.vt & ~VT_BYREF) == VT_DISPATCH) {
    IDispatch* object = held.vt & VT_BYREF ? (held.ppdispVal ? *held.ppdispVal : nullptr) : held.pdispVal;
    zc::ComPtr<IWatch> watch;
    if (object && SUCCEEDED(object->QueryInterface(IID_IWatch, reinterpret_cast<void**>(watch.GetAddressOf()))) &&
        watch) {
      int index = -1;
      if (!StrictPage(page, index)) return WatchesFailure(0, 0, 11438);
      // The object removes itself, so its own checks apply: it must still be on its page, and an
      // index other than -1 must be that page's.
      return watch->Delete(static_cast<SHORT>(index));
    }
  }
  return RefusedArgument(CLSID_Watches, "Watches");
}

HRESULT CWatchAuto::DeleteRamTraceAll() {
  RamMonitor::Get().RemoveAllPeriodical();
  // The refresh takes place only with a watch bar and a live link; the monitored items are removed
  // in either case.
  return Update();
}

HRESULT CWatchAuto::put_LogFile(BSTR file, VARIANT page) {
  const std::string name = zo::AnsiFromBstr(file);
  const std::string extension = kbg::ExtensionOf(name);
  bool known = false;
  // The allowed extensions come from a string resource and are compared without regard to case. A
  // name without an extension never matches. The check precedes View(), so a refused name does not
  // make the bar.
  for (const std::string& allowed : RecordingExtensions(zaddin::LoadAddinString(11033)))
    if (!extension.empty() && zw::EqualNoCase(allowed, extension)) known = true;
  if (!known) return RefusedArgument(CLSID_Watches, "Watches");
  if (!View()) return S_OK;
  if (PageManager* list = WatchManager::Get().GetPageList(LenientPage(page, 0)))
    list->Recorder().SetFile(name, list->Recorder().Append());
  return S_OK;
}

HRESULT CWatchAuto::put_Docking(VARIANT_BOOL docked) { return dbgwin::ServicePutDocking(WatchBar(), docked); }
HRESULT CWatchAuto::get_Docking(VARIANT_BOOL* docked) { return dbgwin::ServiceGetDocking(WatchBar(), docked); }
// The property goes through the service's Visible, so scripts and users of the service change the
// same tool bar. Without the service the call has no effect.
HRESULT CWatchAuto::put_ToolBar(VARIANT_BOOL shown) {
  return Addin().service ? Addin().service->put_Visible(shown) : S_OK;
}
HRESULT CWatchAuto::get_ToolBar(VARIANT_BOOL* shown) {
  return Addin().service ? Addin().service->get_Visible(shown) : S_OK;
}
HRESULT CWatchAuto::put_Zoomed(VARIANT_BOOL on) { return dbgwin::ScriptPutZoomed(WatchBar(), pending, on); }
HRESULT CWatchAuto::get_Zoomed(VARIANT_BOOL* on) { return dbgwin::ScriptGetZoomed(WatchBar(), pending, on); }
HRESULT CWatchAuto::put_Iconic(VARIANT_BOOL on) { return dbgwin::ScriptPutIconic(WatchBar(), pending, on); }
HRESULT CWatchAuto::get_Iconic(VARIANT_BOOL* on) { return dbgwin::ScriptGetIconic(WatchBar(), pending, on); }

HRESULT CWatchAuto::Count(VARIANT page, LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  CExprView* view = View();
  if (!view) return S_OK;
  LONG value = -1;
  // The result is deliberately not tested: this method raises no page error, unlike those that use
  // StrictPage.
  IntegerOf(page, value);
  *count = view->ItemCount(static_cast<int>(value));
  return S_OK;
}

HRESULT CWatchAuto::get_BlockCount(SHORT* count) {
  if (!count) return E_POINTER;
  // A block count of -1 tells the script that the monitor could not supply one.
  if (!RamMonitor::Get().GetBlockCount(*count)) *count = -1;
  return S_OK;
}

HRESULT CWatchAuto::put_RefreshCycle(FLOAT seconds) {
  if (!View()) return S_OK;
  // The monitor counts in hundredths of a second, and adding 0.5 rounds to the nearest: 0.5 s
  // gives 50.5 and so 50, 0.126 s gives 13.1 and so 13. NaN, infinity, negative times and values
  // that do not fit a SHORT, such as 400 s, become 0, because converting them directly would be
  // undefined.
  const double units = static_cast<double>(seconds) * 100.0 + 0.5;
  RamMonitor::Get().SetCycle(static_cast<SHORT>(std::isfinite(units) && units < 32767.0 && units > 0.0 ? units : 0));
  return S_OK;
}

HRESULT CWatchAuto::get_RefreshCycle(FLOAT* seconds) {
  if (!seconds) return E_POINTER;
  if (!View()) return S_OK;
  *seconds = static_cast<FLOAT>(RamMonitor::Get().GetCycle()) / 100.0f;
  return S_OK;
}

HRESULT CWatchAuto::put_Logging(VARIANT page, VARIANT_BOOL on) {
  CExprView* view = View();
  if (!view) return S_OK;
  const int index = LenientPage(page, 0);
  CWatchPage* window = view->PageAt(index);
  PageManager* list = window ? window->Page() : nullptr;
  // Setting the state the page already has does nothing, so switching off twice does not export
  // twice.
  if (!list || list->IsRecording() == (on != VARIANT_FALSE)) return S_OK;
  // The log file has to be set before logging is switched, which is what put_LogFile is for.
  if (list->Recorder().File().empty()) return WatchesFailure(0, 3, 11455);
  if (on != VARIANT_FALSE) {
    list->SetRecording(true);
    return S_OK;
  }
  // Recording stops before the recorder writes its file, so the export works on a finished record.
  // A failed export is reported, but recording stays off.
  list->SetRecording(false);
  WatchErrorState::Instance().Reset();
  if (!list->Recorder().Export()) return FileFailure(E_FAIL);
  return S_OK;
}

HRESULT CWatchAuto::get_Logging(VARIANT page, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  // Asks the watch manager without going through View(). A page that does not exist reads as not
  // logging.
  PageManager* list = WatchManager::Get().GetPageList(LenientPage(page, 0));
  *on = list && list->IsRecording() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

namespace {

// Shared by the address, scope and type columns: the setter passed in changes one switch of the
// page, and the redraw makes it visible. A missing or unusable page means page 0.
template <class Set>
HRESULT PutSwitch(const VARIANT& page, VARIANT_BOOL on, Set set) {
  if (!View()) return S_OK;
  if (PageManager* list = WatchManager::Get().GetPageList(LenientPage(page, 0))) {
    set(*list, on != VARIANT_FALSE);
    list->Redraw();
  }
  return S_OK;
}

// The reading side. It does not call View(), and a page that does not exist reads as off.
template <class Get>
HRESULT GetSwitch(const VARIANT& page, VARIANT_BOOL* on, Get get) {
  if (!on) return E_POINTER;
  PageManager* list = WatchManager::Get().GetPageList(LenientPage(page, 0));
  *on = list && get(*list) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Lets 2, 8, 10 and 16 through and turns anything else into 0, so a radix of 7 is not an error.
SHORT KnownRadix(SHORT radix) { return radix == 2 || radix == 8 || radix == 10 || radix == 16 ? radix : 0; }

}  // namespace

HRESULT CWatchAuto::put_ShowAddress(VARIANT page, VARIANT_BOOL on) {
  return PutSwitch(page, on, [](PageManager& p, bool v) { p.SetShowAddress(v); });
}
HRESULT CWatchAuto::get_ShowAddress(VARIANT page, VARIANT_BOOL* on) {
  return GetSwitch(page, on, [](PageManager& p) { return p.ShowAddress(); });
}
HRESULT CWatchAuto::put_ShowScope(VARIANT page, VARIANT_BOOL on) {
  return PutSwitch(page, on, [](PageManager& p, bool v) { p.SetShowScope(v); });
}
HRESULT CWatchAuto::get_ShowScope(VARIANT page, VARIANT_BOOL* on) {
  return GetSwitch(page, on, [](PageManager& p) { return p.ShowScope(); });
}
HRESULT CWatchAuto::put_ShowType(VARIANT page, VARIANT_BOOL on) {
  return PutSwitch(page, on, [](PageManager& p, bool v) { p.SetShowType(v); });
}
HRESULT CWatchAuto::get_ShowType(VARIANT page, VARIANT_BOOL* on) {
  return GetSwitch(page, on, [](PageManager& p) { return p.ShowType(); });
}

HRESULT CWatchAuto::put_DefaultRadix(SHORT radix) {
  if (View()) WatchManager::Get().SetDefaultRadix(KnownRadix(radix));
  return S_OK;
}

HRESULT CWatchAuto::get_DefaultRadix(SHORT* radix) {
  if (!radix) return E_POINTER;
  // Called only for its effect of making the watch bar when there is none; the radix is read
  // whether or not that succeeds.
  View();
  *radix = WatchManager::Get().GetDefaultRadix();
  return S_OK;
}

HRESULT CWatchAuto::put_TriggerMode(VARIANT_BOOL on) {
  RamMonitor& monitor = RamMonitor::Get();
  // A script can switch only between modes 0 and 1. When the monitor is in another mode, the call
  // leaves it alone and still answers S_OK.
  if (monitor.GetMode() == 0 || monitor.GetMode() == 1) monitor.SetMode(on != VARIANT_FALSE ? 1 : 0, false);
  return S_OK;
}

HRESULT CWatchAuto::get_TriggerMode(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = RamMonitor::Get().GetMode() == 1 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// --- IWatch ---

bool CWatchItemAuto::Valid() const { return page && item && page->IndexOf(item) >= 0; }

HRESULT CWatchItemAuto::Update() {
  // An item that has left its page is no error for a script: this and most other members then do
  // nothing and answer S_OK.
  if (!Valid()) return S_OK;
  item->ClearChangeState();
  RedrawPage(page);
  return S_OK;
}

HRESULT CWatchItemAuto::put_Value(VARIANT value) {
  // While the link is suspended no value is written, and the script is not told.
  if (!Valid() || Addin().linkDown) return S_OK;
  CComVariant text;
  // Turns numbers and other simple types into text first, so 16 is handled as "16". A value that
  // has no text form, such as an array, is refused.
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return RefusedArgument(CLSID_Watch, "Watch");
  WatchErrorState& errors = WatchErrorState::Instance();
  // SetValueText returns nothing that is looked at here; its failure shows in the shared error
  // state. Resetting that state first keeps an older error from being taken for this one.
  errors.Reset();
  item->SetValueText(zo::AnsiFromBstr(text.bstrVal));
  if (FAILED(errors.Code())) return WatchFailure(2, 0, 11437);
  RedrawPage(page);
  return S_OK;
}

HRESULT CWatchItemAuto::get_Value(VARIANT* value) {
  if (!value) return E_POINTER;
  if (!Valid()) return S_OK;
  std::string text;
  item->GetValueText(text, false);
  // An output VARIANT holds nothing to free yet, so it is initialised and not cleared. The new
  // BSTR then belongs to the caller.
  VariantInit(value);
  value->vt = VT_BSTR;
  value->bstrVal = zo::BstrFromAnsi(text);
  return S_OK;
}

HRESULT CWatchItemAuto::put_RamTrace(VARIANT_BOOL on) {
  if (!Valid()) return S_OK;
  RamMonitor& monitor = RamMonitor::Get();
  if (on != VARIANT_FALSE) {
    // When the monitor does not take the item, the script gets message 11442 and the page stays as
    // it is. The item's pointers are collapsed only after it was accepted.
    if (!monitor.AddPeriodical(item)) return WatchFailure(2, 2, 11442);
    page->CollapsePointers(item);
  } else {
    monitor.RemovePeriodical(item);
  }
  RedrawPage(page);
  return S_OK;
}

HRESULT CWatchItemAuto::get_RamTrace(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = Valid() && RamMonitor::Get().IsPeriodical(item) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CWatchItemAuto::put_Radix(SHORT radix) {
  if (!Valid()) return S_OK;
  // An unsupported radix reaches the item as 0, the same filter that DefaultRadix uses.
  item->SetRadix(KnownRadix(radix));
  RedrawPage(page);
  return S_OK;
}

HRESULT CWatchItemAuto::get_Radix(SHORT* radix) {
  if (!radix) return E_POINTER;
  if (Valid()) *radix = item->GetRadix();
  return S_OK;
}

HRESULT CWatchItemAuto::put_Expanded(VARIANT_BOOL on) {
  if (!Valid()) return S_OK;
  // Only a composite that is still collapsed needs ExpandAll, and it comes before the state is
  // set. An item without members just gets its state.
  if (on == VARIANT_TRUE && item->AsComposite() && !item->GetExpandState()) page->ExpandAll(item);
  page->SetExpandState(on == VARIANT_TRUE ? 1 : 0, item);
  return S_OK;
}

HRESULT CWatchItemAuto::get_Expanded(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = Valid() && item->GetExpandState() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CWatchItemAuto::Delete(SHORT index) {
  // Unlike the item's other members, deleting an item that is gone is an error, so a script
  // notices a second Delete.
  if (!Valid())
    return dbgwin::ScriptFailure(Addin().cueService, CLSID_Watch, "Watch", ScriptResultCode(E_FAIL),
                                 zaddin::LoadAddinString(11363));
  // An index of -1 accepts any page. Any other value must be the page the item is on, so index 3
  // fails for an item on page 2.
  if (index != -1 && index != WatchManager::Get().PageIndexOf(page)) return WatchFailure(0, 3, 11438);
  page->RemoveItem(item);
  // With both pointers cleared, Valid() is false from now on and this object can no longer reach
  // the removed item.
  page = nullptr;
  item = nullptr;
  return S_OK;
}

HRESULT CWatchItemAuto::put_Trigger(VARIANT_BOOL on) {
  if (!Valid()) return S_OK;
  RamMonitor& monitor = RamMonitor::Get();
  // The second test is for an item that is already the trigger: it can still be switched off even
  // if the monitor would not accept it as a new one.
  if (!monitor.CanSetTrigger(item) && !monitor.IsTrigger(item)) return S_OK;
  if (on != VARIANT_FALSE)
    monitor.SetTriggerItem(item);
  else
    monitor.ClearTrigger(monitor.TriggerItem());
  RedrawPage(page);
  return S_OK;
}

HRESULT CWatchItemAuto::get_Trigger(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = Valid() && RamMonitor::Get().IsTrigger(item) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace exprview

// --- IAutoVariable ---

namespace exprview {

namespace {

// Makes the auto variable bar if there is none, as View() does for the watch bar. Null means there
// is no window to work on.
CAutoVarWnd* AutoWindow() {
  if (!GetAutoVarBar() || !Addin().autoVarBar) return nullptr;
  return Addin().autoVarBar->Window();
}

// The counterpart of PutSwitch for the auto variable window, which is treated as having one page,
// so no page argument is needed. Without a window the call still succeeds.
template <class Set>
HRESULT PutAutoSwitch(VARIANT_BOOL on, Set set) {
  CAutoVarWnd* window = AutoWindow();
  if (window && window->Page()) {
    set(*window->Page(), on != VARIANT_FALSE);
    window->RedrawItems();
  }
  return S_OK;
}

// Reading goes through AutoWindow(), so even a query may make the bar. Off is the answer when
// there is no window or page.
template <class Get>
HRESULT GetAutoSwitch(VARIANT_BOOL* on, Get get) {
  if (!on) return E_POINTER;
  CAutoVarWnd* window = AutoWindow();
  *on = window && window->Page() && get(*window->Page()) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// The top rows whose items have members.
std::vector<HTREEITEM> CompositeRows(CAutoVarWnd& window) {
  std::vector<HTREEITEM> rows;
  // Walks the siblings of the root row only; rows nested below them are not visited.
  for (HTREEITEM row = window.GetRootItem(); row; row = window.GetNextSiblingItem(row))
    if (VariableDecorator* item = window.DecoratorOf(row); item && item->AsComposite()) rows.push_back(row);
  return rows;
}

}  // namespace

HRESULT CAutoVariableAuto::Show() { return dbgwin::ScriptOpen(AutoVarBar(), pending); }
HRESULT CAutoVariableAuto::Close() { return Addin().autoVarService ? Addin().autoVarService->CloseWindow() : S_OK; }
HRESULT CAutoVariableAuto::Move(LONG x, LONG y, LONG width, LONG height) {
  // The same size rule as for the watch window: no width means no move, and no error either.
  if (width <= 0 || height < 0) return S_OK;
  return dbgwin::ServiceMoveWindow(AutoVarBar(), static_cast<SHORT>(x), static_cast<SHORT>(y),
                                   static_cast<SHORT>(width), static_cast<SHORT>(height));
}

HRESULT CAutoVariableAuto::SaveData(BSTR file) {
  CAutoVarWnd* window = AutoWindow();
  if (!window) return S_OK;
  std::string path;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetOutputFilePath", zo::AnsiFromBstr(file), path))
    return RefusedArgument(CLSID_AutoVariable, "AutoVariable");
  char separator = 0;
  // The extension picks the column separator, and one it does not know ends the call before a file
  // is written.
  if (!SeparatorOfExtension(path, separator)) return E_INVALIDARG;
  // "txt" gives the indented tree lines here.
  if (separator == '\t') separator = 0;
  if (zw::WriteTextFile(path, RowsText(*window, separator), true)) return S_OK;
  // The code equals ScriptArgumentCode(8, 0): 0 + 8 * 16 + 1 is 129, or 0x81.
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_AutoVariable, "AutoVariable", 0x4112A081,
                               zaddin::LoadAddinString(11362));
}

HRESULT CAutoVariableAuto::OutputLog() {
  if (CAutoVarWnd* window = AutoWindow()) window->LogRows();
  return S_OK;
}

HRESULT CAutoVariableAuto::put_Docking(VARIANT_BOOL docked) { return dbgwin::ServicePutDocking(AutoVarBar(), docked); }
HRESULT CAutoVariableAuto::get_Docking(VARIANT_BOOL* docked) { return dbgwin::ServiceGetDocking(AutoVarBar(), docked); }
HRESULT CAutoVariableAuto::put_ToolBar(VARIANT_BOOL shown) {
  return Addin().autoVarService ? Addin().autoVarService->put_Visible(shown) : S_OK;
}
HRESULT CAutoVariableAuto::get_ToolBar(VARIANT_BOOL* shown) {
  return Addin().autoVarService ? Addin().autoVarService->get_Visible(shown) : S_OK;
}
HRESULT CAutoVariableAuto::put_Zoomed(VARIANT_BOOL on) { return dbgwin::ScriptPutZoomed(AutoVarBar(), pending, on); }
HRESULT CAutoVariableAuto::get_Zoomed(VARIANT_BOOL* on) { return dbgwin::ScriptGetZoomed(AutoVarBar(), pending, on); }
HRESULT CAutoVariableAuto::put_Iconic(VARIANT_BOOL on) { return dbgwin::ScriptPutIconic(AutoVarBar(), pending, on); }
HRESULT CAutoVariableAuto::get_Iconic(VARIANT_BOOL* on) { return dbgwin::ScriptGetIconic(AutoVarBar(), pending, on); }

HRESULT CAutoVariableAuto::put_ShowType(VARIANT_BOOL on) {
  return PutAutoSwitch(on, [](PageManager& p, bool v) { p.SetShowType(v); });
}
HRESULT CAutoVariableAuto::get_ShowType(VARIANT_BOOL* on) {
  return GetAutoSwitch(on, [](PageManager& p) { return p.ShowType(); });
}
HRESULT CAutoVariableAuto::put_ShowAddress(VARIANT_BOOL on) {
  return PutAutoSwitch(on, [](PageManager& p, bool v) { p.SetShowAddress(v); });
}
HRESULT CAutoVariableAuto::get_ShowAddress(VARIANT_BOOL* on) {
  return GetAutoSwitch(on, [](PageManager& p) { return p.ShowAddress(); });
}
HRESULT CAutoVariableAuto::put_ShowScope(VARIANT_BOOL on) {
  return PutAutoSwitch(on, [](PageManager& p, bool v) { p.SetShowScope(v); });
}
HRESULT CAutoVariableAuto::get_ShowScope(VARIANT_BOOL* on) {
  return GetAutoSwitch(on, [](PageManager& p) { return p.ShowScope(); });
}

HRESULT CAutoVariableAuto::put_ExpandAll(VARIANT_BOOL on) {
  CAutoVarWnd* window = AutoWindow();
  if (!window) return E_FAIL;
  for (HTREEITEM row : CompositeRows(*window)) {
    // The tree control itself holds the expanded state, so rows the user has opened or closed by
    // hand are taken into account.
    const bool expanded = (window->GetItemState(row, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    // Rows already in the wanted state are skipped. TVE_COLLAPSERESET also removes the child rows
    // from the tree, so they must be inserted again when the row is next expanded.
    if ((on != VARIANT_FALSE) != expanded)
      window->Expand(row, on != VARIANT_FALSE ? TVE_EXPAND : (TVE_COLLAPSE | TVE_COLLAPSERESET));
  }
  return S_OK;
}

HRESULT CAutoVariableAuto::get_ExpandAll(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  CAutoVarWnd* window = AutoWindow();
  if (!window) return E_FAIL;
  // One collapsed row is enough for false. With no composite rows at all the answer is true.
  bool all = true;
  for (HTREEITEM row : CompositeRows(*window))
    if (!(window->GetItemState(row, TVIS_EXPANDED) & TVIS_EXPANDED)) all = false;
  *on = all ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace exprview
