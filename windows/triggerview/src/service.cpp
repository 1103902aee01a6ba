// TriggerView's service ("TriggerView.Service"): the event window in its
// modes, the replay script, the warning box, and StopView's event dialogs
// reached through one object.
#include "addin.h"
#include "eventdlg.h"
#include "oleaut/bstr.h"
#include "script.h"
#include "stopview/service.h"

namespace triggerview {

namespace {

// Looks an object up by name through the add-in's application pointer. The lookup's own result is
// dropped; a null pointer is the sign of failure, so callers must test it before use, and they
// answer E_NOINTERFACE. The returned ComPtr holds the reference for the length of the call.
template <class I>
zc::ComPtr<I> StopViewObject(const char* name, REFIID iid) {
  zc::ComPtr<I> object;
  dbgwin::LookupObject(Addin().app, name, iid, reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

zc::ComPtr<stopview::IEventDialogService> EventDialogs() {
  return StopViewObject<stopview::IEventDialogService>("StopView.EventDialogService",
                                                       stopview::IID_IEventDialogService);
}

}  // namespace

// The four window methods differ only in the mode number they give RunEventWindow. They return
// S_OK whatever happens there, so a caller learns nothing about the outcome.
HRESULT CService::OpenWindow() {
  RunEventWindow(0);
  return S_OK;
}

HRESULT CService::CloseWindow() { return S_OK; }

HRESULT CService::OpenEventDialogMode2() {
  RunEventWindow(2);
  return S_OK;
}

HRESULT CService::OpenWindowForTimer() {
  RunEventWindow(1);
  return S_OK;
}

HRESULT CService::OpenEventDialogMode3() {
  RunEventWindow(3);
  return S_OK;
}

// Like the other forwarding methods, this looks the dialog service up anew on each call instead of
// keeping a pointer, and returns the service's own HRESULT unchanged.
HRESULT CService::OpenEntryDialog(LONG kind) {
  zc::ComPtr<stopview::IEventDialogService> dialogs = EventDialogs();
  if (!dialogs) return E_NOINTERFACE;
  return dialogs->OpenEntryDialog(static_cast<ULONG>(kind), 0);
}

// Any nonzero mode turns the trigger filter on. Without an event interface the result is still a
// script, consisting of the Events.DeleteAll line alone. The caller receives the new BSTR and has
// to free it.
HRESULT CService::get_ScriptString(SHORT mode, BSTR* text) {
  if (!text) return E_POINTER;
  *text = zo::BstrFromAnsi(GetEventsScript(AddinScriptContext(), mode != 0).c_str());
  return S_OK;
}

HRESULT CService::OpenAndOrSetDialog(LONG handle, VARIANT* events, SHORT trigger, SHORT type) {
  zc::ComPtr<stopview::IEventDialogService> dialogs = EventDialogs();
  if (!dialogs) return E_NOINTERFACE;
  return dialogs->OpenAndOrSetDialog(static_cast<ULONG>(handle), events, trigger, type, 0);
}

HRESULT CService::OpenTriggerSetDialog(VARIANT* trigger) {
  zc::ComPtr<stopview::IEventDialogService> dialogs = EventDialogs();
  if (!dialogs) return E_NOINTERFACE;
  return dialogs->OpenTriggerSetDialog(trigger);
}

HRESULT CService::OpenSeqSetDialog(LONG handle, VARIANT* events, VARIANT* clearEvents, SHORT trigger, SHORT openClear) {
  zc::ComPtr<stopview::IEventDialogService> dialogs = EventDialogs();
  if (!dialogs) return E_NOINTERFACE;
  return dialogs->OpenSeqSetDialog(static_cast<ULONG>(handle), events, clearEvents, trigger, openClear, 0);
}

HRESULT CService::OpenEventWarningDialog(SHORT type) {
  ShowEventWarning(type);
  return S_OK;
}

// This dialog belongs to StopView's main service, not to its event dialog service, hence the
// different object name and interface.
HRESULT CService::OpenBreakReleaseDialog(VARIANT* result) {
  zc::ComPtr<stopview::IService> stop = StopViewObject<stopview::IService>("StopView.Service", stopview::IID_IService);
  if (!stop) return E_NOINTERFACE;
  return stop->OpenBreakReleaseDialog(result);
}

}  // namespace triggerview
