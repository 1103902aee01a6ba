// The object converter's module reading and record writing on arbitrary
// bytes: the first byte chooses the form and the selection options, the
// rest is the module.
#include <cstdint>
#include <string>
#include <vector>

#include "qrhex/qrhex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0];
  std::string module(reinterpret_cast<const char*>(data + 1), size - 1);
  static const char* const kForms[] = {"-Fh16", "-Fs16", "-Fh20", "-Fh16"};
  std::vector<std::string> options = {kForms[flags & 3]};
  if (flags & 0x04) options.insert(options.end(), {"-P", "0x100,0x200,0xFF"});
  if (flags & 0x08) options.insert(options.end(), {"-ra", "0x1000,0x100,+0x10,lo.h16"});
  if (flags & 0x10) options.insert(options.end(), {"-rb", ".text,,,text.h16"});
  if (flags & 0x20) options.push_back("-l");
  if (flags & 0x40) options.insert(options.end(), {"-cc", "comment"});
  std::vector<qrhex::ConvertedFile> files;
  std::string messages;
  qrhex::ConvertInMemory(module, options, files, messages);
  return 0;
}
