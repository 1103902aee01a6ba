// The option-string rewriter on arbitrary text, with each table and each
// family, and its own output parsed again.
#include <cstdint>
#include <string>

#include "projhub/optionstring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const projhub::OptionTableRow* tables[] = {projhub::CompileOptionTable, projhub::LinkOptionTable,
                                             projhub::ConvertOptionTable};
  for (const projhub::OptionTableRow* table : tables) {
    for (const char* family : {"Vorn", "Quor", "QuorA", "Kavel/C", "Kavel/C1"}) {
      projhub::CProjOPtString options;
      options.SetOptionTable(table);
      options.SetFamily(family);
      options.Parse(text.c_str(), 0);
      std::string out;
      options.Rebuild(out);
      options.Parse(out.c_str(), 1);
      options.Rebuild(out);
    }
  }
  return 0;
}
