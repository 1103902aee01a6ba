#pragma once

#include <string>
#include <string_view>

#include "toolchain/atomicoutput.h"

namespace qrprep {

// The output and listing files: complete or not there at all.
class AtomicOutput : public tc::AtomicOutput {
 public:
  bool open(const std::string& target) { return tc::AtomicOutput::open(target, "~qrp"); }
};

}  // namespace qrprep
