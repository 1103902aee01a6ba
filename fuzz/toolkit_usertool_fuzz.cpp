// The user-tool file on arbitrary bytes: read as the tools menu reads it;
// a file that reads is written again and reads back to the same tools.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "toolkit/usertool.h"

namespace toolkit_usertool_fuzz {

std::string Texts(const CObArray& tools) {
  std::string all;
  for (INT_PTR i = 0; i < tools.GetSize(); ++i) {
    auto* t = static_cast<SECUserTool*>(tools[i]);
    for (const CString* s : {&t->GetMenuText(), &t->GetCommand(), &t->GetArgs(), &t->GetDirectory()}) {
      all += std::to_string(s->GetLength()) + ":";
      all.append(s->GetString(), static_cast<std::size_t>(s->GetLength()));
    }
  }
  return all;
}

void Free(CObArray& tools) {
  for (INT_PTR i = 0; i < tools.GetSize(); ++i) delete tools[i];
  tools.RemoveAll();
}

}  // namespace toolkit_usertool_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace toolkit_usertool_fuzz;
  const fuzz::World& w = fuzz::world();
  const std::string path = w.dir + "/tools.dat";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  CObArray tools;
  if (SECUserTool::ReadUserToolFile(path.c_str(), tools)) {
    const std::string read = Texts(tools);
    const std::string again = w.dir + "/again.dat";
    if (!SECUserTool::WriteUserToolFile(again.c_str(), tools)) __builtin_trap();
    CObArray back;
    if (!SECUserTool::ReadUserToolFile(again.c_str(), back) || Texts(back) != read) __builtin_trap();
    Free(back);
  }
  Free(tools);
  return 0;
}
