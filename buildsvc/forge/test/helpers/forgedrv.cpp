// A stand-in compiler driver library: records each ExecLangModule call in
// the file FORGE_DRV_LOG names, writes a line to the message file and the
// file after "-o", and answers FORGE_DRV_RESULT (default 0).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win/filesys.h"
#include "writefile.h"

using forgehelper::WriteAll;

extern "C" __attribute__((visibility("default"))) int ExecLangModule(char** argv, int argc, const char* messageFile,
                                                                     const char* home, const char* familyHome,
                                                                     LONG familyCode) {
  std::string line = "argc=" + std::to_string(argc) + " argv=";
  std::string output;
  for (int i = 0; i < argc; ++i) {
    line += (i ? "|" : "") + std::string(argv[i]);
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) output = argv[i + 1];
  }
  char code[32];
  std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(familyCode));
  char cwd[1024];
  DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
  line += std::string(" msg=") + (messageFile ? messageFile : "(null)") + " home=" + (home ? home : "(null)") +
          " fhome=" + (familyHome ? familyHome : "(null)") + " code=" + code + " cwd=" + std::string(cwd, n) + "\n";
  if (const char* log = std::getenv("FORGE_DRV_LOG")) WriteAll(log, line, true);
  if (messageFile) WriteAll(messageFile, "driver message\n", false);
  if (!output.empty()) WriteAll(output, "object\n", false);
  const char* result = std::getenv("FORGE_DRV_RESULT");
  return result ? std::atoi(result) : 0;
}
