// Active Scripting: the interfaces between a script engine and the program
// that hosts it, with their constants.
#pragma once

#include "oleaut/dispatch.h"
#include "oleaut/variant.h"
#include "win/handles.h"

enum SCRIPTSTATE {
  SCRIPTSTATE_UNINITIALIZED = 0,
  SCRIPTSTATE_STARTED = 1,
  SCRIPTSTATE_CONNECTED = 2,
  SCRIPTSTATE_DISCONNECTED = 3,
  SCRIPTSTATE_CLOSED = 4,
  SCRIPTSTATE_INITIALIZED = 5,
};

enum SCRIPTTHREADSTATE {
  SCRIPTTHREADSTATE_NOTINSCRIPT = 0,
  SCRIPTTHREADSTATE_RUNNING = 1,
};

using SCRIPTTHREADID = DWORD;
#define SCRIPTTHREADID_CURRENT ((SCRIPTTHREADID)-1)
#define SCRIPTTHREADID_BASE ((SCRIPTTHREADID)-2)
#define SCRIPTTHREADID_ALL ((SCRIPTTHREADID)-3)

#define SCRIPTITEM_ISVISIBLE 0x00000002
#define SCRIPTITEM_ISSOURCE 0x00000004
#define SCRIPTITEM_GLOBALMEMBERS 0x00000008
#define SCRIPTITEM_ISPERSISTENT 0x00000040
#define SCRIPTITEM_CODEONLY 0x00000200
#define SCRIPTITEM_NOCODE 0x00000400

#define SCRIPTINFO_IUNKNOWN 0x00000001
#define SCRIPTINFO_ITYPEINFO 0x00000002

#define SCRIPTTEXT_DELAYEXECUTION 0x00000001
#define SCRIPTTEXT_ISVISIBLE 0x00000002
#define SCRIPTTEXT_ISEXPRESSION 0x00000020
#define SCRIPTTEXT_ISPERSISTENT 0x00000040

#define SCRIPTINTERRUPT_DEBUG 0x00000001
#define SCRIPTINTERRUPT_RAISEEXCEPTION 0x00000002

#define SCRIPT_E_RECORDED ((HRESULT)0x86664004L)
#define SCRIPT_E_REPORTED ((HRESULT)0x80020101L)

struct IActiveScriptError : public IUnknown {
  virtual HRESULT GetExceptionInfo(EXCEPINFO* excepInfo) = 0;
  // Line from the starting line given to ParseScriptText; column from 0.
  virtual HRESULT GetSourcePosition(DWORD* sourceContext, ULONG* lineNumber, LONG* charPosition) = 0;
  virtual HRESULT GetSourceLineText(BSTR* sourceLine) = 0;
};

struct IActiveScriptSite : public IUnknown {
  virtual HRESULT GetLCID(LCID* lcid) = 0;
  virtual HRESULT GetItemInfo(LPCOLESTR name, DWORD returnMask, IUnknown** item, ITypeInfo** typeInfo) = 0;
  virtual HRESULT GetDocVersionString(BSTR* version) = 0;
  virtual HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* excepInfo) = 0;
  virtual HRESULT OnStateChange(SCRIPTSTATE state) = 0;
  virtual HRESULT OnScriptError(IActiveScriptError* error) = 0;
  virtual HRESULT OnEnterScript() = 0;
  virtual HRESULT OnLeaveScript() = 0;
};

struct IActiveScriptSiteWindow : public IUnknown {
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;
};

struct IActiveScript : public IUnknown {
  virtual HRESULT SetScriptSite(IActiveScriptSite* site) = 0;
  virtual HRESULT GetScriptSite(REFIID riid, void** object) = 0;
  virtual HRESULT SetScriptState(SCRIPTSTATE state) = 0;
  virtual HRESULT GetScriptState(SCRIPTSTATE* state) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT AddNamedItem(LPCOLESTR name, DWORD flags) = 0;
  virtual HRESULT AddTypeLib(REFGUID libid, DWORD major, DWORD minor, DWORD flags) = 0;
  virtual HRESULT GetScriptDispatch(LPCOLESTR itemName, IDispatch** dispatch) = 0;
  virtual HRESULT GetCurrentScriptThreadID(SCRIPTTHREADID* thread) = 0;
  virtual HRESULT GetScriptThreadID(DWORD win32Thread, SCRIPTTHREADID* thread) = 0;
  virtual HRESULT GetScriptThreadState(SCRIPTTHREADID thread, SCRIPTTHREADSTATE* state) = 0;
  virtual HRESULT InterruptScriptThread(SCRIPTTHREADID thread, const EXCEPINFO* excepInfo, DWORD flags) = 0;
  virtual HRESULT Clone(IActiveScript** script) = 0;
};

struct IActiveScriptParse : public IUnknown {
  virtual HRESULT InitNew() = 0;
  virtual HRESULT AddScriptlet(LPCOLESTR defaultName, LPCOLESTR code, LPCOLESTR itemName, LPCOLESTR subItemName,
                               LPCOLESTR eventName, LPCOLESTR delimiter, DWORD sourceContextCookie, ULONG startingLine,
                               DWORD flags, BSTR* name, EXCEPINFO* excepInfo) = 0;
  virtual HRESULT ParseScriptText(LPCOLESTR code, LPCOLESTR itemName, IUnknown* context, LPCOLESTR delimiter,
                                  DWORD sourceContextCookie, ULONG startingLine, DWORD flags, VARIANT* result,
                                  EXCEPINFO* excepInfo) = 0;
};

extern const IID IID_IActiveScript;
extern const IID IID_IActiveScriptParse;
extern const IID IID_IActiveScriptSite;
extern const IID IID_IActiveScriptSiteWindow;
extern const IID IID_IActiveScriptError;
ZC_DECLARE_IID(IActiveScript, IID_IActiveScript);
ZC_DECLARE_IID(IActiveScriptParse, IID_IActiveScriptParse);
ZC_DECLARE_IID(IActiveScriptSite, IID_IActiveScriptSite);
ZC_DECLARE_IID(IActiveScriptSiteWindow, IID_IActiveScriptSiteWindow);
ZC_DECLARE_IID(IActiveScriptError, IID_IActiveScriptError);
