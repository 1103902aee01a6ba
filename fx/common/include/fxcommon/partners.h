// What a debug-function module keeps from the debugger server (the host
// application, the manager and the target object) and the calls its
// function objects make through them.  Manager calls by member name throw
// fxc::MissingPartner while the manager is missing; `Shielded` turns that
// and an allocation failure into the result the caller answers, so no
// exception leaves a module.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "com/base.h"
#include "com/comptr.h"
#include "oleaut/variant.h"
#include "pilothub/results.h"
#include "tetherif/CTetherObject.h"

struct IDispatch;

namespace zaddin {
struct IApplication;
}

namespace fxc {

// A value written through an out pointer when it is not null; S_OK.
template <class T, class V>
HRESULT Give(T* out, V value) {
  if (out) *out = T(value);
  return S_OK;
}

// Thrown by a call that needs the manager while none is kept.
struct MissingPartner {};

// Runs an operation body; a missing manager answers E_POINTER and an
// allocation failure E_OUTOFMEMORY.
template <class Body>
HRESULT Shielded(Body&& body) noexcept {
  try {
    return body();
  } catch (const MissingPartner&) {
    return E_POINTER;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Keeps the answer of one query in `held`, releasing what was held before.
// A null source forgets the held one; a failed query keeps nothing.
template <class T>
void KeepQueried(IUnknown* source, REFIID iid, T*& held) {
  T* answer = nullptr;
  if (source) {
    void* raw = nullptr;
    if (SUCCEEDED(source->QueryInterface(iid, &raw)) && raw) answer = static_cast<T*>(raw);
  }
  if (held) held->Release();
  held = answer;
}

// (-r) | 0x8004FF00 for a negative target answer r.
inline HRESULT TargetFailure(int r) { return pilothub::OrCode(pilothub::kNotCarriedOut, r); }

class Partners {
 public:
  Partners() = default;
  Partners(const Partners&) = delete;
  Partners& operator=(const Partners&) = delete;

  // --- keeping ---
  void Connect(IDispatch* application, IDispatch* manager);
  void Disconnect();
  void SetTarget(CTetherObject* target) { target_ = target; }
  CTetherObject* Target() const { return target_; }
  IDispatch* Manager() const { return manager_; }
  zaddin::IApplication* Application() const { return application_; }

  // The target's service of a kind; null without a target or service.
  CTetherCommand* Service(int kind) const { return target_ ? target_->GetInterface(kind) : nullptr; }
  template <class S>
  S* Get(int kind) const {
    return static_cast<S*>(Service(kind));
  }

  // --- the manager (IManager), by member name ---
  HRESULT Call(const char* name, std::initializer_list<VARIANT> args, VARIANT* result = nullptr) const;
  LONG ConfigInt(const std::string& section, const std::string& key, LONG fallback) const;
  // fallback null: an absent key reads as "".
  std::string ConfigString(const std::string& section, const std::string& key, const char* fallback,
                           HRESULT* answer = nullptr) const;
  // The key names of a definition section; the call's answer.
  HRESULT ConfigKeyNames(const std::string& section, std::vector<std::string>& names) const;
  LONG ProfileInt(const std::string& section, const std::string& key, LONG fallback, HRESULT* answer = nullptr) const;
  std::string ProfileString(const std::string& section, const std::string& key, const std::string& fallback) const;
  void WriteProfileInt(const std::string& section, const std::string& key, LONG value) const;
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) const;
  void SetProfileModified() const;
  // IManager::IsStopped: true while the target is stopped.
  bool IsStopped() const;
  // IManager::IsNotConnected answers S_FALSE.
  bool IsNotConnected() const;
  LONG StopCause() const;
  LONG MaxAddress() const;
  ULONG MaskAddress(ULONG address) const;
  LONG Timeout() const;
  std::string FirmwareFolder() const;
  void ShowErrorMessage(ULONG code, const char* text) const;
  SHORT LoadPending() const;
  void PutLoadPending(SHORT value) const;
  // One of the manager's command objects, for calls by name; null when the
  // manager does not answer the interface.
  zc::ComPtr<IDispatch> Command(REFIID iid) const;

  // --- the host ---
  // IApplication::CallNotify with reserved 0; the host's answer (0 without one).
  LONG Notify(LONG id, const VARIANT& first, const VARIANT& second) const;

 private:
  IDispatch* RequireManager() const;

  zaddin::IApplication* application_ = nullptr;
  IDispatch* manager_ = nullptr;
  CTetherObject* target_ = nullptr;
};

// One row of a module's table of extended functions.
struct ExtendedFunctionEntry {
  char name[40];
  LONG id;
};

// The row whose name equals the text without case: S_OK and its id; else
// 0x8004FE00 and the id untouched.
HRESULT LookUpExtendedFunction(const ExtendedFunctionEntry* rows, LONG count, BSTR name, LONG* id);

// Whether the server asks for the kind of function object named (without
// case); a null kind is none.
bool IsKind(const char* kind, const char* name);

// The VARIANT a by-reference VARIANT points to, else the value itself.
inline const VARIANT& Referenced(const VARIANT& value) {
  return value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal ? *value.pvarVal : value;
}

// Texts and numbers shared by the modules.
std::string TextOf(BSTR text);
// A new BSTR of the text; throws std::bad_alloc when it cannot be had.
BSTR NewBstr(const std::string& text);
// A prefixed number ("0x" hex, leading 0 octal, else decimal), leading
// blanks and a sign allowed; `end` receives the characters used.
ULONG ParsePrefixed(const std::string& text, std::size_t* used = nullptr);
std::vector<std::string> SplitText(const std::string& text, char separator);
std::string Trimmed(const std::string& text);
// VT_ARRAY | VT_BSTR of the texts (lower bound 0) into out (cleared first).
HRESULT GiveTexts(const std::vector<std::string>& texts, VARIANT* out);
// The 32-bit payload of a VARIANT, whatever its type tag.
LONG Payload(const VARIANT& value);
// The system's text of a failure code (at most 260 characters), or the code
// as "0x%08X" when the system has none, so a box never shows empty.
std::string SystemErrorText(ULONG code);

}  // namespace fxc

// The five exports of a debug-function module over one Partners object,
// the module's lookup of its function object by kind, and what it does
// once the manager is connected, before it is let go, and when the target
// is disconnected.
#define ZELT_FX_MODULE_EXPORTS_FULL(partners, objectOfKind, connected, disconnecting, targetDisconnected) \
  extern "C" {                                                                                            \
  __attribute__((visibility("default"))) CDbgFunction* GetDbgFunctionObject(const char* kind) {           \
    return objectOfKind(kind);                                                                            \
  }                                                                                                       \
  __attribute__((visibility("default"))) LONG OnConnect(IDispatch* application, IDispatch* manager) {     \
    (partners).Connect(application, manager);                                                             \
    connected;                                                                                            \
    return 0;                                                                                             \
  }                                                                                                       \
  __attribute__((visibility("default"))) LONG OnDisconnect() {                                            \
    disconnecting;                                                                                        \
    (partners).Disconnect();                                                                              \
    return 0;                                                                                             \
  }                                                                                                       \
  __attribute__((visibility("default"))) LONG OnTargetConnect(CTetherObject* target) {                    \
    (partners).SetTarget(target);                                                                         \
    return 0;                                                                                             \
  }                                                                                                       \
  __attribute__((visibility("default"))) LONG OnTargetDisconnect() {                                      \
    targetDisconnected;                                                                                   \
    return 0;                                                                                             \
  }                                                                                                       \
  }

#define ZELT_FX_MODULE_EXPORTS_WITH(partners, objectOfKind, targetDisconnected) \
  ZELT_FX_MODULE_EXPORTS_FULL(partners, objectOfKind, (void)0, (void)0, targetDisconnected)

// The same where the disconnection only forgets the target.
#define ZELT_FX_MODULE_EXPORTS(partners, objectOfKind) \
  ZELT_FX_MODULE_EXPORTS_WITH(partners, objectOfKind, (partners).SetTarget(nullptr))

// The module entry of a module with one function object, or two, each
// answered for its kind name (compared without case).
#define ZELT_FX_MODULE(partners, kind1, object1)                                                                 \
  namespace {                                                                                                    \
  CDbgFunction* ZeltFxObjectOfKind(const char* kind) { return fxc::IsKind(kind, kind1) ? &(object1) : nullptr; } \
  }                                                                                                              \
  ZELT_FX_MODULE_EXPORTS(partners, ZeltFxObjectOfKind)
#define ZELT_FX_MODULE2(partners, kind1, object1, kind2, object2) \
  namespace {                                                     \
  CDbgFunction* ZeltFxObjectOfKind(const char* kind) {            \
    if (fxc::IsKind(kind, kind1)) return &(object1);              \
    return fxc::IsKind(kind, kind2) ? &(object2) : nullptr;       \
  }                                                               \
  }                                                               \
  ZELT_FX_MODULE_EXPORTS(partners, ZeltFxObjectOfKind)

namespace fxc {
// A text of a resource module ("NameRES.DLL"), or the fallback when the
// module or the text is missing.
std::string ResourceText(const char* module, UINT id, const char* fallback);
}  // namespace fxc
