// The trigger-action object of the add-in "Trigger" from outside the
// system ("Trigger.TriggerAction"): named items that an event fires.  An
// item keeps a callback, its context and a client value; the callback and
// the context cross as 32-bit tokens of the handle table.  Fire runs an
// item's callback at a test's request, as a firing event would.  The
// debugger calls ReloadTriggerActions (after a program load) and
// ReleaseTriggerActions (when its add-ins unload) by name; the stand-in
// counts them.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace standin {

inline constexpr IID IID_ITriggerAction = zc::MakeGuid("{BBB52A46-21C8-4511-A1E5-2FF7746948E2}");
inline constexpr IID IID_ITriggerActionItem = zc::MakeGuid("{BBB52A47-21C8-4511-A1E5-2FF7746948E2}");
inline constexpr CLSID CLSID_TriggerAction = zc::MakeGuid("{BBB52A48-21C8-4511-A1E5-2FF7746948E2}");
inline constexpr const char* kTriggerActionProgId = "Trigger.TriggerAction";

// The callback's form: the context token and the client value; answers 0.
using TriggerCallback = LONG (*)(ULONG context, LONG client);

struct ITriggerActionItem : public IUnknown {
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT put_Callback(ULONG token) = 0;
  virtual HRESULT put_Context(ULONG token) = 0;
  virtual HRESULT put_ClientValue(LONG value) = 0;
  // Enters the item under its name (an item of that name is replaced);
  // E_INVALIDARG without a name or callback.
  virtual HRESULT Commit() = 0;

 protected:
  ~ITriggerActionItem() = default;
};

struct ITriggerAction : public IDispatch {
  virtual HRESULT NewItem(ITriggerActionItem** item) = 0;
  // E_INVALIDARG when no item has that name.
  virtual HRESULT DeleteItem(BSTR name) = 0;
  // Runs the named item's callback: its answer, or E_INVALIDARG.
  virtual HRESULT Fire(BSTR name, LONG* answer) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT ReloadTriggerActions() = 0;
  virtual HRESULT ReleaseTriggerActions() = 0;
  // How often each was called: reloads in the low, releases in the high
  // 16 bits.
  virtual HRESULT get_Requests(LONG* count) = 0;

 protected:
  ~ITriggerAction() = default;
};

}  // namespace standin

ZC_DECLARE_INTERFACE(standin::ITriggerActionItem, IUnknown, standin::IID_ITriggerActionItem);
ZC_DECLARE_INTERFACE(standin::ITriggerAction, IDispatch, standin::IID_ITriggerAction);
