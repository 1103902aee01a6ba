
#include <string>

#include "addin/addin.h"
#include "cuehost/service.h"
#include "idekit/dockbar.h"
#include "mfc/ctlbar.h"
#include "logpaneobjects.h"
#include "oleaut/bstr.h"
#include "outputwnd.h"
#include "win/text.h"

namespace logpane {

namespace {

// An error of the object: a coded line in the script tab, and the script
// host's message list when it is bound.
void ReportError(UINT number, UINT textId) {
  const LONG code = static_cast<LONG>(0x40000000u + number);
  const std::string text = LogPaneText(textId);
  auto service = zc::MakeObject<CService>();
  BSTR tab = zo::BstrFromAnsi(LogPaneText(13702)), body = zo::BstrFromAnsi(text), module = zo::BstrFromAnsi("LogPane");
  if (service) service->OutputMessage(tab, 0, code, body, module);
  if (IUnknown* unknown = OutputWindow::Get().ScriptHost()) {
    cuehost::IService* host = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(cuehost::IID_IService, reinterpret_cast<void**>(&host))) && host) {
      host->AddMessage(&IID_IOutput, module, body, nullptr, 0, code, 0);
      host->Release();
    }
  }
  SysFreeString(tab);
  SysFreeString(body);
  SysFreeString(module);
}

std::string FirstFolder() {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return {};
  HRESULT(zaddin::IApplication::*getters[])
  (BSTR*) = {&zaddin::IApplication::get_ProjectPath, &zaddin::IApplication::get_WorkspacePath,
             &zaddin::IApplication::get_WorkfolderPath};
  for (auto getter : getters) {
    BSTR folder = nullptr;
    (app->*getter)(&folder);
    std::string text = zo::AnsiFromBstr(folder);
    SysFreeString(folder);
    if (!text.empty()) return text;
  }
  return {};
}

}  // namespace

OutputBar& OutputBar::Get() {
  static OutputBar bar;
  return bar;
}

void OutputBar::Open() { OutputWindow::Get().OpenBar(); }

void OutputBar::Close() { OutputWindow::Get().CloseBar(); }

void OutputBar::Move(LONG x, LONG y, LONG width, LONG height) {
  CControlBar* bar = OutputWindow::Get().Bar();
  if (!OutputWindow::Get().Ready() || !bar) return;
  idekit::MoveBarWindow(*bar, FloatingFrame(), x, y, width, height);
}

std::optional<bool> OutputBar::Docked() const {
  if (!OutputWindow::Get().Ready() || !OutputWindow::Get().Bar()) return std::nullopt;
  return OutputWindow::Get().BarDocked();
}

void OutputBar::SetDocked(bool docked) { OutputWindow::Get().SetBarDocked(docked); }

std::optional<bool> OutputBar::Shown() const {
  CControlBar* bar = OutputWindow::Get().Bar();
  return bar && bar->IsWindowVisible();
}

void OutputBar::NextTab() {
  if (auto* tabs = dynamic_cast<SEC2DTabWndXXX*>(OutputWindow::Get().Tabs())) tabs->ActivateNextTab();
}

CWnd* OutputBar::FloatingFrame() const {
  CControlBar* bar = OutputWindow::Get().Bar();
  if (!OutputWindow::Get().Ready() || !bar || !bar->IsFloating()) return nullptr;
  CWnd* parent = bar->GetParent();
  return parent ? parent->GetParent() : nullptr;
}

HRESULT COutput::SaveOutput(BSTR tab, BSTR file) {
  const std::string tabName = zo::AnsiFromBstr(tab);
  std::string path = zo::AnsiFromBstr(file);
  if (tabName.empty() || path.empty()) {
    ReportError(4383, 4132);
    return E_FAIL;
  }
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  const std::string extension =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot);
  if (!extension.empty() && !zw::EqualNoCase(extension, ".txt")) {
    ReportError(4382, 4131);
    return E_FAIL;
  }
  if (path[0] != '\\' && !(path.size() > 1 && path[1] == ':')) {
    std::string folder = FirstFolder();
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    path = folder + "\\" + path;
  }
  auto service = zc::MakeObject<CService>();
  BSTR target = zo::BstrFromAnsi(path);
  const HRESULT hr = service ? service->SaveTab(tab, target) : S_FALSE;
  SysFreeString(target);
  if (hr != S_OK) {
    ReportError(4383, 4132);
    return E_FAIL;
  }
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(IOutput*) {
  static const zo::DispatchTable table(
      "IOutput", IID_IOutput,
      {
          zo::Method<&IOutput::OpenWindow>("OpenWindow"),
          zo::Method<&IOutput::CloseWindow>("CloseWindow"),
          zo::Method<&IOutput::MoveWindow, VT_I4, VT_I4, VT_I4, VT_I4>("MoveWindow", {"x", "y", "width", "height"}),
          zo::Method<&IOutput::SaveOutput, VT_BSTR, VT_BSTR>("SaveOutput", {"tab", "file"}),
          zo::PropGet<&IOutput::get_Docking, VT_BOOL | VT_BYREF>("Docking", {"docked"}),
          zo::PropPut<&IOutput::put_Docking, VT_BOOL>("Docking", {"docked"}),
          zo::PropGet<&IOutput::get_Zoomed, VT_BOOL | VT_BYREF>("Zoomed", {"zoomed"}),
          zo::PropPut<&IOutput::put_Zoomed, VT_BOOL>("Zoomed", {"zoomed"}),
          zo::PropGet<&IOutput::get_Iconic, VT_BOOL | VT_BYREF>("Iconic", {"iconic"}),
          zo::PropPut<&IOutput::put_Iconic, VT_BOOL>("Iconic", {"iconic"}),
      });
  return table;
}

}  // namespace logpane
