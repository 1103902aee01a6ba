// The recording site and the scripted objects.
#include "scriptsite.h"

#include "com/errorinfo.h"
#include "oleaut/bstr.h"

namespace vbstest {

namespace {
std::string LowerAscii(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
std::string FromOle(LPCOLESTR s) { return zo::AnsiFromWide(s, 65001); }
}  // namespace

std::vector<std::string> CallLog::Names() const {
  std::vector<std::string> r;
  for (auto& c : Calls()) r.push_back(c.Text());
  return r;
}

void ScriptedObject::Setup(std::string name, std::shared_ptr<CallLog> log, bool strict) {
  name_ = std::move(name);
  log_ = std::move(log);
  strict_ = strict;
}

void ScriptedObject::SetAnswer(const std::string& member, Answer answer) {
  std::lock_guard<std::mutex> g(m_);
  std::string key = LowerAscii(member);
  answers_[key] = std::move(answer);
  bool known = false;
  for (auto& m : members_) known |= LowerAscii(m) == key;
  if (!known) members_.push_back(member);
}

void ScriptedObject::ForgetAnswers() {
  std::map<std::string, Answer> gone;
  std::lock_guard<std::mutex> g(m_);
  gone.swap(answers_);
}

void ScriptedObject::SetParamCount(const std::string& member, UINT count) {
  std::lock_guard<std::mutex> g(m_);
  counts_[LowerAscii(member)] = count;
}

HRESULT ScriptedObject::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}
HRESULT ScriptedObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT ScriptedObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (count == 0) return S_OK;
  std::lock_guard<std::mutex> g(m_);
  std::string name = FromOle(names[0]);
  for (size_t i = 0; i < members_.size(); ++i)
    if (LowerAscii(members_[i]) == LowerAscii(name)) {
      ids[0] = DISPID(i + 1);
      return S_OK;
    }
  if (strict_) {
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  members_.push_back(name);
  ids[0] = DISPID(members_.size());
  return S_OK;
}

HRESULT ScriptedObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* ex,
                               UINT*) {
  Call call;
  Answer answer;
  bool haveAnswer = false;
  UINT expected = UINT(-1);
  {
    std::lock_guard<std::mutex> g(m_);
    if (id == DISPID_VALUE)
      call.member = "";
    else if (id >= 1 && size_t(id) <= members_.size())
      call.member = members_[size_t(id - 1)];
    else
      return DISP_E_MEMBERNOTFOUND;
    auto it = answers_.find(LowerAscii(call.member));
    if (it != answers_.end()) {
      answer = it->second;
      haveAnswer = true;
    }
    auto c = counts_.find(LowerAscii(call.member));
    if (c != counts_.end()) expected = c->second;
  }
  call.object = name_;
  call.flags = flags;
  call.namedArgs = params->cNamedArgs;
  if (params->cNamedArgs) call.namedArg = params->rgdispidNamedArgs[0];
  // Natural order: positional ones are reversed; the named put value comes first in rgvarg.
  UINT named = params->cNamedArgs;
  for (UINT i = params->cArgs; i-- > named;) {
    call.types.push_back(params->rgvarg[i].vt);
    CComVariant v;
    VariantCopyInd(&v, &params->rgvarg[i]);
    call.values.push_back(v);
  }
  for (UINT i = 0; i < named; ++i) {
    call.types.push_back(params->rgvarg[i].vt);
    CComVariant v;
    VariantCopyInd(&v, &params->rgvarg[i]);
    call.values.push_back(v);
  }
  if (log_) log_->Add(call);
  if (expected != UINT(-1) && params->cArgs != expected) return DISP_E_BADPARAMCOUNT;
  if (!haveAnswer) return S_OK;
  if (answer.during) answer.during();
  if (answer.writeBack.vt != VT_EMPTY) {
    for (UINT i = params->cArgs; i-- > named;) {
      VARIANT& a = params->rgvarg[i];
      if (a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal) {
        VariantClear(a.pvarVal);
        VariantCopy(a.pvarVal, &answer.writeBack);
        break;
      }
    }
  }
  if (FAILED(answer.hr)) {
    if (answer.asException && ex) {
      *ex = EXCEPINFO{};
      ex->bstrSource = zo::BstrFromAnsi(answer.errorSource, 65001);
      ex->bstrDescription = zo::BstrFromAnsi(answer.errorDescription, 65001);
      ex->scode = answer.hr;
      return DISP_E_EXCEPTION;
    }
    if (!answer.errorSource.empty() || !answer.errorDescription.empty()) {
      zc::ComPtr<ICreateErrorInfo> create;
      CreateErrorInfo(&create);
      BSTR s = zo::BstrFromAnsi(answer.errorSource, 65001), d = zo::BstrFromAnsi(answer.errorDescription, 65001);
      create->SetSource(s);
      create->SetDescription(d);
      SysFreeString(s);
      SysFreeString(d);
      zc::ComPtr<IErrorInfo> info;
      create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
      SetErrorInfo(0, info.Get());
    }
    return answer.hr;
  }
  if (result) VariantCopy(result, &answer.result);
  return S_OK;
}

zc::ComPtr<ScriptedObject> MakeScriptedObject(const std::string& name, std::shared_ptr<CallLog> log, bool strict) {
  auto obj = zc::MakeObject<ScriptedObject>();
  obj->Setup(name, std::move(log), strict);
  return zc::ComPtr<ScriptedObject>(obj.Get());
}

void RecordingSite::AddItem(const std::string& name, IUnknown* object) {
  std::lock_guard<std::mutex> g(m_);
  items_[name] = object;
}

HRESULT RecordingSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) {
  if (item) *item = nullptr;
  if (typeInfo) *typeInfo = nullptr;
  std::string n = FromOle(name);
  std::lock_guard<std::mutex> g(m_);
  requests_.emplace_back(n, mask);
  requestLogSizes_.push_back(log_ ? log_->Calls().size() : 0);
  auto it = items_.find(n);
  if (it == items_.end() || !(mask & SCRIPTINFO_IUNKNOWN) || !item) return E_NOINTERFACE;
  return it->second->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(item));
}

HRESULT RecordingSite::OnScriptError(IActiveScriptError* error) {
  ReportedError r;
  EXCEPINFO ex{};
  if (SUCCEEDED(error->GetExceptionInfo(&ex))) {
    r.source = zo::AnsiFromBstr(ex.bstrSource, 65001);
    r.description = zo::AnsiFromBstr(ex.bstrDescription, 65001);
    r.scode = ex.scode;
    SysFreeString(ex.bstrSource);
    SysFreeString(ex.bstrDescription);
    SysFreeString(ex.bstrHelpFile);
  }
  DWORD context = 0;
  error->GetSourcePosition(&context, &r.line, &r.column);
  BSTR text = nullptr;
  if (SUCCEEDED(error->GetSourceLineText(&text))) r.lineText = zo::AnsiFromBstr(text, 65001);
  SysFreeString(text);
  std::lock_guard<std::mutex> g(m_);
  errors_.push_back(r);
  return S_OK;
}

std::vector<std::pair<std::string, DWORD>> RecordingSite::ItemRequests() const {
  std::lock_guard<std::mutex> g(m_);
  return requests_;
}
std::vector<size_t> RecordingSite::ItemRequestLogSizes() const {
  std::lock_guard<std::mutex> g(m_);
  return requestLogSizes_;
}
std::vector<ReportedError> RecordingSite::Errors() const {
  std::lock_guard<std::mutex> g(m_);
  return errors_;
}

zc::ComPtr<RecordingSite> MakeRecordingSite() {
  auto site = zc::MakeObject<RecordingSite>();
  return zc::ComPtr<RecordingSite>(site.Get());
}

}  // namespace vbstest
