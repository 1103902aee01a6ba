// Variables of the run: the folders of the "-z@" block first, then the
// environment the program was given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolchain/passargs.h"

namespace qrprep {

class Environment {
 public:
  Environment(const tc::PassArgs& args, const char* const* envp) : args_(args), envp_(envp) {}
  // QRHOME, QRHOME<code> and TMP take the block's entries 5, 4 and 6 when
  // the run came by "-z@" and the entry is not blank.  Names match without
  // regard to case.
  std::optional<std::string> get(std::string_view name) const;

 private:
  std::optional<std::string> lookup(std::string_view name) const;
  const tc::PassArgs& args_;
  const char* const* envp_;
};

}  // namespace qrprep
