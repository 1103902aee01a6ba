// The loaded program's code entry points from the host's object-file
// manager, for the jump information.
#pragma once

#include "com/comptr.h"
#include "fxcommon/partners.h"
#include "quorpath/path.h"

namespace fxhistah {

class OmfEntries : public quorpath::EntrySource {
 public:
  explicit OmfEntries(const fxc::Partners& partners);
  // Function starts and the automatic symbols of every module; a name
  // whose call fails is skipped.
  std::vector<std::uint32_t> CollectFunctionEntries() override;
  // The automatic symbols among the static variables.
  std::vector<std::uint32_t> CollectStaticEntries() override;
  // -1 outside every program section, 1 in a 16-bit code section, else 0.
  int CodeSectionMode(std::uint32_t address) override;

 private:
  zc::ComPtr<IDispatch> omf_;
};

}  // namespace fxhistah
