// SAFEARRAY: a self-describing array with any number of dimensions, each
// with its own lower bound.
//
// Dimensions.  SafeArrayCreate takes the bounds leftmost dimension first
// (rgsabound[0] is dimension 1).  The descriptor keeps them in reverse
// order, as on Windows: psa->rgsabound[0] is the rightmost (last)
// dimension and psa->rgsabound[cDims - 1] is dimension 1.
// SafeArrayGetLBound/GetUBound number dimensions from 1 = leftmost.
//
// Indexes.  rgIndices of Get/PutElement and PtrOfIndex hold one index per
// dimension in the order of SafeArrayCreate's bounds: rgIndices[0] is the
// index into dimension 1.  So an array made with bounds {rows, columns}
// is addressed with {row, column}.
//
// Storage is column-major: dimension 1 varies fastest, so the elements of
// the last dimension are contiguous blocks and SafeArrayRedim, which
// changes the last dimension, keeps every remaining element in place.
//
// Element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT,
// VT_UINT, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL, VT_ERROR, VT_BSTR,
// VT_DISPATCH, VT_UNKNOWN and VT_VARIANT.  The array owns its BSTRs,
// interface references and VARIANTs; destroying it frees them.
#pragma once

#include <string>
#include <vector>

#include "oleaut/variant.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};
using LPSAFEARRAYBOUND = SAFEARRAYBOUND*;

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  PVOID pvData;
  SAFEARRAYBOUND rgsabound[1];  // cDims entries, last dimension first
};
using LPSAFEARRAY = SAFEARRAY*;

#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
#define FADF_RECORD 0x0020
#define FADF_HAVEIID 0x0040
#define FADF_HAVEVARTYPE 0x0080
#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800
#define FADF_RESERVED 0xF008

// NULL for an element type this layer does not keep in arrays, or for
// cDims 0.  Elements start zeroed (VT_EMPTY VARIANTs, NULL BSTRs).
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// DISP_E_ARRAYISLOCKED (nothing freed) while the array is locked.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// A deep copy (BSTRs duplicated, interfaces referenced, VARIANTs copied).
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);

HRESULT SafeArrayLock(SAFEARRAY* psa);
// E_UNEXPECTED when the array is not locked.
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Locks the array and gives its data.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);

// pv: for VT_BSTR the BSTR itself, for VT_DISPATCH/VT_UNKNOWN the interface
// pointer itself, for VT_VARIANT a VARIANT*, otherwise the address of the
// value.  The array keeps a copy (BSTR duplicated, reference added, VARIANT
// copied) and frees the element it replaces.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// pv receives a copy the caller owns (a new BSTR, a counted interface
// pointer, a VariantCopy into an uninitialised VARIANT).
// DISP_E_BADINDEX for an index outside its dimension's bounds.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// The address of an element (no copy, no lock).
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData);

// nDim counts from 1 = leftmost.  DISP_E_BADINDEX for a dimension outside
// 1..cDims.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);

// Changes the bounds of the last (rightmost) dimension.  Elements that fall
// away are freed; new ones start zeroed.  DISP_E_ARRAYISLOCKED while
// locked.
HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);

namespace zo {

// The texts of a one-dimensional BSTR array, in index order (none for a
// null array; "" for an element that cannot be read).
std::vector<std::string> BstrArrayTexts(SAFEARRAY* array);

}  // namespace zo
