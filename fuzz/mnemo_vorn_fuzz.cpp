// MnemoVorn's exports on arbitrary input: the first byte picks the device
// type, the mode and whether old code is given, the next seven bytes are
// disassembled, measured and classified, and the rest is assembled as a
// line over those bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "mnemo/lineasm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const int kTypes[4] = {0, 1, 2, 7};
  const int type = kTypes[data[0] & 3];
  const int mode = (data[0] >> 2) & 1;
  const bool old = (data[0] >> 3) & 1;
  unsigned char code[64] = {};
  std::memcpy(code, data + 1, size - 1 < 7 ? size - 1 : 7);
  const std::string line(reinterpret_cast<const char*>(data) + (size > 8 ? 8 : size), size > 8 ? size - 8 : 0);
  const int address = 0x1000 * (data[0] >> 4);

  ASinit(type);
  char text[257];
  int length = 0;
  if (ASdisasm(mode, address, code, &length, text) == 0 && (length < 1 || length > 7)) __builtin_trap();
  const int n = ASdasmbyte(code);
  if (n == 0 || n > 7) __builtin_trap();
  ASiscall(mode, address, code);
  ASisjp(mode, address, code);
  ASisret(mode, address, code);

  length = old ? (code[0] & 7) + 1 : 0;
  const std::string terminated = line.substr(0, line.find('\0'));
  if (ASasm(mode, terminated.c_str(), address, code, &length) == 0) {
    if (length < 0 || length > 48) __builtin_trap();
    ASdisasm(mode, address, code, &length, text);
  } else if (length != 0) {
    __builtin_trap();
  }
  ASfree();
  return 0;
}
