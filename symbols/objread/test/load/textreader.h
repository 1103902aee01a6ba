// The Vorn family reader with its reports kept as text ("group/number
// text; " each); every report lets the load go on.
#pragma once

#include <string>

#include "vornfamily.h"

namespace loadtest {

class TextReportReader : public objread::OmfIEEE695TVorn {
 public:
  TextReportReader() : OmfIEEE695TVorn(0) {}
  int Report(int group, int number, const char* text2, int) override {
    reports += std::to_string(group) + "/" + std::to_string(number) + " " + (text2 ? text2 : "") + "; ";
    return 0;
  }
  std::string reports;
};

}  // namespace loadtest
