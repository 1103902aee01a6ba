// SAFEARRAY.  An array made here is one block: a 16-byte prefix holding the
// element type (FADF_HAVEVARTYPE), then the descriptor with its bounds.
// The data is a separate block, so Redim can resize it.
#include "oleaut/safearray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "internal.h"
#include "oleaut/bstr.h"
#include "oleaut/dispatch.h"

using namespace zo::detail;

namespace {

constexpr size_t kPrefix = 16;
constexpr USHORT kOwnedFlags = FADF_HAVEVARTYPE;
constexpr ULONG kMaxLocks = 0xFFFF;

size_t DescriptorBytes(UINT cDims) { return offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND); }

VARTYPE* TypeSlot(SAFEARRAY* psa) { return reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(psa) - kPrefix); }

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR;
    case VT_UNKNOWN:
      return FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_DISPATCH;
    case VT_VARIANT:
      return FADF_VARIANT;
    default:
      return 0;
  }
}

// Number of elements; false when it does not fit in memory sizes.
bool ElementCount(const SAFEARRAY* psa, size_t& count) {
  size_t n = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    size_t c = psa->rgsabound[d].cElements;
    if (c != 0 && n > std::numeric_limits<size_t>::max() / c) return false;
    n *= c;
  }
  count = n;
  return true;
}

SAFEARRAY* AllocDescriptor(UINT cDims, VARTYPE vt) {
  char* block = static_cast<char*>(std::calloc(1, kPrefix + DescriptorBytes(cDims)));
  if (!block) return nullptr;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
  *TypeSlot(psa) = vt;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = static_cast<USHORT>(kOwnedFlags | FeaturesOf(vt));
  psa->cbElements = static_cast<ULONG>(ValueSize(vt));
  return psa;
}

void FreeDescriptor(SAFEARRAY* psa) {
  if (psa->fFeatures & FADF_HAVEVARTYPE) std::free(reinterpret_cast<char*>(psa) - kPrefix);
}

bool OwnsData(const SAFEARRAY* psa) { return !(psa->fFeatures & (FADF_STATIC | FADF_AUTO | FADF_EMBEDDED)); }

void ReleaseElements(SAFEARRAY* psa, size_t first, size_t last) {
  // Plain numbers hold nothing to release.
  if (!psa->pvData || !(psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT))) return;
  char* base = static_cast<char*>(psa->pvData);
  for (size_t i = first; i < last; ++i) {
    void* e = base + i * psa->cbElements;
    if (psa->fFeatures & FADF_BSTR) {
      BSTR* s = static_cast<BSTR*>(e);
      SysFreeString(*s);
      *s = nullptr;
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      IUnknown** p = static_cast<IUnknown**>(e);
      if (*p) (*p)->Release();
      *p = nullptr;
    } else if (psa->fFeatures & FADF_VARIANT) {
      VariantClear(static_cast<VARIANT*>(e));
    }
  }
}

// Deep copy of count elements into zeroed storage; on failure what was
// copied is released.
HRESULT CopyElements(const SAFEARRAY* psa, void* to, size_t count) {
  const char* from = static_cast<const char*>(psa->pvData);
  char* out = static_cast<char*>(to);
  const size_t size = psa->cbElements;
  if (!(psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT))) {
    if (count) std::memcpy(out, from, count * size);
    return S_OK;
  }
  for (size_t i = 0; i < count; ++i) {
    const void* e = from + i * size;
    void* o = out + i * size;
    HRESULT hr = S_OK;
    if (psa->fFeatures & FADF_BSTR) {
      bool ok;
      *static_cast<BSTR*>(o) = DuplicateBstr(*static_cast<BSTR const*>(e), ok);
      if (!ok) hr = E_OUTOFMEMORY;
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      IUnknown* p = *static_cast<IUnknown* const*>(e);
      if (p) p->AddRef();
      *static_cast<IUnknown**>(o) = p;
    } else {
      VariantInit(static_cast<VARIANT*>(o));
      hr = VariantCopy(static_cast<VARIANT*>(o), static_cast<const VARIANT*>(e));
    }
    if (FAILED(hr)) {
      SAFEARRAY view = *psa;
      view.pvData = to;
      ReleaseElements(&view, 0, i);
      return hr;
    }
  }
  return S_OK;
}

void Lock(SAFEARRAY* psa) { __atomic_add_fetch(&psa->cLocks, 1, __ATOMIC_SEQ_CST); }
void Unlock(SAFEARRAY* psa) { __atomic_sub_fetch(&psa->cLocks, 1, __ATOMIC_SEQ_CST); }
ULONG Locks(SAFEARRAY* psa) { return __atomic_load_n(&psa->cLocks, __ATOMIC_SEQ_CST); }

HRESULT ElementAddress(SAFEARRAY* psa, const LONG* rgIndices, void** out) {
  size_t offset = 0, stride = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - 1 - d];
    long long i = static_cast<long long>(rgIndices[d]) - b.lLbound;
    if (i < 0 || i >= static_cast<long long>(b.cElements)) return DISP_E_BADINDEX;
    offset += static_cast<size_t>(i) * stride;
    stride *= b.cElements;
  }
  *out = static_cast<char*>(psa->pvData) + offset * psa->cbElements;
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  if (cDims == 0 || cDims > 0xFFFF || !rgsabound || !IsArrayElementType(vt)) return nullptr;
  SAFEARRAY* psa = AllocDescriptor(cDims, vt);
  if (!psa) return nullptr;
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[cDims - 1 - d] = rgsabound[d];
  size_t count;
  if (!ElementCount(psa, count) || count > std::numeric_limits<size_t>::max() / psa->cbElements ||
      count * psa->cbElements > (size_t(1) << 40)) {
    FreeDescriptor(psa);
    return nullptr;
  }
  if (count) {
    psa->pvData = std::calloc(count, psa->cbElements);
    if (!psa->pvData) {
      FreeDescriptor(psa);
      return nullptr;
    }
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND b{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (Locks(psa)) return DISP_E_ARRAYISLOCKED;
  size_t count;
  if (ElementCount(psa, count)) ReleaseElements(psa, 0, count);
  if (OwnsData(psa)) {
    std::free(psa->pvData);
    psa->pvData = nullptr;
  }
  FreeDescriptor(psa);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  VARTYPE vt = VT_EMPTY;
  if (psa->fFeatures & FADF_HAVEVARTYPE) vt = *TypeSlot(psa);
  SAFEARRAY* copy = AllocDescriptor(psa->cDims, vt);
  if (!copy) return E_OUTOFMEMORY;
  copy->fFeatures = static_cast<USHORT>((psa->fFeatures & ~(FADF_STATIC | FADF_AUTO | FADF_EMBEDDED)) | kOwnedFlags);
  copy->cbElements = psa->cbElements;
  std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
  size_t count;
  if (!ElementCount(psa, count)) {
    FreeDescriptor(copy);
    return E_OUTOFMEMORY;
  }
  if (count && psa->pvData) {
    copy->pvData = std::calloc(count, copy->cbElements);
    if (!copy->pvData) {
      FreeDescriptor(copy);
      return E_OUTOFMEMORY;
    }
    HRESULT hr = CopyElements(psa, copy->pvData, count);
    if (FAILED(hr)) {
      std::free(copy->pvData);
      FreeDescriptor(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (Locks(psa) >= kMaxLocks) return E_UNEXPECTED;
  Lock(psa);
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (Locks(psa) == 0) return E_UNEXPECTED;
  Unlock(psa);
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
  return ElementAddress(psa, rgIndices, ppvData);
}

namespace {
// Runs op on the address of the element at the indices, the array locked
// meanwhile; its answer, or why there is no such element.
template <class Op>
HRESULT onElement(SAFEARRAY* psa, LONG* rgIndices, Op op) {
  void* e;
  HRESULT hr = ElementAddress(psa, rgIndices, &e);
  if (FAILED(hr)) return hr;
  Lock(psa);
  hr = op(e);
  Unlock(psa);
  return hr;
}
}  // namespace

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  return onElement(psa, rgIndices, [&](void* e) -> HRESULT {
    if (psa->fFeatures & FADF_BSTR) {
      bool ok;
      BSTR copy = DuplicateBstr(static_cast<BSTR>(pv), ok);
      if (!ok) return E_OUTOFMEMORY;
      SysFreeString(*static_cast<BSTR*>(e));
      *static_cast<BSTR*>(e) = copy;
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      IUnknown* p = static_cast<IUnknown*>(pv);
      if (p) p->AddRef();
      IUnknown* old = *static_cast<IUnknown**>(e);
      *static_cast<IUnknown**>(e) = p;
      if (old) old->Release();
    } else if (psa->fFeatures & FADF_VARIANT) {
      return pv ? VariantCopy(static_cast<VARIANT*>(e), static_cast<VARIANT*>(pv)) : E_INVALIDARG;
    } else if (!pv) {
      return E_INVALIDARG;
    } else {
      std::memcpy(e, pv, psa->cbElements);
    }
    return S_OK;
  });
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  return onElement(psa, rgIndices, [&](void* e) -> HRESULT {
    if (psa->fFeatures & FADF_BSTR) {
      bool ok;
      BSTR copy = DuplicateBstr(*static_cast<BSTR*>(e), ok);
      if (!ok) return E_OUTOFMEMORY;
      *static_cast<BSTR*>(pv) = copy;
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      IUnknown* p = *static_cast<IUnknown**>(e);
      if (p) p->AddRef();
      *static_cast<IUnknown**>(pv) = p;
    } else if (psa->fFeatures & FADF_VARIANT) {
      VariantInit(static_cast<VARIANT*>(pv));
      return VariantCopy(static_cast<VARIANT*>(pv), static_cast<VARIANT*>(e));
    } else {
      std::memcpy(pv, e, psa->cbElements);
    }
    return S_OK;
  });
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  if (psa->fFeatures & FADF_HAVEVARTYPE) {
    *pvt = *TypeSlot(psa);
    return S_OK;
  }
  if (psa->fFeatures & FADF_BSTR)
    *pvt = VT_BSTR;
  else if (psa->fFeatures & FADF_UNKNOWN)
    *pvt = VT_UNKNOWN;
  else if (psa->fFeatures & FADF_DISPATCH)
    *pvt = VT_DISPATCH;
  else if (psa->fFeatures & FADF_VARIANT)
    *pvt = VT_VARIANT;
  else
    return E_INVALIDARG;
  return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew) return E_INVALIDARG;
  if (Locks(psa)) return DISP_E_ARRAYISLOCKED;
  if (!OwnsData(psa) || (psa->fFeatures & FADF_FIXEDSIZE)) return E_INVALIDARG;
  size_t oldCount;
  if (!ElementCount(psa, oldCount)) return E_INVALIDARG;
  // Elements in one index of the last dimension.
  size_t block = 1;
  for (USHORT d = 1; d < psa->cDims; ++d) block *= psa->rgsabound[d].cElements;
  const size_t newCount = block * psaboundNew->cElements;
  if (psaboundNew->cElements && newCount / psaboundNew->cElements != block) return E_OUTOFMEMORY;
  if (newCount > (size_t(1) << 40) / psa->cbElements) return E_OUTOFMEMORY;
  if (newCount < oldCount) ReleaseElements(psa, newCount, oldCount);
  if (newCount != oldCount) {
    if (newCount == 0) {
      std::free(psa->pvData);
      psa->pvData = nullptr;
    } else {
      void* data = std::realloc(psa->pvData, newCount * psa->cbElements);
      if (!data && newCount > oldCount) return E_OUTOFMEMORY;
      if (data) psa->pvData = data;  // a smaller block that cannot be had: the old one serves
      if (newCount > oldCount)
        std::memset(static_cast<char*>(data) + oldCount * psa->cbElements, 0, (newCount - oldCount) * psa->cbElements);
    }
  }
  psa->rgsabound[0] = *psaboundNew;
  return S_OK;
}

namespace zo {

std::vector<std::string> BstrArrayTexts(SAFEARRAY* array) {
  std::vector<std::string> out;
  if (!array) return out;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(array, 1, &lo);
  SafeArrayGetUBound(array, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    BSTR text = nullptr;
    SafeArrayGetElement(array, &i, &text);
    out.push_back(AnsiFromBstr(text));
    SysFreeString(text);
  }
  return out;
}

}  // namespace zo
