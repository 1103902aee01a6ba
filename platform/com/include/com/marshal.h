// Passing interface pointers between threads, the free-threaded marshaler,
// and the seam through which apartment-threaded objects will be reached on
// the UI thread.
//
// Everything runs in one process, so a marshalled interface is the object's
// pointer with a reference.  Whether a thread may call it directly is
// decided here: objects of the multithreaded apartment and objects that
// aggregate the free-threaded marshaler are called directly from anywhere;
// an object marshalled on a single-threaded apartment's thread and taken on
// another thread goes through the installed ApartmentMarshaller (the window
// system installs one that carries calls to the UI thread); without one it
// is called directly.
#pragma once

#include "com/base.h"
#include "com/stream.h"
#include "com/unknwn.h"

#define MSHCTX_LOCAL 0
#define MSHCTX_NOSHAREDMEM 1
#define MSHCTX_DIFFERENTMACHINE 2
#define MSHCTX_INPROC 3

#define MSHLFLAGS_NORMAL 0
#define MSHLFLAGS_TABLESTRONG 1
#define MSHLFLAGS_TABLEWEAK 2
#define MSHLFLAGS_NOPING 4

struct IMarshal : public IUnknown {
  virtual HRESULT GetUnmarshalClass(REFIID riid, void* pv, DWORD destContext, void* destContextData, DWORD flags,
                                    CLSID* clsid) = 0;
  virtual HRESULT GetMarshalSizeMax(REFIID riid, void* pv, DWORD destContext, void* destContextData, DWORD flags,
                                    DWORD* size) = 0;
  virtual HRESULT MarshalInterface(IStream* stream, REFIID riid, void* pv, DWORD destContext, void* destContextData,
                                   DWORD flags) = 0;
  virtual HRESULT UnmarshalInterface(IStream* stream, REFIID riid, void** ppv) = 0;
  virtual HRESULT ReleaseMarshalData(IStream* stream) = 0;
  virtual HRESULT DisconnectObject(DWORD reserved) = 0;

 protected:
  ~IMarshal() = default;
};
using LPMARSHAL = IMarshal*;

extern const IID IID_IMarshal;
extern const CLSID CLSID_InProcFreeMarshaler;
ZC_DECLARE_IID(IMarshal, IID_IMarshal);

// The free-threaded marshaler, aggregated into outer (or alone when outer
// is NULL): *marshaler is its inner IUnknown, to which the outer object
// forwards queries for IMarshal.  In-process marshalling passes the
// object's pointer itself; other contexts answer CO_E_NOT_SUPPORTED.
HRESULT CoCreateFreeThreadedMarshaler(LPUNKNOWN outer, LPUNKNOWN* marshaler);

// Marshals pUnk's riid into a new stream for another thread of this
// process; the stream holds a reference until it is unmarshalled.
HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, LPUNKNOWN pUnk, LPSTREAM* stream);
// Takes the interface out of such a stream (for the calling thread) and
// releases the stream, also when the unmarshalling fails.
HRESULT CoGetInterfaceAndReleaseStream(LPSTREAM stream, REFIID riid, LPVOID* ppv);

struct IDispatch;

namespace zc {

class ApartmentMarshaller {
 public:
  virtual ~ApartmentMarshaller() = default;
  // The UI thread: apartment-threaded objects live there.
  virtual DWORD UiThreadId() = 0;
  // Called by CoCreateInstance on a thread other than the UI thread for a
  // class of threading model "Apartment" (or none): creates the object
  // with the factory on the UI thread and answers in *ppv a pointer for
  // riid that the calling thread may use.
  virtual HRESULT CreateInstance(IClassFactory* factory, IUnknown* outer, REFIID riid, void** ppv) = 0;
  // Called by CoGetInterfaceAndReleaseStream for an object marshalled on a
  // single-threaded apartment's thread (ownerThread) and taken on another
  // thread: answers in *ppv a pointer for riid that the calling thread may
  // use.  The marshaller adds its own references to `object`.
  virtual HRESULT Unmarshal(IUnknown* object, DWORD ownerThread, REFIID riid, void** ppv) = 0;
  // As Unmarshal, with what CoMarshalInterThreadInterfaceInStream took on
  // the owner's thread (`dispatch`: the object's IDispatch or NULL), so that
  // the taking thread need not call the owner (which may be waiting for it
  // without reading its queue).
  virtual HRESULT UnmarshalPrepared(IUnknown* object, IDispatch* dispatch, DWORD ownerThread, REFIID riid, void** ppv) {
    (void)dispatch;
    return Unmarshal(object, ownerThread, riid, ppv);
  }
};

// Installs the marshaller (NULL: every call is direct) and answers the one
// it replaces.  The caller keeps it alive while installed.
ApartmentMarshaller* SetApartmentMarshaller(ApartmentMarshaller* marshaller);
ApartmentMarshaller* GetApartmentMarshaller();

// True when obj aggregates the free-threaded marshaler.
bool UsesFreeThreadedMarshaler(IUnknown* obj);

}  // namespace zc
