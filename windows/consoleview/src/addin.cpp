/*
 * Ties the console window to the debugger shell. ConnectShell registers the command, its menu and
 * tool button, creates the service, script and font objects and starts the worker; DisconnectShell
 * takes worker, window and objects down in a fixed order. Both work on the one AddinState behind
 * Addin() and on the shared link behind Link(). Shell commands and script members act on the
 * window through Window, while HandleNotify turns debugger events into flags in the interpreter's
 * state. The font object keeps its settings in the registry, and Apply makes an existing text
 * window take them up.
 */
#include "addin.h"

#include <algorithm>
#include <cstring>

#include "cuehost/service.h"
#include "dbgwin/connect.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "dbgwin/windowservice.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "pilothub/manager.h"
#include "toolkit/mdiframe.h"
#include "win/kernel.h"
#include "win/registry.h"
#include "win/syscolor.h"
#include "worker.h"
#include "win/text.h"

namespace consoleview {

namespace {

constexpr UINT kSmallBitmap = 13761, kLargeBitmap = 13760, kCommandTextId = 13766, kMenuTextId = 13767,
               kToolTextId = 13771;
constexpr const char* kFontKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\ConsoleView\\Font";
constexpr IID kConsoleFontColorIid = zc::MakeGuid("{D149AB63-1B65-11D4-B712-0040264E7AF5}");

bool Flag(const VARIANT& v) { return dbgwin::NotifyFlag(v); }

// Falls back to 96 when there is no screen DC or it reports nothing useful, so callers can divide
// by the result.
LONG PixelsPerInch() {
  HDC dc = ::GetDC(HWND());
  LONG ppi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ::ReleaseDC(HWND(), dc);
  return ppi > 0 ? ppi : 96;
}

// Limits instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
SHORT Clamp16(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); }

}  // namespace

AddinState& Addin() {
  static AddinState state;
  return state;
}

// Gives an empty title as long as the bar has no window.
std::string ConsoleTitle() {
  CString text;
  if (Addin().bar && Addin().bar->m_hWnd) Addin().bar->GetWindowText(text);
  return static_cast<LPCSTR>(text);
}

std::string ConsoleFontFace(int& points) {
  // The cast down is valid because ConnectShell stores nothing but a CConsoleFontColor in this
  // pointer. Before that, the same face and size are given as by GetDefaultFontAndSize.
  auto* font = static_cast<CConsoleFontColor*>(Addin().fontColor);
  if (!font) {
    points = 10;
    return "FixedSys";
  }
  points = font->Points();
  return font->Face();
}

HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT&) {
  AddinState& state = Addin();
  // Null before ConnectShell has made the link and after DisconnectShell has dropped it; the cases
  // that use it test it first.
  ConsoleState* console = Link() ? &Link()->Interpreter().State() : nullptr;
  switch (id) {
    case 0x200D: {
      zc::ComPtr<pilothub::IManager> manager;
      if (!dbgwin::LookupObject(state.app, "PilotHubLib.Manager", pilothub::IID_IManager,
                                reinterpret_cast<void**>(manager.GetAddressOf())))
        break;
      Window::KeepOpen(manager.Get(), {"ConsoleView"}, Flag(v1));
      break;
    }
    case 0x2003:
    case 0x2500:
      // Only raises a flag in the interpreter's state; nothing is stopped from here. A hidden
      // window leaves the flag alone.
      if (Window::Visible() && console) console->interrupt = true;
      break;
    case 0x2011:
      // The exchange reads and clears the mark in one step, so one pending go moves the focus
      // once. It stands last in the condition, so a hidden window does not use the mark up.
      if (Window::Visible() && console && console->goPending.exchange(false)) state.bar->FocusInput();
      break;
    case 0x2400:
      // LinkSuspended gives true for code 6, false for 7 and no value otherwise; without a value
      // the present suspend state stays.
      if (const auto down = dbgwin::LinkSuspended(v1); down && Window::Visible() && console) console->suspend = *down;
      break;
    default:
      break;
  }
  return S_OK;
}

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  // Steps that are checked end the connection with S_FALSE when refused. What earlier steps stored
  // in the state is not undone here but left to DisconnectShell.
  AddinState& state = Addin();
  state.app = app;
  // The bitmaps are registered on the first connection only; the command, menu and objects below
  // are set up on each one.
  if (first) {
    LONG ids[] = {kWindowCommand};
    LONG ok = FALSE;
    const LONG module = static_cast<LONG>(zaddin::AddinResourceHandle().v);
    // The shell answers twice, by HRESULT and through ok, and both must agree before the step
    // counts as done.
    if (FAILED(app->SetBitmapInfo(module, kSmallBitmap, kLargeBitmap, ids, 1, cookie, &ok)) || !ok) return S_FALSE;
  }
  {
    LONG ok = FALSE;
    CComBSTR text(zaddin::LoadAddinString(kCommandTextId));
    if (FAILED(app->AddCommand(text, kWindowCommand, TRUE, cookie, &ok)) || !ok) return S_FALSE;
  }
  {
    LONG ok = FALSE, ids[] = {kWindowCommand};
    CComBSTR menu(zaddin::LoadAddinString(kMenuTextId)), tool(zaddin::LoadAddinString(kToolTextId));
    app->InsertMenu(menu, 0, 0x400, kWindowCommand, TRUE, cookie, &ok);
    app->EntrySystemToolButton(59401, tool, 0, 0, kWindowCommand, cookie, &ok);
    // The menu and tool button calls above are not checked, and they share this variable. It is
    // reset so that their answer cannot pass for that of the category call.
    ok = FALSE;
    if (FAILED(app->SetCommandCategory(menu, ids, 1, cookie, &ok)) || !ok) return S_FALSE;
  }
  if (!dbgwin::MakeOfferedObject<CService>("Service", IID_IService, state.service) ||
      !dbgwin::MakeOfferedObject<CConsoleViewAuto>("ConsoleView", IID_IConsoleView, state.automation))
    return S_FALSE;
  {
    auto font = zc::MakeObject<CConsoleFontColor>();
    if (!font) return S_FALSE;
    font->Load();
    state.fontColor = static_cast<zaddin::IFontColor*>(font.Get());
    // The local pointer gives up its reference at the end of the block; this one belongs to the
    // state and keeps the object alive.
    state.fontColor->AddRef();
    zaddin::OfferObject("FontColor", state.fontColor);
  }
  // From here on HandleNotify finds a console. The link is made before the worker is started and
  // records the id of the connecting thread.
  Link() = std::make_shared<ConsoleLink>(app, GetCurrentThreadId());
  if (!StartConsoleWorker()) return S_FALSE;
  Link()->Interpreter().ResetConsoleState();
  Link()->Interpreter().InitConsoleDirectory();
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  // A worker waiting for the bar to show its output is let go first: the
  // UI thread shows nothing while it waits for the worker to end.
  if (Link()) Link()->SetBar(HWND());
  // The worker ends before the window and the link are taken away, so it cannot be left running
  // without them.
  StopConsoleWorker();
  Window::Destroy();
  Link().reset();
  dbgwin::ReleaseObject(state.automation);
  state.ReleaseCore();
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kWindowCommand) Window::Toggle();
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  // Flags of 0 are given for any id other than the window's own command.
  flags = id == kWindowCommand ? Window::CommandFlags() : 0;
}

// --- CConsoleViewAuto ---

HRESULT CConsoleViewAuto::OpenWindow() { return dbgwin::ScriptOpen(Window::Access(), Addin().pending); }
HRESULT CConsoleViewAuto::CloseWindow() { return dbgwin::ServiceCloseWindow(Window::Access()); }
HRESULT CConsoleViewAuto::MoveWindow(LONG x, LONG y, LONG width, LONG height) {
  return dbgwin::ServiceMoveWindow(Window::Access(), Clamp16(x), Clamp16(y), Clamp16(width), Clamp16(height));
}
HRESULT CConsoleViewAuto::SaveLog(BSTR file) {
  // Without a window there is no log: the call succeeds and writes no file.
  if (!Window::Made()) return S_OK;
  zc::ComPtr<IUnknown> cue;
  if (!dbgwin::LookupObject(Addin().app, cuehost::kServiceObjectName, cuehost::IID_IService,
                            reinterpret_cast<void**>(cue.GetAddressOf())))
    return E_FAIL;
  std::string path;
  // The script's file name is first turned into a path by the cue service's GetOutputFilePath; if
  // that fails, the failure is reported through the same service and nothing is saved.
  if (!dbgwin::ScriptFilePath(cue.Get(), "GetOutputFilePath", zo::AnsiFromBstr(file), path))
    return dbgwin::ScriptFailure(cue.Get(), IID_IConsoleView, "ConsoleView", 0x4100A001u);
  return Addin().bar->TextWindow()->SaveToFile(path) ? S_OK : E_FAIL;
}
HRESULT CConsoleViewAuto::get_Docking(VARIANT_BOOL* docked) {
  return dbgwin::ServiceGetDocking(Window::Access(), docked);
}
HRESULT CConsoleViewAuto::put_Docking(VARIANT_BOOL docked) {
  return dbgwin::ServicePutDocking(Window::Access(), docked);
}
// Visibility goes through the service object, so it relies on the one ConnectShell created; the
// neighbouring members use the window access directly.
HRESULT CConsoleViewAuto::get_Visible(VARIANT_BOOL* visible) { return Addin().service->get_Visible(visible); }
HRESULT CConsoleViewAuto::put_Visible(VARIANT_BOOL visible) { return Addin().service->put_Visible(visible); }
HRESULT CConsoleViewAuto::get_Zoomed(VARIANT_BOOL* zoomed) {
  return dbgwin::ScriptGetZoomed(Window::Access(), Addin().pending, zoomed);
}
HRESULT CConsoleViewAuto::put_Zoomed(VARIANT_BOOL zoomed) {
  return dbgwin::ScriptPutZoomed(Window::Access(), Addin().pending, zoomed);
}
HRESULT CConsoleViewAuto::get_Iconic(VARIANT_BOOL* iconic) {
  return dbgwin::ScriptGetIconic(Window::Access(), Addin().pending, iconic);
}
HRESULT CConsoleViewAuto::put_Iconic(VARIANT_BOOL iconic) {
  return dbgwin::ScriptPutIconic(Window::Access(), Addin().pending, iconic);
}

// --- CConsoleFontColor ---

HRESULT CConsoleFontColor::QueryInterfaceExtra(REFIID riid, void** ppv) {
  // Answers one further interface id with the IFontColor pointer, counted as QueryInterface
  // requires.
  if (riid != kConsoleFontColorIid) return E_NOINTERFACE;
  AddRef();
  *ppv = static_cast<zaddin::IFontColor*>(this);
  return S_OK;
}

// Everything is zeroed first, and zero or an empty face then means "not stored", which the
// fallbacks at the end look for.
void CConsoleFontColor::Load() {
  face_.clear();
  height_ = min_ = max_ = 0;
  HKEY key{};
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kFontKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char name[256] = {};
    // One byte less than the buffer is offered, so the last one stays zero: a registry string need
    // not come back terminated.
    DWORD size = sizeof name - 1, type = 0;
    if (RegQueryValueExA(key, "FontName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
      face_.assign(name, strnlen(name, std::min<std::size_t>(size, 31)));
    // Leaves out unchanged if the value is missing or is not a REG_DWORD.
    auto number = [&](const char* value, LONG& out) {
      DWORD v = 0, n = sizeof v, t = 0;
      if (RegQueryValueExA(key, value, nullptr, &t, reinterpret_cast<BYTE*>(&v), &n) == ERROR_SUCCESS && t == REG_DWORD)
        out = static_cast<LONG>(v);
    };
    LONG points = 0;
    number("FontSize", points);
    // A negative height asks for the character height, without internal leading: 12 points at 96
    // pixels per inch give -16.
    if (points) height_ = -(points * PixelsPerInch() / 72);
    number("FontMin", min_);
    number("FontMax", max_);
    RegCloseKey(key);
  }
  // Face and size stand or fall together: a stored face without a usable size is replaced too.
  if (face_.empty() || height_ == 0) {
    face_ = "FixedSys";
    height_ = -13;
  }
  if (max_ == 0) max_ = 24;
  if (min_ == 0) min_ = 8;
}

// The way back from pixels to points, in whole numbers: a height of -16 at 96 pixels per inch
// gives 12.
LONG CConsoleFontColor::Points() const { return std::abs(height_) * 72 / PixelsPerInch(); }

HRESULT CConsoleFontColor::GetSizeMinMax(LONG* pMin, LONG* pMax) {
  if (!pMin || !pMax) return E_POINTER;
  *pMin = min_;
  *pMax = max_;
  return S_OK;
}
HRESULT CConsoleFontColor::GetItemCount(LONG* pCount) {
  // No named items are offered, so GetItemName has only a null name to give.
  if (!pCount) return E_POINTER;
  *pCount = 0;
  return S_OK;
}
HRESULT CConsoleFontColor::GetItemName(LONG, BSTR* pName) {
  if (pName) *pName = nullptr;
  return S_OK;
}
HRESULT CConsoleFontColor::GetFontAndSize(VARIANT_BOOL* pFixed, BSTR* pFace, LONG* pPoints) {
  // Each out pointer may be null here, unlike in GetSizeMinMax. The face is a new BSTR that the
  // caller has to free.
  if (pFixed) *pFixed = VARIANT_TRUE;
  if (pFace) *pFace = zo::BstrFromAnsi(face_);
  if (pPoints) *pPoints = Points();
  return S_OK;
}
HRESULT CConsoleFontColor::SetFontAndSize(BSTR faceName, LONG pointSize) {
  // Cut to 31 characters, the most a LOGFONT face name holds beside its terminator; Load applies
  // the same limit.
  face_ = zo::AnsiFromBstr(faceName).substr(0, 31);
  height_ = -(pointSize * PixelsPerInch() / 72);
  HKEY key{};
  // The new font already holds in memory, so a key that cannot be opened still gives S_OK; the
  // choice is then just not stored.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kFontKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return S_OK;
  RegSetValueExA(key, "FontName", 0, REG_SZ, reinterpret_cast<const BYTE*>(face_.c_str()),
                 static_cast<DWORD>(face_.size() + 1));
  // The size limits are stored along with the size, in the order of the names below; the two
  // arrays are matched by index.
  const DWORD values[] = {static_cast<DWORD>(pointSize), static_cast<DWORD>(min_), static_cast<DWORD>(max_)};
  const char* names[] = {"FontSize", "FontMin", "FontMax"};
  for (int i = 0; i < 3; ++i)
    RegSetValueExA(key, names[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[i]), sizeof(DWORD));
  RegCloseKey(key);
  return S_OK;
}
// The console has no colours of its own to set: this and the other colour members answer S_FALSE
// and leave the out values unwritten.
HRESULT CConsoleFontColor::GetForeColor(LONG*, LONG*, LONG*, LONG) { return S_FALSE; }
HRESULT CConsoleFontColor::GetBackColor(LONG*, LONG*, LONG*, LONG) { return S_FALSE; }
HRESULT CConsoleFontColor::SetForeColor(LONG, LONG, LONG, LONG) { return S_FALSE; }
HRESULT CConsoleFontColor::SetBackColor(LONG, LONG, LONG, LONG) { return S_FALSE; }
HRESULT CConsoleFontColor::Apply() {
  // Without a bar or text window there is nothing to refresh, and that counts as success.
  if (Addin().bar && Addin().bar->TextWindow()) Addin().bar->TextWindow()->Refresh(CConsoleViewWnd::kRefreshFont);
  return S_OK;
}
namespace {
HRESULT SysColour(int index, LONG* r, LONG* g, LONG* b) {
  if (!r || !g || !b) return E_POINTER;
  // The colour is packed with red in the lowest byte: 0x00C08040 comes apart as red 64, green 128
  // and blue 192.
  const DWORD c = GetSysColor(index);
  *r = static_cast<LONG>(c & 0xFF);
  *g = static_cast<LONG>((c >> 8) & 0xFF);
  *b = static_cast<LONG>((c >> 16) & 0xFF);
  return S_OK;
}
}  // namespace
HRESULT CConsoleFontColor::GetAutoForeColor(LONG* r, LONG* g, LONG* b, LONG) {
  return SysColour(COLOR_WINDOWTEXT, r, g, b);
}
HRESULT CConsoleFontColor::GetAutoBackColor(LONG* r, LONG* g, LONG* b, LONG) {
  return SysColour(COLOR_WINDOW, r, g, b);
}
// Gives the fixed defaults, whatever font is loaded or set at the moment.
HRESULT CConsoleFontColor::GetDefaultFontAndSize(VARIANT_BOOL* pFixed, BSTR* pFace, LONG* pPoints) {
  if (pFixed) *pFixed = VARIANT_TRUE;
  if (pFace) *pFace = zo::BstrFromAnsi("FixedSys");
  if (pPoints) *pPoints = 10;
  return S_OK;
}
HRESULT CConsoleFontColor::GetDefaultForeColor(LONG*, LONG*, LONG*, LONG) { return S_FALSE; }
HRESULT CConsoleFontColor::GetDefaultBackColor(LONG*, LONG*, LONG*, LONG) { return S_FALSE; }
HRESULT CConsoleFontColor::GetWindowName(BSTR* pName) {
  if (!pName) return E_POINTER;
  *pName = zo::BstrFromAnsi(zaddin::LoadAddinString(kBarId));
  return S_OK;
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_CONSOLEVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IConsoleView, ZELT_CONSOLEVIEW_AUTO_MEMBERS)

namespace {

// Pairs each class id with the class that serves it, its name and its threading model.
const zc::ClassEntry kConsoleViewClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Apartment"),
    zc::ClassOf<CService>(CLSID_Service, "Service").Threading("Both"),
    zc::ClassOf<CConsoleViewAuto>(CLSID_ConsoleView, "ConsoleView").Threading("Apartment"),
    zc::ClassOf<CConsoleFontColor>(CLSID_FontColor, "FontColor").Threading("Both"),
};

}  // namespace

// Stands after the table it is built from, since objects within one file are initialized in the
// order of their definition.
const zc::ServerInfo kConsoleViewServer = zc::MakeServerInfo("ConsoleView", LIBID_ConsoleView, kConsoleViewClasses);

}  // namespace consoleview
