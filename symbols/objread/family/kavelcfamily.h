// The Kavel/C family part of the reader: its processor description and
// the closing reader class with the statement guard.
#pragma once

#include "mcutable.h"

namespace objread {

class OMcuTKavelC : public OMcuTSmallCore {
 public:
  OMcuTKavelC();
  static constexpr const char* kVersionKeys[] = {"_CKavelC_VERSION"};
};

class OmfIEEE695TKavelC : public OmfIEEE695Family<OMcuTKavelC> {
 public:
  using OmfIEEE695Family::OmfIEEE695Family;
  bool GuardsStatements() const override { return true; }
};

}  // namespace objread
