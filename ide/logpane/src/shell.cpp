/*
 * Ties the output pane to the host: loads its settings from the registry, registers commands and
 * menu entries, offers the service, font and output objects, and puts the docking bar on the main
 * frame. ConnectShell does this in order and DisconnectShell takes it down, both working on the
 * one LogPaneShell. CLogFontColor edits the settings held by OutputWindow, and its Apply carries
 * them to the panes and the registry. The host's later requests arrive through kCommandHooks, and
 * the notification after startup collects the services of other add-ins.
 */
#include "shell.h"

#include <cstdlib>

#include "addin/hostservice.h"
#include "bar.h"
#include "cuehost/service.h"
#include "faulthelp/service.h"
#include "hostservice.h"
#include "idekit/hostcommands.h"
#include "kitbag/convert.h"
#include "kitbag/cpufamily.h"
#include "kitbag/program.h"
#include "win/profile.h"
#include "logpaneobjects.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "outputwnd.h"
#include "pane.h"
#include "projhub/iservice.h"
#include "tabwnd.h"
#include "win/registry.h"
#include "win/text.h"

namespace logpane {

namespace {

constexpr LONG kNotifyStartupDone = 4108;
constexpr const char* kLogPaneKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\LogPane\\";
// Bounds each item index and the registry loops. The items array in the settings and the name
// strings from 4115 on have to reach this far.
constexpr LONG kItemCount = 6;

// What the add-in holds between connect and disconnect. The interface pointers are held references
// that are given up with DropHeld; the bar is owned outright and deleted.
struct LogPaneShell {
  IService* service = nullptr;
  IOutput* output = nullptr;
  zaddin::IFontColor* fontColor = nullptr;
  cuehost::IService* script = nullptr;
  faulthelp::IService* help = nullptr;
  projhub::IService* project = nullptr;
  COutputDocking* bar = nullptr;
};

LogPaneShell& PaneShell() {
  static LogPaneShell shell;
  return shell;
}

// The built-in items, for the defaults.
const OutputSettings& DefaultSettings() {
  // A default-constructed OutputSettings holds the built-in values. It is const and separate from
  // the live settings, so edits never reach it.
  static const OutputSettings defaults;
  return defaults;
}

// "%d" of a COLORREF; -1 for automatic.
std::string ColourText(COLORREF colour) {
  return std::to_string(colour == 0xFFFFFFFF ? -1 : static_cast<LONG>(colour));
}

// A stored colour: "r,g,b" or a decimal COLORREF (-1 automatic).
COLORREF ParseColour(std::string text) {
  // "255,0,0" is turned into "255;0;0", the separator handed to StringToRGB. Text without a comma
  // is taken as the decimal number ColourText writes.
  if (text.find(',') != std::string::npos) {
    for (char& c : text)
      if (c == ',') c = ';';
    return StringToRGB(text.c_str());
  }
  // "255" gives 0x000000FF, which is pure red as a COLORREF, and "-1" gives 0xFFFFFFFF, the
  // automatic colour.
  return static_cast<COLORREF>(std::atol(text.c_str()));
}

// Reads a value as text whether it is stored as a string or a number: a REG_DWORD of 14 comes back
// as "14". A value that does not fit the buffer makes the query fail and counts as missing.
bool ReadValue(HKEY key, const char* name, std::string& text) {
  char buffer[512] = {};
  DWORD size = sizeof buffer, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return false;
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD value = 0;
    std::memcpy(&value, buffer, sizeof value);
    text = std::to_string(value);
  } else {
    // The registry does not promise a terminating zero on stored strings, so the length is bounded
    // by the buffer.
    text.assign(buffer, strnlen(buffer, sizeof buffer));
  }
  return true;
}

// Null means the key could not be opened; otherwise the caller closes it. With create a missing
// key is made and opened for writing, without it a missing key is simply a failure.
HKEY OpenPaneKey(const char* sub, bool create) {
  const std::string path = std::string(kLogPaneKey) + sub;
  HKEY key = nullptr;
  const LONG rc =
      create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
             : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  return rc == ERROR_SUCCESS ? key : nullptr;
}

void WriteText(HKEY key, const char* name, const std::string& text) {
  // The size of a REG_SZ value includes its terminating zero, hence the + 1.
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
}

void WriteNumber(HKEY key, const char* name, LONG value) {
  const DWORD data = static_cast<DWORD>(value);
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

bool ValidItem(LONG index) { return index >= 0 && index < kItemCount; }

void SplitColour(COLORREF colour, LONG* red, LONG* green, LONG* blue) {
  if (!red || !green || !blue) return;
  // Automatic is told to callers as -1 in all three parts, which no real colour gives, since those
  // parts run from 0 to 255. JoinColour turns it back.
  if (colour == 0xFFFFFFFF) {
    *red = *green = *blue = -1;
    return;
  }
  *red = GetRValue(colour);
  *green = GetGValue(colour);
  *blue = GetBValue(colour);
}

COLORREF JoinColour(LONG red, LONG green, LONG blue) {
  if (red == -1 && green == -1 && blue == -1) return 0xFFFFFFFF;
  // Parts above 255 wrap: 300 becomes 44. A -1 means automatic only when all three parts are -1.
  return RGB(red % 256, green % 256, blue % 256);
}

// An item's colour of the settings, split; E_INVALIDARG for an index
// outside the items.
HRESULT ItemColour(const OutputSettings& settings, LONG index, COLORREF ColourItem::*field, LONG* red, LONG* green,
                   LONG* blue) {
  // The member pointer chooses among the colours of an item, so one function serves the text, back
  // and automatic getters, for live and default settings alike.
  if (!ValidItem(index)) return E_INVALIDARG;
  SplitColour(settings.items[index].*field, red, green, blue);
  return S_OK;
}

HRESULT SetItemColour(LONG index, COLORREF ColourItem::*field, LONG red, LONG green, LONG blue) {
  if (!ValidItem(index)) return E_INVALIDARG;
  // Only the settings in memory change here. The panes and the registry follow when Apply is
  // called.
  OutputWindow::Get().settings.items[index].*field = JoinColour(red, green, blue);
  return S_OK;
}

HRESULT ReturnText(BSTR* out, const std::string& text) {
  if (!out) return E_POINTER;
  *out = zo::BstrFromAnsi(text);
  return S_OK;
}

void ApplyToPanes() {
  for (SECEditCtrlCustom* pane : OutputWindow::Get().Panes()) pane->ApplyFontAndColors();
}

// Registers the commands, the menu and the tool button with the host.
HRESULT RegisterCommands(zaddin::IApplication* app, bool first, LONG cookie) {
  HINSTANCE resources = LogPaneResources();
  const LONG instance = static_cast<LONG>(resources.v);
  LONG result = 0;
  // The bitmaps are registered on the first connect only; the commands below are added each time.
  if (first) {
    LONG ids[] = {ID_LOGPANE_TOGGLE};
    if (FAILED(app->SetBitmapInfo(instance, 4100, 4101, ids, 1, cookie, &result))) return S_FALSE;
  }
  struct Entry {
    LONG id;
    // Set for entries whose resource text has two parts split by a line break, where only the part
    // after it becomes the name: "Show the next tab\nNext Tab" gives "Next Tab". Text without a
    // break is used whole.
    bool afterBreak;
    LONG flag;
  };
  const Entry entries[] = {{ID_LOGPANE_TOGGLE, false, TRUE},
                           {ID_LOGPANE_NEXT_MESSAGE, true, FALSE},
                           {ID_LOGPANE_PREVIOUS_MESSAGE, true, FALSE},
                           {ID_LOGPANE_NEXT_TAB, true, TRUE}};
  for (const Entry& e : entries) {
    std::string text = LogPaneText(e.id == ID_LOGPANE_TOGGLE ? 4113 : static_cast<UINT>(e.id));
    if (e.afterBreak) {
      const std::size_t br = text.find('\n');
      if (br != std::string::npos) text = text.substr(br + 1);
    }
    BSTR name = zo::BstrFromAnsi(text);
    const HRESULT hr = app->AddCommand(name, e.id, e.flag, cookie, &result);
    // Freed before the result is looked at, so the early return does not leak the string.
    SysFreeString(name);
    if (FAILED(hr)) return S_FALSE;
  }
  idekit::InsertMenuWithCategory(app, LogPaneText(4114), 0, 1024, ID_LOGPANE_TOGGLE, FALSE,
                                 {ID_LOGPANE_TOGGLE, ID_LOGPANE_NEXT_TAB}, cookie);
  idekit::SetCommandCategory(app, LogPaneText(4111), {ID_LOGPANE_NEXT_MESSAGE, ID_LOGPANE_PREVIOUS_MESSAGE}, cookie);
  idekit::AddStandardButtons(app, {ID_LOGPANE_TOGGLE}, cookie);
  app->AddKeyBinding(instance, 4104, cookie, &result);
  return S_OK;
}

// The help folder beside the program's and the builder's CheckStatus.
void ReadHelpSettings() {
  OutputSettings& settings = OutputWindow::Get().settings;
  std::string program = KbgGetProgramPath();
  // Keeps everything up to and including the last separator: "C:\App\bin\ide.exe" becomes
  // "C:\App\bin\", and the help folder "C:\App\bin\..\config\Help". Without a separator npos + 1
  // wraps to 0 and the folder part is empty.
  program = program.substr(0, program.find_last_of("\\/") + 1);
  settings.helpFolder = program + "..\\config\\Help";
  const std::string builder = static_cast<const char*>(KbgGetBuilderConfigPath());
  // A missing entry or file counts as 1.
  settings.checkStatus = static_cast<LONG>(GetPrivateProfileIntA("LOGPANE", "CheckStatus", 1, builder.c_str()));
}

}  // namespace

void ReadLogPaneSettings() {
  OutputSettings& settings = OutputWindow::Get().settings;
  // If the Font key cannot be opened, the font settings keep the values they have.
  if (HKEY key = OpenPaneKey("Font", false)) {
    std::string text;
    // The name comes from the registry if one is stored, else from the resources, else from the
    // built-in defaults.
    settings.fontName = ReadValue(key, "FontName", text) && !text.empty() ? text : LogPaneText(4112);
    if (settings.fontName.empty()) settings.fontName = DefaultSettings().fontName;
    const auto number = [&](const char* name, LONG fallback) {
      std::string value;
      // A missing value, text that is no number and a stored 0 all end as 0 here and take the
      // fallback.
      const LONG n = ReadValue(key, name, value) ? std::atol(value.c_str()) : 0;
      return n != 0 ? n : fallback;
    };
    settings.fontSize = number("FontSize", 14);
    settings.fontMin = number("FontMin", 7);
    settings.fontMax = number("FontMax", 72);
    RegCloseKey(key);
  }
  HKEY fore = OpenPaneKey("ForeColor", false);
  HKEY back = OpenPaneKey("BackColor", false);
  for (LONG i = 0; i < kItemCount; ++i) {
    const std::string name = "Item" + std::to_string(i);
    std::string text;
    // An item that is missing or empty keeps its current colour, so reading again does not bring
    // back defaults. Either key may be null if it was never written.
    if (fore && ReadValue(fore, name.c_str(), text) && !text.empty()) settings.items[i].text = ParseColour(text);
    if (back && ReadValue(back, name.c_str(), text) && !text.empty()) settings.items[i].back = ParseColour(text);
  }
  if (fore) RegCloseKey(fore);
  if (back) RegCloseKey(back);
}

void WriteLogPaneSettings() {
  const OutputSettings& settings = OutputWindow::Get().settings;
  if (HKEY key = OpenPaneKey("Font", true)) {
    WriteText(key, "FontName", settings.fontName);
    WriteNumber(key, "FontSize", settings.fontSize);
    WriteNumber(key, "FontMin", settings.fontMin);
    WriteNumber(key, "FontMax", settings.fontMax);
    RegCloseKey(key);
  }
  const char* subs[] = {"ForeColor", "BackColor", "ForeColorDefault", "BackColorDefault"};
  // Index s pairs a key with a colour: s = 2 writes autoText under "ForeColorDefault". The order
  // of subs and of values has to stay the same. ReadLogPaneSettings reads back only the first two
  // keys.
  for (int s = 0; s < 4; ++s) {
    HKEY key = OpenPaneKey(subs[s], true);
    if (!key) continue;
    for (LONG i = 0; i < kItemCount; ++i) {
      const ColourItem& item = settings.items[i];
      const COLORREF values[] = {item.text, item.back, item.autoText, item.autoBack};
      WriteText(key, ("Item" + std::to_string(i)).c_str(), ColourText(values[s]));
    }
    RegCloseKey(key);
  }
}

// ---- FontColor

HRESULT CLogFontColor::GetSizeMinMax(LONG* pMin, LONG* pMax) {
  if (!pMin || !pMax) return E_POINTER;
  *pMin = OutputWindow::Get().settings.fontMin;
  *pMax = OutputWindow::Get().settings.fontMax;
  return S_OK;
}

HRESULT CLogFontColor::GetItemCount(LONG* pCount) {
  if (!pCount) return E_POINTER;
  *pCount = kItemCount;
  return S_OK;
}

HRESULT CLogFontColor::GetItemName(LONG nIndex, BSTR* pName) {
  if (!ValidItem(nIndex)) return E_INVALIDARG;
  // The names lie in a row in the resources, from 4115 for item 0 to 4120 for item 5.
  return ReturnText(pName, LogPaneText(static_cast<UINT>(4115 + nIndex)));
}

HRESULT CLogFontColor::GetFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) {
  if (!pFixedPitchOnly || !pPointSize) return E_POINTER;
  *pFixedPitchOnly = VARIANT_TRUE;
  *pPointSize = OutputWindow::Get().settings.fontSize;
  // The face name pointer is tested last, inside ReturnText, so a null one gives E_POINTER after
  // the other two values have been written.
  return ReturnText(pFaceName, OutputWindow::Get().settings.fontName);
}

HRESULT CLogFontColor::SetFontAndSize(BSTR faceName, LONG pointSize) {
  OutputSettings& settings = OutputWindow::Get().settings;
  // Open panes keep their old font until Apply runs.
  settings.fontName = zo::AnsiFromBstr(faceName);
  settings.fontSize = pointSize;
  return S_OK;
}

HRESULT CLogFontColor::GetForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColour(OutputWindow::Get().settings, nIndex, &ColourItem::text, pRed, pGreen, pBlue);
}

HRESULT CLogFontColor::GetBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColour(OutputWindow::Get().settings, nIndex, &ColourItem::back, pRed, pGreen, pBlue);
}

HRESULT CLogFontColor::SetForeColor(LONG red, LONG green, LONG blue, LONG nIndex) {
  return SetItemColour(nIndex, &ColourItem::text, red, green, blue);
}

HRESULT CLogFontColor::SetBackColor(LONG red, LONG green, LONG blue, LONG nIndex) {
  return SetItemColour(nIndex, &ColourItem::back, red, green, blue);
}

HRESULT CLogFontColor::Apply() {
  // Brings edits made through the setters to the panes and then stores them. Without this call
  // they last only until the settings are read again from stored values or the add-in goes away.
  ApplyToPanes();
  WriteLogPaneSettings();
  return S_OK;
}

HRESULT CLogFontColor::GetAutoForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColour(OutputWindow::Get().settings, nIndex, &ColourItem::autoText, pRed, pGreen, pBlue);
}

HRESULT CLogFontColor::GetAutoBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColour(OutputWindow::Get().settings, nIndex, &ColourItem::autoBack, pRed, pGreen, pBlue);
}

HRESULT CLogFontColor::GetDefaultFontAndSize(VARIANT_BOOL*, BSTR* pFaceName, LONG* pPointSize) {
  if (!pPointSize) return E_POINTER;
  *pPointSize = 14;
  return ReturnText(pFaceName, "FixedSys");
}

HRESULT CLogFontColor::GetDefaultForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  // Reads the built-in settings, so the answer stays the same whatever the setters have changed.
  return ItemColour(DefaultSettings(), nIndex, &ColourItem::text, pRed, pGreen, pBlue);
}

HRESULT CLogFontColor::GetDefaultBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColour(DefaultSettings(), nIndex, &ColourItem::back, pRed, pGreen, pBlue);
}

HRESULT CLogFontColor::GetWindowName(BSTR* pName) { return ReturnText(pName, LogPaneText(4111)); }

// ---- Connect

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  LogPaneShell& shell = PaneShell();
  // This comes first because the steps after it load their texts from the resources, starting with
  // the fallback font name in ReadLogPaneSettings.
  if (HINSTANCE resources = zaddin::AddinResourceHandle()) SetResourceModule(resources);
  ReadLogPaneSettings();
  ReadHelpSettings();
  if (RegisterCommands(app, first, cookie) != S_OK) return S_FALSE;
  // Objects left from an earlier connect are given up before the pointers are overwritten,
  // otherwise their references would be lost.
  zaddin::DropHeld(shell.service);
  zaddin::DropHeld(shell.output);
  zaddin::DropHeld(shell.fontColor);
  shell.service = zaddin::MakeOffered<CService, IService>("Service");
  shell.fontColor = zaddin::MakeOffered<CLogFontColor, zaddin::IFontColor>("FontColor");
  shell.output = zaddin::MakeOffered<COutput, IOutput>("Output");
  // On failure the objects that were made stay in the shell, and the next connect or
  // DisconnectShell drops them.
  if (!shell.service || !shell.fontColor || !shell.output) return S_FALSE;
  // The bar goes on the host's docking frame; a host without one (no
  // user interface) gets the service without a window.
  if (auto* frame = dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd())) {
    shell.bar = new COutputDocking;
    // If the window cannot be made, the pointer is set back to null so that DisconnectShell does
    // not touch a deleted bar.
    if (!shell.bar->CreateBar(frame, LogPaneText(4111).c_str(), 0xE830)) {
      delete shell.bar;
      shell.bar = nullptr;
      return S_FALSE;
    }
    OutputWindow::Get().settings.tabFont = LogPaneText(4112);
    shell.bar->SetTabFonts(OutputWindow::Get().settings.tabFont.c_str(), OutputWindow::Get().settings.japanese);
    // Attach comes last, once the bar has its window and tab fonts, since from here on
    // OutputWindow works with it.
    OutputWindow::Get().Attach(shell.bar->TabWindow(), shell.bar);
  }
  return S_OK;
}

void DisconnectShell() {
  LogPaneShell& shell = PaneShell();
  if (shell.bar) {
    // OutputWindow was given the bar and its tab window in Attach, so it has to let go of them
    // before they are destroyed.
    OutputWindow::Get().Detach();
    // The bar is the add-in's own (no auto-delete), whether its window went
    // with the frame already or goes now.
    if (shell.bar->GetSafeHwnd()) shell.bar->DestroyWindow();
    delete shell.bar;
    shell.bar = nullptr;
  }
  zaddin::DropHeld(shell.service);
  zaddin::DropHeld(shell.fontColor);
  zaddin::DropHeld(shell.output);
  zaddin::DropHeld(shell.script);
  zaddin::DropHeld(shell.project);
  zaddin::DropHeld(shell.help);
}

// ---- Command

namespace {

// "FontColor" is handed out with the settings read again.
HRESULT CommandObject(BSTR name, IDispatch** object) {
  std::string text = zo::AnsiFromBstr(name);
  // Only the part after the first dot is compared, so "LogPane.FontColor" and "fontcolor" both
  // match. The lookup below still gets the full name.
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) text = text.substr(dot + 1);
  if (zw::EqualNoCase(text, "FontColor")) ReadLogPaneSettings();
  return zaddin::OfferedObject(name, object);
}

HRESULT CommandNotify(LONG id, const VARIANT&, const VARIANT&) {
  if (id != kNotifyStartupDone) return S_OK;
  LogPaneShell& shell = PaneShell();
  // Each service is fetched only while its pointer is null, so a repeated notification does not
  // take a second reference, and a service that was not found is asked for again.
  if (!shell.script) shell.script = HostService<cuehost::IService>("CueHost.Service", cuehost::IID_IService);
  if (!shell.help) shell.help = HostService<faulthelp::IService>("FaultHelp.Service", faulthelp::IID_IService);
  if (!shell.project) shell.project = HostService<projhub::IService>("ProjHub.Service", projhub::IID_IService);
  // Passed on even when the script service was not found, in which case the pointer is null.
  OutputWindow::Get().SetScriptHost(shell.script);
  return S_OK;
}

constexpr idekit::PaneCommandIds kPaneCommands = {ID_LOGPANE_OPEN, ID_LOGPANE_TOGGLE, ID_LOGPANE_NEXT_TAB};

void RunCommand(LONG id) { idekit::RunPaneCommand<OutputBar>(kPaneCommands, id); }

void CommandState(LONG id, LONG& flags, std::string&) { idekit::PaneCommandState<OutputBar>(kPaneCommands, id, flags); }

}  // namespace

// The hooks go by position: object lookup, notification, running a command, then its state.
const zaddin::CommandHooks kCommandHooks = {CommandObject, CommandNotify, RunCommand, CommandState};

// The names "Service", "FontColor" and "Output" are the same ones ConnectShell passes to
// MakeOffered, so a rename has to cover both places.
const zc::ClassEntry kLogPaneClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),          zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<CService>(CLSID_Service, "Service"),          zc::ClassOf<COutput>(CLSID_Output, "Output"),
    zc::ClassOf<CLogFontColor>(CLSID_FontColor, "FontColor"), zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version"),
};

const zc::ServerInfo kLogPaneServer =
    zc::MakeServerInfo("LogPane", LIBID_LogPane, kLogPaneClasses, "LogPane Type Library");

}  // namespace logpane
