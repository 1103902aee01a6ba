// IEnumVARIANT over a shared list of copied VARIANTs.
#include "oleaut/enumvariant.h"
#include "com/enumcursor.h"
#include "internal.h"

#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace {

struct Items {
  std::vector<VARIANT> values;
  ~Items() {
    for (VARIANT& v : values) VariantClear(&v);
  }
};

class EnumVariant final : public zo::detail::OneInterface<EnumVariant, IEnumVARIANT> {
 public:
  EnumVariant(std::shared_ptr<const Items> items, size_t position) : items_(std::move(items)), at_{position} {}

  HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (celt && !rgVar) return E_INVALIDARG;
    if (celt > 1 && !fetched) return E_INVALIDARG;
    ULONG done = 0;
    for (; done < celt && at_.pos < items_->values.size(); ++done, ++at_.pos) {
      VariantInit(&rgVar[done]);
      HRESULT hr = VariantCopy(&rgVar[done], &items_->values[at_.pos]);
      if (FAILED(hr)) {
        for (ULONG i = 0; i < done; ++i) VariantClear(&rgVar[i]);
        at_.pos -= done;
        return hr;
      }
    }
    if (fetched) *fetched = done;
    return done == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override { return at_.Skip(celt, items_->values.size()); }
  HRESULT Reset() override { return at_.Reset(); }
  HRESULT Clone(IEnumVARIANT** out) override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) EnumVariant(items_, at_.pos);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  friend zo::detail::OneInterface<EnumVariant, IEnumVARIANT>;
  ~EnumVariant() = default;
  std::shared_ptr<const Items> items_;
  zc::EnumCursor at_;
};

}  // namespace

namespace zo {

HRESULT CreateEnumVariant(const VARIANT* items, size_t count, IEnumVARIANT** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (count && !items) return E_INVALIDARG;
  auto list = std::make_shared<Items>();
  list->values.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = VariantCopy(&v, &items[i]);
    if (FAILED(hr)) return hr;
    list->values.push_back(v);
  }
  *out = new (std::nothrow) EnumVariant(std::move(list), 0);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace zo
