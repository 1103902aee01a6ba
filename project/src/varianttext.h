// A VARIANT string argument for the model's VARIANT-taking operations;
// frees itself.
#pragma once

#include <string>

#include "oleaut/bstr.h"
#include "oleaut/variant.h"

namespace projhub {

struct VariantText {
  VARIANT v;
  explicit VariantText(const std::string& text) {
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = zo::BstrFromAnsi(text);
  }
  ~VariantText() { VariantClear(&v); }
  VariantText(const VariantText&) = delete;
  VariantText& operator=(const VariantText&) = delete;
};

}  // namespace projhub
