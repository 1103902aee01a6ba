// The add-ins of a debugging session: the processor definition's
// "AddinList", connected once a session has started, and its conditional
// add-ins, connected while the loaded program defines their symbols.
#include <cstdlib>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "manager.h"
#include "mfc/waitcursor.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "symstore/omfmodel.h"
#include "textutil.h"

namespace pilothub {

namespace {

// A definition list split at commas, every piece trimmed (empty ones kept).
std::vector<std::string> Pieces(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    out.emplace_back(
        TrimBlanks(std::string_view(list).substr(start, comma == std::string::npos ? comma : comma - start)));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

zaddin::IApplication* App() { return static_cast<zaddin::IApplication*>(HostApplication()); }

}  // namespace

std::string CManager::AddinFolder() const {
  std::string path = ComponentPath();
  for (int up = 0; up < 2; ++up) {
    const std::size_t slash = path.find_last_of('\\');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash);
  }
  return path + "\\Target_Dependent\\";
}

bool CManager::ConnectAddin(const std::string& name, LONG& cookie) {
  zaddin::IApplication* app = App();
  if (!app) return false;
  BSTR library = zo::BstrFromAnsi(AddinFolder() + name + ".tlb");
  LONG result = FALSE;
  cookie = 0;
  const HRESULT hr = app->Connect(library, 2, &cookie, &result);
  SysFreeString(library);
  return SUCCEEDED(hr) && result;
}

void CManager::ConnectSessionAddins() {
  CWaitCursor wait;
  profileKind_.clear();
  profileKind_ = CurrentProfileKind();
  VARIANT empty;
  VariantInit(&empty);
  CComVariant kind(profileKind_.c_str());
  NotifyHost(kNotifyProfileKind, empty, kind);
  if (definition_)
    for (const std::string& name : Pieces(definition_->String("Connect", "AddinList", ""))) {
      LONG cookie = 0;
      if (ConnectAddin(name, cookie)) sessionAddins_.push_back(cookie);
    }
  NotifyEmpty(0x2002);
}

HRESULT CManager::UpdateConditionalAddins() {
  CWaitCursor wait;
  const std::string list = definition_ ? definition_->String("Connect", "ConditionalAddinList", "") : std::string();
  if (list.empty()) return S_OK;
  LONG total = 0;
  std::vector<LONG> connected;
  for (const std::string& name : Pieces(list)) {
    bool wanted = false;
    for (const std::string& condition : Pieces(definition_->String("Connect", name, ""))) {
      const std::size_t colon = condition.find(':');
      const std::string number = colon == std::string::npos ? std::string() : condition.substr(0, colon);
      const std::string symbol = colon == std::string::npos ? condition : condition.substr(colon + 1);
      zc::ComPtr<symstore::IOmfSymbol> object;
      const HRESULT made = CoCreateInstance(symstore::CLSID_OmfSymbol, nullptr, CLSCTX_INPROC_SERVER,
                                            symstore::IID_IOmfSymbol, reinterpret_cast<void**>(&object));
      if (FAILED(made) || !object) return FAILED(made) ? made : E_NOINTERFACE;
      BSTR text = zo::BstrFromAnsi(symbol);
      const HRESULT found = object->AttachByName(text);
      SysFreeString(text);
      if (found == S_OK) {
        wanted = true;
        total += static_cast<LONG>(std::strtoul(number.c_str(), nullptr, 0));
        break;
      }
    }
    const auto it = conditionalAddins_.find(name);
    if (wanted && it == conditionalAddins_.end()) {
      LONG cookie = 0;
      if (ConnectAddin(name, cookie)) {
        conditionalAddins_[name] = cookie;
        connected.push_back(cookie);
      }
    } else if (!wanted && it != conditionalAddins_.end()) {
      CComVariant cookie;
      cookie.vt = VT_UI4;
      cookie.ulVal = static_cast<ULONG>(it->second);
      VARIANT empty;
      VariantInit(&empty);
      NotifyHost(0x2005, cookie, empty);
      LONG result = 0;
      if (zaddin::IApplication* app = App()) app->Disconnect(it->second, &result);
      conditionalAddins_.erase(it);
    }
  }
  zc::ComPtr<IEventCommand> events;
  if (Command("EventCommand", &events)) events->SetExtraEvents(total);
  if (!connected.empty()) {
    CComVariant cookies;
    cookies.vt = VT_ARRAY | VT_UI4;
    cookies.parray = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(connected.size()));
    for (LONG i = 0; i < static_cast<LONG>(connected.size()); ++i) {
      ULONG value = static_cast<ULONG>(connected[static_cast<std::size_t>(i)]);
      SafeArrayPutElement(cookies.parray, &i, &value);
    }
    CComVariant mark(static_cast<SHORT>(profileKind_.empty() ? -1 : 0));
    NotifyHost(0x2004, cookies, mark);
  }
  return S_OK;
}

void CManager::DisconnectSessionAddins() {
  if (sessionAddins_.empty()) return;
  NotifyEmpty(0x2003);
  for (LONG cookie : sessionAddins_) {
    LONG result = 0;
    if (zaddin::IApplication* app = App()) app->Disconnect(cookie, &result);
  }
  sessionAddins_.clear();
}

void CManager::DisconnectConditionalAddins() {
  if (conditionalAddins_.empty()) return;
  NotifyEmpty(0x2005);
  for (const auto& [name, cookie] : conditionalAddins_) {
    LONG result = 0;
    if (zaddin::IApplication* app = App()) app->Disconnect(cookie, &result);
  }
  conditionalAddins_.clear();
}

}  // namespace pilothub
