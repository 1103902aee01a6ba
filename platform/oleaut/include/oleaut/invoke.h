// Late binding: calling a member of an IDispatch by name or DISPID with
// VARIANT arguments given in natural order (the helper reverses them into
// DISPPARAMS).  A property put passes its value as DISPID_PROPERTYPUT.
//
//   CComVariant r;
//   zo::Invoke(disp, "Object", DISPATCH_PROPERTYGET, {CComVariant("TreeDesk.Service")}, &r);
#pragma once

#include <initializer_list>

#include "oleaut/dispatch.h"

namespace zo {

// One name (no case), DISP_E_UNKNOWNNAME when the object does not know it.
HRESULT GetDispId(IDispatch* object, const char* name, DISPID* id);
HRESULT GetDispId(IDispatch* object, const OLECHAR* name, DISPID* id);

// result (may be NULL) must hold a valid VARIANT: it is cleared first.
// excep (may be NULL) receives the exception of a DISP_E_EXCEPTION answer
// (the caller frees its BSTRs with ClearExcepInfo).  Without one, the
// object is asked without an EXCEPINFO, so a failing member's own error
// code is the answer.
// argErr (may be NULL) receives the failing argument's index in rgvarg.
HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, const VARIANT* args, size_t count, VARIANT* result = nullptr,
               EXCEPINFO* excep = nullptr, UINT* argErr = nullptr);
HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, std::initializer_list<VARIANT> args = {},
               VARIANT* result = nullptr, EXCEPINFO* excep = nullptr, UINT* argErr = nullptr);
HRESULT Invoke(IDispatch* object, const char* name, WORD flags, std::initializer_list<VARIANT> args = {},
               VARIANT* result = nullptr, EXCEPINFO* excep = nullptr, UINT* argErr = nullptr);
HRESULT Invoke(IDispatch* object, const OLECHAR* name, WORD flags, std::initializer_list<VARIANT> args = {},
               VARIANT* result = nullptr, EXCEPINFO* excep = nullptr, UINT* argErr = nullptr);

// Frees the BSTRs of an EXCEPINFO and zeroes it.
void ClearExcepInfo(EXCEPINFO* excep);

}  // namespace zo
