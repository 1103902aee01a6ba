// VARIANT: a type tag and a value, the currency of OLE automation.
//
// Layout: the 16-bit type `vt`, three reserved words, then an 8-byte union
// (16 bytes; every member of the union starts at offset 8).  Pointers are
// 8 bytes on this build, which the union holds.
//
// Ownership: a VARIANT owns its BSTR, its interface reference and its
// SAFEARRAY unless VT_BYREF is set, in which case it only points at a value
// owned elsewhere.  VariantClear frees what it owns.
#pragma once

#include "com/base.h"
#include "com/bstr.h"

using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using SCODE = LONG;
using DATE = double;  // days since 1899-12-30, the fraction is the time of day
using FLOAT = float;
using DOUBLE = double;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

// Currency: a 64-bit integer scaled by 10000.
union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
};

enum VARENUM {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_VECTOR = 0x1000,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_RESERVED = 0x8000,
  VT_ILLEGAL = 0xffff,
  VT_ILLEGALMASKED = 0x0fff,
  VT_TYPEMASK = 0x0fff
};

struct SAFEARRAY;
struct IDispatch;

struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    CY* pcyVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    tagVARIANT* pvarVal;
    PVOID byref;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
  };
};
using VARIANT = tagVARIANT;
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;
using LPVARIANTARG = VARIANT*;

static_assert(sizeof(VARIANT) == 16, "VARIANT is a tag and an 8-byte union");

// Accessors written as on Windows.
#define V_VT(v) ((v)->vt)
#define V_ISBYREF(v) (V_VT(v) & VT_BYREF)
#define V_ISARRAY(v) (V_VT(v) & VT_ARRAY)
#define V_UNION(v, m) ((v)->m)
#define V_I1(v) ((v)->cVal)
#define V_UI1(v) ((v)->bVal)
#define V_I2(v) ((v)->iVal)
#define V_UI2(v) ((v)->uiVal)
#define V_I4(v) ((v)->lVal)
#define V_UI4(v) ((v)->ulVal)
#define V_INT(v) ((v)->intVal)
#define V_UINT(v) ((v)->uintVal)
#define V_R4(v) ((v)->fltVal)
#define V_R8(v) ((v)->dblVal)
#define V_CY(v) ((v)->cyVal)
#define V_DATE(v) ((v)->date)
#define V_BSTR(v) ((v)->bstrVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_ERROR(v) ((v)->scode)
#define V_BOOL(v) ((v)->boolVal)
#define V_ARRAY(v) ((v)->parray)
#define V_BYREF(v) ((v)->byref)
#define V_VARIANTREF(v) ((v)->pvarVal)
#define V_I4REF(v) ((v)->plVal)
#define V_BSTRREF(v) ((v)->pbstrVal)

// VariantChangeType flags.
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04
#define VARIANT_LOCALBOOL 0x10

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_NEUTRAL 0x0000

// Sets vt to VT_EMPTY; the old contents are not freed.
void VariantInit(VARIANTARG* v);
// Frees what v owns (BSTR, interface reference, SAFEARRAY) and makes it
// VT_EMPTY.  DISP_E_ARRAYISLOCKED (v unchanged) for a locked array,
// DISP_E_BADVARTYPE for a type this layer does not know.
HRESULT VariantClear(VARIANTARG* v);
// Clears dest, then copies src deeply: a BSTR is duplicated, an interface
// gets a reference, an array is copied with SafeArrayCopy.  A VT_BYREF
// source is copied as the pointer it is.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// As VariantCopy, but a VT_BYREF source is followed and its value copied
// (E_INVALIDARG for a VT_BYREF|VT_VARIANT that points at another one).
HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src);
// Converts src to the type vt into dest (dest may be src).  A VT_BYREF
// source is followed.  Rules:
//  - numbers convert to numbers with range checks (DISP_E_OVERFLOW);
//    floating values round half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2);
//  - text to a number: blanks, a sign, digits, a fraction and an exponent,
//    or "&H"/"&O" hexadecimal/octal; anything else DISP_E_TYPEMISMATCH;
//  - text to VT_BOOL: "True"/"False" in any case, or a number (0 = false);
//  - VT_BOOL to text "-1"/"0", "True"/"False" with VARIANT_ALPHABOOL;
//    VT_BOOL to a number -1/0 (the bit pattern for unsigned types);
//  - VT_EMPTY converts to 0, "" and false; VT_NULL converts to nothing but
//    itself (DISP_E_TYPEMISMATCH);
//  - VT_DISPATCH to anything but an interface: the object's default
//    property (DISPID_VALUE), unless VARIANT_NOVALUEPROP;
//    VT_DISPATCH <-> VT_UNKNOWN by QueryInterface;
//  - VT_ERROR converts only to itself; arrays only to their own type.
// On failure dest is left as it was.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid, USHORT flags, VARTYPE vt);
