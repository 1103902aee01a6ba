// Option strings through every option table of the build settings: parse,
// compose, rewrite in place, set and read a list, and the letter-option
// splitter of both pages.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "optionlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kFamilies[] = {"Vorn", "Quor", "QuorA", "Kavel/C", "Kavel/C1"};
  settings::OptionRow* tables[] = {settings::DefaultOptionTable(), settings::ConverterOptionTable(),
                                   settings::KavelCompilerTable(), settings::KavelLinkerTable(),
                                   settings::QuorCompilerTable(),  settings::QuorLinkerTable(),
                                   settings::VornCompilerTable(),  settings::VornLinkerTable()};
  const unsigned selector = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  for (char& c : text)
    if (c == '\0') c = ' ';
  settings::CProjOPtString list(tables[selector % 8]);
  list.SetCpuKind(kFamilies[(selector / 8) % 5]);
  list.ParseEx(text.c_str(), FALSE);
  CString composed;
  list.Compose(composed);
  CString rewritten(text.c_str());
  list.ReplaceInString(rewritten, "-O", "2", selector & 1);
  CString listText(text.c_str());
  list.SetOptionList("-I", listText);
  CString back;
  list.GetOptionList(back, "-I");
  settings::CProjectData utilities;
  CString letters(text.c_str());
  utilities.SplitLetterOptions((selector >> 7) & 1, letters,
                               (selector >> 7) & 1 ? settings::kLinkerLetters : settings::kCompilerLetters);
  utilities.IsSameOptionSet(text.c_str(), composed);
  return 0;
}
