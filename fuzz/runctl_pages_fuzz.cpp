// Texts the pod option, source path and interrupt pages read from the user
// and the profile: I/O data values, voltages, typed folders, the stored
// source path, and suspend codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "conn/podpage.h"
#include "conn/settingcmds.h"
#include "conn/srcpath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  runctl::conn::ParseIoData(text);
  runctl::conn::VoltageMillivolts(std::strtod(text.c_str(), nullptr));
  runctl::conn::NormalizeTypedFolder(text);

  std::vector<std::string> rows;
  size_t start = 0;
  for (;;) {
    const size_t semicolon = text.find(';', start);
    rows.push_back(text.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  runctl::conn::JoinSourcePath(rows);

  std::uint32_t code = 0;
  std::memcpy(&code, data, size < sizeof code ? size : sizeof code);
  runctl::conn::CSuspendModeDialog::Reason(static_cast<HRESULT>(code));
  return 0;
}
