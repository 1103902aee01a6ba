// The interfaces and ids of OleTestLib, the automation server of the
// zoleaut tests: dual interfaces declared once with the dispatch kit.
#pragma once

#include "oleaut/dispkit.h"

namespace oletest {

// An add-in's Connect object, as the host calls it, plus the cookie it got.
struct IConnect : public IDispatch {
  virtual HRESULT OnConnection(IUnknown* pUnk, VARIANT_BOOL bFirst, LONG lCookie) = 0;
  virtual HRESULT OnDisconnection() = 0;
  virtual HRESULT QueryServerType(BSTR* ppServerType) = 0;
  virtual HRESULT get_Cookie(LONG* value) = 0;

 protected:
  ~IConnect() = default;
};

// An add-in's Command object.  OnNotify answers S_FALSE to 4110 and keeps
// the type of v1 as it arrived; Refuse fails after setting error
// information, but the class does not support error information.
struct ICommand : public IDispatch {
  virtual HRESULT OnNotify(LONG lFunc, VARIANT v1, VARIANT v2) = 0;
  virtual HRESULT get_Object(BSTR bstrProgID, IDispatch** pVal) = 0;
  virtual HRESULT get_LastType(LONG* vt) = 0;
  virtual HRESULT Refuse(LONG code) = 0;

 protected:
  ~ICommand() = default;
};

// Members covering the rules of Invoke.
struct IProbe : public IDispatch {
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  // "missing" for an omitted argument, else "vt=<type>".
  virtual HRESULT Describe(VARIANT value, BSTR* text) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  // Fails with code after setting error information with the description.
  virtual HRESULT Fail(LONG code, BSTR description) = 0;
  virtual HRESULT Twice(LONG* value) = 0;
  virtual HRESULT GetPair(LONG* first, BSTR* second) = 0;
  virtual HRESULT Join(BSTR first, BSTR second, BSTR* joined) = 0;
  virtual HRESULT Half(SHORT value, SHORT* half) = 0;
  virtual HRESULT Negate(VARIANT_BOOL flag, VARIANT_BOOL* result) = 0;

 protected:
  ~IProbe() = default;
};

inline constexpr IID IID_IConnect = zc::MakeGuid("{3B9E4A10-7C2D-4F61-A8E5-1D0C6B2F7A01}");
inline constexpr IID IID_ICommand = zc::MakeGuid("{3B9E4A10-7C2D-4F61-A8E5-1D0C6B2F7A02}");
inline constexpr IID IID_IProbe = zc::MakeGuid("{3B9E4A10-7C2D-4F61-A8E5-1D0C6B2F7A03}");
inline constexpr GUID LIBID_OleTestLib = zc::MakeGuid("{3B9E4A10-7C2D-4F61-A8E5-1D0C6B2F7B00}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{3B9E4A10-7C2D-4F61-A8E5-1D0C6B2F7C01}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{3B9E4A10-7C2D-4F61-A8E5-1D0C6B2F7C02}");
inline constexpr CLSID CLSID_Probe = zc::MakeGuid("{3B9E4A10-7C2D-4F61-A8E5-1D0C6B2F7C03}");

}  // namespace oletest

ZC_DECLARE_INTERFACE(oletest::IConnect, IDispatch, oletest::IID_IConnect);
ZC_DECLARE_INTERFACE(oletest::ICommand, IDispatch, oletest::IID_ICommand);
ZC_DECLARE_INTERFACE(oletest::IProbe, IDispatch, oletest::IID_IProbe);

namespace oletest {

inline const zo::DispatchTable& DispatchTableOf(IConnect*) {
  static const zo::DispatchTable table(
      "IConnect", IID_IConnect,
      {
          zo::Method<&IConnect::OnConnection, VT_UNKNOWN, VT_BOOL, VT_I4>("OnConnection",
                                                                          {"pUnk", "bFirst", "lCookie"}),
          zo::Method<&IConnect::OnDisconnection>("OnDisconnection"),
          zo::Method<&IConnect::QueryServerType, VT_BSTR | VT_BYREF | zo::kOut>("QueryServerType", {"ppServerType"}),
          zo::PropGet<&IConnect::get_Cookie, VT_I4 | VT_BYREF>("Cookie"),
      });
  return table;
}

inline const zo::DispatchTable& DispatchTableOf(ICommand*) {
  static const zo::DispatchTable table(
      "ICommand", IID_ICommand,
      {
          zo::Method<&ICommand::OnNotify, VT_I4, VT_VARIANT, VT_VARIANT>("OnNotify", {"lFunc", "v1", "v2"}),
          zo::PropGet<&ICommand::get_Object, VT_BSTR, VT_DISPATCH | VT_BYREF>("Object", {"bstrProgID"}),
          zo::PropGet<&ICommand::get_LastType, VT_I4 | VT_BYREF>("LastType"),
          zo::Method<&ICommand::Refuse, VT_I4>("Refuse", {"code"}),
      });
  return table;
}

inline const zo::DispatchTable& DispatchTableOf(IProbe*) {
  static const zo::DispatchTable table(
      "IProbe", IID_IProbe,
      {
          zo::Method<&IProbe::Add, VT_I4, VT_I4, VT_I4 | VT_BYREF | zo::kRetval>("Add", {"a", "b"}),
          zo::Method<&IProbe::Describe, VT_VARIANT | zo::kOptional, VT_BSTR | VT_BYREF | zo::kRetval>("Describe",
                                                                                                      {"value"}),
          zo::PropGet<&IProbe::get_Name, VT_BSTR | VT_BYREF>("Name"),
          zo::PropPut<&IProbe::put_Name, VT_BSTR>("Name"),
          zo::Method<&IProbe::Fail, VT_I4, VT_BSTR>("Fail", {"code", "description"}),
          zo::Method<&IProbe::Twice, VT_I4 | VT_BYREF>("Twice", {"value"}),
          zo::Method<&IProbe::GetPair, VT_I4 | VT_BYREF | zo::kOut, VT_BSTR | VT_BYREF | zo::kOut>("GetPair",
                                                                                                   {"first", "second"}),
          zo::Method<&IProbe::Join, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF | zo::kRetval>("Join", {"first", "second"}),
          zo::Method<&IProbe::Half, VT_I2, VT_I2 | VT_BYREF | zo::kRetval>("Half", {"value"}),
          zo::Method<&IProbe::Negate, VT_BOOL, VT_BOOL | VT_BYREF | zo::kRetval>("Negate", {"flag"}),
      });
  return table;
}

}  // namespace oletest
