// CompileRunner's script object ("CompileRunner.Build", CompileRunner::IBuild).
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace compilerunner {

struct IBuild : public IDispatch {
 protected:
  ~IBuild() = default;
};

inline constexpr IID IID_IBuild = zc::MakeGuid("{F2770581-639F-11D4-B7E1-000001002264}");

}  // namespace compilerunner

ZC_DECLARE_INTERFACE(compilerunner::IBuild, IDispatch, compilerunner::IID_IBuild);
