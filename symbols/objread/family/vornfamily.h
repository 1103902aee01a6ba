// The Vorn family part of the reader: the processor description and the
// closing reader class.
#pragma once

#include "mcutable.h"
#include "objread/ieee695.h"

namespace objread {

class OMcuTVorn : public OMcuTable {
 public:
  OMcuTVorn();
  int GetPushUnit() override { return 1; }
  int GetArgumentPlace(int argumentNumber, OTyp* type, int placementMode) override;
  int FormatRegisterArgument(int argumentNumber, OTyp* type, void* valueContext, CString& text) override;
  int GetStackAlignment() override { return 2; }
};

class OmfIEEE695TVorn : public OmfIEEE695 {
 public:
  explicit OmfIEEE695TVorn(int posting) : OmfIEEE695(posting, new OMcuTVorn) {}
  int IsVersionKey(const char* name) override;
};

}  // namespace objread
