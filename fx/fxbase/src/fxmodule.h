// FxBase's module-wide state (the host application, the debugger server's
// manager, the connected target object) and the calls the function objects
// make through them.  Every call answers a neutral value while its partner
// is missing; no call lets an exception out.
#pragma once

#include <string>
#include <vector>

#include "com/base.h"
#include "com/comptr.h"
#include "oleaut/variant.h"
#include "tetherif/CTetherObject.h"

struct IDispatch;

namespace zaddin {
struct IApplication;
}

namespace fxbase {

// --- partners ---
zaddin::IApplication* Application();
IDispatch* Manager();
CTetherObject* Target();
void SetTarget(CTetherObject* target);
// Keeps (or with null forgets) the partners; answers what OnConnect answers.
void ConnectPartners(IUnknown* application, IUnknown* manager);
void DisconnectPartners();

// The target's service of a kind as its own interface; null without a
// target or when the target lacks it.
CTetherCommand* TargetService(int kind);
template <class Service>
Service* GetTargetInterface(int kind) {
  return static_cast<Service*>(TargetService(kind));
}

// --- the manager (IManager, called by member name) ---
LONG ConfigInt(const char* section, const std::string& key, LONG fallback);
// fallback null: no default (an absent key reads as "").
std::string ConfigString(const char* section, const std::string& key, const char* fallback);
std::vector<std::string> ConfigKeyNames(const char* section);
LONG ProfileInt(const char* section, const std::string& key, LONG fallback);
std::string ProfileString(const char* section, const std::string& key, const char* fallback);
void WriteProfileInt(const char* section, const std::string& key, LONG value);
void WriteProfileString(const char* section, const std::string& key, const std::string& value);
void DeleteProfileSection(const char* section);
// IManager::SetProfileModified.
void SetProfileModified(SHORT modified);
ULONG MaxAddress();
std::string FormatAddress(ULONG address);
ULONG MaskAddress(ULONG address);
LONG RunCount();
bool LoadPending();
// IManager::get_Loading: an object file is being loaded.
bool Loading();
SHORT LoadPendingValue();
void SetLoadPending(SHORT flag);
SHORT TargetInfoWord0();
SHORT TargetInfoItem1();
void ShowErrorMessage(ULONG code, const std::string& parameter);
bool IsStopped();
// One of the manager's other interfaces (a command object), as IDispatch
// for calls by name; null when the manager does not answer it.
zc::ComPtr<IDispatch> ManagerDispatch(REFIID iid);
zc::ComPtr<IUnknown> ManagerUnknown(REFIID iid);
// The loaded target definition's value of a key through the debugger
// server's target command; "" when it has none.
std::string TargetProgramDefineValue(const char* key);

// --- the host ---
// Broadcasts an event through IApplication::CallNotify.
void Notify(LONG id, const VARIANT& value1, const VARIANT& value2);
void NotifyValues(LONG id, ULONG value1, ULONG value2);

// --- helpers shared by the operations ---
std::string Trim(const std::string& text);
std::string Lower(std::string text);
std::string Upper(std::string text);
// Number at the start of a text in C notation ("0x" hex, leading 0 octal).
ULONG ParseAuto(const std::string& text);
// A number in the whole of a trimmed text; an empty text reads as 0.
bool ParseWholeNumber(const std::string& text, ULONG& value);
std::string TextOf(BSTR text);
// A text of the resource module FxBaseRES ("" when it or the text is
// missing), with %1, %2 ... replaced by the arguments.
std::string ResourceText(UINT id, const std::vector<std::string>& arguments);
BSTR MakeBstr(const std::string& text);

}  // namespace fxbase
