// The Vorn family part of the reader: the processor description and the
// closing reader class.
#pragma once

#include "mcutable.h"

namespace objread {

class OMcuTVorn : public OMcuTSmallCore {
 public:
  OMcuTVorn();
  static constexpr const char* kVersionKeys[] = {"_CVorn_VERSION"};
};

class OmfIEEE695TVorn : public OmfIEEE695Family<OMcuTVorn> {
 public:
  using OmfIEEE695Family::OmfIEEE695Family;
};

}  // namespace objread
