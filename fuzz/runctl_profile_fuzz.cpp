// RunCtl's readings of a debugger profile on arbitrary bytes: the
// remembered Kavel/C1 password lines ("CodeData<n>") compared with a
// target whose memory is the same bytes, and the load file's kind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runctl/programload.h"
#include "runctl/service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const std::vector<BYTE> remembered = runctl::RememberedPasswordBytes(lines);
  const runctl::ReadTargetBytes read = [&](ULONG address, ULONG count, std::vector<BYTE>& bytes) {
    bytes.clear();
    for (ULONG i = 0; i < count && address + i < size; ++i) bytes.push_back(data[address + i]);
    return !bytes.empty();
  };
  runctl::PasswordDiffers(remembered, 0, 1, read);
  const int kind = runctl::GetLoadFileKind(text);
  if (kind < -1 || kind > 1) __builtin_trap();
  return 0;
}
