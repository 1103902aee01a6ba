// The Quor family part of the reader: its processor description (32-bit
// types, 32 registers, eight register arguments) and the closing reader
// class with the C and C++ version keys.
#pragma once

#include "mcutable.h"

namespace objread {

class OMcuTQuor : public OMcuTable {
 public:
  OMcuTQuor();
  int GetPushUnit() override { return 0; }
  int GetArgumentPlace(int argumentNumber, OTyp* type, int placementMode) override;
  int FormatRegisterArgument(int argumentNumber, OTyp* type, void* valueContext, CString& text) override;
  int GetStackAlignment() override { return 4; }
  static constexpr const char* kVersionKeys[] = {"_CQuor_VERSION", "_CPPQuor_VERSION"};
};

class OmfIEEE695TQuor : public OmfIEEE695Family<OMcuTQuor> {
 public:
  using OmfIEEE695Family::OmfIEEE695Family;
};

}  // namespace objread
