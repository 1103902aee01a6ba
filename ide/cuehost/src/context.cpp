// The script context, the definition files and the helpers the service,
// the Cue object and the shell share.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "cuehostobjects.h"
#include "idekit/hostobject.h"
#include "zelt/statusbar.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "treedesk/service.h"
#include "ui/apartment.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/kernel.h"
#include "win/module.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace cuehost {

namespace {

std::string TrimBlanks(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::u16string WideOf(const std::string& text) {
  BSTR b = zo::BstrFromAnsi(text);
  std::u16string w(b ? b : u"", b ? SysStringLen(b) : 0);
  SysFreeString(b);
  return w;
}

// The folder "..\Config\Addins\CueHost\" beside the add-in's module.
std::string DefinitionFolder() {
  ScriptContext& context = Context();
  if (!context.definitionFolder.empty()) return context.definitionFolder;
  char module[MAX_PATH] = {};
  GetModuleFileNameA(zaddin::AddinModule(), module, MAX_PATH);
  std::string path = module;
  const std::size_t slash = path.find_last_of("\\/");
  path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return path + "..\\Config\\Addins\\CueHost\\";
}

std::string ActiveCpu() {
  treedesk::IService* files = Context().partners.files;
  if (!files) return {};
  std::string cpu;
  RunOnUiThread([&] {
    BSTR name = nullptr;
    if (SUCCEEDED(files->GetCPU(&name)) && name) cpu = zo::AnsiFromBstr(name);
    SysFreeString(name);
  });
  return cpu;
}

}  // namespace

ScriptContext& Context() {
  static ScriptContext* context = new ScriptContext;
  return *context;
}

void RunOnUiThread(const std::function<void()>& fn) {
  const DWORD ui = zui::UiThreadId();
  if (ui == 0 || ui == GetCurrentThreadId() || !zui::CallOnUiThread(fn)) fn();
}

bool PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

std::string CueText(UINT id) { return zaddin::LoadAddinString(id); }

std::string MessageLine(LONG code, const std::string& text) {
  const auto value = static_cast<std::uint32_t>(code);
  if (value & 0x80000000u) return text;
  const unsigned kind = (value >> 29) & 3;
  const char letter = kind == 1 ? 'W' : kind == 2 ? 'E' : 'I';
  char head[32];
  std::snprintf(head, sizeof head, "%c-%03X-%04X:", letter, (value >> 16) & 0xFFF, value & 0xFFFF);
  return head + text + "\r\n";
}

void Broadcast(LONG id) {
  zaddin::IApplication* app = Context().partners.app;
  if (!app) return;
  RunOnUiThread([&] { zaddin::NotifyAddins(app, id); });
}

void UpdateStatusPane() {
  zaddin::IApplication* app = Context().partners.app;
  if (!app) return;
  RunOnUiThread([&] {
    zelt::IStatusBarEx* bar = idekit::HostObject<zelt::IStatusBarEx>(app, "Zelt.StatusBarEx", zelt::IID_IStatusBarEx);
    if (!bar) return;
    const bool running = Context().state.load() == kScriptRunning;
    BSTR pane = zo::BstrFromAnsi("AutoExe");
    BSTR text = zo::BstrFromAnsi(running ? CueText(13708) : std::string(" "));
    BSTR tip = zo::BstrFromAnsi("Automation");
    LONG result = 0;
    bar->SetPaneTextShare(pane, text, &result);
    bar->SetTipTextShare(pane, tip, &result);
    SysFreeString(pane);
    SysFreeString(text);
    SysFreeString(tip);
    bar->Release();
  });
}

std::vector<NamedItem> ParseDefinitions(const std::string& text) {
  std::vector<NamedItem> items;
  std::istringstream lines(text);
  std::string line;
  LONG mode = -1;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("[Both]") != std::string::npos) {
      mode = kModeBoth;
      continue;
    }
    if (line.find("[BuildModeOnly]") != std::string::npos) {
      mode = kModeBuildOnly;
      continue;
    }
    if (line.find("[DebugModeOnly]") != std::string::npos) {
      mode = kModeDebugOnly;
      continue;
    }
    if (mode < 0) continue;
    line = TrimBlanks(line);
    const std::size_t comma = line.find(',');
    if (line.empty() || comma == std::string::npos) continue;
    NamedItem item;
    item.name = WideOf(line.substr(0, comma));
    item.mode = mode;
    std::string rest = line.substr(comma + 1);
    rest.erase(0, rest.find_first_not_of(" \t") == std::string::npos ? rest.size() : rest.find_first_not_of(" \t"));
    const std::size_t second = rest.find(',');
    if (second != std::string::npos) {
      item.objectName = TrimBlanks(rest.substr(0, second));
      item.loadScript = zw::EqualNoCase(rest.substr(second + 1), "TRUE");
    } else {
      item.objectName = rest;
    }
    items.push_back(std::move(item));
  }
  return items;
}

const char* DefinitionFileForCpu(const std::string& cpu) {
  const char* name = cpu.c_str();
  if (zw::EqualNoCase(name, "Vorn")) return "CueVorn.def";
  if (zw::EqualNoCase(name, "Quor") || zw::EqualNoCase(name, "QuorA")) return "CueQuor.def";
  if (zw::EqualNoCase(name, "KavelC") || zw::EqualNoCase(name, "KavelC1")) return "CueKavelC.def";
  return "Default.def";
}

std::vector<NamedItem> ReadDefinitionFile() {
  const std::string file = DefinitionFileForCpu(ActiveCpu());
  std::ifstream in(zw::ToNative(DefinitionFolder() + file), std::ios::binary);
  if (!in) {
    const std::string text = " Not found " + file + " File";
    RunOnUiThread([&] { MessageBoxA(Context().mainWindow, text.c_str(), nullptr, MB_OK); });
    return {};
  }
  std::ostringstream all;
  all << in.rdbuf();
  return ParseDefinitions(all.str());
}

}  // namespace cuehost
