#include "addin.h"

#include "cuehost/service.h"
#include "dbgwin/arrays.h"
#include "dbgwin/connect.h"
#include "dbgwin/errors.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "dbgwin/scriptargs.h"
#include "dbgwin/windowservice.h"
#include "mfc/cmdtarget.h"
#include "mfc/frame.h"
#include "nameview.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"
#include "win/text.h"

namespace nameview {
namespace {

constexpr std::uint32_t kMsgBadArgument = 0x4100A001;

HRESULT ScriptMessage(std::uint32_t code, const std::string& text = std::string()) {
  dbgwin::ScriptMessage(Addin().cueService, CLSID_SymbolAuto, "Symbol", code, text);
  return E_FAIL;
}

bool Flag(const VARIANT& v) {
  return v.vt == VT_BOOL ? v.boolVal != VARIANT_FALSE
                         : ((v.vt == VT_I4 && v.lVal != 0) || (v.vt == VT_I2 && v.iVal != 0));
}

}  // namespace

IMPLEMENT_DYNAMIC(CSymbolBar, CAddinBar)

BEGIN_MESSAGE_MAP(CSymbolBar, dbgwin::ViewBar<CNameView>)
ON_WM_SHOWWINDOW()
ON_MESSAGE(0x1C01, OnJumpRequest)
END_MESSAGE_MAP()

CSymbolBar::CSymbolBar() : ViewBar("html\\DBG_WIN_Symbol.htm") {}

BOOL CSymbolBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  if (!Create(pFrame, nID)) return FALSE;
  SetWindowText(zaddin::LoadAddinString(9003).c_str());
  CRect rc;
  GetClientRect(&rc);
  if (!view_->CreateView(rc, this, 0xE900)) return FALSE;
  LayoutChildren();
  if (IsWindowVisible()) view_->PostMessage(WM_COMMAND, 39520, 0);
  return TRUE;
}

// A bar that becomes visible has its selected page filled anew.
void CSymbolBar::OnShowWindow(BOOL bShow, UINT nStatus) {
  const BOOL wasVisible = IsWindowVisible();
  CAddinBar::OnShowWindow(bShow, nStatus);
  if (bShow && !wasVisible && view_ && view_->m_hWnd) view_->PostMessage(WM_COMMAND, 39520, 0);
}

LRESULT CSymbolBar::OnJumpRequest(WPARAM wParam, LPARAM lParam) {
  if (view_ && view_->m_hWnd) return view_->OnJumpRequest(wParam, lParam);
  return 0;
}

AddinState& Addin() {
  static AddinState state;
  return state;
}

bool TargetBusy() { return Addin().execution && Addin().execution->IsStopped() == S_OK; }

std::string FormatAddress(LONG address) {
  if (!Addin().manager) return std::string();
  BSTR text = nullptr;
  Addin().manager->FormatAddress(address, &text);
  return zo::TakeText(text);
}

std::string RegisterName(LONG index) {
  if (!Addin().registers || index < 0) return std::string();
  BSTR text = nullptr;
  const HRESULT hr = Addin().registers->GetRegisterName(index, &text);
  std::string out = hr == S_OK ? zo::AnsiFromBstr(text) : std::string();
  SysFreeString(text);
  return out;
}

void ReportFailure(HRESULT hr) { dbgwin::ReportServerError(Addin().manager, hr, kErrorBase); }

dbgwin::PendingShowStates* ShowStates() {
  auto* automation = static_cast<CSymbolAuto*>(static_cast<ISymbol*>(Addin().symbolAuto));
  return automation ? &automation->showStates() : nullptr;
}

HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT&) {
  AddinState& state = Addin();
  switch (id) {
    case 0x200D: {
      Window::KeepOpen(
          state.manager, {.key = "Symbol", .whenStatesKept = true, .reopenOnOne = true}, Flag(v1),
          [](CNameView& view) { view.SaveState(); },
          [&] {
            if (state.service) state.service->OpenWindow();
          });
      return S_OK;
    }
    case 0x2011:
    case 0x2012:
      if (Window::Visible() && !state.loading)
        if (CNameView* view = Window::View()) view->RefreshScope();
      return S_OK;
    case 0x2800:
    case 0x2802:
      if (CNameView* view = Window::View()) view->ClearAll();
      state.loading = id == 0x2800;
      return S_OK;
    case 0x2801:
      state.loading = false;
      if (Window::Visible())
        if (CNameView* view = Window::View()) view->RefreshPage();
      return S_OK;
    case 0x2823:
      if (CNameView* view = Window::View()) {
        view->ClearAll();
        if (Window::Visible()) view->RefreshPage();
      }
      return S_OK;
    default:
      return S_OK;
  }
}

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  AddinState& state = Addin();
  if (!state.Attach(app, cookie,
                    {{"PilotHubLib.Manager", pilothub::IID_IManager, &state.manager},
                     {"PilotHubLib.ExecutionCommand", pilothub::IID_IExecutionCommand, &state.execution},
                     {"PilotHubLib.RegisterCommand", pilothub::IID_IRegisterCommand, &state.registers}}) ||
      !state.FindCueService())
    return S_FALSE;
  if (!dbgwin::RegisterShowCommand(app, cookie, first, 8262, 8263, 11016, kOpenCommand)) return S_FALSE;
  if (!state.source) state.source = MakeSymStoreSource(app);
  ISymbol* symbol = nullptr;
  if (!state.OfferWindowObjects<CService>(Window::FontSettings("NameView", 17608), nullptr, [&] {
        return dbgwin::MakeOfferedObject<CSymbolAuto>("Symbol", IID_ISymbol, symbol);
      }))
    return S_FALSE;
  state.symbolAuto = symbol;
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  Window::Destroy();
  dbgwin::ReleaseObjects(state.manager, state.execution, state.registers, state.symbolAuto);
  state.source.reset();
  state.ReleaseCore();
  state.loading = false;
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kOpenCommand) dbgwin::ToggleWindow(Window::Access());
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  flags = id == kOpenCommand ? Window::CommandFlags() : 0;
}

// --- CSymbolAuto ---

HRESULT CSymbolAuto::Open() { return dbgwin::ScriptOpen(Window::Access(), showStates_); }
HRESULT CSymbolAuto::Close() { return dbgwin::ServiceCloseWindow(Window::Access()); }
HRESULT CSymbolAuto::Move(LONG x, LONG y, LONG width, LONG height) {
  return dbgwin::ServiceMoveWindow(Window::Access(), static_cast<SHORT>(x), static_cast<SHORT>(y),
                                   static_cast<SHORT>(width), static_cast<SHORT>(height));
}
HRESULT CSymbolAuto::put_Docking(VARIANT_BOOL on) { return dbgwin::ServicePutDocking(Window::Access(), on); }
HRESULT CSymbolAuto::get_Docking(VARIANT_BOOL* on) { return dbgwin::ServiceGetDocking(Window::Access(), on); }
HRESULT CSymbolAuto::put_Zoomed(VARIANT_BOOL on) { return dbgwin::ScriptPutZoomed(Window::Access(), showStates_, on); }
HRESULT CSymbolAuto::get_Zoomed(VARIANT_BOOL* on) { return dbgwin::ScriptGetZoomed(Window::Access(), showStates_, on); }
HRESULT CSymbolAuto::put_Iconic(VARIANT_BOOL on) { return dbgwin::ScriptPutIconic(Window::Access(), showStates_, on); }
HRESULT CSymbolAuto::get_Iconic(VARIANT_BOOL* on) { return dbgwin::ScriptGetIconic(Window::Access(), showStates_, on); }

HRESULT CSymbolAuto::Save(BSTR file) {
  if (!Window::Make() || !Window::View()) return S_OK;
  std::string path;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetOutputFilePath", zo::AnsiFromBstr(file), path))
    return ScriptMessage(kMsgBadArgument);
  // Scripts get the separated forms only: a txt file is tab-separated.
  const HRESULT hr = Window::View()->SaveText(path, FormOfPath(path, false));
  return FAILED(hr) ? E_FAIL : S_OK;
}

HRESULT CSymbolAuto::Select(VARIANT kind) {
  const VARIANT& v = dbgwin::Referred(kind);
  int page = -1;
  if (v.vt == VT_ERROR || v.vt == VT_EMPTY) {
    page = kVariablePage;
  } else if (v.vt == VT_BSTR || v.vt == (VT_BYREF | VT_BSTR)) {
    const std::string name = zo::AnsiFromBstr(v.vt == VT_BSTR ? v.bstrVal : (v.pbstrVal ? *v.pbstrVal : nullptr));
    static const char* const kKinds[kPageCount] = {"Variable", "Function", "Label", "Module", "Macro"};
    if (name.empty()) page = kVariablePage;
    for (int i = 0; i < kPageCount && page < 0; ++i)
      if (zw::EqualNoCase(name, kKinds[i])) page = i;
  }
  if (page < 0) return ScriptMessage(kMsgBadArgument);
  if (!Window::Make() || !Window::View()) return S_OK;
  if (Window::View()->GetCurSel() != page) Window::View()->SelectPage(page);
  if (CSymbolPage* selected = Window::View()->SelectedPage()) selected->SetFocus();
  return S_OK;
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_NAMEVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(ISymbol, ZELT_NAMEVIEW_SYMBOL_MEMBERS)

const zc::ServerInfo kNameViewServer = dbgwin::WindowServer<CConnect, CCommand, CService>(
    "NameView", LIBID_NameView, {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version},
    {zc::ClassOf<CSymbolAuto>(CLSID_SymbolAuto, "Symbol").Threading("Both")});

}  // namespace nameview
