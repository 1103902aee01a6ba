// The project service's readers of outside files on arbitrary bytes: the
// linker command file's symbols and the older binary project document.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzzworld.h"
#include "projhub/linkcommandfile.h"
#include "projhub/projectdocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  projhub::CAnalizeLinkCommandFile link;
  link.SetText(bytes);
  link.AnalizeText();
  LONG value = 0;
  link.GetTopSymbol("a", &value);
  link.GetSectionSymbol("a", &value);

  fuzz::World& w = fuzz::world();
  std::FILE* f = std::fopen((w.dir + "/p.prj").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  projhub::CProjectDocument doc;
  if (doc.OnOpenDocument((w.windowsDir + "p.prj").c_str())) {
    const std::size_t joined = doc.CompileOptions().size() + doc.LinkOptions().size() + doc.ConvertOptions().size();
    if (joined < 3) std::abort();  // each is two texts joined with a blank
  }
  return 0;
}
