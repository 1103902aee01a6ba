// Converter option strings through the address-range analyser: parse,
// merge and the cells of every row in two number formats.
#include <cstdint>
#include <string>

#include "convertanalyze.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '\0') c = ' ';
  settings::CConvertAnalyze analysis;
  analysis.Parse(text.c_str());
  analysis.MergeAll();
  for (const char* format : {"0x%08X", "0x%04X"})
    for (const settings::CRAP* row : analysis.Rows())
      for (int column = 0; column < 6; ++column) settings::RangeRowCell(*row, column, format);
  return 0;
}
