// The code generator on arbitrary intermediate text: reader, symbol
// tables, normalisation, the writer and the dumps.  The first byte chooses
// options (-g, -zl, -zio, -XP, -ms, -gd, -w3, -O3); the output is thrown away.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qrgen/qrgen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // No cap of its own: qrgen reads a unit of any length (records in a loop, not by recursion).
  if (size < 1) return 0;
  static std::FILE* sink = std::fopen("/dev/null", "w");
  std::vector<const char*> argv = {"qrgen"};
  if (data[0] & 0x01) argv.push_back("-g");
  if (data[0] & 0x02) argv.push_back("-zl");
  if (data[0] & 0x04) argv.push_back("-zio");
  if (data[0] & 0x08) argv.push_back("-XP");
  if (data[0] & 0x10) argv.push_back("-ms");
  if (data[0] & 0x20) argv.push_back("-gd");
  if (data[0] & 0x40) argv.push_back("-w3");
  if (data[0] & 0x80) argv.push_back("-O3");
  argv.push_back(nullptr);
  std::FILE* in = std::tmpfile();
  if (!in) return 0;
  std::fwrite(data + 1, 1, size - 1, in);
  std::rewind(in);
  static const char* const kNoEnv[] = {nullptr};
  qrgen_main(static_cast<int>(argv.size() - 1), argv.data(), kNoEnv, in, sink, sink);
  std::fclose(in);
  return 0;
}
