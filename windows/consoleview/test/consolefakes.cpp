/*
 * Implements the console's test doubles around one shared table of names. EvalResultClass
 * registers a factory under the real class id, so code that creates an evaluation result through
 * COM gets the double, which reads and writes World() and logs its requests there. Each result
 * object keeps its own last value and error, while names and log are common to all. The
 * object-file and debugger doubles record the call and then return the answer the test has set.
 */
#include "consolefakes.h"

#include <cstdlib>

#include "addin/addin.h"
#include "com/objbase.h"
#include "win/module.h"
#include "oleaut/bstr.h"

namespace consoletest {

EvalWorld& World() {
  static EvalWorld world;
  return world;
}

bool AttachResources() {
  // Runs once per process, and a failed first attempt is remembered as well.
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(CONSOLEVIEW_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  return attached;
}

namespace {

std::string Trim(const std::string& text) {
  const std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

// Stubs one interface member; override makes the compiler reject a signature that does not match
// the interface.
#define CONSOLETEST_NOTIMPL(decl) \
  HRESULT decl override { return E_NOTIMPL; }

class FakeEvalResult : public zc::ComClass<FakeEvalResult, symstore::IEvalResult> {
 public:
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  CONSOLETEST_NOTIMPL(GetValue(VARIANT*))
  CONSOLETEST_NOTIMPL(GetLocation(LONG*))
  CONSOLETEST_NOTIMPL(GetType(IDispatch**))
  CONSOLETEST_NOTIMPL(GetModule(IDispatch**))
  CONSOLETEST_NOTIMPL(GetSymbol(IDispatch**))
  CONSOLETEST_NOTIMPL(GetOutermostFunction(IDispatch**))
  CONSOLETEST_NOTIMPL(GetDeclaringFunction(IDispatch**))
  CONSOLETEST_NOTIMPL(GetSymbolAddress(LONG*))
  CONSOLETEST_NOTIMPL(GetBoolean(VARIANT_BOOL*))
  CONSOLETEST_NOTIMPL(GetDouble(DOUBLE*))
  CONSOLETEST_NOTIMPL(GetString(BSTR*))
  CONSOLETEST_NOTIMPL(ClassifyAtLine(BSTR, BSTR, LONG, LONG*))
  CONSOLETEST_NOTIMPL(FromBytes(VARIANT, IDispatch*))
  CONSOLETEST_NOTIMPL(EvaluateRaw(BSTR))
  CONSOLETEST_NOTIMPL(GetErrorCode(LONG*))
  CONSOLETEST_NOTIMPL(EvaluateOverloaded(BSTR))
  CONSOLETEST_NOTIMPL(EvaluateOverloadedRaw(BSTR))
  CONSOLETEST_NOTIMPL(GetName(BSTR*))
  CONSOLETEST_NOTIMPL(GetSourcePosition(BSTR*, LONG*))
  CONSOLETEST_NOTIMPL(EvaluateNoRead(BSTR))
  CONSOLETEST_NOTIMPL(EvaluateOverloadedNoRead(BSTR))
  CONSOLETEST_NOTIMPL(GetDeclaredType(IDispatch**))
  CONSOLETEST_NOTIMPL(GetSize(LONG*))

  // Numbers in C notation, names of the world, "&name" the name's address.
  HRESULT EvaluateValue(BSTR text) override {
    const std::string t = Trim(zo::AnsiFromBstr(text));
    // Logged as received, before trimming and before any check, so failed evaluations appear too.
    World().log.push_back("PutName(" + zo::AnsiFromBstr(text) + ")");
    // A failed evaluation must not leave the previous value readable.
    valid_ = false;
    if (t.empty()) return Fail("Expression expected");
    if (t[0] == '&') {
      auto it = World().names.find(t.substr(1));
      if (it == World().names.end()) return Fail("Symbol not found: " + t.substr(1));
      // The address of a name is simply its table value reported with kind 5, whatever kind the
      // table gives.
      value_ = it->second.value;
      kind_ = 5;
    } else if (auto it = World().names.find(t); it != World().names.end()) {
      value_ = it->second.value;
      kind_ = it->second.kind;
    } else {
      char* end = nullptr;
      const bool negative = t[0] == '-';
      // Base 0 follows C prefixes: 0x10 is 16 and 010 is 8. The sign is handled apart, so "-5" is
      // parsed as 5 and negated in 32 bits.
      const unsigned long v = std::strtoul(t.c_str() + (negative ? 1 : 0), &end, 0);
      // Anything left after the digits makes the text an unknown name, as with "5x".
      if (!end || *end) return Fail("Symbol not found: " + t);
      value_ = static_cast<LONG>(negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v));
      kind_ = 1;
    }
    valid_ = true;
    return S_OK;
  }
  HRESULT GetKind(LONG* kind) override {
    if (!valid_) return E_FAIL;
    *kind = kind_;
    return S_OK;
  }
  HRESULT GetInteger(LONG* value) override {
    if (!valid_ || kind_ != 1) return E_FAIL;
    *value = value_;
    return S_OK;
  }
  HRESULT GetAddress(LONG* value) override {
    // Kind 6 comes only from the table; evaluation itself assigns 5 or 1.
    if (!valid_ || (kind_ != 5 && kind_ != 6)) return E_FAIL;
    *value = value_;
    return S_OK;
  }
  HRESULT GetValueText(LONG format, BSTR* text) override {
    if (!valid_) return E_FAIL;
    char buffer[64];
    // Going through 32 unsigned bits prints -1 as 0xffffffff even where long is wider.
    const unsigned long v = static_cast<std::uint32_t>(value_);
    // The value 10 gives 0y1010 for format 2, 012 for 3, 0xa for 5 and 10 for the rest.
    switch (format) {
      case 2: {
        std::string bits;
        // Bits are taken from the lowest up, so each is put in front. Zero yields no bits and is
        // printed as 0y0.
        for (unsigned long x = v; x; x >>= 1) bits.insert(bits.begin(), (x & 1) ? '1' : '0');
        std::snprintf(buffer, sizeof buffer, "0y%s", bits.empty() ? "0" : bits.c_str());
        break;
      }
      case 3:
        std::snprintf(buffer, sizeof buffer, "0%lo", v);
        break;
      case 5:
        std::snprintf(buffer, sizeof buffer, "0x%lx", v);
        break;
      default:
        std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(value_));
    }
    *text = zo::BstrFromAnsi(buffer);
    return S_OK;
  }
  HRESULT Assign(BSTR target, BSTR value) override {
    const std::string name = zo::AnsiFromBstr(target), text = zo::AnsiFromBstr(value);
    World().log.push_back("SetValueText(" + name + ", " + text + ")");
    if (World().assignAnswer != S_OK) {
      // Only the text and the invalid state are wanted from Fail; the test's own code is returned
      // instead of E_FAIL.
      Fail("Cannot assign to " + name);
      return World().assignAnswer;
    }
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || !end || *end) return Fail("Bad value: " + text);
    // Creates the name if it is missing and makes its kind 1, even if it was an address before.
    // The object's own evaluated value is not touched.
    World().names[name] = {static_cast<LONG>(v), 1};
    return S_OK;
  }
  HRESULT GetErrorText(BSTR* text) override {
    *text = zo::BstrFromAnsi(error_);
    return S_OK;
  }

 private:
  // Returns E_FAIL so that a caller can record the reason and leave in one statement. A later
  // success does not erase the text.
  HRESULT Fail(const std::string& why) {
    error_ = why;
    valid_ = false;
    return E_FAIL;
  }
  bool valid_ = false;
  LONG value_ = 0;
  LONG kind_ = 0;
  std::string error_;
};

class EvalFactory : public zc::ComClass<EvalFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    // Every creation gives a fresh object with nothing evaluated yet.
    auto result = zc::MakeObject<FakeEvalResult>();
    return result->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

EvalResultClass::EvalResultClass() {
  auto factory = zc::MakeObject<EvalFactory>();
  factory_ = zc::ComPtr<IUnknown>(static_cast<IClassFactory*>(factory.Get()));
  CoRegisterClassObject(symstore::CLSID_EvalResult, factory_.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

// Ends the registration, so later creations no longer reach this factory.
EvalResultClass::~EvalResultClass() { CoRevokeClassObject(cookie_); }

HRESULT FakeOmf::Load(BSTR path) {
  // The path is kept even when the answer is a failure.
  loaded.push_back(zo::AnsiFromBstr(path));
  return answer;
}

HRESULT ConsoleTarget::Exec(const std::string& name) {
  calls.push_back(name);
  // The hook runs after logging but before failing is read, so it can still decide the result of
  // this very call.
  if (onCall) onCall(name);
  // Whole names are compared: "Step" in the list does not make Stepi fail.
  for (const std::string& f : failing)
    if (f == name) return E_FAIL;
  return S_OK;
}

}  // namespace consoletest
