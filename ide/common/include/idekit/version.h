// The Version object of an add-in with a version text of its own.
#pragma once

#include <string>

#include "addin/addin.h"
#include "oleaut/bstr.h"

namespace idekit {

// The product (Product) or file version of the add-in's version record,
// and Text() as VersionInfo.
template <bool Product, std::string (*Text)()>
class VersionOf : public zc::ComClass<VersionOf<Product, Text>, zo::DispatchImpl<zaddin::IVersion>> {
 public:
  HRESULT GetFileVersion(LONG* ms, LONG* ls) override { return zaddin::AddinVersion(ms, ls, Product); }
  HRESULT get_VersionInfo(BSTR* text) override {
    if (!text) return E_POINTER;
    *text = zo::BstrFromAnsi(Text());
    return S_OK;
  }
};

}  // namespace idekit
