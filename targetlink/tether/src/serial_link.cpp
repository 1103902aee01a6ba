#include "serial_link.h"

#include <cstdlib>
#include <cstring>

#include "tether/postcard.h"

namespace tether {

SerialSettings ParseSerialSettings(const char* text) {
  SerialSettings s;
  if (!text) return s;
  long v[6] = {};
  int n = 0;
  const char* p = text;
  while (n < 6) {
    while (*p == ':') ++p;
    if (!*p) break;
    char* end = nullptr;
    long x = std::strtol(p, &end, n >= 4 ? 16 : 10);
    if (end == p) break;
    v[n++] = x;
    p = end;
    if (*p && *p != ':') break;
  }
  if (n >= 1) {
    s.plain = v[0] < 0;
    s.dataBits = static_cast<int>(v[0] < 0 ? -v[0] : v[0]);
  }
  if (n >= 2) s.parity = static_cast<int>(v[1]);
  if (n >= 3) s.stopBits = static_cast<int>(v[2]);
  if (n >= 4) s.flow = (v[3] == 1 || v[3] == 2) ? static_cast<int>(v[3]) : 0;
  if (s.flow == 2) {
    if (n >= 5) s.xon = static_cast<int>(v[4] & 0xFF);
    if (n >= 6) s.xoff = static_cast<int>(v[5] & 0xFF);
  }
  return s;
}

int SecurityKey(std::uint32_t code, const char* text, std::size_t length) {
  unsigned sum = 0;
  for (int i = 0; i < 4; ++i) {
    unsigned b = (code >> (24 - 8 * i)) & 0xFF;
    if (text && static_cast<std::size_t>(i) < length && (static_cast<unsigned char>(text[i]) & 1))
      b = ((b << 4) | (b >> 4)) & 0xFF;
    sum += b;
  }
  return static_cast<int>((sum & 6) | 1);
}

unsigned char Scramble(unsigned char b, int key) {
  unsigned v = ((b << 4) | (b >> 4)) & 0xFF;
  key &= 7;
  return static_cast<unsigned char>(((v << key) | (v >> (8 - key))) & 0xFF);
}

unsigned char Descramble(unsigned char b, int key) {
  key &= 7;
  unsigned v = ((b >> key) | (b << (8 - key))) & 0xFF;
  return static_cast<unsigned char>(((v << 4) | (v >> 4)) & 0xFF);
}

int PackSerialRequest(Postcard* card) {
  const int n = card->sendbufSize();
  if (n + 1 > static_cast<int>(card->sendCapacity())) return -1;
  card->writeSendsize2buf(n + 1);
  card->writeChecksum(0, n, n);
  return n + 1;
}

}  // namespace tether
