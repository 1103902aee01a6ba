// MnemoKavelC1's exports on arbitrary input: the first byte picks whether
// old code is given and the address, the next seven bytes are disassembled,
// measured and classified, and the rest is assembled as a line over them.
#include <cstdint>
#include <cstring>
#include <string>

#include "mnemo/lineasm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool old = data[0] & 1;
  const int address = 0x8000 * (data[0] >> 4);
  unsigned char code[16] = {};
  std::memcpy(code, data + 1, size - 1 < 7 ? size - 1 : 7);
  const std::string line(reinterpret_cast<const char*>(data) + (size > 8 ? 8 : size), size > 8 ? size - 8 : 0);

  ASinit(0);
  char text[257];
  int length = 0;
  if (ASdisasm(0, address, code, &length, text) == 0 && (length < 1 || length > 7)) __builtin_trap();
  const int n = ASdasmbyte(code);
  if (n == 0 || n > 7) __builtin_trap();
  ASiscall(0, address, code);
  ASisjp(0, address, code);
  ASisret(0, address, code);

  length = old ? (code[0] & 3) + 1 : 0;
  const std::string terminated = line.substr(0, line.find('\0'));
  if (ASasm(0, terminated.c_str(), address, code, &length) == 0) {
    if (length < 0 || length > 8) __builtin_trap();
    ASdisasm(0, address, code, &length, text);
  } else if (length != 0) {
    __builtin_trap();
  }
  ASfree();
  return 0;
}
