// The C front end on an arbitrary source file, compiled the way the driver
// runs it.  The first byte chooses options that change what is read:
// preprocessing only, the warning level, the extended keywords and the
// model.
#include <cstdint>
#include <string>
#include <vector>

#include "qrparse/qrparse.h"
#include "runprogram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  std::vector<std::string> args;
  if (data[0] & 1) args.push_back("-E");
  if (data[0] & 2) args.push_back("-w3");
  if (data[0] & 4) args.push_back("-Xa");
  if (data[0] & 8) args.push_back("-GF");
  fuzz::RunProgram("qrparse", args, "f.c", data + 1, size - 1,
                   [](int argc, const char* const* argv, const char* const* envp, std::FILE* in, std::FILE* sink) {
                     return qrparse_main(argc, argv, envp, in, sink, sink);
                   });
  return 0;
}
