// The "-f" command files of qrtrans, qrprep, qrexpand, qrhex, qrmapout and qrarch on arbitrary text:
// the first byte chooses the program, the rest is the command file.  Folder separators and drive colons
// are replaced so that every file the text names lies in the fuzzing folder.
#include <cstdint>
#include <cstdio>
#include <string>

#include "qrarch/qrarch.h"
#include "qrexpand/qrexpand.h"
#include "qrhex/qrhex.h"
#include "qrmapout/qrmapout.h"
#include "qrprep/qrprep.h"
#include "qrtrans/qrtrans.h"
#include "runprogram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  for (char& c : text)
    if (c == '/' || c == '\\' || c == ':') c = '_';
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto run = [&](const char* program, auto&& entry) {
    fuzz::RunProgram(program, {"-f"}, "c.cmd", bytes, text.size(), entry);
  };
  switch (data[0] % 6) {
    case 0:
      run("qrtrans", [](int argc, const char* const* argv, const char* const* envp, std::FILE*, std::FILE* sink) {
        return qrtrans_main(argc, argv, envp, sink, sink);
      });
      break;
    case 1:
      run("qrprep", [](int argc, const char* const* argv, const char* const* envp, std::FILE*, std::FILE* sink) {
        return qrprep_main(argc, argv, envp, sink, sink);
      });
      break;
    case 2:
      run("qrexpand", [](int argc, const char* const* argv, const char* const* envp, std::FILE* in, std::FILE* sink) {
        return qrexpand_main(argc, argv, envp, sink, sink, in);
      });
      break;
    case 3:
      run("qrhex", [](int argc, const char* const* argv, const char* const*, std::FILE*, std::FILE* sink) {
        return qrhex::RunConverter(argc, argv, sink, sink);
      });
      break;
    case 4:
      run("qrmapout", [](int argc, const char* const* argv, const char* const*, std::FILE*, std::FILE* sink) {
        return qrmapout::RunLister(argc, argv, sink, sink);
      });
      break;
    default:
      run("qrarch", [](int argc, const char* const* argv, const char* const*, std::FILE*, std::FILE* sink) {
        return qrarch::RunLibrarian(argc, argv, sink, sink);
      });
      break;
  }
  return 0;
}
