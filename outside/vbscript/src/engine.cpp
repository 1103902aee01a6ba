// Class "VBScript": the Active Scripting surface over the interpreter.
#include <atomic>
#include <memory>
#include <mutex>

#include "ast.h"
#include "com/server.h"
#include "interp.h"
#include "oleaut/bstr.h"
#include "vbscript/vbscript.h"
#include "win/kernel.h"

namespace vbs {
namespace {

constexpr const char* kSyntaxSource = "VBScript syntax error";

class CScriptError : public zc::ComClass<CScriptError, IActiveScriptError> {
 public:
  static constexpr bool kAggregatable = false;
  void Init(const RunError& e, ULONG line, const Text& lineText) {
    error_ = e;
    line_ = line;
    lineText_ = lineText;
  }
  HRESULT GetExceptionInfo(EXCEPINFO* ex) override {
    if (!ex) return E_POINTER;
    *ex = EXCEPINFO{};
    ex->bstrSource = zo::BstrFromAnsi(error_.source, 65001);
    ex->bstrDescription = zo::BstrFromAnsi(error_.description, 65001);
    ex->scode = error_.code;
    return S_OK;
  }
  HRESULT GetSourcePosition(DWORD* context, ULONG* line, LONG* column) override {
    if (context) *context = 0;
    if (line) *line = line_;
    if (column) *column = LONG(error_.pos.column);
    return S_OK;
  }
  HRESULT GetSourceLineText(BSTR* text) override {
    if (!text) return E_POINTER;
    *text = SysAllocStringLen(lineText_.data(), UINT(lineText_.size()));
    return S_OK;
  }

 private:
  RunError error_;
  ULONG line_ = 0;
  Text lineText_;
};

struct NamedItem {
  Text name;  // as added
  Text folded;
  DWORD flags = 0;
  bool asked = false;
  HRESULT hr = S_OK;
  zc::ComPtr<IDispatch> object;
};

class CEngine : public zc::ComClass<CEngine, IActiveScript, IActiveScriptParse> {
 public:
  static constexpr bool kAggregatable = false;

  // IActiveScriptParse
  HRESULT InitNew() override {
    if (state_ != SCRIPTSTATE_UNINITIALIZED && state_ != SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
    Reset();
    state_ = SCRIPTSTATE_INITIALIZED;
    return S_OK;
  }
  HRESULT AddScriptlet(LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, DWORD, ULONG, DWORD, BSTR*,
                       EXCEPINFO*) override {
    return E_NOTIMPL;
  }
  HRESULT ParseScriptText(LPCOLESTR code, LPCOLESTR, IUnknown*, LPCOLESTR, DWORD, ULONG startingLine, DWORD flags,
                          VARIANT* result, EXCEPINFO* excepInfo) override {
    if (result) VariantInit(result);
    if (excepInfo) *excepInfo = EXCEPINFO{};
    if (state_ == SCRIPTSTATE_UNINITIALIZED || state_ == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
    if (flags & SCRIPTTEXT_ISEXPRESSION) return E_NOTIMPL;
    Text text;
    if (code) text.assign(code, zo::WideLength(code));
    auto program = std::make_unique<Program>();
    SyntaxError se;
    if (!Parse(text, *program, se)) {
      RunError e;
      e.pos = se.pos;
      e.source = kSyntaxSource;
      e.description = se.description;
      e.code = 0x800A03EA;
      Report(e, startingLine, program->lines);
      return SCRIPT_E_REPORTED;
    }
    if (state_ != SCRIPTSTATE_STARTED && state_ != SCRIPTSTATE_CONNECTED) {
      pending_.push_back({std::move(program), startingLine});
      return S_OK;
    }
    return Execute(std::move(program), startingLine);
  }

  // IActiveScript
  HRESULT SetScriptSite(IActiveScriptSite* site) override {
    if (!site) return E_POINTER;
    if (site_) return E_UNEXPECTED;
    site_ = site;
    HWND window{};
    zc::ComPtr<IActiveScriptSiteWindow> sw;
    if (SUCCEEDED(site->QueryInterface(IID_IActiveScriptSiteWindow, reinterpret_cast<void**>(&sw))) && sw &&
        SUCCEEDED(sw->GetWindow(&window)))
      interp_->SetOwnerWindow(window);
    return S_OK;
  }
  HRESULT GetScriptSite(REFIID, void** object) override {
    if (object) *object = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetScriptState(SCRIPTSTATE state) override {
    if (state == SCRIPTSTATE_STARTED || state == SCRIPTSTATE_CONNECTED) {
      if (state_ == SCRIPTSTATE_UNINITIALIZED || state_ == SCRIPTSTATE_CLOSED || !site_) return E_UNEXPECTED;
      state_ = state;
      if (site_) site_->OnStateChange(state);
      HRESULT hr = S_OK;
      auto pending = std::move(pending_);
      pending_.clear();
      for (auto& [program, line] : pending) {
        HRESULT r = Execute(std::move(program), line);
        if (FAILED(r)) {
          hr = r;
          break;
        }
      }
      return hr;
    }
    if (state == SCRIPTSTATE_CLOSED) return Close();
    return E_NOTIMPL;
  }
  HRESULT GetScriptState(SCRIPTSTATE* state) override {
    if (!state) return E_POINTER;
    *state = state_;
    return S_OK;
  }
  HRESULT Close() override {
    Reset();
    site_ = nullptr;
    state_ = SCRIPTSTATE_CLOSED;
    return S_OK;
  }
  HRESULT AddNamedItem(LPCOLESTR name, DWORD flags) override {
    if (!name || !*name) return E_INVALIDARG;
    if (state_ == SCRIPTSTATE_UNINITIALIZED || state_ == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
    NamedItem item;
    item.name.assign(name, zo::WideLength(name));
    item.folded = Fold(item.name);
    item.flags = flags;
    for (auto& other : items_)
      if (other.folded == item.folded) return E_INVALIDARG;
    items_.push_back(std::move(item));
    return S_OK;
  }
  HRESULT AddTypeLib(REFGUID, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT GetScriptDispatch(LPCOLESTR, IDispatch** dispatch) override {
    if (dispatch) *dispatch = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetCurrentScriptThreadID(SCRIPTTHREADID*) override { return E_NOTIMPL; }
  HRESULT GetScriptThreadID(DWORD, SCRIPTTHREADID*) override { return E_NOTIMPL; }
  HRESULT GetScriptThreadState(SCRIPTTHREADID, SCRIPTTHREADSTATE*) override { return E_NOTIMPL; }
  HRESULT InterruptScriptThread(SCRIPTTHREADID, const EXCEPINFO* excepInfo, DWORD) override {
    {
      std::lock_guard<std::mutex> g(interruptMutex_);
      interruptSource_.clear();
      interruptDescription_.clear();
      if (excepInfo) {
        interruptSource_ = zo::AnsiFromBstr(excepInfo->bstrSource, 65001);
        interruptDescription_ = zo::AnsiFromBstr(excepInfo->bstrDescription, 65001);
      }
    }
    interrupt_ = true;
    return S_OK;
  }
  HRESULT Clone(IActiveScript** script) override {
    if (script) *script = nullptr;
    return E_NOTIMPL;
  }

  CEngine() { Reset(); }

 private:
  zc::ComPtr<IActiveScriptSite> site_;
  std::vector<NamedItem> items_;
  SCRIPTSTATE state_ = SCRIPTSTATE_UNINITIALIZED;
  std::unique_ptr<Interpreter> interp_;
  std::vector<std::pair<std::unique_ptr<Program>, ULONG>> pending_;
  std::atomic<bool> interrupt_{false};
  std::mutex interruptMutex_;
  std::string interruptSource_, interruptDescription_;

  void Reset() {
    items_.clear();
    pending_.clear();
    interrupt_ = false;
    interp_ =
        std::make_unique<Interpreter>([this](const Text& folded, IDispatch** out) { return LookupItem(folded, out); },
                                      [this] {
                                        zw::SuspendPoint();
                                        return !interrupt_.load();
                                      });
  }

  HRESULT LookupItem(const Text& folded, IDispatch** out) {
    *out = nullptr;
    for (auto& item : items_) {
      if (item.folded != folded) continue;
      if (!item.asked) {
        item.asked = true;
        zc::ComPtr<IUnknown> unk;
        item.hr = site_ ? site_->GetItemInfo(item.name.c_str(), SCRIPTINFO_IUNKNOWN, &unk, nullptr) : E_UNEXPECTED;
        if (SUCCEEDED(item.hr)) {
          if (!unk)
            item.hr = E_NOINTERFACE;
          else
            item.hr = unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&item.object));
        }
      }
      if (FAILED(item.hr)) return item.hr;
      *out = item.object.Get();
      return S_OK;
    }
    return S_FALSE;
  }

  HRESULT Execute(std::unique_ptr<Program> program, ULONG startingLine) {
    std::vector<Text> lines = program->lines;
    if (site_) site_->OnEnterScript();
    RunError e;
    bool ok = interp_->Run(std::move(program), e);
    if (site_) site_->OnLeaveScript();
    if (ok) return S_OK;
    if (e.interrupted) {
      std::lock_guard<std::mutex> g(interruptMutex_);
      if (!interruptDescription_.empty()) e.description = interruptDescription_;
      if (!interruptSource_.empty()) e.source = interruptSource_;
    }
    Report(e, startingLine, lines);
    return SCRIPT_E_REPORTED;
  }

  void Report(const RunError& e, ULONG startingLine, const std::vector<Text>& lines) {
    if (!site_) return;
    auto* error = new zc::ComObject<CScriptError>();
    zc::ComPtr<IActiveScriptError> hold(error);
    Text lineText = e.pos.line < lines.size() ? lines[e.pos.line].substr(0, 4096) : Text();
    error->Init(e, startingLine + e.pos.line, lineText);
    site_->OnScriptError(hold.Get());
  }
};

}  // namespace

}  // namespace vbs

namespace {
const char kVBScriptRegistration[] =
    "[HKCR\\VBScript]\n"
    "@=\"VB Script Language\"\n"
    "[HKCR\\VBScript\\CLSID]\n"
    "@=\"%CLSID%\"\n"
    "[HKCR\\CLSID\\%CLSID%]\n"
    "@=\"VB Script Language\"\n"
    "[HKCR\\CLSID\\%CLSID%\\ProgID]\n"
    "@=\"VBScript\"\n"
    "[HKCR\\CLSID\\%CLSID%\\InprocServer32]\n"
    "@=\"%MODULE%\"\n"
    "\"ThreadingModel\"=\"Both\"\n";

const zc::ClassEntry kVBScriptClasses[] = {
    zc::ClassOf<vbs::CEngine>(CLSID_VBScriptEngine, "VBScript").Threading("Both").Script(kVBScriptRegistration),
};
const zc::ServerInfo kVBScriptServer = zc::MakeServerInfo("VBScript", GUID_NULL, kVBScriptClasses);
}  // namespace

ZC_SERVER_MODULE(kVBScriptServer)
