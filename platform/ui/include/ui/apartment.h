// COM apartments on the UI thread.
//
// The UI thread is the thread that calls zui::BecomeUiThread(), or else the
// first single-threaded-apartment thread that reads its message queue.
// Then:
// - CoCreateInstance of an "Apartment" class (or one without a threading
//   model) on another thread makes the object on the UI thread;
// - an interface marshalled on a single-threaded apartment's thread
//   (CoMarshalInterThreadInterfaceInStream) and taken on another thread
//   (CoGetInterfaceAndReleaseStream) is reached through that thread.
// What the other thread receives:
// - for an object that aggregates the free-threaded marshaler: the
//   object's own pointer (calls run on the calling thread);
// - for IUnknown and IDispatch: a proxy whose IDispatch members
//   (GetTypeInfoCount, GetTypeInfo, GetIDsOfNames, Invoke) run on the
//   owning thread, the caller waiting and handling messages sent to it;
//   the callee's error info is handed to the caller's thread, objects
//   returned in VT_DISPATCH/VT_UNKNOWN results are proxied in turn, and
//   the last Release of the proxy releases the object on its thread;
// - for any other interface: E_NOINTERFACE (no proxy can be made for a
//   vtable interface without its description; reach dual interfaces
//   through IDispatch).
#pragma once

#include <functional>

#include "com/base.h"
#include "com/unknwn.h"

struct IDispatch;

namespace zui {

// Makes the calling thread the UI thread (making its queue) and installs
// the apartment marshaller.  The marshaller is removed when the thread
// ends or calls LeaveUiThread.
void BecomeUiThread();
void LeaveUiThread();
// 0 when there is no UI thread.
DWORD UiThreadId();

// zui::CallOnThread on the UI thread; false when there is none.
bool CallOnUiThread(const std::function<void()>& fn);

// A proxy that reaches object's IDispatch on ownerThread (as above).
HRESULT CreateDispatchProxy(IUnknown* object, DWORD ownerThread, REFIID riid, void** ppv);
// True for a proxy made here.
bool IsApartmentProxy(IUnknown* unk);

}  // namespace zui
