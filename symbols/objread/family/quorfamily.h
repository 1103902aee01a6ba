// The Quor family part of the reader: its processor description (32-bit
// types, 32 registers, eight register arguments) and the closing reader
// class with the C and C++ version keys.
#pragma once

#include "mcutable.h"
#include "objread/ieee695.h"

namespace objread {

class OMcuTQuor : public OMcuTable {
 public:
  OMcuTQuor();
  int GetPushUnit() override { return 0; }
  int GetArgumentPlace(int argumentNumber, OTyp* type, int placementMode) override;
  int FormatRegisterArgument(int argumentNumber, OTyp* type, void* valueContext, CString& text) override;
  int GetStackAlignment() override { return 4; }
};

class OmfIEEE695TQuor : public OmfIEEE695 {
 public:
  explicit OmfIEEE695TQuor(int posting) : OmfIEEE695(posting, new OMcuTQuor) {}
  int IsVersionKey(const char* name) override;
};

}  // namespace objread
