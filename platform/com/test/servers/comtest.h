// The interfaces and class ids of ComTestLib, the in-process server of the
// COM tests.
#pragma once

#include "com/base.h"
#include "com/bstr.h"

struct ITestConnect : public IUnknown {
  virtual HRESULT QueryServerType(BSTR* type) = 0;
  // Keeps app (with a reference) and the cookie.
  virtual HRESULT OnConnection(IUnknown* app, LONG cookie) = 0;
  virtual HRESULT OnDisconnection() = 0;
  // Fails with hr after installing error information with this description.
  virtual HRESULT Fail(HRESULT hr, LPCOLESTR description) = 0;

 protected:
  ~ITestConnect() = default;
};

struct ITestCommand : public IUnknown {
  virtual HRESULT OnNotify(LONG id, LONG* answer) = 0;

 protected:
  ~ITestCommand() = default;
};

// The interface of the aggregatable class "Inner".
struct ITestInner : public IUnknown {
  virtual HRESULT GetValue(LONG* value) = 0;
  virtual HRESULT SetValue(LONG value) = 0;

 protected:
  ~ITestInner() = default;
};

// Derived from ITestCommand: an object answering it answers ITestCommand too.
struct ITestCommand2 : public ITestCommand {
  virtual HRESULT Twice(LONG value, LONG* answer) = 0;

 protected:
  ~ITestCommand2() = default;
};

constexpr IID IID_ITestConnect = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4C01}");
constexpr IID IID_ITestCommand = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4C02}");
constexpr IID IID_ITestInner = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4C03}");
constexpr IID IID_ITestCommand2 = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4C04}");
ZC_DECLARE_IID(ITestConnect, IID_ITestConnect);
ZC_DECLARE_IID(ITestCommand, IID_ITestCommand);
ZC_DECLARE_IID(ITestInner, IID_ITestInner);
ZC_DECLARE_INTERFACE(ITestCommand2, ITestCommand, IID_ITestCommand2);

constexpr GUID LIBID_ComTestLib = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4D00}");
constexpr CLSID CLSID_TestConnect = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4E01}");
constexpr CLSID CLSID_TestCommand = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4E02}");
// Aggregatable, threading model "Free".
constexpr CLSID CLSID_TestInner = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4E03}");
// Not aggregatable, threading model "Apartment".
constexpr CLSID CLSID_TestSolo = zc::MakeGuid("{6E1F3C21-2B7A-4D0E-9C11-5A7E0D2B4E04}");
