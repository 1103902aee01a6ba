// The serial and USB channels' framing on arbitrary bytes.  The first byte
// picks the channel (bit 0: USB), the checksum (bit 1) and the descrambling
// key (bits 2-4, 0: none); for USB the next two bytes are the request's
// command id and the third the receive buffer size (in 64-byte steps).  The
// rest is the byte stream the pod sent, read frame by frame to its end.
#include <cstdint>
#include <cstring>

#include "frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const bool usb = data[0] & 1;
  const bool checksum = (data[0] >> 1) & 1;
  const int key = (data[0] >> 2) & 7;
  const unsigned id = (unsigned(data[1]) << 8) | data[2];
  const long bufferSize = 12 + 64L * data[3];
  const std::uint8_t* at = data + 4;
  std::size_t left = size - 4;
  const tether::ByteReader read = [&](unsigned char* buf, std::uint32_t n) {
    if (n > left) {
      left = 0;
      return false;
    }
    std::memcpy(buf, at, n);
    at += n;
    left -= n;
    return true;
  };
  unsigned char* body = nullptr;
  int length = 0;
  while (left > 0) {
    if (usb) {
      bool outOfStep = false;
      if (tether::ReadUsbReply(read, id, bufferSize, outOfStep, body, length) == 0) {
        if (length < 10) __builtin_trap();
        delete[] body;
      }
      if (outOfStep) break;
    } else {
      const tether::SerialFrame f = tether::ReadSerialFrame(
          read, checksum, [key](unsigned) { return key; }, body, length);
      if (f == tether::SerialFrame::Body) {
        if (length < (checksum ? 11 : 10)) __builtin_trap();
        delete[] body;
      }
    }
  }
  return 0;
}
