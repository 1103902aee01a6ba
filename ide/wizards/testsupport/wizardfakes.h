// Stand-ins for the host and its objects in the wizard libraries' tests.
// ScriptedObject answers any member name: each call is logged as
// "Member(arg, arg)" (texts as they are, numbers in decimal, BOOLs as
// TRUE/FALSE, an empty value as "") and answered by the handler set for
// the member, or S_OK with VARIANT_TRUE.  FakeApp hands out the objects
// set by name and logs OpenFile and CallNotify into the same log.  Neither
// counts references: they live in the test.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "addin/appstub.h"
#include "oleaut/dispatch.h"

namespace wiztest {

using CallLog = std::vector<std::string>;

class ScriptedObject : public IDispatch {
 public:
  // args in natural order (byref arguments as given).
  using Handler = std::function<HRESULT(std::vector<VARIANT*>& args, VARIANT* result)>;

  explicit ScriptedObject(CallLog* log, std::string prefix = "") : log_(log), prefix_(std::move(prefix)) {}
  void On(const std::string& member, Handler handler) { handlers_[member] = std::move(handler); }
  // A member answering the HRESULT with a BOOL result.
  void Answer(const std::string& member, HRESULT hr, bool value = true);
  // A property or method answering a text.
  void AnswerText(const std::string& member, const std::string& text);
  // An interface it answers besides IUnknown and IDispatch (as itself).
  void Implements(const IID& iid) { interfaces_.push_back(iid); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override;

 private:
  CallLog* log_;
  std::string prefix_;
  std::vector<std::string> names_;
  std::map<std::string, Handler> handlers_;
  std::vector<IID> interfaces_;
};

// A VARIANT's text for the log.
std::string LogText(const VARIANT& v);
// Writes a text into a byref out argument (BSTR* or VARIANT*).
void SetOutText(VARIANT* arg, const std::string& text);
void SetOutLong(VARIANT* arg, LONG value);

class FakeApp : public zaddin::ApplicationStub {
 public:
  explicit FakeApp(CallLog* log) : log_(log) {}
  void Offer(const std::string& name, IDispatch* object) { objects_[name] = object; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT get_Object(BSTR name, IDispatch** result) override;
  HRESULT OpenFile(BSTR path, LONG mode, LONG* result) override;
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) override;

 private:
  CallLog* log_;
  std::map<std::string, IDispatch*> objects_;
};

// The log's lines joined with "\n" (for failure messages).
std::string Joined(const CallLog& log);

}  // namespace wiztest
