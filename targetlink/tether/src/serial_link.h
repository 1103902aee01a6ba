// The serial link's settings text, its request form and the security
// scrambler.
#pragma once

#include <cstddef>
#include <cstdint>

class Postcard;

namespace tether {

struct SerialSettings {
  bool plain = true;  // plain mode; else handshake mode (checksummed replies)
  int dataBits = 8;
  int parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  int stopBits = 0;  // 0 one, 1 one and a half, 2 two
  int flow = 0;      // 0 none, 1 hardware, 2 XON/XOFF
  int xon = 0;       // 0: the port's default
  int xoff = 0;
};

// "a:b:c:d[:x:y]"; parsing stops at the first missing field, consecutive
// separators count as one.
SerialSettings ParseSerialSettings(const char* text);

// The rotation count (1, 3, 5 or 7) of a security code and an optional
// text; a text shorter than four bytes counts as padded with zero bytes.
int SecurityKey(std::uint32_t code, const char* text, std::size_t length);
unsigned char Scramble(unsigned char b, int key);
unsigned char Descramble(unsigned char b, int key);
// Replaces the key of the serial security mode.
void SetSecurityKey(int key);

// Writes the serial size (n + 1) and the checksum byte at n; answers the
// number of bytes to send, or -1 when the card has no room for the checksum.
int PackSerialRequest(Postcard* card);

}  // namespace tether
