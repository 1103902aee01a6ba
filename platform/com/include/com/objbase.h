// The COM run-time: apartments, class activation over the registry,
// ProgIDs, GUID texts and task memory.
//
// Apartments.  CoInitialize[Ex] records the calling thread's mode; a second
// call in the same mode answers S_FALSE (and must be balanced by
// CoUninitialize like the first), another mode RPC_E_CHANGED_MODE (not to
// be balanced).  Activation needs an initialised thread, or at least one
// thread of the process in the multithreaded apartment (the implicit
// multithreaded apartment); else CO_E_NOTINITIALIZED.  When the last
// initialised thread uninitialises, cached class objects are released and
// servers that agree to unload (DllCanUnloadNow) are freed.
//
// Activation.  CoGetClassObject looks first among class objects registered
// by this process (CoRegisterClassObject), then under
// HKCR\CLSID\{clsid}\InprocServer32: its default value is the server's
// path in Windows form ("C:\...\Name.DLL", loaded as Name.so), its
// "ThreadingModel" value "Apartment", "Both", "Free" or "Neutral".  The
// server is loaded once and kept with a cache of its class objects;
// CoFreeUnusedLibraries drops the cache and frees the servers whose
// DllCanUnloadNow answers S_OK.  Only in-process servers exist: a request
// for CLSCTX_LOCAL_SERVER or CLSCTX_REMOTE_SERVER alone reaches only the
// class objects this process registered.
//
// Objects of "Apartment" classes (and of classes without ThreadingModel)
// belong to the UI thread: when an apartment marshaller is installed
// (com/marshal.h) and the caller is another thread, CoCreateInstance hands
// the creation to it.  Without one, every call is direct.
#pragma once

#include <cstddef>

#include "com/base.h"
#include "com/unknwn.h"

// Contexts.
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
using CLSCTX = DWORD;

// Apartment modes.
#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_DISABLE_OLE1DDE 0x4
#define COINIT_SPEED_OVER_MEMORY 0x8

// CoRegisterClassObject flags.
#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1
#define REGCLS_MULTI_SEPARATE 2
#define REGCLS_SUSPENDED 4
#define REGCLS_SURROGATE 8

struct COSERVERINFO;

HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
// CoInitializeEx(COINIT_APARTMENTTHREADED) for OLE's purposes.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();
// Puts an object into its running state.  In-process objects of this layer
// run once made: S_OK for any object, E_INVALIDARG for none.
HRESULT OleRun(LPUNKNOWN object);

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* server, REFIID riid, LPVOID* ppv);
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* ppv);
// Process-local class objects, found by CoGetClassObject before the
// registry.  A REGCLS_MULTIPLEUSE class object registered for
// CLSCTX_LOCAL_SERVER serves in-process requests too; a REGCLS_SINGLEUSE
// one serves one request; REGCLS_SUSPENDED is not kept apart (visible at
// once).  The cookie is for CoRevokeClassObject (CO_E_OBJNOTREG for an
// unknown cookie).
HRESULT CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN object, DWORD context, DWORD flags, LPDWORD cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
// Frees at once (there is no unload delay) the servers not in use whose
// DllCanUnloadNow answers S_OK.  A class object from CoGetClassObject does
// not keep its server: hold IClassFactory::LockServer(TRUE) while keeping
// one.  CoCreateInstance makes its object while the server is held.
void CoFreeUnusedLibraries();
void CoFreeUnusedLibrariesEx(DWORD unloadDelay, DWORD reserved);

// ProgIDs: HKCR\<ProgID>\CLSID; a ProgID without a CLSID of its own follows
// its CurVer.  An unknown ProgID answers CO_E_CLASSSTRING.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
HRESULT CLSIDFromProgID(const char* progId, LPCLSID clsid);
// HKCR\CLSID\{clsid}\ProgID, allocated with CoTaskMemAlloc;
// REGDB_E_CLASSNOTREG when there is none.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" with braces.  CLSIDFromString
// also takes a ProgID, and NULL for CLSID_NULL; a bad text answers
// CO_E_CLASSSTRING.  IIDFromString takes only the braced form (NULL gives
// IID_NULL) and answers E_INVALIDARG for anything else.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT CLSIDFromString(const char* text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// Texts allocated with CoTaskMemAlloc.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
// Writes the braced text and its NUL into buffer: answers 39, or 0 when
// size (in characters) is below 39.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);

// Task memory.  CoTaskMemAlloc(0) answers a valid pointer; Realloc of NULL
// allocates, Realloc to 0 bytes frees and answers NULL.
LPVOID CoTaskMemAlloc(SIZE_T bytes);
LPVOID CoTaskMemRealloc(LPVOID p, SIZE_T bytes);
void CoTaskMemFree(LPVOID p);

namespace zc {
// The calling thread's apartment.
enum class Apartment { None, SingleThreaded, MultiThreaded };
Apartment CurrentApartment();
// Loaded in-process servers (for tests and diagnostics).
std::size_t LoadedServerCount();
}  // namespace zc
