#include "frames.h"

#include "serial_link.h"
#include "tether/packers.h"

namespace tether {

SerialFrame ReadSerialFrame(const ByteReader& read, bool checksum, const std::function<int(unsigned)>& keyFor,
                            unsigned char*& body, int& length) {
  body = nullptr;
  length = 0;
  unsigned char head[2];
  if (!read(head, 2)) return SerialFrame::Ended;
  const int key = keyFor(word2int(head));
  if (key)
    for (auto& b : head) b = Descramble(b, key);
  const int size = static_cast<int>(word2int(head));
  // Too small for an id and a trailer (and the checksum).
  if (size < (checksum ? 13 : 12)) return SerialFrame::TooShort;
  const int n = size - 2;
  auto* got = new unsigned char[static_cast<size_t>(n)];
  if (!read(got, static_cast<std::uint32_t>(n))) {
    delete[] got;
    return SerialFrame::Ended;
  }
  if (key)
    for (int i = 0; i < n; ++i) got[i] = Descramble(got[i], key);
  if (checksum) {
    unsigned sum = head[0] + head[1];
    for (int i = 0; i < n - 1; ++i) sum += got[i];
    if ((sum & 0xFF) != got[n - 1]) {
      delete[] got;
      return SerialFrame::BadChecksum;
    }
  }
  body = got;
  length = n;
  return SerialFrame::Body;
}

int ReadUsbReply(const ByteReader& read, unsigned id, long bufferSize, bool& outOfStep, unsigned char*& body,
                 int& length) {
  body = nullptr;
  length = 0;
  for (;;) {
    unsigned char head[2];
    if (!read(head, 2)) return -160;
    const int size = static_cast<int>(word2int(head));
    if (size < 12) {
      outOfStep = true;
      return -160;
    }
    const int n = size - 2;
    // Reads stay inside the receive buffer; a longer reply is read and dropped.
    if (n > bufferSize) {
      unsigned char sink[512];
      for (int left = n; left > 0;) {
        const std::uint32_t part = static_cast<std::uint32_t>(left > 512 ? 512 : left);
        if (!read(sink, part)) return -160;
        left -= static_cast<int>(part);
      }
      return -160;
    }
    auto* got = new unsigned char[static_cast<size_t>(n)];
    if (!read(got, static_cast<std::uint32_t>(n))) {
      delete[] got;
      return -160;
    }
    if (word2int(got) != id && word2int(got) != 0xe0) {
      delete[] got;
      continue;
    }
    body = got;
    length = n;
    return 0;
  }
}

}  // namespace tether
