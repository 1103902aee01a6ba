// What the OsmoView tests share: the resource module attached once, the
// debugger-server double as the shell's partners, and a loaded program
// (symbols, C type sizes and image sections) scripted by name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/scripted.h"
#include "fakeprogram.h"
#include "testkit/sandbox.h"

namespace ovtest {

bool AttachResources();

// A sandbox with the shell's partners set to a fake target and program.
class KernelTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_;
  std::unique_ptr<FakeProgram> program_;
};

}  // namespace ovtest
