// Rich error information, one object per thread.  A server that fails a
// call fills an error object (CreateErrorInfo), installs it for the thread
// (SetErrorInfo) and returns its failure; a caller that sees the failure
// takes the object (GetErrorInfo) when the server's ISupportErrorInfo
// answers S_OK for the interface it called.
#pragma once

#include <string>

#include "com/base.h"
#include "com/bstr.h"

struct IErrorInfo : public IUnknown {
  // Each text is a new BSTR for the caller to free (NULL when unset).
  virtual HRESULT GetGUID(GUID* guid) = 0;
  virtual HRESULT GetSource(BSTR* source) = 0;
  virtual HRESULT GetDescription(BSTR* description) = 0;
  virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

struct ICreateErrorInfo : public IUnknown {
  virtual HRESULT SetGUID(REFGUID guid) = 0;
  virtual HRESULT SetSource(LPOLESTR source) = 0;
  virtual HRESULT SetDescription(LPOLESTR description) = 0;
  virtual HRESULT SetHelpFile(LPOLESTR helpFile) = 0;
  virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

 protected:
  ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : public IUnknown {
  // S_OK when calls through the interface riid report error information,
  // S_FALSE otherwise.
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

using LPERRORINFO = IErrorInfo*;
using LPCREATEERRORINFO = ICreateErrorInfo*;
using LPSUPPORTERRORINFO = ISupportErrorInfo*;

extern const IID IID_IErrorInfo;
extern const IID IID_ICreateErrorInfo;
extern const IID IID_ISupportErrorInfo;
ZC_DECLARE_IID(IErrorInfo, IID_IErrorInfo);
ZC_DECLARE_IID(ICreateErrorInfo, IID_ICreateErrorInfo);
ZC_DECLARE_IID(ISupportErrorInfo, IID_ISupportErrorInfo);

// A new, empty error object (it also answers IErrorInfo).
HRESULT CreateErrorInfo(ICreateErrorInfo** info);
// Installs info as the calling thread's error object (a reference is added;
// the object it replaces is released).  NULL clears it.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands the thread's error object to the caller and clears it; S_FALSE and
// *info = NULL when there is none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

namespace zc {
// Fills and installs an error object for the calling thread and answers
// hr, so that a server member can end with `return zc::ReportError(...)`.
// Texts are in the active ANSI code page.  The thread's error object is
// left alone when the error object cannot be made.
HRESULT ReportError(HRESULT hr, const std::string& description, REFGUID guid = GUID_NULL,
                    const std::string& source = std::string(), const std::string& helpFile = std::string(),
                    DWORD helpContext = 0);
}  // namespace zc
