// The function scanner on arbitrary bytes, as text in memory and as a
// file's bytes (line-end folding), and the records' text form read back.
#include <cstdint>
#include <string>

#include "projhub/funcscanner.h"
#include "projhub/linkcommandfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  projhub::CPerserString memory(text);
  memory.Scan();
  projhub::FunctionList found;
  memory.CollectFunctions(found);
  projhub::CPerserFile file;
  file.SetText(text);
  file.Scan();
  file.CollectFunctions(found);
  for (const auto& record : found) {
    const projhub::CDefineVariableData again(record->ToText());
    (void)again.GetDisplayText();
  }
  projhub::CDefineVariableData read(text);
  (void)read.ToText();
  projhub::FreeFunctionList(found);
  return 0;
}
