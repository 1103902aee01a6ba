// The Kavel/C family part of the reader: its processor description and
// the closing reader class with the statement guard.
#pragma once

#include "mcutable.h"
#include "objread/ieee695.h"

namespace objread {

class OMcuTKavelC : public OMcuTable {
 public:
  OMcuTKavelC();
  int GetPushUnit() override { return 1; }
  int GetArgumentPlace(int argumentNumber, OTyp* type, int placementMode) override;
  int FormatRegisterArgument(int argumentNumber, OTyp* type, void* valueContext, CString& text) override;
  int GetStackAlignment() override { return 1; }
};

class OmfIEEE695TKavelC : public OmfIEEE695 {
 public:
  explicit OmfIEEE695TKavelC(int posting) : OmfIEEE695(posting, new OMcuTKavelC) {}
  int IsVersionKey(const char* name) override;
  bool GuardsStatements() const override { return true; }
};

}  // namespace objread
