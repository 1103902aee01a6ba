// The frame of a compiler pass's run, shared by qrparse and qrgen: the
// variable of its environment block, and the run that ends on an
// allocation failure or on the pass's own stop signal.
#pragma once

#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace tc {

// The value of the variable name (compared without case) in envp, or in
// the process environment when envp is null; nothing when it is absent.
std::optional<std::string> EnvironmentValue(const char* const* envp, std::string_view name);

// pass.start(argc, argv), pass.body() and the status of pass.finish().  An
// allocation failure calls pass.outOfMemory() (which reports and may
// stop); a Stop thrown on the way calls pass.abandon() and ends with its
// status; else 1.
template <class Stop, class Pass>
int RunPass(Pass& pass, int argc, const char* const* argv) {
  try {
    try {
      pass.start(argc, argv);
      pass.body();
      return pass.finish();
    } catch (const std::bad_alloc&) {
      pass.outOfMemory();
    }
  } catch (const Stop& stop) {
    pass.abandon();
    return stop.status;
  }
  return 1;
}

}  // namespace tc
