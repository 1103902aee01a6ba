// A recording script site and dispatch objects with scripted answers, for
// tests of script engines and of their hosts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/server.h"
#include "oleaut/activscp.h"
#include "oleaut/ccomvariant.h"

namespace vbstest {

// One call an object received: arguments in natural order (the put value
// last), each as passed (type) and as its value behind VT_BYREF.
struct Call {
  std::string object;
  std::string member;
  WORD flags = 0;
  std::vector<VARTYPE> types;
  std::vector<CComVariant> values;
  UINT namedArgs = 0;
  DISPID namedArg = 0;
  std::string Text() const { return object + "." + member; }
};

class CallLog {
 public:
  void Add(Call c) {
    std::lock_guard<std::mutex> g(m_);
    calls_.push_back(std::move(c));
  }
  std::vector<Call> Calls() const {
    std::lock_guard<std::mutex> g(m_);
    return calls_;
  }
  std::vector<std::string> Names() const;  // "Object.Member" in order
  // Forgets the calls (and the objects their arguments hold).
  void Clear() {
    std::vector<Call> gone;
    std::lock_guard<std::mutex> g(m_);
    gone.swap(calls_);
  }

 private:
  mutable std::mutex m_;
  std::vector<Call> calls_;
};

// What a member answers.
struct Answer {
  CComVariant result;
  HRESULT hr = S_OK;
  std::string errorSource, errorDescription;  // set as the thread's error info when given
  bool asException = false;                   // answer DISP_E_EXCEPTION with EXCEPINFO instead
  CComVariant writeBack;                      // stored into the first VT_BYREF argument when not empty
  std::function<void()> during;               // runs inside the call
};

// An IDispatch that takes any member (names without case), logs every call
// and answers from its table.  With `strict`, unknown names are refused.
class ScriptedObject : public zc::ComClass<ScriptedObject, IDispatch> {
 public:
  static constexpr bool kAggregatable = false;
  void Setup(std::string name, std::shared_ptr<CallLog> log, bool strict = false);
  void SetAnswer(const std::string& member, Answer answer);
  void SetParamCount(const std::string& member, UINT count);  // others take any count
  // Forgets the answers (and the objects they hold, perhaps this one).
  void ForgetAnswers();

  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* ex,
                 UINT* argErr) override;

 private:
  std::string name_;
  std::shared_ptr<CallLog> log_;
  bool strict_ = false;
  std::mutex m_;
  std::vector<std::string> members_;  // DISPID = index + 1
  std::map<std::string, Answer> answers_;
  std::map<std::string, UINT> counts_;
};

zc::ComPtr<ScriptedObject> MakeScriptedObject(const std::string& name, std::shared_ptr<CallLog> log,
                                              bool strict = false);

struct ReportedError {
  std::string source, description, lineText;
  ULONG line = 0;
  LONG column = 0;
  HRESULT scode = 0;
};

// A site that hands out its items (exact names), refuses the others with
// E_NOINTERFACE and records GetItemInfo calls and errors.
class RecordingSite : public zc::ComClass<RecordingSite, IActiveScriptSite> {
 public:
  static constexpr bool kAggregatable = false;
  void AddItem(const std::string& name, IUnknown* object);

  HRESULT GetLCID(LCID*) override { return E_NOTIMPL; }
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override;
  HRESULT GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  HRESULT OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  HRESULT OnStateChange(SCRIPTSTATE) override { return S_OK; }
  HRESULT OnScriptError(IActiveScriptError* error) override;
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }

  std::vector<std::pair<std::string, DWORD>> ItemRequests() const;
  std::vector<ReportedError> Errors() const;
  // The call log's size when each GetItemInfo came (to check "at first use").
  std::vector<size_t> ItemRequestLogSizes() const;
  void WatchLog(std::shared_ptr<CallLog> log) { log_ = std::move(log); }

 private:
  mutable std::mutex m_;
  std::map<std::string, zc::ComPtr<IUnknown>> items_;
  std::vector<std::pair<std::string, DWORD>> requests_;
  std::vector<size_t> requestLogSizes_;
  std::vector<ReportedError> errors_;
  std::shared_ptr<CallLog> log_;
};

zc::ComPtr<RecordingSite> MakeRecordingSite();

}  // namespace vbstest
